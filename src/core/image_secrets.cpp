#include "core/image_secrets.h"

#include "core/globals.h"
#include "core/identifiers.h"
#include "core/param_dictionary.h"

#include <algorithm>

namespace zel {

namespace {

struct Field {
    int at;
    int length;
};

// The service code: six digits two a byte, one a byte up to Halk version 3;
// the Dax layout keeps six bytes for it.
int ServiceCodeLength()
{
    if (IsHalkType(PanelType)) return PanelType <= 3 ? 6 : 3;
    return 6;
}

} // namespace

MaskedRanges ImageSecretRanges(int imageOffset, int length, int frameOffset)
{
    std::vector<Field> fields;
    const auto add = [&](int at, int n) {
        if (at >= 0 && at < kParamUndefined && n > 0) fields.push_back({at, std::min(n, kPanelDataSize - at)});
    };
    add(IdentifierLocation(IdentifierKind::Panel), IdentifierLength(IdentifierKind::Panel));
    add(IdentifierLocation(IdentifierKind::Computer), IdentifierLength(IdentifierKind::Computer));
    if (HasShortIdentifiers(PanelType)) add(haslo_serw.a, ServiceCodeLength());

    MaskedRanges ranges;
    for (const Field& f : fields) {
        const int from = std::max(f.at, imageOffset);
        const int to = std::min(f.at + f.length, imageOffset + length);
        if (from < to) ranges.push_back({frameOffset + from - imageOffset, to - from});
    }
    return ranges;
}

} // namespace zel
