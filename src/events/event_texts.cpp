/*
 * Turns a 4-byte event record into one line of text with fixed columns. The entry points first
 * sort out the all-zero discontinuity record, then join the date part, a blank and the description
 * from the decoder of the panel's family. The decoders split bytes 2 and 3 into a class, a code
 * and an input or user number, and take the texts from the shared tables or, for Zol, from
 * ZolLookup. The results depend on the global PanelType and on the names held in the panel and
 * keypad images, so these must be loaded before a record is decoded.
 */
#include "events/event_texts.h"

#include "core/editor_services.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "events/event_names.h"
#include "events/event_strings.h"

namespace zel {

namespace {

// Length in bytes of one name; the names of a table follow each other without gaps.
constexpr int kNameFieldSize = 16;

// Category letters of the larger families' tables.
constexpr char16_t kInputLetters[13] = {u'A', u'A', u'A', u'A', u'A', u'A', u'A',
                                        u'T', u'T', u'T', u'T', u'C', u'C'};
// Indexed in step with the 20 user texts; the letter at an index becomes the category of the text
// at that index.
constexpr char16_t kUserLetters[20] = {u'C', u'C', u'C', u'C', u'C', u'C', u'F', u'F', u'A', u'A',
                                       u'A', u'A', u'A', u'A', u'C', u'C', u'C', u'C', u'O', u'O'};
// The position in the string is the text index, and the blanks count: index 5 is a system event,
// 15 and 16 are functions, 35 to 38 guard tours.
constexpr char kSystemLetters[] = "TTTTT TTTTTTTTTFF  TTTTTTTTTTTT TTTOOOOTTTTTT";
// The sizeof includes the closing zero, hence the minus 1; a letter lost or added while editing
// stops the build.
static_assert(sizeof(kSystemLetters) - 1 == 45);

QString Num(int n) { return QString::number(n); }

QString TableText(int base, int count, int index, QChar letter)
{
    // An index past the table would load a neighbouring run's text, since the runs are contiguous.
    if (index < 0 || index >= count) return UndecodedDescription();
    return QString(letter) + LoadStr(base + index);
}

// --- names ------------------------------------------------------------------

// Name n (from 1) of a table at base inside a block of blockSize bytes, or the
// placeholder when the field does not lie wholly inside the block.
bool NameFieldInside(int base, int n, int blockSize)
{
    // Name numbers count from 1, so 0 is refused here and gives the placeholder.
    if (n < 1 || base < 0) return false;
    // Name 3 at base 100 starts at 132 and needs bytes 132 to 147. The 64-bit arithmetic keeps a
    // large n from overflowing before the comparison.
    const long long first = base + static_cast<long long>(kNameFieldSize) * (n - 1);
    return first + kNameFieldSize <= blockSize;
}

QString LcdName(int base, int n)
{
    if (!NameFieldInside(base, n, kKeypadImageSize)) return NamePlaceholder();
    return EventLcdNameText(base, n);
}

QString ZolName(int base, int n)
{
    if (!NameFieldInside(base, n, kPanelDataSize)) return NamePlaceholder();
    return EventZolNameText(base, n);
}

QString HalkDaxInputName(int n) { return LcdName(LcdInputNamesOffset, n); }
QString HalkDaxZoneName(int n) { return LcdName(LcdZoneNamesOffset, n); }
QString HalkDaxUserName(int n) { return LcdName(LcdUserNamesOffset, n); }
QString ZolInputName(int n) { return ZolName(OpisWe0.a, n); }
QString ZolUserName(int n) { return ZolName(OpisUz1.a, n); }

// --- common frame -----------------------------------------------------------

QString DatePart(const uint8_t* r)
{
    // The date is packed into bits: the low 5 bits of byte 2 are the day, the high nibble of byte
    // 0 the month, and the low nibble of byte 0 with byte 1 the minute of the day. Bytes 0x32 0x1C
    // 0x07 give month 3, minute 540 and day 7, so " 7/03  9:00".
    const int day = r[2] & 0x1F;
    const int month = r[0] >> 4;
    const int minuteOfDay = (r[0] & 0x0F) * 256 + r[1];
    QString t;
    t += day == 0 ? QStringLiteral("??") : Num(day).rightJustified(2, u' ');
    t += u'/';
    t += (month >= 1 && month <= 12) ? Num(month).rightJustified(2, u'0') : QStringLiteral("??");
    t += u' ';
    // Twelve bits reach 4095, but a day has 1440 minutes.
    if (minuteOfDay >= 1440)
        t += QStringLiteral("??:??");
    else
        t += Num(minuteOfDay / 60).rightJustified(2, u' ') + u':' + Num(minuteOfDay % 60).rightJustified(2, u'0');
    if (t.contains(u'?')) t = QStringLiteral("?\?/?? ??:??");
    return t;
}

// A day of 0 is no valid date, so a properly dated record cannot look like this.
bool IsDiscontinuity(const uint8_t* r) { return r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0; }

// The 13th blank stands at the category position, so the line counts as a system event.
QString DiscontinuityLine() { return QString(13, u' ') + DiscontinuityText(); }

// --- Halk -------------------------------------------------------------------

QString HalkDescription(const uint8_t* r)
{
    // The top three bits of byte 2, above the day, choose what byte 3 means: 0 an input, 1 to 4 a
    // zone with a user, 5 a system event.
    const int c = r[2] >> 5;
    const int k = r[3];
    if (c == 0) {
        if (k >= 224) return UndecodedDescription();
        // Byte 3 = 0x25 gives text 2 and input 6.
        const int n = (k & 0x0F) + 1;
        return InputEventText(k / 16) + QStringLiteral("- W") + Num(n) + QStringLiteral(": ") + HalkDaxInputName(n);
    }
    if (c >= 1 && c <= 4) {
        int t = k / 16;
        int v = k & 0x0F;
        QString d = UserEventText(t);
        // These records store the user number reversed. With v = 3 the line names user 12; v = 2
        // becomes 13 (entry) and v = 1 becomes 14 (timer). Setting t to 0 lets the block below add
        // those details, which it does for t under 8.
        if (t == 15 && v != 0) { // guard tour entry or exit
            d = UserEventText(18);
            t = 0;
            v = 15 - v;
        }
        d += QStringLiteral("- S") + Num(c) + QStringLiteral(": ") + HalkDaxZoneName(c);
        // Values 0 to 12 are users, and each zone has 13 names of its own: zone 2 with v = 3
        // prints U3 but reads name 13 + 3 + 1 = 17.
        if (t < 8) {
            if (v == 13)
                d += LoadStr(evstr::kEntry);
            else if (v == 14)
                d += LoadStr(evstr::kTimer);
            else if (v == 15)
                d += LoadStr((t == 0 || t == 2) ? evstr::kQuick : evstr::kDownloading);
            else
                d += QStringLiteral("- U") + Num(v) + QStringLiteral(": ") + HalkDaxUserName((c - 1) * 13 + v + 1);
        }
        return d;
    }
    if (c == 5) return k <= 44 ? SystemEventText(k) : UndecodedDescription();
    return UndecodedDescription();
}

// --- Dax --------------------------------------------------------------------

QString DaxDescription(const uint8_t* r)
{
    const int c = r[2] >> 5;
    const int k = r[3];
    if (c == 0) {
        // Seven texts of eight inputs each make 56 codes; 19 is text 2, input 4.
        if (k >= 56) return UndecodedDescription();
        const int n = (k & 7) + 1;
        return InputEventText(k / 8) + QStringLiteral("- W") + Num(n) + QStringLiteral(": ") + HalkDaxInputName(n);
    }
    if (c == 1 || c == 2) {
        if (k >= 176) return UndecodedDescription();
        // Translates the high nibble of byte 3 into an index of the user texts. The -1 marks the
        // one text that depends on the panel type.
        static constexpr int kUserTextOf[11] = {0, -1, 7, 13, 1, 2, 16, 17, 18, 19, 3};
        int t = kUserTextOf[k / 16];
        if (t < 0) t = PanelType == 100 ? 4 : 5;
        QString d = UserEventText(t) + QStringLiteral("- S") + Num(c) + QStringLiteral(": ") + HalkDaxZoneName(c);
        const int v = k & 0x0F;
        // The texts left out (1, 2, 16, 17 and 19) name no user, so their low nibble is not shown.
        if (t == 0 || t == 3 || t == 4 || t == 5 || t == 7 || t == 13 || t == 18) {
            // The special values sit one higher than in Halk records, which leaves 0 to 13 for
            // users.
            if (v == 14)
                d += LoadStr(evstr::kEntry);
            else if (v == 15)
                d += LoadStr(evstr::kTimer);
            else
                d += QStringLiteral("- U") + Num(v) + QStringLiteral(": ") + HalkDaxUserName(v + 1);
        }
        return d;
    }
    if (c == 5) {
        // Class 5 mixes tables: 0 to 32 are system texts, 33 to 37 user texts 8 to 12, 38 to 50
        // user text 6 with users 0 to 12, and 51 the same text for downloading.
        if (k <= 32) return SystemEventText(k);
        if (k <= 37) return UserEventText(k - 25);
        if (k <= 50)
            return UserEventText(6) + QStringLiteral("- U") + Num(k - 38) + QStringLiteral(": ") + HalkDaxUserName(k - 37);
        if (k == 51) return UserEventText(6) + LoadStr(evstr::kDownloading);
        return UndecodedDescription();
    }
    return UndecodedDescription();
}

// --- Zol --------------------------------------------------------------------

struct ZolEntry {
    char16_t letter;
    int text; // string number, 0 = unknown
};

// Description of class c, code l; restore flag r.
ZolEntry ZolLookup(int c, int l, bool r)
{
    using namespace evstr;
    // The arrays of class 0 have eight entries and no check of l; ZolDescription masks l to three
    // bits for that class.
    switch (c) {
    case 0: {
        static constexpr int alarm[8] = {kZAlarmBurglary, kZAlarmInterior, kZAlarmEntryExit, kZPanicSilent,
                                         kZPanicLoud,     kZFire24h,       kZTamper24h,      kZDetectorTamper};
        static constexpr int restore[8] = {kZLineRestore,  kZLineRestore,  kZLineRestore, kZPanicRestore,
                                           kZPanicRestore, kZLineRestore, kZLineRestore, kZDetectorTamperRestore};
        return {u'A', r ? restore[l] : alarm[l]};
    }
    case 1:
        switch (l) {
        // The restore flag makes no difference to this code.
        case 0: return {u'C', kZQuickArm};
        case 1: return {u'C', r ? kZArm : kZDisarm};
        case 2: return {u'C', r ? kZArmEntry : kZDisarmEntry};
        // A 0 for the restore form sends the record to ZolUnknown, as no such event is known.
        case 3: return {u'C', r ? 0 : kZAlarmReset};
        case 4: return {u'A', r ? 0 : kZDuress};
        case 5: return {u'A', r ? 0 : kZThreeCodes};
        case 6: return {u'A', r ? 0 : kZMedical};
        case 7: return {u'A', r ? kZKeypadTamperRestore : kZKeypadTamper};
        }
        break;
    case 2:
        switch (l) {
        case 0: return {u'T', r ? kZAcRestore : kZAcTrouble};
        case 1: return {u'T', r ? kZBatteryRestore : kZBatteryTrouble};
        case 2: return {u'T', r ? kZFuseRestore : kZFuseTrouble};
        case 3: return {u'T', r ? kZSirenRestore : kZSirenTrouble};
        case 4: return {u'T', r ? kZBusRestore : kZBusTrouble};
        case 5: return {u'T', r ? kZMonitoringRestore : kZMonitoringTrouble};
        // Here the flag selects another event with another category, not the end of the first.
        case 6: return r ? ZolEntry{u'T', kZClockTrouble} : ZolEntry{u'F', kZClockSet};
        case 7: return {u'T', r ? 0 : kZRestart};
        case 8: return {u' ', r ? 0 : kZCallBack};
        case 9: return {u' ', r ? 0 : kZDownloadOk};
        case 10: return {u' ', r ? 0 : kZDownloadFailed};
        case 11: return {u' ', r ? 0 : kZTestTransmission};
        case 12: return {u'F', r ? 0 : kZServiceStart};
        case 13: return {u'F', r ? 0 : kZServiceEnd};
        case 15: return {u'T', r ? kZPhoneRestore : kZPhoneTrouble};
        case 31: return {u'F', r ? 0 : kZFactoryStart};
        }
        break;
    }
    // Reached by codes without a case and by class 3. The caller tests the number 0, and
    // ZolUnknown writes the letter O itself.
    return {u'O', 0};
}

QString ZolUnknown(int c, int l, bool r)
{
    static const char* bits[4] = {"00", "01", "10", "11"};
    return QStringLiteral("O* KOD: ") + QLatin1String(bits[c & 3]) + u'/' + HexText(uint32_t(l)) +
           (r ? QStringLiteral(" * RESTORE *") : QStringLiteral(" * "));
}

QString ZolInputDetails(int m)
{
    if (m == 6) return LoadStr(evstr::kFromKeypad);
    return QStringLiteral("- ") + LoadStr(evstr::kZolInputLetter) + Num(m) + QStringLiteral(": ") + ZolInputName(m);
}

QString ZolUserDetails(int m, int code)
{
    // Number 6 is named without its number, 7 has a fixed text, and 8 adds something only for code
    // 3.
    switch (m) {
    case 6: return QStringLiteral("- U : ") + ZolUserName(6);
    case 7: return LoadStr(evstr::kServiceUser);
    case 8: return code == 3 ? LoadStr(evstr::kEntry) : QString();
    default: return QStringLiteral("- U") + Num(m) + QStringLiteral(": ") + ZolUserName(m);
    }
}

QString ZolDescription(const uint8_t* rec)
{
    const bool r = (rec[2] & 0x80) != 0;
    const int c = (rec[2] >> 5) & 3;
    const int b3 = rec[3];
    // Class 2 codes normally take five bits. When the low three bits are 6 it is a clock event,
    // whose upper five bits hold a number: 0x2E gives code 6 and user 5, so codes 14, 22 and 30
    // cannot occur.
    const int l = c == 2 ? ((b3 & 7) == 6 ? 6 : (b3 & 0x1F)) : (b3 & 7);
    const int m = b3 / 8;

    // ZolLookup does not know this class, so it is handled first, with the last two input texts;
    // the restore flag picks text 12.
    if (c == 3 && l == 0) { // line blocking
        // The text is trimmed and padded to 30 characters; the letter goes
        // in front of it, so the details stand one column further right than
        // those of the other events.
        QString text = LoadStr(evstr::kInputEventText + (r ? 12 : 11));
        TrimSpaces(text);
        PadRight(text, 30);
        const QString d = QStringLiteral("C") + text;
        return d + QStringLiteral("- ") + LoadStr(evstr::kZolInputLetter) + Num(m) + QStringLiteral(": ") + ZolInputName(m);
    }

    const ZolEntry e = ZolLookup(c, l, r);
    QString d = e.text ? QString(QChar(e.letter)) + LoadStr(e.text) : ZolUnknown(c, l, r);
    // The details depend on the class and code, not on whether a text was found, so an unknown
    // code can carry them too.
    if (c == 0 || (c == 1 && l == 2)) {
        PadRight(d, 30);
        d += ZolInputDetails(m);
    } else if ((c == 1 && (l == 1 || l == 3)) || (c == 2 && l == 6 && !r)) {
        // Class 1 codes 1 and 3 and the setting of the clock name a user.
        PadRight(d, 30);
        d += ZolUserDetails(m, l);
    }
    return d;
}

} // namespace

QString UndecodedDescription() { return QString(30, u'?'); }

QString DiscontinuityText() { return LoadStr(evstr::kDiscontinuity); }

QString InputEventText(int index)
{
    // The letter is fetched before TableText checks the index, so the array access needs its own
    // check.
    return TableText(evstr::kInputEventText, 13, index, index >= 0 && index < 13 ? QChar(kInputLetters[index]) : QChar());
}

QString UserEventText(int index)
{
    return TableText(evstr::kUserEventText, 20, index, index >= 0 && index < 20 ? QChar(kUserLetters[index]) : QChar());
}

QString SystemEventText(int index)
{
    return TableText(evstr::kSystemEventText, 45, index,
                     index >= 0 && index < 45 ? QChar(char16_t(kSystemLetters[index])) : QChar());
}

QString EventText(const uint8_t* record)
{
    // Must come first: four zero bytes would otherwise decode as an alarm of input 1 with an
    // unknown date.
    if (IsDiscontinuity(record)) return DiscontinuityLine();
    QString d;
    if (IsHalkType(PanelType))
        d = HalkDescription(record);
    else if (PanelType == 97 || PanelType == 98 || PanelType == 100)
        d = DaxDescription(record);
    // For a panel type without a decoder the line ends after 12 characters, and EventCategoryOf
    // then returns a null character.
    return DatePart(record) + u' ' + d;
}

QString EventTextZol(const uint8_t* record)
{
    if (IsDiscontinuity(record)) return DiscontinuityLine();
    return DatePart(record) + u' ' + ZolDescription(record);
}

QString EventTextForPanel(const uint8_t* record)
{
    return PanelType == 80 ? EventTextZol(record) : EventText(record);
}

QChar EventCategoryOf(const QString& text)
{
    return text.size() >= 13 ? text[12] : QChar();
}

} // namespace zel
