#include "comm/daxhalk_online.h"

#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/keypad_logic.h"
#include "comm/keypad_windows.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"

#include <QDateTime>

namespace zel {

uint8_t ModemPolledKeypad = 0;
uint8_t KeyFollowPolls = 0;

namespace {

constexpr uint8_t kNoKey = 0xFF;
constexpr uint8_t kDaxKeysKeypad = 0;
constexpr int kStatusReplyData = 44 - kReplyHeaderBytes;
constexpr int kTroubleReplyData = 18 - kReplyHeaderBytes;
constexpr int kClockBytes = 12;
constexpr int kClockFrameHeader = 9; // SOH "WR.RTCK" CR before the clock bytes

// The twelve clock bytes of the clock dialog's request; the computer's time
// now when the request does not hold them.
QByteArray ClockBytes()
{
    const QByteArray& pending = ClockRequest.PendingCommand;
    if (pending.size() >= kClockFrameHeader + kClockBytes) return pending.mid(kClockFrameHeader, kClockBytes);
    const QDateTime now = QDateTime::currentDateTime();
    return ClockSettingFrame(now.toString(QStringLiteral("hh:mm")), now.toString(QStringLiteral("yyyy.MM.dd")))
        .mid(kClockFrameHeader, kClockBytes);
}

void FlipIndicator(OnlineIndicatorState& ind)
{
    ind.Caption = ind.Caption == QLatin1String(".") ? QStringLiteral(" ") : QStringLiteral(".");
    ind.Countdown = kModemOfflineTicks;
}

void FillDiagnostics(OnlineIndicatorState& ind, const QByteArray& r)
{
    const auto b = [&](int i) { return uint8_t(r[i]); };
    auto& grid = ind.Diagnostics;
    for (int row = 0; row < 16; ++row) {
        grid[0][size_t(row)] = HexText(uint32_t(row + 1));
        grid[1][size_t(row)] = BitMarks(b(16 + row), 8);
    }
    for (int row = 0; row < 10; ++row) grid[2][size_t(row)] = BitMarks(b(32 + row), 8);
    for (int row = 0; row < 4; ++row) grid[3][size_t(row)] = BitMarks(b(39 + row), 8);
    grid[2][15] = BitMarks(b(38), 8);
}

// The next request goes out before a reply is parsed: exactly one is
// outstanding.
void SendNextRequest() { SendModemOnlineRequest(IsDaxType(PanelType) ? DaxKeypadIndex : OnlineStatus.CurrentZone); }

} // namespace

void SendModemOnlineRequest(int keypad)
{
    if (keypad < 0 || keypad >= 4) {
        CommState = csSessionIdle;
        return;
    }
    CommState = csSessionOnline;
    StopLinkTimeout();

    uint8_t op = dhop::Status;
    uint8_t key = kNoKey;
    // A trouble or clock request names the keypad passed.
    uint8_t b4 = uint8_t(keypad);
    QByteArray data;
    MaskedRanges masked = RequestTraceMask();
    if (ClockRequest.RequestPending) {
        op = dhop::Clock;
        data = ClockBytes();
    } else if (TroubleListRequest.RequestPending) {
        op = dhop::Troubles;
    } else if (IsDaxType(PanelType)) {
        KeyFollowPolls = 0;
        b4 = uint8_t((keypad + 1) & 1);
        if (!DaxKeyQueue.IsEmpty()) {
            key = uint8_t(DaxKeyQueue.TakeFirst());
            // The polls alternate between the panel's two keypads, but the
            // panel collects a code per keypad: every key goes to keypad 0,
            // so that the digits of one code and its ending key meet there.
            b4 = kDaxKeysKeypad;
        }
    } else {
        KeyQueue& queue = OnlineStatus.KeyQueues[size_t(keypad)];
        if (!queue.IsEmpty()) {
            key = uint8_t(queue.TakeFirst());
            KeyFollowPolls = 2;
        } else if (KeyFollowPolls == 0) {
            // Idle polls visit the four keypads in turn.
            b4 = uint8_t((ModemPolledKeypad + 1) & 3);
        } else {
            --KeyFollowPolls;
        }
    }
    if (key != kNoKey) masked.push_back({5, 1}); // a key may be part of a user's code
    ModemPolledKeypad = b4;

    LinkPort* link = ActiveLink();
    if (!link) {
        TraceLine(QStringLiteral("Tx: brak łącza"));
        return;
    }
    try {
        const QByteArray frame = BuildRequestFrame(op, b4, key, data, BangForm::Scrambled);
        TraceLine(QStringLiteral("ON LINE ? ") + QString::number(ModemPolledKeypad));
        TraceFrame(QStringLiteral("Tx: "), frame, masked);
        // The response time-out keeps the interval the session set.
        link->DropInput();
        link->SerialSend(frame);
    } catch (const RangeError& e) {
        EndTransferOnRangeError(e.what());
    }
}

void OnlineStatusReply()
{
    QByteArray r;
    if (!TakeReply(kStatusReplyData, &r)) return;
    SendNextRequest();
    const auto b = [&](int i) { return uint8_t(r[i]); };
    const int k = b(9);
    if (b(11) != b(4) || k > 3) {
        TraceLine(QStringLiteral("ON LINE - odpowiedź odrzucona"));
        return;
    }
    OnlineStatus.PanelHour = b(12);
    OnlineStatus.PanelMinute = b(13);
    for (int n = 0; n < 16; ++n) OnlineStatus.InputState[size_t(n)] = b(16 + n);
    for (int i = 0; i < 6; ++i) OnlineStatus.OutputState[size_t(i)] = b(32 + i);
    for (int row = 0; row < 4; ++row) OnlineStatus.KeypadLedRows[size_t(k)][size_t(row)] = b(39 + row);

    const QString zoneLine =
        QStringLiteral("Update Str ") + QString::number(k) + u':' + BitMarks(b(38), 8);
    if (IsDaxType(PanelType)) {
        // Both keypads of a Dax panel show the same LEDs: keypad 0's rows.
        for (int row = 0; row < 4; ++row) OnlineStatus.KeypadLedRows[0][size_t(row)] = b(39 + row);
        FlipIndicator(DaxOnlineIndicator);
        if (k < 2) OnlineStatus.ZoneState[size_t(k)] = b(38);
        TraceLine(zoneLine);
        DaxKeypadFromStatus();
    } else {
        FlipIndicator(OnlineIndicator);
        OnlineStatus.ZoneState[size_t(k)] = b(38);
        TraceLine(zoneLine);
        KeypadFromStatusModem();
    }
    if (DaxKeypadShown) FillDiagnostics(DaxOnlineIndicator, r);
    if (HalkKeypadShown) FillDiagnostics(OnlineIndicator, r);
}

void OnlineTroubleReply()
{
    QByteArray r;
    if (!TakeReply(kTroubleReplyData, &r)) return;
    // The request is answered before the next one goes out, so that it is
    // not sent once more.
    TroubleListRequest.RequestPending = false;
    SendNextRequest();
    OnlineStatus.TroubleBits = uint16_t(uint8_t(r[16]) + 256 * uint8_t(r[17]));
    if (OnlineDialogs* dialogs = TheOnlineDialogs()) dialogs->ShowTroubles();
    TroubleListRequest.Tag = kModemTroubleRefreshTicks;
}

void OnlineClockReply()
{
    QByteArray r;
    if (!TakeReply(0, &r)) return;
    if (uint8_t(r[8]) == dhop::Clock) ClockRequest.RequestPending = false; // the clock was set
    SendNextRequest();
    OnlineStatus.PanelHour = uint8_t(r[12]);
    OnlineStatus.PanelMinute = uint8_t(r[13]);
    if (KeypadViews* keypads = TheKeypadViews()) keypads->HalkKeypadCaptionRefresh();
}

void ResetDaxHalkOnline()
{
    ModemPolledKeypad = 0;
    KeyFollowPolls = 0;
}

} // namespace zel
