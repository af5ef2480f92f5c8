// The Dax/Halk panel simulator in-process: the scrambler against fixed
// tables, the frame check, reads, changed-only writes with their read-back,
// the event memory, the handshake and session frames, the on-line model and
// the faults.
#include "daxhalk_master_support.h"
#include "sim/frame_scrambler_sim.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zel {
namespace {

using sim::DaxHalkFrameDevice;
using sim::PanelFamily;
using sim::SessionState;
using test::Bytes;
using test::FrameMaster;
using test::OpenReply;
using test::ProfileFrameTable;
using test::TestPanel;

// Splits the line at spaces and has no quoting, so an operand such as a file path must not contain
// a space. Bytes that the command itself puts on the line go to "sent"; a call without it drops
// them, which suits the tests that look only at the text answer.
QString Command(DaxHalkFrameDevice& d, const QString& line, QByteArray* sent = nullptr)
{
    QByteArray send;
    const QString answer = d.Command(line.split(u' ', Qt::SkipEmptyParts), &send);
    if (sent) *sent = send;
    return answer;
}

// ScrambleFrame works in place from the byte after the key up to and including index "last", and
// returns a code taken from the key. Each byte is XORed with a table entry, starting at (key + 1)
// mod 128. With key 7F that is entry 0, A2, so 37 becomes 95. With key 00 it is entry 1, EC, so a
// zero byte becomes EC.
TEST(DaxHalkScrambler, FixedCasesAndRoundTrip)
{
    const QByteArray& table = ProfileFrameTable();
    ASSERT_EQ(table.size(), 128);
    struct Case { const char* in; int last, keyPosition; const char* out; int error; } cases[] = {
        // Key 7F: the keystream starts at entry 0 after the wrap.
        {"30 31 32 33 34 35 7F 37 38 39 3A 3B 3C 3D 3E 3F", 15, 6, "30 31 32 33 34 35 7F 95 D4 C5 F6 71 1D D3 52 D9", 0},
        // A reply key with bit 7 set: unscrambled from entry 6 all the same, code 5.
        {"01 4F 4B 00 85 00 00 00 00 00 00 00 00 00 00 00", 15, 4, "01 4F 4B 00 85 EE 6C E6 27 BA E2 A8 FF 56 E5 A4", 5},
        {"01 4E 47 64 84 00 00", 6, 4, "01 4E 47 64 84 21 EE", 4},
        {"01 4E 47 64 8A 00 00", 6, 4, "01 4E 47 64 8A E2 A8", 10},
        {"01 4E 47 64 83 00 00", 6, 4, "01 4E 47 64 83 4A 21", 3},
        // Nothing after the key: unchanged; a span past the end stops at the end.
        {"01 02 03 04 05", 4, 4, "01 02 03 04 05", 0},
        {"01 02 03 04 00 00", 40, 4, "01 02 03 04 00 EC", 0},
    };
    for (const auto& c : cases) {
        QByteArray f = Bytes(c.in);
        // In these cases the code is the key without its bit 7: 8A gives 10 and 84 gives 4. A key
        // below 80 gives 0, whatever the frame holds.
        EXPECT_EQ(sim::ScrambleFrame(f, c.last, c.keyPosition, table), c.error) << c.in;
        EXPECT_EQ(f.toHex(' ').toUpper(), QByteArray(c.out)) << c.in;
        // A second pass restores the frame because the key byte itself is left unscrambled, so
        // both passes start at the same table entry.
        sim::ScrambleFrame(f, c.last, c.keyPosition, table);
        EXPECT_EQ(f, Bytes(c.in)) << "round trip of " << c.in;
    }
    // Every key, every length: the operation is its own inverse.
    for (int key = 0; key < 256; ++key) {
        // The key goes in after the fill, which would otherwise overwrite index 6. Taking key % 40
        // as the last index runs the span through 0..39, so for keys such as 3 the span ends
        // before the key and must still round-trip.
        QByteArray f(40, '\0');
        for (int i = 0; i < f.size(); ++i) f[i] = char(i * 37 + key);
        f[6] = char(key);
        const QByteArray plain = f;
        sim::ScrambleFrame(f, key % 40, 6, table);
        sim::ScrambleFrame(f, key % 40, 6, table);
        ASSERT_EQ(f, plain) << key;
    }
}

// A table is accepted only from the key frame_key_table in the section [frames] and only at its
// full 128 bytes. The second case has the right key in the wrong section and must fail exactly
// like a missing key.
TEST(DaxHalkScrambler, ProfileTableIsReadWithClearErrors)
{
    QByteArray table;
    QString why;
    ASSERT_TRUE(sim::LoadFrameKeyTable(sim::DefaultProfilePath(), &table, &why)) << qPrintable(why);
    EXPECT_EQ(table.left(4), Bytes("A2 EC FC CC"));

    const QString dir = test::TestHome();
    struct Case { const char* text; const char* reason; } cases[] = {
        {"[frames]\nzol_version_row0 = 00\n", "frames.frame_key_table is missing"},
        {"[keys]\nframe_key_table = 00\n", "frames.frame_key_table is missing"},
        {"[frames]\nframe_key_table = 0011\n", "must be 128 bytes in hexadecimal digits"},
    };
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/bad.profile");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // The text must be on disk before the loader opens the same path, so the file is closed
        // here rather than at the end of the scope.
        f.close();
        // Clearing the message keeps the text of the previous case from satisfying the checks
        // below.
        why.clear();
        EXPECT_FALSE(sim::LoadFrameKeyTable(path, &table, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << qPrintable(why);
        EXPECT_TRUE(why.startsWith(path));
        // The message names the file and the rule but must not quote table bytes; 0011 is the
        // short value from the last case.
        EXPECT_FALSE(why.contains(QLatin1String("0011")));
    }
    EXPECT_FALSE(sim::LoadFrameKeyTable(dir + QStringLiteral("/none.profile"), &table, &why));
    EXPECT_TRUE(why.contains(QLatin1String("none.profile")));
}

// Requests and replies on the wire, byte for byte, with a fixed reply key.
TEST(DaxHalkFrames, WireExamples)
{
    // FrameMaster plays the program's side. Its Read takes NB before WB, while Request takes the
    // operation, then WB, then NB, so Read(8, 3) and Request('u', 3, 8) address the same window.
    FrameMaster m;
    // The request builder itself: "!" plain in a read, scrambled in a poll.
    EXPECT_EQ(m.Read(0, 3).size(), 21);
    // The 21 bytes are three 01, the operation, WB, NB, the key at 6, the computer password at
    // 7..9, a copy of bytes 3..9 at 10..16, the mark at 17 and three FF. Scrambling starts at 7.
    // In the poll with key 7E byte 8 uses entry 0: 1E XOR A2 gives BC.
    EXPECT_EQ(m.Request('u', 3, 0, {}, 0x10), Bytes("01 01 01 75 03 00 10 E7 F5 ED 76 EE 72 2F 07 AB A1 21 FF FF FF"));
    EXPECT_EQ(m.Request('Y', 2, 0xFF, {}, 0x7E), Bytes("01 01 01 59 02 FF 7E E9 BC 86 A5 CE B5 5F 7D 72 8C 06 FF FF FF"));
    // Data travels once, with no copy added by the frame: 21 + 128 = 149.
    EXPECT_EQ(m.Request(0xA5, 3, 0, QByteArray(128, '\0')).size(), 149);

    struct Case {
        const char* what;
        PanelFamily family;
        int type;
        SessionState start;
        int key;
        const char* setup; // device commands, ';' between them
        QByteArray request;
        const char* reply;
    } cases[] = {
        {"start accepted", PanelFamily::Dax, 100, SessionState::Handshake, 0x11, "",
         m.Request('1', '*', '*', {}, 0x33), "01 53 54 64 11 EB 87 03 DC 58 15 94 B5 CB E3 C8 FF FF FF"},
        {"wrong computer password", PanelFamily::Dax, 100, SessionState::Session, 0x11, "",
         FrameMaster(Bytes("00 00 00")).Request('u', 3, 0, {}, 0x10), "01 4E 47 64 84 21 EE 6C 93 24 BA E2 A8 FF 56 E5 FF FF FF"},
        {"bad clock minute", PanelFamily::Dax, 100, SessionState::Session, 0x11, "",
         m.Request(0x96, 1, 0xFF, Bytes("09 60 14 12 20 26 09 60 14 12 20 26"), 0x05),
         "01 4E 47 64 8A E2 A8 FF C0 E4 5B 74 EB 87 03 ED FF FF FF"},
        {"status of a Halk keypad", PanelFamily::Halk, 4, SessionState::Session, 0x7F, "input 3 on;output 1 on;zone 3 arm",
         m.Request('Y', 2, 0xFF, {}, 0x7E),
         "01 4F 4B 04 7F A2 EC FC 95 48 DE 91 65 E3 27 BA E2 A8 7F 56 E5 A4 74 EB 87 03 ED 72 3F 94 B5 CB F3 C8 EC F7 58 2D "
         "47 80 CF 67 1B EA FF FF FF"},
    };
    for (const auto& c : cases) {
        auto o = TestPanel(c.family, c.type, c.start);
        // The fixed key makes a reply comparable byte for byte. It applies to accepted requests
        // only: the two NG replies in the table carry 84 and 8A as key, that is 80 plus the
        // refusal code, although 11 is set here.
        o.fixedKey = c.key;
        // Without repetition no timed call header gets in the way of the handshake case.
        o.headerEveryMs = 0;
        DaxHalkFrameDevice d(o, ProfileFrameTable());
        for (const QString& line : QString::fromLatin1(c.setup).split(u';', Qt::SkipEmptyParts))
            ASSERT_TRUE(Command(d, line).startsWith(QLatin1String("OK"))) << c.what << " " << qPrintable(line);
        // Byte 3 of a reply is the panel type, 64 for type 100 and 04 for type 4. It stands before
        // the key and so travels plain, like the tag.
        EXPECT_EQ(d.OnBytes(c.request).toHex(' ').toUpper(), QByteArray(c.reply)) << c.what;
    }

    // The call header.
    auto o = TestPanel(PanelFamily::Dax, 100, SessionState::Handshake);
    // The header has its key at index 4 like a reply, so 20 scrambles from entry 21 hexadecimal
    // onwards. It has no FF end marks.
    o.fixedKey = 0x20;
    DaxHalkFrameDevice d(o, ProfileFrameTable());
    EXPECT_EQ(d.CallHeader(), Bytes("01 48 49 64 20 46 FC CA 67 1B EA 3A 1D"));
}

TEST(DaxHalkFrames, ChecksAndResynchronisation)
{
    // One device takes all cases in turn, so whatever a rejected frame leaves in the receiver must
    // not spoil the case after it.
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    FrameMaster m;
    const QByteArray good = m.Read(0, 0);
    // Counts accepted requests by the plain start of an OK reply, 01 4F 4B. The search resumes one
    // byte after each hit, so two replies in one answer count as two.
    auto answers = [&](const QByteArray& in) {
        const QByteArray out = d.OnBytes(in);
        int n = 0;
        for (int at = 0; (at = int(out.indexOf("\x01OK", at))) >= 0; ++at) ++n;
        return n;
    };
    QByteArray badCopy = good;
    // Byte 12 is the copy of NB at byte 5. Flipping a bit of the scrambled byte flips the same bit
    // of the plain one, so the copy no longer matches.
    badCopy[12] = char(badCopy[12] ^ 0x40);
    QByteArray badEnd = good;
    // Byte 19 is the middle one of the three FF end marks at 18..20.
    badEnd[19] = '\0';
    QByteArray badBang = good;
    // "=" announces data, but this frame goes straight on to its end marks.
    badBang[17] = '=';
    // "!" travels plain in a read and scrambled in a poll: either the other
    // way round is not the program's frame.
    const int seed = 0x21;
    QByteArray scrambledBang = m.Request('u', 0, 0, {}, seed);
    // Scrambling starts at byte 7 with entry seed + 1, so byte 17 takes entry seed + 11; for 21
    // hexadecimal, 33 decimal, that is entry 44. The modulo covers seeds whose entry would run
    // past 127.
    scrambledBang[17] = char('!' ^ uint8_t(ProfileFrameTable()[(seed + 11) % 128]));
    QByteArray plainBang = m.Request('Y', 0, 0xFF, {}, seed);
    plainBang[17] = '!';
    // The noise case drops the three 01 of the good frame and puts five in front, so the receiver
    // has to take the last three of the run as the frame's start. The last case checks that a
    // rejected frame does not swallow the good one behind it.
    struct Case { const char* what; QByteArray in; int replies; } cases[] = {
        {"good", good, 1},
        {"copy of 3..9 differs", badCopy, 0},
        {"end mark missing", badEnd, 0},
        {"= without data", badBang, 0},
        {"scrambled ! in a read", scrambledBang, 0},
        {"plain ! in a poll", plainBang, 0},
        {"the poll itself", m.Request('Y', 0, 0xFF, {}, seed), 1},
        {"noise and a run of SOH before", QByteArray("\x55\x01\x01\x01\x01\x01", 6) + good.mid(3), 1},
        {"the program's echo of a header and a lone !", QByteArray("\x01HI", 3) + QByteArray(18, '\0') + "!" + good, 1},
        {"two requests in one piece", good + m.Read(8, 3), 2},
        {"a bad frame then a good one", badCopy + good, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(answers(c.in), c.replies) << c.what;

    // Byte by byte: one answer, after the last byte.
    int replies = 0;
    for (int i = 0; i < good.size(); ++i) {
        const int n = answers(good.mid(i, 1));
        // An early answer would mean that the device accepted a frame before seeing all of its end
        // marks.
        EXPECT_TRUE(n == 0 || i == good.size() - 1);
        replies += n;
    }
    EXPECT_EQ(replies, 1);
}

// A window lies inside the configuration (0..LastUnit) or the event memory
// (64..127) and never crosses a 16-unit boundary; anything else is refused
// with code 2.
TEST(DaxHalkRead, WindowsInsideThePanelsMemory)
{
    // A window is 1 << WB units from NB. For type 100 the last unit is 31, so NB 28 with WB 3
    // would need 28..35 and is refused. For type 6 it is 51: NB 48 with WB 2 ends exactly there
    // and passes, while NB 12 with WB 3 covers 12..19 and crosses the boundary at 16.
    struct Case { int type; int nb, wb; int error; } cases[] = {
        {100, 0, 3, 0}, {100, 24, 3, 0}, {100, 31, 0, 0}, {100, 32, 0, 2}, {100, 28, 3, 2},
        {4, 40, 3, 0}, {4, 47, 0, 0}, {4, 48, 0, 2},
        {6, 48, 2, 0}, {6, 51, 0, 0}, {6, 48, 3, 2}, {6, 52, 0, 2},
        {6, 12, 3, 2}, {6, 15, 3, 2}, {6, 15, 0, 0}, {6, 12, 2, 0}, {6, 24, 3, 0}, {6, 50, 3, 2}, {6, 50, 1, 0},
        {100, 64, 3, 0}, {100, 120, 3, 0}, {100, 124, 3, 2}, {100, 127, 0, 0}, {100, 128, 0, 2}, {100, 60, 0, 2},
    };
    FrameMaster m;
    for (const auto& c : cases) {
        const PanelFamily family = c.type >= 96 ? PanelFamily::Dax : PanelFamily::Halk;
        DaxHalkFrameDevice d(TestPanel(family, c.type), ProfileFrameTable());
        const auto r = OpenReply(d.OnBytes(m.Read(c.nb, c.wb)));
        // Stops the test on an unframed answer, because the fields read below would mean nothing.
        ASSERT_TRUE(r.framed);
        const QString what = QStringLiteral("type %1 NB %2 WB %3").arg(c.type).arg(c.nb).arg(c.wb);
        EXPECT_EQ(r.Tag(), c.error ? QByteArray("NG") : QByteArray("OK")) << qPrintable(what);
        EXPECT_EQ(r.error, c.error) << qPrintable(what);
        EXPECT_EQ(r.Op(), 'u');
        // Refusals are held to this too: an NG reply repeats the operation, WB and NB of the
        // request it refuses.
        EXPECT_EQ(r.At(9), c.wb);
        EXPECT_EQ(r.At(10), c.nb);
        if (!c.error) {
            // A unit has 16 bytes, so WB 3 gives 16 << 3 = 128 bytes.
            EXPECT_EQ(r.Data().size(), 16 << c.wb) << qPrintable(what);
        }
    }
}

TEST(DaxHalkRead, DaxDataReadEveryWindowTwice)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    QByteArray image = d.Image();
    // 512 bytes are the 32 units 0..31 of a type 100 panel, which is what the four windows below
    // cover.
    for (int i = 0; i < 512; ++i) image[i] = char(i * 7);
    image.replace(123, 3, Bytes("93 1E 6A")); // the computer password stays the program's
    // The image also holds the password that incoming requests are checked against. Without the
    // three bytes put back above, the fill would have changed it and the reads would be refused
    // with code 4.
    d.SetImage(image);
    FrameMaster m;
    QByteArray read;
    // NB takes 0, 8, 16 and 24, each with eight units. Both reads of a window must agree, so
    // reading changes nothing in the panel.
    for (int nb = 0; nb <= 31; nb += 8) {
        const auto first = OpenReply(d.OnBytes(m.Read(nb, 3)));
        const auto second = OpenReply(d.OnBytes(m.Read(nb, 3)));
        ASSERT_EQ(first.Tag(), "OK");
        EXPECT_EQ(first.Data(), second.Data());
        EXPECT_EQ(first.error, 0);
        read += first.Data();
    }
    EXPECT_EQ(read, image.left(512));
    // A history entry is operation:WB:NB, oldest first, which also proves the order of the
    // requests.
    EXPECT_EQ(Command(d, QStringLiteral("history")),
              QStringLiteral("HISTORY u:3:0 u:3:0 u:3:8 u:3:8 u:3:16 u:3:16 u:3:24 u:3:24"));
}

// Write, commit and read-back of one changed unit, then the end request.
TEST(DaxHalkWrite, ChangedUnitIsWrittenCommittedAndVerified)
{
    // Writing takes two requests with the same WB, NB and data: A5 holds the data back and Z
    // stores it after comparing. The test looks at the image between the two to tell the steps
    // apart.
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    FrameMaster m;
    // Unit 20 starts at byte 20 * 16 = 320. Only byte 325 is changed, so the rest of the unit is
    // written back as it was.
    QByteArray unit = d.Image().mid(20 * 16, 16);
    unit[5] = 'X';
    auto step = [&](uint8_t op, const QByteArray& data) { return OpenReply(d.OnBytes(m.Request(op, 0, 20, data))); };

    const auto write = step(0xA5, unit);
    EXPECT_EQ(write.Tag(), "OK");
    EXPECT_EQ(write.Op(), 0xA5);
    EXPECT_NE(d.Image()[20 * 16 + 5], 'X') << "a write alone stores nothing";
    EXPECT_EQ(step('Z', unit).Tag(), "OK");
    EXPECT_EQ(d.Image()[20 * 16 + 5], 'X');
    const auto verify = step('u', {});
    EXPECT_EQ(verify.Data(), unit);
    // NB 32 lies outside the configuration and would be refused in a read or a write, yet the end
    // request is accepted with it.
    const auto end = OpenReply(d.OnBytes(m.Request('R', 0, 32)));
    EXPECT_EQ(end.Tag(), "OK");
    EXPECT_EQ(end.Op(), 'R');
    EXPECT_EQ(Command(d, QStringLiteral("history")), QStringLiteral("HISTORY A5:0:20 Z:0:20 u:0:20 R:0:32"));

    // A commit that does not match the write is refused; so is a write past LastUnit.
    EXPECT_EQ(step(0xA5, unit).Tag(), "OK");
    QByteArray other = unit;
    other[0] = char(other[0] ^ 1);
    // Code 3 stands for a commit that does not fit a held write. The next line sends the right
    // data and gets 3 as well, so after a failed commit the program has to begin again with A5.
    EXPECT_EQ(step('Z', other).error, 3);
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request('Z', 0, 20, unit))).error, 3) << "the refused commit dropped the write";
    // NB 32 is one past the last unit, 31, and the range is checked at the write itself, before
    // any commit.
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0xA5, 0, 32, unit))).error, 2);
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0xA5, 0, 64, unit))).error, 2) << "event units cannot be written";
}

TEST(DaxHalkWrite, VerifyMismatchOnceThenTheRepeatVerifies)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    FrameMaster m;
    // WB 3 at NB 8 covers bytes 128..255. That stays clear of the password at 123..125, so the
    // frames sent after the commit are still accepted.
    const QByteArray window(128, 'w');
    auto writeWindow = [&] {
        EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0xA5, 3, 8, window))).Tag(), "OK");
        EXPECT_EQ(OpenReply(d.OnBytes(m.Request('Z', 3, 8, window))).Tag(), "OK");
        return OpenReply(d.OnBytes(m.Read(8, 3))).Data();
    };
    // The fault is armed before the first write and is used up by one round: byte 0 of the first
    // read-back differs, the other 127 match, and the same round repeated reads back correctly.
    ASSERT_EQ(Command(d, QStringLiteral("verify-mismatch")), QStringLiteral("OK verify-mismatch"));
    const QByteArray first = writeWindow();
    EXPECT_NE(first, window);
    EXPECT_EQ(first.mid(1), window.mid(1));
    EXPECT_EQ(writeWindow(), window);
}

// The panel keeps its own adr_man: only a write that took them from unit 15
// first verifies.
TEST(DaxHalkWrite, HalkKeepsItsOwnAdrMan)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Halk, 4), ProfileFrameTable());
    // Sets the panel's own two bytes to a value that differs from the "h" fill, so that an
    // overwrite would show.
    ASSERT_EQ(Command(d, QStringLiteral("adr-man 3C01")), QStringLiteral("OK adr-man"));
    FrameMaster m;
    QByteArray unit15(16, 'h'); // bytes 240..255, adr_man at 242
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0xA5, 0, 15, unit15))).Tag(), "OK");
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request('Z', 0, 15, unit15))).Tag(), "OK");
    const QByteArray back = OpenReply(d.OnBytes(m.Read(15, 0))).Data();
    // The write and the commit both answered OK, yet bytes 242 and 243 kept the panel's value. The
    // program can see this only in the read-back.
    EXPECT_EQ(back.mid(2, 2), Bytes("3C 01"));
    EXPECT_NE(back, unit15);

    // Taking the two bytes from a fresh read makes the data equal to what the panel will hold, so
    // this time the whole unit compares equal.
    unit15.replace(2, 2, OpenReply(d.OnBytes(m.Read(15, 0))).Data().mid(2, 2));
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0xA5, 0, 15, unit15))).Tag(), "OK");
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request('Z', 0, 15, unit15))).Tag(), "OK");
    EXPECT_EQ(OpenReply(d.OnBytes(m.Read(15, 0))).Data(), unit15);
    EXPECT_EQ(Command(d, QStringLiteral("adr-man")), QStringLiteral("ADR-MAN 3C01"));
}

// The event memory read as units 64..127: the newest record is the one
// followed by an empty slot.
TEST(DaxHalkEvents, EventMemoryReadsAsUnitsWithTheNewestBeforeAnEmptySlot)
{
    auto o = TestPanel(PanelFamily::Halk, 4);
    // A record takes 4 bytes, so ten records fill offsets 0..39 and the newest starts at 36. The
    // event added below goes to 40.
    o.events = 10;
    DaxHalkFrameDevice d(o, ProfileFrameTable());
    EXPECT_EQ(Command(d, QStringLiteral("events")), QStringLiteral("EVENTS count=10 newest=36"));
    ASSERT_EQ(Command(d, QStringLiteral("event 1 64")), QStringLiteral("OK event"));
    EXPECT_EQ(Command(d, QStringLiteral("events")), QStringLiteral("EVENTS count=11 newest=40"));

    FrameMaster m;
    QByteArray memory;
    // Eight windows of 128 bytes make the 1024 bytes of the event memory, room for 256 records.
    for (int nb = 64; nb <= 127; nb += 8) memory += OpenReply(d.OnBytes(m.Read(nb, 3))).Data();
    ASSERT_EQ(memory.size(), 1024);
    EXPECT_EQ(memory, d.Panel().EventMemory());
    // The newest record: zone 1 disarming (class 1, code 0x40) at 09:05 on 14 March.
    EXPECT_EQ(memory.mid(40, 4), Bytes("32 21 2E 40"));
    // The record before this empty slot packs its fields: the high half of byte 0 is the month, 3;
    // the remaining 221 hexadecimal is 545 minutes, 09:05; 2E has the class 1 in its top three
    // bits and the day 14 in the lower five; the last byte is the code.
    EXPECT_EQ(memory.mid(44, 4), QByteArray(4, '\0'));
    // Starting from the newest stored event's unit reads that record in its first window.
    EXPECT_EQ(OpenReply(d.OnBytes(m.Read(40 / 16 + 64, 0))).Data().mid(40 % 16, 4), Bytes("32 21 2E 40"));

    // The ring wraps and keeps one slot empty.
    ASSERT_EQ(Command(d, QStringLiteral("events clear")), QStringLiteral("OK events"));
    // With 256 slots the 300th event, number 299 counted from 0, lands in slot 43 at offset 172.
    // The slot after it stays empty to mark the newest record, so at most 255 events are held.
    for (int i = 0; i < 300; ++i) d.Panel().AddEvent(5, uint8_t(i % 40));
    EXPECT_EQ(d.Panel().EventCount(), 255);
    EXPECT_EQ(d.Panel().NewestEventOffset(), (299 % 256) * 4);

    const QString path = test::TestHome() + QStringLiteral("/events.bin");
    ASSERT_EQ(Command(d, QStringLiteral("events dump ") + path), QStringLiteral("OK events"));
    // Emptying the memory between dump and load makes sure that the count checked below comes from
    // the file.
    ASSERT_EQ(Command(d, QStringLiteral("events clear")), QStringLiteral("OK events"));
    ASSERT_EQ(Command(d, QStringLiteral("events load ") + path), QStringLiteral("OK events"));
    EXPECT_EQ(d.Panel().EventCount(), 255);
    EXPECT_TRUE(Command(d, QStringLiteral("events load /nonexistent/e.bin")).startsWith(QLatin1String("ERROR ")));
}

// The panel calls: header, start with the password check, keep-alive,
// suspension, a new call, disconnect.
TEST(DaxHalkSession, HandshakeStartKeepAliveSuspendAndDisconnect)
{
    // WakeInMs drives the timing: 0 means that OnTime has bytes to send now, a positive value is
    // the wait in milliseconds, and -1 means that nothing is scheduled.
    auto o = TestPanel(PanelFamily::Dax, 100, SessionState::Handshake);
    o.headerEveryMs = 1000;
    DaxHalkFrameDevice d(o, ProfileFrameTable());
    FrameMaster m;

    ASSERT_EQ(d.WakeInMs(), 0) << "the header goes out at once";
    QByteArray header = d.OnTime();
    EXPECT_GT(d.WakeInMs(), 0);
    ASSERT_EQ(header.size(), 13);
    // The span ends at index 12, the last of the 13 bytes. Only after this pass can the copy of
    // the key at 11 be compared with the key at 4.
    sim::ScrambleFrame(header, 12, 4, ProfileFrameTable());
    EXPECT_EQ(header.left(4), Bytes("01 48 49 64"));
    EXPECT_EQ(header[11], header[4]);
    EXPECT_EQ(header.mid(5, 3), Bytes("41 7C 25"));

    EXPECT_EQ(OpenReply(d.OnBytes(m.Read(0, 3))).error, 5) << "no reads before the start";
    // A start with the wrong password gets code 4 and leaves the panel in the handshake, so the
    // correct start that follows is still accepted.
    EXPECT_EQ(OpenReply(d.OnBytes(FrameMaster(Bytes("01 02 03")).Session('1'))).error, 4);
    const auto st = OpenReply(d.OnBytes(m.Session('1')));
    EXPECT_EQ(st.Tag(), "ST");
    EXPECT_EQ(st.Op(), '1');
    EXPECT_EQ(d.State(), SessionState::Session);
    EXPECT_EQ(d.WakeInMs(), -1) << "no more headers in a session";
    EXPECT_EQ(OpenReply(d.OnBytes(m.Session('1'))).Tag(), "ST") << "a repeated start is accepted again";

    const auto alive = OpenReply(d.OnBytes(m.Session(0xAA)));
    EXPECT_EQ(alive.Tag(), "OK");
    EXPECT_EQ(alive.Op(), 0xAA);
    // Suspension is answered first and takes effect afterwards: the reply to "&" still arrives,
    // and the keep-alive after it gets silence instead of a refusal.
    const auto suspended = OpenReply(d.OnBytes(m.Session('&')));
    EXPECT_EQ(suspended.Op(), '&');
    EXPECT_EQ(Command(d, QStringLiteral("state")), QStringLiteral("STATE suspended"));
    EXPECT_TRUE(d.OnBytes(m.Session(0xAA)).isEmpty()) << "a hung-up panel answers nothing";

    ASSERT_EQ(Command(d, QStringLiteral("state handshake")), QStringLiteral("OK state"));
    // A new handshake makes the header due at once again, although the session had switched the
    // headers off.
    EXPECT_EQ(d.WakeInMs(), 0);
    EXPECT_EQ(OpenReply(d.OnBytes(m.Session('1'))).Tag(), "ST");
    const auto bye = OpenReply(d.OnBytes(m.Session('A')));
    EXPECT_EQ(bye.Tag(), "OK");
    EXPECT_EQ(bye.Op(), 'A');
    EXPECT_EQ(d.State(), SessionState::Offline);
    EXPECT_TRUE(d.OnBytes(m.Read(0, 0)).isEmpty());

    // Session start and end are in the event memory (system codes 17 and 18).
    const QByteArray ev = d.Panel().EventMemory();
    // The code is the last byte of a record, so offsets 3, 7 and 11 belong to the first three
    // records; 11 and 12 hexadecimal are 17 and 18. System events have class 5 in the top three
    // bits of byte 2.
    EXPECT_EQ(ev.mid(3, 1), Bytes("11"));
    EXPECT_EQ(ev.mid(7, 1), Bytes("11"));
    EXPECT_EQ(ev.mid(11, 1), Bytes("12"));
    EXPECT_EQ(uint8_t(ev[2]) >> 5, 5);

    // Without repetition "state handshake" sends the header once, at once.
    ASSERT_EQ(Command(d, QStringLiteral("header-every 0")), QStringLiteral("OK header-every"));
    // With repetition off the header comes back from the command itself and no wake-up is
    // scheduled, unlike the case above, where it waited for OnTime.
    QByteArray sent;
    ASSERT_EQ(Command(d, QStringLiteral("state handshake"), &sent), QStringLiteral("OK state"));
    EXPECT_EQ(sent.size(), 13);
    EXPECT_EQ(d.WakeInMs(), -1);
}

TEST(DaxHalkSession, CallBackAnswersOkAndHangsUp)
{
    auto o = TestPanel(PanelFamily::Halk, 4, SessionState::Handshake);
    // With call-back set a valid start is answered with OK instead of ST, so the tag alone tells
    // the program that no session follows on this connection.
    o.callBack = true;
    DaxHalkFrameDevice d(o, ProfileFrameTable());
    const auto r = OpenReply(d.OnBytes(FrameMaster().Session('1')));
    EXPECT_EQ(r.Tag(), "OK");
    EXPECT_EQ(r.Op(), '1');
    EXPECT_EQ(d.State(), SessionState::Offline);
}

// Keys, zones, outputs, LEDs and the clock of a Halk panel through its polls.
TEST(DaxHalkOnline, HalkKeysArmTheZoneAndSwitchOutputs)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Halk, 4), ProfileFrameTable());
    FrameMaster m;
    // A poll carries at most one key, and FF stands for none. The 44 plain bytes leave out the
    // three end marks; byte 11 repeats the reply key and byte 9 the keypad asked for.
    auto poll = [&](int keypad, uint8_t key = 0xFF) {
        const auto r = OpenReply(d.OnBytes(m.Status(keypad, key)));
        EXPECT_EQ(r.plain.size(), 44);
        EXPECT_EQ(r.At(11), r.At(4));
        EXPECT_EQ(r.At(9), keypad);
        return r;
    };
    for (uint8_t k : {1, 2, 3, 4}) poll(1, k);
    auto r = poll(1);
    EXPECT_EQ(r.At(39) & 0x80, 0x80) << "row 1 bit 7 while a code is keyed";
    EXPECT_EQ(r.At(42), 0x0F) << "four digits keyed";
    // Key 10 is "#" and ends the code; its effect already shows in the reply to the same poll. The
    // LED bytes 39 and 40 share their bits: 20 blinks in byte 39 and is steady in byte 40.
    r = poll(1, 10);
    EXPECT_EQ(r.At(38), 0x80) << "zone B in its exit delay";
    EXPECT_EQ(r.At(39), 0x20) << "zone LED blinking";
    // The exit delay is counted in polls, not in time. The poll with "#", this one and the next
    // make three, so polls of another keypad count as well, and adding a poll here would shift the
    // states checked around it.
    poll(0);
    r = poll(1);
    EXPECT_EQ(r.At(38), 0x40) << "zone B armed after three polls";
    EXPECT_EQ(r.At(40), 0x20) << "zone LED steady";
    // Bytes 12 and 13 are the hour and the minute with one decimal digit in each half byte.
    EXPECT_EQ(r.At(12), 0x09);
    EXPECT_EQ(r.At(13), 0x05);

    // Input 9 belongs to zone B: its violation raises the alarm.
    ASSERT_EQ(Command(d, QStringLiteral("input 9 on")), QStringLiteral("OK input"));
    r = poll(1);
    // Input n is reported at byte 15 + n, so input 9 is at 24. In byte 38 the value 4A is 40 for
    // armed plus 08 and 02 from the alarm; after disarming only 02, the alarm memory, is left.
    EXPECT_EQ(r.At(16 + 8), 0xA0);
    EXPECT_EQ(r.At(38), 0x4A);
    EXPECT_EQ(r.At(40) & 0x10, 0x10) << "alarm LED";
    // The input returns to rest before the disarming, and the alarm still reads 4A below: it is
    // latched and ends with the code, not with the input.
    ASSERT_EQ(Command(d, QStringLiteral("input 9 off")), QStringLiteral("OK input"));

    // A wrong code changes nothing; the right one disarms, the memory stays.
    for (uint8_t k : {9, 9, 10}) poll(1, k);
    EXPECT_EQ(poll(1).At(38), 0x4A);
    for (uint8_t k : {1, 2, 3, 4, 10}) poll(1, k);
    r = poll(1);
    EXPECT_EQ(r.At(38), 0x02);
    EXPECT_EQ(r.At(39) & 0x10, 0x10) << "alarm memory blinks";

    // "*", 2, "#" switches output 2 on and off.
    for (uint8_t k : {11, 2, 10}) poll(3, k);
    EXPECT_EQ(poll(3).At(33), 0x10);
    for (uint8_t k : {11, 2, 10}) poll(3, k);
    // Output n is reported at byte 31 + n, so output 2 is at 33. The same three keys toggle it, so
    // the second round switches it off.
    EXPECT_EQ(poll(3).At(33), 0x00);

    EXPECT_EQ(OpenReply(d.OnBytes(m.Status(4))).error, 2) << "Halk has keypads 0..3";
    // The count also shows what leaves no record: the wrong code, the input's return to rest and
    // the switching of the output.
    EXPECT_EQ(d.Panel().EventCount(), 3) << "arming, input alarm, disarming";
}

TEST(DaxHalkOnline, DaxLedRowsTroublesAndClock)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    FrameMaster m;
    for (const char* line : {"zone 2 arm", "input 6 on", "input 2 on", "troubles 8081", "output 5 on"})
        ASSERT_TRUE(Command(d, QString::fromLatin1(line)).startsWith(QLatin1String("OK"))) << line;
    auto r = OpenReply(d.OnBytes(m.Status(0)));
    EXPECT_EQ(r.At(38), 0x00) << "keypad 0 reports zone A";
    // Row 1: power blinks (AC trouble); row 2: input 2, trouble, telephone;
    // row 4: input 6, zone B armed, zone B alarm.
    EXPECT_EQ(QByteArray(r.plain.mid(39, 4)).toHex().toUpper(), QByteArray("106200A2"));
    // Output 5 is at byte 36 in both families, but its "on" value differs: 08 here, 10 on a Halk
    // panel.
    EXPECT_EQ(r.At(36), 0x08) << "Dax output on is bit 3";
    r = OpenReply(d.OnBytes(m.Status(1)));
    // Keypad 1 reports zone B: armed by "zone 2 arm" and then put into alarm by input 6, which
    // gives 4A as on a Halk panel.
    EXPECT_EQ(r.At(38), 0x4A);
    EXPECT_EQ(OpenReply(d.OnBytes(m.Status(2))).error, 2) << "Dax has keypads 0 and 1";

    const auto t = OpenReply(d.OnBytes(m.Request('i', 0, 0xFF)));
    EXPECT_EQ(t.plain.size(), 18);
    // The trouble word 8081 is sent with its low byte first, 81 and then 80.
    EXPECT_EQ(t.At(16), 0x81);
    EXPECT_EQ(t.At(17), 0x80);

    const auto c = OpenReply(d.OnBytes(m.Request(0x96, 0, 0xFF, Bytes("23 59 31 12 20 26 23 59 31 12 20 26"))));
    EXPECT_EQ(c.Tag(), "OK");
    EXPECT_EQ(c.Op(), 0x96);
    // The reply to a clock request already shows the new time.
    EXPECT_EQ(c.At(12), 0x23);
    EXPECT_EQ(c.At(13), 0x59);
    EXPECT_TRUE(Command(d, QStringLiteral("online")).startsWith(QLatin1String("ONLINE clock=2026-12-31_23:59 ")));

    // The clock is six bytes, hour, minute, day, month, century and year, sent twice in decimal
    // digits. Codes 9 to 14 name the faulty field in that order: 31 04 gives 11 because April has
    // 30 days, and 2A gives 14 because A is no decimal digit. Copies that differ name the
    // differing field, here the day. 29 February passes in 2024.
    struct Case { const char* clock; int error; } cases[] = {
        {"24 00 01 01 20 26 24 00 01 01 20 26", 9},  {"12 60 01 01 20 26 12 60 01 01 20 26", 10},
        {"12 00 31 04 20 26 12 00 31 04 20 26", 11}, {"12 00 01 13 20 26 12 00 01 13 20 26", 12},
        {"12 00 01 01 21 26 12 00 01 01 21 26", 13}, {"12 00 01 01 20 2A 12 00 01 01 20 2A", 14},
        {"12 00 01 01 20 26 12 00 02 01 20 26", 11}, {"29 00 29 02 20 24 29 00 29 02 20 24", 9},
        {"12 00 29 02 20 24 12 00 29 02 20 24", 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(OpenReply(d.OnBytes(m.Request(0x96, 0, 0xFF, Bytes(k.clock)))).error, k.error) << k.clock;
}

TEST(DaxHalkFaults, RefusalsOnRequest)
{
    DaxHalkFrameDevice d(TestPanel(PanelFamily::Dax, 100), ProfileFrameTable());
    FrameMaster m;
    // Returns -1 for an accepted read, so that a success cannot be mistaken for a refusal code.
    auto error = [&] {
        const auto r = OpenReply(d.OnBytes(m.Read(0, 0)));
        return r.Tag() == "OK" ? -1 : r.error;
    };
    // The first number picks the coming request to refuse and the second is the code. With 2 and 7
    // the next read passes, the one after it gets 7 and the third passes again. Left out, the code
    // is 1.
    ASSERT_EQ(Command(d, QStringLiteral("ng 2 7")), QStringLiteral("OK ng"));
    EXPECT_EQ(error(), -1);
    EXPECT_EQ(error(), 7);
    EXPECT_EQ(error(), -1);
    ASSERT_EQ(Command(d, QStringLiteral("ng 1")), QStringLiteral("OK ng"));
    EXPECT_EQ(error(), 1);

    ASSERT_EQ(Command(d, QStringLiteral("fail on 3")), QStringLiteral("OK fail"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(error(), 3);
    // "fail on" stays in force until it is switched off and covers other operations too, here the
    // keep-alive.
    EXPECT_EQ(OpenReply(d.OnBytes(m.Session(0xAA))).error, 3);
    ASSERT_EQ(Command(d, QStringLiteral("fail off")), QStringLiteral("OK fail"));
    EXPECT_EQ(error(), -1);

    ASSERT_EQ(Command(d, QStringLiteral("wrong-password on")), QStringLiteral("OK wrong-password"));
    // The identifier sent is still the right one: the command makes the panel refuse it without
    // changing the stored password, so switching the fault off is enough to recover.
    EXPECT_EQ(error(), 4);
    ASSERT_EQ(Command(d, QStringLiteral("wrong-password off")), QStringLiteral("OK wrong-password"));
    // A new password in the panel: the old identifier is refused until the
    // program sends the new one.
    ASSERT_EQ(Command(d, QStringLiteral("computer-id 0A0B0C")), QStringLiteral("OK computer-id"));
    EXPECT_EQ(error(), 4);
    m.SetComputerId(Bytes("0A 0B 0C"));
    EXPECT_EQ(error(), -1);
    EXPECT_EQ(OpenReply(d.OnBytes(m.Request('q', 0, 0))).error, 1) << "an unknown operation";
}

TEST(DaxHalkCommands, OptionsAndBadInput)
{
    // The device name decides which types are valid, so 4 fails for "dax" and 98 for "halk-modem".
    // Successful cases have an empty reason, which any message contains, so for them only the
    // returned flag is tested.
    struct Case { const char* device; QStringList args; bool ok; const char* reason; } cases[] = {
        {"dax", {}, true, ""},
        {"halk-modem", {"--type", "6", "--state", "handshake", "--panel-id", "ABCDEF"}, true, ""},
        {"dax", {"--type", "4"}, false, "--type needs a number from 96 to 111"},
        {"halk-modem", {"--type", "98"}, false, "--type needs a number from 1 to 15"},
        {"dax", {"--state", "up"}, false, "--state needs"},
        {"dax", {"--computer-id", "12345"}, false, "--computer-id needs 6 hexadecimal digits"},
        {"dax", {"--events", "300"}, false, "--events needs"},
        {"zol", {}, false, "not a Dax/Halk frame device"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case keep one case's settings out of the next.
        sim::DaxHalkOptions o;
        QString why;
        EXPECT_EQ(sim::ParseDaxHalkOptions(QString::fromLatin1(c.device), c.args, &o, &why), c.ok) << c.device;
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << qPrintable(why);
    }
    sim::DaxHalkOptions o;
    ASSERT_TRUE(sim::ParseDaxHalkOptions(QStringLiteral("halk-modem"), {"--type", "6", "--state", "handshake"}, &o, nullptr));
    EXPECT_EQ(o.panelType, 6);
    EXPECT_EQ(o.start, SessionState::Handshake);
    QString why;
    // A profile that cannot be read yields no device at all, and the message starts with its path.
    EXPECT_EQ(sim::MakeDaxHalkDevice(QStringLiteral("dax"), {"--profile", "/nonexistent.profile"}, &why), nullptr);
    EXPECT_TRUE(why.startsWith(QLatin1String("/nonexistent.profile")));

    DaxHalkFrameDevice d(TestPanel(PanelFamily::Halk, 6), ProfileFrameTable());
    // The request count is still 0 because no frame has been sent yet; commands do not count. The
    // last unit, 51, is the limit that type 6 has for reads.
    EXPECT_EQ(Command(d, QStringLiteral("status")), QStringLiteral("STATUS family=halk type=6 state=session lastunit=51 requests=0"));
    EXPECT_EQ(Command(d, QStringLiteral("peek 0 6")), QStringLiteral("PEEK ") + QString::fromLatin1(QByteArray("VER.06").toHex().toUpper()));
    EXPECT_EQ(Command(d, QStringLiteral("type 100")), QStringLiteral("ERROR type does not fit the family"));
    // A type is accepted only within the family, and the change also rewrites the version text at
    // the start of the image from VER.06 to VER.02.
    EXPECT_EQ(Command(d, QStringLiteral("type 2")), QStringLiteral("OK type"));
    EXPECT_EQ(Command(d, QStringLiteral("peek 0 6")), QStringLiteral("PEEK ") + QString::fromLatin1(QByteArray("VER.02").toHex().toUpper()));
    // An identifier shows its stored bytes and the form the editor takes.
    ASSERT_EQ(Command(d, QStringLiteral("panel-id 417C25")), QStringLiteral("OK panel-id"));
    // The typed form swaps the two digits of each byte: 41 7C 25 becomes 14 C7 52.
    EXPECT_EQ(Command(d, QStringLiteral("panel-id")), QStringLiteral("PANEL-ID 417C25 typed 14C752"));
    ASSERT_EQ(Command(d, QStringLiteral("computer-id A0B1C2")), QStringLiteral("OK computer-id"));
    EXPECT_EQ(Command(d, QStringLiteral("computer-id")), QStringLiteral("COMPUTER-ID A0B1C2 typed 0A1B2C"));
    EXPECT_EQ(Command(d, QStringLiteral("poke 1020 0102")), QStringLiteral("OK poke"));
    // Offset 1020 plus four bytes reaches exactly the end of the 1024-byte image. Among the bad
    // commands below, a peek of five from there and a two-byte poke at 1023 would run over it and
    // are refused.
    EXPECT_EQ(Command(d, QStringLiteral("peek 1020 4")), QStringLiteral("PEEK 01020000"));
    for (const char* bad : {"poke 1023 0102", "poke 0 0", "peek 1020 5", "input 17 on", "output 1 maybe", "zone 5 arm",
                            "troubles 12", "code 12a", "clock 25:00", "ng 0", "key 128", "panel-id 12"})
        EXPECT_TRUE(Command(d, QString::fromLatin1(bad)).startsWith(QLatin1String("ERROR "))) << bad;
    EXPECT_TRUE(Command(d, QStringLiteral("nonsense")).isEmpty()) << "left to the framework's unknown-command answer";

    // An image of the wrong size is padded or cut.
    d.SetImage(QByteArray(10, 'x'));
    // The image keeps its 1024 bytes whatever it is given, so addressing the last unit stays
    // within it even after a short image.
    EXPECT_EQ(d.Image().size(), 1024);
    d.SetImage(QByteArray(2000, 'x'));
    EXPECT_EQ(d.Image().size(), 1024);
}

} // namespace
} // namespace zel
