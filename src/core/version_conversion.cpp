/*
 * Converts the open data image between versions 3, 4, 5 and 6, one step at a time. Each conversion
 * changes a copy of PanelData and hands it to Commit, which replaces PanelData only after the new
 * version's dictionary has loaded. Steps between 3 and 4 move byte ranges between fixed offsets.
 * The later steps keep the layout and change only the version character in byte 5 and the bytes
 * for the sixth zone codes.
 */
#include "core/version_conversion.h"

#include "core/definition_files.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"

#include <cstring>

namespace zel {

namespace {

// The caller keeps both ranges inside the images; memcpy also forbids overlap, so the two must be
// different images.
void Move(PanelImage& to, int toAt, const PanelImage& from, int fromAt, int count)
{
    std::memcpy(to.data() + toAt, from.data() + fromAt, size_t(count));
}

// Makes the new image the open data once the new version's dictionary is
// loaded; otherwise puts back the dictionary of the version the image has.
bool Commit(const PanelImage& image, uint8_t newType)
{
    // Taken before the load, so the failure path knows which version to go back to.
    const uint8_t oldType = PanelType;
    if (!LoadPanelDefinition(newType)) {
        // The loader has raised its message; the old version's dictionary
        // (built in for 4, 5 and 6) comes back without one.
        LoadPanelDefinition(oldType);
        return false;
    }
    PanelData = image;
    return true;
}

// The four bytes that hold the sixth code of each zone's code block.
std::array<int, 4> SixthZoneCodes()
{
    return {ParamLocation(_zd_str0, 5), ParamLocation(_zd_str1, 5), ParamLocation(_zd_str2, 5),
            ParamLocation(_zd_str3, 5)};
}

inline constexpr int kV6ZoneCodes = 816;

} // namespace

PanelImage Halk3To4Image(const PanelImage& v3)
{
    // Zeroed because no move fills bytes 14, 15, 756, 757 and 766 onwards.
    PanelImage v4{};
    Move(v4, 0, v3, 0, 8);
    v4[5] = '4';
    // Six one-digit bytes become three packed ones; values above 9 are skipped and A fills the
    // end: 1, 2, 3, 4, 10, 10 gives 12 34 AA in hex.
    QString digits;
    for (int i = 8; i <= 13; ++i)
        if (v3[size_t(i)] <= 9) digits += QChar(u'0' + v3[size_t(i)]);
    while (digits.size() < 6) digits += u'A';
    for (int i = 0; i < 3; ++i) v4[size_t(8 + i)] = uint8_t(HexValue(digits.mid(2 * i, 2)));
    Move(v4, 11, v3, 14, 2);     // ee_swtch1, ee_swtch2
    v4[13] = v3[764];            // ee_swtch3
    Move(v4, 16, v3, 16, 280);   // 16..295
    Move(v4, 296, v3, 756, 8);   // _wewy_us, _tm_kktr
    Move(v4, 304, v3, 296, 16);  // the system event codes
    Move(v4, 320, v3, 320, 436); // 320..755
    Move(v4, 758, v3, 314, 6);   // _tlm_trbl .. _test_tlm
    Move(v4, 764, v3, 312, 2);   // _ovl_out7, _ovl_o7res
    return v4;
}

PanelImage Halk4To3Image(const PanelImage& v4)
{
    PanelImage v3{};
    Move(v3, 0, v4, 0, 8);
    v3[5] = '3';
    // Hex letters drop out and the padding A is stored as 10, which Halk3To4Image skips again.
    QString digits;
    for (int i = 8; i <= 10; ++i) {
        const QString pair = HexText(v4[size_t(i)]);
        for (QChar c : pair)
            if (c.isDigit()) digits += c;
    }
    while (digits.size() < 6) digits += u'A';
    for (int i = 0; i < 6; ++i) v3[size_t(8 + i)] = uint8_t(HexValue(digits.mid(i, 1)));
    Move(v3, 14, v4, 11, 2);
    v3[764] = v4[13];
    Move(v3, 16, v4, 16, 280);
    Move(v3, 756, v4, 296, 8);
    Move(v3, 296, v4, 304, 16);
    Move(v3, 320, v4, 320, 436);
    Move(v3, 314, v4, 758, 6);
    Move(v3, 312, v4, 764, 2);
    return v3;
}

bool ConvertHalk3To4() { return Commit(Halk3To4Image(PanelData), 4); }
bool ConvertHalk4To3() { return Commit(Halk4To3Image(PanelData), 3); }

bool ConvertHalk4To5()
{
    PanelImage image = PanelData;
    // The locations must be read before Commit, which swaps the dictionary they come from.
    for (int at : SixthZoneCodes()) image[size_t(at)] = 0;
    image[5] = '5';
    return Commit(image, 5);
}

bool ConvertHalk5To4()
{
    PanelImage image = PanelData;
    // The sixth codes are lost here: going up to 5 again leaves them 0.
    for (int at : SixthZoneCodes()) image[size_t(at)] = 0;
    image[5] = '4';
    return Commit(image, 4);
}

bool ConvertHalk5To6()
{
    PanelImage image = PanelData;
    const auto codes = SixthZoneCodes();
    // Zone index 2 goes to byte 818; the source bytes keep their values.
    for (int z = 0; z < 4; ++z) image[size_t(kV6ZoneCodes + z)] = image[size_t(codes[size_t(z)])];
    image[5] = '6';
    return Commit(image, 6);
}

bool ConvertHalk6To5()
{
    PanelImage image = PanelData;
    const auto codes = SixthZoneCodes();
    for (int z = 0; z < 4; ++z) image[size_t(codes[size_t(z)])] = image[size_t(kV6ZoneCodes + z)];
    image[5] = '5';
    return Commit(image, 5);
}

bool ConvertHalkVersionUp()
{
    // One step per call, so going from 3 to 6 takes three.
    switch (PanelType) {
    case 3: return ConvertHalk3To4();
    case 4: return ConvertHalk4To5();
    case 5: return ConvertHalk5To6();
    default: return false;
    }
}

bool ConvertHalkVersionDown()
{
    switch (PanelType) {
    case 4: return ConvertHalk4To3();
    case 5: return ConvertHalk5To4();
    case 6: return ConvertHalk6To5();
    default: return false;
    }
}

} // namespace zel
