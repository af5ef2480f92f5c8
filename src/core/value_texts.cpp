/*
 * Turns coded values of the data image into display texts and places the list from which a value
 * is picked. Most lookups index a table of string numbers, after handling the values whose text
 * depends on PanelType or ZolVersion or is composed of parts, and then add the optional number
 * prefix. System events are found by parameter offset instead, and Telim messages by character or
 * index.
 */
#include "core/value_texts.h"

#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"

#include <algorithm>
#include <array>

namespace zel {

namespace {

const QString kUnknown = QStringLiteral("???");

QString WithNumber(uint8_t value, bool withNumber, const QString& text)
{
    return withNumber ? QString::number(value) + QStringLiteral(": ") + text : text;
}

QString WithTimerNumber(uint8_t value, bool withNumber, const QString& text)
{
    return withNumber ? QString(HexText(value)[1]) + QStringLiteral(": ") + text : text;
}

// "Wejścia/Wyjścia finalna".
QString FinalEntryExitText() { return LoadStr(65228) + u' ' + LoadStr(64256); }

// The text of a value from a table of string numbers (0: no text).
template <size_t N>
QString FromTable(const std::array<int, N>& table, uint8_t value)
{
    return value < N && table[value] ? LoadStr(table[value]) : kUnknown;
}

// Values 1 to 6 carry their own number, and from 8 on a letter: 8 + 57 is 65, "A". With lastZone
// 11 the letters run to "D", with 9 to "B"; anything above is unknown.
QString TimerFunctionCommon(uint8_t value, int lastZone)
{
    if (value == 0) return LoadStr(64497);
    if (value >= 1 && value <= 6) return LoadStr(65072) + u' ' + QString::number(value);
    if (value == 7) return LoadStr(64498);
    if (value >= 8 && value <= lastZone) return LoadStr(64499) + u' ' + QChar(char16_t(value + 57));
    return kUnknown;
}

} // namespace

QString LineTypeText(uint8_t value, bool withNumber)
{
    static const std::array<int, 6> kTexts = {65221, 65222, 65223, 65224, 65225, 65226};
    return WithNumber(value, withNumber, value < kTexts.size() ? LoadStr(kTexts[value]) : LoadStr(65227));
}

QString ReactionTypeText(uint8_t value, bool withNumber)
{
    static const std::array<int, 20> kTexts = {65228, 65231, 65230, 65200, 65202, 65204, 65204,
                                               65204, 65203, 65207, 65208, 65205, 65209, 65211,
                                               65213, 65206, 65212, 65229, 65210, 65201};
    QString text;
    // This test must come before the table, whose entries 5 to 7 lack the number: 5 gives the text
    // 65204 followed by "1", 7 the same text followed by "3".
    if (value >= 5 && value <= 7) text = LoadStr(65204) + QString::number(value - 4);
    else if (value < kTexts.size()) text = LoadStr(kTexts[value]);
    else if (value == 20 && PanelType >= 6) text = FinalEntryExitText();
    else text = kUnknown;
    return WithNumber(value, withNumber, text);
}

QString ReactionTypeTextZol(uint8_t value, bool withNumber)
{
    QString text;
    // The codes are numbered differently from those of ReactionTypeText: text 65230 is value 1
    // here and value 2 there, so the two lookups can't be swapped.
    switch (value) {
    case 0: text = LoadStr(65228); break;
    case 1: text = LoadStr(65230); break;
    case 2: text = LoadStr(65200); break;
    case 3: text = LoadStr(64857); break;
    case 4: text = QStringLiteral("24H ") + LoadStr(65238); break;
    case 5: text = QStringLiteral("24H ") + LoadStr(65239); break;
    case 6: text = QStringLiteral("24H ") + LoadStr(65194).toUpper(); break;
    case 7: text = LoadStr(65212); break;
    case 8: text = LoadStr(65201); break;
    case 9: text = FinalEntryExitText(); break;
    case 10: text = LoadStr(65231); break;
    default: text = kUnknown;
    }
    return WithNumber(value, withNumber, text);
}

QString TimerFunctionText(uint8_t value, bool withNumber)
{
    return WithTimerNumber(value, withNumber, TimerFunctionCommon(value, 11));
}

QString TimerFunctionTextDax(uint8_t value, bool withNumber)
{
    // Value 6 reads the same as value 0 here, so it must be caught before TimerFunctionCommon
    // would number it as 6.
    const QString text = value == 6 ? LoadStr(64497) : TimerFunctionCommon(value, 9);
    return WithTimerNumber(value, withNumber, text);
}

QString OutputFunctionText(uint8_t value, bool withNumber)
{
    static const std::array<int, 42> kTexts = {
        65141, 65142, 65143, 65192, 65144, 65145, 65146, 65147, 65148, 65149, 65150, 65151, 65128, 65129,
        65125, 64869, 65123, 65124, 65134, 65136, 65135, 65122, 65121, 65120, 64870, 65131, 65132, 65105,
        65108, 65107, 65130, 64871, 65126, 65127, 64872, 65106, 64873, 64874, 65133, 65109, 65104, 64875,
    };
    if (value == 38 && IsDaxType(PanelType)) return WithNumber(value, withNumber, LoadStr(65141));
    return WithNumber(value, withNumber, FromTable(kTexts, value));
}

QString OutputFunctionTextZol(uint8_t value, bool withNumber)
{
    static const std::array<int, 17> kTexts = {65141, 0,     64872, 65121, 65125, 64500, 65131, 65132, 64870,
                                               65136, 64859, 65128, 65129, 65107, 65150, 65135, 64132};
    // The table holds 0 for value 1 because its text depends on ZolVersion: up to 7 it is joined
    // from two strings, above that it is 65142.
    if (value == 1) {
        const QString text = ZolVersion <= 7 ? LoadStr(64964) + u' ' + LoadStr(64858) : LoadStr(65142);
        return WithNumber(value, withNumber, text);
    }
    return WithNumber(value, withNumber, FromTable(kTexts, value));
}

QString MonitoringFormatText(uint16_t format)
{
    static const std::array<int, 16> kTexts = {65250, 65251, 65252, 65253, 65254, 65255, 65256, 65257,
                                               65258, 65259, 65260, 65261, 65262, 0,     65232, 65233};
    // Format 13 has a 0 in the table and must return before the lookup. Format 141 lies past the
    // table's end, so it too is tested before the bound check.
    if (format == 13) return PanelType >= 6 && PanelType <= 15 ? QStringLiteral("Telim") : LoadStr(65263);
    if (format == 141) return QStringLiteral("Telim ") + LoadStr(64258);
    return format < kTexts.size() ? LoadStr(kTexts[format]) : kUnknown;
}

namespace {

struct SystemEventRow {
    // The row points to the parameter rather than holding its offset, so each lookup compares the
    // offset in force at that moment.
    const ParamDef* param;
    int text;
};

const SystemEventRow kSystemEvents[] = {
    {&_ac_trbl, 65197},   {&_ac_rest, 65181},    {&_batt_trbl, 65198}, {&_batt_rest, 65182},
    {&_ovl_out1, 65175},  {&_ovl_o1res, 65152},  {&_ovl_out2, 65176},  {&_ovl_o2res, 65153},
    {&_ovl_aux, 65177},   {&_ovl_axres, 65154},  {&_prnt_err, 64851},  {&_prnt_res, 64852},
    {&_progs_on, 65173},  {&_progs_off, 65174},  {&_dwnl_start, 64853}, {&_dwnl_end, 64854},
    {&_ovl_out4, 65178},  {&_ovl_o4res, 65155},  {&_tlm_trbl, 65168},  {&_ovr_stm, 64855},
    {&_rtc_err, 65172},   {&_ram_err, 65199},    {&_restart, 65180},   {&_test_tlm, 65170},
    {&_ovl_out7, 65179},  {&_ovl_o7res, 65156},
};

// Compared next for Dax (PanelType 96 and above); a match replaces the text.
const SystemEventRow kDaxSystemEvents[] = {
    {&_alrm_fik, 65145}, {&_alrm_pan, 65146}, {&_alrm_auxk, 65147}, {&_alrm_tmpm, 64836},
    {&_alrm_3h, 64905},  {&_rtc_prog, 65183}, {&_bzp_trbl, 65179},  {&_bzp_res, 65156},
};

} // namespace

QString SystemEventCodeText(uint16_t location)
{
    // 0 means no match so far. The Dax rows are searched even after a match above, so a location
    // found in both tables takes the Dax text.
    int text = 0;
    for (const SystemEventRow& r : kSystemEvents)
        if (r.param->a == location) {
            text = r.text;
            break;
        }
    if (PanelType >= 96)
        for (const SystemEventRow& r : kDaxSystemEvents)
            if (r.param->a == location) {
                text = r.text;
                break;
            }
    return text ? LoadStr(text) : kUnknown;
}

namespace {

struct TelimRow {
    char16_t character;
    const char* line; // UTF-8
};

// A row's position is the index that TelimMessageText takes and TelimMessageIndex returns, so
// reordering rows changes what an index means. Each line ends with its character's code in
// hexadecimal, as "1" with 31; a new row needs kTelimMessageCount raised too.
const TelimRow kTelim[kTelimMessageCount] = {
    {u'1', "Feuer          S1 31"}, {u'2', "Wasser         S2 32"}, {u'3', "Gas            S3 33"},
    {u'4', "Störung        S4 34"}, {u'5', "Pumpe          S5 35"}, {u'6', "Überfall       S6 36"},
    {u'7', "Einbruch       S7 37"}, {u'8', "Grenzwert      S8 38"}, {u'<', "Rückruf           3C"},
    {u'A', "Alarm             41"}, {u'F', "Fehler            46"}, {u'K', "Klar              4B"},
    {u'L', "Techn. Alarm      4C"}, {u'N', "Notruf            4E"}, {u'Q', "FS ein            51"},
    {u'R', "Routine           52"}, {u'S', "FS aus            53"}, {u'T', "Scharf            54"},
    {u'U', "Unscharf          55"}, {u'`', "Netzfeler         60"}, {u'p', "Netz ein          70"},
    {u'i', "Bat.Unterspannung 69"}, {u'y', "Battere gut       79"}, {u'P', "Amsline zuruck    50"},
};

} // namespace

QString TelimMessageText(int index)
{
    if (index < 0 || index >= kTelimMessageCount) return kUnknown;
    return QString::fromUtf8(kTelim[index].line);
}

int TelimMessageIndex(QChar character)
{
    for (int i = 0; i < kTelimMessageCount; ++i)
        if (kTelim[i].character == character.unicode()) return i;
    return -1;
}

QRect PickListGeometry(const QRect& cellRect, const QPoint& gridPos, int height, const QRect& room,
                       int itemHeight, int itemsWidth)
{
    const int top = cellRect.top() + gridPos.y() + 2;
    const int left = cellRect.left() + gridPos.x() + 2;
    // No line is cut: a narrow cell's list takes its lines' width.
    const int width = std::max(cellRect.width() + 30, itemsWidth);
    int h = height + 5;
    h = std::min(h, room.bottom() + 1 - top);
    // At least two lines stay visible even when little room is left below. With top 190,
    // room.bottom() 199 and itemHeight 16, 10 pixels remain, h becomes 32 and the list 30 high; it
    // is then moved up to top 170.
    h = std::max(h, 2 * itemHeight);
    QRect r(left, top, width, h - 2);
    // Its frame and its scroll bar in view: no larger than the room, moved
    // back inside where it would run over the room's right or lower edge.
    r.setWidth(std::min(r.width(), room.width()));
    r.setHeight(std::min(r.height(), room.height()));
    if (r.right() > room.right()) r.moveRight(room.right());
    if (r.bottom() > room.bottom()) r.moveBottom(room.bottom());
    if (r.left() < room.left()) r.moveLeft(room.left());
    if (r.top() < room.top()) r.moveTop(room.top());
    return r;
}

} // namespace zel
