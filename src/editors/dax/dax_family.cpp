#include "editors/dax/dax_family.h"

#include "core/globals.h"
#include "core/param_dictionary.h"
#include "editors/common/key_rules.h"

namespace zel {

FieldRef DaxOptionByte(int selector)
{
    static const ParamDef* const kBytes[7] = {&ee_swtch1, &ee_swtch2, &ee_swtch3, &ee_swtch4,
                                              &opc_man,   &sygn_man,  &_OpcjeSystem5};
    if (selector < 1 || selector > 7) return FieldRef();
    return FieldRef::Param(*kBytes[selector - 1]);
}

BitRef DaxOptionBit(int tag) { return BitRef{DaxOptionByte(tag / 10), tag % 10}; }

const PanelFamilyTraits& DaxFamily()
{
    // The download number takes control characters, digits and B..F. A
    // fill writes nothing back: showing a page changes no byte.
    static const PanelFamilyTraits traits{DaxOptionBit, [] { return false; }, [] { return false; }, {}, {},
                                          KeepOnly(QStringLiteral("0123456789BCDEF"), true), false};
    return traits;
}

} // namespace zel
