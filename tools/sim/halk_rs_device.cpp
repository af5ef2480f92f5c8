/*
 * Plays the panel's side of the service cable: received bytes collect in pending_, and OnBytes
 * cuts them into probes, commands and write data. Each complete unit passes through Answer, which
 * counts it, applies the planned faults and otherwise runs the handler that acts on panel_ and
 * builds the reply. A block write takes two units: WriteCommand sets dataStage_ and dataBlock_,
 * and DataFrame checks and stores the bytes that follow. written_ gathers the stored blocks until
 * EndWrite hands the change over to the panel. Timeouts are judged when bytes arrive, so they need
 * no timer.
 */
#include "sim/halk_rs_device.h"

#include <chrono>

namespace zel::sim {

namespace {

constexpr char kSoh = 0x01, kCr = 0x0D;
constexpr int kCommandSize = 9, kClockFrameSize = 21, kDataFrameSize = 257;

// The explicit length 7 takes SOH and OK.PCF without the terminator. The result is 9 bytes long,
// which is why StatusReply starts its check at byte 9.
QByteArray Header(char digit) { return QByteArray("\x01OK.PCF", 7) + digit + kCr; }
const QByteArray kRefusal("\x01NG.", 4);

uint8_t Xor(const QByteArray& b)
{
    uint8_t x = 0;
    for (char c : b) x ^= uint8_t(c);
    return x;
}

uint8_t Bcd(int v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

// A BCD byte's value, -1 when a digit is not 0..9.
int FromBcd(uint8_t b) { return (b >> 4) > 9 || (b & 15) > 9 ? -1 : (b >> 4) * 10 + (b & 15); }

// Returns true on just the one call that takes n from 1 to 0; at 0 no fault is planned and n stays
// put. With n = 3 the results are false, false, true, then false from there on.
bool Countdown(int& n) { return n > 0 && --n == 0; }

} // namespace

HalkRsDevice::HalkRsDevice(HalkPanel::MsClock nowMs) : nowMs_(nowMs), panel_(nowMs)
{
    panel_.OnNote = [this](const QString& line) { Note(line); };
}

int64_t HalkRsDevice::Now() const
{
    if (nowMs_) return nowMs_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LineSettings HalkRsDevice::DefaultLine() const
{
    LineSettings s;
    s.baud = 4800;
    s.dataBits = 8;
    s.parity = 'E';
    s.stopBits = 1;
    return s;
}

QByteArray HalkRsDevice::OnBytes(const QByteArray& received)
{
    const int64_t now = Now();
    const int64_t gap = now - lastByteMs_;
    // The gap is judged before the new bytes are appended, so it concerns what was left over from
    // earlier calls. A gap of exactly 500 ms still passes. Clearing dataStage_ makes the new bytes
    // count as commands, even if the lost rest was write data.
    if (!pending_.isEmpty() && gap > kFrameGapMs) {
        ++dropped_;
        Note(QStringLiteral("DROPPED an incomplete frame of %1 bytes").arg(pending_.size()));
        pending_.clear();
        dataStage_ = false;
    } else if (dataStage_ && pending_.isEmpty() && gap > kDataWaitMs) {
        Note(QStringLiteral("DROPPED the write of block %1: no data came").arg(dataBlock_));
        dataStage_ = false;
    }
    lastByteMs_ = now;
    pending_ += received;

    QByteArray out;
    for (;;) {
        if (dataStage_) {
            if (pending_.size() < kDataFrameSize) break;
            const QByteArray frame = pending_.left(kDataFrameSize);
            pending_.remove(0, kDataFrameSize);
            // Cleared before the answer, so a refused block also ends the data stage and the
            // computer must begin again with WR.PCF.
            dataStage_ = false;
            out += Answer(kData, [&] { return DataFrame(frame); });
            continue;
        }
        // Outside a frame: a probe, or bytes to pass over up to the next SOH.
        const int soh = int(pending_.indexOf(kSoh));
        const QByteArray outside = soh < 0 ? pending_ : pending_.left(soh);
        pending_.remove(0, outside.size());
        for (char c : outside)
            if (c == '?') out += Answer(kProbe, [&] { return probe_ ? Header('?') : QByteArray(); });
        if (pending_.size() < kCommandSize) break;
        if (pending_[kCommandSize - 1] != kCr) {
            pending_.remove(0, 1); // not a frame: look for the next SOH
            continue;
        }
        // The clock setting has CR in its ninth byte too, so its name must be known before its
        // full length can be awaited.
        const int size = pending_.mid(1, 7) == "WR.RTCK" ? kClockFrameSize : kCommandSize;
        if (pending_.size() < size) break;
        const QByteArray frame = pending_.left(size);
        pending_.remove(0, size);
        out += Request(frame);
    }
    return out;
}

QByteArray HalkRsDevice::Request(const QByteArray& frame)
{
    const QByteArray name = frame.mid(1, 6);
    const char p7 = frame[7];
    if (name == "RD.PCF") return Answer(kRead, [&] { return ReadReply(p7 - '0'); });
    if (name == "WR.PCF") return Answer(kWrite, [&] { return WriteCommand(p7 - '0'); });
    const QByteArray name7 = frame.mid(1, 7);
    if (name7 == "WM.RSTX") return Answer(kEnd, [&] { return EndWrite(); });
    if (name7 == "RD.TRBL") return Answer(kTrouble, [&] { return TroubleReply(); });
    if (name7 == "WR.RTCK") return Answer(kClock, [&] { return ClockSetting(frame); });
    if (name7 == "EX.DWNL" || name7 == "EX.ONLN") {
        const bool end = name7 == "EX.DWNL";
        return Answer(end ? kEndComm : kStayOnline, [&] {
            Note(end ? QStringLiteral("END of communication") : QStringLiteral("STAY on-line"));
            return exAck_ ? Header(p7) : QByteArray();
        });
    }
    // The keypad is an ASCII digit but the key is a raw byte. Through uint8_t 0xFF stays 255; as a
    // signed char it would be -1 and pass Poll's test for a real key.
    if (frame.mid(1, 5) == "ON.LN") return Answer(kPoll, [&] { return Poll(frame[6] - '0', uint8_t(p7)); });
    return Answer(kUnknown, [&] { return Refuse(QStringLiteral("an unknown command ") + QString::fromLatin1(name7.toHex(' '))); });
}

// Every request passes here: a planned refusal comes before the panel acts.
QByteArray HalkRsDevice::Answer(Kind kind, const std::function<QByteArray()>& act)
{
    ++counts_[kind];
    // Planned refusals count probes and write data as requests too. With ng 2 3 the first request
    // acts, the second sets ngLeft_ to 3 and is refused at once, the third and fourth follow, and
    // the fifth acts again.
    if (ngNth_ > 0 && --ngNth_ == 0) ngLeft_ = ngCount_;
    if (ngLeft_ > 0) {
        --ngLeft_;
        ++refused_;
        return kRefusal;
    }
    QByteArray reply = act();
    // A silent request uses up neither the stale nor the duplicate count and leaves lastReply_
    // alone.
    if (reply.isEmpty()) return reply;
    const QByteArray previous = lastReply_;
    lastReply_ = reply;
    // lastReply_ already holds the real reply, so a stale answer doesn't enter the history.
    // Countdown comes first in the test, so the count is spent even when there is no earlier
    // reply.
    if (Countdown(staleNth_) && !previous.isEmpty()) reply = previous;
    if (Countdown(duplicateNth_)) reply += reply;
    return reply;
}

QByteArray HalkRsDevice::Refuse(const QString& why)
{
    ++refused_;
    Note(QStringLiteral("REFUSED ") + why);
    return kRefusal;
}

char HalkRsDevice::StrayDigit(int block)
{
    if (!Countdown(strayNth_)) return char('0' + block);
    // The stray digit stays within its own group and wraps round: 5 gives 6, 7 gives 4 + 4 % 4 =
    // 4, and with three configuration blocks 2 gives 0. It thus names a block the panel has.
    if (block >= 4) return char('0' + 4 + (block - 4 + 1) % 4);
    return char('0' + (block + 1) % panel_.ConfigBlocks());
}

QByteArray HalkRsDevice::ReadReply(int block)
{
    // The test comes before StrayDigit, so a refused read doesn't use up a planned stray reply.
    // With three configuration blocks, block 3 falls between the two ranges and is refused.
    if (!((block >= 0 && block < panel_.ConfigBlocks()) || (block >= 4 && block <= 7)))
        return Refuse(QStringLiteral("a read of block %1").arg(QChar::fromLatin1(char('0' + block))));
    const char digit = StrayDigit(block);
    const QByteArray data = panel_.Block(digit - '0');
    return Header(digit) + data + char(Xor(data));
}

QByteArray HalkRsDevice::WriteCommand(int block)
{
    if (block < 0 || block >= panel_.ConfigBlocks())
        return Refuse(QStringLiteral("a write of block %1").arg(QChar::fromLatin1(char('0' + block))));
    // written_ stays empty until data has been stored, so this runs for write commands up to the
    // first stored block of a download.
    if (written_.empty()) panel_.DownloadStarted();
    dataStage_ = true;
    dataBlock_ = block;
    return Header(StrayDigit(block));
}

QByteArray HalkRsDevice::DataFrame(const QByteArray& frame)
{
    const QByteArray data = frame.left(256);
    if (Xor(data) != uint8_t(frame[256])) return Refuse(QStringLiteral("the data of block %1: bad check byte").arg(dataBlock_));
    panel_.WriteBlock(dataBlock_, data);
    written_.insert(dataBlock_);
    Note(QStringLiteral("WRITE block %1").arg(dataBlock_));
    return Header(StrayDigit(dataBlock_));
}

QByteArray HalkRsDevice::EndWrite()
{
    QStringList blocks;
    for (int b : written_) blocks << QString::number(b);
    Note(QStringLiteral("COMMIT blocks ") + (blocks.isEmpty() ? QStringLiteral("none") : blocks.join(u',')));
    if (!written_.empty()) panel_.DownloadEnded();
    written_.clear();
    return Header('X');
}

QByteArray HalkRsDevice::Poll(int keypad, int key)
{
    if (keypad < 0 || keypad > 3) return Refuse(QStringLiteral("a poll of keypad %1").arg(keypad));
    // The key is pressed before the status is built, so the reply is made from the state after it.
    if (key <= 11) panel_.PressKey(keypad, key);
    lastKeypad_ = keypad;
    return StatusReply(keypad);
}

QByteArray HalkRsDevice::StatusReply(int keypad)
{
    panel_.Update();
    const QDateTime t = panel_.Clock();
    QByteArray r = Header(char('0' + keypad));
    r += char(Bcd(t.time().hour()));
    r += char(Bcd(t.time().minute()));
    r += char(Bcd(t.time().second()));
    for (int n = 1; n <= 16; ++n) r += char(panel_.InputByte(n));
    for (int k = 1; k <= 6; ++k) r += char(panel_.OutputByte(k));
    r += char(panel_.ZoneByte(keypad));
    for (uint8_t row : panel_.LedRows(keypad)) r += char(row);
    // The check covers the 32 bytes after the 9-byte header: 3 of time, 16 inputs, 6 outputs, 1
    // zone and 6 LED rows.
    r += char(Xor(r.mid(9)));
    return r;
}

QByteArray HalkRsDevice::TroubleReply() const
{
    QByteArray r = Header('L');
    r += QByteArray(3, '\0');
    r += char(panel_.Troubles() & 0xFF);
    r += char(panel_.Troubles() >> 8);
    r += '=';
    r += kCr;
    return r;
}

QByteArray HalkRsDevice::ClockSetting(const QByteArray& frame)
{
    const QByteArray a = frame.mid(9, 6), b = frame.mid(15, 6);
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = FromBcd(uint8_t(a[i]));
    // Century and year are separate bytes: 0x20 and 0x24 give 20 * 100 + 24 = 2024. A bad BCD byte
    // arrives here as -1, and the test below refuses it before date or time is used.
    const QDate date(v[4] * 100 + v[5], v[3], v[2]);
    const QTime time(v[0], v[1]);
    if (a != b || std::find(std::begin(v), std::end(v), -1) != std::end(v) || !date.isValid() || !time.isValid())
        return Refuse(QStringLiteral("a clock setting %1").arg(QString::fromLatin1(frame.mid(9).toHex(' ').toUpper())));
    panel_.ClockSetByComputer(QDateTime(date, time));
    return rtckAck_ ? Header('K') : StatusReply(lastKeypad_);
}

QString HalkRsDevice::RequestsText() const
{
    // Must keep the order of Kind, since the index is the kind itself.
    static const char* names[kKinds] = {"read", "write", "data", "end", "poll", "trouble", "clock", "end-comm", "stay-online", "probe", "unknown"};
    QStringList parts;
    for (int k = 0; k < kKinds; ++k) parts << QStringLiteral("%1=%2").arg(QLatin1String(names[k])).arg(counts_[size_t(k)]);
    parts << QStringLiteral("refused=%1").arg(refused_) << QStringLiteral("dropped=%1").arg(dropped_);
    return QStringLiteral("REQUESTS ") + parts.join(u' ');
}

QString HalkRsDevice::OnCommand(const QStringList& w)
{
    const QString& c = w[0];
    auto number = [&](int i, int* out) {
        bool ok = false;
        *out = i < w.size() ? w[i].toInt(&ok) : 0;
        return ok && *out >= 1;
    };
    // Leaves *isB as it was on a wrong word, so a setting can be passed in directly.
    auto choice = [&](const char* a, const char* b, bool* isB) {
        if (w.size() != 2 || (w[1] != QLatin1String(a) && w[1] != QLatin1String(b))) return false;
        *isB = w[1] == QLatin1String(b);
        return true;
    };
    const QString ok = QStringLiteral("OK ") + w.join(u' ');
    if (c == QLatin1String("ng")) {
        int n = 0, count = 1;
        if (w.size() < 2 || w.size() > 3 || !number(1, &n) || (w.size() == 3 && !number(2, &count)))
            return QStringLiteral("ERROR ng N [COUNT] (both 1 or more)");
        ngNth_ = n;
        ngCount_ = count;
        ngLeft_ = 0;
        return ok;
    }
    if (c == QLatin1String("stray") || c == QLatin1String("stale") || c == QLatin1String("duplicate")) {
        int n = 0;
        if (w.size() != 2 || !number(1, &n)) return QStringLiteral("ERROR %1 N (1 or more)").arg(c);
        (c == QLatin1String("stray") ? strayNth_ : c == QLatin1String("stale") ? staleNth_ : duplicateNth_) = n;
        return ok;
    }
    if (c == QLatin1String("probe")) {
        bool on = false;
        if (!choice("off", "on", &on)) return QStringLiteral("ERROR probe on|off");
        probe_ = on;
        return ok;
    }
    if (c == QLatin1String("rtck-reply")) {
        if (!choice("status", "ack", &rtckAck_)) return QStringLiteral("ERROR rtck-reply status|ack");
        return ok;
    }
    if (c == QLatin1String("ex-reply")) {
        if (!choice("none", "ack", &exAck_)) return QStringLiteral("ERROR ex-reply none|ack");
        return ok;
    }
    if (c == QLatin1String("requests")) {
        if (w.size() == 2 && w[1] == QLatin1String("clear")) {
            counts_.fill(0);
            refused_ = dropped_ = 0;
            return ok;
        }
        return RequestsText();
    }
    // Words that aren't about the cable belong to the panel's own commands.
    return panel_.Command(w);
}

QString HalkRsDevice::Help() const
{
    return QStringLiteral(
               "  a Halk panel on its RS-232 service cable (block read and write, on-line polls,\n"
               "  troubles, clock, connection probe); image: 1024 bytes of configuration beginning\n"
               "  with VER.nn\n"
               "  Options: its commands, given at start: --version 06 --panel-id 123456 ...\n"
               "  Commands:\n"
               "    ng N [COUNT]        refuse the N-th request from now (and COUNT-1 more) with NG\n"
               "    stray N             the N-th block reply or acknowledgement names another block\n"
               "    stale N             answer the N-th request with the reply before it\n"
               "    duplicate N         send the N-th reply twice\n"
               "    probe on|off        answer the connection probe \"?\" (default on)\n"
               "    rtck-reply status|ack   the reply to a clock setting (default status)\n"
               "    ex-reply none|ack   the reply to the end-of-communication and stay-on-line\n"
               "                        commands (default none)\n"
               "    requests [clear]    REQUESTS read= write= data= end= poll= ... refused= dropped=\n")
        + HalkPanel::Help();
}

} // namespace zel::sim
