// The Zol panel simulator: its scrambler and frames byte for byte, a read, a
// write, an event read, the handshake and the keypad in-process, and one run
// of the simulator program over a real pseudo-terminal with a corrupted byte,
// a lost reply and a silent panel.
#include "sim/zol_frame_device.h"
#include "sim_process_support.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zel::sim {
namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

ZolRow IdentityRow()
{
    ZolRow r{};
    for (int i = 0; i < 256; ++i) r[size_t(i)] = uint8_t(i);
    return r;
}

const ZolRows& ProfileRows()
{
    static const ZolRows rows = [] {
        ZolRows r;
        QString why;
        EXPECT_TRUE(LoadZolRows(DefaultProfilePath(), &r, &why)) << qPrintable(why);
        return r;
    }();
    return rows;
}

// Reply lengths by tag; a reply stream is cut into frames with them.
int ReplySize(const QByteArray& tag)
{
    if (tag == "rd") return 38;
    if (tag == "wr") return 6;
    if (tag == "ol") return 14;
    return 13;
}

QList<QByteArray> SplitReplies(QByteArray bytes)
{
    QList<QByteArray> out;
    while (bytes.size() >= 3 && bytes[0] == '\x01') {
        const int n = ReplySize(bytes.mid(1, 2));
        out << bytes.left(n);
        bytes.remove(0, n);
    }
    EXPECT_TRUE(bytes.isEmpty()) << bytes.toHex().constData();
    return out;
}

class ZolDevice : public ::testing::Test {
protected:
    explicit ZolDevice(bool inSession = true)
        : device(Options(inSession))
    {
    }
    static ZolDeviceOptions Options(bool inSession)
    {
        ZolDeviceOptions o;
        o.rows = ProfileRows();
        o.inSession = inSession;
        o.seed = 1;
        return o;
    }
    // One request from the computer; the panel's replies, opened.
    QList<ZolReply> Send(const char* tag, const QByteArray& body, uint8_t seed = 42)
    {
        QList<ZolReply> replies;
        const QByteArray out = device.OnBytes(BuildZolRequest(QByteArray(tag), seed, body, device.Row()));
        for (const QByteArray& f : SplitReplies(out)) {
            const auto r = OpenZolReply(f, device.Row());
            EXPECT_TRUE(r && r->checkOk) << f.toHex().constData();
            if (r) replies << *r;
        }
        return replies;
    }
    ZolReply One(const char* tag, const QByteArray& body)
    {
        const QList<ZolReply> r = Send(tag, body);
        EXPECT_EQ(r.size(), 1) << tag;
        return r.value(0);
    }
    QByteArray Read(int nb)
    {
        const ZolReply r = One("RD", QByteArray(1, char(nb)));
        EXPECT_EQ(r.tag, QByteArray("rd"));
        EXPECT_EQ(r.payload.isEmpty() ? -1 : uint8_t(r.payload[0]), nb);
        return r.payload.mid(1);
    }
    ZolReply Keys(const char* command) { return One("OL", Hex(command)); }
    QString Command(const QString& line)
    {
        QString answer;
        QByteArray send;
        const bool known = device.OnCommand(line.split(u' ', Qt::SkipEmptyParts), &answer, &send);
        EXPECT_TRUE(known) << qPrintable(line);
        EXPECT_TRUE(send.isEmpty());
        return answer;
    }
    QByteArray ComputerId() const { return Hex("0102030405060708"); }

    ZolFrameDevice device;
};

class ZolHandshake : public ZolDevice {
protected:
    ZolHandshake() : ZolDevice(false) {}
    QByteArray Call(const QString& kind = QString())
    {
        QString answer;
        QByteArray header;
        EXPECT_TRUE(device.OnCommand({QStringLiteral("call"), kind}, &answer, &header));
        EXPECT_EQ(header.size(), 13);
        return header;
    }
};

// The computer's side of the call: tries the ten rows in turn until the
// check fits; -1 when none does.
int TrialVersion(const QByteArray& header, QByteArray* plain)
{
    for (int v = 0; v <= 9; ++v) {
        QByteArray h = header;
        ScrambleFrameZol(h, 11, 3, ProfileRows().row[size_t(v)]);
        if (XorCheck(h, 1, 12) == 0) {
            if (plain) *plain = h;
            return v;
        }
    }
    return -1;
}

// --- scrambler and frames -----------------------------------------------

TEST(ZolFrames, ScramblerTable)
{
    const ZolRow id = IdentityRow();
    struct Case { const char* in; int last, keyPosition; const char* out; } cases[] = {
        {"10 00 00 00", 3, 0, "10 10 11 12"},             // row[key], row[key + 1] ...
        {"FE FF FF FF", 3, 0, "FE 01 00 FF"},             // the key wraps from 255 to 0
        {"AA 05 33 33 33", 3, 1, "AA 05 36 35 33"},       // only keyPosition + 1 .. last
        {"07 01", 0, 0, "07 01"},                         // last before the first byte: nothing
        {"00 80 80", 9, 0, "00 80 81"},                   // never past the buffer
    };
    for (const auto& c : cases) {
        QByteArray b = Hex(c.in);
        ScrambleFrameZol(b, c.last, c.keyPosition, id);
        EXPECT_EQ(b, Hex(c.out)) << c.in;
        ScrambleFrameZol(b, c.last, c.keyPosition, id);
        EXPECT_EQ(b, Hex(c.in)) << "twice restores " << c.in;
    }
    // With a profile row the first byte uses row[seed].
    const ZolRow& row0 = ProfileRows().row[0];
    QByteArray b = Hex("7D 00 00");
    ScrambleFrameZol(b, 2, 0, row0);
    EXPECT_EQ(uint8_t(b[1]), row0[0x7D]);
    EXPECT_EQ(uint8_t(b[2]), row0[0x7E]);

    EXPECT_EQ(XorCheck(Hex("01 02 04 08"), 1, 3), 0x0E);
    EXPECT_EQ(XorCheck(Hex("01 02"), 1, 0), 0);
}

TEST(ZolFrames, RequestsAndRepliesByteForByte)
{
    const ZolRow id = IdentityRow();
    struct Case { const char* tag; uint8_t key; const char* body; const char* frame; } requests[] = {
        // Read of block 0, seed 0x11: the XOR is "R" ^ "D" ^ seed ^ 0, taken before scrambling.
        {"RD", 0x11, "00", "01 01 01 52 44 11 11 07 FF FF FF"},
        // Keys 1 2 3 4 # as the keypad sends them.
        {"OL", 0x05, "F7 12 34 AA AA AA AA AA AA", "01 01 01 4F 4C 05 F2 14 33 A2 A3 A0 A1 A6 A7 D7 FF FF FF"},
        // Keep-alive with computer identifier 01..08.
        {"ST", 0x00, "01 02 03 04 05 06 07 08", "01 01 01 53 54 00 01 03 01 07 01 03 01 0F 0F FF FF FF"},
    };
    for (const auto& c : requests) {
        EXPECT_EQ(BuildZolRequest(c.tag, c.key, Hex(c.body), id), Hex(c.frame)) << c.tag;
        QByteArray pending = Hex(c.frame);
        const auto r = TakeZolRequest(pending, id);
        ASSERT_TRUE(r) << c.tag;
        EXPECT_TRUE(r->checkOk);
        EXPECT_EQ(r->body, Hex(c.body));
        EXPECT_EQ(r->seed, c.key);
    }
    // With a real row the read request's XOR is still "R" ^ "D" ^ seed ^ NB.
    const QByteArray rd = BuildZolRequest("RD", 0x33, Hex("00"), ProfileRows().row[4]);
    EXPECT_EQ(uint8_t(rd[7]), uint8_t('R' ^ 'D' ^ 0x33 ^ 0));
    EXPECT_EQ(uint8_t(rd[6]), ProfileRows().row[4][0x33]);

    // Replies: the check covers the letters, the key and the plain payload.
    QByteArray zeros(33, '\0');
    zeros[0] = 14;
    QByteArray rdReply = Hex("01 72 64 20 2E");
    for (int i = 1; i <= 32; ++i) rdReply += char(0x20 + i);
    rdReply += char(0x38);
    struct ReplyCase { const char* tag; uint8_t key; QByteArray payload, frame; } replies[] = {
        {"rd", 0x20, zeros, rdReply},
        {"wr", 0x03, Hex("05"), Hex("01 77 72 03 06 03")},
        {"wr", 0x7E, Hex("FF"), Hex("01 77 72 7E 81 84")},
        {"st", 0x00, Hex("11 22 33 44 55 66 77 88"), Hex("01 73 74 00 11 23 31 47 51 63 71 8F 8F")},
    };
    for (const auto& c : replies) {
        EXPECT_EQ(BuildZolReply(c.tag, c.key, c.payload, id), c.frame) << c.tag;
        const auto r = OpenZolReply(c.frame, id);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->checkOk);
        EXPECT_EQ(r->payload, c.payload);
    }
    // A 13-byte session reply checks to zero over bytes 1..12.
    const QByteArray st = BuildZolReply("st", 0x44, Hex("1122334455667788"), ProfileRows().row[8]);
    QByteArray plain = st;
    ScrambleFrameZol(plain, 11, 3, ProfileRows().row[8]);
    EXPECT_EQ(XorCheck(plain, 1, 12), 0);
}

TEST(ZolFrames, RequestsAreFoundInNoiseAndPieces)
{
    const ZolRow& row = ProfileRows().row[8];
    const QByteArray rd = BuildZolRequest("RD", 9, Hex("05"), row);
    const QByteArray wr = BuildZolRequest("WR", 10, QByteArray(1, '\x03') + QByteArray(32, '\x5A'), row);

    // Leading noise, a "!" and a computer's echo of a header are skipped.
    QByteArray pending = Hex("55 21 01 63 35") + rd;
    auto r = TakeZolRequest(pending, row);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tag, QByteArray("RD"));
    EXPECT_EQ(r->body, Hex("05"));

    // Arriving byte by byte, the request is taken once its XOR byte is in.
    pending.clear();
    for (int i = 0; i < wr.size(); ++i) {
        pending += wr[i];
        r = TakeZolRequest(pending, row);
        if (r) {
            EXPECT_EQ(i, 39);
            break;
        }
    }
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->checkOk);
    EXPECT_EQ(r->body.mid(1), QByteArray(32, '\x5A'));

    // A broken request is reported, and the good one behind it still found.
    QByteArray broken = rd;
    broken[6] = char(broken[6] ^ 0x40);
    pending = broken.left(9) + rd;
    r = TakeZolRequest(pending, row);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->checkOk);
    r = TakeZolRequest(pending, row);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->checkOk);
    EXPECT_EQ(r->body, Hex("05"));
    EXPECT_FALSE(TakeZolRequest(pending, row));
}

TEST(ZolFrames, ProfileRowsAndTheirErrors)
{
    const ZolRows& rows = ProfileRows();
    EXPECT_NE(rows.row[0], rows.row[1]);
    ZolRows out;
    QString why;
    EXPECT_FALSE(ParseZolRows("[frames]\nzol_version_row0 = 00\n", &out, &why));
    EXPECT_EQ(why, QStringLiteral("frames.zol_version_row0 must be 256 bytes in hexadecimal digits"));
    QByteArray text = "[frames]\n";
    for (int i = 0; i < 9; ++i) text += "zol_version_row" + QByteArray::number(i) + " = " + QByteArray(512, 'A') + "\n";
    EXPECT_FALSE(ParseZolRows(text, &out, &why));
    EXPECT_EQ(why, QStringLiteral("frames.zol_version_row9 is missing"));
    EXPECT_FALSE(LoadZolRows(QStringLiteral("/nonexistent/zelmont.profile"), &out, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("/nonexistent/zelmont.profile: ")));
}

// --- read, write, events ------------------------------------------------

TEST_F(ZolDevice, DataReadGivesTheMemoryBlockByBlock)
{
    QByteArray image(1024, '\0');
    for (int i = 0; i < 1024; ++i) image[i] = char(i * 7 + 1);
    device.SetImage(image);
    for (int nb : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})
        EXPECT_EQ(Read(nb), image.mid(nb * 32, 32)) << nb;
    // A block that is neither memory nor status is refused.
    for (int nb : {64, 66, 72, 255}) {
        const ZolReply r = One("RD", QByteArray(1, char(nb)));
        EXPECT_EQ(r.tag, QByteArray("ng")) << nb;
        EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kNoBlock);
    }
    // Each reply has its own key; a new version scrambles the next frame.
    QByteArray keys;
    for (int i = 0; i < 4; ++i) keys += char(One("RD", Hex("01")).key);
    EXPECT_NE(keys, QByteArray(4, keys[0]));
    Command(QStringLiteral("version 3"));
    EXPECT_EQ(Read(2), image.mid(64, 32));
}

TEST_F(ZolDevice, WriteStoresBlocksAndErasesEvents)
{
    const QByteArray data = QByteArray(32, '\x3C');
    ZolReply r = One("WR", QByteArray(1, '\x07') + data);
    EXPECT_EQ(r.tag, QByteArray("wr"));
    EXPECT_EQ(r.payload, Hex("07"));
    EXPECT_EQ(device.Image().mid(7 * 32, 32), data);

    // Block 0 keeps the version text; block 13 and the unread block 14 take data.
    r = One("WR", QByteArray(1, '\0') + QByteArray(32, '\x11'));
    EXPECT_EQ(r.payload, Hex("00"));
    EXPECT_EQ(device.Image().left(8), QByteArray("Zolv10\x11\x11"));
    One("WR", QByteArray(1, '\x0D') + data);
    EXPECT_EQ(Read(13), data);

    // Event blocks are erased whatever comes with them.
    ASSERT_EQ(device.Panel().EventCount(), 3);
    r = One("WR", QByteArray(1, '\x20') + QByteArray(32, '\xFF'));
    EXPECT_EQ(r.payload, Hex("20"));
    EXPECT_EQ(Read(32), QByteArray(32, '\0'));
    EXPECT_EQ(device.Panel().EventCount(), 0);
    // and the next event starts the ring again at slot 0, with its end marker.
    Command(QStringLiteral("arm"));
    EXPECT_EQ(device.Panel().EventCount(), 1);
    EXPECT_NE(Read(32).left(4), QByteArray(4, '\0'));
    EXPECT_EQ(Read(32).mid(4, 4), QByteArray(4, '\0'));

    r = One("WR", QByteArray(1, '\x40') + data);
    EXPECT_EQ(r.tag, QByteArray("ng"));
}

TEST_F(ZolDevice, EventReadFindsTheEndMarkerUnlessItIsGone)
{
    Command(QStringLiteral("events clear"));
    Command(QStringLiteral("clock 2026-03-12T21:40:10"));
    Command(QStringLiteral("trouble 0001"));
    Command(QStringLiteral("input 2 tamper on"));
    Command(QStringLiteral("arm"));
    // AC trouble, input 2 tamper, arming by the master user, then the end marker.
    QByteArray ring;
    for (int nb = 32; nb <= 63; ++nb) ring += Read(nb);
    ASSERT_EQ(ring.size(), 1024);
    EXPECT_EQ(ring.left(12), Hex("35 14 4C 00  35 14 0C 17  35 14 AC 31"));
    EXPECT_EQ(ring.mid(12), QByteArray(1012, '\0'));

    // A long history wraps; one empty slot always follows the newest record.
    Command(QStringLiteral("events fill 300"));
    EXPECT_EQ(device.Panel().EventCount(), 255);
    ring.clear();
    for (int nb = 32; nb <= 63; ++nb) ring += Read(nb);
    int empty = 0;
    for (int s = 0; s < 256; ++s) empty += ring.mid(4 * s, 4) == QByteArray(4, '\0') ? 1 : 0;
    EXPECT_EQ(empty, 1);

    // Without an end marker no slot is empty, and later events keep it so.
    Command(QStringLiteral("events noend"));
    Command(QStringLiteral("disarm"));
    ring.clear();
    for (int nb = 32; nb <= 63; ++nb) ring += Read(nb);
    for (int s = 0; s < 256; ++s) EXPECT_NE(ring.mid(4 * s, 4), QByteArray(4, '\0')) << s;
    Command(QStringLiteral("events end"));
    EXPECT_EQ(device.Panel().EventCount(), 255);
}

TEST_F(ZolDevice, ImageLoadsConfigurationOrWholeMemory)
{
    const QByteArray events = device.Image().mid(1024);
    device.SetImage(QByteArray(1024, '\x22'));
    EXPECT_EQ(device.Image().left(1024), QByteArray(1024, '\x22'));
    EXPECT_EQ(device.Image().mid(1024), events);
    QByteArray all(2048, '\0');
    all.replace(1024, 4, Hex("35144C00"));
    device.SetImage(all);
    EXPECT_EQ(device.Image(), all);
    EXPECT_EQ(device.Panel().EventCount(), 1);
    device.SetImage(QByteArray(100, '\x01'));
    EXPECT_EQ(device.Image(), all);
}

// --- handshake and session ----------------------------------------------

TEST_F(ZolHandshake, HeaderNamesVersionAndPanelForEveryRow)
{
    for (int v = 0; v <= 9; ++v) {
        Command(QStringLiteral("version %1").arg(v));
        for (int i = 0; i < 20; ++i) {
            const QByteArray h = Call();
            QByteArray plain;
            ASSERT_EQ(TrialVersion(h, &plain), v) << "try " << i;
            EXPECT_EQ(plain.left(3), QByteArray("\x01" "c5"));
            EXPECT_EQ(plain.mid(4, 8), Hex("1122334455667788"));
        }
    }
    EXPECT_EQ(TrialVersion(Call(QStringLiteral("newer")), nullptr), -1);
    EXPECT_EQ(TrialVersion(Call(QStringLiteral("badcheck")), nullptr), -1);
    Command(QStringLiteral("arm"));
    QByteArray plain;
    TrialVersion(Call(), &plain);
    EXPECT_EQ(plain.mid(1, 2), QByteArray("a5"));
}

TEST_F(ZolHandshake, StartKeepAliveDisconnectAndSuspend)
{
    // Before the start nothing but a start frame is taken: the rest is
    // refused as coming outside a session.
    ZolReply r = One("RD", Hex("01"));
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kNoSession);
    EXPECT_FALSE(device.InSession());

    r = One("ST", ComputerId());
    EXPECT_EQ(r.tag, QByteArray("st"));
    EXPECT_EQ(r.payload, Hex("1122334455667788"));
    EXPECT_TRUE(device.InSession());
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st")); // keep-alive
    EXPECT_EQ(Read(4).mid(16, 8), ComputerId());

    r = One("SP", ComputerId());
    EXPECT_EQ(r.tag, QByteArray("sp"));
    EXPECT_FALSE(device.InSession());
    r = One("OL", Hex("EF AA AA AA AA AA AA AA AA"));
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kNoSession);

    One("ST", ComputerId());
    EXPECT_EQ(One("SZ", ComputerId()).tag, QByteArray("sz"));
    EXPECT_FALSE(device.InSession());

    Command(QStringLiteral("callback on"));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("sd"));
    EXPECT_FALSE(device.InSession());
}

TEST_F(ZolHandshake, ThreeWrongComputerCodesLockThePanelOut)
{
    const QByteArray wrong = Hex("0102030405060709");
    for (int i = 0; i < 3; ++i) {
        const ZolReply r = One("ST", wrong);
        EXPECT_EQ(r.tag, QByteArray("ng"));
        EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kWrongComputer);
    }
    ZolReply r = One("ST", ComputerId());
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kLockedOut);
    QByteArray plain;
    TrialVersion(Call(), &plain);
    EXPECT_EQ(plain.mid(1, 2), QByteArray("b5"));
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("locked=1")));

    Command(QStringLiteral("lock off"));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st"));

    // "lock on" locks it until "lock off", whatever the lock time.
    Command(QStringLiteral("lock-time 0"));
    Command(QStringLiteral("lock on"));
    EXPECT_FALSE(device.InSession());
    EXPECT_EQ(uint8_t(One("ST", ComputerId()).payload[0]), ZolFrameDevice::kLockedOut);
    Command(QStringLiteral("lock off"));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st"));
    // A failed XOR is refused as such.
    QByteArray st = BuildZolRequest("ST", 3, ComputerId(), device.Row());
    st[8] = char(st[8] ^ 1);
    const auto replies = SplitReplies(device.OnBytes(st));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(uint8_t(OpenZolReply(replies[0], device.Row())->payload[0]), ZolFrameDevice::kBadCheck);
}

// While the panel is locked out a start is refused as locked out whatever
// identifier it carries, and wrong ones neither count nor change the lock:
// "lock on" stays on until "lock off", and the lock after three wrong
// identifiers ends its lock time after the third, however many wrong ones
// come while it runs.
TEST_F(ZolHandshake, WrongIdentifiersWhileLockedNeitherCountNorChangeTheLock)
{
    const QByteArray wrong = Hex("0102030405060709");
    const auto refusedAsLocked = [&] {
        const ZolReply r = One("ST", wrong);
        return r.tag == QByteArray("ng") && uint8_t(r.payload[0]) == ZolFrameDevice::kLockedOut;
    };
    Command(QStringLiteral("lock-time 0"));
    Command(QStringLiteral("lock on"));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(refusedAsLocked()) << i;
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("wrong=0 locked=1")))
        << qPrintable(Command(QStringLiteral("state")));
    Command(QStringLiteral("lock off"));

    Command(QStringLiteral("lock-time 1"));
    for (int i = 0; i < 3; ++i) One("ST", wrong);
    const auto lockedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("locked=1")));
    std::this_thread::sleep_until(lockedAt + std::chrono::milliseconds(500));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(refusedAsLocked()) << i;
    std::this_thread::sleep_until(lockedAt + std::chrono::milliseconds(1300));
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("locked=0")))
        << qPrintable(Command(QStringLiteral("state")));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st"));
}

// In a session the keep-alives and the end frames carry the computer
// identifier too: three wrong ones in a row end the session and lock the
// panel out for the lock time, during which it answers nothing but a start,
// which it refuses. A right one between them starts the count again. Once the
// lock time is over the panel refuses what is not a start as coming outside a
// session, and a start with the right identifier brings a session up again.
TEST_F(ZolDevice, WrongIdentifiersInASessionEndItAndLockThePanelForTheLockTime)
{
    const QByteArray wrong = Hex("0000000000000000");
    Command(QStringLiteral("lock-time 1"));
    const auto refusedAsWrong = [&](const char* tag) {
        const ZolReply r = One(tag, wrong);
        return r.tag == QByteArray("ng") && uint8_t(r.payload[0]) == ZolFrameDevice::kWrongComputer;
    };
    EXPECT_TRUE(refusedAsWrong("ST"));
    EXPECT_TRUE(refusedAsWrong("SP"));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st")) << "a right one starts the count again";
    EXPECT_TRUE(refusedAsWrong("SZ"));
    EXPECT_TRUE(refusedAsWrong("ST"));
    EXPECT_TRUE(device.InSession()) << "two wrong ones in a row";
    EXPECT_TRUE(refusedAsWrong("ST"));
    EXPECT_FALSE(device.InSession()) << "the third in a row ends the session";
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("locked=1")));

    // Locked: nothing but a start is answered, and a start is refused.
    EXPECT_TRUE(Send("RD", Hex("41")).isEmpty());
    EXPECT_TRUE(Send("OL", Hex("EF AA AA AA AA AA AA AA AA")).isEmpty());
    ZolReply r = One("ST", ComputerId());
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kLockedOut);

    // The lock time over: "no session" for the rest, a start is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("locked=0")));
    r = One("RD", Hex("41"));
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kNoSession);
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("st"));
    EXPECT_EQ(Read(65).size(), 32);
}

// --- keypad -------------------------------------------------------------

uint32_t Pattern(const ZolReply& r, int from = 1)
{
    return uint32_t(uint8_t(r.payload[from])) << 16 | uint32_t(uint8_t(r.payload[from + 1])) << 8 | uint8_t(r.payload[from + 2]);
}

TEST_F(ZolDevice, KeySequencesArmDisarmAndChoose)
{
    struct Step { const char* command; uint8_t code; uint32_t beep; const char* stateHas; } steps[] = {
        {"F7 12 34 AA AA AA AA AA AA", 8, ZolPanel::kBeepArmed, "armed=1"},     // 1 2 3 4 #
        {"F7 12 34 AA AA AA AA AA AA", 8, ZolPanel::kBeepDisarmed, "armed=0"},  // again: disarm
        {"F7 99 99 AA AA AA AA AA AA", 8, ZolPanel::kBeepError, "armed=0"},     // a wrong code
        {"FD 00 00 01 AA AA AA AA AA", 8, ZolPanel::kBeepArmed, "armed=1"},     // 1 #: arm at once
        {"F7 12 34 AA AA AA AA AA AA", 8, ZolPanel::kBeepDisarmed, "armed=0"},
        {"EF AA AA AA AA AA AA AA AA", 15, ZolPanel::kBeepOk, "mode=0"},        // # alone
        {"FB 12 34 AA AA AA AA AA AA", 16, 0, "mode=2"},                        // 1 2 3 4 *: bypass choice
        {"BF 05 AA AA AA AA AA AA AA", 15, ZolPanel::kBeepOk, "bypass=05"},     // 1 3 #: inputs 1 and 3
        {"FB 43 21 AA AA AA AA AA AA", 10, 0, "service=1"},                     // service code *
        {"DF 02 AA AA AA AA AA AA AA", 10, 0, "testoutputs=02"},                // key 2: output 2 test
        {"DF 0A AA AA AA AA AA AA AA", 15, ZolPanel::kBeepDisarmed, "service=0"}, // *: ends service
        {"DF 0B AA AA AA AA AA AA AA", 15, ZolPanel::kBeepError, "mode=0"},     // # outside its mode
        {"C3 AA AA AA AA AA AA AA AA", 0, 0, "mode=0"},                         // unknown command
        {"FB 43 21 AA AA AA AA AA AA", 10, 0, "mode=1"},
        {"F7 12 34 AA AA AA AA AA AA", 15, ZolPanel::kBeepError, "service=0"},  // a code in service mode ends it
    };
    for (const auto& s : steps) {
        const ZolReply r = Keys(s.command);
        ASSERT_EQ(r.tag, QByteArray("ol")) << s.command;
        EXPECT_EQ(uint8_t(r.payload[0]), s.code) << s.command;
        if (s.code == 8 || s.code == 15) {
            EXPECT_EQ(Pattern(r), s.beep) << s.command;
        }
        EXPECT_TRUE(Command(QStringLiteral("state")).contains(QLatin1String(s.stateHas)))
            << s.command << " " << qPrintable(Command(QStringLiteral("state")));
    }
    // The choice reply carries the bypassed inputs, the key-by-key one the test outputs and its beep.
    Keys("FB 12 34 AA AA AA AA AA AA");
    const ZolReply choice = Keys("EF AA AA AA AA AA AA AA AA");
    EXPECT_EQ(uint8_t(choice.payload[0]), 15);
    const ZolReply service = Keys("FB 43 21 AA AA AA AA AA AA");
    EXPECT_EQ(uint8_t(service.payload[1]), 0);
    EXPECT_EQ(Pattern(service, 2), ZolPanel::kBeepService);
    const ZolReply output = Keys("DF 01 AA AA AA AA AA AA AA");
    EXPECT_EQ(uint8_t(output.payload[1]), 1);
    EXPECT_EQ(Pattern(output, 2), ZolPanel::kBeepOk);
}

TEST_F(ZolDevice, StatusBlocksFollowThePanel)
{
    Command(QStringLiteral("set 16 00"));
    Keys("F7 12 34 AA AA AA AA AA AA");
    Command(QStringLiteral("input 4 viol on"));
    Command(QStringLiteral("input 5 bypass on"));
    Command(QStringLiteral("input 3 entry on"));
    Command(QStringLiteral("trouble 2101"));
    QByteArray b65 = Read(65);
    EXPECT_EQ(uint8_t(b65[2]), 0x18);          // armed, alarm memory
    EXPECT_EQ(uint8_t(b65[5]), 0x02);          // output 1 on
    EXPECT_EQ(uint8_t(b65[8]), 0x20);          // trouble bit 8
    EXPECT_EQ(uint8_t(b65[10]), 0x01);         // firmware 1.08 keeps a trouble memory
    EXPECT_EQ(uint8_t(b65[13]), 0x01);
    EXPECT_EQ(uint8_t(b65[14]), 0x20);         // trouble bit 13
    EXPECT_EQ(uint8_t(b65[19]), 0x08);         // alarm memory of input 4
    EXPECT_EQ(uint8_t(b65[21]), 0x01);         // alarm
    const QByteArray b69 = Read(69);
    EXPECT_EQ(b69.mid(11, 5), Hex("00 00 00 20 80"));
    EXPECT_EQ(b69.mid(16, 5), Hex("00 00 01 00 00"));
    EXPECT_EQ(Read(67).mid(6, 2), Hex("01 21"));

    // The clock command sets the panel's clock; block 71 reads it back.
    ZolReply r = Keys("FF 05 09 14 12 26 AA AA AA");
    EXPECT_EQ(uint8_t(r.payload[0]), 255);
    const QByteArray b71 = Read(71);
    EXPECT_EQ(b71.mid(28, 4), Hex("05 09 14 12"));
    EXPECT_LE(uint8_t(b71[27]), 0x01);

    // Firmware 1.07 keeps no trouble memory; the silent arming has its own flag.
    Keys("F7 12 34 AA AA AA AA AA AA");
    Command(QStringLiteral("input 4 viol off"));
    Command(QStringLiteral("version 7"));
    EXPECT_EQ(uint8_t(Read(65)[10]), 0x00);
    Keys("FD 00 00 02 AA AA AA AA AA");
    b65 = Read(65);
    EXPECT_EQ(uint8_t(b65[2]) & 0x48, 0x40);
    EXPECT_EQ(uint8_t(b65[5]), 0x00);
}

// --- faults and commands ------------------------------------------------

TEST_F(ZolDevice, RefusalsOnRequest)
{
    Command(QStringLiteral("refuse 2"));
    EXPECT_EQ(One("RD", Hex("01")).tag, QByteArray("rd"));
    ZolReply r = One("RD", Hex("01"));
    EXPECT_EQ(r.tag, QByteArray("ng"));
    EXPECT_EQ(uint8_t(r.payload[0]), ZolFrameDevice::kRefused);
    EXPECT_EQ(One("RD", Hex("01")).tag, QByteArray("rd"));

    // A refused write asks for the block again and stores nothing.
    Command(QStringLiteral("refuse 1"));
    r = One("WR", QByteArray(1, '\x02') + QByteArray(32, '\x77'));
    EXPECT_EQ(r.tag, QByteArray("wr"));
    EXPECT_EQ(r.payload, Hex("FF"));
    EXPECT_EQ(device.Image().mid(64, 32), QByteArray(32, '\0'));
    Command(QStringLiteral("refuse 1 ng"));
    EXPECT_EQ(One("WR", QByteArray(1, '\x02') + QByteArray(32, '\x77')).tag, QByteArray("ng"));

    Command(QStringLiteral("fail refuse"));
    EXPECT_EQ(One("RD", Hex("01")).tag, QByteArray("ng"));
    EXPECT_EQ(One("OL", Hex("EF AA AA AA AA AA AA AA AA")).tag, QByteArray("ng"));
    EXPECT_EQ(One("ST", ComputerId()).tag, QByteArray("ng"));
    Command(QStringLiteral("fail check"));
    const QByteArray out = device.OnBytes(BuildZolRequest("RD", 1, Hex("01"), device.Row()));
    ASSERT_EQ(out.size(), 38);
    EXPECT_FALSE(OpenZolReply(out, device.Row())->checkOk);
    Command(QStringLiteral("fail off"));

    // A chosen keypad reply for the next on-line frame only.
    Command(QStringLiteral("olnext 9 123456"));
    r = Keys("EF AA AA AA AA AA AA AA AA");
    EXPECT_EQ(r.payload, Hex("09 12 34 56 00 00 00 00 00"));
    EXPECT_EQ(uint8_t(Keys("EF AA AA AA AA AA AA AA AA").payload[0]), 15);
}

TEST_F(ZolDevice, CommandChannelInspectsAndSets)
{
    EXPECT_EQ(Command(QStringLiteral("get 144 16")), QStringLiteral("GET 144 01020304050607081122334455667788"));
    EXPECT_TRUE(Command(QStringLiteral("set 304 5678AAAA")).isEmpty());
    EXPECT_EQ(uint8_t(Keys("F7 56 78 AA AA AA AA AA AA").payload[0]), 8);
    EXPECT_TRUE(Command(QStringLiteral("state")).contains(QStringLiteral("armed=1")));
    EXPECT_TRUE(Command(QStringLiteral("block 0")).startsWith(QStringLiteral("BLOCK 0 5A6F6C76313000")));
    Read(5);
    EXPECT_EQ(Command(QStringLiteral("last")), QStringLiteral("LAST RD 5 seed=42 check=1"));
    EXPECT_EQ(Command(QStringLiteral("count")), QStringLiteral("COUNT rd=1 wr=0 ol=1 st=0 sp=0 sz=0 bad=0"));
    Command(QStringLiteral("key 17"));
    EXPECT_EQ(One("RD", Hex("05")).key, 17);
    EXPECT_TRUE(Command(QStringLiteral("version 12")).startsWith(QStringLiteral("ERROR version")));
    EXPECT_TRUE(Command(QStringLiteral("input 6 viol on")).startsWith(QStringLiteral("ERROR input")));
    QString answer;
    QByteArray send;
    EXPECT_FALSE(device.OnCommand({QStringLiteral("nonsense")}, &answer, &send));
}

TEST(ZolDeviceOptions, FromTheProgramsArguments)
{
    QString why;
    EXPECT_TRUE(MakeZolFrameDevice({QStringLiteral("--zol-version"), QStringLiteral("3")}, &why)) << qPrintable(why);
    EXPECT_FALSE(MakeZolFrameDevice({QStringLiteral("--zol-version"), QStringLiteral("10")}, &why));
    EXPECT_EQ(why, QStringLiteral("--zol-version takes 0..9"));
    EXPECT_FALSE(MakeZolFrameDevice({QStringLiteral("--zol-start"), QStringLiteral("later")}, &why));
    EXPECT_FALSE(MakeZolFrameDevice({QStringLiteral("--profile"), QStringLiteral("/nonexistent")}, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("/nonexistent: ")));
}

// --- end to end over a pseudo-terminal ------------------------------------

// The computer's end: the slave side opened raw with termios.
class ZolSimulatorLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Started());
        fd = ::open(QFile::encodeName(sim.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B38400);
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
        QString why;
        ASSERT_TRUE(LoadZolRows(DefaultProfilePath(), &rows, &why)) << qPrintable(why);
    }
    void TearDown() override
    {
        if (fd >= 0) ::close(fd);
    }
    // Sends a request and collects the reply of the expected size, or what
    // came before the wait ran out.
    QByteArray Exchange(const QByteArray& request, int replySize, int waitMs = 1500)
    {
        EXPECT_EQ(::write(fd, request.constData(), size_t(request.size())), request.size());
        QByteArray got;
        while (got.size() < replySize) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0) break;
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) got.append(buf, int(n));
        }
        return got;
    }
    // The computer's read of one block: asks until a reply checks, at most five times.
    std::optional<QByteArray> ReadBlock(int nb, int* asked)
    {
        const ZolRow& row = rows.row[8];
        for (*asked = 1; *asked <= 5; ++*asked) {
            const QByteArray reply = Exchange(BuildZolRequest("RD", uint8_t(*asked), QByteArray(1, char(nb)), row), 38, 400);
            const auto r = OpenZolReply(reply, row);
            if (reply.size() == 38 && r && r->checkOk && r->tag == "rd" && uint8_t(r->payload[0]) == nb)
                return r->payload.mid(1);
        }
        return std::nullopt;
    }

    test::SimProcess sim{{QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-seed"), QStringLiteral("5")}};
    ZolRows rows;
    int fd = -1;
};

TEST_F(ZolSimulatorLink, ReadWriteAndFaultsOverThePseudoTerminal)
{
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), QStringLiteral("SETTINGS 38400 8N1"));
    int asked = 0;
    auto block = ReadBlock(4, &asked);
    ASSERT_TRUE(block);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(block->mid(16, 16), Hex("0102030405060708 1122334455667788"));

    // A write over the line lands in the panel's memory.
    const QByteArray data(32, '\x4B');
    const QByteArray wr = Exchange(BuildZolRequest("WR", 9, QByteArray(1, '\x06') + data, rows.row[8]), 6);
    const auto w = OpenZolReply(wr, rows.row[8]);
    ASSERT_TRUE(w && w->checkOk);
    EXPECT_EQ(w->payload, Hex("06"));
    EXPECT_EQ(sim.Command(QStringLiteral("get 192 32"), QStringLiteral("GET ")), QStringLiteral("GET 192 ") + QString::fromLatin1(data.toHex().toUpper()));

    // A corrupted byte fails the check and is asked again.
    ASSERT_FALSE(sim.Command(QStringLiteral("corrupt 1 20"), QStringLiteral("OK ")).isEmpty());
    block = ReadBlock(6, &asked);
    ASSERT_TRUE(block);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(*block, data);

    // A lost reply is asked again.
    ASSERT_FALSE(sim.Command(QStringLiteral("drop 1"), QStringLiteral("OK ")).isEmpty());
    block = ReadBlock(6, &asked);
    ASSERT_TRUE(block);
    EXPECT_EQ(asked, 2);

    // A silent panel never answers; once it speaks again the read goes on.
    ASSERT_FALSE(sim.Command(QStringLiteral("silence on"), QStringLiteral("OK ")).isEmpty());
    EXPECT_FALSE(ReadBlock(6, &asked));
    EXPECT_EQ(sim.Command(QStringLiteral("count"), QStringLiteral("COUNT ")),
              QStringLiteral("COUNT rd=10 wr=1 ol=0 st=0 sp=0 sz=0 bad=0"));
    ASSERT_FALSE(sim.Command(QStringLiteral("silence off"), QStringLiteral("OK ")).isEmpty());
    block = ReadBlock(6, &asked);
    ASSERT_TRUE(block);
    EXPECT_EQ(asked, 1);
}

TEST(ZolSimulatorProgram, HandshakeOverThePseudoTerminal)
{
    test::SimProcess sim({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-start"),
                          QStringLiteral("handshake"), QStringLiteral("--zol-version"), QStringLiteral("5")});
    ASSERT_TRUE(sim.Started());
    const int fd = ::open(QFile::encodeName(sim.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B38400);
    ::tcsetattr(fd, TCSANOW, &t);
    auto readN = [&](int n) {
        QByteArray got;
        while (got.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buf[64];
            const ssize_t r = ::read(fd, buf, size_t(std::min<int>(n - int(got.size()), sizeof buf)));
            if (r > 0) got.append(buf, int(r));
        }
        return got;
    };
    ASSERT_EQ(sim.Command(QStringLiteral("call"), QStringLiteral("OK call")), QStringLiteral("OK call"));
    const QByteArray header = readN(13);
    QByteArray plain;
    ASSERT_EQ(TrialVersion(header, &plain), 5);
    EXPECT_EQ(plain.mid(1, 2), QByteArray("c5"));
    const QByteArray st = BuildZolRequest("ST", 77, Hex("0102030405060708"), ProfileRows().row[5]);
    ASSERT_EQ(::write(fd, st.constData(), size_t(st.size())), st.size());
    const auto r = OpenZolReply(readN(13), ProfileRows().row[5]);
    ASSERT_TRUE(r && r->checkOk);
    EXPECT_EQ(r->tag, QByteArray("st"));
    EXPECT_TRUE(sim.Command(QStringLiteral("state"), QStringLiteral("STATE ")).startsWith(QStringLiteral("STATE session=up version=5")));
    ::close(fd);
}

} // namespace
} // namespace zel::sim
