// The Halk RS-232 block read and write over the in-process link: frames,
// the version check, the stray, refused and corrupted replies, the event
// ring, the gauge and the masking of the image's secrets in the trace.
#include "halk_rs_support.h"

#include "core/identifiers.h"
#include "core/image_secrets.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/string_table.h"
#include "events/event_files.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace zel {
namespace {

using test::Block;
using test::RsHeader;
using test::RsReadReply;
using test::WaitFor;

class HalkRsProtocol : public test::HalkRsFixture {
protected:
    // Block 0 of a panel of a version, the identifiers and the service code set.
    static QByteArray Block0(const char* version = "06")
    {
        QByteArray b = Block(0);
        b.replace(0, 6, QByteArray("VER.") + version);
        b.replace(8, 3, QByteArray::fromHex("123456"));
        b.replace(216, 6, QByteArray::fromHex("A1B2C3D4E5F6"));
        return b;
    }
    void StartRead()
    {
        CommState = csRsRead;
        SendRsReadRequest(0);
    }
    // Runs a read of a version-6 panel up to its end (the pause included).
    void ReadAll(const QByteArray blocks[4])
    {
        StartRead();
        for (int b = 0; b < 4; ++b) Reply(RsReadReply(char('0' + b), blocks[b]));
        ASSERT_TRUE(WaitFor([] { return !RsTransferEnding() && CommState == csIdle; }));
    }
};

TEST_F(HalkRsProtocol, Frames)
{
    EXPECT_EQ(RsReadRequestFrame(3), QByteArray("\x01RD.PCF3\r"));
    EXPECT_EQ(RsWriteCommandFrame(2), QByteArray("\x01WR.PCF2\r"));
    EXPECT_EQ(RsEndWriteFrame(), QByteArray("\x01WM.RSTX\r"));
    for (int i = 0; i < 256; ++i) PanelData[size_t(256 + i)] = uint8_t(i * 3);
    const QByteArray data = RsWriteDataFrame(1);
    ASSERT_EQ(data.size(), 257);
    EXPECT_EQ(XorOf(data), 0) << "the check byte is the XOR of the data";
    EXPECT_THROW(RsWriteDataFrame(4), RangeError);
}

TEST_F(HalkRsProtocol, ReadTakesTheBlocksAndKeepsTheIdentifiersUntilTheEnd)
{
    PanelData[216] = 0x11; // the open data set's own panel identifier
    StartRead();
    EXPECT_EQ(Sent(), RsReadRequestFrame(0));
    EXPECT_EQ(LinkIndicators.G1Tag, 0);
    EXPECT_EQ(LinkIndicators.G1Max, 1064);
    EXPECT_EQ(ProgressBlocks, 266);

    // A reply split over several arrivals is taken once it is whole.
    const QByteArray reply = RsReadReply('0', Block0());
    Reply(QByteArray("\x55") + reply.left(100));
    Reply(reply.mid(100, 150));
    EXPECT_EQ(SentCount(), 1) << "incomplete: nothing taken yet";
    Reply(reply.mid(250));
    EXPECT_EQ(Sent(), RsReadRequestFrame(1));
    EXPECT_EQ(LinkIndicators.G1Tag, 266);
    EXPECT_EQ(PanelDataCopy[216], 0) << "gathered: the data set takes the read when it is whole";
    EXPECT_EQ(PanelData[8], 0);

    for (int b = 1; b < 4; ++b) Reply(RsReadReply(char('0' + b), Block(uint8_t(b))));
    EXPECT_EQ(SentCount(), 4) << "blocks 0 to 3 of a version-6 panel";
    EXPECT_EQ(LinkIndicators.G1Progress, LinkIndicators.G1Max) << "the gauge full during the pause";
    EXPECT_TRUE(RsTransferEnding());
    EXPECT_EQ(PanelData[300], 0) << "nothing lands before the pause ends";
    const int refreshes = host.refreshes;
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle; }));
    EXPECT_GT(host.refreshes, refreshes) << "the editors show what was read";
    EXPECT_EQ(PanelDataCopy[216], 0xA1);
    EXPECT_EQ(PanelData[8], 0x12);
    EXPECT_EQ(PanelData[216], 0xA1) << "the identifiers read, once the read has matched the panel";
    EXPECT_EQ(PanelData[300], 1);
    EXPECT_EQ(PanelData[1000], 3);
    EXPECT_TRUE(UnsavedRead);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano dane centrali."));
    EXPECT_TRUE(DataFileName.isEmpty());

    // What comes during or after the end is never taken as a block.
    Reply(RsReadReply('1', Block(0xEE)));
    EXPECT_EQ(PanelData[300], 1);
}

TEST_F(HalkRsProtocol, AVersionFivePanelHasThreeBlocksAndItsVersionBecomesTheType)
{
    DataFileName = QStringLiteral("inny.C06");
    StartRead();
    Reply(RsReadReply('0', Block0("05")));
    EXPECT_EQ(PanelType, 6) << "the data set's version until the read is whole";
    EXPECT_EQ(DataFileName, QStringLiteral("inny.C06"));
    Reply(RsReadReply('1', Block(1)));
    Reply(RsReadReply('2', Block(2)));
    EXPECT_EQ(SentCount(), 3);
    EXPECT_TRUE(RsTransferEnding());
    ASSERT_TRUE(WaitFor([] { return !RsTransferEnding(); }));
    EXPECT_EQ(PanelType, 5);
    EXPECT_TRUE(DataFileName.isEmpty()) << "the data belong to another version now";

    // A version without definition ends the read at block 0.
    ClearTrace();
    link.ClearSent();
    StartRead();
    Reply(RsReadReply('0', Block0("09")));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingErrorMessage, QStringLiteral("Nie znaleziono pliku definicji centrali wersji 09"));
    EXPECT_EQ(SentCount(), 1) << "nothing more is asked";
}

TEST_F(HalkRsProtocol, StrayRefusedAndCorruptedRepliesNeverLandInTheImage)
{
    StartRead();
    Reply(RsReadReply('0', Block0()));
    // The reply to block 1 names block 2: counted, dropped, the block is
    // still awaited (the time-out asks again).
    Reply(RsReadReply('2', Block(0x22)));
    EXPECT_EQ(PanelData[512], 0);
    EXPECT_EQ(RsReadErrors, 1);
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("Rx bad NrPcf, nr=2")));
    EXPECT_EQ(Sent(), RsReadRequestFrame(1));
    EXPECT_EQ(SentCount(), 2);
    TmrRsToutTimer(true);
    EXPECT_EQ(SentCount(), 3);
    EXPECT_EQ(Sent(), RsReadRequestFrame(1));

    // A bad check byte: counted, the same block asked again.
    QByteArray bad = RsReadReply('1', Block(0x11));
    bad[100] = char(bad[100] ^ 0x40);
    Reply(bad);
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("Rx bad CRC, cnt=2")));
    EXPECT_EQ(SentCount(), 4);
    EXPECT_EQ(PanelData[300], 0);
    // A refusal, the same.
    Reply(QByteArray("\x01NG."));
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("NG, cnt=3")));
    EXPECT_EQ(SentCount(), 5);
    EXPECT_EQ(Sent(), RsReadRequestFrame(1));
    Reply(RsReadReply('1', Block(0x11)));
    EXPECT_EQ(RsReadErrors, 0) << "the count restarts with the good reply";
    EXPECT_EQ(Sent(), RsReadRequestFrame(2));
    for (int b = 2; b < 4; ++b) Reply(RsReadReply(char('0' + b), Block(uint8_t(b))));
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle; }));
    EXPECT_EQ(PanelData[300], 0x11) << "the good reply of block 1, none of the bad ones";
    EXPECT_EQ(PanelData[512], 2);
}

TEST_F(HalkRsProtocol, TheEleventhBadReplyOfABlockEndsTheRead)
{
    struct Case { const char* name; QByteArray reply; QString message; } cases[] = {
        {"refusal", QByteArray("\x01NG."), QStringLiteral("Błędy transmisji (TX) - odczyt przerwano.")},
        {"check byte", RsHeader('0') + Block(1) + char(0x55), QStringLiteral("Błędy transmisji (RX) - odczyt przerwano.")},
        {"block digit", RsReadReply('3', Block(1)), QStringLiteral("Błędy transmisji (RX) - odczyt przerwano.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngines();
        link.ClearSent();
        PendingErrorMessage.clear();
        StartRead();
        for (int i = 0; i < 10; ++i) Reply(c.reply);
        EXPECT_EQ(CommState, csRsRead);
        EXPECT_TRUE(PendingErrorMessage.isEmpty());
        Reply(c.reply);
        EXPECT_EQ(CommState, csIdle);
        EXPECT_EQ(PendingErrorMessage, c.message);
        EXPECT_EQ(PanelData[0], 0) << "nothing of it in the image";
        EXPECT_TRUE(PendingInfoMessage.isEmpty());
    }
}

TEST_F(HalkRsProtocol, VersionCheckBeforeAWriteComparesTheTwoDigitVersion)
{
    struct Case { int type; const char* panel; bool writes; const char* shown; } cases[] = {
        {4, "04", true, nullptr},
        {2, "03", true, nullptr},  // versions 1 to 3 share a layout
        {3, "01", true, nullptr},
        {4, "05", false, "(HalkV4 - HalkV5)"},
        {6, "05", false, "(HalkV6 - HalkV5)"},
        {10, "0A", true, nullptr}, // two hexadecimal digits: 10 to 15 can be written
        {12, "0C", true, nullptr},
        {10, "00", false, "(HalkV10 - HalkV0)"},
        {2, "??", false, "(HalkV2 - HalkV0)"}, // no version at all is no version 1 to 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ResetEngines();
        link.ClearSent();
        PendingInfoMessage.clear();
        PanelType = uint8_t(c.type);
        WriteRequested = true;
        StartRead();
        QByteArray b0 = Block0(c.panel);
        b0[adr_man.a] = char(0x7E);
        b0[adr_man.a + 1] = char(0x7F);
        Reply(RsReadReply('0', b0));
        EXPECT_FALSE(WriteRequested);
        EXPECT_EQ(PanelData[adr_man.a], 0x7E) << "the panel's own keypad addresses survive the write";
        EXPECT_EQ(PanelDataCopy[adr_man.a + 1], 0x7F);
        if (c.writes) {
            EXPECT_EQ(CommState, csRsWrite);
            EXPECT_EQ(Sent(), RsWriteCommandFrame(0));
        } else {
            EXPECT_EQ(CommState, csIdle);
            EXPECT_EQ(SentCount(), 1);
            EXPECT_EQ(PendingInfoMessage, LoadStr(64510) + u'\n' + QLatin1String(c.shown) + u'\n' + LoadStr(64511));
        }
        EXPECT_EQ(PanelData[300], 0) << "the check reads block 0 only for its version";
    }
}

TEST_F(HalkRsProtocol, WriteSendsEachBlockAgainstItsAcknowledgements)
{
    for (int i = 0; i < 1024; ++i) PanelData[size_t(i)] = uint8_t(i);
    UnsavedRead = true;
    CommState = csRsWrite;
    SendRsWriteBlock(0);
    EXPECT_EQ(LinkIndicators.G1Max, 60);
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Sent(), RsWriteCommandFrame(b));
        EXPECT_EQ(LinkIndicators.G1Progress, std::min(60, 20 * b + 10));
        // A wrong digit: counted and dropped, the acknowledgement still awaited.
        Reply(RsHeader(char('0' + (b + 1) % 4)));
        EXPECT_EQ(Sent(), RsWriteCommandFrame(b));
        Reply(RsHeader(char('0' + b)));
        EXPECT_EQ(Sent(), RsWriteDataFrame(b));
        EXPECT_TRUE(RsWriteStage);
        EXPECT_NE(PanelDataCopy[size_t(256 * b + 5)], PanelData[size_t(256 * b + 5)]) << "not yet acknowledged";
        Reply(RsHeader(char('0' + b)));
        EXPECT_EQ(PanelDataCopy[size_t(256 * b + 5)], PanelData[size_t(256 * b + 5)]);
    }
    EXPECT_EQ(Sent(), RsEndWriteFrame());
    Reply(RsHeader('X'));
    EXPECT_TRUE(RsTransferEnding());
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle; }));
    EXPECT_EQ(PendingInfoMessage, LoadStr(64512));
    EXPECT_EQ(PanelData[826], uint8_t(826 & 0xFF)) << "a read panel's bytes 826 and 827 stay";

    // A refused block is sent again from its command; the eleventh refusal ends.
    ResetEngines();
    CommState = csRsWrite;
    SendRsWriteBlock(0);
    for (int i = 1; i <= 10; ++i) Reply(QByteArray("\x01NG."));
    EXPECT_EQ(CommState, csRsWrite);
    EXPECT_EQ(Sent(), RsWriteCommandFrame(0));
    Reply(QByteArray("\x01NG."));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingErrorMessage, LoadStr(64513));
}

// The pause with the gauge full that ends a read and a write lasts its
// 500 ms on the monotonic clock: never less (a coarse timer started at .510
// of a second ends at .000, 10 ms early), and late only by the event loop's
// turn, which a loaded machine may stretch.
TEST_F(HalkRsProtocol, TheEndPauseOfAReadAndOfAWriteLastsItsFiveHundredMilliseconds)
{
    constexpr qint64 kPauseNs = qint64(kRsEndPauseMs) * 1000000;
    constexpr qint64 kLateNs = qint64(250) * 1000000;
    const auto measure = [&](const QByteArray& lastReply) {
        shell->deferredShown = 0;
        test::SleepToClockPhase(510);
        QElapsedTimer clock;
        clock.start();
        Reply(lastReply);
        EXPECT_TRUE(RsTransferEnding());
        EXPECT_TRUE(WaitFor([&] { return shell->deferredShown > 0; }));
        return clock.nsecsElapsed();
    };
    StartRead();
    for (int b = 0; b < 3; ++b) Reply(RsReadReply(char('0' + b), b == 0 ? Block0() : Block(uint8_t(b))));
    const qint64 read = measure(RsReadReply('3', Block(3)));
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano dane centrali."));

    UnsavedRead = true;
    CommState = csRsWrite;
    SendRsWriteBlock(0);
    for (int b = 0; b < 4; ++b) {
        Reply(RsHeader(char('0' + b))); // the command acknowledged
        Reply(RsHeader(char('0' + b))); // the data acknowledged
    }
    ASSERT_EQ(Sent(), RsEndWriteFrame());
    const qint64 write = measure(RsHeader('X'));
    EXPECT_EQ(PendingInfoMessage, LoadStr(64512));

    for (const qint64 ns : {read, write}) {
        EXPECT_GE(ns, kPauseNs) << "the pause ended early: " << ns / 1e6 << " ms";
        EXPECT_LT(ns, kPauseNs + kLateNs) << ns / 1e6 << " ms";
    }
}

TEST_F(HalkRsProtocol, AWriteOfDataNotReadFromThePanelMarksBytes826And827)
{
    UnsavedRead = false;
    CommState = csRsWrite;
    SendRsWriteBlock(0);
    EXPECT_EQ(PanelData[826], '3');
    EXPECT_EQ(PanelData[827], '3');
    ASSERT_TRUE(LoadPanelDefinition(4));
    PanelData[826] = PanelData[827] = 0;
    SendRsWriteBlock(0);
    EXPECT_EQ(PanelData[826], 0) << "types below 6 have no such bytes";
}

TEST_F(HalkRsProtocol, EventReadMergesTheRingAndRefusesARingWithoutAnEmptySlot)
{
    QTemporaryDir dir;
    DataDirectory = dir.path();
    EventFileName = QStringLiteral("obiekt.E06");
    const auto readRing = [&](const QByteArray ring[4]) {
        ResetEngines();
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        CommState = csRsEvents;
        SendRsReadRequest(4);
        for (int b = 0; b < 4; ++b) Reply(RsReadReply(char('4' + b), ring[b]));
    };
    QByteArray ring[4] = {Block(0), Block(0), Block(0), Block(0)};
    for (int s = 0; s < 10; ++s) ring[0].replace(4 * s, 4, QByteArray::fromHex("C27F2F01"));
    readRing(ring);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano listę zdarzeń centrali."));
    const QString path = EventFilePath(EventFileName);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 6 * 11);
    f.close();
    EXPECT_EQ(RawEventRing[1024 + 2 * 300], uint8_t(300 & 0xFF)) << "every byte's panel address";
    EXPECT_EQ(RawEventRing[1024 + 2 * 300 + 1], 1);

    // No empty slot: nothing is merged, and it says so.
    QByteArray full[4];
    for (auto& b : full) b = QByteArray::fromHex("C27F2F01").repeated(64);
    readRing(full);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_TRUE(PendingErrorMessage.contains(QStringLiteral("Zdarzeń nie zapisano."))) << qPrintable(PendingErrorMessage);
    EXPECT_EQ(QFile(path).size(), 6 * 11);

    // An empty ring: nothing to merge.
    QByteArray empty[4] = {Block(0), Block(0), Block(0), Block(0)};
    readRing(empty);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Pamięć zdarzeń centrali jest pusta."));
    EXPECT_EQ(QFile(path).size(), 6 * 11);

    // Block numbers outside the event read.
    ResetEngines();
    CommState = csRsEvents;
    SendRsReadRequest(2);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(PendingErrorMessage, QStringLiteral("Błędny numer bloku do odczytu."));
}

TEST_F(HalkRsProtocol, IdentifiersAndTheServiceCodeAreMaskedInTheTrace)
{
    StartRead();
    Reply(RsReadReply('0', Block0()));
    const QString rx = TraceLines().filter(QStringLiteral("Rx: ")).first();
    // Data byte i stands at frame byte 9 + i; each byte is three characters.
    EXPECT_EQ(rx.mid(4 + 3 * (9 + 8), 9), QStringLiteral("** ** ** ")) << "the service code";
    EXPECT_EQ(rx.mid(4 + 3 * (9 + 216), 18), QStringLiteral("** ** ** ** ** ** ")) << "both identifiers";
    EXPECT_FALSE(rx.contains(QStringLiteral("A1 B2 C3")));

    // The data frame of a write.
    PanelData[216] = 0xA1;
    PanelData[9] = 0x34;
    UnsavedRead = true;
    CommState = csRsWrite;
    SendRsWriteBlock(0);
    Reply(RsHeader('0'));
    const QString tx = TraceLines().last();
    EXPECT_TRUE(tx.startsWith(QStringLiteral("Tx: ")));
    EXPECT_EQ(tx.mid(4 + 3 * 216, 3), QStringLiteral("** "));
    EXPECT_EQ(tx.mid(4 + 3 * 9, 3), QStringLiteral("** "));

    // The ranges follow the type's layout: a version-3 service code has six bytes.
    EXPECT_EQ(ImageSecretRanges(0, 256, 9).size(), 3u);
    ASSERT_TRUE(LoadPanelDefinition(4));
    EXPECT_TRUE(ImageSecretRanges(256, 256, 0).empty()) << "block 1 holds none";
}

} // namespace
} // namespace zel
