/*
 * Converts identifiers between the bytes of a data image and hexadecimal text, judges whether one
 * may be used, and draws random ones. IdentifierLocation and IdentifierLength decide which bytes
 * count, and both go by the global PanelType, so it must match the image being read or written.
 * Reading and writing pass CheckInside before they touch a byte.
 */
#include "core/identifiers.h"

#include "core/data_files.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"

#include <random>

namespace zel {

namespace {

// The records an identifier of each kind lives at, in the current dictionary.
const ParamDef& ComputerRecord() { return HasShortIdentifiers(PanelType) ? has_komp : HasKomp; }
const ParamDef& PanelRecord() { return HasShortIdentifiers(PanelType) ? has_cent : HasCent; }

inline constexpr int kRadioControllerLocation = 224;

// Every byte of the identifier must lie inside the image; location 1023
// (a parameter the version lacks) and anything beyond fail the bound.
void CheckInside(int location, int length)
{
    // The location is bounded before the sum is formed, so location + length is only evaluated for
    // a small, non-negative location.
    if (location < 0 || location >= kParamUndefined || length < 0 || location + length > kPanelDataSize)
        ThrowRange("identifier location outside the data image");
}

std::mt19937& Generator()
{
    // Seeded once, from the system's unpredictable source.
    static std::mt19937 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937(seq);
    }();
    return gen;
}

} // namespace

bool HasShortIdentifiers(int panelType) { return IsHalkType(panelType) || IsDaxType(panelType); }

int IdentifierLocation(IdentifierKind kind)
{
    switch (kind) {
    case IdentifierKind::Computer: return ComputerRecord().a;
    case IdentifierKind::Panel: return PanelRecord().a;
    case IdentifierKind::RadioController: return kRadioControllerLocation;
    }
    // Reached only by a value cast from outside the enum, which is then handled as
    // RadioController.
    return kRadioControllerLocation;
}

int IdentifierLength(IdentifierKind kind)
{
    if (kind == IdentifierKind::RadioController) return 8;
    return HasShortIdentifiers(PanelType) ? 3 : 8;
}

QString IdentifierText(const std::array<uint8_t, 1024>& image, IdentifierKind kind)
{
    const int loc = IdentifierLocation(kind), len = IdentifierLength(kind);
    CheckInside(loc, len);
    QString text;
    for (int i = 0; i < len; ++i) text += HexText(image[size_t(loc + i)]);
    return text;
}

QString IdentifierTextSwapped(const std::array<uint8_t, 1024>& image, IdentifierKind kind)
{
    const QString stored = IdentifierText(image, kind);
    if (kind == IdentifierKind::RadioController || !HasShortIdentifiers(PanelType)) return stored;
    return SwapIdentifierDigits(stored);
}

QString SwapIdentifierDigits(const QString& text)
{
    if (!HasShortIdentifiers(PanelType)) return text;
    QString out = text;
    // "123456" becomes "214365"; in "12345" the unpaired last character stays put, giving "21435".
    // Swapping twice restores the text.
    for (int pair = 0; pair < 3 && 2 * pair + 1 < out.size(); ++pair) {
        const QChar c = out[2 * pair];
        out[2 * pair] = out[2 * pair + 1];
        out[2 * pair + 1] = c;
    }
    return out;
}

void WriteIdentifier(IdentifierKind kind, const QString& text)
{
    const int loc = IdentifierLocation(kind), len = IdentifierLength(kind);
    CheckInside(loc, len);
    // Padding to 16 gives mid(2 * i, 2) two characters even for the eighth byte of a short text.
    // With 3-byte identifiers only the first six characters are used.
    QString padded = text.left(16);
    PadRight(padded, 16);
    for (int i = 0; i < len; ++i) PanelByte(loc + i) = uint8_t(HexValue(padded.mid(2 * i, 2)));
}

bool IsIdentifierAllowed(const QString& text, IdentifierKind kind)
{
    const QString p = text.left(6);
    if (kind == IdentifierKind::Computer) {
        for (const char* id : kFactoryComputerIds)
            if (p == QLatin1String(id)) return false;
        return true;
    }
    // RadioController also takes this path, since only Computer returned above.
    for (const char* id : kFactoryPanelIds)
        if (p == QLatin1String(id)) return false;
    const QString open = DataFileName;
    for (const QString& entry : PanelIdList) {
        // An entry keeps its identifier at characters 2 to 7 and its file name from 34. A match
        // under the open file's own name is no clash.
        if (entry.mid(2, 6) != p) continue;
        if (entry.mid(34).compare(open, Qt::CaseInsensitive) != 0) return false;
    }
    return true;
}

QString RandomIdentifier(int length)
{
    // The upper bound is inclusive, so bytes run from 0 to 254 and 255 is never drawn.
    std::uniform_int_distribution<int> byte(0, 254);
    for (;;) {
        QString text;
        for (int i = 0; i < 8; ++i) text += HexText(uint32_t(byte(Generator())));
        if (length == 6) text.truncate(6);
        if (IsIdentifierAllowed(text, IdentifierKind::Computer) && IsIdentifierAllowed(text, IdentifierKind::Panel))
            return text;
    }
}

bool Station1UsesTelim()
{
    if (PanelType <= 5) return false;
    const uint8_t f = ParamByte(format_s1);
    // 141 is 13 + 128, so both values differ only in the top bit.
    return f == 13 || f == 141;
}

bool Station2UsesTelim()
{
    if (PanelType <= 5) return false;
    const uint8_t f = ParamByte(format_s2);
    return f == 13 || f == 141;
}

bool UsesTelimFormat() { return Station1UsesTelim() || Station2UsesTelim(); }

} // namespace zel
