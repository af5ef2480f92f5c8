/*
 * Plays a radio receiver's end of a serial request/answer protocol on top of a 2046-byte memory
 * image. Received bytes gather in pending_, OnBytes cuts out the requests whose sum is right,
 * Answer serves each one, and Reply gives each answer its ten-byte form. Writes go straight into
 * image_, so later reads and the text commands see the same bytes. The text commands also arm
 * countdown faults and queue presses, which later requests use up. A single answer can be held
 * back in late_: WakeInMs tells the loop when it is due and OnTime hands it out.
 */
#include "sim/receiver_device.h"

namespace zel::sim {

namespace {

// Keeps the low 8 bits of the total: 55 00 FF FF adds up to 0x253, so the sum is 0x53. n must not
// go past the end of b.
uint8_t Sum(const QByteArray& b, int n)
{
    unsigned s = 0;
    for (int i = 0; i < n; ++i) s += uint8_t(b[i]);
    return uint8_t(s);
}

// Takes decimal, or hex after 0x. The result must fit a signed int, and *value is overwritten with
// 0 when the text is no number.
bool Number(const QString& text, int* value)
{
    bool ok = false;
    *value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok;
}

// The serial is cut to 28 bits, which leaves the high nibble of byte 0 at zero, and the counter to
// 16. Serial 1037 (0x40D) with counter 0x0101 gives 00 00 04 0D 01 01.
std::array<uint8_t, 6> RemoteEntry(uint32_t serial, int counter)
{
    return {uint8_t((serial >> 24) & 0x0F), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
            uint8_t(counter >> 8), uint8_t(counter)};
}

} // namespace

ReceiverDevice::ReceiverDevice()
{
    image_ = QByteArray(kReceiverImageSize, '\0');
    // Channel 1 5 s, 2 10 s, 3 15 s, 4 20 s; channel 1 BI, 2 MONO, 3 and 4 PULS.
    const char settings[6] = {20, 15, 10, 5, 0x09, 0x00};
    image_.replace(0, 6, QByteArray(settings, 6));
}

LineSettings ReceiverDevice::DefaultLine() const
{
    LineSettings s;
    s.baud = 1200;
    s.dataBits = 8;
    s.parity = 'N';
    s.stopBits = 1;
    return s;
}

// Only the length counts, whatever the content: the offsets n * 6 used everywhere for entries
// 0..340 rely on it.
bool ReceiverDevice::CheckImage(const QByteArray& image, QString* why) const
{
    if (image.size() == kReceiverImageSize) return true;
    *why = QStringLiteral("a receiver image has %1 bytes, not %2").arg(kReceiverImageSize).arg(image.size());
    return false;
}

// The payload is padded with zeros or cut to 8 bytes, so an answer has ten bytes whatever the
// caller passes. The channel count is merged into the kind: 0xC0 goes out as 0xC2 or 0xC4.
QByteArray ReceiverDevice::Reply(uint8_t kind, const QByteArray& payload) const
{
    QByteArray b(1, char(kind | (channels_ == 4 ? 0x04 : 0x02)));
    b += payload.leftJustified(8, '\0', true);
    b += char(Sum(b, 9));
    return b;
}

QByteArray ReceiverDevice::EntryReply(int n) const
{
    // On the wire, entries from 1 on sit two bytes higher than in image_: entry 1 has address 8
    // but image offset 6, entry 340 has 2042 and 2040.
    const int address = n == 0 ? 0 : n * 6 + 2;
    QByteArray p;
    p += char(address >> 8);
    p += char(address & 0xFF);
    p += image_.mid(n * 6, 6);
    return Reply(0xC0, p);
}

QByteArray ReceiverDevice::OnBytes(const QByteArray& received)
{
    pending_ += received;
    QByteArray reply;
    for (;;) {
        const qsizetype start = pending_.indexOf(char(0x55));
        if (start < 0) {
            pending_.clear();
            break;
        }
        pending_.remove(0, start);
        // A lone 0x55 stays for the next call, since the byte after it decides the length.
        if (pending_.size() < 2) break;
        const uint8_t kind = uint8_t(pending_[1]);
        // A write is 4 header bytes, 6 entry bytes and the sum; a read has the header and the sum
        // only. Any other second byte starts no request.
        const int length = kind == 0x01 ? 11 : kind == 0x00 ? 5 : 0;
        if (length == 0) {
            pending_.remove(0, 1);
            continue;
        }
        if (pending_.size() < length) break;
        // Only the 0x55 is dropped on a wrong sum, because a real request may begin among the
        // bytes just tested.
        if (uint8_t(pending_[length - 1]) != Sum(pending_, length - 1)) {
            pending_.remove(0, 1);
            continue;
        }
        QByteArray answer = Answer(pending_.left(length));
        pending_.remove(0, length);
        // Requests without an answer do not move the countdown. With N = 2 the first answer goes
        // out and the second is held. If late_ is still occupied at that moment, the answer goes
        // out normally and the countdown is spent.
        if (!answer.isEmpty() && lateNth_ > 0 && --lateNth_ == 0 && late_.isEmpty()) {
            // Held back; the requests after it are answered meanwhile.
            late_ = answer;
            lateAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateMs_);
            continue;
        }
        reply += answer;
    }
    return reply;
}

QByteArray ReceiverDevice::OnTime()
{
    if (late_.isEmpty() || std::chrono::steady_clock::now() < lateAt_) return {};
    QByteArray reply;
    // The swap empties late_, so the answer goes out once and the place is free for another.
    reply.swap(late_);
    return reply;
}

int ReceiverDevice::WakeInMs() const
{
    if (late_.isEmpty()) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(lateAt_ - std::chrono::steady_clock::now()).count();
    // An overdue answer must read as 0, because a negative number means that nothing is waiting.
    return int(std::max<long long>(0, left));
}

// Expects a whole request with a right sum, as OnBytes cuts it. An empty result means silence on
// the line.
QByteArray ReceiverDevice::Answer(const QByteArray& request)
{
    const int address = (uint8_t(request[2]) << 8) | uint8_t(request[3]);
    if (request[1] == 0x00 && address == 0xFFFF) {
        ++readNew_;
        // "learn none" goes before the queue and lasts for one request; queued presses stay for
        // later ones.
        if (noCode_) {
            noCode_ = false;
            return Reply(0xB0, QByteArray(1, '\0'));
        }
        const auto now = std::chrono::steady_clock::now();
        if (presses_.empty() || now < nextPressAt_) return Reply(0xB0, QByteArray(1, '\x01'));
        const Press press = presses_.front();
        presses_.pop_front();
        // The gap runs from this report, not from when the press was queued, so a request 300 ms
        // later still gets status 01.
        nextPressAt_ = now + std::chrono::milliseconds(800);
        // The battery state is read when the code is reported, so switching it also affects
        // presses already queued.
        QByteArray code(1, char(lowBattery_ ? 0xFF : 0x00));
        for (uint8_t e : press.entry) code += char(e);
        return Reply(0xB0, QByteArray(1, '\xFF')) + Reply(0xA0, code);
    }
    // Undoes the mapping in EntryReply: 14 gives (14 - 2) / 6 = entry 2, while 9 leaves a
    // remainder and stays -1.
    int n = -1;
    if (address == 0) n = 0;
    else if (address >= 8 && (address - 2) % 6 == 0 && (address - 2) / 6 <= 340) n = (address - 2) / 6;
    if (n < 0) return {};
    if (request[1] == 0x00) {
        ++reads_;
        return EntryReply(n);
    }
    ++writes_;
    QByteArray entry = request.mid(4, 6);
    if (wrongEchoNth_ > 0 && --wrongEchoNth_ == 0) {
        // The XOR flips four bits, so the stored byte surely differs from the one sent. EntryReply
        // reads the image back, so the echo shows the change too.
        entry[5] = char(uint8_t(entry[5]) ^ 0x5A);
        ++wrongEchoes_;
    }
    image_.replace(n * 6, 6, entry);
    return EntryReply(n);
}

QString ReceiverDevice::StateText() const
{
    return QStringLiteral("STATE channels=%1 reads=%2 writes=%3 readnew=%4 wrongechoes=%5 presses=%6")
        .arg(channels_).arg(reads_).arg(writes_).arg(readNew_).arg(wrongEchoes_).arg(presses_.size());
}

// Each known command returns some text, errors included; an empty result means that the first word
// is no command of this device.
QString ReceiverDevice::OnCommand(const QStringList& w)
{
    if (w.isEmpty()) return {};
    const QString& c = w[0];
    int n = 0;
    if (c == QLatin1String("channels")) {
        if (w.size() != 2 || !Number(w[1], &n) || (n != 2 && n != 4)) return QStringLiteral("ERROR channels 2|4");
        channels_ = n;
        return QStringLiteral("OK channels");
    }
    if (c == QLatin1String("fill")) {
        if (w.size() != 2 || !Number(w[1], &n) || n < 0 || n > 340) return QStringLiteral("ERROR fill 0..340");
        // Runs over all 340 remotes, so entries above n left from an earlier fill are cleared.
        // Entry 0, the settings, is not touched.
        for (int k = 1; k <= 340; ++k) {
            const auto e = k <= n ? RemoteEntry(uint32_t(1000 + 37 * k), 0x0100 + k) : std::array<uint8_t, 6>{};
            for (int i = 0; i < 6; ++i) image_[k * 6 + i] = char(e[size_t(i)]);
        }
        return QStringLiteral("OK fill");
    }
    if (c == QLatin1String("zero-serial")) {
        if (w.size() != 2 || !Number(w[1], &n) || n < 1 || n > 340) return QStringLiteral("ERROR zero-serial 1..340");
        for (int i = 0; i < 4; ++i) image_[n * 6 + i] = 0;
        return QStringLiteral("OK zero-serial");
    }
    if (c == QLatin1String("set")) {
        if (w.size() != 8 || !Number(w[1], &n) || n < 0 || n > 340) return QStringLiteral("ERROR set N six bytes");
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            const int v = w[2 + i].toInt(&ok, 16);
            if (!ok || v < 0 || v > 255) return QStringLiteral("ERROR set: bad byte ") + w[2 + i];
            image_[n * 6 + i] = char(v);
        }
        return QStringLiteral("OK set");
    }
    if (c == QLatin1String("entry")) {
        if (w.size() != 2 || !Number(w[1], &n) || n < 0 || n > 340) return QStringLiteral("ERROR entry 0..340");
        return QStringLiteral("ENTRY %1 ").arg(n) + QString::fromLatin1(image_.mid(n * 6, 6).toHex(' ').toUpper());
    }
    if (c == QLatin1String("count")) {
        // Stops at the first entry of six zero bytes, so entries behind a gap are not counted. An
        // entry with serial 0 but a counter still counts.
        int k = 1;
        while (k <= 340 && image_.mid(k * 6, 6) != QByteArray(6, '\0')) ++k;
        return QStringLiteral("COUNT %1").arg(k - 1);
    }
    if (c == QLatin1String("learn")) {
        if (w.size() == 2 && w[1] == QLatin1String("none")) {
            noCode_ = true;
            return QStringLiteral("OK learn");
        }
        int serial = 0, c1 = 0x0010, c2 = -1, serial2 = -1;
        if (w.size() < 2 || w.size() > 5 || !Number(w[1], &serial) || (w.size() > 2 && !Number(w[2], &c1)) ||
            (w.size() > 3 && !Number(w[3], &c2)) || (w.size() > 4 && !Number(w[4], &serial2)))
            return QStringLiteral("ERROR learn SERIAL [C1 [C2 [SERIAL2]]] | learn none");
        // The counter wraps at 16 bits: after C1 0xFFFF the default C2 is 0.
        if (c2 < 0) c2 = (c1 + 1) & 0xFFFF;
        if (serial2 < 0) serial2 = serial;
        // Makes the first press due at once, but only for an empty queue; with presses still
        // waiting, the running gap stays in force.
        if (presses_.empty()) nextPressAt_ = std::chrono::steady_clock::now();
        presses_.push_back({RemoteEntry(uint32_t(serial), c1)});
        presses_.push_back({RemoteEntry(uint32_t(serial2), c2)});
        return QStringLiteral("OK learn");
    }
    if (c == QLatin1String("low-battery")) {
        if (w.size() != 2) return QStringLiteral("ERROR low-battery on|off");
        lowBattery_ = w[1] == QLatin1String("on");
        return QStringLiteral("OK low-battery");
    }
    if (c == QLatin1String("wrong-echo")) {
        if (w.size() != 2 || !Number(w[1], &n) || n < 1) return QStringLiteral("ERROR wrong-echo N");
        wrongEchoNth_ = n;
        return QStringLiteral("OK wrong-echo");
    }
    if (c == QLatin1String("late")) {
        int ms = 0;
        if (w.size() != 3 || !Number(w[1], &n) || n < 1 || !Number(w[2], &ms) || ms < 0)
            return QStringLiteral("ERROR late N MS");
        lateNth_ = n;
        lateMs_ = ms;
        return QStringLiteral("OK late");
    }
    if (c == QLatin1String("state")) return StateText();
    return {};
}

QString ReceiverDevice::Help() const
{
    return QStringLiteral(
        "  A radio receiver (Venl 2, Quor 4 channels) in its computer-link mode.\n"
        "  Commands:\n"
        "    channels 2|4            the model\n"
        "    fill N                  remotes in entries 1..N, the rest empty\n"
        "    zero-serial N           entry N keeps its counter, its serial becomes 0\n"
        "    set N HH HH HH HH HH HH the six bytes of entry N\n"
        "    entry N                 ENTRY N and its six bytes\n"
        "    count                   COUNT: entries before the first empty one\n"
        "    learn SERIAL [C1 [C2 [SERIAL2]]]  two presses of a remote for the read-new requests\n"
        "                            (\"learn none\": the next read-new answer says no code)\n"
        "    low-battery on|off      the learned codes report a low battery\n"
        "    wrong-echo N            the N-th write from now is stored and echoed changed\n"
        "    late N MS               the N-th answer from now goes out MS late (the requests\n"
        "                            after it are answered meanwhile)\n"
        "    state                   STATE channels= reads= writes= readnew= wrongechoes= presses=\n");
}

} // namespace zel::sim
