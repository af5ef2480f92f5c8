#pragma once
// The GSM module image (PanelData with PanelType 244): its offsets
// (GsmModuleMap), the character sets and mark texts of a module version, and
// the encodings of its fields (phone digits, texts, notification and
// output-control marks, input sensitivity), as rows of the editor kit over
// the module image. Widget-free.
#include "editors/common/field_rows.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace zel {

// The 70 field starts of the larger module, in their order; entry 57 (918
// or 955) is the test-notification codes' offset, chosen by the version.
inline constexpr int kGsmMapSize = 70;
inline constexpr int kGsmTestCodesEntry = 57;
extern std::array<uint16_t, kGsmMapSize> GsmModuleMap;

// What a module version sets for the fields (ApplyModuleVersion).
struct GsmLayout {
    QString version;          // the version the gates compare (the module's, else the data's)
    QString textChars;        // GsmTextCharSet
    QString phoneChars;       // GsmPhoneCharSet
    QString markFirst = QStringLiteral("b"), markSecond = QStringLiteral("m"), markBoth = QStringLiteral("bm");
    // The smaller module's test period is chosen from the preset list
    // CB_trto in place of MaskEdit15 (the "NO" edition, from 1.08).
    bool presetTestPeriods = false;
};

// The default text set (codes 32..125 but " ' < > ? \ ^ _ ` |).
QString DefaultGsmTextChars();
// The layout a version applies, from `previous` (the smaller module keeps
// the text set and the mark texts in force).
GsmLayout GsmLayoutFor(const QString& version, const GsmLayout& previous);

// ---- encodings (image as bytes; no image access beyond the field) ----

QString DecodePhoneDigits(std::span<const uint8_t> field);
// The characters of `text` in `allowed`, as nibbles, padded with 0xF.
void EncodePhoneDigits(const QString& text, const QString& allowed, std::span<uint8_t> field);
// Texts: characters while in the set; padded with blanks for 4.00..4.08.
bool GsmTextPadded(const QString& version);
QString DecodeGsmText(std::span<const uint8_t> field, const QString& allowed, bool padded);
void EncodeGsmText(const QString& text, bool padded, std::span<uint8_t> field);
// Notification marks: "v" 0, "c" 1 (above 4.02), "s" 2, "" 3.
bool ModuleAbove402(const QString& version);
QString NotificationMarkText(uint8_t byte, int pair, const QString& version);
uint8_t WithNotificationMark(uint8_t byte, int pair, const QString& text);
// Output-control marks.
QString OutputMarkText(uint8_t byte, int pair, const GsmLayout& layout);
uint8_t WithOutputMark(uint8_t byte, int pair, const QString& text, const GsmLayout& layout);
// Input sensitivity codes 0..15 and their texts ("  20ms" .. "1275ms").
QString SensitivityText(int code);
int SensitivityCode(const QString& text);

// ---- rows of the kit over the module image ----

// A field of the module image (PanelData, marked against PanelDataCopy).
FieldRef GsmField(int offset);
using GsmLayoutSource = std::function<const GsmLayout&()>;
FieldCodecPtr GsmPhoneCodec(int offset, int bytes, GsmLayoutSource layout);
FieldCodecPtr GsmTextCodec(int offset, int bytes, GsmLayoutSource layout);
CellCodec GsmPhoneCells(std::function<int(GridCell)> offset, int bytes, GsmLayoutSource layout, const QString& mask);
CellCodec GsmTextCells(std::function<int(GridCell)> offset, int bytes, GsmLayoutSource layout, const QString& mask);
// A decimal byte in a grid cell (edit mask "90").
CellCodec GsmDecimalCells(std::function<int(GridCell)> offset);
// A key filter of an edit or cell: characters of the set (control characters
// pass); a text pasted into the field keeps to it as well, so a text field
// takes only what its version's set (GsmTextCharSet) holds.
QChar GsmKey(QChar key, const QString& allowed);

} // namespace zel
