/*
 * Turns raw trouble flags, clock fields and connection steps into texts, command bytes and step
 * descriptions, and holds the requests that dialogs leave for the on-line engine. The two list
 * builders walk sixteen bits from 0 up and drop a bit whose lookup gives an empty string.
 * RsConnectionAdvance keeps no step of its own: the caller must store the returned next value and
 * pass it back at the following confirmation. The requests and trouble words are plain globals
 * that ResetOnlineRequests clears together.
 */
#include "comm/online_requests.h"

#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

namespace zel {

PendingRequest TroubleListRequest;
PendingRequest ClockRequest;
uint16_t ZolTroubles = 0;
uint16_t ZolTroubleMemory = 0;

namespace {

// The panel type decides the wording of bits 3, 13, 14 and 15. For type 98, bit 3 reads as a
// monitoring problem and bit 15 as a RAM error; for type 4 the same bits mean the printer and
// output 4.
QString HalkTroubleText(int bit, int panelType)
{
    switch (bit) {
    case 0: return QStringLiteral("Nienaładowany akumulator");
    case 1: return QStringLiteral("Awaria zasilania manip.");
    case 2: return QStringLiteral("Problem z zegarem RTC");
    case 3:
        return panelType >= 96 && panelType <= 111 ? QStringLiteral("Problemy z monitorowaniem ")
                                                    : QStringLiteral("Awaria drukarki");
    case 4: return QStringLiteral("Awaria wyjścia 1");
    case 5: return QStringLiteral("Awaria wyjścia 2");
    case 6: return QStringLiteral("Awaria wyjścia 3");
    case 7: return QStringLiteral("Awaria zasilania AC");
    case 12: return QStringLiteral("Tel. - brak napięcia na linii.");
    case 13:
        return panelType >= 6 ? QStringLiteral("Tel. - sygnał przer./problem z monitoringiem(dla Halkv4.8)")
                              : QStringLiteral("Tel. - sygnał przerywany po podniesieniu słuchawki.");
    case 14:
        return panelType >= 6 ? QStringLiteral("Tel. - brak sygnału/sygnał przerywany")
                              : QStringLiteral("Tel. - brak sygnał po podniesieniu słuchawki.");
    case 15: return panelType <= 96 ? QStringLiteral("Awaria wyjścia 4") : QStringLiteral("Błąd pamięci RAM");
    default: return QString(); // 8..11
    }
}

QString ZolTroubleText(int bit)
{
    switch (bit) {
    case 0: return QStringLiteral("Awaria zasilania AC");
    case 1: return QStringLiteral("Nienaładowany akumulator");
    case 2: return QStringLiteral("Awaria bezpiecznika wyjścia OUT1");
    case 3: return QStringLiteral("Awaria bezpiecznika wyjścia AUX.");
    case 4: return QStringLiteral("Problem z zegarem RTC");
    case 5: return QStringLiteral("Tel. - brak napięcia na linii.");
    case 6: return QStringLiteral("Problem z pamięcią PCF");
    case 7: return QStringLiteral("Problem DWNL");
    case 8: return QStringLiteral("Brak obecności manipulatora");
    case 13: return QStringLiteral("Awaria akumulatora");
    case 14: return QStringLiteral("Problem z monitorowaniem - brak potwierdzeń");
    case 15: return QStringLiteral("Brak sygn. centrali tel./brak zgł. stacji mon.");
    default: return QString(); // 9..12
    }
}

// from counts from 1. Reading two decimal digits as hexadecimal gives their BCD byte directly:
// "45" becomes 0x45, not 45.
uint8_t Bcd(const QString& text, int from) { return uint8_t(HexValue(text.mid(from - 1, 2))); }

} // namespace

QString NoTroublesText() { return QStringLiteral("Nie zgłoszono awarii."); }

QStringList HalkTroubleTexts(uint16_t bits, int panelType)
{
    QStringList lines;
    for (int b = 0; b < 16; ++b) {
        if (!(bits & (1u << b))) continue;
        const QString t = HalkTroubleText(b, panelType);
        if (!t.isEmpty()) lines << t;
    }
    return lines;
}

QStringList ZolTroubleTexts(uint16_t troubles, uint16_t& memory, int zolVersion)
{
    if (zolVersion < 8) memory = 0; // only later firmware reports a trouble memory
    QStringList lines;
    if (troubles == 0 && memory == 0) return lines;
    // The caller's word changes too. With troubles 0x0003 and memory 0x0006, memory becomes
    // 0x0004: bits 0 and 1 are listed as present, and only bit 2 gets a prefixed line.
    memory = uint16_t(memory & ~troubles); // the memory lists only troubles no longer present
    for (int b = 0; b < 16; ++b) {
        const QString t = ZolTroubleText(b);
        if ((troubles & (1u << b)) && !t.isEmpty()) lines << t;
    }
    QString prefix = LoadStr(64516);
    // The check keeps an empty table text from being indexed; the prefix is then just ": ".
    if (!prefix.isEmpty()) prefix[0] = prefix[0].toUpper();
    prefix += QStringLiteral(": ");
    for (int b = 0; b < 16; ++b) {
        const QString t = ZolTroubleText(b);
        if ((memory & (1u << b)) && !t.isEmpty()) lines << prefix + t;
    }
    return lines;
}

QByteArray ClockSettingFrame(const QString& time, const QString& date)
{
    // For "13:45" and "2024.05.17" the six bytes are 13 45 17 05 20 24 in hexadecimal.
    QByteArray clock;
    clock += char(Bcd(time, 1));  // hour
    clock += char(Bcd(time, 4));  // minute
    clock += char(Bcd(date, 9));  // day
    clock += char(Bcd(date, 6));  // month
    clock += char(Bcd(date, 1));  // century
    clock += char(Bcd(date, 3));  // year
    // The explicit length 9 covers SOH, the seven letters and dots, and CR; two copies of six
    // bytes bring the frame to 21.
    return QByteArray("\x01WR.RTCK\r", 9) + clock + clock;
}

QByteArray ZolClockCommand(const QString& time, const QString& date)
{
    // Positions count from 0 here, unlike in Bcd, and the century is left out. "13:45" and
    // "2024.05.17" give "FF4513170524AAAAAA".
    const QString text = QStringLiteral("FF") + time.mid(3, 2) + time.mid(0, 2) + date.mid(8, 2) + date.mid(5, 2) +
                         date.mid(2, 2) + QStringLiteral("AAAAAA");
    return text.toLatin1();
}

RsConnectionStep RsConnectionAdvance(int step, bool bySender)
{
    RsConnectionStep s;
    switch (step) {
    case 0:
        s.memo = {QStringLiteral("1)") + LoadStr(kRsHalkPowerOffText), QStringLiteral("2)") + LoadStr(kRsHalkBatteryText),
                  QStringLiteral("3)") + LoadStr(kRsHalkJumperOnText), QStringLiteral(" "), LoadStr(kRsHalkConfirmText)};
        s.next = 1;
        break;
    case 1: // the user confirmed
        s.memo = {LoadStr(kRsHalkPowerOnText), QStringLiteral(" "), LoadStr(kRsHalkWaitingText)};
        // With OK disabled, a click cannot confirm the next step; the panel's answer has to move
        // the dialog on.
        s.okEnabled = false;
        s.next = 2;
        break;
    case 2: // the panel answered
        s.memo = {LoadStr(kRsHalkSignalText), QStringLiteral(" "), LoadStr(kRsHalkJumperOffText)};
        s.sound = QStringLiteral("Ding");
        s.okEnabled = false;
        s.next = 3;
        break;
    case 3: // the trouble reply came
        s.memo = {QStringLiteral(" "), LoadStr(kRsHalkConnectedText)};
        s.sound = QStringLiteral("TuDuDu");
        // Cancel goes off while OK returns to its default of enabled, so the finished dialog can
        // be closed with OK.
        s.cancelEnabled = false;
        s.next = 4;
        break;
    default: // 4: connected
        s.changesMemo = false;
        s.next = step;
        // A further panel reply at step 4 leaves the dialog open with its memo untouched; only a
        // call with bySender set asks for closing.
        s.close = bySender;
        break;
    }
    return s;
}

void ResetOnlineRequests()
{
    // Assigning a fresh struct clears the flag, the command bytes and the countdown at once.
    TroubleListRequest = PendingRequest{};
    ClockRequest = PendingRequest{};
    ZolTroubles = ZolTroubleMemory = 0;
}

} // namespace zel
