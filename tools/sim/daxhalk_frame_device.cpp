/*
 * Plays the panel's end of a modem link: raw request bytes go in and scrambled reply frames come
 * out. OnBytes collects input in rx_, TakeRequest cuts out and unscrambles one frame at a time,
 * and Answer checks it against the session state, the armed refusals and the computer identifier
 * before it acts on panel_ and builds a Reply. A write is only parked in held_, and the memory
 * changes when the very next request is a matching commit. WakeInMs and OnTime repeat the call
 * header during the handshake, while Command changes the same state from text commands.
 * MakeDaxHalkDevice parses the options, loads the key table and builds the device.
 */
#include "sim/daxhalk_frame_device.h"

#include "sim/frame_scrambler_sim.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <utility>

namespace zel::sim {

namespace {

using Clock = std::chrono::steady_clock;

// ShapeOf and Answer both switch on these values, so a new operation needs a case in each. Left
// out of ShapeOf, it would be framed as a request without data.
constexpr uint8_t kOpWrite = 0xA5, kOpCommit = 'Z', kOpRead = 'u', kOpEnd = 'R', kOpStatus = 'Y', kOpTroubles = 'i',
                  kOpClock = 0x96, kOpStart = '1', kOpKeepAlive = 0xAA, kOpDisconnect = 'A', kOpSuspend = '&';
// Reply sends a code as 0x80 | code in the byte that otherwise carries the key, so a code has to
// fit in seven bits.
constexpr int kErrUnknown = 1, kErrWindow = 2, kErrCommit = 3, kErrPassword = 4, kErrNoSession = 5;
constexpr int kHistoryLimit = 500;
const QByteArray kStartMark("\x01\x01\x01", 3);
const QByteArray kEndMark("\xFF\xFF\xFF", 3);

// Packs two decimal digits into one byte, so 47 becomes 0x47. The value has to lie in 0..99, since
// a larger tens part would not fit its four bits.
uint8_t Bcd(int v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

// Accepts exactly 2 * count digits and leaves *out alone on failure. Empty text passes when count
// is 0, so a caller that needs at least one byte has to test for that itself.
bool HexBytes(const QString& text, int count, QByteArray* out)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    // The pattern check is needed because QByteArray::fromHex skips characters that are not
    // hexadecimal instead of reporting them.
    if (text.size() != 2 * count || !hex.match(text).hasMatch()) return false;
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}

QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex().toUpper()); }

// Printable operations are shown as their character and the rest as two hexadecimal digits: 0x5A
// gives "Z", 0xA5 gives "A5". The range starts above the space, which keeps a history entry free
// of blanks.
QString OpName(uint8_t op)
{
    if (op >= 0x21 && op < 0x7F) return QString(QChar::fromLatin1(char(op)));
    return QStringLiteral("%1").arg(op, 2, 16, QLatin1Char('0')).toUpper();
}

QString StateName(SessionState s)
{
    switch (s) {
    case SessionState::Handshake: return QStringLiteral("handshake");
    case SessionState::Session: return QStringLiteral("session");
    case SessionState::Offline: return QStringLiteral("offline");
    case SessionState::Suspended: return QStringLiteral("suspended");
    }
    // Reached only for a value outside the enumeration. With no default case in the switch,
    // compilers can warn when a new state is not handled.
    return {};
}

// "suspended" is not accepted although StateName can print it; among the requests and commands
// here, only the suspend operation leads to that state. On false, *s keeps its value.
bool ParseState(const QString& text, SessionState* s)
{
    if (text == QLatin1String("session")) *s = SessionState::Session;
    else if (text == QLatin1String("handshake")) *s = SessionState::Handshake;
    else if (text == QLatin1String("offline")) *s = SessionState::Offline;
    else return false;
    return true;
}

// How the body of a request is laid out, by its operation.
struct RequestShape {
    bool known = true;      // an operation of the panel's
    int dataBytes = 0;      // after "="; -1 when the length cannot be told
    bool plainBang = false; // "!" travels unscrambled
};

// TakeRequest needs the length before the whole frame has arrived, so it is worked out from the
// operation and the byte after it alone.
RequestShape ShapeOf(uint8_t op, uint8_t wb)
{
    switch (op) {
    case kOpRead: case kOpEnd: case kOpStart: case kOpKeepAlive: case kOpDisconnect: case kOpSuspend:
        return {true, 0, true};
    case kOpStatus: case kOpTroubles:
        return {true, 0, false};
    case kOpWrite: case kOpCommit:
        // wb is the power of two of the number of 16-byte units: 0 gives 16 data bytes, 2 gives 64
        // and 3 gives 128. A larger value gives -1, which makes TakeRequest pass over the frame
        // without a reply.
        return {true, wb <= 3 ? 16 << wb : -1, false};
    case kOpClock:
        return {true, 12, false};
    default:
        return {false, 0, false};
    }
}

} // namespace

// Works on a local copy and assigns *out only at the end, so a failed parse leaves the caller's
// options untouched. Words it does not know are passed over, because the same list also carries
// --profile, which MakeDaxHalkDevice reads.
bool ParseDaxHalkOptions(const QString& deviceName, const QStringList& args, DaxHalkOptions* out, QString* why)
{
    auto fail = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    DaxHalkOptions o;
    if (deviceName == QLatin1String("dax")) {
        o.family = PanelFamily::Dax;
        o.panelType = 100;
    } else if (deviceName == QLatin1String("halk-modem")) {
        o.family = PanelFamily::Halk;
        o.panelType = 4;
    } else {
        return fail(QStringLiteral("not a Dax/Halk frame device: ") + deviceName);
    }
    auto has = [&](const char* name) { return args.contains(QLatin1String(name)); };
    // An option standing last in the list yields an empty string, which the number and hexadecimal
    // checks then reject.
    auto value = [&](const char* name) {
        const int i = int(args.indexOf(QLatin1String(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    // An absent option counts as success and keeps the default in *dst. Only a present one with a
    // bad or out-of-range value stops the parse.
    auto number = [&](const char* name, int lo, int hi, int* dst) {
        if (!has(name)) return true;
        bool ok = false;
        const int v = value(name).toInt(&ok);
        if (!ok || v < lo || v > hi) return fail(QStringLiteral("%1 needs a number from %2 to %3").arg(QLatin1String(name)).arg(lo).arg(hi));
        *dst = v;
        return true;
    };
    auto hexOption = [&](const char* name, int bytes, QByteArray* dst) {
        if (!has(name)) return true;
        if (!HexBytes(value(name), bytes, dst))
            return fail(QStringLiteral("%1 needs %2 hexadecimal digits").arg(QLatin1String(name)).arg(2 * bytes));
        return true;
    };
    const bool dax = o.family == PanelFamily::Dax;
    // The family has to be settled first, since it decides both the default type and the permitted
    // range.
    if (!number("--type", dax ? 96 : 1, dax ? 111 : 15, &o.panelType)) return false;
    if (has("--state") && !ParseState(value("--state"), &o.start))
        return fail(QStringLiteral("--state needs session, handshake or offline"));
    if (!number("--header-every", 0, 3600000, &o.headerEveryMs)) return false;
    if (!hexOption("--panel-id", 3, &o.panelId) || !hexOption("--computer-id", 3, &o.computerId)
        || !hexOption("--adr-man", 2, &o.adrMan))
        return false;
    if (!number("--events", 0, 255, &o.events)) return false;
    if (!number("--key", 0, 127, &o.fixedKey)) return false;
    o.wrongPassword = has("--wrong-password");
    o.callBack = has("--callback");
    // The code is optional, so whatever follows is only tried as a number. In "--fail --key 5" the
    // next word is no number and the code becomes 1; a number outside 0..127 falls back to 1 as
    // well.
    if (has("--fail")) {
        bool ok = false;
        const int code = value("--fail").toInt(&ok);
        o.failCode = ok && code >= 0 && code <= 127 ? code : kErrUnknown;
    }
    *out = o;
    return true;
}

// The starting state is set directly and not through SetState, so a device that starts in a
// session records no session event for it.
DaxHalkFrameDevice::DaxHalkFrameDevice(const DaxHalkOptions& o, const QByteArray& frameKeyTable)
    : panel_(o.family, o.panelType, o.now), table_(frameKeyTable), state_(o.start), headerEveryMs_(o.headerEveryMs),
      headerDue_(Clock::now()), random_(std::random_device{}()), fixedKey_(o.fixedKey), wrongPassword_(o.wrongPassword),
      failCode_(o.failCode), callBack_(o.callBack)
{
    // Empty identifiers mean the option was not given, and the panel then keeps the values it was
    // built with.
    if (!o.panelId.isEmpty()) panel_.SetPanelId(o.panelId);
    if (!o.computerId.isEmpty()) panel_.SetComputerId(o.computerId);
    if (!o.adrMan.isEmpty()) panel_.SetAdrMan(o.adrMan);
    panel_.SeedEvents(o.events);
    panel_.SetSessionUp(state_ == SessionState::Session);
}

// Going to the current state does nothing: no event, no new header time. Entering a session
// records one event and dropping from a session to offline another, while suspending records none.
void DaxHalkFrameDevice::SetState(SessionState s)
{
    if (s == state_) return;
    if (s == SessionState::Session) panel_.AddSystemEvent(17);
    if (state_ == SessionState::Session && s == SessionState::Offline) panel_.AddSystemEvent(18);
    state_ = s;
    panel_.SetSessionUp(s == SessionState::Session);
    // A write parked before a change of state can no longer be committed after it.
    held_ = {};
    // Makes the first call header due at once instead of after a full interval.
    if (s == SessionState::Handshake) headerDue_ = Clock::now();
}

// Both branches give a value below 0x80. That bit has to stay clear, because Reply sets it in the
// same byte to mark an error code.
uint8_t DaxHalkFrameDevice::NextKey()
{
    if (fixedKey_ >= 0) return uint8_t(fixedKey_ & 0x7F);
    return uint8_t(random_() % 127);
}

// Builds 13 bytes with the key at byte 4 and again at byte 11, and the panel identifier at bytes
// 5..7. Unlike a reply, the header carries no end mark.
QByteArray DaxHalkFrameDevice::CallHeader()
{
    QByteArray h(13, '\0');
    h[0] = '\x01';
    h[1] = 'H';
    h[2] = 'I';
    h[3] = char(panel_.PanelType());
    const uint8_t key = NextKey();
    h[4] = char(key);
    h.replace(5, 3, panel_.PanelId());
    h[11] = char(key);
    ScrambleFrame(h, 12, 4, table_);
    return h;
}

// Returns -1 when no header is to be repeated, otherwise the milliseconds left, with 0 meaning due
// now. The cast drops fractions, so 0.9 ms left already counts as due.
int DaxHalkFrameDevice::WakeInMs() const
{
    if (state_ != SessionState::Handshake || headerEveryMs_ <= 0) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(headerDue_ - Clock::now()).count();
    return int(std::max<int64_t>(0, left));
}

QByteArray DaxHalkFrameDevice::OnTime()
{
    if (WakeInMs() != 0) return {};
    // The next time is counted from now and not from the missed due time, so a late call sends one
    // header and not a burst to catch up.
    headerDue_ = Clock::now() + std::chrono::milliseconds(headerEveryMs_);
    return CallHeader();
}

// Input may be cut anywhere: an unfinished frame waits in rx_ for the next call, and several
// requests in one chunk get their replies joined in order. Requests are taken out of rx_ even when
// Answer stays silent, so they are not answered later. A request that follows a disconnect in the
// same chunk gets nothing.
QByteArray DaxHalkFrameDevice::OnBytes(const QByteArray& received)
{
    rx_ += received;
    QByteArray out;
    Request r;
    while (TakeRequest(&r)) out += Answer(r);
    return out;
}

// Returns true with one decoded request, or false when more bytes are needed. Decoding is done on
// copies, so rx_ stays scrambled and a candidate that fails can be searched again from its next
// byte.
bool DaxHalkFrameDevice::TakeRequest(Request* r)
{
    for (;;) {
        int s = int(rx_.indexOf(kStartMark));
        if (s < 0) {
            // Keep what may begin the next start mark.
            int keep = 0;
            while (keep < 2 && keep < rx_.size() && rx_[rx_.size() - 1 - keep] == '\x01') ++keep;
            // If the buffer ends in 01 01, both bytes stay, so that a mark split between two calls
            // is still found. Everything before them cannot belong to a frame and is dropped.
            rx_ = rx_.right(keep);
            return false;
        }
        while (s + 3 < rx_.size() && rx_[s + 3] == '\x01') ++s; // the last three of a run of 01
        // With the noise in front gone, the offsets below count from the start of the frame.
        rx_.remove(0, s);
        // Eighteen bytes reach up to the "=" or "!" at byte 17, which is enough to learn the
        // operation and the frame's length.
        if (rx_.size() < 18) return false;

        QByteArray head = rx_.left(18);
        ScrambleFrame(head, 17, 6, table_);
        const uint8_t op = uint8_t(head[3]);
        RequestShape shape = ShapeOf(op, uint8_t(head[4]));
        // Bytes 3..9 (operation, two parameters, byte 6 and the computer identifier) have to
        // appear again at 10..16. This tells a real frame from a chance start mark, and a data
        // length of -1 fails here too.
        bool good = head.mid(10, 7) == head.mid(3, 7) && shape.dataBytes >= 0;
        if (good && !shape.known) {
            // An operation the panel does not know: taken as a frame without
            // data, so that it can be refused.
            shape.plainBang = rx_[17] == '!';
            good = shape.plainBang || head[17] == '!';
        } else if (good) {
            // A frame with data needs "=" after the head. One without data needs "!", looked up in
            // the raw bytes or in the unscrambled ones depending on the operation.
            good = shape.dataBytes > 0 ? head[17] == '=' : (shape.plainBang ? rx_[17] : head[17]) == '!';
        }
        if (!good) {
            // Only one byte is dropped, because a real frame may begin inside the bytes that were
            // wrongly taken for a head.
            rx_.remove(0, 1);
            continue;
        }
        const int n = shape.dataBytes;
        // 18 head bytes, n data bytes and 3 for the end mark: 21 bytes without data, 37 with 16
        // and 149 with 128.
        if (rx_.size() < 21 + n) return false;
        QByteArray frame = rx_.left(21 + n);
        // The second argument is the index of the last scrambled byte. With 16 data bytes it is
        // 33, the last of the data; for a plain "!" it is 16, which leaves byte 17 as it came. The
        // end mark is outside the range in every case.
        ScrambleFrame(frame, n > 0 ? 17 + n : (shape.plainBang ? 16 : 17), 6, table_);
        if (frame.mid(18 + n, 3) != kEndMark) {
            rx_.remove(0, 1);
            continue;
        }
        rx_.remove(0, 21 + n);
        r->op = op;
        r->b4 = uint8_t(frame[4]);
        r->b5 = uint8_t(frame[5]);
        r->computerId = frame.mid(7, 3);
        r->data = frame.mid(18, n);
        return true;
    }
}

// The operation and its two parameters are echoed at bytes 8..10, so the caller can match the
// reply to its request. Byte 4 carries either a fresh key or 0x80 plus the error, so error 2 goes
// out as 0x82.
QByteArray DaxHalkFrameDevice::Reply(const char* tag, const Request& r, QByteArray body, int error)
{
    QByteArray f(16, '\0');
    f[0] = '\x01';
    f[1] = tag[0];
    f[2] = tag[1];
    f[3] = char(panel_.PanelType());
    f[4] = char(error ? 0x80 | error : NextKey());
    f[8] = char(r.op);
    f[9] = char(r.b4);
    f[10] = char(r.b5);
    // The body overlays the header from byte 11 (on-line replies) or follows it.
    if (!body.isEmpty()) {
        // The frame has at least 16 bytes and grows with the body: 5 body bytes still fit in 16,
        // 33 give 44. The end mark then adds 3.
        f.resize(std::max<int>(16, 11 + int(body.size())));
        f.replace(11, int(body.size()), body);
    }
    // Byte 11 of a status reply repeats the key.
    if (r.op == kOpStatus && f.size() > 11 && !error) f[11] = f[4];
    // Has to come after every field is in place, the repeated key included. The end mark is
    // appended afterwards and so travels unscrambled.
    ScrambleFrame(f, int(f.size()) - 1, 4, table_);
    return f + kEndMark;
}

// Checks a window of 1 << wb units from unit nb and returns 0 when it is allowed. Reads and writes
// share the rules, except that the event units can only be read.
int DaxHalkFrameDevice::WindowError(int wb, int nb, bool forWrite) const
{
    // Tested before the shift below, which is only meant for 0..3.
    if (wb > 3) return kErrWindow;
    const int last = nb + (1 << wb) - 1;
    // A window may not cross a boundary of 16 units, which is 256 bytes. With nb 14 and wb 2 the
    // last unit is 17, in the next block, so the request is refused.
    if (nb / 16 != last / 16) return kErrWindow;
    // A window that starts inside the memory has to end there too; it cannot run on into the event
    // units.
    if (nb <= panel_.LastUnit()) return last <= panel_.LastUnit() ? 0 : kErrWindow;
    if (forWrite) return kErrWindow;
    return nb >= kFirstEventUnit && last <= kLastEventUnit ? 0 : kErrWindow;
}

QByteArray DaxHalkFrameDevice::ReadReply(const Request& r)
{
    if (const int e = WindowError(r.b4, r.b5, false)) return Refuse(r, e);
    // The five zero bytes fill reply bytes 11..15, so the memory itself starts at byte 16. One
    // unit gives 32 bytes before the end mark.
    return Reply("OK", r, QByteArray(5, '\0') + panel_.ReadUnits(r.b5, 1 << r.b4));
}

QByteArray DaxHalkFrameDevice::StatusReply(const Request& r)
{
    // Here the first parameter is a zero-based keypad number and the second the key pressed on it,
    // not a window.
    const int kp = r.b4;
    if (kp >= panel_.KeypadCount()) return Refuse(r, kErrWindow);
    // The key and the tick are applied before anything is read, so the reply already shows their
    // effect.
    panel_.Key(kp, r.b5);
    panel_.StatusTick();
    QByteArray b(33, '\0'); // reply bytes 11..43
    const QTime t = panel_.Clock().time();
    b[1] = char(Bcd(t.hour()));
    b[2] = char(Bcd(t.minute()));
    // An index into b is the reply byte minus 11. Inputs start at b[5], which is byte 16, and
    // outputs at b[21], which is byte 32. There is room for 16 inputs and 6 outputs before the
    // next field begins.
    for (int n = 1; n <= panel_.InputCount(); ++n) b[4 + n] = char(panel_.InputState(n));
    for (int n = 1; n <= panel_.OutputCount(); ++n) b[20 + n] = char(panel_.OutputState(n));
    // The keypad number doubles as the zone index, so each keypad sees the state of its own zone.
    b[27] = char(panel_.ZoneState(kp));
    const auto leds = panel_.LedRows(kp);
    for (int i = 0; i < 4; ++i) b[28 + i] = char(leds[size_t(i)]);
    return Reply("OK", r, b);
}

// The order of the checks matters: an earlier one hides the later ones and decides which code the
// caller sees. A request that gets a refusal still counts in requests_ and in the history; one met
// by silence counts in neither.
QByteArray DaxHalkFrameDevice::Answer(const Request& r)
{
    if (state_ == SessionState::Offline || state_ == SessionState::Suspended) return {};
    // A commit must follow its write: any other request drops the held window.
    const HeldWrite held = std::exchange(held_, HeldWrite{});
    ++requests_;
    history_ << QStringLiteral("%1:%2:%3").arg(OpName(r.op)).arg(r.b4).arg(r.b5);
    if (history_.size() > kHistoryLimit) history_.removeFirst();
    if (failCode_ >= 0) return Refuse(r, failCode_);
    // With a countdown of 3 the next two requests pass and the third is refused, after which the
    // countdown rests at 0. It stands still while failCode_ is set, because that check returns
    // first.
    if (ngCountdown_ > 0 && --ngCountdown_ == 0) return Refuse(r, ngCode_);
    // The identifier is compared on each request and not just at the session start, so changing it
    // during a session makes the following requests fail.
    if (wrongPassword_ || r.computerId != panel_.ComputerId()) return Refuse(r, kErrPassword);
    if (state_ == SessionState::Handshake && r.op != kOpStart) return Refuse(r, kErrNoSession);

    switch (r.op) {
    case kOpStart:
        // The call-back case acknowledges with "OK" instead of "ST" and drops the line without a
        // session ever starting.
        if (callBack_) {
            const QByteArray reply = Reply("OK", r, {});
            SetState(SessionState::Offline);
            return reply;
        }
        SetState(SessionState::Session);
        return Reply("ST", r, {});
    case kOpRead:
        return ReadReply(r);
    case kOpWrite:
        if (const int e = WindowError(r.b4, r.b5, true)) return Refuse(r, e);
        // Nothing is stored yet. The window and its data wait here for the commit that has to come
        // next.
        held_ = {true, r.b4, r.b5, r.data};
        return Reply("OK", r, {});
    case kOpCommit: {
        if (const int e = WindowError(r.b4, r.b5, true)) return Refuse(r, e);
        // The commit carries the data again, and size, position and content all have to equal the
        // held write. The held copy is already gone from held_, so after a refusal the write has
        // to be sent again.
        if (!held.valid || held.wb != r.b4 || held.nb != r.b5 || held.data != r.data) return Refuse(r, kErrCommit);
        QByteArray stored = r.data;
        // Counts only commits that passed the check above. On the chosen one the first byte is
        // inverted, 0x3C becoming 0xC3, while the reply still says OK, so only reading back shows
        // the difference.
        if (mismatchCountdown_ > 0 && --mismatchCountdown_ == 0) stored[0] = char(~uint8_t(stored[0]));
        // b5 counts 16-byte units, so unit 5 becomes address 80.
        panel_.StoreWindow(r.b5 * 16, stored);
        return Reply("OK", r, {});
    }
    // Only acknowledged; the session stays up.
    case kOpEnd:
        return Reply("OK", r, {});
    case kOpStatus:
        return StatusReply(r);
    case kOpTroubles: {
        QByteArray b(7, '\0'); // reply bytes 11..17
        // The low byte goes first: flags 0x0102 are sent as 02 01.
        b[5] = char(panel_.Troubles() & 0xFF);
        b[6] = char(panel_.Troubles() >> 8);
        return Reply("OK", r, b);
    }
    case kOpClock: {
        // SetClockBcd gives 0 or the code to refuse with. The reply reads the time back from the
        // panel instead of echoing the request.
        if (const int e = panel_.SetClockBcd(r.data)) return Refuse(r, e);
        const QTime t = panel_.Clock().time();
        QByteArray b(5, '\0'); // reply bytes 11..15
        b[1] = char(Bcd(t.hour()));
        b[2] = char(Bcd(t.minute()));
        return Reply("OK", r, b);
    }
    case kOpKeepAlive:
        return Reply("OK", r, {});
    case kOpDisconnect: {
        const QByteArray reply = Reply("OK", r, {});
        SetState(SessionState::Offline);
        return reply;
    }
    case kOpSuspend: {
        const QByteArray reply = Reply("OK", r, {});
        SetState(SessionState::Suspended);
        return reply;
    }
    default:
        return Refuse(r, kErrUnknown);
    }
}

// An empty answer stands for an unknown command, so every branch of Command that recognises its
// word has to return some text.
bool DaxHalkFrameDevice::OnCommand(const QStringList& words, QString* answer, QByteArray* send)
{
    *answer = Command(words, send);
    return !answer->isEmpty();
}

QString DaxHalkFrameDevice::Command(const QStringList& w, QByteArray* send)
{
    if (w.isEmpty()) return {};
    const QString& c = w[0];
    const QString a1 = w.value(1), a2 = w.value(2);
    const QString ok = QStringLiteral("OK ") + c;
    auto error = [](const QString& why) { return QStringLiteral("ERROR ") + why; };
    auto toInt = [](const QString& s, int lo, int hi, int* v) {
        bool good = false;
        *v = s.toInt(&good);
        return good && *v >= lo && *v <= hi;
    };
    auto onOff = [](const QString& s, bool* v) {
        if (s == QLatin1String("on") || s == QLatin1String("1")) *v = true;
        else if (s == QLatin1String("off") || s == QLatin1String("0")) *v = false;
        else return false;
        return true;
    };
    // Identifier commands: with a value they set it, without they show it.
    auto idCommand = [&](int bytes, QByteArray (DaxHalkPanel::*get)() const, void (DaxHalkPanel::*set)(const QByteArray&)) {
        if (w.size() > 1) {
            QByteArray id;
            if (!HexBytes(a1, bytes, &id)) return error(QStringLiteral("%1 needs %2 hexadecimal digits").arg(c).arg(2 * bytes));
            (panel_.*set)(id);
            return ok;
        }
        const QByteArray stored = (panel_.*get)();
        if (bytes != 3) return QString(c.toUpper() + u' ' + Hex(stored));
        // The program's editor takes an identifier in its typed form: the
        // two digits of every stored byte the other way round.
        QByteArray typed = stored;
        // Swaps the two digits of each byte, so the stored 123456 is shown as typed 214365.
        for (char& b : typed) b = char(((uint8_t(b) & 0x0F) << 4) | (uint8_t(b) >> 4));
        return QString(c.toUpper() + u' ' + Hex(stored) + QStringLiteral(" typed ") + Hex(typed));
    };
    int n = 0, v = 0;
    bool on = false;

    if (c == QLatin1String("state")) {
        if (w.size() == 1) return QStringLiteral("STATE ") + StateName(state_);
        SessionState s;
        if (!ParseState(a1, &s)) return error(QStringLiteral("state needs session, handshake or offline"));
        SetState(s);
        // WakeInMs reports nothing to wait for when the repetition is off, so without this no
        // header would go out at all.
        if (s == SessionState::Handshake && headerEveryMs_ <= 0) {
            // Without repetition the header goes out once, now.
            *send = CallHeader();
        }
        return ok;
    }
    if (c == QLatin1String("status")) {
        return QStringLiteral("STATUS family=%1 type=%2 state=%3 lastunit=%4 requests=%5")
            .arg(panel_.Family() == PanelFamily::Dax ? QStringLiteral("dax") : QStringLiteral("halk"))
            .arg(panel_.PanelType()).arg(StateName(state_)).arg(panel_.LastUnit()).arg(requests_);
    }
    if (c == QLatin1String("type")) {
        if (!toInt(a1, 0, 255, &n) || !panel_.SetPanelType(n)) return error(QStringLiteral("type does not fit the family"));
        return ok;
    }
    if (c == QLatin1String("header")) {
        *send = CallHeader();
        return ok;
    }
    if (c == QLatin1String("header-every")) {
        if (!toInt(a1, 0, 3600000, &n)) return error(QStringLiteral("header-every needs milliseconds"));
        headerEveryMs_ = n;
        // Makes a header due at once, so a new interval does not first wait out the old one.
        // Outside the handshake this has no effect.
        headerDue_ = Clock::now();
        return ok;
    }
    if (c == QLatin1String("panel-id")) return idCommand(3, &DaxHalkPanel::PanelId, &DaxHalkPanel::SetPanelId);
    if (c == QLatin1String("computer-id")) return idCommand(3, &DaxHalkPanel::ComputerId, &DaxHalkPanel::SetComputerId);
    if (c == QLatin1String("adr-man")) return idCommand(2, &DaxHalkPanel::AdrMan, &DaxHalkPanel::SetAdrMan);
    if (c == QLatin1String("peek")) {
        // The address has to be parsed first, because the largest length allowed depends on it.
        if (!toInt(a1, 0, kPanelImageSize - 1, &n) || !toInt(a2, 1, kPanelImageSize - n, &v))
            return error(QStringLiteral("peek needs ADDR and N inside the image"));
        return QStringLiteral("PEEK ") + Hex(panel_.Image().mid(n, v));
    }
    if (c == QLatin1String("poke")) {
        QByteArray bytes;
        // Halving an odd number of digits rounds down, so three digits are compared with two and
        // rejected.
        if (!toInt(a1, 0, kPanelImageSize - 1, &n) || a2.isEmpty() || !HexBytes(a2, int(a2.size() / 2), &bytes)
            || n + bytes.size() > kPanelImageSize)
            return error(QStringLiteral("poke needs ADDR and hexadecimal bytes inside the image"));
        // The whole image is copied, changed and set again. The bounds check above ensures that
        // replace overwrites bytes and never lengthens the image.
        QByteArray image = panel_.Image();
        image.replace(n, int(bytes.size()), bytes);
        panel_.SetImage(image);
        return ok;
    }
    if (c == QLatin1String("events")) {
        if (w.size() == 1)
            return QStringLiteral("EVENTS count=%1 newest=%2").arg(panel_.EventCount()).arg(panel_.NewestEventOffset());
        if (a1 == QLatin1String("clear")) {
            panel_.ClearEvents();
            return ok;
        }
        // A path with blanks arrives as several words and is joined again with single spaces.
        const QString path = w.mid(2).join(u' ');
        if (a1 == QLatin1String("dump") && !path.isEmpty()) {
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed dump leaves an older file intact.
            QSaveFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(panel_.EventMemory()) != kEventMemorySize || !f.commit())
                return error(f.errorString());
            return ok;
        }
        if (a1 == QLatin1String("load") && !path.isEmpty()) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return error(f.errorString());
            const QByteArray memory = f.readAll();
            if (memory.size() != kEventMemorySize) return error(QStringLiteral("an event memory is 1024 bytes"));
            panel_.SetEventMemory(memory);
            return ok;
        }
        return error(QStringLiteral("events needs clear, dump PATH or load PATH"));
    }
    if (c == QLatin1String("event")) {
        if (!toInt(a1, 0, 7, &n) || !toInt(a2, 0, 255, &v)) return error(QStringLiteral("event needs CLASS 0..7 and CODE 0..255"));
        panel_.AddEvent(uint8_t(n), uint8_t(v));
        return ok;
    }
    if (c == QLatin1String("input")) {
        if (!toInt(a1, 1, panel_.InputCount(), &n)) return error(QStringLiteral("no such input"));
        // The on/off form is tried first, so "1" means violated, while "01" has two digits and
        // sets the raw state byte.
        if (onOff(a2, &on)) panel_.SetInputViolated(n, on);
        else if (QByteArray bits; HexBytes(a2, 1, &bits)) panel_.SetInputState(n, uint8_t(bits[0]));
        else return error(QStringLiteral("input needs on, off or a state byte in hexadecimal"));
        return ok;
    }
    if (c == QLatin1String("output")) {
        if (!toInt(a1, 1, panel_.OutputCount(), &n) || !onOff(a2, &on)) return error(QStringLiteral("output needs N and on or off"));
        panel_.SetOutput(n, on);
        return ok;
    }
    if (c == QLatin1String("zone")) {
        if (!toInt(a1, 1, panel_.ZoneCount(), &n)) return error(QStringLiteral("no such zone"));
        // Zones are numbered from 1 in commands but from 0 in the panel, while inputs and outputs
        // count from 1 in both.
        if (a2 == QLatin1String("arm")) panel_.ArmZone(n - 1, false);
        else if (a2 == QLatin1String("disarm")) panel_.DisarmZone(n - 1);
        else return error(QStringLiteral("zone needs arm or disarm"));
        return ok;
    }
    if (c == QLatin1String("troubles")) {
        QByteArray bits;
        if (!HexBytes(a1, 2, &bits)) return error(QStringLiteral("troubles needs four hexadecimal digits"));
        // Typed with the high byte first, "0102" giving 0x0102, whereas the troubles reply sends
        // the low byte first.
        panel_.SetTroubles(uint16_t((uint8_t(bits[0]) << 8) | uint8_t(bits[1])));
        return ok;
    }
    if (c == QLatin1String("service")) {
        if (!onOff(a1, &on)) return error(QStringLiteral("service needs on or off"));
        panel_.SetService(on);
        return ok;
    }
    if (c == QLatin1String("code")) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
        if (!digits.match(a1).hasMatch()) return error(QStringLiteral("code needs 1 to 8 digits"));
        panel_.SetUserCode(a1);
        return ok;
    }
    if (c == QLatin1String("clock")) {
        const QTime t = QTime::fromString(a1, QStringLiteral("HH:mm"));
        // Without a date the panel keeps its current one and only the time changes.
        const QDate d = w.size() > 2 ? QDate::fromString(a2, QStringLiteral("yyyy-MM-dd")) : panel_.Clock().date();
        if (!t.isValid() || !d.isValid()) return error(QStringLiteral("clock needs HH:MM [YYYY-MM-DD]"));
        panel_.SetClock(QDateTime(d, t));
        return ok;
    }
    if (c == QLatin1String("online")) {
        QByteArray zones, inputs, outputs, leds;
        for (int z = 0; z < panel_.ZoneCount(); ++z) zones += char(panel_.ZoneState(z));
        for (int i = 1; i <= panel_.InputCount(); ++i) inputs += char(panel_.InputState(i));
        for (int o = 1; o <= panel_.OutputCount(); ++o) outputs += char(panel_.OutputState(o));
        QStringList ledRows;
        for (int k = 0; k < panel_.KeypadCount(); ++k) {
            const auto r = panel_.LedRows(k);
            ledRows << Hex(QByteArray(reinterpret_cast<const char*>(r.data()), 4));
        }
        return QStringLiteral("ONLINE clock=%1 zones=%2 inputs=%3 outputs=%4 troubles=%5 leds=%6")
            .arg(panel_.Clock().toString(QStringLiteral("yyyy-MM-dd_HH:mm")), Hex(zones), Hex(inputs), Hex(outputs))
            .arg(panel_.Troubles(), 4, 16, QLatin1Char('0')).arg(ledRows.join(u','));
    }
    if (c == QLatin1String("history")) {
        if (a1 == QLatin1String("clear")) {
            history_.clear();
            return ok;
        }
        // The trim removes the trailing space when the history is empty, leaving just "HISTORY".
        return (QStringLiteral("HISTORY ") + history_.join(u' ')).trimmed();
    }
    if (c == QLatin1String("ng")) {
        if (!toInt(a1, 1, 1000000, &n)) return error(QStringLiteral("ng needs N"));
        // Both numbers are checked before either is stored, so a bad command leaves an armed
        // refusal as it was.
        if (w.size() > 2 && !toInt(a2, 0, 127, &v)) return error(QStringLiteral("ng needs CODE 0..127"));
        ngCountdown_ = n;
        ngCode_ = w.size() > 2 ? v : kErrUnknown;
        return ok;
    }
    if (c == QLatin1String("fail")) {
        if (!onOff(a1, &on)) return error(QStringLiteral("fail needs on [CODE] or off"));
        if (on && w.size() > 2 && !toInt(a2, 0, 127, &v)) return error(QStringLiteral("fail needs CODE 0..127"));
        failCode_ = on ? (w.size() > 2 ? v : kErrUnknown) : -1;
        return ok;
    }
    // Switches of the panel: "NAME on|off".
    const std::pair<const char*, bool*> switches[] = {{"wrong-password", &wrongPassword_}, {"callback", &callBack_}};
    for (const auto& [name, flag] : switches) {
        if (c != QLatin1String(name)) continue;
        // onOff writes through the pointer only for a valid word, so an error leaves the switch
        // unchanged.
        if (!onOff(a1, flag)) return error(c + QStringLiteral(" needs on or off"));
        return ok;
    }
    if (c == QLatin1String("verify-mismatch")) {
        if (w.size() > 1 && !toInt(a1, 1, 1000000, &n)) return error(QStringLiteral("verify-mismatch needs N"));
        mismatchCountdown_ = w.size() > 1 ? n : 1;
        return ok;
    }
    if (c == QLatin1String("key")) {
        // -1 is what NextKey takes as the sign to draw a random key.
        if (a1 == QLatin1String("random")) fixedKey_ = -1;
        else if (toInt(a1, 0, 127, &n)) fixedKey_ = n;
        else return error(QStringLiteral("key needs 0..127 or random"));
        return ok;
    }
    return {};
}

QString DaxHalkFrameDevice::Help() const
{
    const bool halk = panel_.Family() == PanelFamily::Halk;
    // The first arg call fills %1 to %3 in one pass. Each later one replaces the lowest marker
    // left, so inputs, outputs and zones have to follow in the order of %4, %5 and %6.
    return QStringLiteral(
               "  a %1 panel on the Dax/Halk modem-link frames: the call header, the session start,\n"
               "  keep-alive, disconnect and suspension, reads and writes of the memory in 16-byte\n"
               "  units (a write held until its commit), the event memory, the on-line status,\n"
               "  troubles and clock; refusals NG 1 unknown operation, 2 a window outside the\n"
               "  memory, 3 a commit that does not match its write, 4 wrong computer password,\n"
               "  5 no session, 9..14 bad clock data; image: the panel's memory\n"
               "  Options:\n"
               "    --type N            the panel type, %2 (default %3)\n"
               "    --profile PATH      the format profile (default: next to the program)\n"
               "    --state session|handshake|offline   where it starts (default session)\n"
               "    --header-every MS   the call header's repetition in state handshake (default\n"
               "                        2000; 0: only on \"header\")\n"
               "    --panel-id HEX6     the panel identifier\n"
               "    --computer-id HEX6  the computer password the panel expects\n"
               "    --adr-man HEX4      the adr_man bytes\n"
               "    --events N          N events in the event memory at start (0..255)\n"
               "    --key N             a fixed key 0..127 in the replies and the header\n"
               "    --wrong-password    refuse every request with code 4\n"
               "    --callback          answer the start with OK and hang up\n"
               "    --fail [CODE]       refuse every request (code 1 by default)\n"
               "    and its other commands, given at start: --service on --code 1234 ...\n"
               "  Commands:\n"
               "    state [session|handshake|offline]   STATE session|handshake|offline|suspended;\n"
               "                        with a word: go there (handshake: the panel calls again)\n"
               "    status              STATUS family= type= state= lastunit= requests=\n"
               "    type N              the panel type (the image's version header follows)\n"
               "    header              send the call header now\n"
               "    header-every MS     the call header's repetition in state handshake\n"
               "    panel-id [HEX6]     PANEL-ID hex typed HEX, or set it (stored form); \"typed\" is\n"
               "                        the form the program's editor takes (each byte's digits\n"
               "                        the other way round)\n"
               "    computer-id [HEX6]  COMPUTER-ID hex typed HEX (the computer password), or set it\n"
               "    adr-man [HEX4]      ADR-MAN hex, or set it\n"
               "    peek ADDR N         PEEK hex: N image bytes\n"
               "    poke ADDR HEX       write bytes into the image\n"
               "    events              EVENTS count=N newest=OFFSET|-1\n"
               "    events clear | events dump PATH | events load PATH   the 1024 bytes of event memory\n"
               "    event CLASS CODE    add a record stamped with the panel clock (class 0..7, code 0..255)\n"
               "    input N on|off|HEX  violation on or off, or the raw state byte (N 1..%4)\n"
               "    output N on|off     (N 1..%5)\n"
               "    zone N arm|disarm   (N 1..%6, no exit delay)\n"
               "    troubles HEX4       the 16 trouble flags\n"
               "    service on|off      service mode\n"
               "    code DIGITS         the user code (1 to 8 digits)\n"
               "    clock HH:MM [YYYY-MM-DD]   the panel clock\n"
               "    online              ONLINE clock= zones= inputs= outputs= troubles= leds=\n"
               "    history [clear]     HISTORY op:WB:NB ...: the requests since the last clear\n"
               "    ng N [CODE]         refuse the N-th request from now (code 1 by default)\n"
               "    fail on [CODE] | fail off   refuse every request\n"
               "    wrong-password on|off   refuse every request with code 4\n"
               "    verify-mismatch [N] the N-th commit from now (default the next) stores its first\n"
               "                        byte inverted, once, so that its read-back differs\n"
               "    callback on|off     answer the start with OK and hang up\n"
               "    key N|random        the key byte of the replies and the header\n")
        .arg(halk ? QStringLiteral("Halk") : QStringLiteral("Dax"), halk ? QStringLiteral("1..15") : QStringLiteral("96..111"),
             halk ? QStringLiteral("4") : QStringLiteral("100"))
        .arg(panel_.InputCount())
        .arg(panel_.OutputCount())
        .arg(panel_.ZoneCount());
}

// Returns nullptr when the options or the key table fail, with the reason left to the routine that
// failed. The options are parsed first, so a bad one is reported before the profile is opened.
std::unique_ptr<Device> MakeDaxHalkDevice(const QString& deviceName, const QStringList& args, QString* why)
{
    DaxHalkOptions options;
    if (!ParseDaxHalkOptions(deviceName, args, &options, why)) return nullptr;
    const int i = int(args.indexOf(QLatin1String("--profile")));
    // --profile as the last word, without a path, falls back to the default path and is not
    // treated as an error.
    const QString profile = i >= 0 && i + 1 < args.size() ? args[i + 1] : DefaultProfilePath();
    QByteArray table;
    if (!LoadFrameKeyTable(profile, &table, why)) return nullptr;
    return std::make_unique<DaxHalkFrameDevice>(options, table);
}

} // namespace zel::sim
