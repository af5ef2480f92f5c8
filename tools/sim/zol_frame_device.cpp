/*
 * Simulates a panel that talks in scrambled frames. OnBytes gathers received bytes, cuts requests
 * out of them and hands each to Answer, which records the request, applies lock-out, check,
 * session and requested refusals in that order, and only then turns to the panel's memory, its
 * keypad or SessionFrame. Replies leave through Reply, so the key and a forced check failure are
 * settled in one place. Text commands change the same flags, counters and panel that the frames
 * use. CallHeader builds the one frame that answers no request.
 */
#include "sim/zol_frame_device.h"

#include <cstdio>

namespace zel::sim {

namespace {

// The longest request, a write, takes 38 bytes from SOH to check (1 + 2 + 1 + 33 + 1), so an
// unfinished frame fits easily; a larger burst loses its oldest bytes unanswered.
constexpr int kPendingLimit = 4096;
constexpr int kKeyRange = 127; // keys 0..126, like the computer's seeds

bool OnWord(const QString& w) { return w == QLatin1String("on") || w == QLatin1String("1"); }

} // namespace

std::unique_ptr<Device> MakeZolFrameDevice(const QStringList& arguments, QString* why)
{
    // Gives the word after the first occurrence of the option. An option that is absent or stands
    // last gives an empty string, which the code below treats as not given, so the default stays.
    auto value = [&](const char* name) {
        const int i = int(arguments.indexOf(QLatin1String(name)));
        return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
    };
    ZolDeviceOptions o;
    const QString profile = value("--profile").isEmpty() ? DefaultProfilePath() : value("--profile");
    if (!LoadZolRows(profile, &o.rows, why)) return nullptr;
    if (!value("--zol-version").isEmpty()) {
        bool ok = false;
        o.version = value("--zol-version").toInt(&ok);
        // Row() uses the version as an index into the ten rows, so nothing outside 0..9 may get
        // past here.
        if (!ok || o.version < 0 || o.version > 9) {
            if (why) *why = QStringLiteral("--zol-version takes 0..9");
            return nullptr;
        }
    }
    const QString start = value("--zol-start");
    if (!start.isEmpty() && start != QLatin1String("session") && start != QLatin1String("handshake")) {
        if (why) *why = QStringLiteral("--zol-start takes session or handshake");
        return nullptr;
    }
    o.inSession = start != QLatin1String("handshake");
    if (!value("--zol-seed").isEmpty()) {
        bool ok = false;
        o.seed = value("--zol-seed").toUInt(&ok);
        if (!ok) {
            if (why) *why = QStringLiteral("--zol-seed takes a number");
            return nullptr;
        }
    }
    return std::make_unique<ZolFrameDevice>(o);
}

ZolFrameDevice::ZolFrameDevice(const ZolDeviceOptions& options)
    : rows_(options.rows), session_(options.inSession),
      random_(options.seed ? *options.seed : std::random_device{}())
{
    panel_.SetVersion(options.version);
}

void ZolFrameDevice::SetImage(const QByteArray& image)
{
    if (!panel_.SetMemory(image))
        std::fprintf(stderr, "zol: an image of %d bytes is neither 1024 nor 2048 bytes; the memory is unchanged\n",
                     int(image.size()));
}

// One call may bring several requests or part of one: replies are joined in request order and an
// unfinished frame waits in pending_. Row() is asked again for each request, which is how a
// changed version takes effect with the next frame.
QByteArray ZolFrameDevice::OnBytes(const QByteArray& received)
{
    pending_ += received;
    if (pending_.size() > kPendingLimit) pending_.remove(0, pending_.size() - kPendingLimit);
    QByteArray out;
    while (const auto request = TakeZolRequest(pending_, Row())) out += Answer(*request);
    return out;
}

uint8_t ZolFrameDevice::NextKey()
{
    // A fixed key may be any byte, 127..255 too, and draws nothing from random_, so a seeded
    // sequence later goes on where it stopped.
    if (fixedKey_) return *fixedKey_;
    return uint8_t(std::uniform_int_distribution<int>(0, kKeyRange - 1)(random_));
}

QByteArray ZolFrameDevice::Reply(const char* tag, const QByteArray& payload)
{
    QByteArray f = BuildZolReply(QByteArray(tag), NextKey(), payload, Row());
    // The check is the last byte and travels unscrambled, so inverting it makes the reply fail
    // while tag and payload still open correctly. Refusals pass through here too and fail the same
    // way.
    if (fail_ == Fail::Check) f[f.size() - 1] = char(uint8_t(f[f.size() - 1]) ^ 0xFF);
    return f;
}

QByteArray ZolFrameDevice::Ng(Refusal why)
{
    QByteArray payload(8, '\0');
    payload[0] = char(why);
    return Reply("ng", payload);
}

QByteArray ZolFrameDevice::Answer(const ZolRequest& r)
{
    // Done before anything can turn the frame away, so frames met with silence during a lock-out
    // also show in "count" and "last". A failed check counts as "bad" whatever its letters.
    ++counts_[r.checkOk ? r.tag.toLower() : QByteArray("bad")];
    last_ = QStringLiteral("LAST %1 %2 seed=%3 check=%4")
                .arg(QString::fromLatin1(r.tag))
                .arg(r.body.isEmpty() ? 0 : uint8_t(r.body[0]))
                .arg(r.seed)
                .arg(int(r.checkOk));
    // Locked out, the panel hears nothing but a start (which it refuses).
    if (Locked() && r.tag != "ST") return {};
    // Tested before the session: with none up, a damaged "RD" is refused with 1, not 6.
    if (!r.checkOk) return Ng(kBadCheck);
    if (!session_ && r.tag != "ST") return Ng(kNoSession);
    bool refuse = fail_ == Fail::Refuse;
    // Counts only frames that got past the tests above. After "refuse 2" the first such frame
    // takes 2 to 1 and is answered normally, the second takes 1 to 0 and is refused; 0 then means
    // idle.
    if (refuseNth_ > 0 && --refuseNth_ == 0) refuse = true;
    // refuseWithNg_ keeps its value from the last "refuse" command, so it also shapes refused
    // writes under "fail refuse". A refused request never reaches the panel or the session.
    if (refuse) return r.tag == "WR" && !refuseWithNg_ ? Reply("wr", QByteArray(1, '\xFF')) : Ng(kRefused);

    const uint8_t nb = r.body.isEmpty() ? 0 : uint8_t(r.body[0]);
    if (r.tag == "RD") {
        const QByteArray block = panel_.ReadBlock(nb);
        return block.isEmpty() ? Ng(kNoBlock) : Reply("rd", char(nb) + block);
    }
    if (r.tag == "WR") return panel_.WriteBlock(nb, r.body.mid(1)) ? Reply("wr", QByteArray(1, char(nb))) : Ng(kNoBlock);
    if (r.tag == "OL") {
        // A reply set by "olnext" stands in for the keypad once; the panel is not given the body
        // of that request, so its state does not move.
        const ZolPanel::KeypadReply k = olNext_ ? *olNext_ : panel_.KeypadCommand(r.body);
        olNext_.reset();
        return Reply("ol", char(k.code) + QByteArray(reinterpret_cast<const char*>(k.data.data()), int(k.data.size())));
    }
    return SessionFrame(r);
}

QByteArray ZolFrameDevice::SessionFrame(const ZolRequest& r)
{
    // Locked out, a start is refused whatever identifier it carries: the
    // lock runs from the third wrong one for its time (or for good), and
    // what comes while it runs neither counts nor lengthens it.
    if (Locked()) return Ng(kLockedOut);
    if (r.body != panel_.ComputerId()) {
        // Wrong identifiers are counted in a row, in a session (keep-alives,
        // ends) as before one (starts).
        if (++wrongComputer_ >= kWrongComputerLimit) Lock(false);
        // The third wrong identifier starts the lock but is itself still answered with 2; a start
        // that follows during the lock gets 3.
        return Ng(kWrongComputer);
    }
    wrongComputer_ = 0;
    if (r.tag == "ST") {
        // Call-back applies only to a start without a session. In session the same frame is a
        // keep-alive and gets "st" even with call-back on.
        if (!session_ && callback_) return Reply("sd", panel_.PanelId());
        session_ = true;
        return Reply("st", panel_.PanelId());
    }
    session_ = false;
    return Reply(r.tag == "SP" ? "sp" : "sz", panel_.PanelId());
}

// The end time is fixed here, so a later "lock-time" does not alter a running lock, and the steady
// clock keeps it independent of changes to the system time. With 0 seconds the lock is over when
// Locked() is next asked, but the session has still ended.
void ZolFrameDevice::Lock(bool forGood)
{
    locked_ = true;
    lockedForGood_ = forGood;
    lockedUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(lockSeconds_);
    session_ = false;
}

// No timer runs: an expired lock is lifted by whichever call asks first, so this cannot be const.
// The counter must be cleared along with it; left at 3, the next wrong identifier would make it 4
// and lock again at once.
bool ZolFrameDevice::Locked()
{
    if (locked_ && !lockedForGood_ && std::chrono::steady_clock::now() >= lockedUntil_) {
        locked_ = false;
        wrongComputer_ = 0;
    }
    return locked_;
}

// Opens a copy of the header with the given row, since XOR scrambling undoes itself, and tests the
// check. Scrambling covers bytes 4..11, the panel identifier; the check at 12 is plain.
bool ZolFrameDevice::Fits(const QByteArray& header, const ZolRow& row) const
{
    QByteArray h = header;
    ScrambleFrameZol(h, 11, 3, row);
    return XorCheck(h, 1, 12) == 0;
}

// A wrong row can fit by accident: it does so in a normal header when its 8 bytes from the key on
// XOR to the same value as those of the panel's own row. That depends on the key and not on the
// identifier, so drawing another key can cure it.
QByteArray ZolFrameDevice::CallHeader(const QString& kind)
{
    QByteArray tag = Locked() ? "b5" : panel_.Armed() ? "a5" : "c5";
    if (kind == QLatin1String("c5") || kind == QLatin1String("a5") || kind == QLatin1String("b5")) tag = kind.toLatin1();
    const bool newer = kind == QLatin1String("newer"), badCheck = kind == QLatin1String("badcheck");
    ZolRow row = Row();
    // The check of such a header is right, but under this made-up row; the loop below looks for a
    // key with which none of the ten fits by accident.
    if (newer)
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(rows_.row[9][255 - i] ^ 0x5A);
    // With a fixed key the header goes out as it comes; otherwise the key is
    // drawn until the trial of the rows can only end on the right one.
    QByteArray h;
    // The bound ends the search when no key will do; the last header tried is then sent as it is.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QByteArray plain(1, '\x01');
        plain += tag;
        plain += char(NextKey());
        plain += panel_.PanelId();
        // Bytes 1..12 then XOR to zero, or to 0x5A for "badcheck", so there not even the panel's
        // own row fits.
        plain += char(XorCheck(plain, 1, 11) ^ (badCheck ? 0x5A : 0));
        h = plain;
        ScrambleFrameZol(h, 11, 3, row);
        if (fixedKey_) break;
        bool clear = true;
        // A normal header must rule out the rows below the version: version 3 tests 0..2, version
        // 0 tests none. The other two kinds must fit no row, so all ten are tested.
        const int lastRow = newer || badCheck ? 9 : panel_.Version() - 1;
        for (int v = 0; v <= lastRow; ++v) clear = clear && !Fits(h, rows_.row[size_t(v)]);
        if (clear) break;
    }
    session_ = false;
    return h;
}

bool ZolFrameDevice::OnCommand(const QStringList& words, QString* answer, QByteArray* send)
{
    return !words.isEmpty() && RunCommand(words, answer, send);
}

// Returns true for a known command even when its arguments were wrong and the answer is an ERROR
// line; false means the word is not a command of this device. Missing arguments read as empty
// strings, which number() rejects and OnWord() takes as off.
bool ZolFrameDevice::RunCommand(const QStringList& w, QString* answer, QByteArray* send)
{
    const QString& c = w[0];
    const QString a1 = w.value(1), a2 = w.value(2);
    auto error = [&](const QString& text) {
        *answer = QStringLiteral("ERROR ") + c + QStringLiteral(": ") + text;
        return true;
    };
    auto number = [](const QString& s, int* v, int base = 10) {
        bool ok = false;
        *v = s.toInt(&ok, base);
        return ok;
    };
    int n = 0, m = 0;

    if (c == QLatin1String("state")) {
        *answer = QStringLiteral("STATE session=%1 version=%2 wrong=%3 locked=%4 callback=%5 ")
                      .arg(QLatin1String(session_ ? "up" : "down"))
                      .arg(panel_.Version())
                      .arg(wrongComputer_)
                      .arg(int(Locked()))
                      .arg(int(callback_)) +
                  panel_.StateText();
    } else if (c == QLatin1String("version")) {
        if (!number(a1, &n) || n < 0 || n > 9) return error(QStringLiteral("takes 0..9"));
        panel_.SetVersion(n);
    } else if (c == QLatin1String("session")) {
        if (a1 != QLatin1String("up") && a1 != QLatin1String("down")) return error(QStringLiteral("takes up or down"));
        session_ = a1 == QLatin1String("up");
    } else if (c == QLatin1String("call")) {
        static const QStringList kinds = {QString(), QStringLiteral("c5"), QStringLiteral("a5"), QStringLiteral("b5"),
                                          QStringLiteral("newer"), QStringLiteral("badcheck")};
        if (!kinds.contains(a1)) return error(QStringLiteral("takes c5, a5, b5, newer or badcheck"));
        *send = CallHeader(a1);
    } else if (c == QLatin1String("key")) {
        if (a1 == QLatin1String("random")) fixedKey_.reset();
        else if (number(a1, &n) && n >= 0 && n <= 255) fixedKey_ = uint8_t(n);
        else return error(QStringLiteral("takes 0..255 or random"));
    } else if (c == QLatin1String("get") || c == QLatin1String("block")) {
        if (!number(a1, &n) || n < 0) return error(QStringLiteral("bad number"));
        QByteArray bytes;
        // "block" goes through ReadBlock and so reaches the status blocks too; "get" cuts the raw
        // memory and takes 1 byte when the count is missing or not a number.
        if (c == QLatin1String("block")) bytes = panel_.ReadBlock(n);
        else bytes = panel_.Memory().mid(n, w.size() > 2 && number(a2, &m) ? m : 1);
        if (bytes.isEmpty()) return error(QStringLiteral("nothing there"));
        *answer = c.toUpper() + QStringLiteral(" %1 ").arg(n) + QString::fromLatin1(bytes.toHex().toUpper());
    } else if (c == QLatin1String("set")) {
        const QByteArray bytes = QByteArray::fromHex(a2.toLatin1());
        if (!number(a1, &n) || n < 0 || bytes.isEmpty() || n + bytes.size() > ZolPanel::kMemorySize)
            return error(QStringLiteral("takes an offset and bytes in hex inside the memory"));
        // A copy is patched and loaded whole. As many bytes go in as come out, so its length stays
        // one that SetMemory accepts.
        QByteArray mem = panel_.Memory();
        mem.replace(n, int(bytes.size()), bytes);
        panel_.SetMemory(mem);
    } else if (c == QLatin1String("input")) {
        static const std::map<QString, ZolPanel::InputFlag> flags = {
            {QStringLiteral("viol"), ZolPanel::InputFlag::Violation},
            {QStringLiteral("tamper"), ZolPanel::InputFlag::Tamper},
            {QStringLiteral("bypass"), ZolPanel::InputFlag::Bypass},
            {QStringLiteral("entry"), ZolPanel::InputFlag::EntryDelay}};
        const auto f = flags.find(a2);
        if (!number(a1, &n) || f == flags.end() || !panel_.SetInput(n, f->second, OnWord(w.value(3))))
            return error(QStringLiteral("takes 1..5, viol|tamper|bypass|entry, on|off"));
    } else if (c == QLatin1String("arm")) {
        if (!panel_.Arm(a1 == QLatin1String("silent"), ZolPanel::kMasterUser))
            return error(QStringLiteral("an input is violated"));
    } else if (c == QLatin1String("disarm")) {
        panel_.Disarm(ZolPanel::kMasterUser);
    } else if (c == QLatin1String("fire")) {
        if (a1 == QLatin1String("off")) panel_.SetFire(0);
        else if (number(a1, &n) && n >= 1 && n <= ZolPanel::kInputs) panel_.SetFire(n);
        else return error(QStringLiteral("takes 1..5 or off"));
    } else if (c == QLatin1String("trouble") || c == QLatin1String("troublemem")) {
        if (!number(a1, &n, 16) || n < 0 || n > 0xFFFF) return error(QStringLiteral("takes 16 bits in hex"));
        if (c == QLatin1String("trouble")) panel_.SetTroubles(uint16_t(n));
        else panel_.SetTroubleMemory(uint16_t(n));
    } else if (c == QLatin1String("service")) {
        panel_.SetService(OnWord(a1));
    } else if (c == QLatin1String("out1mode")) {
        panel_.SetOutput1Mode(OnWord(a1));
    } else if (c == QLatin1String("clock")) {
        if (!panel_.SetClock(QDateTime::fromString(a1, Qt::ISODate))) return error(QStringLiteral("takes yyyy-MM-ddThh:mm:ss"));
    } else if (c == QLatin1String("event")) {
        const QByteArray record = QByteArray::fromHex(a1.toLatin1());
        if (record.size() != 4) return error(QStringLiteral("takes 4 bytes in hex"));
        panel_.AddEventRecord(record);
    } else if (c == QLatin1String("events")) {
        if (a1 == QLatin1String("clear")) panel_.ClearEvents();
        else if (a1 == QLatin1String("fill") && number(a2, &n) && n >= 0) panel_.FillEvents(n);
        else if (a1 == QLatin1String("noend")) panel_.SetNoEndMarker(true);
        else if (a1 == QLatin1String("end")) panel_.SetNoEndMarker(false);
        else return error(QStringLiteral("takes clear, fill N, noend or end"));
    } else if (c == QLatin1String("refuse")) {
        if (!number(a1, &n) || n < 1) return error(QStringLiteral("takes N from 1"));
        refuseNth_ = n;
        refuseWithNg_ = a2 == QLatin1String("ng");
    } else if (c == QLatin1String("fail")) {
        if (a1 == QLatin1String("off")) fail_ = Fail::Off;
        else if (a1 == QLatin1String("refuse")) fail_ = Fail::Refuse;
        else if (a1 == QLatin1String("check")) fail_ = Fail::Check;
        else return error(QStringLiteral("takes off, refuse or check"));
    } else if (c == QLatin1String("callback")) {
        callback_ = OnWord(a1);
    } else if (c == QLatin1String("lock")) {
        // Locking also ends the session, and "lock off" does not bring it back: a start is needed.
        if (OnWord(a1)) Lock(true);
        else locked_ = false;
        // Cleared both ways, so after "lock off" it again takes three wrong identifiers to lock.
        wrongComputer_ = 0;
    } else if (c == QLatin1String("lock-time")) {
        if (!number(a1, &n) || n < 0) return error(QStringLiteral("takes seconds from 0"));
        lockSeconds_ = n;
    } else if (c == QLatin1String("olnext")) {
        const QByteArray data = QByteArray::fromHex(a2.toLatin1());
        // The limit of 8 must be tested before std::copy, which has no bound of its own when it
        // writes into k.data. Shorter data fills only the front.
        if (!number(a1, &n) || n < 0 || n > 255 || data.size() > 8) return error(QStringLiteral("takes a code and up to 8 bytes in hex"));
        ZolPanel::KeypadReply k;
        k.code = uint8_t(n);
        std::copy(data.begin(), data.end(), k.data.begin());
        olNext_ = k;
    } else if (c == QLatin1String("last")) {
        *answer = last_.isEmpty() ? QStringLiteral("LAST none") : last_;
    } else if (c == QLatin1String("count")) {
        QStringList parts;
        // operator[] adds a zero entry for a tag not seen yet, so each name is printed. The names
        // must match the keys Answer counts under: lower-case letters, or "bad".
        for (const char* tag : {"rd", "wr", "ol", "st", "sp", "sz", "bad"})
            parts << QStringLiteral("%1=%2").arg(QLatin1String(tag)).arg(counts_[QByteArray(tag)]);
        *answer = QStringLiteral("COUNT ") + parts.join(u' ');
    } else {
        return false;
    }
    return true;
}

// Kept in step by hand: a command added to RunCommand, or a changed default such as kLockSeconds
// or the version in ZolDeviceOptions, needs its text changed here too.
QString ZolFrameDevice::Help() const
{
    return QStringLiteral(
        "  a Zol panel on its modem-link frames, every frame scrambled with the row of the\n"
        "  panel's minor version: the start (\"ST\", a computer identifier that matches bytes\n"
        "  144..151; three wrong ones in a row end the session and lock it out for the lock\n"
        "  time), keep-alive, end (\"SP\", \"SZ\"), block read (0..63, status 65 67 69 71) and\n"
        "  write (0..63), on-line (\"OL\"); the call header; refusals \"ng\" 1 failed XOR, 2\n"
        "  wrong computer identifier, 3 locked out, 4 no such block, 5 refused on request, 6 no\n"
        "  session; image: 1024 bytes (configuration) or 2048 (with events)\n"
        "  Options:\n"
        "    --profile PATH      the format profile with the rows (default: next to the program)\n"
        "    --zol-version N     the minor version 0..9 (default 8)\n"
        "    --zol-start session|handshake   session (default): as after an accepted start;\n"
        "                        handshake: only a start frame is taken\n"
        "    --zol-seed N        repeatable reply keys\n"
        "    and its commands, given at start: --callback on --lock on ...\n"
        "  Commands:\n"
        "    state               STATE session= version= wrong= locked= callback= and the panel's state\n"
        "    version N           the minor version 0..9 (takes effect with the next frame)\n"
        "    session up|down     a session up, or none (only a start frame is taken)\n"
        "    call [c5|a5|b5|newer|badcheck]   send the call header (by the panel's state when\n"
        "                        none is named); newer: scrambled with a row none of the ten\n"
        "                        is; badcheck: a check that fits no row\n"
        "    key N|random        the key of the following replies (default random 0..126)\n"
        "    get OFFSET [COUNT]  GET OFFSET <hex>: COUNT bytes of the memory (default 1)\n"
        "    set OFFSET HEX      write bytes into the memory (the version text too)\n"
        "    block NB            BLOCK NB <hex>: block NB as the panel would send it\n"
        "    input N viol|tamper|bypass|entry on|off   (N 1..5)\n"
        "    arm [silent]        arm as the master user would\n"
        "    disarm              disarm as the master user would\n"
        "    fire N | fire off   a fire alarm from input N, or none\n"
        "    trouble HEX         the 16 trouble flags\n"
        "    troublemem HEX      the trouble memory\n"
        "    service on|off      service mode\n"
        "    out1mode on|off     the mode of output 1\n"
        "    clock yyyy-MM-ddThh:mm:ss   the panel's clock\n"
        "    event HEX           append a four-byte event record\n"
        "    events clear | fill N | noend | end   empty the event memory; N generated events;\n"
        "                        a full memory without its end marker, or with it\n"
        "    refuse N [ng]       refuse the N-th answered frame from now (a write is answered\n"
        "                        with block 255, send again, unless ng)\n"
        "    fail off|refuse|check   refuse every frame, or fail the check of every reply\n"
        "    callback on|off     start frames answered \"sd\": the panel calls back, no session\n"
        "    lock on|off         the wrong-identifier lock-out (on: until \"lock off\")\n"
        "    lock-time S         how long the lock-out after three wrong identifiers lasts (60)\n"
        "    olnext CODE HEX     the next \"OL\" is answered with this code and up to 8 data bytes\n"
        "    last                LAST <tag> <first body byte> seed= check=0|1 (the last request)\n"
        "    count               COUNT rd= wr= ol= st= sp= sz= bad=\n");
}

} // namespace zel::sim
