#pragma once
// The Zol printout: the three section builders of TFormZol. Each computes
// one section of the grid print form from the open PanelData through the
// rows and codecs of the pages it is taken from (so that it shows what the
// pages show), with the captions of the editor's controls as the window has
// them. Building a section stores nothing: the data are byte for byte as
// they were, and no page is filled for it. Widget-free; the editor window
// hands itself over as a PrintFormSource.
#include "core/print_section.h"

namespace zel {

// The caption of "Informacje": the label memo beside the information memo.
PrintSectionData ZolInfoSection(const PrintFormSource& editor);
// "Opcje / Nazwy / Wejścia / Wyjścia": the options with the names, the
// input grid, its options explained, the outputs.
PrintSectionData ZolOptionsSection(const PrintFormSource& editor);
// "Monitorowanie": stations, identifier, formats, options, test
// transmissions, the input codes, the arming, alarm and system codes.
PrintSectionData ZolMonitoringSection(const PrintFormSource& editor);

} // namespace zel
