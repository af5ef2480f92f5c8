// The Halk panel of the simulator on its RS-232 cable, fed request bytes
// directly: every reply is checked byte for byte against the frames the
// panel speaks, with the panel's clock and time under the test's control.
#include "sim/halk_rs_device.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zel::sim {
namespace {

QByteArray Cmd(const char* seven) { return QByteArray(1, '\x01') + QByteArray(seven, 7) + '\r'; }
QByteArray Read(char d) { return Cmd("RD.PCF") .left(7) + d + '\r'; }
QByteArray WriteCmd(char d) { return Cmd("WR.PCF").left(7) + d + '\r'; }
QByteArray Poll(int keypad, uint8_t key) { return QByteArray("\x01ON.LN", 6) + char('0' + keypad) + char(key) + '\r'; }
QByteArray Ack(char d) { return QByteArray("\x01OK.PCF", 7) + d + '\r'; }
const QByteArray kNg("\x01NG.", 4);

uint8_t XorOf(const QByteArray& b)
{
    uint8_t x = 0;
    for (char c : b) x ^= uint8_t(c);
    return x;
}

QByteArray WithXor(const QByteArray& data) { return data + char(XorOf(data)); }

class HalkRsPanel : public ::testing::Test {
protected:
    HalkRsPanel() : dev([this] { return nowMs; })
    {
        dev.SetNoteHandler([this](const QString& l) { notes << l; });
        dev.Panel().SetClock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        EXPECT_EQ(dev.OnCommand({QStringLiteral("events"), QStringLiteral("clear")}), QStringLiteral("OK events clear"));
    }
    // Feeds the bytes as the line delivers them, some milliseconds apart.
    QByteArray Feed(const QByteArray& bytes, int stepMs = 0)
    {
        nowMs += stepMs;
        return dev.OnBytes(bytes);
    }
    QString Run(const QString& line) { return dev.OnCommand(line.split(u' ')); }
    void Advance(int ms) { nowMs += ms; }

    int64_t nowMs = 1000000;
    HalkRsDevice dev;
    QStringList notes;
};

TEST_F(HalkRsPanel, ReadsTheBlocksItsVersionHasAndRefusesOthers)
{
    struct Case { const char* version; char block; bool answered; } cases[] = {
        {"04", '0', true}, {"04", '1', true}, {"04", '2', true}, {"04", '3', false},
        {"05", '3', false}, {"06", '3', true}, {"0A", '3', true}, {"01", '2', true},
        {"04", '4', true}, {"04", '7', true}, {"04", '8', false}, {"06", 'A', false}, {"04", '/', false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(QStringLiteral("version ") + QLatin1String(c.version)), QStringLiteral("OK version ") + QLatin1String(c.version));
        const QByteArray reply = Feed(Read(c.block));
        if (!c.answered) {
            EXPECT_EQ(reply, kNg) << c.version << c.block;
            continue;
        }
        const QByteArray data = dev.Panel().Block(c.block - '0');
        ASSERT_EQ(data.size(), 256);
        EXPECT_EQ(reply, Ack(c.block) + WithXor(data)) << c.version << c.block;
        EXPECT_EQ(reply.size(), 266);
    }
    // Block 0 carries the version in bytes 4 and 5 and the identifiers.
    Run(QStringLiteral("version 0A"));
    Run(QStringLiteral("panel-id A1B2C3"));
    Run(QStringLiteral("computer-id 0F1E2D"));
    const QByteArray block0 = Feed(Read('0')).mid(9, 256);
    EXPECT_EQ(block0.left(6), QByteArray("VER.0A"));
    EXPECT_EQ(block0.mid(216, 3), QByteArray::fromHex("A1B2C3"));
    EXPECT_EQ(block0.mid(219, 3), QByteArray::fromHex("0F1E2D"));
    EXPECT_EQ(Run(QStringLiteral("requests")).section(u' ', 1, 1), QStringLiteral("read=14"));
}

TEST_F(HalkRsPanel, FindsItsFramesInWhateverTheLineDelivers)
{
    const QByteArray expected = Ack('1') + WithXor(dev.Panel().Block(1));
    // One byte at a time: the reply comes with the last one.
    QByteArray got;
    const QByteArray request = Read('1');
    for (int i = 0; i < request.size(); ++i) {
        got += Feed(request.mid(i, 1), 2);
        if (i < request.size() - 1) {
            EXPECT_TRUE(got.isEmpty()) << i;
        }
    }
    EXPECT_EQ(got, expected);
    // Noise before a frame is passed over; a frame without its CR loses its
    // SOH and the frame that follows is answered.
    EXPECT_EQ(Feed(QByteArray("\xFF\x55 ") + Read('1')), expected);
    EXPECT_EQ(Feed(QByteArray("\x01RD.PCF1x") + Read('1')), expected);
    // A frame left incomplete is dropped after half a second of silence.
    EXPECT_TRUE(Feed(Read('1').left(5)).isEmpty());
    Advance(HalkRsDevice::kFrameGapMs + 1);
    EXPECT_EQ(Feed(Read('1')), expected);
    EXPECT_TRUE(notes.contains(QStringLiteral("DROPPED an incomplete frame of 5 bytes")));
    // Two requests in one delivery get both replies, in order; an unknown
    // command is refused.
    EXPECT_EQ(Feed(Read('2') + Cmd("XX.ABCD") + Read('1')), Ack('2') + WithXor(dev.Panel().Block(2)) + kNg + expected);
}

TEST_F(HalkRsPanel, WritesBlocksAgainstTheirCheckByteAndRestartsAtTheEnd)
{
    QByteArray data0(256, '\0'), data1(256, '\0');
    for (int i = 0; i < 256; ++i) {
        data0[i] = char(i);            // SOH, CR and every other value inside the data
        data1[i] = char(255 - i);
    }
    data0.replace(0, 6, "VER.02"); // the program's header: the panel keeps its own
    EXPECT_EQ(Feed(WriteCmd('0')), Ack('0'));
    EXPECT_EQ(Feed(WithXor(data0)), Ack('0'));
    QByteArray expected0 = data0;
    expected0.replace(0, 6, "VER.04");
    EXPECT_EQ(dev.Panel().Block(0), expected0);
    EXPECT_EQ(Feed(Read('0')), Ack('0') + WithXor(expected0)); // stored at once

    // A bad check byte is refused and the block keeps its contents; the
    // command repeated starts the block again.
    const QByteArray before1 = dev.Panel().Block(1);
    EXPECT_EQ(Feed(WriteCmd('1')), Ack('1'));
    QByteArray bad = WithXor(data1);
    bad[256] = char(bad[256] ^ 0x40);
    EXPECT_EQ(Feed(bad), kNg);
    EXPECT_EQ(dev.Panel().Block(1), before1);
    EXPECT_EQ(Feed(WriteCmd('1')), Ack('1'));
    // The data may come in pieces.
    EXPECT_TRUE(Feed(WithXor(data1).left(100), 10).isEmpty());
    EXPECT_EQ(Feed(WithXor(data1).mid(100), 10), Ack('1'));
    EXPECT_EQ(dev.Panel().Block(1), data1);

    // A block the version lacks.
    EXPECT_EQ(Feed(WriteCmd('3')), kNg);
    EXPECT_EQ(Feed(WriteCmd('4')), kNg);

    notes.clear();
    EXPECT_EQ(Feed(Cmd("WM.RSTX")), Ack('X'));
    EXPECT_TRUE(notes.contains(QStringLiteral("COMMIT blocks 0,1"))) << qPrintable(notes.join(u'\n'));
    EXPECT_TRUE(notes.contains(QStringLiteral("RESTART")));
    // Logged: downloading start, its end, the restart (system events 31, 18, 20).
    const QByteArray ev = dev.Panel().EventMemory();
    EXPECT_EQ(uint8_t(ev[3]), 31);
    EXPECT_EQ(uint8_t(ev[7]), 18);
    EXPECT_EQ(uint8_t(ev[11]), 20);
    EXPECT_EQ(uint8_t(ev[10]) >> 5, 5);
    EXPECT_EQ(Feed(Cmd("WM.RSTX")), Ack('X')); // nothing written: acknowledged, no restart
    EXPECT_TRUE(notes.contains(QStringLiteral("COMMIT blocks none")));
    EXPECT_EQ(dev.Panel().EventCount(), 3);
}

TEST_F(HalkRsPanel, AWriteCommandWithoutDataGivesWayToTheNextCommand)
{
    EXPECT_EQ(Feed(WriteCmd('2')), Ack('2'));
    Advance(HalkRsDevice::kDataWaitMs + 1);
    // The program, having had no acknowledgement it could use, asks again.
    EXPECT_EQ(Feed(WriteCmd('2')), Ack('2'));
    EXPECT_TRUE(notes.contains(QStringLiteral("DROPPED the write of block 2: no data came")));
    EXPECT_EQ(Feed(WithXor(QByteArray(256, 'z'))), Ack('2'));
    EXPECT_EQ(dev.Panel().Block(2), QByteArray(256, 'z'));
}

TEST_F(HalkRsPanel, PollAnswersWithTheStatusOfThatKeypad)
{
    Run(QStringLiteral("input 3 violate"));
    Run(QStringLiteral("input 9 raw 3D"));
    Run(QStringLiteral("output 3 on"));
    Run(QStringLiteral("output 4 overload on"));
    Run(QStringLiteral("trouble set 7"));
    const QByteArray reply = Feed(Poll(1, 0xFF));
    QByteArray expected = Ack('1');
    expected += QByteArray::fromHex("090507");                           // clock, BCD
    expected += QByteArray::fromHex("0000800000000000" "3D00000000000000"); // inputs 1..16
    expected += QByteArray::fromHex("000010041010");                     // outputs 1..6 (5, 6 report inverted)
    expected += char(0x00);                                              // zone B
    expected += QByteArray::fromHex("000000004410");                     // LED rows: trouble and input 3; input 9's alarm memory blinking
    expected += char(XorOf(expected.mid(9)));
    EXPECT_EQ(reply.toHex(' '), expected.toHex(' '));
    ASSERT_EQ(reply.size(), 42);
    // Another keypad digit is refused; the clock runs.
    EXPECT_EQ(Feed(Poll(4, 0xFF)), kNg);
    Advance(61000);
    const QByteArray later = Feed(Poll(0, 0xFF));
    EXPECT_EQ(later.mid(9, 3), QByteArray::fromHex("090608"));
}

TEST_F(HalkRsPanel, KeysArmAndDisarmTheZoneAndTheStatusFollows)
{
    auto zoneOf = [&](int keypad) { return uint8_t(Feed(Poll(keypad, 0xFF))[34]); };
    auto rowsOf = [&](int keypad) { return Feed(Poll(keypad, 0xFF)).mid(35, 6); };
    for (uint8_t key : {1, 2, 3, 4, 10}) Feed(Poll(0, key));
    EXPECT_EQ(Run(QStringLiteral("key log")), QStringLiteral("KEYS 0=1234# 1= 2= 3="));
    EXPECT_EQ(zoneOf(0), 0x80); // exit delay
    EXPECT_EQ(zoneOf(1), 0x00);
    Advance(10000);
    EXPECT_EQ(zoneOf(0), 0x40); // armed
    EXPECT_EQ(uint8_t(rowsOf(0)[4]) & 0x20, 0x20); // zone LED
    EXPECT_EQ(uint8_t(Feed(Poll(0, 0xFF))[29]), 0x10); // output 2: armed
    EXPECT_TRUE(notes.contains(QStringLiteral("ARMED zone A")));

    // Input 2 (no entry delay) alarms the zone at once.
    Run(QStringLiteral("input 2 violate"));
    QByteArray s = Feed(Poll(0, 0xFF));
    EXPECT_EQ(uint8_t(s[34]), 0x4A);   // armed, alarm, alarm memory
    EXPECT_EQ(uint8_t(s[13]), 0xA0);   // input 2: violated, alarm memory
    EXPECT_EQ(uint8_t(s[28]), 0x10);   // output 1: the siren
    EXPECT_EQ(uint8_t(s[39]) & 0x12, 0x12); // alarm LED, input LED 2

    // The code and "#" disarm it; the memory stays.
    for (uint8_t key : {1, 2, 3, 4, 10}) Feed(Poll(0, key));
    s = Feed(Poll(0, 0xFF));
    EXPECT_EQ(uint8_t(s[34]), 0x02);
    EXPECT_EQ(uint8_t(s[28]), 0x00);

    // Code and "*": silent arming; input 1 then runs its 15 s entry delay.
    Run(QStringLiteral("input 2 restore"));
    Run(QStringLiteral("exit-delay 0"));
    for (uint8_t key : {1, 2, 3, 4, 11}) Feed(Poll(0, key));
    EXPECT_EQ(zoneOf(0), 0x10); // armed silently, memory cleared by the arming
    Run(QStringLiteral("input 1 violate"));
    EXPECT_EQ(zoneOf(0), 0x30);
    Advance(14999);
    EXPECT_EQ(zoneOf(0), 0x30);
    Advance(1);
    EXPECT_EQ(zoneOf(0), 0x1A);

    // The service code and "*" switch service mode (LED row 2 bit 7).
    for (uint8_t key : {1, 2, 3, 4, 5, 6, 11}) Feed(Poll(2, key));
    EXPECT_EQ(uint8_t(rowsOf(2)[1]), 0x80);
    // Three wrong codes are logged; a code on another keypad arms its zone.
    const int before = dev.Panel().EventCount();
    for (int i = 0; i < 3; ++i)
        for (uint8_t key : {9, 9, 10}) Feed(Poll(3, key));
    EXPECT_EQ(dev.Panel().EventCount(), before + 1);
    EXPECT_EQ(uint8_t(dev.Panel().EventMemory()[4 * dev.Panel().NewestSlot() + 3]), 0xC0);
    EXPECT_EQ(zoneOf(3), 0x00);
    for (uint8_t key : {1, 2, 3, 4, 10}) Feed(Poll(3, key));
    EXPECT_EQ(zoneOf(3), 0x40);
    // Codes above 11 are no keys.
    Run(QStringLiteral("key log clear"));
    Feed(Poll(1, 12));
    Feed(Poll(1, 0xFE));
    EXPECT_EQ(Run(QStringLiteral("key log")), QStringLiteral("KEYS 0= 1= 2= 3="));
}

TEST_F(HalkRsPanel, TroublesClockAndTheOtherCommands)
{
    Run(QStringLiteral("trouble 8001"));
    EXPECT_EQ(Feed(Cmd("RD.TRBL")), Ack('L') + QByteArray::fromHex("000000" "0180") + "=\r");

    // The clock: hour, minute, day, month, century, year twice; the reply is
    // the status of the keypad polled last, showing the new time.
    Feed(Poll(2, 0xFF));
    const QByteArray clock = QByteArray::fromHex("230114122026");
    QByteArray reply = Feed(Cmd("WR.RTCK") + clock + clock);
    ASSERT_EQ(reply.size(), 42);
    EXPECT_EQ(reply.left(9), Ack('2'));
    EXPECT_EQ(reply.mid(9, 3), QByteArray::fromHex("230100"));
    EXPECT_EQ(dev.Panel().Clock(), QDateTime(QDate(2026, 12, 14), QTime(23, 1)));
    EXPECT_EQ(dev.Panel().EventMemory().mid(4 * dev.Panel().NewestSlot(), 4), QByteArray::fromHex("C5652E6F"));
    // Copies that differ, a month 13 and a non-BCD byte are refused.
    for (const char* bad : {"230114122026" "230114122025", "230114132026" "230114132026", "2A0114122026" "2A0114122026"})
        EXPECT_EQ(Feed(Cmd("WR.RTCK") + QByteArray::fromHex(bad)), kNg) << bad;
    // The clock frame in pieces.
    EXPECT_TRUE(Feed(Cmd("WR.RTCK") + clock).isEmpty());
    EXPECT_EQ(Feed(clock).size(), 42);
    Run(QStringLiteral("rtck-reply ack"));
    EXPECT_EQ(Feed(Cmd("WR.RTCK") + clock + clock), Ack('K'));

    // The end of the communication and staying on-line: no reply, or an
    // acknowledgement when asked for.
    EXPECT_TRUE(Feed(Cmd("EX.DWNL")).isEmpty());
    EXPECT_TRUE(Feed(Cmd("EX.ONLN")).isEmpty());
    EXPECT_TRUE(notes.contains(QStringLiteral("END of communication")));
    EXPECT_TRUE(notes.contains(QStringLiteral("STAY on-line")));
    Run(QStringLiteral("ex-reply ack"));
    EXPECT_EQ(Feed(Cmd("EX.DWNL")), Ack('L'));
    EXPECT_EQ(Feed(Cmd("EX.ONLN")), Ack('N'));

    // The connection probe, a byte outside any frame.
    EXPECT_EQ(Feed("?"), Ack('?'));
    EXPECT_EQ(Feed("??"), Ack('?') + Ack('?'));
    Run(QStringLiteral("probe off"));
    EXPECT_TRUE(Feed("?").isEmpty());
    EXPECT_EQ(Run(QStringLiteral("requests")),
              QStringLiteral("REQUESTS read=0 write=0 data=0 end=0 poll=1 trouble=1 clock=6 end-comm=2 stay-online=2 probe=4 unknown=0 refused=3 dropped=0"));
}

TEST_F(HalkRsPanel, ProtocolFaults)
{
    const QByteArray block1 = Ack('1') + WithXor(dev.Panel().Block(1));
    const QByteArray block2 = Ack('2') + WithXor(dev.Panel().Block(2));
    // NG to the second request, which the panel does not act on.
    Run(QStringLiteral("ng 2"));
    EXPECT_EQ(Feed(Read('1')), block1);
    EXPECT_EQ(Feed(WriteCmd('1')), kNg);
    EXPECT_EQ(Feed(Read('1')), block1); // no data stage began
    // Three refusals in a row.
    Run(QStringLiteral("ng 1 3"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Feed(Read('1')), kNg) << i;
    EXPECT_EQ(Feed(Read('1')), block1);
    // A stray reply: block 2's reply to a request for block 1; an
    // acknowledgement with the next block's digit.
    Run(QStringLiteral("stray 1"));
    EXPECT_EQ(Feed(Read('1')), block2);
    Run(QStringLiteral("stray 2"));
    EXPECT_EQ(Feed(WriteCmd('2')), Ack('2'));
    EXPECT_EQ(Feed(WithXor(QByteArray(256, '\x01'))), Ack('0'));
    // A stale reply: the one before; a duplicate.
    Run(QStringLiteral("stale 2"));
    EXPECT_EQ(Feed(Read('1')), block1);
    EXPECT_EQ(Feed(Cmd("RD.TRBL")), block1);
    Run(QStringLiteral("duplicate 1"));
    EXPECT_EQ(Feed(Read('1')), block1 + block1);
    EXPECT_EQ(Feed(Read('1')), block1);
    for (const char* bad : {"ng", "ng 0", "ng 1 0", "stray x", "stale", "duplicate -1", "probe maybe", "rtck-reply no", "ex-reply"})
        EXPECT_TRUE(Run(QString::fromLatin1(bad)).startsWith(QLatin1String("ERROR"))) << bad;
}

TEST_F(HalkRsPanel, EventRingKeepsOneEmptySlotUnlessFilledWithout)
{
    HalkPanel& p = dev.Panel();
    // The record: month and minute of day, class and day, code.
    EXPECT_EQ(HalkPanel::EventRecord(QDateTime(QDate(2026, 3, 12), QTime(21, 40)), 5, 3), QByteArray::fromHex("3514AC03"));
    EXPECT_EQ(Run(QStringLiteral("event add 5 3 2026-03-12 21:40")), QStringLiteral("OK event add 5 3 2026-03-12 21:40"));
    EXPECT_EQ(Run(QStringLiteral("event raw 11223344")), QStringLiteral("OK event raw 11223344"));
    EXPECT_EQ(Run(QStringLiteral("event add 1 0x41")), QStringLiteral("OK event add 1 0x41"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=3 newest=2 empty-slot=yes"));
    EXPECT_EQ(p.EventMemory().left(12), QByteArray::fromHex("3514AC03" "11223344" "C2212E41"));
    // Blocks 4..7 read the ring.
    EXPECT_EQ(Feed(Read('4')), Ack('4') + WithXor(p.EventMemory().left(256)));
    // The newest record moved to slot 0: the older ones wrap to 255 and 254.
    EXPECT_EQ(Run(QStringLiteral("events newest 0")), QStringLiteral("OK events newest"));
    EXPECT_EQ(p.EventMemory().mid(0, 4), QByteArray::fromHex("C2212E41"));
    EXPECT_EQ(p.EventMemory().mid(1020, 4), QByteArray::fromHex("11223344"));
    EXPECT_EQ(p.EventMemory().mid(1016, 4), QByteArray::fromHex("3514AC03"));
    EXPECT_EQ(Feed(Read('7')).mid(9 + 248, 8), QByteArray::fromHex("3514AC03" "11223344"));
    // A new record goes after the newest and empties the slot after it.
    Run(QStringLiteral("event raw 55667788"));
    EXPECT_EQ(p.EventMemory().mid(4, 8), QByteArray::fromHex("55667788" "00000000"));
    // 255 records fill all but one slot; the next one overwrites the oldest.
    Run(QStringLiteral("events fill 255"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=255 newest=254 empty-slot=yes"));
    Run(QStringLiteral("event raw 01020304"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=255 newest=255 empty-slot=yes"));
    EXPECT_EQ(p.EventMemory().left(4), QByteArray(4, '\0'));
    // Filled without an empty slot, it stays full.
    Run(QStringLiteral("events full"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=256 newest=255 empty-slot=no"));
    Run(QStringLiteral("event raw 0A0B0C0D"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=256 newest=0 empty-slot=no"));
    EXPECT_EQ(p.EventMemory().left(4), QByteArray::fromHex("0A0B0C0D"));
    // Load and dump of the event memory; a ring loaded finds its newest.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.bin"));
    QByteArray ring(1024, '\0');
    ring.replace(40, 8, QByteArray::fromHex("1111111122222222"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ring);
    }
    EXPECT_EQ(Run(QStringLiteral("events load ") + path), QStringLiteral("OK events load"));
    EXPECT_EQ(Run(QStringLiteral("events")), QStringLiteral("EVENTS count=2 newest=11 empty-slot=yes"));
    EXPECT_TRUE(Run(QStringLiteral("events load ") + dir.filePath(QStringLiteral("none"))).startsWith(QLatin1String("ERROR")));
    for (const char* bad : {"event raw 00000000", "event raw 123", "event add 8 1", "event add 1 256", "event add 1 1 2026-13-01 10:00",
                            "events fill 256", "events newest 300", "events sideways"})
        EXPECT_TRUE(Run(QString::fromLatin1(bad)).startsWith(QLatin1String("ERROR"))) << bad;
    Run(QStringLiteral("events clear"));
    EXPECT_TRUE(Run(QStringLiteral("events newest 3")).startsWith(QLatin1String("ERROR")));
}

TEST_F(HalkRsPanel, ImageAndModelCommands)
{
    QString why;
    EXPECT_FALSE(dev.CheckImage(QByteArray(768, '\0'), &why));
    EXPECT_TRUE(why.contains(QLatin1String("1024")));
    QByteArray image(1024, '\x11');
    EXPECT_FALSE(dev.CheckImage(image, &why));
    image.replace(0, 6, "VER.06");
    EXPECT_TRUE(dev.CheckImage(image, &why));
    dev.SetImage(image);
    EXPECT_EQ(dev.Image(), image);
    EXPECT_EQ(Feed(Read('3')), Ack('3') + WithXor(image.mid(768)));
    EXPECT_EQ(Run(QStringLiteral("peek 0x10 3")), QStringLiteral("PEEK 16: 11 11 11"));
    EXPECT_EQ(Run(QStringLiteral("poke 16 AB cd")), QStringLiteral("OK poke 16 AB cd"));
    EXPECT_EQ(dev.Image().mid(16, 3), QByteArray::fromHex("ABCD11"));
    EXPECT_EQ(dev.DefaultLine().Text(), QStringLiteral("4800 8E1"));

    const QString status = Run(QStringLiteral("status"));
    EXPECT_TRUE(status.startsWith(QLatin1String("STATUS version=06 clock=2026-12-14 09:05 zones=A:disarmed,B:disarmed,C:disarmed,D:disarmed ")))
        << qPrintable(status);
    Run(QStringLiteral("zone B arm"));
    Run(QStringLiteral("zone C fire"));
    EXPECT_TRUE(Run(QStringLiteral("status")).contains(QLatin1String("zones=A:disarmed,B:armed,C:alarm,D:disarmed zone_bytes=00400500")));
    for (const char* bad : {"version 10", "version G1", "panel-id 12345", "computer-id XYZXYZ", "peek 1024", "poke 1023 01 02",
                            "clock 25:00", "code 12a4", "exit-delay 300", "key 4 1", "key 0 1x", "service maybe", "input 17 violate",
                            "input 1 dance", "zone E arm", "output 7 on", "output 1 overload maybe", "trouble 1FFFF", "trouble set 16"})
        EXPECT_TRUE(Run(QString::fromLatin1(bad)).startsWith(QLatin1String("ERROR"))) << bad;
    EXPECT_TRUE(Run(QStringLiteral("teleport")).isEmpty()); // not the device's: the framework says so
}

} // namespace
} // namespace zel::sim
