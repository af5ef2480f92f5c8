#include "events/event_names.h"

#include "core/globals.h"

namespace zel {

// STAND-IN until the parameter dictionary is joined: the built-in locations.
int ZolInputNamesBase() { return 432; }
int ZolUserNamesBase() { return 336; }

namespace {
// STAND-IN until the name codecs are joined: 16 bytes, those below 32 left out.
QString RawName(const uint8_t* image, int base, int n)
{
    QString t;
    for (int i = 0; i < 16; ++i) {
        const uint8_t b = image[base + 16 * (n - 1) + i];
        if (b >= 32) t += QChar(b);
    }
    return t;
}
} // namespace

QString EventLcdNameText(int base, int n) { return RawName(LcdData[0].data(), base, n); }
QString EventZolNameText(int base, int n) { return RawName(PanelData.data(), base, n); }

} // namespace zel
