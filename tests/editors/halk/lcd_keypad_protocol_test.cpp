// The LCD keypad link: its packets and check byte as vectors, and whole
// reads and writes of a keypad played in-process against a keypad that
// answers every request, with corrupted, split, early and stray replies, a
// keypad that never answers, and the response time-out that repeats the
// request that is due.
#include "comm/editor_link.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/range_error.h"
#include "editors/halk/lcd_keypad_link.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "comm/serial_test_support.h"
#include "test_support.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace zel;
using zel::test::TraceCount;

namespace {

// Turns a vector written as hex digits into raw bytes. An empty string gives an empty array, which
// the tables use for "no data".
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Frames a reply as the keypad sends it: the start byte, then the command and payload, then the
// check byte. The check covers the command and payload but not the start byte. It comes from the
// program's own LcdCheck, so transfers played with these replies can't reveal an error in that
// function; the literal vectors in the LcdPackets tests do that.
QByteArray Reply(uint8_t command, const QByteArray& payload = QByteArray())
{
    const QByteArray body = char(command) + payload;
    return char(kLcdPacketStart) + body + char(LcdCheck(body));
}

TEST(LcdPackets, RequestsAndCheckBytes)
{
    // The address travels low byte first, so 1548 (0x060C) appears as 0c 06. A poll carries
    // neither address nor data, and a read carries no data.
    const struct {
        uint8_t command;
        int address;
        const char* data;
        // The whole packet in hex; empty where the command is not a request and BuildLcdPacket
        // must return nothing.
        const char* packet;
    } cases[] = {
        {kLcdPoll, 0, "", "ff40ff"}, // the check byte of the poll is 0xFF
        {kLcdRead, 0, "", "ff22000048"},
        {kLcdRead, 4, "", "ff22040050"},
        {kLcdRead, 1548, "", "ff220c0678"},
        {kLcdWrite, 4, "53797374", "ff36040053797374c9"},
        {kLcdWrite, 1548, "ff00ff01", "ff360c06ff00ff01a4"},
        {kLcdData, 0, "", ""}, // not a request
        {0x41, 0, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildLcdPacket(c.command, uint16_t(c.address), Hex(c.data)).toHex(), QByteArray(c.packet)) << c.packet;
    // The check is taken over the bytes after the start byte, so these bodies omit the leading ff
    // that the packets above carry.
    EXPECT_EQ(LcdCheck(Hex("40")), 0xFF);
    EXPECT_EQ(LcdCheck(Hex("30")), 0xEF);
    EXPECT_EQ(LcdCheck(Hex("2400323036")), 0x89);
    EXPECT_EQ(Reply(kLcdData, Hex("ffffffff")).toHex(), QByteArray("ff24ffffffffc5"));
}

// CheckLcdPacket has two results: its return value, and the text, which it cuts in place to what
// follows the first start byte. The cut happens even when the packet is rejected, so both are
// compared in every case.
TEST(LcdPackets, CheckLcdPacketFindsAGoodReplyAfterItsStart)
{
    const struct {
        const char* text;
        // How many bytes of the text count, the start byte included. With 5, ff 24 00 32 30 is
        // looked at and 24 00 32 30 remains, which is too short to pass.
        int capacity;
        bool good;
        const char* cut; // the text afterwards
    } cases[] = {
        {"ff240032303689", 255, true, "240032303689"},
        {"ff30ef", 255, true, "30ef"},
        {"ff40ff", 255, true, "40ff"},
        {"0013ff30ef", 255, true, "30ef"},           // bytes before the start
        {"ff30efff40ff", 255, true, "30efff40ff"},   // bytes after the check byte are ignored
        {"ff240032303688", 255, false, "240032303688"}, // wrong check byte
        {"ff2400323036", 255, false, "2400323036"},   // too short
        {"ff22000048", 255, false, "22000048"},       // a request is no reply
        {"30ef", 255, true, "30ef"},                  // no start: the whole text
        {"", 255, false, ""},
        {"ff240032303689", 5, false, "24003230"},     // only the capacity counts
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, since the call below modifies it.
        QByteArray text = Hex(c.text);
        EXPECT_EQ(CheckLcdPacket(text, c.capacity), c.good) << c.text;
        EXPECT_EQ(text.toHex(), QByteArray(c.cut)) << c.text;
    }
}

TEST(LcdImageLayout, MapAndBounds)
{
    EXPECT_EQ(LcdMap, (std::array<uint16_t, 12>{212, 213, 215, 216, 217, 218, 222, 262, 1094, 1174, 1430, 1526}));
    // Keypads are numbered from 1 to 4 and byte offsets run from 0 to 2047. The numbers just
    // outside must throw rather than reach a neighbouring image.
    EXPECT_THROW(LcdImage(0), RangeError);
    EXPECT_THROW(LcdImage(5), RangeError);
    EXPECT_THROW(LcdImageByte(1, 2048), RangeError);
    EXPECT_THROW(LcdImageByte(4, -1), RangeError);
    // LcdImageByte hands out a reference that can be assigned through. Keypad 4 is LcdData[3],
    // because the array counts from 0.
    LcdImageByte(4, 2047) = 9;
    EXPECT_EQ(LcdData[3][2047], 9);
    // This test has no fixture to tidy up after it, so the 9 written above would otherwise stay in
    // the global image for later tests.
    ResetGlobals();
}

// A keypad that answers every request it gets.
struct Keypad {
    QByteArray image;
    // Block addresses in the order they were asked for, repeats included.
    std::vector<int> reads, writes;
    int polls = 0;
    Keypad() : image(kKeypadImageSize, '\0')
    {
        // The second term shifts the pattern by one on each 256-byte page: byte 4 is 28 but byte
        // 260 is 29. A block stored under an address that lost its high byte therefore shows up as
        // a difference.
        for (int i = 0; i < kKeypadImageSize; ++i) image[i] = char(i * 7 + (i >> 8));
        // Bytes 1..3 hold the version as three digits, which the program shows with a point after
        // the first: "312" becomes 3.12.
        image.replace(1, 3, "206");
    }
    // Expects a complete request, start byte first, and does not check its length or check byte.
    // Whatever is neither a poll nor a read is taken as a write. The write takes effect here,
    // before the caller decides whether the acknowledgement gets through, so a lost
    // acknowledgement still leaves the block stored in the keypad.
    QByteArray Answer(const QByteArray& request)
    {
        const uint8_t command = uint8_t(request[1]);
        if (command == kLcdPoll) {
            ++polls;
            return Reply(kLcdPoll);
        }
        // Low byte first: 0c 06 gives 0x0C + 0x600 = 1548. The casts to uint8_t stop bytes from
        // 0x80 up from being sign-extended into the address.
        const int address = uint8_t(request[2]) | (uint8_t(request[3]) << 8);
        if (command == kLcdRead) {
            reads.push_back(address);
            return Reply(kLcdData, image.mid(address, 4));
        }
        writes.push_back(address);
        image.replace(address, 4, request.mid(4, 4));
        return Reply(kLcdAck);
    }
};

// One piece of what the keypad sends; `early` pieces arrive before the
// program's next request has gone out on the line.
struct Piece {
    QByteArray bytes;
    bool early = false;
};
using Pieces = std::vector<Piece>;
// The n-th reply (from 1) as the line carries it.
using Fault = std::function<Pieces(int n, const QByteArray& reply)>;

// Runs whole transfers without a serial port or a running clock. StartLcdTransfer puts its first
// request into the memory port, Play passes the newest request to the keypad, and Deliver feeds
// the answer back through the ring to the link, which sends the next request. CommState decides
// when this ends. The transfer state is global, so it is reset on both sides of each test.
class LcdTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLinkControl();
        ResetLcdKeypadTransfer();
        ResetConfig();
        SetActiveLink(&port);
        BindEditorLink(&link);
        RsPortSettings.Open = 1;
        PanelType = 4;
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        ClearTrace();
    }
    // The two links are unbound first because port and link are members of the fixture: global
    // pointers to them would dangle once it is destroyed.
    void TearDown() override
    {
        BindEditorLink(nullptr);
        SetActiveLink(nullptr);
        ResetLinkControl();
        ResetLcdKeypadTransfer();
        ResetConfig();
        ResetGlobals();
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
    }
    // A fresh start for the next case of a table.
    void Fresh()
    {
        // Runs SetUp again without a TearDown between. The sent list must also be emptied, because
        // Play and Requests look at all of it, and so must the input, or bytes left over from one
        // case would reach the next.
        SetUp();
        keypad = Keypad{};
        port.ClearSent();
        port.DropInput();
        timeouts = 0;
    }
    // The serial link's receive dispatch: frame start, then the engine.
    void Deliver(const QByteArray& bytes)
    {
        port.Ring().Append(bytes);
        port.Ring().SyncToFrameStart();
        // The shortest reply is three bytes (start, command, check), so nothing is handed on
        // before that many have come. Longer replies can still be incomplete at this point. The
        // state test keeps bytes that arrive after a transfer has ended away from the link.
        if (port.RxAvailable() > 2 && (CommState == csLcdRead || CommState == csLcdWrite)) TheEditorLink()->HandleLcdReply();
    }
    // Plays the keypad until the transfer ends: each new request is
    // answered (through the fault); when none followed, the response
    // time-out fires.
    void Play(const Fault& fault = {})
    {
        // The number of requests sent when the last one was answered. As long as the sent list is
        // no longer than this, nothing new has gone out and only the time-out can move the
        // transfer on.
        size_t answered = 0;
        int n = 0;
        // The limit of 3000 ends a transfer that would repeat for ever; a write without faults
        // takes 389 requests.
        while ((CommState == csLcdRead || CommState == csLcdWrite) && port.Sent().size() < 3000) {
            if (port.Sent().size() == answered) {
                ++timeouts;
                TmrRsToutTimer(true);
                continue;
            }
            answered = port.Sent().size();
            const QByteArray reply = keypad.Answer(port.LastSent());
            // The counter n goes up for repeated requests too, so a fault tied to one n strikes
            // once: if reply 10 is spoiled, the repeat of that block is answered as reply 11. A
            // fault that returns no pieces loses the reply, and the next turn of the loop fires
            // the time-out.
            for (const Piece& p : fault ? fault(++n, reply) : Pieces{{reply}}) {
                // Marks the port as still holding an unsent request while an early piece arrives,
                // and clears the mark straight after so that the next piece counts as an answer.
                port.requestPending = p.early;
                Deliver(p.bytes);
                port.requestPending = false;
            }
        }
    }
    // The addresses of the requests of one command, in order.
    std::vector<int> Requests(uint8_t command) const
    {
        // A poll has no address, and its third byte is the check byte, so it is listed as -1.
        std::vector<int> r;
        for (const QByteArray& s : port.Sent())
            if (uint8_t(s[1]) == command) r.push_back(command == kLcdPoll ? -1 : uint8_t(s[2]) | (uint8_t(s[3]) << 8));
        return r;
    }
    QByteArray Image(int k, int from, int count) const
    {
        // Copies the bytes, so a result kept from before a transfer does not follow later changes
        // to LcdData. k counts from 1.
        return QByteArray(reinterpret_cast<const char*>(LcdData[size_t(k - 1)].data()) + from, count);
    }
    static std::vector<int> Steps(int from, int to)
    {
        // Both ends are included: 0 to 1548 gives 388 blocks, and 4 to 1548 gives 387.
        std::vector<int> v;
        for (int a = from; a <= to; a += 4) v.push_back(a);
        return v;
    }

    MemoryLinkPort port;
    HalkLcdKeypadLink link;
    test::BoundModuleLink modules; // the time-out asks whether the remote-learning wizard shows
    Keypad keypad;
    test::TestShellHost shell;
    int timeouts = 0;
};

TEST_F(LcdTransferTest, ReadAsksFor388BlocksFillsTheImageAndNamesTheKeypadAndItsVersion)
{
    keypad.image.replace(1, 3, "312");
    // Fills the target with a known value beforehand, so that the bytes past 1551 can be shown to
    // be untouched.
    LcdData[2].fill(0xA5);
    ASSERT_TRUE(StartLcdTransfer(false, 3));
    EXPECT_EQ(CommState, csLcdRead);
    EXPECT_EQ(RsPortSettings.Parity, 0) << "the keypad link runs without parity";
    EXPECT_EQ(LinkIndicators.G1Max, 1546);
    EXPECT_EQ(LinkIndicators.G1Tag, -1);
    Play();
    EXPECT_EQ(Requests(kLcdRead), Steps(0, 1548));
    EXPECT_TRUE(Requests(kLcdWrite).empty());
    // The last block starts at 1548 and is four bytes long, hence 1552 bytes in all.
    EXPECT_EQ(Image(3, 0, 1552), keypad.image.left(1552));
    EXPECT_EQ(Image(3, 1552, 496), QByteArray(496, char(0xA5))) << "bytes off the link keep their values";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano dane manipulatora LCD strefy 3.\nLCD v.3.12"));
    EXPECT_EQ(shell.deferredShown, 1);
    EXPECT_EQ(RsPortSettings.Parity, 2) << "even parity again for the panel";
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(LinkIndicators.G1Progress, 1548);
    EXPECT_EQ(TraceCount(QStringLiteral("LCD Tx: FF 22 ")), 388);
}

TEST_F(LcdTransferTest, WriteReadsTheVersionThenWritesEveryBlockThenPolls)
{
    // The pattern repeats every 251 bytes rather than every 256, so blocks one page apart differ
    // and a wrong high address byte would be noticed.
    for (int i = 0; i < kKeypadImageSize; ++i) LcdData[1][size_t(i)] = uint8_t(255 - i % 251);
    LcdData[1][0] = 0x77;
    // A snapshot taken before the start, because the transfer itself overwrites bytes 1..3 of the
    // image with the keypad's version.
    const QByteArray mine = Image(2, 0, kKeypadImageSize);
    ASSERT_TRUE(StartLcdTransfer(true, 2));
    EXPECT_EQ(CommState, csLcdWrite);
    Play();
    EXPECT_EQ(Requests(kLcdRead), std::vector<int>{0}) << "the version read opens the write";
    EXPECT_EQ(Requests(kLcdWrite), Steps(4, 1548));
    EXPECT_EQ(Requests(kLcdPoll), std::vector<int>{-1});
    EXPECT_EQ(uint8_t(port.Sent().back()[1]), kLcdPoll) << "the poll comes last";
    EXPECT_EQ(keypad.image.mid(4, 1548), mine.mid(4, 1548));
    EXPECT_EQ(Image(2, 1, 3), QByteArray("206")) << "bytes 1..3 take the keypad's version";
    EXPECT_EQ(LcdData[1][0], 0x77) << "byte 0 is never sent nor changed";
    EXPECT_EQ(Image(2, 4, 2044), mine.mid(4));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Zapisano dane manipulatora LCD strefy 2."));
    EXPECT_EQ(RsPortSettings.Parity, 2);
}

TEST_F(LcdTransferTest, ReadSurvivesBadEarlySplitAndStrayReplies)
{
    const struct {
        const char* what;
        Fault fault;
        // How often the time-out must fire: once where a reply is lost or spoiled, and not at all
        // where the right reply still arrives in the end.
        int timeouts;
    } cases[] = {
        {"a wrong check byte stores nothing; the time-out asks the same block again",
         [](int n, const QByteArray& r) {
             QByteArray b = r;
             // Byte 6 is the check byte of the seven-byte data reply, after the start, the command
             // and four data bytes. Flipping one bit is certain to make it wrong. Reply 10 belongs
             // to the block at 36.
             if (n == 10) b[6] = char(b[6] ^ 0x01);
             return Pieces{{b}};
         },
         1},
        {"a lost reply",
         [](int n, const QByteArray& r) { return n == 20 ? Pieces{} : Pieces{{r}}; }, 1},
        {"noise before the reply, in the same delivery",
         [](int n, const QByteArray& r) { return Pieces{{QByteArray::fromHex("0dff2201") + r}}; }, 0},
        {"a reply cut in two",
         [](int n, const QByteArray& r) { return Pieces{{r.left(3)}, {r.mid(3)}}; }, 0},
        {"a reply byte by byte",
         [](int n, const QByteArray& r) {
             Pieces p;
             // Each byte is a delivery of its own, so from the third on the link is called with an
             // unfinished packet and has to wait for the rest without losing what it has.
             for (char c : r) p.push_back({QByteArray(1, c)});
             return p;
         },
         0},
        {"an acknowledgement and a poll reply before the data",
         [](int n, const QByteArray& r) { return Pieces{{Reply(kLcdAck) + Reply(kLcdPoll) + r}}; }, 0},
        {"the reply twice, the second while the next request waits to go out",
         [](int n, const QByteArray& r) { return Pieces{{r}, {r, true}}; }, 0},
        {"bytes before the request went out are not its answer",
         [](int n, const QByteArray& r) {
             // The early packet is well formed with a correct check byte, so only its timing can
             // give it away. If it were accepted, the block at 24 would hold "BAD!".
             return n == 7 ? Pieces{{Reply(kLcdData, "BAD!"), true}, {r}} : Pieces{{r}};
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        ASSERT_TRUE(StartLcdTransfer(false, 1));
        Play(c.fault);
        EXPECT_EQ(Image(1, 0, 1552), keypad.image.left(1552));
        EXPECT_EQ(CommState, csIdle);
        EXPECT_TRUE(PendingInfoMessage.startsWith(QStringLiteral("Odczytano"))) << qPrintable(PendingInfoMessage);
        EXPECT_TRUE(PendingErrorMessage.isEmpty());
        EXPECT_EQ(timeouts, c.timeouts);
        const std::vector<int> reads = Requests(kLcdRead);
        // A set, because a block asked for again after a time-out appears twice in the list.
        EXPECT_EQ(std::set<int>(reads.begin(), reads.end()).size(), 388u);
    }
}

TEST_F(LcdTransferTest, StrayFramesInTheWritePhaseNeverMoveTheWriteAddress)
{
    const struct {
        const char* what;
        // In a write, reply 1 answers the version read, reply n from 2 to 388 answers the write at
        // 4 * (n - 1), and reply 389 answers the poll. So n == 30 strikes the block at 116 and n
        // == 40 the one at 156.
        Fault fault;
    } cases[] = {
        {"a data packet before an acknowledgement",
         [](int n, const QByteArray& r) { return n == 30 ? Pieces{{Reply(kLcdData, "0123") + r}} : Pieces{{r}}; }},
        {"a data packet alone, then nothing: the time-out writes the block again",
         [](int n, const QByteArray& r) { return n == 30 ? Pieces{{Reply(kLcdData, "0123")}} : Pieces{{r}}; }},
        {"an early poll reply before an acknowledgement",
         [](int n, const QByteArray& r) { return n == 40 ? Pieces{{Reply(kLcdPoll) + r}} : Pieces{{r}}; }},
        {"an early poll reply alone",
         [](int n, const QByteArray& r) { return n == 40 ? Pieces{{Reply(kLcdPoll)}} : Pieces{{r}}; }},
        {"an acknowledgement before the version",
         [](int n, const QByteArray& r) { return n == 1 ? Pieces{{Reply(kLcdAck) + r}} : Pieces{{r}}; }},
        {"an acknowledgement while the poll is awaited",
         [](int n, const QByteArray& r) { return n == 389 ? Pieces{{Reply(kLcdAck) + r}} : Pieces{{r}}; }},
        {"every acknowledgement twice, the second before the next write goes out",
         [](int n, const QByteArray& r) { return Pieces{{r}, {r, true}}; }},
        {"an acknowledgement before the write went out, then the real one",
         [](int n, const QByteArray& r) { return n == 50 ? Pieces{{Reply(kLcdAck), true}, {r}} : Pieces{{r}}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (int i = 0; i < kKeypadImageSize; ++i) LcdData[0][size_t(i)] = uint8_t(i + 3);
        ASSERT_TRUE(StartLcdTransfer(true, 1));
        Play(c.fault);
        const std::vector<int> writes = Requests(kLcdWrite);
        const std::vector<int> all = Steps(4, 1548);
        EXPECT_EQ(std::set<int>(writes.begin(), writes.end()), std::set<int>(all.begin(), all.end()));
        // Every block went out after the one before it was acknowledged.
        std::vector<int> order = writes;
        // Only neighbouring repeats are merged: 4, 8, 8, 12 becomes 4, 8, 12 and passes, while a
        // step back such as 4, 8, 4 stays visible and fails the comparison.
        order.erase(std::unique(order.begin(), order.end()), order.end());
        EXPECT_EQ(order, all);
        EXPECT_EQ(keypad.image.mid(4, 1548), Image(1, 4, 1548));
        EXPECT_EQ(Image(1, 1, 3), QByteArray("206"));
        EXPECT_EQ(PendingInfoMessage, QStringLiteral("Zapisano dane manipulatora LCD strefy 1."));
        EXPECT_EQ(CommState, csIdle);
    }
}

TEST_F(LcdTransferTest, ASilentKeypadEndsTheTransferAfterFiveRepeatsOfTheRequestThatIsDue)
{
    const struct {
        const char* what;
        bool write;
        int answered; // replies the keypad gives before it falls silent
        // The start of the packet that must be repeated, in hex. For the block write it stops
        // after the address, leaving the data bytes out.
        const char* repeated;
    } cases[] = {
        {"read of block 0", false, 0, "ff22000048"},
        {"version read of a write", true, 0, "ff22000048"},
        {"write of block 4", true, 1, "ff360400"},
        {"the closing poll", true, 388, "ff40ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        ASSERT_TRUE(StartLcdTransfer(c.write, 4));
        // Once the count is used up, every request, repeats included, gets no reply, so each
        // further round of Play fires the time-out.
        Play([&](int n, const QByteArray& r) { return n <= c.answered ? Pieces{{r}} : Pieces{}; });
        EXPECT_EQ(CommState, csIdle);
        // A write cut off says that the keypad may hold part of it.
        EXPECT_EQ(PendingErrorMessage,
                  c.write ? QStringLiteral("Centrala alarmowa nie odpowiada.\rZapis nie został dokończony: manipulator LCD może "
                                           "mieć zapisaną tylko część danych.")
                          : QStringLiteral("Centrala alarmowa nie odpowiada."));
        EXPECT_TRUE(PendingInfoMessage.isEmpty()) << "never reported as done";
        ASSERT_GE(port.Sent().size(), 6u);
        // The last six packets are the unanswered request and its five repeats. Replies given
        // earlier in the case have no part in them.
        for (size_t i = port.Sent().size() - 6; i < port.Sent().size(); ++i)
            EXPECT_TRUE(port.Sent()[i].toHex().startsWith(c.repeated)) << i << " " << port.Sent()[i].toHex().constData();
        // One more than the repeats, since the sixth time-out gives up. Fresh clears the trace, so
        // the count belongs to this case alone.
        EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout, cnt=")), 6);
    }
}

TEST_F(LcdTransferTest, StartNeedsAnIdleLinkAKeypadNumberAndNoModem)
{
    // Another transfer holds the line. The start must be refused without changing its state or
    // sending anything.
    CommState = csRsRead;
    EXPECT_FALSE(StartLcdTransfer(false, 1));
    EXPECT_EQ(CommState, csRsRead);
    EXPECT_TRUE(port.Sent().empty());

    CommState = csIdle;
    // A keypad number out of range throws instead of returning false, and must leave the link idle
    // so that a later start is still possible.
    EXPECT_THROW(StartLcdTransfer(false, 5), RangeError);
    EXPECT_EQ(CommState, csIdle);

    // Created only now, so that the single message counted below comes from the refusal over the
    // open modem.
    test::MessageRecorder rec;
    ModemPortSettings.Open = 1;
    EXPECT_FALSE(StartLcdTransfer(true, 1));
    EXPECT_EQ(CommState, csIdle);
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_TRUE(port.Sent().empty());
}

TEST_F(LcdTransferTest, AbandonedTransferTakesNoLateReply)
{
    ASSERT_TRUE(StartLcdTransfer(false, 1));
    CommState = csIdle; // "Przerwij"
    Deliver(keypad.Answer(port.LastSent()));
    // The keypad's first block is 00 32 30 36, so four zero bytes show that the late reply was not
    // stored.
    EXPECT_EQ(Image(1, 0, 4), QByteArray(4, '\0'));
    // The time-out may still fire after the transfer was abandoned. It must then stop its timer
    // and repeat nothing, which leaves the first request as the only one sent.
    TmrRsToutTimer(true);
    EXPECT_FALSE(TmrRsTout().isActive());
    EXPECT_EQ(port.Sent().size(), 1u);
    // A new start works at once.
    ASSERT_TRUE(StartLcdTransfer(false, 1));
    Play();
    EXPECT_EQ(Image(1, 0, 1552), keypad.image.left(1552));
}

} // namespace
