#pragma once
// Conversion of a Halk data image between the neighbouring data versions
// 3, 4, 5 and 6. Each conversion rewrites PanelData into the other version's
// layout and loads that version's parameter dictionary, which makes it the
// open PanelType. PanelDataCopy is left as it was, so every converted byte
// shows as changed until the data are written or saved.
//
// When the other version's definition cannot be loaded the conversion stops
// with the loader's message: PanelData, PanelType and the dictionary stay
// those of the version the image has.
#include <array>
#include <cstdint>

namespace zel {

using PanelImage = std::array<uint8_t, 1024>;

// The layout changes alone, on an image (no dictionary load). The 4/5/6
// ones need the zone code locations of the current dictionary.
PanelImage Halk3To4Image(const PanelImage& v3);
PanelImage Halk4To3Image(const PanelImage& v4);

// The conversions of the open data; True when done.
bool ConvertHalk3To4();
bool ConvertHalk4To3();
bool ConvertHalk4To5();
bool ConvertHalk5To4();
bool ConvertHalk5To6();
bool ConvertHalk6To5();

// The "+" and "-" commands: the conversion that fits PanelType (3, 4, 5 up;
// 4, 5, 6 down); other types do nothing and give False.
bool ConvertHalkVersionUp();
bool ConvertHalkVersionDown();

} // namespace zel
