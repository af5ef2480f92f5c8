#pragma once
// The outputs page of the Halk editor as rows: SG_wy with one row per
// output 1..6 (function, time, four option bits, triggering) and SG_wzw,
// the trigger grid of the output in view. A function decides which
// settings apply and how the output may be triggered (OutputTriggerModes).
// Widget-free.
#include "editors/common/field_rows.h"

#include <cstdint>

namespace zel {

inline constexpr int kHalkOutputs = 6;
inline constexpr int kHalkOutputRecord = 5;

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

// The fields of output n (1..6).
FieldRef OutputFunctionField(int n);
FieldRef OutputInputsField(int n); // two bytes
FieldRef OutputTimeField(int n);
FieldRef OutputOptionsField(int n);

// The function code of output n (its byte read as two BCD digits).
int OutputFunction(int n);
// The function byte of a code (25 -> 0x25).
uint8_t OutputFunctionByte(int code);
// The triggering the stored fields say: inputs when the list is not empty,
// else zones when the zone bits are not, else everything.
OutputTrigger StoredOutputTrigger(int n);
// Column 7 of SG_wy.
QString OutputTriggerText(int n);
// The user chose "Wszystko" (zones and inputs cleared) or "Strefy" (inputs
// cleared).
void ClearOutputTrigger(int n, OutputTrigger chosen);

QStringList HalkOutputsHeadings();

GridRows HalkOutputsGrid();
// SG_wzw for output `row()`, painted and toggled by the selected button `mode()`.
GridRows HalkTriggerGrid(std::function<int()> row, std::function<OutputTrigger()> mode);

} // namespace zel
