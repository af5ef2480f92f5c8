// The radio base link engine over an in-process link: its frames and
// checksum, where each block of a read goes, the refusal of bad, short and
// unasked-for replies, the write of the changed blocks, the poll cycle and
// the connection watch.
#include "comm/radio_base_link.h"

#include "comm/link_port.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

// Stands in for the program around the link engine: it counts or stores the calls a test looks at,
// and answers the engine's questions from plain fields that a test sets beforehand. The defaults
// accept the identifier and refuse to read over edits.
struct HostLog : RadioBaseLinkHost {
    // lost starts at -1 so that a call of ConnectionLost with transfer 0 can be told from no call
    // at all.
    int timerStarts = 0, timerStops = 0, scheduled = 0, lost = -1, refused = 0, ended = 0;
    bool identifierOk = true, registration = false, confirm = false;
    int confirmAsked = 0;
    QString unsupported;
    void PollTimerStart() override
    {
        ++timerStarts;
        timerRunning = true;
    }
    void PollTimerStop() override
    {
        ++timerStops;
        timerRunning = false;
    }
    bool PollTimerRunning() const override { return timerRunning; }
    bool timerRunning = false;
    // The end of a transfer is only counted here, not carried out, so a test that needs it must
    // call FinishTransfer itself.
    void ScheduleTransferEnd(int) override { ++scheduled; }
    bool CheckAccessIdentifier() override { return identifierOk; }
    void IdentifierRefused() override { ++refused; }
    void TransferEnded(bool) override { ++ended; }
    void ConnectionLost(int transfer) override { lost = transfer; }
    bool ConfirmReadOverEdits() override
    {
        ++confirmAsked;
        return confirm;
    }
    bool RegistrationShowing() const override { return registration; }
    bool ReadAllowed() const override { return true; }
    void NewDeviceHeard(uint32_t, uint8_t) override {}
    void DeviceStatusChanged() override {}
    void OutputsChanged() override {}
    void InputsChanged() override {}
    void LevelsChanged() override {}
    void VersionReported() override {}
    void VersionUnsupported(const QString& v) override { unsupported = v; }
    void DeviceCountReported(int, int, int, int) override {}
    void ConnectionChanged() override {}
};

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// The engine works on global data such as PanelData and CommState, so the shared state is reset
// both before and after each test. Replies are fed to the port as whole frames and then parsed by
// a direct call, with no event loop involved.
struct RadioBaseLinkTest : ::testing::Test {
    MemoryLinkPort port;
    HostLog host;
    // The link is given the addresses of port and host, so it must stay declared after them:
    // members are built in this order and destroyed in reverse, which keeps both alive as long as
    // the link.
    RadioBaseLink link{&port, &host};

    void SetUp() override
    {
        ResetSharedState();
        ClearTrace();
    }
    void TearDown() override { ResetSharedState(); }

    // A reply frame arrives and is parsed.
    void Reply(uint8_t code, const QByteArray& data)
    {
        port.Feed(BuildBaseFrame(code, data));
        link.ReceiveBaseFrame();
    }
    void BlockReply(int block, uint8_t fill)
    {
        // A block reply carries the block number and then its 8 bytes, so block b belongs at
        // PanelData[8 * b].
        Reply(0x00, QByteArray(1, char(block)) + QByteArray(8, char(fill)));
    }
    // The block number of the last request (read or write).
    int LastBlockAsked() const { return uint8_t(port.LastSent().at(4)); }
    // A version reply is what makes the connection; 01 00 05 stands for 1.05. It also starts a
    // read of the base, unless the image holds edits and the host refuses, so tests that need an
    // idle link call Cancel afterwards.
    void Connect()
    {
        Reply(0x08, Hex("01000500000000"));
        ASSERT_TRUE(link.Connected());
    }
};

TEST_F(RadioBaseLinkTest, FramesCarryTheirLengthAndTheChecksumOfEveryByte)
{
    // The third byte of a frame counts the code, the arguments and the checksum: one argument
    // gives 3, none gives 2, nine give 0x0B.
    struct Case {
        uint8_t code;
        QByteArray args;
        QByteArray frame;
    };
    const Case cases[] = {
        {0x00, Hex("05"), Hex("FFFF03000506")},   // 0xFF + 0xFF + 3 + 0 + 5 = 0x206
        {0x08, {}, Hex("FFFF0208")},
        {0x01, Hex("1C0102030405060708"), Hex("FFFF0B011C0102030405060708")},
        {0x0F, {}, Hex("FFFF020F")},
    };
    for (const Case& c : cases) {
        QByteArray expected = c.frame;
        // A table frame without its checksum has 4 bytes plus the arguments, and is completed
        // here. The first case has 6 bytes where that sum is 5, so its written checksum 06 is
        // compared as it stands.
        if (expected.size() == 4 + c.args.size()) expected.append(char(BaseFrameChecksum(expected)));
        EXPECT_EQ(BuildBaseFrame(c.code, c.args).toHex(), expected.toHex()) << int(c.code);
    }
    EXPECT_EQ(BaseFrameChecksum(Hex("FFFF030005")), 0x06);
}

TEST_F(RadioBaseLinkTest, ReadBlocksGoToTheImageTheNamesAndTheirCopies)
{
    Connect();
    ASSERT_TRUE(link.ReadRunning()) << "a new connection reads the base";
    // Blocks 0..99 as the base sends them, then 100 and later 130.
    for (int b = 0; b < 100; ++b) BlockReply(b, b == 28 ? 0x00 : 0x11);
    BlockReply(100, 0xA5);
    // A name block goes to four places. In the image block 100 starts at 8 * 100 = 800; in the
    // names it starts at 152 = 8 * (100 - 81). Block 130 below fits the same rule with 8 * 49.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(LcdData[0][152 + i], 0xA5);
        EXPECT_EQ(LcdData[1][152 + i], 0xA5);
        EXPECT_EQ(PanelData[800 + i], 0xA5);
        EXPECT_EQ(PanelDataCopy[800 + i], 0xA5);
    }
    for (int b = 101; b < 130; ++b) BlockReply(b, 0x22);
    BlockReply(130, 0x5A);
    EXPECT_EQ(LcdData[0][8 * 49], 0x5A);
    EXPECT_EQ(LcdData[1][8 * 49], 0x5A);
    EXPECT_EQ(link.RdBlock, 131);
    for (int b = 131; b <= 176; ++b) BlockReply(b, 0x33);
    // Block 176 is the last, so its reply schedules the end. The host only counts that, hence the
    // direct call of FinishTransfer that follows.
    EXPECT_EQ(host.scheduled, 1);
    link.FinishTransfer();
    EXPECT_EQ(link.RdBlock, kBaseNoBlock);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(host.ended, 1);
}

TEST_F(RadioBaseLinkTest, AFrameInPartAsksThePortForItsRest)
{
    Connect();
    ASSERT_TRUE(link.ReadRunning());
    // 4 header bytes, 9 of data and the checksum make 14. After the first 5 the port is told to
    // await 9, and after 8 more just 1.
    const QByteArray reply = BuildBaseFrame(0x00, QByteArray(1, char(0)) + QByteArray(8, '\x11'));
    ASSERT_EQ(reply.size(), 14);
    port.Feed(reply.left(5));
    link.ReceiveBaseFrame();
    EXPECT_EQ(port.awaited, 9) << "the header tells the frame's length";
    port.Feed(reply.mid(5, 8));
    link.ReceiveBaseFrame();
    EXPECT_EQ(port.awaited, 1);
    port.Feed(reply.right(1));
    link.ReceiveBaseFrame();
    EXPECT_EQ(PanelData[0], 0x11) << "the whole frame is taken";
    EXPECT_EQ(LastBlockAsked(), 1);
    EXPECT_EQ(port.awaited, 0) << "the next request ends the count";
}

TEST_F(RadioBaseLinkTest, OnlyTheBlockAskedForIsTaken)
{
    Connect();
    BlockReply(0, 0x01);
    ASSERT_EQ(link.RdBlock, 1);
    port.ClearSent();
    // Level bytes of a stream or a stray reply naming block 5: not stored,
    // block 1 asked again.
    BlockReply(5, 0x77);
    // Byte 40 is where block 5 would begin, so a zero here shows that the unrequested data was not
    // stored.
    EXPECT_EQ(PanelData[40], 0);
    EXPECT_EQ(LastBlockAsked(), 1);
    EXPECT_EQ(link.RdBlock, 1);
    // A block above 176 is a bad header.
    BlockReply(200, 0x77);
    EXPECT_EQ(TraceCount(QStringLiteral("Bad Header")), 1);
    // Block 0 again (a late reply, or the answer to its repeat): dropped,
    // and nothing asked, as block 1 is asked already.
    port.ClearSent();
    BlockReply(0, 0x66);
    EXPECT_EQ(PanelData[0], 0x01);
    EXPECT_TRUE(port.Sent().empty()) << "a second request for block 1 would double every later one";
    EXPECT_EQ(link.RdBlock, 1);
    BlockReply(1, 0x02);
    EXPECT_EQ(PanelData[8], 0x02);
    EXPECT_EQ(LastBlockAsked(), 2);
}

TEST_F(RadioBaseLinkTest, BadLengthsChecksumsAndShortRepliesAreDropped)
{
    Connect();
    // Connecting has started a read; it is ended here so that its block requests play no part in
    // the checks below.
    link.Cancel();
    // L = 12: one byte dropped.
    port.Feed(Hex("FFFF0C00"));
    port.Feed(QByteArray(12, '\0'));
    link.ReceiveBaseFrame();
    EXPECT_EQ(TraceCount(QStringLiteral("Bad Header")), 1);
    // Bytes of the bad frame may still be waiting, and the next frame must not be parsed together
    // with them.
    port.DropInput();
    // A wrong checksum.
    QByteArray f = BuildBaseFrame(0x03, Hex("01020304050607"));
    f[f.size() - 1] = char(f.back() + 1);
    port.Feed(f);
    link.ReceiveBaseFrame();
    EXPECT_EQ(TraceCount(QStringLiteral("Bad CRC")), 1);
    EXPECT_EQ(link.OutputStates[0], 0);
    // An outputs reply with 3 bytes where 7 belong.
    Reply(0x03, Hex("FFFFFF"));
    EXPECT_EQ(TraceCount(QStringLiteral("Short Frame")), 1);
    EXPECT_EQ(link.OutputStates[0], 0);
    // Two frames in one event: one per call.
    port.Feed(BuildBaseFrame(0x07, Hex("010203")) + BuildBaseFrame(0x09, Hex("0A0B0C0D0E0F")));
    link.ReceiveBaseFrame();
    EXPECT_EQ(link.InputStates[0], 1);
    // Still zero: the first call took the 0x07 frame and left the 0x09 frame waiting, so a caller
    // must call again for each further frame.
    EXPECT_EQ(link.ViolationBits[0], 0);
    link.ReceiveBaseFrame();
    EXPECT_EQ(link.ViolationBits[0], 0x0A);
}

TEST_F(RadioBaseLinkTest, AWriteSendsBlockZeroAndTheChangedBlocksOnly)
{
    struct Case {
        bool block29;
        std::vector<int> sent;
    };
    for (const Case& c : {Case{false, {0, 40}}, Case{true, {0, 29, 40}}}) {
        SCOPED_TRACE(c.block29);
        ResetSharedState();
        // Each case gets its own engine and reset data, so no write position or reference copy is
        // carried over from the case before.
        RadioBaseLink w{&port, &host};
        port.ClearSent();
        // Byte 323 lies in block 40 and now differs from its reference copy, which is what marks
        // the block as changed. Block 0 is expected in the list although nothing in it was
        // touched.
        PanelData[8 * 40 + 3] = 9;
        if (c.block29) PanelData[232] = PanelDataCopy[232] = 1; // equal, yet always written
        w.WriteChangedOnly = true;
        ASSERT_TRUE(w.StartWrite());
        std::vector<int> sent;
        // The loop plays the base: it notes the block number in the last request and acknowledges
        // it with a 0x01 reply, which makes the engine send the next one. The guard ends it after
        // 10 rounds if the write does not finish.
        for (int guard = 0; guard < 10 && w.WrBlock != kBaseNoBlock && w.WrBlock <= kBaseLastBlock; ++guard) {
            sent.push_back(uint8_t(port.LastSent().at(4)));
            port.Feed(BuildBaseFrame(0x01, QByteArray(1, char(w.WrBlock))));
            w.ReceiveBaseFrame();
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(PanelDataCopy[8 * 40 + 3], 9) << "the written block's reference";
    }
}

TEST_F(RadioBaseLinkTest, VersionsOutsideTheSupportedRangeAreRefused)
{
    // The first three data bytes are the digits of the version: 01 01 00 reads 1.10, while 01 00
    // 03 reads 1.03. A refused version leaves the link unconnected, so the later replies can be
    // judged afresh.
    Reply(0x08, Hex("01010000000000")); // 1.10
    EXPECT_EQ(host.unsupported, QStringLiteral("1.10"));
    EXPECT_FALSE(link.Connected());
    Reply(0x08, Hex("01000000000000")); // 1.00
    EXPECT_EQ(host.unsupported, QStringLiteral("1.00"));
    Reply(0x08, Hex("01000300000000"));
    EXPECT_EQ(link.BaseVersion, QStringLiteral("1.03"));
}

TEST_F(RadioBaseLinkTest, ANewConnectionAsksBeforeItReadsOverEdits)
{
    // The image now differs from its reference copy, which counts as an unsaved edit. When the
    // host says no, the connection stands but no read starts and the byte survives.
    PanelData[0] = 1;
    host.confirm = false;
    Connect();
    EXPECT_EQ(host.confirmAsked, 1);
    EXPECT_FALSE(link.ReadRunning());
    EXPECT_EQ(PanelData[0], 1);
    // A typed access identifier is no such edit.
    ResetSharedState();
    // A new engine is needed because the first one is already connected. The Reply helper serves
    // only link, so the frame is fed by hand; the count staying at 1 shows that no second question
    // was asked.
    RadioBaseLink other{&port, &host};
    PanelData[224] = 0x4B;
    port.Feed(BuildBaseFrame(0x08, Hex("01000500000000")));
    other.ReceiveBaseFrame();
    EXPECT_EQ(host.confirmAsked, 1);
    EXPECT_TRUE(other.ReadRunning());
}

TEST_F(RadioBaseLinkTest, TenSilentTicksEndTheConnectionAndAReadInIt)
{
    PanelData[300] = 0x42;
    host.confirm = true;
    Connect();
    ASSERT_TRUE(link.ReadRunning());
    BlockReply(0, 0x99);
    ASSERT_EQ(PanelData[0], 0x99);
    // The last reply was block 0, so silence is counted from there: nine ticks leave the
    // connection up and the tenth ends it.
    for (int i = 0; i < 9; ++i) link.PollTick();
    EXPECT_TRUE(link.Connected());
    link.PollTick();
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(link.TransferRunning());
    EXPECT_EQ(CommState, csIdle);
    // The value is no longer -1, so the host was told, and it was given the transfer that the loss
    // cut short.
    EXPECT_EQ(host.lost, 1);
    EXPECT_EQ(PanelData[0], 0) << "the data set as before the read";
    EXPECT_EQ(PanelData[300], 0x42);
}

TEST_F(RadioBaseLinkTest, TheIdentifierCheckStopsAReadAndRestoresTheImage)
{
    PanelData[5] = 7;
    host.confirm = true;
    Connect();
    host.identifierOk = false;
    // Blocks 0 to 27 overwrite the image, byte 5 included. The next reply is block 0x1C = 28,
    // which starts at byte 224 and holds the access identifier, so the check comes only after much
    // of the image has been replaced.
    for (int b = 0; b < 28; ++b) BlockReply(b, 0x10);
    Reply(0x00, Hex("1C0102030405060708"));
    EXPECT_EQ(host.refused, 1);
    EXPECT_EQ(link.RdBlock, kBaseNoBlock);
    EXPECT_EQ(PanelData[5], 7);
    // The refused identifier must not stay behind in the reference copy either.
    EXPECT_EQ(PanelDataCopy[224], 0);
    EXPECT_TRUE(link.AccessId.isEmpty());
}

TEST_F(RadioBaseLinkTest, ThePollCycleAsksThePresentGroupsThenTheRest)
{
    PanelData[256 + 8 * 9] = 1; // slot 10: group 1
    Connect();
    link.Cancel();
    link.StatusReadCount = 0;
    link.PollStep = 0;
    // Nothing answers in this test and ten silent ticks would end the connection, so the counter
    // is set far above the 24 ticks that follow.
    link.LinkAlive = 1000; // answered all along
    ClearTrace();
    for (int i = 0; i < 24; ++i) link.PollTick();
    QStringList asked;
    for (const QString& l : TraceLines())
        if (l != QStringLiteral("Timer")) asked << l;
    EXPECT_EQ(asked, (QStringList{"RdStat : 01?", "RdStat : 01?", "SetPomiar : 01?", "SetPomiar : 01?", "RdCNT : 01?",
                                  "RdCNT : 01?", "RdNar ?", "RdOut ?", "RdVER ?", "Ile cz.?", "SetPomiar : 06?"}));
}

TEST_F(RadioBaseLinkTest, TheTraceMasksTheAccessIdentifier)
{
    // Two frames of 14 bytes that differ in the block number: the 8 data bytes of block 0x1C are
    // masked, those of 0x1D stay readable. The checksums sit at bytes 13 and 27 and come to 49 and
    // 4A, two digits each without padding.
    const QByteArray rx = BuildBaseFrame(0x00, Hex("1C0102030405060708")) + BuildBaseFrame(0x00, Hex("1D0102030405060708"));
    EXPECT_EQ(FrameTraceText(QStringLiteral("Rx: "), rx, RadioBaseLink::FrameSecrets(rx)),
              QStringLiteral("Rx: FF FF 0B 00 1C ** ** ** ** ** ** ** ** %1 FF FF 0B 00 1D 01 02 03 04 05 06 07 08 %2 ")
                  .arg(QString::number(uint8_t(rx[13]), 16).toUpper(), QString::number(uint8_t(rx[27]), 16).toUpper()));
}

TEST_F(RadioBaseLinkTest, LevelsBecomePercent)
{
    // The pairs fit (level - 20) * 100 / 40 cut to a whole number and held within 0 to 100: level
    // 21 gives 2.5 and so 2, level 40 gives 50, and 255 stops at 100.
    const std::pair<int, int> cases[] = {{0, 0}, {20, 0}, {21, 2}, {40, 50}, {60, 100}, {255, 100}};
    for (auto [level, percent] : cases) EXPECT_EQ(LevelToPercent(level), percent) << level;
}

} // namespace
