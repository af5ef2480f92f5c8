#pragma once
// The outputs page of the Halk editor as rows: the kit's outputs rows
// (shared_output_rows.h) over the Halk layout, one record of five bytes
// per output 1..6 (function, input list of two bytes, time, options), and
// the pick list up to the version's last function. Widget-free.
#include "editors/common/shared_output_rows.h"

namespace zel {

inline constexpr int kHalkOutputs = 6;
inline constexpr int kHalkOutputRecord = 5;

const OutputLayout& HalkOutputLayout();

// The fields of output n (1..6).
FieldRef OutputFunctionField(int n);
FieldRef OutputInputsField(int n); // two bytes
FieldRef OutputTimeField(int n);
FieldRef OutputOptionsField(int n);

int OutputFunction(int n);
OutputTrigger StoredOutputTrigger(int n);
QString OutputTriggerText(int n);
void ClearOutputTrigger(int n, OutputTrigger chosen);

QStringList HalkOutputsHeadings();
GridRows HalkOutputsGrid();
GridRows HalkTriggerGrid(std::function<int()> row, std::function<OutputTrigger()> mode);

} // namespace zel
