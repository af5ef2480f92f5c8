/*
 * Emulates a modem as a state machine over mode_: a byte from the program is part of a command,
 * ends a call attempt or is data for remote_, depending on the mode. Dialling and answering set
 * outcome_ and due_ and return nothing; OnTime later turns them into a result, and WakeInMs tells
 * how soon it has work. OnLines reacts to DTR and reports DCD and RI, leaving its result texts in
 * pending_ for the next OnTime. profile_ holds the settings AT commands change, while OnCommand
 * steers calls, failures and delays from outside.
 */
#include "sim/hayes_modem.h"

#include "sim/echo_device.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace zel::sim {

namespace {

using Ms = std::chrono::milliseconds;
using TimePoint = HayesModem::TimePoint;

// Milliseconds from now until t, rounded up; 0 when t has come.
int MsUntil(TimePoint now, TimePoint t)
{
    if (t <= now) return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
    // Rounding up keeps a waiter from waking just before t and finding nothing due: 1500 us gives
    // 2 ms. The cap of 1000000 ms keeps the value within int.
    return int(std::min<int64_t>((us + 999) / 1000, 1000000));
}

char Upper(char c) { return char(std::toupper(uchar(c))); }

// Bytes of the far end kept while the program is in online command mode.
constexpr int kHeldLimit = 4096;
constexpr int kLineLimit = 255;
// How soon the second call of a double call must follow the first.
constexpr auto kDoubleCallWindow = std::chrono::seconds(60);

} // namespace

HayesModem::HayesModem(std::function<TimePoint()> clock)
    : clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); })
{
    stored_ = profile_;
    // Sets up the echo, so remote_ is not null from here on and the other methods use it without a
    // test.
    SetRemote(nullptr, QString());
}

HayesModem::~HayesModem() = default;

void HayesModem::SetRemote(std::unique_ptr<Device> remote, const QString& name)
{
    // The name must be chosen before the next line moves remote away.
    remoteName_ = remote ? name : QStringLiteral("echo");
    remote_ = remote ? std::move(remote) : std::make_unique<EchoDevice>();
    if (!image_.isEmpty()) remote_->SetImage(image_); // an image loaded before the device was chosen
}

QByteArray HayesModem::Image() const { return remote_->Image(); }

void HayesModem::SetImage(const QByteArray& image)
{
    image_ = image;
    remote_->SetImage(image);
}

QByteArray HayesModem::Result(HayesResult r)
{
    return HayesResultText(profile_, r, std::min(profile_.carrier, farSpeed_));
}

QByteArray HayesModem::OnBytes(const QByteArray& received)
{
    QByteArray out;
    for (int i = 0; i < received.size(); ++i) {
        const char c = received[i];
        // The mode is looked at anew for each byte, since a command line can change it: after ATO
        // and its end character the rest of the same chunk is data.
        switch (mode_) {
        case Mode::Online:
            return out + DataBytes(received.mid(i));
        case Mode::Dialling:
        case Mode::Connecting:
            // Any character but a line feed ends the call attempt, and is
            // taken for that.
            if (c == char(profile_.s[4])) break;
            // The character itself is neither echoed nor read as a command; later ones in the
            // chunk are, since EndCall returns to command mode.
            EndCall();
            out += Result(HayesResult::NoCarrier);
            break;
        default:
            out += CommandByte(c);
            break;
        }
    }
    return out;
}

QByteArray HayesModem::CommandByte(char c)
{
    QByteArray out;
    // Echo comes before the byte is acted on, so the end character of an ATE0 line is still echoed
    // and precedes the result.
    if (profile_.echo) out += c;
    if (!inLine_) {
        // Hunting for "AT" (or "A/", which repeats the last line).
        const char u = Upper(c);
        if (afterA_ && u == 'T') {
            afterA_ = false;
            inLine_ = true;
            overflow_ = false;
            line_.clear();
        } else if (afterA_ && c == '/') {
            afterA_ = false;
            out += RunLine(lastLine_);
        } else {
            // A second A keeps the hunt alive, so AAT still begins a line; any other character
            // starts it over.
            afterA_ = u == 'A';
        }
        return out;
    }
    if (c == char(profile_.s[3])) {
        inLine_ = false;
        lastLine_ = line_;
        return out + (overflow_ ? Result(HayesResult::Error) : RunLine(line_));
    }
    if (c == char(profile_.s[5])) {
        if (!line_.isEmpty()) line_.chop(1);
        return out;
    }
    if (uchar(c) < 32) return out; // line feeds and other controls are not part of a line
    if (line_.size() >= kLineLimit) overflow_ = true;
    else line_ += c;
    return out;
}

// Runs the commands from left to right and stops at the first bad one; settings made before it
// stay. A, D, O and Z end the line whatever follows them.
QByteArray HayesModem::RunLine(const QByteArray& rawLine)
{
    QByteArray line = rawLine;
    line.replace(' ', QByteArray()); // blanks count nowhere in a command line
    QByteArray text; // information texts come before the result
    const int n = int(line.size());
    int i = 0;
    // Reads the decimal number at i and tells whether there was one. A missing number gives 0, so
    // H means H0. The cap at 100000 keeps long digit strings from overflowing int.
    auto number = [&](int* value) {
        const int start = i;
        *value = 0;
        while (i < n && std::isdigit(uchar(line[i]))) {
            *value = std::min(*value * 10 + (line[i] - '0'), 100000);
            ++i;
        }
        return i > start;
    };
    auto fail = [&] { return text + Result(HayesResult::Error); };
    // Lasts for one line: in S7?S=50 the second command sets S7. With no number at all S0 is
    // meant.
    int selected = 0; // the S-register named last
    while (i < n) {
        const char c = Upper(line[i++]);
        int v = 0;
        switch (c) {
        case 'A':
            return text + Answer();
        case 'D':
            return text + Dial(line.mid(i));
        case 'H':
            number(&v);
            if (v > 1) return fail();
            if (v == 0) {
                // Goes through EndCall so that the far end hears of it and bytes kept for the
                // program are dropped.
                if (mode_ != Mode::Command) EndCall();
                offHook_ = false;
            } else {
                offHook_ = true;
            }
            break;
        case 'O': {
            number(&v);
            if (v > 1) return fail();
            if (mode_ != Mode::OnlineCommand) return text + Result(HayesResult::NoCarrier);
            mode_ = Mode::Online;
            pluses_ = 0;
            // The escape starts afresh: a guard time must pass from here before an escape
            // character can count as the first.
            lastData_ = Now();
            // Bytes held during command mode follow CONNECT and are cleared, so a second ATO can't
            // deliver them again.
            return text + Result(HayesResult::Connect) + std::exchange(heldForProgram_, QByteArray());
        }
        case 'Z':
            number(&v);
            if (v > 1) return fail();
            ResetToStored();
            // Written after the reset, so the result takes the form set in the stored profile.
            return text + Result(HayesResult::Ok);
        case 'I':
            number(&v);
            if (v > 9) return fail();
            text += HayesInfoText(profile_, v == 3 ? QByteArrayLiteral("Zelmont Hayes modem emulator")
                                                   : QByteArrayLiteral("ZELMONT HAYES"));
            break;
        case 'P':
        case 'T':
            break; // the dial method of the next dial: each dial string says its own
        case 'S': {
            if (number(&v)) selected = v;
            // Guards the index into the register array; S300 is refused here before any read or
            // write.
            if (selected > 255) return fail();
            if (i < n && line[i] == '=') {
                ++i;
                number(&v);
                if (!profile_.SetRegister(selected, v)) return fail();
            } else if (i < n && line[i] == '?') {
                ++i;
                text += HayesInfoText(profile_, QByteArray::number(profile_.s[size_t(selected)]).rightJustified(3, '0'));
            }
            break;
        }
        case '&':
        case '\\':
        case '%': {
            if (i >= n) return fail();
            const QByteArray name = QByteArray(1, c) + Upper(line[i++]);
            number(&v);
            if (name == "&F") {
                if (v != 0) return fail();
                profile_ = HayesProfile();
            } else if (name == "&W") {
                if (v > 1) return fail();
                stored_ = profile_;
            } else if (name == "&V") {
                if (v != 0) return fail();
                text += HayesInfoText(profile_, profile_.Listing());
            } else if (!profile_.Set(name, v)) {
                return fail();
            }
            break;
        }
        case '+': {
            // An extended command runs to the next ';' or to the end of the line.
            const int semi = int(line.indexOf(';', i));
            const int end = semi < 0 ? n : semi;
            const QByteArray cmd = line.mid(i, end - i).toUpper();
            i = end + 1;
            if (cmd == "MS?") text += HayesInfoText(profile_, "+MS: " + profile_.modulation);
            else if (cmd == "MS=?")
                text += HayesInfoText(profile_, "+MS: (B103,B212,V21,V22,V22B,V23C,V32,V32B,V34),(0,1),(0-33600),(0-33600)");
            else if (!cmd.startsWith("MS=") || !profile_.SetModulation(cmd.mid(3))) return fail();
            break;
        }
        default:
            if (c < 'A' || c > 'Z') return fail();
            number(&v);
            if (!profile_.Set(QByteArray(1, c), v)) return fail();
            break;
        }
    }
    return text + Result(HayesResult::Ok);
}

// Sorts out the dial string and plans how the call ends; apart from immediate errors it returns
// nothing, and the result comes from OnTime at due_.
QByteArray HayesModem::Dial(const QByteArray& rest)
{
    if (CarrierUp()) return Result(HayesResult::Error);
    QByteArray dial = rest;
    if (const int semi = int(dial.indexOf(';')); semi >= 0) dial.truncate(semi + 1);
    if (dial.startsWith('L') || dial.startsWith('l')) {
        // The last number again.
        if (lastDial_.isEmpty()) return Result(HayesResult::Error);
        QByteArray last = lastDial_;
        // The old semicolon goes, so the new command decides: after T123; a plain L dials T123 and
        // L; dials T123; again.
        if (last.endsWith(';')) last.chop(1);
        dial = last + dial.mid(1);
    }
    int digits = 0, commas = 0;
    bool quietAnswer = false, returnToCommand = false;
    for (const char ch : dial) {
        const char u = Upper(ch);
        // Letters A to D are tone digits; T, P, W and other characters are passed over. T9,555;
        // gives 4 digits, 1 comma and a return to command mode.
        if (std::isdigit(uchar(u)) || (u >= 'A' && u <= 'D') || u == '*' || u == '#') ++digits;
        else if (u == ',') ++commas;
        else if (u == '@') quietAnswer = true;
        else if (u == ';') returnToCommand = true;
    }
    // A dial string without digits leaves the number for L unchanged.
    if (digits > 0) lastDial_ = dial;
    StopRinging(); // the line is taken
    offHook_ = true;
    if (digits == 0 && !returnToCommand) {
        // Off hook with no number: the held call goes on in answer mode (as
        // after "R"), a panel wired to the line is reached, or nobody is there.
        if (mode_ == Mode::Held) StartConnecting(CallEvent::PlacedByProgram, heldFailure_);
        else if (local_) StartConnecting(CallEvent::PlacedByDevice, std::exchange(plannedFailure_, Failure::None));
        else StartConnecting(CallEvent::PlacedByDevice, Failure::NoAnswer);
        return {};
    }
    // A planned failure serves one call and is then cleared. Further digits on a held call belong
    // to the same call, so it keeps the failure it was given.
    Failure failure = mode_ == Mode::Held ? heldFailure_ : std::exchange(plannedFailure_, Failure::None);
    const TimePoint now = Now();
    if (doubleCall_ && failure == Failure::None && mode_ != Mode::Held) {
        // The first call rings unanswered; a second one within the window is answered.
        if (firstCallAt_ && now - *firstCallAt_ <= kDoubleCallWindow) {
            firstCallAt_.reset();
        } else {
            // A call too late for the window becomes the new first one: with calls at 0, 70 and
            // 100 s, the one at 100 s is answered.
            firstCallAt_ = now;
            failure = Failure::NoAnswer;
        }
    }
    // With dialDelayMs_ = 1000 and CommaMs() = 2000, two commas make 1000 + 2 * 2000 = 5000 ms.
    const int dialMs = dialDelayMs_ + commas * profile_.CommaMs();
    const int wait = profile_.CarrierWaitMs();
    mode_ = Mode::Dialling;
    role_ = CallEvent::PlacedByProgram;
    // The order of these cases matters: a missing dial tone shows before any number is dialled, so
    // commas add no time. When the profile doesn't detect dial tone or busy, the failure falls
    // through to a later case and ends as NO CARRIER.
    if (failure == Failure::NoDialtone && profile_.DetectsDialTone()) {
        outcome_ = HayesResult::NoDialtone;
        due_ = now + Ms(dialDelayMs_);
    } else if (returnToCommand) {
        // Back to command mode once dialled; the call's fate shows when it is answered.
        outcome_ = HayesResult::Ok;
        heldFailure_ = failure;
        due_ = now + Ms(dialMs);
    } else if (failure == Failure::Busy && profile_.DetectsBusy()) {
        outcome_ = HayesResult::Busy;
        due_ = now + Ms(dialMs);
    } else if (failure == Failure::None && connectDelayMs_ <= wait) {
        outcome_ = HayesResult::Connect;
        due_ = now + Ms(dialMs + connectDelayMs_);
    } else {
        outcome_ = failure == Failure::NoAnswer && quietAnswer ? HayesResult::NoAnswer : HayesResult::NoCarrier;
        // Gives up at the carrier wait if the connection would take longer: connect delay 2000 and
        // wait 1000 end 1000 ms after dialling.
        due_ = now + Ms(dialMs + std::min(connectDelayMs_, wait));
    }
    return {};
}

QByteArray HayesModem::Answer()
{
    if (CarrierUp()) return Result(HayesResult::Error);
    if (mode_ == Mode::Held) {
        if (ataOffhookError_) return Result(HayesResult::Error);
        StartConnecting(CallEvent::PlacedByProgram, heldFailure_);
    } else if (ringing_ || local_) {
        // Stops the rings first, so no RING comes during the connection and S1 returns to 0.
        StopRinging();
        StartConnecting(CallEvent::PlacedByDevice, std::exchange(plannedFailure_, Failure::None));
    } else {
        StartConnecting(CallEvent::PlacedByDevice, Failure::NoAnswer); // nobody on the line
    }
    return {};
}

// Plans the second half of a call, with the line already taken. BUSY and the like can't appear
// here: whatever the failure, the result is NO CARRIER.
void HayesModem::StartConnecting(CallEvent role, Failure failure)
{
    mode_ = Mode::Connecting;
    role_ = role;
    offHook_ = true;
    const int wait = profile_.CarrierWaitMs();
    if (failure == Failure::None && connectDelayMs_ <= wait) {
        outcome_ = HayesResult::Connect;
        due_ = Now() + Ms(connectDelayMs_);
    } else {
        outcome_ = HayesResult::NoCarrier;
        due_ = Now() + Ms(std::min(connectDelayMs_, wait));
    }
}

QByteArray HayesModem::Connect()
{
    mode_ = Mode::Online;
    pluses_ = 0;
    lastData_ = Now();
    carrierLost_ = false;
    heldForProgram_.clear();
    heldFailure_ = Failure::None;
    const QByteArray result = Result(HayesResult::Connect);
    // OnTime asks the far end for bytes after it has added this result, so CONNECT reaches the
    // program before them.
    remote_->OnCall(role_);
    return result;
}

// Clears the call state without giving a result; the callers add NO CARRIER, OK or nothing as
// their case needs.
void HayesModem::EndCall()
{
    if (CarrierUp()) remote_->OnCall(CallEvent::Ended);
    mode_ = Mode::Command;
    offHook_ = false;
    carrierLost_ = false;
    pluses_ = 0;
    heldForProgram_.clear();
    heldFailure_ = Failure::None;
}

void HayesModem::StopRinging()
{
    ringing_ = false;
    riOn_ = false;
    profile_.s[1] = 0;
}

void HayesModem::ResetToStored()
{
    if (mode_ != Mode::Command) EndCall();
    offHook_ = false;
    inLine_ = false;
    profile_ = stored_;
}

// Called once for each fall of DTR. OnLines returns no bytes, so results go into pending_.
void HayesModem::DtrDropped()
{
    switch (profile_.dtrMode) {
    case 0:
        return;
    case 1:
        if (mode_ == Mode::Online) {
            mode_ = Mode::OnlineCommand;
            pending_ += Result(HayesResult::Ok);
        }
        return;
    default:
        if (mode_ != Mode::Command) {
            EndCall();
            pending_ += Result(HayesResult::NoCarrier);
        }
        offHook_ = false;
        // Mode 3 hangs up like the others and then loads the stored profile; NO CARRIER was
        // already written in the old form.
        if (profile_.dtrMode == 3) ResetToStored();
        return;
    }
}

QByteArray HayesModem::DataBytes(const QByteArray& data)
{
    // The escape: guard time of silence, three escape characters each within
    // the guard time of the one before, then the guard time of silence
    // again (checked in OnTime). The characters go to the far end as well.
    const TimePoint now = Now();
    const auto guard = Ms(profile_.GuardMs());
    // An escape character above 127 in S2 turns the escape off.
    const bool escapeOn = profile_.s[2] <= 127;
    for (const char ch : data) {
        if (escapeOn && ch == char(profile_.s[2])) {
            // Bytes of one chunk share the same time. With + in S2, x+++ in one piece is no
            // escape, as the first + has no silence before it, while +++ alone after the guard
            // time counts to 3. A fourth + resets the count. After too long a pause the character
            // counts as a new first one.
            if (pluses_ == 0) pluses_ = now - lastData_ >= guard ? 1 : 0;
            else if (pluses_ < 3) pluses_ = now - lastData_ <= guard ? pluses_ + 1 : 1;
            else pluses_ = 0;
        } else {
            pluses_ = 0;
        }
        lastData_ = now;
    }
    const QByteArray reply = remote_->OnBytes(data);
    NoteFarEnd();
    return reply;
}

void HayesModem::NoteFarEnd()
{
    // The first loss fixes the time; without this test each call would push carrierLostAt_ further
    // away, or undo an earlier hangup now.
    if (!carrierLost_ && !remote_->HoldsLine()) {
        carrierLost_ = true;
        carrierLostAt_ = Now() + Ms(profile_.LostCarrierMs());
    }
}

QByteArray HayesModem::OnTime()
{
    QByteArray out = std::exchange(pending_, QByteArray());
    const TimePoint now = Now();

    // The outcome of the call being set up.
    if ((mode_ == Mode::Dialling || mode_ == Mode::Connecting) && now >= due_) {
        // OK stands for a number dialled with a semicolon: the line stays held, waiting for ATA or
        // ATD.
        if (outcome_ == HayesResult::Ok) {
            mode_ = Mode::Held;
            out += Result(HayesResult::Ok);
        } else if (outcome_ == HayesResult::Connect) {
            out += Connect();
        } else {
            const HayesResult r = outcome_;
            EndCall();
            out += Result(r);
        }
    }

    // Rings of a call coming in; S1 counts them, S0 answers.
    if (ringing_) {
        if (riOn_ && now >= riOff_) riOn_ = false;
        if (now >= nextRing_) {
            // The caller gives up one period after the last ring: ring 2 with a period of 4000 ms
            // rings at 0 and 4000 and stops at 8000. The -1 of an unlimited call never reaches 0.
            if (ringsLeft_ == 0) {
                StopRinging(); // the caller gave up
            } else {
                out += Result(HayesResult::Ring);
                // Held at 255, since the register is one byte and would wrap to 0.
                profile_.s[1] = uint8_t(std::min(profile_.s[1] + 1, 255));
                riOn_ = true;
                riOff_ = now + Ms(ringPeriodMs_ / 2); // RI is on for the first half of each ring period
                nextRing_ = now + Ms(ringPeriodMs_);
                if (ringsLeft_ > 0) --ringsLeft_;
                const bool dtrHangsUp = dtrLow_ && profile_.dtrMode >= 2;
                // S0 = 0 leaves the call to ATA; S0 = 2 answers on the second ring. While DTR is
                // low in a hang-up mode the call goes on ringing.
                if (mode_ == Mode::Command && profile_.s[0] > 0 && profile_.s[1] >= profile_.s[0] && !dtrHangsUp) {
                    StopRinging();
                    StartConnecting(CallEvent::PlacedByDevice, std::exchange(plannedFailure_, Failure::None));
                }
            }
        }
    }

    // More data resets or restarts pluses_ in DataBytes, so three here means the escape was
    // followed by silence.
    if (mode_ == Mode::Online && pluses_ == 3 && now - lastData_ >= Ms(profile_.GuardMs())) {
        mode_ = Mode::OnlineCommand;
        pluses_ = 0;
        out += Result(HayesResult::Ok);
    }

    // The far end: what it sends on its own, and its hang-up.
    if (CarrierUp()) {
        const QByteArray far = std::exchange(farCommandBytes_, QByteArray()) + remote_->OnTime();
        // In online command mode up to 4096 bytes wait for ATO; what comes beyond that is dropped.
        if (mode_ == Mode::Online) out += far;
        else heldForProgram_ += far.left(kHeldLimit - int(heldForProgram_.size()));
        NoteFarEnd();
        // Tested after the far end's bytes were taken, so its last ones come before NO CARRIER.
        if (carrierLost_ && now >= carrierLostAt_) {
            EndCall();
            out += Result(HayesResult::NoCarrier);
        }
    }
    return out;
}

// Must name each moment OnTime acts on, or that event waits until something else wakes the modem.
// -1 means nothing is due.
int HayesModem::WakeInMs() const
{
    if (!pending_.isEmpty()) return 0;
    std::optional<TimePoint> next;
    auto consider = [&](TimePoint t) {
        if (!next || t < *next) next = t;
    };
    if (mode_ == Mode::Dialling || mode_ == Mode::Connecting) consider(due_);
    if (ringing_) consider(nextRing_);
    if (riOn_) consider(riOff_);
    if (mode_ == Mode::Online && pluses_ == 3) consider(lastData_ + Ms(profile_.GuardMs()));
    if (carrierLost_) consider(carrierLostAt_);
    int ms = next ? MsUntil(Now(), *next) : -1;
    if (CarrierUp()) {
        const int far = remote_->WakeInMs();
        // A negative far means the far end waits for nothing; otherwise the earlier time wins, so
        // 1200 and 300 give 300.
        if (far >= 0 && (ms < 0 || far < ms)) ms = far;
    }
    return ms;
}

void HayesModem::OnLines(ModemLines& lines)
{
    if (lines.dtr) dtrSeen_ = true;
    // Until DTR has been on once, off doesn't count as a fall, so a program that leaves it off can
    // still hold a call.
    const bool low = dtrSeen_ && !lines.dtr;
    if (low && !dtrLow_) DtrDropped();
    dtrLow_ = low;
    // Read after DtrDropped, so a hang-up shows on DCD in the same call.
    lines.dcd = DcdOn();
    lines.ri = riOn_;
}

QString HayesModem::ModeName() const
{
    switch (mode_) {
    case Mode::Command: return QStringLiteral("command");
    case Mode::Dialling: return QStringLiteral("dialling");
    case Mode::Held: return QStringLiteral("held");
    case Mode::Connecting: return QStringLiteral("connecting");
    case Mode::Online: return QStringLiteral("online");
    case Mode::OnlineCommand: return QStringLiteral("online-command");
    }
    return {};
}

// Returns an empty string for a word it doesn't know, unlike the ERROR text for a known word used
// wrongly.
QString HayesModem::OnCommand(const QStringList& words)
{
    const QString& c = words[0];
    const QString arg = words.value(1);
    const bool on = arg == QLatin1String("on") || arg == QLatin1String("1");
    const bool onOff = on || arg == QLatin1String("off") || arg == QLatin1String("0");
    const QString ok = QStringLiteral("OK ") + c;
    bool isNumber = false;
    const int value = arg.toInt(&isNumber);
    auto error = [&](const char* why) { return QStringLiteral("ERROR ") + c + QStringLiteral(": ") + QLatin1String(why); };

    if (c == QLatin1String("ring") || c == QLatin1String("call")) {
        if (arg == QLatin1String("off")) {
            StopRinging();
            return ok;
        }
        if (CarrierUp()) return error("the line is busy");
        if (!arg.isEmpty() && (!isNumber || value < 0)) return error("a number of rings, or off");
        ringing_ = true;
        // No number and 0 both become -1, ringing until answered or called off.
        ringsLeft_ = value > 0 ? value : -1;
        nextRing_ = Now();
        return ok;
    }
    if (c == QLatin1String("fail")) {
        static const std::pair<const char*, Failure> kinds[] = {
            {"busy", Failure::Busy}, {"nodialtone", Failure::NoDialtone}, {"noanswer", Failure::NoAnswer},
            {"nocarrier", Failure::NoCarrier}, {"off", Failure::None}};
        for (const auto& [name, kind] : kinds) {
            if (QString(arg).remove(u'-') != QLatin1String(name)) continue;
            plannedFailure_ = kind;
            return ok;
        }
        return error("busy, nodialtone, noanswer, nocarrier or off");
    }
    if (c == QLatin1String("hangup")) {
        if (!CarrierUp()) return error("no call");
        // Only marks the loss; OnTime ends the call when the time has come.
        carrierLost_ = true;
        carrierLostAt_ = arg == QLatin1String("now") ? Now() : Now() + Ms(profile_.LostCarrierMs());
        return ok;
    }
    if (c == QLatin1String("state")) {
        return QStringLiteral("STATE %1 dcd=%2 ri=%3 offhook=%4 ringing=%5 rings=%6 remote=%7")
            .arg(ModeName()).arg(int(DcdOn())).arg(int(riOn_)).arg(int(offHook_ || mode_ != Mode::Command))
            .arg(int(ringing_)).arg(profile_.s[1]).arg(remoteName_);
    }
    if (c == QLatin1String("dialled")) return (QStringLiteral("DIALLED ") + QString::fromLatin1(lastDial_)).trimmed();
    if (c == QLatin1String("sregs")) {
        QString t = QStringLiteral("SREGS");
        for (int i = 0; i < 256; ++i)
            if (i <= 12 || profile_.sWritten[size_t(i)]) t += QStringLiteral(" S%1=%2").arg(i).arg(profile_.s[size_t(i)]);
        return t;
    }
    if (c == QLatin1String("remote")) {
        if (words.size() != 2) return error("a device name");
        if (mode_ != Mode::Command) return error("a call is up");
        auto device = arg == QLatin1String("hayes") ? nullptr : MakeDevice(arg);
        if (!device) return error("no such device");
        SetRemote(std::move(device), arg);
        return ok;
    }
    if (c == QLatin1String("remote-cmd")) {
        if (words.size() < 2) return error("a command for the far end");
        if (words.size() == 2 && words[1] == QLatin1String("help")) {
            QString help = remote_->Help();
            while (help.endsWith(u'\n')) help.chop(1);
            return help;
        }
        QString answer;
        QByteArray send;
        if (!remote_->OnCommand(words.mid(1), &answer, &send)) return error("the far end does not know it");
        farCommandBytes_ += send; // goes out with the far end's next turn
        return answer.isEmpty() ? ok : answer;
    }
    if (c == QLatin1String("local")) {
        if (!onOff) return error("on or off");
        local_ = on;
        return ok;
    }
    if (c == QLatin1String("double-call")) {
        if (!onOff) return error("on or off");
        doubleCall_ = on;
        firstCallAt_.reset();
        return ok;
    }
    if (c == QLatin1String("ata-offhook")) {
        if (arg != QLatin1String("ok") && arg != QLatin1String("error")) return error("ok or error");
        ataOffhookError_ = arg == QLatin1String("error");
        return ok;
    }
    int* setting = c == QLatin1String("dial-delay")      ? &dialDelayMs_
                   : c == QLatin1String("connect-delay") ? &connectDelayMs_
                   : c == QLatin1String("ring-period")   ? &ringPeriodMs_
                   : c == QLatin1String("carrier")       ? &farSpeed_
                                                         : nullptr;
    if (setting) {
        // Delays may be 0, but a ring period of 0 would make a ring due in each turn and WakeInMs
        // return 0 all the time.
        const int low = setting == &dialDelayMs_ || setting == &connectDelayMs_ ? 0 : 1;
        if (!isNumber || value < low) return error("a number");
        *setting = value;
        return ok;
    }
    return {};
}

QString HayesModem::Help() const
{
    return QStringLiteral(
        "  a Hayes-compatible modem: AT commands (echo, result words or numbers, S-registers,\n"
        "  stored profile), dialling, rings and answering; once connected it passes the bytes\n"
        "  to and from a far end played in-process (an echo unless \"remote\" names a device);\n"
        "  DTR, DCD and RI go through the side channel (--lines); image: the far end's\n"
        "  Options: its commands, given at start: --remote halk-rs --dial-delay 200 ...\n"
        "  Commands:\n"
        "    ring [N] | ring off   a call comes in: N rings (none or 0: until answered); off:\n"
        "                        the caller gives up\n"
        "    call [N] | call off   the same as ring\n"
        "    fail busy|nodialtone|noanswer|nocarrier|off   how the next call fails\n"
        "    hangup [now]        the far end drops the call (after S10, or at once)\n"
        "    state               STATE command|dialling|held|connecting|online|online-command\n"
        "                        dcd= ri= offhook= ringing= rings= remote=\n"
        "    dialled             DIALLED <the last number dialled>\n"
        "    sregs               SREGS S0=.. S1=..: S0 to S12 and every register written\n"
        "    remote NAME         the far end: a device of this program (halk-rs, zol, dax,\n"
        "                        halk-modem, lcd, echo; hayes: the echo); only on hook\n"
        "    remote-cmd COMMAND ...   a command for the far end, answered as it answers it\n"
        "                        (remote-cmd help: the far end's own commands)\n"
        "    local on|off        a panel wired to the line: ATA or ATD without a number reaches\n"
        "                        it with no call (default off)\n"
        "    double-call on|off  the far end answers only the second of two calls within 60 s\n"
        "    ata-offhook ok|error   ATA on a call held off hook (dialled with \";\") is\n"
        "                        answered ERROR (default ok)\n"
        "    dial-delay MS       time to dial a number (default 1000)\n"
        "    connect-delay MS    time from the dialled or answered call to CONNECT (default 2000)\n"
        "    ring-period MS      time from one ring to the next (default 4000)\n"
        "    carrier SPEED       the far end's top speed; CONNECT gives the lower of it and\n"
        "                        the modem's (default 2400)\n");
}

} // namespace zel::sim
