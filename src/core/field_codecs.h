#pragma once
// Field codecs shared by the editors: 16-character names (in the data image
// or in an LCD keypad block), rows of flag bits shown as marked grid cells,
// times of day in packed BCD, and telephone numbers in the three nibble
// encodings of the panel families.
//
// Everything here is stateless and widget-free: the grid routines work on a
// CellGrid, which the form side (field_grids.h) provides over a QTableWidget.
// An index outside the image throws RangeError, which ends the calling
// operation; nothing is written when any byte of a field lies outside.
// The name tables of a KeypadImage (LcdUserNamesOffset ...) are given there.
#include "core/editor_services.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zel {

// Length of a name field; the largest image the name routines serve.
inline constexpr int kNameFieldLength = 16;
inline constexpr int kMaxNameImageSize = 32768;
// The no-time pair of a BCD time.
inline constexpr uint8_t kNoTimeByte = 0x99;
// Bytes of a stored telephone number (16 nibbles).
inline constexpr int kPhoneNumberBytes = 8;

// The text of a set flag cell.
inline const QString kFlagCellText = QStringLiteral(" X");

// A grid of text cells addressed (column, row), as the editors' grids are.
class CellGrid {
public:
    virtual ~CellGrid() = default;
    virtual QString CellText(int column, int row) const = 0;
    virtual void SetCellText(int column, int row, const QString& text) = 0;
};

// The edition code (string resource 65272): "PL", "GE", "ENM" ...
QString EditionCode();
// Whether LCD names use the Mazovia page for the Polish letters ("PL"
// edition); in every other edition byte 160 stands for character 255.
bool LcdEditionIsPolish();

// One byte of an LCD name to the user-interface page and back, by the edition rule.
uint8_t LcdByteToCp1250(uint8_t b, bool polishEdition);
uint8_t Cp1250ToLcdByte(uint8_t b, bool polishEdition);
// A character an LCD name holds: one that WriteLcdName stores as a byte
// LcdNameText reads back as the same character (not below 32, of
// Windows-1250, and not turned into another by the edition rule: in the "PL" edition the
// characters whose bytes are Mazovia letters, elsewhere the no-break space
// whose byte 160 reads as 255). The names of NameFieldText hold what
// Cp1250NameHolds says.
bool LcdNameHolds(QChar c, bool polishEdition);
bool LcdNameHolds(QChar c);

// Names.
QString NameFieldText(std::span<const uint8_t> image, int b, int n);
QString LcdNameText(std::span<const uint8_t> image, int b, int n);
QString LcdNameText(std::span<const uint8_t> image, int b, int n, bool polishEdition);
void WriteLcdName(std::span<uint8_t> image, int b, int n, const QString& text);
void WriteLcdName(std::span<uint8_t> image, int b, int n, const QString& text, bool polishEdition);
void WriteNameField(std::span<uint8_t> image, int b, int n, const QString& text);

// Flag bits: bitCount below 8 shows bits 0..bitCount-1 of one byte, else
// bitCount div 8 whole bytes; reversed takes bit 7 - j for position j.
void ShowBitsInGrid(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row,
                    int bitCount, bool horizontal, bool reversed);
void ReadBitsFromGrid(std::span<uint8_t> image, int offset, const CellGrid& grid, int column, int row,
                      int bitCount, bool horizontal, bool reversed);

// Times. The separator is the one of the user's locale, ":" when it has none.
QString TimeSeparator();
// The separator a time format (such as "HH:mm:ss") puts between hours and minutes.
QString TimeSeparatorOf(const QString& timeFormat);
QString BcdTimeText(int location);
QString BcdTimeText(std::span<const uint8_t> image, int location, const QString& separator);
void WriteBcdTime(int location, const QString& text);
void WriteBcdTime(std::span<uint8_t> image, int location, const QString& text);

// Phone numbers of Halk and Dax (low nibble first) and of Zol (high nibble first).
QString PhoneNumberText(std::span<const uint8_t> image, int location);
QString PhoneNumberTextEscaped(std::span<const uint8_t> image, int location);
void WritePhoneNumber(const QString& text, std::span<uint8_t> image, int location);
// The keys a telephone number of the larger families may be typed with:
// "#", "*", digits, "B".."F", "a".."d", and the codes 0..20 and 123 upward.
bool IsPhoneNumberKey(QChar c);
QString PhoneNumberTextZol(std::span<const uint8_t> image, int location);
void WritePhoneNumberZol(const QString& text, std::span<uint8_t> image, int location);

// Shared bound check of the codecs: bytes location .. location + count - 1
// must lie inside the image (and below limit); otherwise RangeError.
void CheckFieldBounds(std::span<const uint8_t> image, long long location, long long count, int limit,
                      const char* routine);

} // namespace zel
