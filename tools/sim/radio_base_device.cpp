/*
 * Plays a radio base on a serial line: it cuts checksummed requests out of the received bytes,
 * answers them from a block memory and a few live arrays, and also sends bytes on a timer. OnBytes
 * finds a frame, Answer builds the reply and Faulted may spoil or hold it. Held replies and the
 * level stream leave through OnTime, and WakeInMs tells when that is next due. OnCommand changes
 * the same memory, arrays and fault countdowns, which steers later replies. The countdowns run
 * over replies, not requests: a request left unanswered does not advance them.
 */
#include "sim/radio_base_device.h"

#include <QStringList>
#include <chrono>
#include <cstring>

namespace zel::sim {

namespace {

// Taken from the steady clock, so a change of the system time cannot move lateAtMs_ or
// nextLevelMs_. The value means something only against other NowMs values.
qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int kRecords = 256; // the device records in the block memory
// Byte 648, the start of block 81: 48 names of 16 characters end exactly at kMemory, 648 + 768 =
// 1416.
constexpr int kNames = 81 * 8;

} // namespace

// Fills only the slots of the seven devices; the rest of memory_ stays zero, and a zero serial or
// type is what the 0D count takes as an empty slot. A later SetImage replaces all of memory_ but
// leaves the levels, counters, outputs and inputs set here.
RadioBaseDevice::RadioBaseDevice()
{
    // Polling period 12 s, the problem shown by the LED, outputs NO.
    memory_[2] = 0x01;
    // Its access identifier.
    const uint8_t id[8] = {0x4B, 0x1E, 0x20, 0x26, 0x07, 0x31, 0xA5, 0x5C};
    std::memcpy(memory_.data() + 224, id, 8);
    // Devices of several kinds.
    Register(1, 654321, 1, "Salon PIR", 0x01);
    Register(2, 0x00054321, 2, "Drzwi wejsciowe", 0);
    Register(3, 0x000ABCDE, 3, "Okno kuchnia", 0);          // two slots
    // Takes slots 5 to 8, so the next device cannot start before slot 9.
    Register(5, 0x00F1E240, 5, "Ekspander garaz", 0x47);    // four slots (upper bits set)
    Register(9, 0x00023456, 6, "Syrena", 0x06);             // two slots
    Register(11, 0x00034567, 10, "Sygnalizator", 0x18);     // two slots
    Register(13, 0x00045678, 7, "Sterownik", 0x01);
    for (int i = 0; i < 48; ++i) {
        levels_[i] = uint8_t(30 + i);
        counters_[i] = uint8_t(i % 5);
    }
    levels_[48] = 44;
    levels_[49] = 52;
    outputs_[0] = 0x05;
    inputs_[0] = 0x02;
}

// Writes one device into memory_, repeating the record for each slot its type occupies. Slots
// count from 1 and the last one used must not pass 48, since the offsets below are computed
// without a check.
void RadioBaseDevice::Register(int slot, uint32_t serial, int type, const char* name, uint8_t config)
{
    const int count = (type == 3 || type == 6 || type == 10) ? 2 : type == 5 ? 4 : 1;
    for (int k = 0; k < count; ++k) {
        const int s = slot + k;
        uint8_t* r = memory_.data() + kRecords + 8 * (s - 1);
        // Only the first slot keeps the serial's bits above the lowest 20: 0x00F1E240 becomes
        // 0x0001E240 in the device's other slots.
        const uint32_t v = k == 0 ? serial : (serial & 0xFFFFF);
        // The serial goes in low byte first: 654321 is 0x09FBF1 and is stored as F1 FB 09.
        r[0] = uint8_t(v);
        r[1] = uint8_t(v >> 8);
        r[2] = uint8_t(v >> 16);
        r[3] = uint8_t(s - 1);
        r[4] = uint8_t(k);
        // A type of 0 marks a continuation slot, so a device of several slots is counted once by
        // the 0D request.
        memory_[128 + s - 1] = uint8_t(k == 0 ? type : 0);
        memory_[16 + s - 1] = 20;
        memory_[64 + s - 1] = type == 10 ? uint8_t(k == 0 ? 4 : 24) : config;
        char text[17];
        std::memset(text, ' ', 16);
        text[16] = 0;
        const int n = int(std::min<size_t>(std::strlen(name), 16));
        std::memcpy(text, name, n);
        // Further slots end in their number, over the last three characters: slot 6 reads
        // "Ekspander gar  6". The terminating zero lands in text[16], which is not copied.
        if (k > 0) std::snprintf(text + 13, 4, " %2d", s);
        std::memcpy(memory_.data() + kNames + 16 * (s - 1), text, 16);
    }
}

QByteArray RadioBaseDevice::Image() const { return QByteArray(reinterpret_cast<const char*>(memory_.data()), kMemory); }

// An image of another size is ignored without a message; CheckImage is what gives the reason.
void RadioBaseDevice::SetImage(const QByteArray& image)
{
    if (image.size() == kMemory) std::memcpy(memory_.data(), image.constData(), kMemory);
}

// On a wrong size it writes through why, which must then not be null; on success why is left
// untouched.
bool RadioBaseDevice::CheckImage(const QByteArray& image, QString* why) const
{
    if (image.size() == kMemory) return true;
    *why = QStringLiteral("a radio base image holds %1 bytes (177 blocks of 8), not %2").arg(kMemory).arg(image.size());
    return false;
}

QByteArray RadioBaseDevice::Frame(uint8_t code, const QByteArray& data)
{
    QByteArray f;
    f.append(char(0xFF));
    f.append(char(0xFF));
    f.append(char(data.size() + 2));
    f.append(char(code));
    f.append(data);
    unsigned sum = 0;
    // The two FF bytes count too. For a frame without data they and the length 02 add up to 0x200,
    // so the checksum equals the code: FF FF 02 0C 0C.
    for (char c : f) sum += uint8_t(c);
    f.append(char(sum & 0xFF));
    return f;
}

// Applies the armed faults to a finished reply, at most one for each. The changed replies are
// built anew by Frame, so their length and checksum are right and only the content is off. A reply
// that is cut short returns first and does not advance the block countdowns.
QByteArray RadioBaseDevice::Faulted(QByteArray reply, bool blockReply)
{
    if (reply.isEmpty()) return reply;
    if (shortNth_ > 0 && --shortNth_ == 0) {
        // The same code with only its first data byte.
        const uint8_t code = uint8_t(reply[3]);
        // A frame has five bytes besides its data, hence size - 5. A reply without data comes out
        // unchanged.
        const QByteArray data = reply.mid(4, std::min<qsizetype>(1, reply.size() - 5));
        Note(QStringLiteral("short reply %1").arg(code, 2, 16, QLatin1Char('0')));
        return Frame(code, data);
    }
    if (blockReply && otherBlockNth_ > 0 && --otherBlockNth_ == 0) {
        QByteArray data = reply.mid(4, reply.size() - 5);
        // Only the number moves on, from 176 round to 0; the eight bytes still belong to the block
        // that was asked for.
        data[0] = char((uint8_t(data[0]) + 1) % kBlocks);
        Note(QStringLiteral("block reply names block %1").arg(uint8_t(data[0])));
        return Frame(uint8_t(reply[3]), data);
    }
    if (blockReply && lateBlockNth_ > 0 && --lateBlockNth_ == 0 && late_.isEmpty()) {
        // Held back; the requests after it are answered meanwhile.
        late_ = reply;
        // OnTime sends it once this time has come; the empty result keeps OnBytes from sending
        // anything now.
        lateAtMs_ = NowMs() + lateBlockMs_;
        Note(QStringLiteral("block reply %1 held %2 ms").arg(uint8_t(reply[4])).arg(lateBlockMs_));
        return {};
    }
    return reply;
}

// Requests may arrive split or several at once: the loop answers each complete one in order and
// leaves an unfinished one in pending_ for the next call.
QByteArray RadioBaseDevice::OnBytes(const QByteArray& received)
{
    pending_.append(received);
    QByteArray out;
    for (;;) {
        const int start = pending_.indexOf(QByteArray("\xFF\xFF", 2));
        if (start < 0) {
            // A last FF may be the first half of a start whose second half is still to come.
            if (pending_.endsWith(char(0xFF))) pending_ = pending_.right(1);
            else pending_.clear();
            break;
        }
        pending_.remove(0, start);
        if (pending_.size() < 3) break;
        const int length = uint8_t(pending_[2]);
        // Dropping one byte instead of three finds a frame behind a stray FF: in FF FF FF 02 the
        // length reads as 255, and one byte later as 2. The upper limit 11 is a block write: code,
        // block number, 8 bytes, checksum.
        if (length < 2 || length > 11) {
            pending_.remove(0, 1);
            continue;
        }
        if (pending_.size() < length + 3) break;
        const QByteArray frame = pending_.left(length + 3);
        unsigned sum = 0;
        for (int i = 0; i < length + 2; ++i) sum += uint8_t(frame[i]);
        if (uint8_t(sum) != uint8_t(frame[length + 2])) {
            Note(QStringLiteral("bad checksum"));
            // Again a single byte, because a good frame may begin inside the bad one.
            pending_.remove(0, 1);
            continue;
        }
        pending_.remove(0, length + 3);
        // Any request ends the level stream.
        if (streaming_) {
            // Done before Answer, so a repeated 0F request ends the old stream and then starts a
            // new one.
            streaming_ = false;
            Note(QStringLiteral("stream off"));
        }
        const uint8_t code = uint8_t(frame[3]);
        // Code 00 alone counts as a block reply; the answer to a block write does not advance
        // those countdowns.
        out.append(Faulted(Answer(code, frame.mid(4, length - 2)), code == 0x00));
    }
    return out;
}

// Builds the reply to one checked request. An empty result means silence, given for an unknown
// code, a block or group out of range, or a block write with too few bytes. Elsewhere a missing
// argument reads as 0.
QByteArray RadioBaseDevice::Answer(uint8_t code, const QByteArray& args)
{
    const auto arg = [&](int i) { return i < args.size() ? uint8_t(args[i]) : uint8_t(0); };
    const auto bytes = [](const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); };
    switch (code) {
    case 0x00: {
        const int b = arg(0);
        if (b >= kBlocks) return {};
        return Frame(0x00, QByteArray(1, char(b)) + bytes(memory_.data() + 8 * b, 8));
    }
    case 0x01: {
        const int b = arg(0);
        if (b >= kBlocks || args.size() < 9) return {};
        std::memcpy(memory_.data() + 8 * b, args.constData() + 1, 8);
        return Frame(0x01, QByteArray(1, char(b)));
    }
    case 0x02: case 0x0B: {
        const int g = arg(0);
        if (g > 5) return {};
        QByteArray d(1, char(g));
        for (int i = 0; i < 8; ++i) {
            const int s = 8 * g + i;
            // Statuses live in byte 5 of each record, so block reads and writes reach them too;
            // the counters are kept apart from the block memory.
            d.append(char(code == 0x02 ? memory_[kRecords + 8 * s + 5] : counters_[s]));
        }
        return Frame(code, d);
    }
    case 0x03: return Frame(0x03, bytes(outputs_.data(), 6) + QByteArray(1, char(moduleTamper_)));
    case 0x04:
        testMode_ = arg(0) != 0;
        return Frame(0x04, {});
    case 0x05: {
        const int m = arg(0);
        if (m > 6) return {};
        if (m == 6) return Frame(0x05, QByteArray(1, char(6)) + bytes(levels_.data() + 48, 2));
        return Frame(0x05, QByteArray(1, char(m)) + bytes(levels_.data() + 8 * m, 8));
    }
    case 0x06: {
        // Serial 0 stands for no device, which is why the offer command refuses it.
        if (offeredSerial_ == 0) return Frame(0x06, {});
        QByteArray d;
        d.append(char(offeredSerial_));
        d.append(char(offeredSerial_ >> 8));
        d.append(char(offeredSerial_ >> 16));
        d.append(char(offeredType_));
        return Frame(0x06, d);
    }
    case 0x07: return Frame(0x07, bytes(inputs_.data(), 3));
    case 0x08: {
        const QStringList parts = version_.split(u'.');
        const int major = parts.value(0).toInt();
        // Padding to two characters keeps both at() calls below within the text: "1.05" and "1.5"
        // are both sent as 1, 0, 5.
        const QString minor = parts.value(1).rightJustified(2, u'0');
        QByteArray d;
        d.append(char(major));
        d.append(char(minor.at(0).digitValue()));
        d.append(char(minor.at(1).digitValue()));
        d.append(char(supply_));
        d.append(char(busMode_));
        d.append(char(busAddress_));
        d.append(char(testMode_ ? 1 : 0));
        return Frame(0x08, d);
    }
    case 0x09: return Frame(0x09, bytes(violations_.data(), 6));
    case 0x0A:
        if (arg(0) == 2) memory_[116] = 0;
        return Frame(0x0A, {});
    case 0x0C: return Frame(0x0C, {});
    case 0x0D: {
        int n = 0;
        for (int s = 0; s < 48; ++s) {
            const uint8_t* r = memory_.data() + kRecords + 8 * s;
            // Needs both a serial and a type, so continuation slots drop out: the devices set up
            // by the constructor give 7, though they fill 13 slots.
            if ((r[0] | r[1] | r[2]) && memory_[128 + s] != 0) ++n;
        }
        QByteArray d;
        for (int v : {12, 0, 0}) {
            d.append(char(v >> 8));
            d.append(char(v));
        }
        d.append(char(n));
        return Frame(0x0D, d);
    }
    case 0x0F:
        // The request gets no frame of its own; the first level byte, 20 ms from now, is the only
        // answer.
        streaming_ = true;
        streamCount_ = 0;
        nextLevelMs_ = NowMs() + 20;
        Note(QStringLiteral("stream on"));
        return {};
    default: return {};
    }
}

// Returns what has come due: first the held block reply, then the stream's level bytes.
QByteArray RadioBaseDevice::OnTime()
{
    const qint64 now = NowMs();
    QByteArray out;
    // The swap also empties late_, and an empty late_ is what lets another reply be held.
    if (!late_.isEmpty() && lateAtMs_ <= now) out.swap(late_);
    if (!streaming_) return out;
    // After a long pause one call stops at 64 bytes; the levels left over are still due and follow
    // at the next call.
    while (nextLevelMs_ <= now && out.size() < 64) {
        ++streamCount_;
        uint8_t level = uint8_t(35 + (streamCount_ % 20));
        // Levels run through 35..54, below bit 7, so the mark does not disturb the value: the 50th
        // byte is 45 with the bit set, 0xAD.
        if (streamCount_ % 50 == 0) level |= 0x80;
        out.append(char(level));
        // Steps from the planned time, not from now, so a late call does not slow the stream down.
        nextLevelMs_ += 20;
    }
    return out;
}

// Gives the wait until the earlier of the held reply and the next level byte, 0 if it is overdue,
// or -1 if neither is waiting.
int RadioBaseDevice::WakeInMs() const
{
    qint64 due = -1;
    if (!late_.isEmpty()) due = lateAtMs_;
    if (streaming_ && (due < 0 || nextLevelMs_ < due)) due = nextLevelMs_;
    return due < 0 ? -1 : int(std::max<qint64>(0, due - NowMs()));
}

// Expects at least one word, the command. A bad argument gives an ERROR line and changes nothing;
// an empty result means the word is none of the commands here.
QString RadioBaseDevice::OnCommand(const QStringList& w)
{
    const QString& c = w[0];
    const QString ok = QStringLiteral("OK ") + w.join(u' ');
    // A missing or malformed number becomes -1, so the range checks below reject it together with
    // negative ones.
    const auto number = [&](int i, int base = 10) {
        bool good = false;
        const int v = i < w.size() ? w[i].toInt(&good, base) : -1;
        return good ? v : -1;
    };
    if (c == QLatin1String("get")) {
        const int offset = number(1), n = number(2);
        if (offset < 0 || n < 0 || offset + n > kMemory) return QStringLiteral("ERROR get OFFSET N (inside %1 bytes)").arg(kMemory);
        return QStringLiteral("GET %1 %2").arg(offset).arg(QString::fromLatin1(Image().mid(offset, n).toHex()));
    }
    if (c == QLatin1String("set")) {
        const int offset = number(1);
        const QByteArray data = QByteArray::fromHex(w.value(2).toLatin1());
        if (offset < 0 || data.isEmpty() || offset + data.size() > kMemory) return QStringLiteral("ERROR set OFFSET HEX");
        std::memcpy(memory_.data() + offset, data.constData(), data.size());
        return ok;
    }
    if (c == QLatin1String("version")) {
        if (w.size() != 2 || !w[1].contains(u'.')) return QStringLiteral("ERROR version TEXT (as 1.05)");
        version_ = w[1];
        return ok;
    }
    if (c == QLatin1String("offer")) {
        const int serial = number(1), type = number(2);
        if (serial <= 0 || type < 0 || type > 255) return QStringLiteral("ERROR offer SERIAL TYPE");
        offeredSerial_ = uint32_t(serial);
        offeredType_ = uint8_t(type);
        return ok;
    }
    if (c == QLatin1String("level") || c == QLatin1String("status") || c == QLatin1String("counter")) {
        const int slot = number(1), v = number(2);
        // Only level reaches 50, for the two reference levels. A status goes straight into the
        // block memory: slot 1 is byte 261, in block 32.
        if (slot < 1 || slot > (c == QLatin1String("level") ? 50 : 48) || v < 0 || v > 255)
            return QStringLiteral("ERROR %1 SLOT VALUE").arg(c);
        if (c == QLatin1String("level")) levels_[slot - 1] = uint8_t(v);
        else if (c == QLatin1String("counter")) counters_[slot - 1] = uint8_t(v);
        else memory_[kRecords + 8 * (slot - 1) + 5] = uint8_t(v);
        return ok;
    }
    if (c == QLatin1String("short") || c == QLatin1String("otherblock")) {
        // The count includes the next reply, so 1 hits that one. A new value replaces a countdown
        // still running.
        const int n = number(1);
        if (n < 1) return QStringLiteral("ERROR %1 N (1 or more)").arg(c);
        (c == QLatin1String("short") ? shortNth_ : otherBlockNth_) = n;
        return ok;
    }
    if (c == QLatin1String("lateblock")) {
        const int n = number(1), ms = number(2);
        // A delay of 0 is accepted: the reply still leaves through OnTime instead of OnBytes.
        if (n < 1 || ms < 0 || w.size() != 3) return QStringLiteral("ERROR lateblock N MS (N 1 or more)");
        lateBlockNth_ = n;
        lateBlockMs_ = ms;
        return ok;
    }
    // Asking here leaves the stream running, unlike a request on the line.
    if (c == QLatin1String("stream")) return streaming_ ? QStringLiteral("STREAM on") : QStringLiteral("STREAM off");
    return {};
}

QString RadioBaseDevice::Help() const
{
    return QStringLiteral(
        "  the radio base Kelvora: 177 blocks of 8 bytes (configuration and device names),\n"
        "  seven devices of several types, live statuses and levels, the level stream, a new\n"
        "  device to register; image: 1416 bytes (the 177 blocks)\n"
        "  Options: its commands, given at start: --version 1.03 ...\n"
        "  Commands:\n"
        "    get OFFSET N        GET OFFSET HEX: N bytes of the block memory\n"
        "    set OFFSET HEX      stores the bytes into the block memory\n"
        "    version TEXT        the version it reports (1.05)\n"
        "    offer SERIAL TYPE   a new device transmits (taken by the next 06 request)\n"
        "    level SLOT VALUE    a slot's level byte (49, 50: the reference levels)\n"
        "    status SLOT VALUE   a slot's status byte\n"
        "    counter SLOT VALUE  a slot's counter (the counters reply's byte)\n"
        "    short N             the N-th reply from now is cut short (length and checksum fit)\n"
        "    otherblock N        the N-th block reply names the next block\n"
        "    lateblock N MS      the N-th block reply goes out MS late (later requests are\n"
        "                        answered meanwhile)\n"
        "    stream              STREAM on|off: whether the level stream runs\n");
}

} // namespace zel::sim
