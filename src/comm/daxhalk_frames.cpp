/*
 * Builds, scrambles, sends and takes the frames exchanged with the panel, and holds the rules for
 * window size, retries and the end of a transfer. A request is assembled in plain form, scrambled
 * in place with its seed and handed to the active link; a reply can first be peeked at as a
 * header, then taken whole with its data, both descrambled by the same routine. The pause at a
 * session's end shares one timer and one pending finish, and runs that finish only if CommState is
 * unchanged.
 */
#include "comm/daxhalk_frames.h"

#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/receive_ring.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/precise_timer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <bit>

namespace zel {

uint16_t LastUnit = 47;

namespace {

inline constexpr int kRequestKeyPosition = 6;
inline constexpr int kReplyKeyPosition = 4;
inline constexpr int kKeyTableSize = 128;

struct PauseState {
    QTimer* timer = nullptr;
    std::function<void()> finish;
    uint8_t state = 0; // CommState when the pause began
};
PauseState& Pause()
{
    static PauseState p;
    return p;
}

} // namespace

uint16_t LastUnitOf(int panelType)
{
    // Tested before the type range, so a Dax panel gets 31 whatever its type number.
    if (IsDaxType(panelType)) return 31;
    if (panelType >= 6 && panelType <= 15) return 51;
    return 47;
}

void SetLastUnitFromPanelType() { LastUnit = LastUnitOf(PanelType); }

QString PanelErrorText(uint8_t code)
{
    if (code == 4) return QStringLiteral("Hasło komputera niepoprawne!!!");
    if (code >= 9 && code <= 14) return QStringLiteral("Błąd danych zegara (%1).").arg(code);
    return QStringLiteral("Błąd komunikacji (%1).").arg(code);
}

uint8_t ScrambleFrame(uint8_t* frame, int size, int last, int keyPosition)
{
    if (!frame || keyPosition < 0 || keyPosition >= size) return 0;
    const uint8_t k = frame[keyPosition];
    uint8_t error = 0;
    if (k & 0x80) {
        error = k & 0x7F;
        TraceLine(PanelErrorText(error));
    }
    // A key table shorter than 128 bytes leaves the frame as it is, yet the key byte's error code
    // is still returned.
    const QByteArray& table = Profile().frameKeyTable;
    if (table.size() < kKeyTableSize) return error;
    int j = k & 0x7F;
    last = std::min(last, size - 1);
    for (int i = keyPosition + 1; i <= last; ++i) {
        // The key steps on before its first use and wraps: with key 126 the first byte takes entry
        // 127 and the next entry 0.
        j = j == 127 ? 0 : j + 1;
        frame[i] ^= uint8_t(table[j]);
    }
    return error;
}

uint8_t ScrambleFrame(QByteArray& frame, int last, int keyPosition)
{
    return ScrambleFrame(reinterpret_cast<uint8_t*>(frame.data()), int(frame.size()), last, keyPosition);
}

// The remainder limits the window to the units left before the boundary: at unit 13 a window of 4
// would reach unit 16, so the exponent drops to 1 (units 13 and 14). Units 48 to 51 need their own
// cases because the transfer ends before the next boundary.
uint8_t CapWindow(uint16_t nb, uint8_t wb)
{
    const int x = nb % 16;
    if (x >= 9 && x <= 12) wb = std::min<uint8_t>(wb, 2);
    else if (x == 13 || x == 14) wb = std::min<uint8_t>(wb, 1);
    else if (x == 15) wb = 0;
    if (nb == 48 && wb == 3) wb = 2;
    else if (nb == 49 || nb == 50) wb = std::min<uint8_t>(wb, 1);
    else if (nb == 51) wb = 0;
    return wb;
}

int ChooseWindowSize(uint8_t mask, QString* worths)
{
    // The worth of a window in percent counts the frame's overhead as two
    // units: one unit alone is worth 1 of 3.
    const int c2 = std::popcount(unsigned(mask & 0x03));
    const int c4 = std::popcount(unsigned(mask & 0x0F));
    const int c8 = std::popcount(unsigned(mask));
    const int w[4] = {33, c2 * 25, c4 * 100 / 6, c8 * 100 / 10};
    int b = 0;
    // A tie goes to the larger window, and a poor size in between does not stop the search: mask
    // 0x05 gives 33, 25, 33 and 20, so the result is 2, a window of four units.
    for (int next = 1; next <= 3; ++next)
        if (w[b] <= w[next]) b = next;
    if (worths)
        *worths = QStringLiteral("1: 33% 2: %1% 4: %2% 8: %3%").arg(w[1]).arg(w[2]).arg(w[3]);
    return b;
}

QByteArray BuildRequestFrame(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data, BangForm bang, int seed,
                             const std::array<uint8_t, 3>& computerId)
{
    if (seed < 0) seed = int(QRandomGenerator::global()->bounded(127));
    QByteArray f(18 + int(data.size()), '\0');
    f[0] = f[1] = f[2] = '\x01';
    f[3] = char(op);
    f[4] = char(b4);
    f[5] = char(b5);
    // Bit 7 must stay clear, since ScrambleFrame would read it as an error flag.
    f[6] = char(seed & 0x7F);
    for (int i = 0; i < 3; ++i) f[7 + i] = char(computerId[size_t(i)]);
    // The copy is made before scrambling, while bytes 7 to 9 are still plain; it includes the
    // seed, which lands at byte 13.
    for (int i = 0; i < 7; ++i) f[10 + i] = f[3 + i];
    if (!data.isEmpty()) {
        f[17] = '=';
        f.replace(18, int(data.size()), data);
        ScrambleFrame(f, 17 + int(data.size()), kRequestKeyPosition);
    } else if (bang == BangForm::Plain) {
        ScrambleFrame(f, 16, kRequestKeyPosition);
        f[17] = '!';
    } else {
        f[17] = '!';
        ScrambleFrame(f, 17, kRequestKeyPosition);
    }
    // Added after scrambling, so the three closing bytes always travel as FF.
    return f + QByteArray(3, '\xFF');
}

QByteArray BuildRequestFrame(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data, BangForm bang, int seed)
{
    std::array<uint8_t, 3> id{};
    for (int i = 0; i < 3; ++i) id[size_t(i)] = ParamByte(has_komp, i);
    return BuildRequestFrame(op, b4, b5, data, bang, seed, id);
}

void SendRequestFrame(const QByteArray& frame, int timeoutMs)
{
    LinkPort* link = ActiveLink();
    if (!link) {
        TraceLine(QStringLiteral("Tx: brak łącza"));
        return;
    }
    // Input left from an earlier exchange is dropped before sending, so that it cannot be taken
    // for the reply to this frame.
    link->DropInput();
    SetLinkTimeoutInterval(timeoutMs);
    link->SerialSend(frame);
}

// Each pair is a start and a length: 7 to 9 hold the identifier, and 14 to 16 its copy, seven
// bytes further on.
MaskedRanges RequestTraceMask() { return {{7, 3}, {14, 3}}; }
MaskedRanges ReplyTraceMask() { return {{5, 3}}; }
MaskedRanges PartialReplyTraceMask() { return {{5, 3}, {kReplyHeaderBytes, RingSize}}; }

bool PeekReplyHeader(ReplyHeader* h)
{
    LinkPort* link = ActiveLink();
    if (!link || !link->RxPeek(h->b.data(), kReplyHeaderBytes)) return false;
    // The descrambling span includes this extra byte, so it is set to a known value first; it
    // carries no reply data.
    h->b[kReplyHeaderBytes] = 0;
    h->error = ScrambleFrame(h->b.data(), int(h->b.size()), kReplyHeaderBytes, kReplyKeyPosition);
    return true;
}

bool TakeReply(int dataBytes, QByteArray* out, uint8_t* error)
{
    LinkPort* link = ActiveLink();
    const int n = kReplyHeaderBytes + dataBytes;
    if (!link || dataBytes < 0 || dataBytes > kLargestWindowBytes) return false;
    // One byte longer than the reply, because the span below ends at index n; the extra byte is
    // cut off again before the result is handed out.
    QByteArray buf(n + kReplySpanSlack, '\0');
    if (!link->RxRead(reinterpret_cast<uint8_t*>(buf.data()), n)) return false;
    const uint8_t e = ScrambleFrame(buf, n, kReplyKeyPosition);
    if (error) *error = e;
    *out = buf.left(n);
    return true;
}

// With a limit of 2, two failures are counted and the third lowers the exponent and clears the
// count, so the smaller window gets a full set of tries. At exponent 0 the count merely starts
// again.
void CountFailure(uint16_t& errorCount, uint16_t countLimit, uint16_t& maxWindow)
{
    if (errorCount < countLimit) {
        ++errorCount;
    } else {
        errorCount = 0;
        if (maxWindow > 0) --maxWindow;
    }
}

QString PasswordRefusedText() { return LoadStr(kWrongComputerCodeText); }

QString PanelRefusalText(uint8_t code)
{
    if (code == 0) return {};
    if (code == 4) return PasswordRefusedText();
    return LoadStr(kCommunicationErrorText).arg(code);
}

// The state is idle and the text stored before ShowDeferredMessage is called. Leaving the earlier
// CommState also keeps a finish still waiting in AfterSessionPause from running.
void AbandonSessionTransfer(const QString& error)
{
    StopLinkTimeout();
    WriteRequested = false;
    CommState = csSessionIdle;
    TraceLine(error);
    SessionLog(error);
    PendingErrorMessage = error;
    ShowDeferredMessage();
}

void EndTransferOnRangeError(const char* what)
{
    TraceLine(QString::fromUtf8(what));
    EndOperationOnError();
    WriteRequested = false;
    ShowError(QString::fromUtf8(what));
}

// The state is recorded at the call, so a caller that changes CommState must do so first. A second
// call during a pause replaces the waiting finish and starts the time again.
void AfterSessionPause(std::function<void()> finish)
{
    PauseState& p = Pause();
    if (!p.timer) {
        p.timer = NewPreciseTimer(QCoreApplication::instance(), QStringLiteral("DaxHalkSessionPause"), 0, true);
        QObject::connect(p.timer, &QTimer::timeout, [] {
            // The finish is moved out and the slot cleared before it runs, so a finish may itself
            // begin another pause without its new entry being wiped.
            auto f = std::move(Pause().finish);
            Pause().finish = nullptr;
            // An operation that ended otherwise meanwhile (the line dropped,
            // the session closed) is not finished: it reports nothing.
            if (f && CommState == Pause().state) f();
        });
    }
    p.finish = std::move(finish);
    p.state = CommState;
    p.timer->start(kSessionEndPauseMs);
}

bool SessionPauseRunning() { return Pause().timer && Pause().timer->isActive(); }

void ResetDaxHalkFrames()
{
    LastUnit = 47;
    if (Pause().timer) Pause().timer->stop();
    Pause().finish = nullptr;
}

} // namespace zel
