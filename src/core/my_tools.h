#pragma once
// Small conversions every unit uses: hexadecimal and decimal texts, packed
// BCD, blanks and trimming, bit marks and lists, byte dumps for the traces,
// the two Polish code pages, file names and the program's version text.
// Functions of their arguments alone; range errors throw RangeError.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace zel {

// The range character that joins a run in BitListText ("÷", Windows-1250 247).
inline constexpr char16_t kRangeChar = u'\u00F7';

// Numbers and hexadecimal text.
QString HexText(uint32_t value);
uint32_t HexValue(const QString& text);
// Value of one hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(QChar c);
uint32_t NumberValue(const QString& text);
uint8_t ByteToBcd(unsigned value);
unsigned BcdToByte(uint8_t bcd);
QDate DayMonthToDate(const QString& text);

// Blanks, trimming and simple rewrites.
QString PadTwoDigits(const QString& text);
void PadRight(QString& text, int length);
void TrimTrailingSpaces(QString& text);
void TrimSpaces(QString& text);
void TabsToSpaces(QString& text);
QString ReplaceCrWithSpace(const QString& text);
// A caption without its accelerator mark ("&Komunikacja" -> "Komunikacja",
// "&&" -> "&").
QString WithoutAccelerator(const QString& caption);
QString SafeFileName(const QByteArray& rawText);
QString FileNameNoExt(const QString& path);
QString ListItemOrEmpty(const QStringList& list, int index);

// Bits.
QString BitMarks(uint16_t value, int count);
QString BitMarksHighFirst(uint16_t value, int count);
QString BitListText(const uint8_t* bytes, int byteCount, int firstNumber);
QString BitListTextOneBased(const uint8_t* bytes, int byteCount);

// Dumps of bytes for the link traces and the hex view.
QString HexDump(const uint8_t* bytes, int count);
QString EscapedText(const uint8_t* bytes, int count);
QString PrintableText(const uint8_t* bytes, int count);
inline QString HexDump(const QByteArray& b) { return HexDump(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size())); }
inline QString EscapedText(const QByteArray& b) { return EscapedText(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size())); }

// Code pages. Stored texts are bytes in Windows-1250 (or Mazovia for the
// panels' LCD names and old DOS files); the program works in Unicode.
uint8_t MazoviaToCp1250(uint8_t b);
uint8_t Cp1250ToMazovia(uint8_t b);
QChar Cp1250ToChar(uint8_t b);
// A character Windows-1250 cannot hold becomes '?'.
uint8_t CharToCp1250(QChar c);
QString Cp1250ToUnicode(const QByteArray& bytes);
QByteArray UnicodeToCp1250(const QString& text);
// Windows-1250 has the character: CharToCp1250 gives a byte that reads back
// as the same character ('?' only for '?' itself).
bool Cp1250Holds(QChar c);
// A character of a name field in Windows-1250: held by the code page and
// not below 32 (such bytes are no characters of a name: the name routines
// neither show nor store them).
bool Cp1250NameHolds(QChar c);

// The characters a stored text can hold: those its code page (or a
// device's character set) takes and gives back unchanged. A text with any
// other character is refused as it is typed, never stored in another form.
using TextChars = std::function<bool(QChar)>;
// Every character of the text is one the set holds (no set: any text).
bool TextHeld(const QString& text, const TextChars& chars);

// Search and version.
uint16_t FindInBuffer(const QByteArray& pattern, const uint8_t* buffer, uint16_t length);
QString VersionText();
// Version text of a four-part version "a.b.c.d" (as VersionText formats it).
QString VersionTextOf(const QString& fourPartVersion);

} // namespace zel
