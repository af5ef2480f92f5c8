/*
 * Plays an LCD keypad that serves its memory image over a packet link. Received bytes gather in a
 * buffer, from which OnBytes cuts packets and verifies their check byte; Answer then reads or
 * changes the image and updates the counters, the phase and the write log. The joined replies pass
 * through WithStray, which can add a planned extra frame. Text commands inspect and alter the same
 * state, so a test can prepare a disturbance and afterwards ask what the other side did.
 */
#include "sim/lcd_keypad_device.h"

namespace zel::sim {

namespace {

// A 16-character name field, blank-padded.
QByteArray NameField(const QByteArray& text) { return text.leftJustified(16, ' ', true); }

// Decimal, or hexadecimal with "0x".
bool ParseNumber(const QString& text, int* value)
{
    // Negative numbers parse too, so callers check the range themselves.
    bool ok = false;
    *value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok;
}

QString HexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

// Works from the last byte back to the first: rotate the accumulator left by one bit, then add 13
// and the byte, modulo 256. For the single byte 0x01, 0x59 rotates to 0xB2, plus 13 is 0xBF, plus
// 1 is 0xC0. The start byte is not part of the sum, so callers leave it out.
uint8_t KeypadCheckByte(const QByteArray& commandAndPayload)
{
    uint8_t acc = 0x59;
    for (qsizetype i = commandAndPayload.size() - 1; i >= 0; --i) {
        acc = uint8_t((acc << 1) | (acc >> 7));
        acc = uint8_t(acc + 13 + uint8_t(commandAndPayload[i]));
    }
    return acc;
}

QByteArray KeypadPacket(uint8_t command, const QByteArray& payload)
{
    QByteArray packet(1, char(kKeypadStart));
    packet += char(command);
    packet += payload;
    packet += char(KeypadCheckByte(packet.mid(1)));
    return packet;
}

// The image has its full size from the start, because Answer indexes it without a check of its
// length.
LcdKeypadDevice::LcdKeypadDevice() { image_ = DefaultImage(); }

LineSettings LcdKeypadDevice::KeypadLine()
{
    LineSettings s;
    s.baud = 4800;
    s.dataBits = 8;
    s.parity = 'N';
    s.stopBits = 1;
    return s;
}

QByteArray LcdKeypadDevice::DefaultImage()
{
    QByteArray im(kKeypadImageSize, char(0xFF));
    // Replaces as many bytes as it inserts, so the image keeps its size and later offsets stay
    // put.
    auto put = [&](int at, const QByteArray& bytes) { im.replace(at, bytes.size(), bytes); };
    im[0] = 0;
    put(1, "206");
    // State messages.
    const struct {
        int at;
        const char* text;
    } messages[] = {
        {4, "Strefa gotowa"},    {20, "Czas na wyjscie"},   {36, "Czuwanie"},          {52, "Czas na wejscie"},
        {68, "Czuwanie ciche"},  {84, "ALARM!"},            {100, "ALARM POZAROWY!"},  {116, "Pamiec alarmu"},
        {132, "Pamiec al. poz."}, {148, "Awaria"},          {164, "Czekam na dane"},   {180, "Opusc obiekt"},
        {196, "Zal. czuw. ciche"}, {230, "Zal. czuwanie"},  {246, "Wyl. czuwanie"},    {1158, "Skasowano alarm"},
        {1532, "Blokada wejsc"},
    };
    for (const auto& m : messages) put(m.at, NameField(m.text));
    // Options: zone 1 served here; '*' and '-' for the input states; clock
    // "12:00", menu A; text message, exit time shown, sounds on; key
    // backlight auto, LCD backlight auto 0-1; eight inputs shown per zone.
    const char options[] = {'\x01', '*', '-', '\x01', '\x25', '\x25', 8, 8, 8, 8,
                            '\xFF', 0, '\xFF', 0, '\xFF', 0, '\xFF', 0};
    // The explicit length matters: the options contain zero bytes, at which a plain C string would
    // end.
    put(212, QByteArray(options, sizeof options));
    // Each zone has 13 names of 16 bytes, the master first, so zone 2 starts at 262 + 208 = 470.
    // The last user of zone 4 sits at 1078 and ends right before the zone names at 1094.
    for (int z = 1; z <= 4; ++z) {
        put(262 + 16 * (13 * (z - 1)), NameField("Master strefy " + QByteArray::number(z)));
        for (int r = 1; r < 13; ++r) put(262 + 16 * (13 * (z - 1) + r), NameField("Uzytkownik " + QByteArray::number(r)));
        put(1094 + 16 * (z - 1), NameField("Strefa " + QByteArray::number(z)));
    }
    for (int i = 1; i <= 16; ++i) put(1174 + 16 * (i - 1), NameField("Wejscie " + QByteArray::number(i)));
    for (int i = 1; i <= 6; ++i) put(1430 + 16 * (i - 1), NameField("Wyjscie " + QByteArray::number(i)));
    // Keypad-style input symbols: OK, blocked, violated, tamper, alarm memory, tamper memory.
    put(1526, ".BNSAP");
    put(1548, QByteArray(4, '\0'));
    return im;
}

// Cuts or pads to exactly kKeypadImageSize, the length that the address checks elsewhere count on.
// Counters and the write log are left alone.
void LcdKeypadDevice::SetImage(const QByteArray& image)
{
    image_ = image.left(kKeypadImageSize);
    if (image_.size() < kKeypadImageSize) image_.append(QByteArray(kKeypadImageSize - image_.size(), char(0xFF)));
}

QByteArray LcdKeypadDevice::OnBytes(const QByteArray& received)
{
    pending_ += received;
    QByteArray reply;
    for (;;) {
        const qsizetype start = pending_.indexOf(char(kKeypadStart));
        if (start < 0) {
            ignored_ += int(pending_.size());
            pending_.clear();
            break;
        }
        ignored_ += int(start);
        pending_.remove(0, start);
        // A start byte alone stays buffered until its command byte arrives in a later call.
        if (pending_.size() < 2) break;
        const uint8_t command = uint8_t(pending_[1]);
        if (command != kKeypadRead && command != kKeypadWrite && command != kKeypadPoll) {
            ++ignored_;
            // Drops just the start byte, since the byte after it may itself begin a real packet.
            pending_.remove(0, 1);
            continue;
        }
        // The low four bits of the command give the payload length. With n = 2 a packet has 5
        // bytes: start, command, two of payload, and the check byte at index 4.
        const int n = command & 0x0F;
        if (pending_.size() < n + 3) break; // the rest is still on its way
        if (uint8_t(pending_[n + 2]) != KeypadCheckByte(pending_.mid(1, n + 1))) {
            ++badChecks_;
            // As above, the search resumes one byte further on, so a valid packet inside the
            // damaged stretch is still found.
            pending_.remove(0, 1);
            continue;
        }
        reply += Answer(command, pending_.mid(2, n));
        pending_.remove(0, n + 3);
    }
    return WithStray(reply);
}

QByteArray LcdKeypadDevice::Answer(uint8_t command, const QByteArray& payload)
{
    if (command == kKeypadPoll) {
        ++polls_;
        // A poll closes the session only when a write came before it; in the other phases it is
        // answered and the phase stays.
        if (phase_ == Phase::Write) phase_ = Phase::Closed;
        return KeypadPacket(kKeypadPoll);
    }
    // Low byte first: 0x10 0x04 is address 0x0410, or 1040. The casts keep bytes from 0x80 up from
    // turning negative.
    const int address = uint8_t(payload[0]) | (uint8_t(payload[1]) << 8);
    // Four bytes must fit, so 2044 is the highest address in a 2048-byte image. Beyond it the
    // other side gets no reply at all, and only the outside counter shows the request.
    if (address > kKeypadImageSize - 4) {
        ++outside_;
        return {};
    }
    lastAddress_ = address;
    if (command == kKeypadRead) {
        // Reading address 0 marks a new session. The counts are cleared before this read is added,
        // so it is counted as the first.
        if (address == 0) StartSession();
        ++reads_;
        phase_ = Phase::Read;
        return KeypadPacket(kKeypadData, image_.mid(address, 4));
    }
    const QByteArray data = payload.mid(2, 4);
    for (int i = 0; i < 4; ++i) {
        const int at = address + i;
        // Writes over the version bytes are still acknowledged and logged in full; the image just
        // keeps its own values. A write at address 0 thus changes byte 0 alone, and one at address
        // 3 changes bytes 4 to 6.
        if (at < 1 || at > 3) image_[at] = data[i]; // bytes 1..3: the firmware's version
    }
    ++writes_;
    Written& w = written_[address];
    ++w.times;
    w.data = data;
    phase_ = Phase::Write;
    return KeypadPacket(kKeypadAck);
}

QByteArray LcdKeypadDevice::WithStray(const QByteArray& reply)
{
    // The countdown moves only for a non-empty reply while a stray is planned: N = 3 goes 2, 1, 0
    // and acts on the third. Packets answered in one OnBytes call share one reply and count once.
    if (reply.isEmpty() || stray_ == Stray::None || --strayNth_ > 0) return reply;
    const Stray kind = stray_;
    // Cleared first, so a plan acts once.
    stray_ = Stray::None;
    switch (kind) {
    case Stray::Ack: return KeypadPacket(kKeypadAck) + reply;
    case Stray::Data: return KeypadPacket(kKeypadData, image_.left(4)) + reply;
    case Stray::Poll: return KeypadPacket(kKeypadPoll) + reply;
    case Stray::Dup: return reply + reply;
    case Stray::None: break;
    }
    return reply;
}

// Leaves the image, the phase, the receive buffer and a planned stray as they are; callers set
// what else they need.
void LcdKeypadDevice::StartSession()
{
    reads_ = writes_ = polls_ = 0;
    ignored_ = badChecks_ = outside_ = 0;
    lastAddress_ = -1;
    written_.clear();
}

QString LcdKeypadDevice::StateText() const
{
    // Indexed by the value of Phase, so the order here has to follow the enum.
    static const char* const phases[] = {"idle", "read", "write", "closed"};
    return QStringLiteral("STATE phase=%1 version=%2 reads=%3 writes=%4 polls=%5 ignored=%6 badcheck=%7 outside=%8 last=%9")
        .arg(QLatin1String(phases[int(phase_)]), QString::fromLatin1(image_.mid(1, 3)))
        .arg(reads_).arg(writes_).arg(polls_).arg(ignored_).arg(badChecks_).arg(outside_).arg(lastAddress_);
}

QString LcdKeypadDevice::WrittenText(const QStringList& words) const
{
    if (words.size() > 1) {
        int address = 0;
        if (!ParseNumber(words[1], &address)) return QStringLiteral("ERROR written: bad address ") + words[1];
        const auto it = written_.find(address);
        if (it == written_.end()) return QStringLiteral("WRITTEN %1 none").arg(address);
        return QStringLiteral("WRITTEN %1 times=%2 data=%3").arg(address).arg(it->second.times).arg(HexBytes(it->second.data));
    }
    if (written_.empty()) return QStringLiteral("WRITTEN count=0");
    const int first = written_.begin()->first;
    const int last = written_.rbegin()->first;
    int repeated = 0;
    // Writes to 4, 8, 8 and 16 give count=4, first=4, last=16, repeated=1 and missing=1, for
    // address 12. The count is of writes, not of different addresses.
    for (const auto& [address, w] : written_) repeated += w.times - 1;
    int missing = 0;
    for (int a = first; a <= last; a += 4)
        if (!written_.count(a)) ++missing;
    return QStringLiteral("WRITTEN count=%1 first=%2 last=%3 repeated=%4 missing=%5")
        .arg(writes_).arg(first).arg(last).arg(repeated).arg(missing);
}

QString LcdKeypadDevice::OnCommand(const QStringList& w)
{
    const QString& c = w.value(0);
    if (c == QLatin1String("state")) return StateText();
    if (c == QLatin1String("written")) return WrittenText(w);
    if (c == QLatin1String("peek")) {
        int address = 0, count = 16;
        if (w.size() < 2 || !ParseNumber(w[1], &address) || address < 0 || address >= kKeypadImageSize)
            return QStringLiteral("ERROR peek: address 0..2047");
        if (w.size() > 2 && (!ParseNumber(w[2], &count) || count < 1 || count > 256))
            return QStringLiteral("ERROR peek: count 1..256");
        // Near the end of the image fewer bytes come back than asked for: 16 from address 2040
        // gives 8.
        return QStringLiteral("PEEK %1 %2").arg(address).arg(HexBytes(image_.mid(address, count)));
    }
    if (c == QLatin1String("version")) {
        const QByteArray v = w.value(1).toLatin1();
        // The size check also protects the layout, as a version of another length would shift
        // everything behind it.
        if (v.size() != 3) return QStringLiteral("ERROR version: three characters");
        image_.replace(1, 3, v);
        return QStringLiteral("OK version");
    }
    // Bytes written to the image so far stay; only the session, the half-received packet and the
    // planned stray go.
    if (c == QLatin1String("reset")) {
        StartSession();
        phase_ = Phase::Idle;
        pending_.clear();
        stray_ = Stray::None;
        return QStringLiteral("OK reset");
    }
    if (c == QLatin1String("stray")) {
        static const struct {
            const char* name;
            Stray kind;
        } kinds[] = {{"ack", Stray::Ack}, {"data", Stray::Data}, {"poll", Stray::Poll}, {"dup", Stray::Dup}};
        int nth = 1;
        if (w.size() > 2 && (!ParseNumber(w[2], &nth) || nth < 1)) return QStringLiteral("ERROR stray: N from 1");
        // A new plan replaces the earlier one, while an unknown name leaves that one in force.
        for (const auto& k : kinds) {
            if (w.value(1) == QLatin1String(k.name)) {
                stray_ = k.kind;
                strayNth_ = nth;
                return QStringLiteral("OK stray");
            }
        }
        return QStringLiteral("ERROR stray: ack, data, poll or dup");
    }
    return {};
}

QString LcdKeypadDevice::Help() const
{
    return QStringLiteral(
        "  the LCD keypad of a Halk installation: reads and writes of its 2048-byte image four\n"
        "  bytes at a time (bytes 0..1551 travel on the link), polls; image: any length, the\n"
        "  first 2048 bytes taken, a shorter file padded with FF; version \"206\" by default\n"
        "  Options: its commands, given at start: --version 207 ...\n"
        "  Commands:\n"
        "    state               STATE phase=idle|read|write|closed version= reads= writes= polls=\n"
        "                        ignored= badcheck= outside= last=ADDR\n"
        "    written             WRITTEN count= first= last= repeated= missing= (this session)\n"
        "    written ADDR        WRITTEN ADDR times=N data=HH HH HH HH | WRITTEN ADDR none\n"
        "    peek ADDR [N]       PEEK ADDR HH HH ...: N image bytes (default 16, at most 256)\n"
        "    version XYZ         the three version characters (bytes 1..3)\n"
        "    reset               forget the session: write log, counters, phase idle\n"
        "    stray ack|data|poll|dup [N]   the N-th reply from now (default 1) brings a stray\n"
        "                        frame before it: an unrequested acknowledgement, a data packet\n"
        "                        of bytes 0..3, a poll reply; dup: the reply sent twice\n");
}

} // namespace zel::sim
