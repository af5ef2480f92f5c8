#pragma once
// The Halk printout pages: the six section builders of TFormDn. Each
// computes one section of the grid print form from the open PanelData and
// LcdData through the rows and codecs of the pages it is taken from (so
// the printout shows what those pages show), with the captions, items and
// grid headings of the pages' declarations and the tabs of the window's
// table of pages (the language module's texts where it has them), so that
// a section printed without the window names its rows too. Building a
// section stores nothing: the data are byte for byte as they were.
// Widget-free; the editor window hands itself over as a PrintFormSource.
#include "core/print_section.h"

namespace zel {

// "Opcje / Strefy": global times, timers and counting inputs; the option
// boxes, radio groups, spin edits and download numbers of the options
// page; the zone grids.
PrintSectionData HalkOptionsZonesSection(const PrintFormSource& editor);
// "Wejścia /Wyjścia": the inputs grid, the eight input options explained,
// the outputs grid.
PrintSectionData HalkInputsOutputsSection(const PrintFormSource& editor);
// "Monitorowanie": stations, formats, identifiers, station mode and
// options; input, zone and system event codes (every row the version has),
// the test transmission time and the mains-failure delay.
PrintSectionData HalkMonitoringSection(const PrintFormSource& editor);
// The notification page's caption: phone numbers, queues, pager messages,
// and the pager dialog's operator and parameters (its captions from its
// declaration).
PrintSectionData HalkNotificationSection(const PrintFormSource& editor);
// The LCD page's caption, with the keypad selected in TCNrLcd: options,
// names and messages, user names.
PrintSectionData HalkLcdSection(const PrintFormSource& editor);
// The information page's caption: the label memo beside the information
// memo as it is shown.
PrintSectionData HalkInfoSection(const PrintFormSource& editor);

// The keypad whose LCD data the LCD section prints (TCNrLcd's tab + 1).
int HalkPrintedKeypad(const PrintFormSource& editor);

} // namespace zel
