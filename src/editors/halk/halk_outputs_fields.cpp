/*
 * Describes where the Halk panel keeps its output settings and hands that layout to the shared
 * output routines, which do the reading, texts and grids. The functions here add the layout as
 * first argument and so reach the shared overloads of the same name.
 */
#include "editors/halk/halk_outputs_fields.h"

#include "core/param_dictionary.h"
#include "editors/halk/halk_versions.h"

namespace zel {

// Outputs count from 1 and their records lie kHalkOutputRecord bytes apart: output 1 has offset 0,
// output 3 twice the record size. `n` is not checked.
FieldRef OutputFunctionField(int n) { return FieldRef::Param(typ_wy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputInputsField(int n) { return FieldRef::Param(lista_lwy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputTimeField(int n) { return FieldRef::Param(czas_wy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputOptionsField(int n) { return FieldRef::Param(opcje_wy1, kHalkOutputRecord * (n - 1)); }

const OutputLayout& HalkOutputLayout()
{
    // Positional values, made once on first use; the four field functions must keep this order.
    static const OutputLayout layout{kHalkOutputs, OutputFunctionField, OutputInputsField, OutputTimeField,
                                     OutputOptionsField, /*inputBytes*/ 2, /*triggerRows*/ 4, /*zones*/ 4,
                                     /*outputName*/ {}, /*inputName*/ {}, /*zoneName*/ {}, QStringLiteral("FormDn")};
    return layout;
}

int OutputFunction(int n) { return OutputFunction(HalkOutputLayout(), n); }
OutputTrigger StoredOutputTrigger(int n) { return StoredOutputTrigger(HalkOutputLayout(), n); }
QString OutputTriggerText(int n) { return OutputTriggerText(HalkOutputLayout(), n); }
void ClearOutputTrigger(int n, OutputTrigger chosen) { ClearOutputTrigger(HalkOutputLayout(), n, chosen); }

QStringList HalkOutputsHeadings() { return OutputsHeadings(); }
GridRows HalkOutputsGrid() { return OutputsGrid(HalkOutputLayout(), HalkLastOutputFunction); }
GridRows HalkTriggerGrid(std::function<int()> row, std::function<OutputTrigger()> mode)
{
    return TriggerGrid(HalkOutputLayout(), std::move(row), std::move(mode));
}

} // namespace zel
