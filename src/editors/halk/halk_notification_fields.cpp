/*
 * Maps the notification settings to grid cells and controls: eight phone numbers with their zones
 * and message number, four pager messages, and the dialling counters. A phone's zones and message
 * share one str_kom byte, zones in the upper four bits and the message in the lower four, so each
 * cell must change only its own part. Pager messages are stored as digits in both modes and
 * converted to or from letters only when text mode is on. HalkNotificationPageDecl joins the rows
 * of both grids with their shapes, and its textMode callback is asked anew at each use.
 */
#include "editors/halk/halk_notification_fields.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "editors/common/phone_message_texts.h"
#include "core/my_tools.h"
#include "editors/halk/halk_versions.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <array>

namespace zel {

namespace {

// Two digits a byte: this and the digit count below must change together.
constexpr int kPagerMessageBytes = 40;
constexpr int kPagerMessageDigits = 80;
// These two limit the characters typed, not the digits stored: 80 in text mode, 60 in digit mode.
constexpr int kTextModeLimit = 80;
constexpr int kDigitModeLimit = 60;

const std::array<const ParamDef*, 4> kMessages = {&kom1, &kom2, &kom3, &kom4};

FieldRef Message(int m) { return FieldRef::Param(*kMessages[size_t(m - 1)]); }
FieldRef StrKom(int row) { return FieldRef::Param(str_kom, row - 1); }


QString ZoneLetter(int col) { return u' ' + QString(QChar(u'A' + col)); }

QString MessageHint()
{
    QStringList lines;
    for (int n = 0; n <= 4; ++n) lines << PhoneMessageTextOf(n, 4);
    return lines.join(u'\n');
}

bool IsDigit09(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

int PhoneMessageNumber(uint8_t b) { return PhoneMessageOf(b, 4); }

QString PhoneMessageText(int number) { return PhoneMessageTextOf(number, 4); }

QString PhoneMessagePrintText(const QString& cellText) { return PhoneMessagePrintTextOf(cellText, 4); }

uint8_t WithPhoneMessage(uint8_t b, int number)
{
    // Each message is one bit, message 1 being 0x08 and message 4 being 0x01, so 0xA1 with number
    // 2 becomes 0xA4. A number outside 1 to 4 leaves the lower four bits zero; the zone bits stay
    // in either case.
    b &= 0xF0;
    if (number >= 1 && number <= 4) b |= uint8_t(1u << (4 - number));
    return b;
}

QString PagerMessageCellText(int message, bool textMode, bool copy)
{
    const FieldRef f = Message(message);
    const int at = f.Location();
    // The result is dropped: the last byte is located so that the whole message is known to lie
    // inside before any of it is read.
    f.Location(kPagerMessageBytes - 1);
    const QString digits =
        PagerMessageText(copy ? std::span<const uint8_t>(PanelDataCopy) : std::span<const uint8_t>(PanelData), at,
                         kPagerMessageBytes, kPagerMessageDigits);
    return textMode ? PagerDigitsToText(digits) : digits;
}

void WritePagerMessageCell(int message, const QString& typed, bool textMode)
{
    // Text is converted before it is cut, as the limit of 80 applies to digits; cutting the typed
    // text first could leave too many. Input in digit mode goes on uncut.
    const QString digits = textMode ? PagerTextToDigits(typed).left(kPagerMessageDigits) : typed;
    const FieldRef f = Message(message);
    const int at = f.Location();
    f.Location(kPagerMessageBytes - 1);
    WritePagerMessage(PanelData, digits, at, kPagerMessageDigits);
}

namespace {

GridRows PhoneGrid()
{
    GridRows g{QStringLiteral("SG_tel"), {}};
    // Columns 0 to 3 are bits 7 to 4, so zone B in column 1 is bit 6.
    CellCodec zones = BitCells([](GridCell c) { return BitRef{StrKom(c.row), 7 - c.col}; });
    zones.shade = [](GridCell) { return CellShade{CellShade::ButtonHighlight, {}}; };
    zones.hint = [](GridCell c) { return LoadStr(kPhoneZoneHintText) + ZoneLetter(c.col); };
    g.ranges.push_back({0, 3, 1, 8, zones});

    // Eight bytes a number: row 3 starts at byte 16.
    g.ranges.push_back({4, 4, 1, 8, PhoneNumberCells([](GridCell c) { return FieldRef::Param(nr_tel0, 8 * (c.row - 1)); },
                                                     HalkEscapedPhoneNumbers)});

    CellCodec message;
    message.kind = CellKind::Value;
    message.text = [](GridCell c) { return QString::number(PhoneMessageNumber(StrKom(c.row).Byte())); };
    message.display = [](GridCell c) { return PhoneMessageText(PhoneMessageNumber(StrKom(c.row).Byte())); };
    message.changed = [](GridCell c) {
        const FieldRef f = StrKom(c.row);
        // Only the lower four bits are compared; a zone bit changed in the same byte must not mark
        // the message cell.
        return (f.Byte() & 0x0F) != (f.CopyByte() & 0x0F);
    };
    message.editMask = [](GridCell) { return QStringLiteral("0"); };
    message.key = [](GridCell, QChar k) { return k >= u'0' && k <= u'4' ? k : QChar(); };
    message.store = [](GridCell c, const QString& v) {
        const FieldRef f = StrKom(c.row);
        // The byte is read again at the moment of storing, so zone bits changed meanwhile are
        // kept.
        f.SetByte(0, WithPhoneMessage(f.Byte(), int(NumberValue(v))));
    };
    message.hint = [](GridCell) { return MessageHint(); };
    g.ranges.push_back({5, 5, 1, 8, message});
    return g;
}

GridRows PagerMessagesGrid(std::function<bool()> textMode)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [textMode](GridCell g) { return PagerMessageCellText(g.row, textMode()); };
    // Digits are compared whatever the mode, so switching between text and digits cannot change
    // which cells are marked.
    c.changed = [](GridCell g) { return PagerMessageCellText(g.row, false) != PagerMessageCellText(g.row, false, true); };
    c.key = [textMode](GridCell, QChar k) -> QChar {
        if (textMode()) {
            // Letters are typed in either case and taken as capitals; a null QChar refuses the
            // key.
            const QChar u = k.toUpper();
            return u == u' ' || u == u'-' || u == u'.' || IsDigit09(u) || (u >= u'A' && u <= u'Z') ? u : QChar();
        }
        return k == u'#' || k == u'*' || IsDigit09(k) || k == u'E' || k == u'e' ? k : QChar();
    };
    c.accepts = [textMode](GridCell, const QString& v) {
        return v.size() <= (textMode() ? kTextModeLimit : kDigitModeLimit);
    };
    c.store = [textMode](GridCell g, const QString& v) { WritePagerMessageCell(g.row, v, textMode()); };
    return GridRows{QStringLiteral("SG_KomPg"), {{1, 1, 1, 4, c}}};
}

} // namespace

PageDecl HalkNotificationPageDecl(std::function<bool()> textMode)
{
    PageDecl page{QStringLiteral("HalkNotificationPage"), 1070, {}, {PhoneGrid(), PagerMessagesGrid(std::move(textMode))}};
    std::vector<ControlDecl>& c = page.controls;

    // Queues in bits 0..2 (bit 3 is cleared with them), the repetitions in
    // bits 4..7; what the fill normalises is marked.
    const QString dialing = QStringLiteral("GroupBoxTel");
    c.push_back({.kind = ControlKind::Group, .name = dialing, .caption = QStringLiteral("Telefonowanie")});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label10"), .caption = QStringLiteral("Ilość kolejek:"),
                 .group = dialing});
    // Both spin edits work on ee_kol through separate masks: 0x35 is 5 queues and 3 repetitions.
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SE_kol"), .group = dialing,
                 .row = {{}, NumberBits(FieldRef::Param(ee_kol), 0, 0x07, 0x0F, 0x0F), {}, kFillStores}, .min = 0, .max = 7});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label11"),
                 .caption = QStringLiteral("Max. powtarzania telefonowania w jednej kolejce:"), .group = dialing});
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SE_powt"), .group = dialing,
                 .row = {{}, NumberBits(FieldRef::Param(ee_kol), 4, 0xF0, 0xF0, 0xF0), {}, kFillStores}, .min = 0, .max = 9});

    GridShape tel{6, 9, 0, 1, {24, 24, 24, 24, 160, 150}, {}, {}, true,
                  {{QStringLiteral("StaticTextStrefa"), QStringLiteral("Strefa "), 0, 3}}};
    const QStringList headings = {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C"),
                                  QStringLiteral(" D"), QStringLiteral("Numery telefonów"), QStringLiteral("Komunikat")};
    for (int col = 0; col < 6; ++col) tel.texts.push_back({col, 0, headings[col]});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_tel"), .gridRow = 1, .grid = tel});

    GridShape kom{2, 5, 1, 1, {30, 560}, {{1, 0, QStringLiteral("Komunikaty pagerów")}}};
    for (int r = 1; r <= 4; ++r) kom.texts.push_back({0, r, u' ' + QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KomPg"), .gridRow = 2, .grid = kom});

    // No row is given, so the box is bound to no panel field.
    c.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CB_txt"), .caption = QStringLiteral("Tekst"),
                 .gridRow = 3, .style = kChecked});
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn6"), .caption = QStringLiteral("Pager"),
                 .gridRow = 4});
    return page;
}

} // namespace zel
