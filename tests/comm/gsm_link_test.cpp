// The GSM module link's frames and replies: the frame examples of the
// protocol, the check byte, the receive pass over the ring (split, two in
// one, garbage, a bad check, a "$" without its line end, a short reply), and
// the mends: only a login-accepted reply logs in, a reply that comes before
// its request was written is not taken, a write refused on another version.
#include "comm/gsm_link.h"
#include "comm/link_port.h"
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

TEST_F(GsmLinkTest, WriteOfAnotherVersionIsRefusedAndUnansweredBlocksGiveUp)
{
    Feed(GsmFrame(QByteArray::fromHex("80") + "4.05"));
    view.mayRead = false;
    Feed(GsmFrame(QByteArray::fromHex("81")));
    EXPECT_EQ(link.ReadBlockIndex, -1);
    link.DataVersion = QStringLiteral("4.09");
    EXPECT_FALSE(link.StartWrite());
    ASSERT_EQ(view.failures.size(), 1);
    EXPECT_TRUE(view.failures[0].contains(QStringLiteral("4.09")) && view.failures[0].contains(QStringLiteral("4.05")));
    // A read whose block is never answered ends after its repeats.
    ASSERT_TRUE(link.StartRead());
    for (int i = 0; i <= kGsmBlockRepeats; ++i) link.Tick();
    EXPECT_EQ(link.ReadBlockIndex, -1);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(view.failures.size(), 2);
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
