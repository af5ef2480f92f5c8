/*
 * Simulates a GSM module that speaks in "$" frames of hex digits closed by a check byte. OnBytes
 * gathers characters in pending_, cuts out the frames whose check holds, records them in heard_
 * and hands the payload to Answer, which works on the 1024-byte image_ and the login flag. The
 * answer is framed again and passes through Faulted, which may shorten, double or hold it; a held
 * frame waits in late_ until OnTime gives it out. OnCommand changes the same members, so a fault
 * armed there acts on a later reply. version_ decides the memory layout, the block range and the
 * source of the login code.
 */
#include "sim/gsm_module_device.h"

#include "sim/sim_profile.h"

#include <algorithm>

namespace zel::sim {

namespace {

QByteArray Hex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

// Takes decimal, or hex after 0x. On failure the target is overwritten with 0, the result of
// toInt, so a caller must not count on its earlier value.
bool ParseNumber(const QString& text, int* value)
{
    bool ok = false;
    *value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok;
}

// The value of a text key of the profile ("key = value" lines).
QByteArray ProfileText(const QByteArray& text, const QByteArray& key)
{
    // Section headers are not looked at: the first line whose name matches wins, whichever section
    // it stands in. A line without "=" or with nothing before it is passed over.
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int eq = int(line.indexOf('='));
        if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

QByteArray GsmModuleFrame(const QByteArray& payload)
{
    const QByteArray digits = Hex(payload);
    int sum = 0;
    // The sum runs over the character codes of the hex digits, not over the payload bytes. For the
    // payload 00 the digits "00" give 48 + 48 = 96, the check is 255 - 96 = 159 = 9F, and the
    // frame is "$009F" with CR LF.
    for (char c : digits) sum = (sum + uint8_t(c)) % 256;
    return "$" + digits + Hex(QByteArray(1, char(255 - sum))) + "\r\n";
}

GsmModuleDevice::GsmModuleDevice()
{
    image_ = DefaultImage(version_);
    QByteArray text;
    QString why;
    // When the profile can't be read, smallCode_ stays empty. Answer compares six received
    // characters with it, so a smaller module then refuses logins while the larger one, whose code
    // lies in its image, is not affected.
    if (ReadProfileText(DefaultProfilePath(), &text, &why)) smallCode_ = ProfileText(text, "small_gsm_login_code");
}

QByteArray GsmModuleDevice::DefaultImage(const QString& version)
{
    QByteArray im(1024, char(0xFF));
    // Overwrites as many bytes as it is given, so the image keeps its 1024 bytes as long as the
    // piece ends within them.
    auto put = [&](int at, const QByteArray& bytes) { im.replace(at, bytes.size(), bytes); };
    // Versions are compared as text, which orders them properly because they have the fixed form
    // of one digit, a point and two digits. The smaller module's layout ends at byte 144 and
    // returns early; the rest stays FF.
    if (version < QLatin1String("4.00")) {
        put(0, QByteArray::fromHex("48601234FFFFFFFF")); // SMS centre
        put(8, "FORMAT");
        put(14, "SERWIS");
        put(20, "USER01");
        put(26, QByteArray::fromHex("12FF"));
        put(28, QByteArray::fromHex("34FF"));
        put(30, QByteArray::fromHex("1234"));
        put(32, QByteArray::fromHex("987654"));
        im[35] = char(0x88);
        im[36] = 3;
        put(37, QByteArray::fromHex("012030"));
        put(40, QByteArray::fromHex("600100200FFFFFFF"));
        put(72, QByteArray::fromHex("601222333FFFFFFF"));
        put(80, "OKRES1TEL1  TEL2  TEL3  TEL4  ");
        im[110] = char(0x32);
        im[111] = char(0x11);
        put(112, QByteArray("Problem z powiadomieniem").leftJustified(32, '\0'));
        im[144] = char(0x05);
        return im;
    }
    const char* texts[] = {"We1 naruszone", "We2 naruszone", "We3 naruszone", "We4 naruszone",
                           "We1 koniec",    "We2 koniec",    "We3 koniec",    "We4 koniec",
                           "Awaria linii",  "Koniec awarii"};
    for (int i = 0; i < 10; ++i) put(32 * i, QByteArray(texts[i]).leftJustified(32, '\0'));
    for (int i = 0; i < 32; ++i) put(320 + 8 * i, i < 3 ? QByteArray::fromHex("60010020") + QByteArray(4, char(0xFF)) : QByteArray(8, char(0xFF)));
    put(576, QByteArray::fromHex("48601234FFFFFFFF"));
    put(584, QByteArray::fromHex("600111222FFFFFFF"));
    put(616, QByteArray::fromHex("600333444FFFFFFF"));
    for (int r = 0; r < 24; ++r) put(624 + 6 * r, QByteArray("CMD") + QByteArray::number(10 + r) + QByteArray(1, 'X'));
    // Must stay after the loop above: its 24 entries of six bytes run from 624 to 767, so entry 22
    // also covers 756..761, the bytes that LoginCode reads.
    put(756, "246810");
    put(762, QByteArray::fromHex("1357"));
    put(854, QByteArray::fromHex("4321"));
    im[856] = 5;
    im[857] = 10;
    im[858] = 30;
    im[859] = 2;
    im[860] = 4;
    im[861] = 6;
    im[862] = char(0x12);
    im[863] = char(0x34);
    for (int i = 864; i < 877; ++i) im[i] = char(0xE4);
    im[877] = char(0xE0);
    im[878] = char(0x41);
    im[879] = 0;
    im[880] = char(0x30);
    im[881] = char(0x09);
    im[882] = 2;
    im[883] = 0;
    put(884, QByteArray("Test").leftJustified(32, '\0'));
    put(916, QByteArray::fromHex("2400"));
    im[918] = char(0xFC);
    return im;
}

int GsmModuleDevice::LastBlock() const
{
    if (!Small()) return 63;
    // The steps add up: 1.01 ends at block 4, 1.08 at 4 + 2 = 6, and 1.09 passes both tests and
    // ends at 4 + 2 + 3 = 9.
    int last = 4;
    if (version_ >= QLatin1String("1.08")) last += 2;
    if (version_ >= QLatin1String("1.09")) last += 3;
    return last;
}

LineSettings GsmModuleDevice::DefaultLine() const
{
    LineSettings s;
    s.baud = baud_;
    return s;
}

void GsmModuleDevice::OnProgramLine(const LineSettings& program, const LineSettings& own)
{
    // The module's own speed changes only when the line settings name one. A program speed of 0 is
    // not taken as a mismatch, so noise_ needs a known speed that differs from baud_.
    if (own.baud > 0) baud_ = own.baud;
    noise_ = program.baud > 0 && program.baud != baud_;
}

bool GsmModuleDevice::CheckImage(const QByteArray& image, QString* why) const
{
    if (image.size() == 1024) return true;
    *why = QStringLiteral("a GSM module image has 1024 bytes, not %1").arg(image.size());
    return false;
}

// Cuts or pads with FF to exactly 1024 bytes, because Answer, peek and poke index the image by
// checks against fixed limits and not against its real size.
void GsmModuleDevice::SetImage(const QByteArray& image) { image_ = image.left(1024).leftJustified(1024, char(0xFF)); }

QByteArray GsmModuleDevice::LoginCode() const { return Small() ? smallCode_ : image_.mid(756, 6); }

QByteArray GsmModuleDevice::OnBytes(const QByteArray& received)
{
    const auto now = std::chrono::steady_clock::now();
    // What a wrong speed makes of the bytes, and a module away, take nothing.
    if (noise_ || now < awayUntil_) {
        // Dropping the buffer keeps the start of a frame received before the noise or the absence
        // from being joined to bytes that arrive afterwards.
        pending_.clear();
        return {};
    }
    pending_ += received;
    QByteArray out;
    for (;;) {
        // Characters before "$" are thrown away, so the parser finds its place again after
        // garbage. A frame may arrive in pieces: what has no CR LF yet stays in pending_ for the
        // next call, and several frames in one call are answered in order.
        const int start = int(pending_.indexOf('$'));
        if (start < 0) {
            pending_.clear();
            break;
        }
        pending_.remove(0, start);
        const int end = int(pending_.indexOf("\r\n"));
        if (end < 0) {
            // The longest request, a write of 19 bytes, takes 43 characters, so more than 200
            // without an end is no request. Removing its "$" lets the next call move on to a later
            // "$" or clear the buffer.
            if (pending_.size() > 200) pending_.remove(0, 1);
            break;
        }
        const QByteArray body = pending_.mid(1, end - 1);
        pending_.remove(0, end + 2);
        // Two digits of payload and two of check are the least a frame can have, and an odd count
        // can't be digit pairs. Such frames, and those with a wrong check below, get no reply at
        // all.
        if (body.size() < 4 || body.size() % 2) continue;
        const QByteArray digits = body.left(body.size() - 2);
        int sum = 0;
        for (char c : digits) sum = (sum + uint8_t(c)) % 256;
        bool ok = false;
        const int check = body.right(2).toInt(&ok, 16);
        if (!ok || sum + check != 255) continue;
        const QByteArray payload = QByteArray::fromHex(digits);
        const uint8_t code = payload.isEmpty() ? 0 : uint8_t(payload[0]);
        const bool blockRequest = (code == 0x03 || code == 0x04) && payload.size() >= 3;
        const int address = blockRequest ? (uint8_t(payload[1]) << 8) | uint8_t(payload[2]) : -1;
        // Recorded before Answer runs, so requests that are refused, left unanswered or whose
        // reply is lost are listed too. The oldest entry makes room once kHeardKept are held.
        if (heard_.size() >= size_t(kHeardKept)) heard_.erase(heard_.begin());
        heard_.push_back({code, address, now});
        const QByteArray answer = Answer(payload);
        // Answer has already run, so a write whose reply is lost is stored all the same. A refusal
        // (82) does not use up the fault. An idle loseBlock_ of -1 gives -16, which no block
        // address equals. The lost reply skips Faulted, so the counters there don't move.
        if (blockRequest && address == 16 * loseBlock_ && !answer.isEmpty() && uint8_t(answer[0]) != 0x82) {
            loseBlock_ = -1;
            Note(QStringLiteral("LOST reply to block %1").arg(address / 16));
            continue;
        }
        if (!answer.isEmpty()) out += Faulted(GsmModuleFrame(answer));
    }
    return out;
}

QByteArray GsmModuleDevice::Faulted(const QByteArray& frame)
{
    QByteArray f = frame;
    // The three counters run down independently, one step per reply, and act at 0. They are
    // applied in this order: a reply that meets them all is first shortened, then doubled, and
    // both copies are held together.
    if (truncateNth_ > 0 && --truncateNth_ == 0) {
        // The size less 5 leaves out "$", the two check digits and CR LF. The shortened payload is
        // framed anew, so its check is right and only the length tells that a byte is missing.
        QByteArray payload = QByteArray::fromHex(f.mid(1, f.size() - 5));
        payload.chop(1);
        f = GsmModuleFrame(payload);
    }
    if (duplicateNth_ > 0 && --duplicateNth_ == 0) f += f;
    if (lateNth_ > 0 && --lateNth_ == 0) {
        // late_ has room for one frame: a second reply held before OnTime has given out the first
        // takes its place.
        late_ = f;
        lateAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateMs_);
        return {};
    }
    return f;
}

QByteArray GsmModuleDevice::OnTime()
{
    if (late_.isEmpty() || std::chrono::steady_clock::now() < lateAt_) return {};
    QByteArray f;
    // The swap empties late_, which is what marks that nothing is waiting; the frame therefore
    // goes out once and WakeInMs returns to -1.
    f.swap(late_);
    return f;
}

int GsmModuleDevice::WakeInMs() const
{
    if (late_.isEmpty()) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lateAt_ - std::chrono::steady_clock::now()).count();
    // A due time already past gives 0 and not a negative number, which would look like the -1 for
    // nothing waiting.
    return int(std::max<long long>(0, left));
}

QByteArray GsmModuleDevice::Answer(const QByteArray& p)
{
    if (p.isEmpty()) return {};
    const uint8_t code = uint8_t(p[0]);
    switch (code) {
    case 0x00: {
        QByteArray r(1, char(0x80));
        // Identification needs no login. The short form is 80 and the four version characters; the
        // long one has 1 + 16 + 32 + 1 = 50 bytes, and the justified fields are also cut to their
        // width so that the length stays fixed.
        if (!longIdentity_) return r + version_.toLatin1().left(4);
        r += version_.toLatin1().leftJustified(16, ' ', true);
        r += QByteArray(Small() ? "Paskor GSM modul" : "Trevo GSM modul").leftJustified(32, ' ', true);
        r += char(engine_);
        return r;
    }
    case 0x01:
        ++logins_;
        // The length has to be exactly the code byte and six characters. A failed attempt also
        // ends a session that was open, so reads and writes are refused until the next good login.
        if (p.size() == 7 && !refuseLogin_ && p.mid(1, 6) == LoginCode()) {
            loggedIn_ = true;
            return QByteArray(1, char(0x81));
        }
        ++refused_;
        loggedIn_ = false;
        return QByteArray(1, char(0x82));
    case 0x03:
    case 0x04: {
        if (!loggedIn_ || p.size() < 3) return QByteArray(1, char(0x82));
        const int address = (uint8_t(p[1]) << 8) | uint8_t(p[2]);
        // Only whole blocks are served. Address 0x0050 is block 5: refused by version 1.01, whose
        // last block is 4, and accepted by 1.08. Since the last block is at most 63, the 16 bytes
        // lie within the image.
        if (address % 16 || address / 16 > LastBlock()) return QByteArray(1, char(0x82));
        if (code == 0x03) {
            ++reads_;
            return QByteArray(1, char(0x83)) + image_.mid(address, 16);
        }
        // A write is the code, two address bytes and 16 data bytes, 19 together. The counters are
        // raised after the checks, so refused requests don't show in reads= and writes=.
        if (p.size() != 19) return QByteArray(1, char(0x82));
        ++writes_;
        image_.replace(address, 16, p.mid(3, 16));
        return QByteArray(1, char(0x84));
    }
    case 0x05: return QByteArray::fromHex("85") + QByteArray::fromHex("0540") + char(loggedIn_ ? 0x02 : 0x00);
    case 0x0D:
        if (Small() || version_ < QLatin1String("4.04")) return {};
        return QByteArray(1, char(0x8D)) + QByteArray(19, '\0') + char(0x57) + QByteArray(8, '\0');
    default: return {};
    }
}

QString GsmModuleDevice::OnCommand(const QStringList& w)
{
    if (w.isEmpty()) return {};
    const QString& c = w[0];
    // Arms a fault counter: without a number it takes the next reply, and numbers below 1 are
    // raised to 1, since 0 means that the fault is off. When the number can't be read, the counter
    // stays as it was.
    auto nth = [&](int* into) {
        int n = 1;
        if (w.size() > 1 && !ParseNumber(w[1], &n)) return false;
        *into = std::max(1, n);
        return true;
    };
    if (c == QLatin1String("state"))
        return QStringLiteral("STATE version=%1 logged=%2 reads=%3 writes=%4 logins=%5 refused=%6 baud=%7 noise=%8")
            .arg(version_)
            .arg(int(loggedIn_))
            .arg(reads_)
            .arg(writes_)
            .arg(logins_)
            .arg(refused_)
            .arg(baud_)
            .arg(int(noise_));
    if (c == QLatin1String("peek") && w.size() >= 2) {
        int at = 0, n = 16;
        if (!ParseNumber(w[1], &at) || (w.size() > 2 && !ParseNumber(w[2], &n)) || at < 0 || n < 1 || at + n > 1024)
            return QStringLiteral("ERROR peek ADDR [N]");
        return QStringLiteral("PEEK %1 %2").arg(at).arg(QString::fromLatin1(image_.mid(at, n).toHex(' ').toUpper()));
    }
    if (c == QLatin1String("poke") && w.size() >= 3) {
        int at = 0;
        if (!ParseNumber(w[1], &at) || at < 0 || at + int(w.size()) - 2 > 1024) return QStringLiteral("ERROR poke ADDR HH ...");
        for (int i = 2; i < w.size(); ++i) image_[at + i - 2] = char(w[i].toInt(nullptr, 16));
        return QStringLiteral("OK poke");
    }
    if (c == QLatin1String("code") && w.size() == 2 && w[1].size() == 6) {
        image_.replace(756, 6, w[1].toLatin1());
        return QStringLiteral("OK code");
    }
    if (c == QLatin1String("version") && w.size() == 2 && w[1].size() == 4) {
        const bool wasSmall = Small();
        version_ = w[1];
        // The memory is replaced only when the change crosses between the smaller and the larger
        // module, whose layouts differ. From 4.05 to 4.04 the image, with whatever was written to
        // it, is kept.
        if (wasSmall != Small()) image_ = DefaultImage(version_);
        return QStringLiteral("OK version");
    }
    if (c == QLatin1String("identity") && w.size() == 2) {
        longIdentity_ = w[1] == QLatin1String("long");
        return QStringLiteral("OK identity");
    }
    if (c == QLatin1String("engine") && w.size() == 2) {
        engine_ = w[1].toInt();
        return QStringLiteral("OK engine");
    }
    if (c == QLatin1String("refuse-login") && w.size() == 2) {
        refuseLogin_ = w[1] == QLatin1String("on");
        // Without this a session opened earlier would go on reading and writing although logins
        // are refused.
        if (refuseLogin_) loggedIn_ = false;
        return QStringLiteral("OK refuse-login");
    }
    if (c == QLatin1String("duplicate")) return nth(&duplicateNth_) ? QStringLiteral("OK duplicate") : QStringLiteral("ERROR duplicate N");
    if (c == QLatin1String("truncate")) return nth(&truncateNth_) ? QStringLiteral("OK truncate") : QStringLiteral("ERROR truncate N");
    if (c == QLatin1String("lose") && w.size() == 2) {
        int block = 0;
        if (!ParseNumber(w[1], &block) || block < 0 || block > 63) return QStringLiteral("ERROR lose BLOCK");
        loseBlock_ = block;
        return QStringLiteral("OK lose");
    }
    if (c == QLatin1String("away") && w.size() == 2) {
        int ms = 0;
        if (!ParseNumber(w[1], &ms) || ms < 0) return QStringLiteral("ERROR away MS");
        awayUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        pending_.clear();
        return QStringLiteral("OK away");
    }
    if (c == QLatin1String("heard")) {
        if (w.size() == 2 && w[1] == QLatin1String("clear")) {
            heard_.clear();
            return QStringLiteral("OK heard");
        }
        QString line = QStringLiteral("HEARD");
        for (const Heard& h : heard_) {
            const double ms = std::chrono::duration<double, std::milli>(h.at - started_).count();
            line += u' ' + QString::fromLatin1(Hex(QByteArray(1, char(h.code))));
            if (h.address >= 0) line += u':' + QStringLiteral("%1").arg(h.address, 4, 16, QLatin1Char('0')).toUpper();
            line += u'@' + QString::number(ms, 'f', 3);
        }
        return line;
    }
    if (c == QLatin1String("late") && w.size() == 3) {
        if (!nth(&lateNth_) || !ParseNumber(w[2], &lateMs_)) return QStringLiteral("ERROR late N MS");
        return QStringLiteral("OK late");
    }
    // Reached when a known command had the wrong number of words: "late 5" finds "late N MS" by
    // its first word and answers with that usage. An unknown command gives an empty string.
    static const QStringList usage = {
        QStringLiteral("peek ADDR [N]"), QStringLiteral("poke ADDR HH ..."), QStringLiteral("code TEXT"),
        QStringLiteral("version V"), QStringLiteral("identity long|short"), QStringLiteral("engine N"),
        QStringLiteral("refuse-login on|off"), QStringLiteral("late N MS"), QStringLiteral("lose BLOCK"),
        QStringLiteral("away MS")};
    for (const QString& u : usage)
        if (u.section(u' ', 0, 0) == c) return QStringLiteral("ERROR ") + u;
    return {};
}

QString GsmModuleDevice::Help() const
{
    return QStringLiteral(
        "  a GSM module (Trevo 4.00..4.09, the smaller Paskor 1.01..1.09) on its \"$\" frames, at a\n"
        "  speed of its own (the line: 9600 8N1 unless --line 4800,8N1 or 19200,8N1); bytes sent at\n"
        "  another speed are noise to it; version 4.05 by default\n"
        "  Options: its commands, given at start: --version 1.09 --refuse-login on ...\n"
        "  Commands:\n"
        "    state                 STATE version= logged= reads= writes= logins= refused= baud= noise=\n"
        "    peek ADDR [N]         PEEK ADDR HH ...\n"
        "    poke ADDR HH ...      sets memory bytes\n"
        "    code TEXT             the larger module's six-character login code (bytes 756..761)\n"
        "    version V             firmware version (1.xx: a smaller module, with its own memory)\n"
        "    identity long|short   the 50-byte identification or the version alone\n"
        "    engine N              GSM engine code of the identification (27 by default)\n"
        "    refuse-login on|off   refuse every login\n"
        "    duplicate [N]         the n-th reply from now goes out twice\n"
        "    late N MS             the n-th reply from now goes out MS late\n"
        "    truncate [N]          the n-th reply from now loses its last byte\n"
        "    lose BLOCK            the next reply to a read or write of the block is lost\n"
        "    away MS               hears and answers nothing for MS milliseconds\n"
        "    heard [clear]         HEARD CC[:AAAA]@MS ...: the requests heard and when (ms)\n");
}

} // namespace zel::sim
