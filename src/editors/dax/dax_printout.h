#pragma once
// The Dax printout sections of TFormDax. Each computes one section of the
// grid print form from the open PanelData and LcdData through the rows of
// the pages it is taken from, with the captions of the editor's controls.
// Building a section stores nothing: the data (the names of the first
// keypad image among them: an empty name prints its default, which is not
// written) are byte for byte as they were. Widget-free; the editor window
// hands itself over as a PrintFormSource.
#include "core/print_section.h"

namespace zel {

// The information page's caption: the label memo beside the information memo.
PrintSectionData DaxInfoSection(const PrintFormSource& editor);
// "Opcje / Strefy / Nazwy": global times, counting inputs, timers; dialer
// and panel options; the zones grid (marks of a kind as letters); zone and
// keypad options; the names.
PrintSectionData DaxOptionsSection(const PrintFormSource& editor);
// "Wejścia /Wyjścia": the inputs grid with the control input as row 9, the
// eight input options explained, the outputs grid.
PrintSectionData DaxInOutSection(const PrintFormSource& editor);
// "Monitorowanie": stations, formats, identifiers, station mode and
// options; the input, zone and system codes as the sub-pages show them
// (with "+" where the station adds a number), the test transmissions and
// the mains-failure delay.
PrintSectionData DaxMonitoringSection(const PrintFormSource& editor);
// The notification page's caption: phone numbers with their messages
// spelled out, queues, pager messages, and the pager dialog's operator
// and parameters (its captions from its declaration).
PrintSectionData DaxNotificationSection(const PrintFormSource& editor);

} // namespace zel
