#pragma once
// The outputs pages the Halk and Dax editors share, as rows over a
// family's layout of the output fields: SG_wy with one row per output
// (function, time, four option bits, triggering) and SG_wzw, the trigger
// grid of the output in view. A function decides which settings apply and
// how the output may be triggered (OutputTriggerModes). Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/page_decl.h"

#include <cstdint>
#include <functional>

namespace zel {

// Where a family keeps the fields of output n (1..count).
struct OutputLayout {
    int count = 0;
    std::function<FieldRef(int n)> function, inputs, time, options;
    int inputBytes = 1;  // bytes of the input list (8 inputs a byte)
    int triggerRows = 2; // rows of SG_wzw (4 inputs a row)
    int zones = 4;       // zones of the panel: cells 0.. of SG_wzw's first row under "Strefy"
    // The names the page shows for output, input and zone n (1..), where
    // the family gives a name of its own to a name left empty; without
    // them the names of the first keypad image as they stand.
    std::function<QString(int n)> outputName = {}, inputName = {}, zoneName = {};
    QString form = {};   // the editor window's objectName (its language texts)
};

// Output function code -> bits 0..4: the columns "Czas", "Pol.", "Zatrz.",
// "min.", "Pulsujące" apply; bits 5..7: the triggering class.
uint8_t OutputTriggerModes(int function);

// How an output is triggered, in the order of the radio buttons.
enum class OutputTrigger { Everything, Zones, Inputs };

// Which trigger buttons a triggering class allows, and the one it selects.
struct TriggerButtons {
    bool everything = false, zones = false, inputs = false; // enabled
    int select = -1; // OutputTrigger to select, -1: leave the selection
};
TriggerButtons TriggerButtonsFor(uint8_t modes);

// The function code of output n (its byte read as two BCD digits).
int OutputFunction(const OutputLayout& l, int n);
// The function byte of a code (25 -> 0x25).
uint8_t OutputFunctionByte(int code);
// The triggering the stored fields say: inputs when the list is not empty,
// else zones when the zone bits are not, else everything.
OutputTrigger StoredOutputTrigger(const OutputLayout& l, int n);
// Column 7 of SG_wy.
QString OutputTriggerText(const OutputLayout& l, int n);
// The user chose "Wszystko" (zones and inputs cleared) or "Strefy" (inputs
// cleared).
void ClearOutputTrigger(const OutputLayout& l, int n, OutputTrigger chosen);

QStringList OutputsHeadings();

// SG_wy; the function pick list ends at `lastFunction()`.
GridRows OutputsGrid(const OutputLayout& l, std::function<int()> lastFunction);
// SG_wy as the outputs page makes it (its columns, widths, one row per
// output and the headings), declared on the page "TabSheetWy".
PageDecl OutputsGridDecl(const OutputLayout& l);
// SG_wzw for output `row()`, painted and toggled by the selected button `mode()`.
GridRows TriggerGrid(const OutputLayout& l, std::function<int()> row, std::function<OutputTrigger()> mode);

} // namespace zel
