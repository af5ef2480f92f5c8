/*
 * Declares the notification page as two grids and a few option controls whose functions read and
 * write the panel data directly. A phone row combines two parameters: the number itself and a
 * str_kom byte, whose upper bits hold the zones and whose low nibble selects the message, so each
 * writer has to leave the other's bits alone. The pager messages are stored as digits; the
 * caller's textMode function decides at each call whether they are shown and typed as text or as
 * digits.
 */
#include "editors/dax/dax_notification_fields.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "editors/common/phone_message_texts.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <array>

namespace zel {

namespace {

// Two digits share a byte, so 40 bytes hold the 80 digits of one pager message.
constexpr int kPagerMessageBytes = 40;
constexpr int kPagerMessageDigits = 80;
// These limit the characters typed in each mode, before any conversion; text is cut to the 80
// stored digits afterwards, in the store function.
constexpr int kTextModeLimit = 80;
constexpr int kDigitModeLimit = 60;

const std::array<const ParamDef*, 4> kNumbers = {&nr_tel0, &nr_tel1, &nr_tel2, &nr_tel3};
const std::array<const ParamDef*, 2> kMessages = {&kom1, &kom2};

// Grid rows start at 1 and the str_kom bytes at 0, so row 1 uses byte 0 and row 4 byte 3.
FieldRef StrKom(int row) { return FieldRef::Param(str_kom, row - 1); }
FieldRef Message(int m) { return FieldRef::Param(*kMessages[size_t(m - 1)]); }

bool IsDigit09(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

int DaxPhoneMessage(uint8_t b) { return PhoneMessageOf(b, 2); }

QString DaxPhoneMessageText(int number) { return PhoneMessageTextOf(number, 2); }

QString DaxPhoneMessagePrintText(const QString& cellText) { return PhoneMessagePrintTextOf(cellText, 2); }

// Reads the same position from the live data or from its copy, so a caller can compare the two.
// The digits are the stored form; text is derived from them on each call.
QString DaxPagerMessageText(int message, bool textMode, bool copy)
{
    const FieldRef f = Message(message);
    const int at = f.Location();
    f.Location(kPagerMessageBytes - 1);
    const QString digits =
        PagerMessageText(copy ? std::span<const uint8_t>(PanelDataCopy) : std::span<const uint8_t>(PanelData), at,
                         kPagerMessageBytes, kPagerMessageDigits);
    return textMode ? PagerDigitsToText(digits) : digits;
}

PageDecl DaxNotificationPageDecl(std::function<bool()> textMode)
{
    PageDecl page{QStringLiteral("DaxNotificationPage"), 670, {}, {}};
    std::vector<ControlDecl>& c = page.controls;

    // The zone heading stands over the two zone columns only.
    GridShape tel{4, 5, 0, 1, {25, 25, 200, 150},
                  {{0, 0, QStringLiteral(" A")}, {1, 0, QStringLiteral(" B")}, {2, 0, QStringLiteral("Numery telefonów")},
                   {3, 0, QStringLiteral("Komunikat")}},
                  {}, false, {{QStringLiteral("StaticTextTel"), QStringLiteral("Strefa "), 0, 1}}};
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_tel"), .gridRow = 1, .grid = tel});
    GridRows g{QStringLiteral("SG_tel"), {}};
    // Zone A in column 0 is bit 7 and zone B in column 1 is bit 6 of the row's str_kom byte, the
    // same byte that holds the message choice.
    CellCodec zones = BitCells([](GridCell cell) { return BitRef{StrKom(cell.row), 7 - cell.col}; });
    zones.shade = [](GridCell) { return CellShade{CellShade::ButtonHighlight, {}}; };
    zones.hint = [](GridCell cell) {
        return LoadStr(kPhoneZoneHintText) + u' ' + QString(QChar(u'A' + cell.col));
    };
    g.ranges.push_back({0, 1, 1, 4, zones});
    // Digits, B..F and codes from 123 up; "#", "*" and "A" are refused.
    CellCodec numbers = PhoneNumberCells([](GridCell cell) { return FieldRef::Param(*kNumbers[size_t(cell.row - 1)]); },
                                         [] { return false; });
    // The test runs on the upper-case form, so "b" is taken as "B" (66) while "a" becomes "A" (65)
    // and is refused, as is a blank (32). Codes below 21, such as backspace (8), pass through and
    // keep editing possible.
    numbers.key = [](GridCell, QChar k) -> QChar {
        const QChar u = k.toUpper();
        const char16_t code = u.unicode();
        if ((code >= 21 && code <= 47) || (code >= 58 && code <= 65) || (code >= 71 && code <= 122)) return QChar();
        return u;
    };
    g.ranges.push_back({2, 2, 1, 4, numbers});
    CellCodec message;
    message.kind = CellKind::Value;
    // The cell's value is the bare number 0 to 2, which is what gets edited; display turns it into
    // the full message text.
    message.text = [](GridCell cell) { return QString::number(DaxPhoneMessage(StrKom(cell.row).Byte())); };
    message.display = [](GridCell cell) { return DaxPhoneMessageText(DaxPhoneMessage(StrKom(cell.row).Byte())); };
    // Compares the low nibble alone, so a changed zone tick in the same byte does not mark the
    // message as changed.
    message.changed = [](GridCell cell) {
        const FieldRef f = StrKom(cell.row);
        return (f.Byte() & 0x0F) != (f.CopyByte() & 0x0F);
    };
    message.editMask = [](GridCell) { return QStringLiteral("0"); };
    message.key = [](GridCell, QChar k) { return k >= u'0' && k <= u'2' ? k : QChar(); };
    // A cell left empty (only refused keys typed) stores nothing.
    message.accepts = [](GridCell, const QString& v) { return !v.trimmed().isEmpty(); };
    // Keeps the upper nibble with the zone bits and rebuilds the lower one: message 1 sets bit 3,
    // message 2 sets bit 2, and 0 leaves both clear. With 0xC4 stored, typing 1 gives 0xC0 and
    // then 0xC8, so both zones stay ticked.
    message.store = [](GridCell cell, const QString& v) {
        const FieldRef f = StrKom(cell.row);
        uint8_t b = f.Byte() & 0xF0;
        const uint32_t n = NumberValue(v);
        if (n == 1) b |= 0x08;
        if (n == 2) b |= 0x04;
        f.SetByte(0, b);
    };
    message.hint = [](GridCell) {
        return DaxPhoneMessageText(0) + u'\n' + DaxPhoneMessageText(1) + u'\n' + DaxPhoneMessageText(2);
    };
    g.ranges.push_back({3, 3, 1, 4, message});
    page.grids.push_back(g);

    const QString options = QStringLiteral("GroupBoxKol");
    c.push_back({.kind = ControlKind::Group, .name = options, .caption = QStringLiteral("Opcje"), .gridRow = 1,
                 .gridColumn = 1});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label10"), .caption = QStringLiteral("Ilość kolejek:"),
                 .group = options});
    // The queue count uses the low nibble of ee_kol and the repetition count below uses the high
    // nibble, so the two boxes share one byte.
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SE_kol"), .group = options,
                 .row = {{}, NumberBits(FieldRef::Param(ee_kol), 0, 0x07, 0x0F, 0x0F)}, .min = 0, .max = 7});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label11"),
                 .caption = QStringLiteral("Max. powtarzania telefonowania w jednej kolejce:"), .group = options});
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SE_powt"), .group = options,
                 .row = {{}, NumberBits(FieldRef::Param(ee_kol), 4, 0xF0, 0xF0, 0xF0)}, .min = 0, .max = 9});

    GridShape pager{2, 3, 1, 1, {25, 450}, {{1, 0, QStringLiteral("Komunikaty pagerów")}, {0, 1, QStringLiteral(" 1")},
                                           {0, 2, QStringLiteral(" 2")}},
                    {}, false};
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KomPg"), .gridRow = 2, .grid = pager});
    CellCodec m;
    m.kind = CellKind::Value;
    // textMode is asked each time the cell is read, so ticking CB_txt changes the view without a
    // new declaration.
    m.text = [textMode](GridCell cell) { return DaxPagerMessageText(cell.row, textMode()); };
    // Both sides are compared as digits whatever CB_txt says, so switching the view cannot change
    // the mark.
    m.changed = [](GridCell cell) { return DaxPagerMessageText(cell.row, false) != DaxPagerMessageText(cell.row, false, true); };
    // Text mode turns letters into capitals and takes A to Z, digits, blank, "-" and "."; digit
    // mode takes digits, "#", "*" and E, and returns the key as typed.
    m.key = [textMode](GridCell, QChar k) -> QChar {
        if (textMode()) {
            const QChar u = k.toUpper();
            return u == u' ' || u == u'-' || u == u'.' || IsDigit09(u) || (u >= u'A' && u <= u'Z') ? u : QChar();
        }
        return k == u'#' || k == u'*' || IsDigit09(k) || k == u'E' || k == u'e' ? k : QChar();
    };
    m.accepts = [textMode](GridCell, const QString& v) {
        return v.size() <= (textMode() ? kTextModeLimit : kDigitModeLimit);
    };
    // Text is converted first and cut to 80 digits afterwards, because the stored length counts
    // digits and not typed characters. In digit mode the text goes on unchanged, as accepts
    // already holds it to 60 characters.
    m.store = [textMode](GridCell cell, const QString& v) {
        const QString digits = textMode() ? PagerTextToDigits(v).left(kPagerMessageDigits) : v;
        const FieldRef f = Message(cell.row);
        const int at = f.Location();
        f.Location(kPagerMessageBytes - 1);
        WritePagerMessage(PanelData, digits, at, kPagerMessageDigits);
    };
    page.grids.push_back({QStringLiteral("SG_KomPg"), {{1, 1, 1, 2, m}}});
    // Has no data row, since it selects how the messages are shown and not a panel value; the page
    // learns its state through textMode.
    c.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CB_txt"), .caption = QStringLiteral("Tekst"),
                 .gridRow = 3, .style = kChecked});
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn6"), .caption = QStringLiteral("Pager"),
                 .gridRow = 3, .gridColumn = 1});
    return page;
}

} // namespace zel
