/*
 * Gives the outputs page one lasting layout that reaches the separate output parameters by number.
 * Four tables list the parameters by kind, and a lambda for each table hands it to Of, so output n
 * is read from entry n - 1.
 */
#include "editors/dax/dax_outputs_fields.h"

#include "core/param_dictionary.h"
#include "editors/dax/dax_names_fields.h"

namespace zel {

namespace {

// Output numbers start at 1: n = 5 gives params[4], while 0 or 6 gives an empty FieldRef instead
// of reading past the table.
FieldRef Of(ParamDef* const (&params)[kDaxOutputs], int n)
{
    if (n < 1 || n > kDaxOutputs) return FieldRef();
    return FieldRef::Param(*params[n - 1]);
}

} // namespace

const OutputLayout& DaxOutputLayout()
{
    // Static, so that the captureless lambdas below can name the tables and still find them after
    // this call returns.
    static ParamDef* const functions[kDaxOutputs] = {&typ_wy1, &typ_wy2, &typ_wy3, &typ_wy4, &typ_wy5};
    static ParamDef* const inputs[kDaxOutputs] = {&lista_lwy1, &lista_lwy2, &lista_lwy3, &lista_lwy4, &lista_lwy5};
    static ParamDef* const times[kDaxOutputs] = {&czas_wy1, &czas_wy2, &czas_wy3, &czas_wy4, &czas_wy5};
    static ParamDef* const options[kDaxOutputs] = {&opcje_wy1, &opcje_wy2, &opcje_wy3, &opcje_wy4, &opcje_wy5};
    static const OutputLayout layout{kDaxOutputs,
                                     [](int n) { return Of(functions, n); },
                                     [](int n) { return Of(inputs, n); },
                                     [](int n) { return Of(times, n); },
                                     [](int n) { return Of(options, n); },
                                     1,
                                     2,
                                     kDaxZones,
                                     DaxOutputName,
                                     DaxInputName,
                                     DaxZoneName,
                                     QStringLiteral("FormDax")};
    return layout;
}

} // namespace zel
