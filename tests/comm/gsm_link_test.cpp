// The GSM module link's frames and replies: the frame examples of the
// protocol, the check byte, the receive pass over the ring (split, two in
// one, garbage, a bad check, a "$" without its line end, a short reply), and
// the mends: only a login-accepted reply logs in, a reply that comes before
// its request was written is not taken, a write refused only on another
// known version; the next block asked as soon as an answer is taken, a late
// answer that sends the blocks behind it again, and a silent module logged
// in again with its transfer going on at its block.
#include "comm/gsm_link.h"
#include "comm/link_port.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(GsmFrames, ExamplesOfTheProtocol)
{
    const struct {
        QByteArray payload;
        QByteArray frame;
    } cases[] = {
        {QByteArray::fromHex("00"), "$009F\r\n"},
        {QByteArray::fromHex("05"), "$059A\r\n"},
        {QByteArray::fromHex("0D"), "$0D8B\r\n"},
        {QByteArray::fromHex("030010"), "$030010DB\r\n"},
        {QByteArray::fromHex("030000"), "$030000DC\r\n"},
        {QByteArray::fromHex("81"), "$8196\r\n"},
        {QByteArray::fromHex("84"), "$8493\r\n"},
        {QByteArray::fromHex("01") + "123456", "$0131323334353637\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(GsmFrame(c.payload), c.frame) << c.frame.constData();
}

struct FakeClock : GsmLinkClock {
    bool tick = false, pause = false;
    void StartTick() override { tick = true; }
    void StopTick() override { tick = false; }
    bool TickRunning() const override { return tick; }
    void StartEndPause() override { pause = true; }
    void StopEndPause() override { pause = false; }
};

struct FakeView : GsmLinkView {
    QStringList applied, failures;
    int done = 0;
    bool mayRead = true;
    void ApplyModuleVersion(const QString& v) override { applied << v; }
    void ShowModuleStatus() override {}
    void ShowShortStatus(const QByteArray&) override {}
    void ShowLongStatus(const QByteArray&) override {}
    QByteArray ModuleLoginCode() const override { return "123456"; }
    bool MayReadAfterLogin() override { return mayRead; }
    void TransferDone(bool) override { ++done; }
    void TransferFailed(const QString& m) override { failures << m; }
};

class GsmLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetActiveLink(&port);
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        CommState = csIdle;
        ClearTrace();
    }
    void TearDown() override
    {
        SetActiveLink(nullptr);
        CommState = csIdle;
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        ClearTrace();
    }
    void Feed(const QByteArray& bytes)
    {
        port.Feed(bytes);
        link.ReceiveGsmFrames();
    }
    MemoryLinkPort port;
    FakeClock clock;
    FakeView view;
    GsmLink link{clock, view};
};

TEST_F(GsmLinkTest, ReceivePassTakesGoodFramesAndDropsTheRest)
{
    // Garbage, then a version reply split in two.
    Feed("xx" + GsmFrame(QByteArray::fromHex("80") + "4.05").left(6));
    EXPECT_TRUE(link.ModuleVersion.isEmpty());
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05").mid(6));
    EXPECT_EQ(link.ModuleVersion, QStringLiteral("4.05"));
    EXPECT_TRUE(link.ModuleIdentity.isEmpty()) << "a 5-byte version reply sets no identity";
    EXPECT_EQ(link.GsmLastBlock, 63);
    // A status reply does not log in; a login reply does, and starts the read.
    Feed(GsmFrame(QByteArray::fromHex("85000000")));
    EXPECT_FALSE(link.ModuleLoggedIn);
    Feed(GsmFrame(QByteArray::fromHex("81")));
    EXPECT_TRUE(link.ModuleLoggedIn);
    EXPECT_EQ(link.ReadBlockIndex, 0);
    EXPECT_EQ(port.LastSent(), QByteArray("$030000DC\r\n"));
    // A short data reply is refused; a bad check stops the pass.
    Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(15, 'A')));
    EXPECT_EQ(link.ReadBlockIndex, 0);
    QByteArray bad = GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'A'));
    bad[4] = 'F';
    Feed(bad);
    EXPECT_EQ(link.ReadBlockIndex, 0);
    EXPECT_TRUE(TraceLines().join(u'\n').contains(QStringLiteral("Rx bad CRC")));
    // A reply that comes before its request was written is not taken.
    port.requestPending = true;
    Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'A')));
    EXPECT_EQ(link.ReadBlockIndex, 0);
    port.requestPending = false;
    // Two frames in one event: blocks 0 and 1.
    Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'A')));
    Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'B')));
    EXPECT_EQ(link.ReadBlockIndex, 2);
    EXPECT_EQ(PanelData[0], 'A');
    EXPECT_EQ(PanelData[16], 'B');
    EXPECT_EQ(PanelDataCopy[16], 'B');
    // A "$" whose line end never comes is dropped after the longest frame.
    Feed("$" + QByteArray(kGsmLongestFrame + 5, '0') + GsmFrame(QByteArray::fromHex("82")));
    EXPECT_FALSE(link.ModuleLoggedIn);
}

TEST_F(GsmLinkTest, OnlyDataOfAnotherKnownVersionAreRefusedAWrite)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    view.mayRead = false;
    Feed(GsmFrame(QByteArray::fromHex("81")));
    EXPECT_EQ(link.ReadBlockIndex, -1);
    link.DataVersion = QStringLiteral("4.09");
    EXPECT_FALSE(link.StartWrite());
    ASSERT_EQ(view.failures.size(), 1);
    EXPECT_TRUE(view.failures[0].contains(QStringLiteral("4.09")) && view.failures[0].contains(QStringLiteral("4.05")));
    // A new data set has no version: it is written, and takes the module's.
    link.DataVersion.clear();
    ASSERT_TRUE(link.StartWrite());
    for (int block = 0; block <= link.GsmLastBlock; ++block) Feed(GsmFrame(QByteArray::fromHex("84")));
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_EQ(link.DataVersion, QStringLiteral("4.05"));
    EXPECT_EQ(view.failures.size(), 1);
}

// Block requests of the sent frames, as "R0010" / "W0010"; other frames as
// their code ("I" identify, "L" login, "S" status).
QStringList Requests(const std::vector<QByteArray>& sent)
{
    QStringList r;
    for (const QByteArray& f : sent) {
        const QByteArray code = f.mid(1, 2);
        if (code == "03" || code == "04") r << (code == "03" ? u'R' : u'W') + QString::fromLatin1(f.mid(3, 4));
        else r << (code == "00" ? QStringLiteral("I") : code == "01" ? QStringLiteral("L") : QStringLiteral("S"));
    }
    return r;
}

TEST_F(GsmLinkTest, TheNextBlockGoesAsSoonAsAnAnswerIsTakenAndALostOneCostsOnlyItsRepeat)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "1.05")); // blocks 0 to 4
    Feed(GsmFrame(QByteArray::fromHex("81")));
    ASSERT_EQ(link.ReadBlockIndex, 0);
    port.ClearSent();
    Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'A')));
    link.Tick(); // block 1's answer is lost: block 1 again
    // Blocks 1 to 4 hold the same bytes: an answer is never taken for the
    // one before by its data.
    for (int block = 1; block <= 4; ++block) Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'B')));
    EXPECT_EQ(Requests(port.Sent()), QStringList({"R0010", "R0010", "R0020", "R0030", "R0040"}));
    ASSERT_TRUE(clock.pause) << "the end pause";
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_EQ(link.DataVersion, QStringLiteral("1.05"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()) + 16, 64), QByteArray(64, 'B'));
}

TEST_F(GsmLinkTest, ALateAnswerTakenForALaterBlockSendsTheBlocksBehindTheRepeatedOneAgain)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "1.05"));
    Feed(GsmFrame(QByteArray::fromHex("81")));
    auto answer = [&](char c) { Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, c))); };
    answer('A');
    link.Tick(); // block 1 late: sent again
    answer('B'); // the second sending's answer: block 2 goes
    answer('B'); // the first's, late: taken for block 2
    answer('C'); // block 2's, taken for block 3
    answer('D'); // block 3's, taken for block 4: the last
    ASSERT_TRUE(clock.pause);
    port.ClearSent();
    answer('E'); // block 4's, in the end pause: one more than was owed
    EXPECT_FALSE(clock.pause);
    EXPECT_EQ(link.ReadBlockIndex, 2);
    EXPECT_EQ(CommState, csRsRead);
    EXPECT_EQ(Requests(port.Sent()), QStringList({"R0020"}));
    answer('C');
    answer('D');
    answer('E');
    ASSERT_TRUE(clock.pause);
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_EQ(CommState, csIdle);
    QByteArray expected = QByteArray(16, 'A') + QByteArray(16, 'B') + QByteArray(16, 'C') + QByteArray(16, 'D') + QByteArray(16, 'E');
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 80), expected);
}

// A reply the module sent twice: the copy that is already in the ring when
// the next block's request goes out is no answer to it, whenever the
// program gets to it; a copy read only after the request went out (the
// program busy elsewhere) is taken for the next block and every later
// answer for the block after its own, which shows as one answer more than
// was owed after the last block: the whole read goes again, and only data
// each block really answered stay. An answer that no sending owed, however
// it is told (its copy, or the block's own answer behind a copy taken in
// its place: the bytes do not tell), sends the whole read again before it
// ends.
TEST_F(GsmLinkTest, AnAnswerSentTwiceIsNeverStoredAsTheNextBlocks)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "1.05")); // blocks 0 to 4
    Feed(GsmFrame(QByteArray::fromHex("81")));
    const auto frame = [](char c) { return GsmFrame(QByteArray::fromHex("83") + QByteArray(16, c)); };
    const auto image = [] { return QByteArray(reinterpret_cast<const char*>(PanelData.data()), 80); };
    const QByteArray expected = QByteArray(16, 'A') + QByteArray(16, 'B') + QByteArray(16, 'C') +
                                QByteArray(16, 'D') + QByteArray(16, 'E');

    // Both copies in one pass: the second came before block 1 was asked.
    Feed(frame('A') + frame('A'));
    EXPECT_EQ(link.ReadBlockIndex, 1);
    // The rest of a copy that had begun to come when block 2 was asked.
    const QByteArray b = frame('B');
    Feed(b + b.left(7));
    Feed(b.mid(7));
    EXPECT_EQ(link.ReadBlockIndex, 2);
    EXPECT_EQ(image().mid(16, 16), QByteArray(16, 'B'));
    Feed(frame('C'));
    Feed(frame('D'));
    port.ClearSent();
    Feed(frame('E')); // the last block: the answers not owed send the read again
    EXPECT_FALSE(clock.pause);
    EXPECT_EQ(Requests(port.Sent()), QStringList({"R0000"})) << "the whole read again";
    for (char c : {'A', 'B', 'C', 'D', 'E'}) Feed(frame(c));
    ASSERT_TRUE(clock.pause);
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_TRUE(view.failures.empty());
    EXPECT_EQ(image(), expected);

    // A copy of block 2's answer read after block 3 was asked: taken for
    // block 3, block 3's answer for block 4, and block 4's comes after the
    // last block.
    view.done = 0;
    PanelData.fill(0);
    ASSERT_TRUE(link.StartRead());
    for (char c : {'A', 'B', 'C', 'C', 'D'}) Feed(frame(c));
    ASSERT_TRUE(clock.pause);
    EXPECT_EQ(image().mid(48, 32), QByteArray(16, 'C') + QByteArray(16, 'D')) << "each a block behind";
    port.ClearSent();
    Feed(frame('E')); // block 4's own answer, one more than was owed
    EXPECT_FALSE(clock.pause);
    EXPECT_EQ(Requests(port.Sent()), QStringList({"R0000"})) << "the whole read again";
    for (char c : {'A', 'B', 'C', 'D', 'E'}) Feed(frame(c));
    ASSERT_TRUE(clock.pause);
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_TRUE(view.failures.empty());
    EXPECT_EQ(image(), expected);
}

// A late answer of a block sent again comes right before a later block's
// own answer, and that one before the next request is on the wire (a
// loaded machine gets to both at once): the late one taken for the later
// block, its own answer refused, nothing more comes after the last block.
// The blocks behind the repeated one go again before the read ends.
TEST_F(GsmLinkTest, ALateAnswerTakenWhoseBlocksOwnAnswerIsRefusedSendsTheBlocksAgain)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "1.05")); // blocks 0 to 4
    Feed(GsmFrame(QByteArray::fromHex("81")));
    const auto frame = [](char c) { return GsmFrame(QByteArray::fromHex("83") + QByteArray(16, c)); };
    const auto image = [] { return QByteArray(reinterpret_cast<const char*>(PanelData.data()), 80); };
    Feed(frame('A'));
    link.Tick(); // block 1 late: sent again
    Feed(frame('B')); // the second sending's answer: block 2 goes
    Feed(frame('B')); // the first's, late: taken for block 2
    port.requestPending = true;
    Feed(frame('C')); // block 2's own, before block 3 is on the wire
    port.requestPending = false;
    Feed(frame('D'));
    port.ClearSent();
    Feed(frame('E')); // the last block
    EXPECT_FALSE(clock.pause) << "no end while block 2 may hold another block's data";
    EXPECT_EQ(Requests(port.Sent()), QStringList({"R0020"}));
    for (char c : {'C', 'D', 'E'}) Feed(frame(c));
    ASSERT_TRUE(clock.pause);
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_EQ(image(), QByteArray(16, 'A') + QByteArray(16, 'B') + QByteArray(16, 'C') + QByteArray(16, 'D') +
                           QByteArray(16, 'E'));
}

TEST_F(GsmLinkTest, ATransferEndedInItsEndPauseReportsNoSuccessAfterwards)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "1.05"));
    Feed(GsmFrame(QByteArray::fromHex("81")));
    for (int block = 0; block <= 4; ++block) Feed(GsmFrame(QByteArray::fromHex("83") + QByteArray(16, 'A')));
    ASSERT_TRUE(clock.pause);
    link.LinkOpened(); // the main window opened the link anew
    EXPECT_EQ(view.failures.size(), 1);
    EXPECT_FALSE(clock.pause);
    link.EndOfTransferPause(); // a pause that had already fired
    EXPECT_EQ(view.done, 0);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(link.ReadBlockIndex, -1);
}

TEST_F(GsmLinkTest, ASilentModuleIsLoggedInAgainAndTheTransferGoesOnAtItsBlock)
{
    const uint8_t open = RsPortSettings.Open;
    const int baud = GsmModuleBaud;
    GsmModuleBaud = 5;
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    view.mayRead = false;
    Feed(GsmFrame(QByteArray::fromHex("81")));
    link.DataVersion = QStringLiteral("4.05");
    ASSERT_TRUE(link.StartWrite());
    Feed(GsmFrame(QByteArray::fromHex("84")));
    Feed(GsmFrame(QByteArray::fromHex("84")));
    ASSERT_EQ(link.WriteBlockIndex, 2);
    port.ClearSent();
    // Block 2 unanswered: its repeats, then the module is identified again;
    // the speed stays, though the link is open.
    RsPortSettings.Open = 1;
    for (int i = 0; i < kGsmBlockRepeats + 3; ++i) link.Tick();
    RsPortSettings.Open = open;
    EXPECT_EQ(GsmModuleBaud, 5);
    EXPECT_EQ(Requests(port.Sent()), QStringList({"W0020", "W0020", "W0020", "W0020", "W0020", "I", "I", "I"}));
    EXPECT_FALSE(link.ModuleLoggedIn);
    EXPECT_EQ(link.WriteBlockIndex, 2);
    EXPECT_EQ(CommState, csRsWrite);
    EXPECT_TRUE(view.failures.isEmpty());
    port.ClearSent();
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    link.Tick();
    Feed(GsmFrame(QByteArray::fromHex("81")));
    EXPECT_EQ(link.WriteBlockIndex, 2) << "no read starts over the waiting write";
    link.Tick();
    EXPECT_EQ(Requests(port.Sent()), QStringList({"L", "W0020"}));
    for (int block = 2; block <= 63; ++block) Feed(GsmFrame(QByteArray::fromHex("84")));
    link.EndOfTransferPause();
    EXPECT_EQ(view.done, 1);
    EXPECT_TRUE(view.failures.isEmpty());

    // A module that does not come back: the transfer ends with its message.
    ASSERT_TRUE(link.StartWrite());
    for (int i = 0; i < kGsmBlockRepeats + 1 + kGsmReturnTicks; ++i) link.Tick();
    EXPECT_EQ(link.WriteBlockIndex, 0) << "still waiting at its block";
    EXPECT_TRUE(view.failures.isEmpty());
    link.Tick();
    EXPECT_EQ(link.WriteBlockIndex, -1);
    EXPECT_EQ(CommState, csIdle);
    ASSERT_EQ(view.failures.size(), 1);
    // Nor one that comes back with another version.
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    link.Tick();
    Feed(GsmFrame(QByteArray::fromHex("81")));
    ASSERT_TRUE(link.StartWrite());
    for (int i = 0; i < kGsmBlockRepeats + 1; ++i) link.Tick();
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.09"));
    EXPECT_EQ(link.WriteBlockIndex, -1);
    EXPECT_EQ(view.failures.size(), 2);
    GsmModuleBaud = baud;
}

TEST_F(GsmLinkTest, ARepeatedAcknowledgementNeverMarksAnUnsentBlockWritten)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    view.mayRead = false;
    Feed(GsmFrame(QByteArray::fromHex("81")));
    link.DataVersion = QStringLiteral("4.05");
    PanelData.fill(0x11);
    ASSERT_TRUE(link.StartWrite());
    EXPECT_EQ(CommState, csRsWrite);
    Feed(GsmFrame(QByteArray::fromHex("84")));
    ASSERT_EQ(link.WriteBlockIndex, 1);
    EXPECT_EQ(PanelDataCopy[0], 0x11);
    port.requestPending = true; // block 1 is not on the wire yet: an acknowledgement now repeats block 0's
    Feed(GsmFrame(QByteArray::fromHex("84")));
    EXPECT_EQ(link.WriteBlockIndex, 1);
    EXPECT_EQ(PanelDataCopy[16], 0) << "block 1 is not marked written";
    port.requestPending = false;
    Feed(GsmFrame(QByteArray::fromHex("84")));
    EXPECT_EQ(link.WriteBlockIndex, 2);
    EXPECT_EQ(PanelDataCopy[16], 0x11);
    link.Cancel();
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(GsmLinkTest, EverySpeedIsTriedForFourSilentTicksWhileTheLinkIsOpen)
{
    const uint8_t open = RsPortSettings.Open;
    const int baud = GsmModuleBaud;
    RsPortSettings.Open = 1;
    GsmModuleBaud = 4;
    // The speed each tick's request goes out at: the first one as long as
    // the others.
    std::vector<int> speeds;
    for (int i = 0; i < 13; ++i) {
        link.Tick();
        speeds.push_back(GsmModuleBaud);
    }
    EXPECT_EQ(speeds, (std::vector<int>{4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 4}));
    RsPortSettings.Open = 0;
    for (int i = 0; i < 8; ++i) link.Tick();
    EXPECT_EQ(GsmModuleBaud, 4) << "no search while the link is closed";
    RsPortSettings.Open = open;
    GsmModuleBaud = baud;
}

TEST_F(GsmLinkTest, TheLoginAndTheCodeBlocksReachTheTraceMasked)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    link.Tick(); // the login
    const QString login = TraceLines().filter(QStringLiteral("Tx : 24 30 31")).join(u'\n');
    ASSERT_FALSE(login.isEmpty());
    EXPECT_FALSE(login.contains(QStringLiteral("33 31 33 32"))) << qPrintable(login); // "12" of the code as digits
    view.mayRead = true;
    Feed(GsmFrame(QByteArray::fromHex("81")));
    // Block 47 (752..767) holds the code and the password: its reply is masked there.
    link.Cancel();
    link.ReadBlockIndex = 47;
    QByteArray block(16, '7');
    ClearTrace();
    port.Feed(GsmFrame(QByteArray::fromHex("83") + block));
    link.ReceiveGsmFrames();
    const QString rx = TraceLines().filter(QStringLiteral("Rx OK")).join(u'\n');
    ASSERT_FALSE(rx.isEmpty());
    // Bytes 752..755 stay readable ("37" is '7' as two hex digits: 33 37), 756..765 are masked.
    EXPECT_TRUE(rx.startsWith(QStringLiteral("Rx OK: 24 38 33 33 37 33 37 33 37 33 37 ** "))) << qPrintable(rx);
    link.Cancel();
}

TEST(GsmVersions, SupportAndBlocks)
{
    const struct {
        const char* v;
        bool supported;
        int last;
    } cases[] = {{"4.00", true, 63}, {"4.09", true, 63}, {"4.10", false, 63}, {"2.00", false, 63},
                 {"1.05", true, 4},  {"1.08", true, 6},  {"1.09", true, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(GsmVersionSupported(QString::fromLatin1(c.v)), c.supported) << c.v;
        if (c.supported) EXPECT_EQ(GsmLastBlockFor(QString::fromLatin1(c.v)), c.last) << c.v;
    }
}

} // namespace
} // namespace zel
