// The radio receiver link over the in-process link: the request and reply
// layouts, the 52-byte record and the receiver files, and the transfers as
// the receiver's replies drive them (list read to the empty entry or to
// entry 340, write checked by its echo, channel times, bounded repeats,
// the learn steps).
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/receiver_link.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/users.h"
#include "link_clock_double.h"
#include "serial_test_support.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zel {
namespace {

// Plays the receiver's side of the protocol against ReceiverLink, with no hardware. The engine's
// requests collect in MemoryLinkPort; a test builds the matching reply, and Answer puts it in the
// ring and runs the frame handler, which updates RemoteTable and may send the next request. Serve
// repeats this for a whole list, and TimeOut stands for a reply that does not come. The table,
// CommState, LearnStep and the indicators are globals, so the fixture resets them around each
// test. Tests clear the sent requests before a step so that an old request cannot pass for a new
// one.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// A reply as the receiver sends it: the bytes and their sum.
QByteArray Reply(uint8_t kind, const QByteArray& payload8)
{
    QByteArray b(1, char(kind));
    // The payload is padded with zeros or cut to eight bytes, so a reply is 10 bytes whatever is
    // passed in. The sum covers the kind byte as well: C2 00 00 14 0F 0A 05 09 00 adds up to FD.
    b += payload8.leftJustified(8, '\0', true);
    b += char(FrameSum(b));
    return b;
}
QByteArray EntryReply(int n, const std::array<uint8_t, 6>& e, uint8_t kind = 0xC2)
{
    // The address goes first, high byte before low, then the six entry bytes fill the payload.
    // Entry 2 has address 14, sent as 00 0E. The kind also tells the engine the model: 0xC4 is the
    // four-channel one.
    const int a = EntryAddress(n);
    QByteArray p;
    p += char(a >> 8);
    p += char(a & 0xFF);
    for (uint8_t b : e) p += char(b);
    return Reply(kind, p);
}
std::array<uint8_t, 6> Remote(uint32_t serial, int counter, int offset = 0)
{
    // The serial has 28 bits: its top four share byte 0 with the channel offset, which takes the
    // high nibble, and the counter ends the entry, high byte first. Remote(300, 3) gives 00 00 01
    // 2C 00 03, and an offset of 1 would make the first byte 0x10.
    return {uint8_t(((serial >> 24) & 0x0F) | (offset << 4)), uint8_t(serial >> 16), uint8_t(serial >> 8),
            uint8_t(serial), uint8_t(counter >> 8), uint8_t(counter)};
}

struct RecordingView : ReceiverView {
    // Each grid call leaves a word here, so a test can clear the list and then see whether a later
    // step had the grid drawn again.
    QStringList calls;
    QString label1, label2;
    bool readEnabled = true, writeEnabled = true;
    void FillRemoteGrid() override { calls << QStringLiteral("remotes"); }
    void FillChannelGrid() override { calls << QStringLiteral("channels"); }
    void FillChannelModes() override { calls << QStringLiteral("modes"); }
    void SetTraceLabel1(const QString& t) override { label1 = t; }
    void SetTraceLabel2(const QString& t) override { label2 = t; }
    void SetTransferButtonsEnabled(bool r, bool w) override
    {
        readEnabled = r;
        writeEnabled = w;
    }
    // Names for records read come from the view, so "Pilot 3" in record 3 shows that the engine
    // asked with the right number.
    QString NameForRecord(int n) const override { return QStringLiteral("Pilot %1").arg(n); }
};

// The shell's stand-in: the deferred texts as the main window shows them.
struct MessageCapture : test::TestShellHost {
    QStringList shown;
    void ShowDeferredMessage() override
    {
        if (!PendingErrorMessage.isEmpty()) shown << QStringLiteral("error: ") + PendingErrorMessage;
        if (!PendingInfoMessage.isEmpty()) shown << QStringLiteral("info: ") + PendingInfoMessage;
        // Both texts are cleared once taken; otherwise the next call would record an old message a
        // second time.
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
    }
};

class ReceiverLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetConfig();
        ResetLinkControl();
        ClearTrace();
        UseLinkClock(&clock);
        BindLinkHost(&host);
        SetActiveLink(&port);
        shell = std::make_unique<MessageCapture>();
        ResetRemoteTable();
        LearnStep = 0;
        // The transfers check the logged user's rights, so user 1 gets all of them and a test that
        // needs a refusal takes some away.
        LoggedUser = 1;
        UserTable[1].Rights = rtAll;
        engine = std::make_unique<ReceiverLink>(view);
    }
    void TearDown() override
    {
        // The engine goes first, while the port, the shell and the clock it may use are still
        // bound. The global pointers are then cleared, because they hold addresses of fixture
        // members that are about to be destroyed.
        engine.reset();
        SetActiveLink(nullptr);
        shell.reset();
        BindLinkHost(nullptr);
        ResetLinkControl();
        UseLinkClock(nullptr);
        ResetRemoteTable();
        LearnStep = 0;
        test::ResetSharedState();
    }
    // The receiver answers; the client's handler runs as the dispatch calls it.
    void Answer(const QByteArray& bytes)
    {
        port.Ring().Append(bytes);
        while (port.RxAvailable() > 2) {
            // A handler call that takes no bytes means the reply is still incomplete. Without this
            // check the loop would spin for ever on three or more bytes of a partial reply, which
            // have to stay in the ring for the next call.
            const int before = port.RxAvailable();
            engine->ReceiveReceiverFrame();
            if (port.RxAvailable() == before) break;
        }
    }
    // A receiver whose entries are given: every request is answered from them.
    void Serve(const std::vector<std::array<uint8_t, 6>>& entries, int maxRequests = 400)
    {
        // Entries beyond the given list are answered as all zeros, which is how a list ends. The
        // limit of 400 is above the 341 entries a full read asks for, and a smaller one stops the
        // read half way. A failed ASSERT here leaves only this helper, so the calling test goes
        // on.
        for (int i = 0; i < maxRequests && !engine->TransferDone; ++i) {
            const QByteArray req = port.LastSent();
            port.ClearSent();
            ASSERT_EQ(req.size(), 5) << "a read request";
            const int n = EntryNumber((uint8_t(req[2]) << 8) | uint8_t(req[3]));
            Answer(EntryReply(n, size_t(n) < entries.size() ? entries[size_t(n)] : std::array<uint8_t, 6>{}));
        }
    }
    // The time-out runs out once (as TmrRsTout calls the link's client).
    void TimeOut() { engine->LinkTimedOut(); }
    // A list transfer's end text comes after its pause.
    bool WaitForTheEnd()
    {
        // The end text depends on a real timer and not on the manual clock, so the wait goes on
        // until the engine has no end pending, for two seconds at most.
        return test::WaitFor([&] { return !engine->EndPending(); }, 2000);
    }

    test::ManualLinkClock clock;
    test::TestLinkHost host;
    test::BoundModuleLink modules;
    MemoryLinkPort port;
    RecordingView view;
    std::unique_ptr<MessageCapture> shell;
    std::unique_ptr<ReceiverLink> engine;
};

TEST_F(ReceiverLinkTest, RequestLayouts)
{
    // A request is 0x55, 0 for a read or 1 for a write, the address high byte first, a write's six
    // bytes, and the sum modulo 256. Entry 0 is at address 0 and entry n at 2 + 6n: entry 340 is
    // at 2042, or 07 FA, and 55 + 07 + FA = 156 leaves 56.
    const struct {
        QByteArray request, bytes;
    } cases[] = {
        {ReadEntryRequest(0), Hex("5500000055")},
        {ReadEntryRequest(1), Hex("550000085D")},
        {ReadEntryRequest(2), Hex("5500000E63")},
        {ReadEntryRequest(340), Hex("550007FA56")},
        {ReadEntryRequest(341), Hex("550008005D")},
        {ReadNewCodeRequest(), Hex("5500FFFF53")},
        {WriteEntryRequest(1, {0x21, 0x02, 0x03, 0x04, 0x05, 0x06}), Hex("5501000821020304050693")},
        {WriteEntryRequest(0, {5, 10, 15, 20, 0x09, 0}), Hex("5501000005 0A0F14 0900 91")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.request.toHex(' '), c.bytes.toHex(' '));
    const struct {
        int address, number;
    } numbers[] = {{0, 0}, {8, 1}, {14, 2}, {2042, 340}, {2048, 341}, {0xFFFF, 10922}};
    for (const auto& n : numbers) {
        EXPECT_EQ(EntryNumber(n.address), n.number) << n.address;
        // The way back holds only for addresses where an entry begins. 0xFFFF is rounded down to
        // entry 10922, whose own address would be 65534, so that pair is checked in one direction
        // only.
        if (n.number <= 341) {
            EXPECT_EQ(EntryAddress(n.number), n.address);
        }
    }
}

TEST_F(ReceiverLinkTest, TheRecordLayoutAndItsFiles)
{
    RemoteRecord r;
    r.Entry = {0x2A, 0xBC, 0xDE, 0xF0, 0x12, 0x34};
    ComputeSerial(r);
    EXPECT_EQ(r.Serial, 0x0ABCDEF0u) << "the low nibble of byte 0 and bytes 1..3";
    EXPECT_EQ(ChannelOffset(r), 2);
    r.Name = QStringLiteral("Brama ąż");
    r.Listed = r.IsNew = true;
    const QByteArray b = PackRemoteRecord(r);
    ASSERT_EQ(b.size(), 52);
    // The serial is stored again at bytes 8 to 11, low byte first, unlike in the entry. The name
    // has its length at 14 and one byte per character from 15: 0xB9 and 0xBF are the two Polish
    // letters in Windows-1250, where UTF-8 would need four bytes. The two flags set above come out
    // at 48 and 50.
    const struct {
        int at;
        uint8_t value;
    } bytes[] = {{0, 0x2A}, {5, 0x34}, {6, 0}, {7, 0}, {8, 0xF0}, {9, 0xDE}, {10, 0xBC}, {11, 0x0A}, {12, 0},
                 {14, 8},   {15, 'B'}, {21, 0xB9}, {22, 0xBF}, {23, 0}, {47, 0}, {48, 1}, {49, 0}, {50, 1}, {51, 0}};
    for (const auto& x : bytes) EXPECT_EQ(uint8_t(b[x.at]), x.value) << "byte " << x.at;
    const RemoteRecord back = UnpackRemoteRecord(b);
    EXPECT_EQ(back.Entry, r.Entry);
    EXPECT_EQ(back.Serial, r.Serial);
    EXPECT_EQ(back.Name, r.Name);
    EXPECT_TRUE(back.Listed && back.IsNew && !back.InSync && !back.IsDeleted && !back.LowBattery);

    QByteArray longName = b;
    // The name field holds 32 bytes, from 15 to 46. Taking the length 200 at its word would read
    // far past the end of the 52-byte record.
    longName[14] = char(200);
    longName.replace(15, 32, QByteArray(32, 'x'));
    EXPECT_EQ(UnpackRemoteRecord(longName).Name, QString(32, u'x')) << "a length above 32 is read as 32";
}

TEST_F(ReceiverLinkTest, ReceiverFilesRoundTripAndADamagedFileChangesNothing)
{
    QTemporaryDir dir;
    RemoteTableType table;
    for (int n = 1; n <= 5; ++n) {
        table[size_t(n)].Entry = Remote(700u + n, n);
        ComputeSerial(table[size_t(n)]);
        table[size_t(n)].Name = QStringLiteral("Pilot %1").arg(n);
        table[size_t(n)].Listed = true;
    }
    table[3].IsDeleted = true;
    const QString path = dir.filePath(QStringLiteral("dom.QV4"));
    QString why;
    // A new file and one that was readable by others: both private.
    const QString older = dir.filePath(QStringLiteral("stary.QV2"));
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    }
    for (const QString& p : {path, older}) {
        ASSERT_TRUE(WriteReceiverFile(p, table, &why)) << qPrintable(why);
        // An existing file keeps its mode when it is merely opened for writing, so the second path
        // shows that the mode is narrowed on a rewrite too.
        EXPECT_EQ(test::FileMode(p), 0600) << qPrintable(p);
    }
    // 341 records, the channel settings in record 0 and the remotes in 1 to 340, at 52 bytes each.
    EXPECT_EQ(QFileInfo(path).size(), 17732);
    RemoteTableType read;
    ASSERT_TRUE(ReadReceiverFile(path, read, &why)) << qPrintable(why);
    for (int n = 0; n <= 340; ++n) {
        EXPECT_EQ(read[size_t(n)].Entry, table[size_t(n)].Entry) << n;
        EXPECT_EQ(read[size_t(n)].Name, table[size_t(n)].Name) << n;
        EXPECT_EQ(read[size_t(n)].IsDeleted, table[size_t(n)].IsDeleted) << n;
    }

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray good = f.readAll();
    // The two patched files have the right size, so only a check of the content can refuse them.
    // Both change record 2, which starts at byte 104: one puts 7 where a flag is 0 or 1, the other
    // turns the low byte of serial 702 from 0xBE into 0x55, so it no longer agrees with the entry.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"short", good.left(17732 - 52)},
        {"long", good + QByteArray(52, '\0')},
        {"a flag byte 7", QByteArray(good).replace(2 * 52 + 48, 1, "\x07")},
        {"a serial that is not its entry's", QByteArray(good).replace(2 * 52 + 8, 1, "\x55")},
        {"empty", QByteArray()},
    };
    for (const auto& d : damaged) {
        const QString bad = dir.filePath(QStringLiteral("bad.QV2"));
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(d.bytes);
        out.close();
        // The target starts as a filled table, so a reader that stored records before finding the
        // damage would be noticed.
        RemoteTableType keep = table;
        why.clear();
        EXPECT_FALSE(ReadReceiverFile(bad, keep, &why)) << d.what;
        EXPECT_FALSE(why.isEmpty()) << d.what;
        for (int n = 0; n <= 340; ++n) ASSERT_EQ(keep[size_t(n)].Entry, table[size_t(n)].Entry) << d.what;
    }
    EXPECT_FALSE(ReadReceiverFile(dir.filePath(QStringLiteral("none.QV2")), read, &why));
}

TEST_F(ReceiverLinkTest, NameListRoundTripKeepsTheFirstNameOfASerial)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plt.lst"));
    RemoteNameDictionary names;
    RemoteRecord r;
    for (uint32_t serial : {100000u, 5u, 70u}) {
        r.Serial = serial;
        r.Name = QStringLiteral("Pilot ") + QString::number(serial);
        names.Update(r);
    }
    r.Serial = 5;
    r.Name = QString(40, u'z');
    // A second Update for a serial replaces its name, while Load, further down, keeps the first
    // one it meets. The 40 letters also test the cut to the 32 bytes of the name field.
    names.Update(r);
    ASSERT_TRUE(names.Save(path));
    EXPECT_EQ(QFileInfo(path).size(), 3 * 52);
    EXPECT_EQ(test::FileMode(path), 0600) << "private, as every file the program writes";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_EQ(UnpackRemoteRecord(all, 0).Serial, 100000u) << "key order: \"100000\" < \"5\" < \"70\"";
    EXPECT_EQ(UnpackRemoteRecord(all, 52).Name, QString(32, u'z')) << "at most 32 characters";
    EXPECT_EQ(UnpackRemoteRecord(all, 52).Entry, (std::array<uint8_t, 6>{})) << "only serial and name are kept";

    // A serial twice in the file keeps its first name; a short tail is dropped.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::Append));
    RemoteRecord again;
    again.Serial = 70;
    again.Name = QStringLiteral("drugi");
    out.write(PackRemoteRecord(again));
    out.write("tail");
    out.close();
    RemoteNameDictionary loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.NameOf(70), QStringLiteral("Pilot 70"));
    RemoteRecord rec;
    rec.Serial = 70;
    EXPECT_EQ(NameForRecord(rec, loaded), QStringLiteral("Pilot 70"));
    rec.Serial = 71;
    // A serial missing from the list gets a made-up name with the number padded on the left.
    // Serial 0 means no remote and gets the dashes instead.
    EXPECT_EQ(NameForRecord(rec, loaded), QStringLiteral("Pilot nr    71"));
    rec.Serial = 0;
    EXPECT_EQ(NameForRecord(rec, loaded), QStringLiteral(" - - -"));
    // Loading a missing file empties the dictionary; the three names loaded before do not stay.
    loaded.Load(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(loaded.Count(), 0);
}

TEST_F(ReceiverLinkTest, ReadEndsAtTheFirstEmptyEntryNotAtAZeroSerial)
{
    engine->BitBtnOdczytClick();
    EXPECT_EQ(CommState, csReceiverTransfer);
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(0));
    EXPECT_EQ(TmrRsTout().interval(), 200);
    // Entry 2 has serial 0 but a counter of 0x0102, so its six bytes are not all zero. A read that
    // looked at the serial alone would stop there and lose remote 33 behind it.
    std::vector<std::array<uint8_t, 6>> entries = {{20, 15, 10, 5, 0x09, 0}, Remote(11, 1), Remote(0, 0x0102),
                                                   Remote(33, 3, 1)};
    // Only the four given entries are answered here, leaving the request for entry 4 open. The
    // empty answer that ends the read can then be sent just after the pause timer starts.
    Serve(entries, int(entries.size()));
    ASSERT_FALSE(engine->TransferDone);
    // The empty entry that ends the read comes where a coarse timer's 100 ms
    // would end early (Qt rounds it to the tenth of a second).
    test::SleepToClockPhase(503);
    QElapsedTimer pause;
    pause.start();
    Serve(entries);
    EXPECT_TRUE(engine->TransferDone);
    // The full gauge stays in view 100 ms before the end text and idle.
    EXPECT_EQ(LinkIndicators.G1Progress, LinkIndicators.G1Max);
    EXPECT_TRUE(shell->shown.isEmpty()) << "no end text before the pause";
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_GE(pause.nsecsElapsed(), qint64(kReceiverEndPauseMs) * 1000000) << "the pause ended early";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(RemoteTable[2].Serial, 0u);
    EXPECT_EQ(RemoteTable[2].Entry[5], 0x02) << "the remote with a zero serial is kept";
    EXPECT_EQ(RemoteTable[3].Serial, 33u) << "and the one after it is read";
    EXPECT_EQ(RemoteTable[3].Name, QStringLiteral("Pilot 3"));
    // The slots after the empty entry were never asked for, yet they count as read and in step
    // with the receiver, so a later write has nothing to send for them.
    for (int n = 4; n <= 340; ++n) ASSERT_TRUE(RemoteTable[size_t(n)].Listed && RemoteTable[size_t(n)].InSync) << n;
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("info: Koniec zapisu/odczytu")});
    EXPECT_TRUE(view.readEnabled && view.writeEnabled);
    EXPECT_FALSE(TmrRsTout().isActive());
}

TEST_F(ReceiverLinkTest, AReadThroughEntry340EndsWithItsMessageAndIdle)
{
    engine->BitBtnOdczytClick();
    // Entry 0 stays all zeros and the read still goes on: an empty entry ends the list only among
    // the remotes.
    std::vector<std::array<uint8_t, 6>> entries(341);
    for (int n = 1; n <= 340; ++n) entries[size_t(n)] = Remote(uint32_t(5000 + n), n);
    Serve(entries);
    EXPECT_TRUE(engine->TransferDone);
    // A read that fills the last slot is idle at once and shows its own text, without the pause
    // that follows an empty entry. That is why nothing is waited for here.
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(view.readEnabled) << "the read button back";
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("info: Odczytano dane")});
    EXPECT_EQ(RemoteTable[340].Serial, 5340u);
    EXPECT_EQ(engine->CountWithSerial(), 340);
}

TEST_F(ReceiverLinkTest, DamagedPartialAndForeignRepliesAndTheFourChannelFlag)
{
    engine->BitBtnOdczytClick();
    QByteArray bad = EntryReply(0, {1, 2, 3, 4, 5, 6});
    // Byte 9 is the sum, so the content is right and the sum alone is one too high.
    bad[9] = char(bad[9] + 1);
    Answer(bad);
    EXPECT_FALSE(RemoteTable[0].Listed) << "a wrong sum is discarded";
    EXPECT_TRUE(engine->PollRunning()) << "the idle poll stays on";
    const QByteArray good = EntryReply(0, {1, 2, 3, 4, 5, 6}, 0xC4);
    Answer(good.left(6));
    EXPECT_FALSE(RemoteTable[0].Listed) << "a partial reply waits";
    EXPECT_TRUE(engine->PollRunning()) << "and the poll restarts after it";
    Answer(good.mid(6));
    EXPECT_TRUE(RemoteTable[0].Listed);
    EXPECT_TRUE(engine->FourChannel);
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(1));
    Answer(Reply(0xB2, QByteArray(1, '\x01')));
    EXPECT_FALSE(engine->FourChannel) << "0xB2: a 2-channel receiver";
    // Address 0xFFFF works out as entry 10922, far beyond the last remote, so the number has to be
    // checked before it is used as an index. The sum of this reply is correct and gives no reason
    // to refuse it.
    Answer(Reply(0xC2, Hex("FFFF") + QByteArray(6, '\x01')));
    Answer(Reply(0x77, QByteArray()));
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(1)) << "entry 10922 and an unknown reply ask nothing";
}

TEST_F(ReceiverLinkTest, AReplyInPartAsksThePortForItsRest)
{
    engine->BitBtnOdczytClick();
    const QByteArray reply = EntryReply(0, {20, 15, 10, 5, 0x09, 0});
    // The dispatch hands the bytes over once more than 2 have come.
    Answer(reply.left(3));
    // The count is the rest of the 10 bytes: 3 received leave 7, and after 6 more only the sum is
    // missing.
    EXPECT_EQ(port.awaited, 7) << "a reply is 10 bytes";
    Answer(reply.mid(3, 6));
    EXPECT_EQ(port.awaited, 1);
    Answer(reply.right(1));
    EXPECT_TRUE(RemoteTable[0].Listed) << "the whole reply is taken";
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(1));
    EXPECT_EQ(port.awaited, 0) << "the next request ends the count";
}

TEST_F(ReceiverLinkTest, AReplyToARequestAnsweredAlreadyAsksNothing)
{
    const std::array<uint8_t, 6> settings{20, 15, 10, 5, 0x09, 0};
    // The idle poll asks for entry 0 and the user starts a read before it
    // is answered: both requests went out, both are answered.
    engine->T1Timer();
    engine->BitBtnOdczytClick();
    port.ClearSent();
    Answer(EntryReply(0, settings));
    EXPECT_EQ(port.Sent(), std::vector<QByteArray>{ReadEntryRequest(1)});
    StartLinkTimeout(); // entry 1's request written: its time-out runs
    port.ClearSent();
    // If this second answer moved the read on as well, there would be two requests open from here
    // to the end of the list and each entry would be asked for twice.
    Answer(EntryReply(0, settings));
    EXPECT_TRUE(port.Sent().empty()) << "entry 1 is asked already";
    EXPECT_TRUE(TmrRsTout().isActive()) << "the answer to a request answered already leaves entry 1's time-out running";
    Answer(EntryReply(1, Remote(11, 1)));
    EXPECT_EQ(port.Sent(), std::vector<QByteArray>{ReadEntryRequest(2)});
    // A reply later than the time-out: entry 2 asked again, answered twice.
    TimeOut();
    port.ClearSent();
    Answer(EntryReply(2, Remote(22, 2)));
    Answer(EntryReply(2, Remote(22, 2)));
    EXPECT_EQ(port.Sent(), std::vector<QByteArray>{ReadEntryRequest(3)});
    StartLinkTimeout(); // entry 3's request written
    Answer(EntryReply(2, Remote(22, 2)));
    EXPECT_TRUE(TmrRsTout().isActive()) << "a late reply leaves entry 3's time-out running";
    port.ClearSent();
    Answer(EntryReply(3, {}));
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_EQ(engine->CountWithSerial(), 2);
    ASSERT_TRUE(WaitForTheEnd());

    // The poll's answer crossing a write: the write is not sent twice.
    RemoteTable[1].Entry[0] |= 0x10;
    RemoteTable[1].InSync = false;
    engine->T1Timer();
    port.ClearSent();
    engine->BitBtnZapisClick();
    EXPECT_EQ(port.Sent(), std::vector<QByteArray>{WriteEntryRequest(1, RemoteTable[1].Entry)});
    port.ClearSent();
    // This answers the poll and has the settings of entry 0 in it. It must not be taken for a
    // wrong echo of entry 1, which would send the write again.
    Answer(EntryReply(0, settings));
    EXPECT_TRUE(port.Sent().empty()) << "entry 1 is being written";
    Answer(EntryReply(1, RemoteTable[1].Entry));
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_TRUE(port.Sent().empty());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(shell->shown, (QStringList{QStringLiteral("info: Koniec zapisu/odczytu"),
                                         QStringLiteral("info: Koniec zapisu/odczytu")}));
}

TEST_F(ReceiverLinkTest, WriteSendsOnlyTheWriteAndRewritesAWrongEcho)
{
    for (int n = 1; n <= 3; ++n) {
        RemoteTable[size_t(n)].Entry = Remote(uint32_t(100 * n), n);
        ComputeSerial(RemoteTable[size_t(n)]);
        RemoteTable[size_t(n)].Listed = true;
    }
    for (int n = 4; n <= 340; ++n) RemoteTable[size_t(n)].Listed = true;
    // Remote 2 deleted: remote 3 moves into its slot, slot 3 is emptied.
    RemoteTable[2].Entry.fill(0);
    RemoteTable[2].Serial = 0;
    RemoteTable[2].InSync = false;
    RemoteTable[2].IsDeleted = true;
    engine->BitBtnZapisClick();
    EXPECT_EQ(CommState, csReceiverTransfer);
    EXPECT_EQ(TmrRsTout().interval(), 600);
    EXPECT_EQ(RemoteTable[2].Serial, 300u);
    EXPECT_TRUE(IsEmptyEntry(RemoteTable[3]));
    ASSERT_EQ(port.Sent().size(), 1u);
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(2, Remote(300, 3)));
    port.ClearSent();

    auto wrong = Remote(300, 3);
    // Only the low byte of the counter differs, so the whole entry has to be compared and not just
    // the serial.
    wrong[5] ^= 0x5A;
    Answer(EntryReply(2, wrong));
    ASSERT_EQ(port.Sent().size(), 1u) << "only the write goes out, no read beside it";
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(2, Remote(300, 3))) << "a differing echo: written again";
    port.ClearSent();
    Answer(EntryReply(2, Remote(300, 3)));
    ASSERT_EQ(port.Sent().size(), 1u);
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(3, {}));
    port.ClearSent();
    // The echo is lost: the time-out reads the entry back ...
    TimeOut();
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(3));
    port.ClearSent();
    // ... and its answer confirms the write.
    Answer(EntryReply(3, {}));
    EXPECT_TRUE(port.Sent().empty());
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_FALSE(engine->WriteMode);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("info: Koniec zapisu/odczytu")});
}

TEST_F(ReceiverLinkTest, AnEchoThatNeverMatchesEndsTheWriteWithAMessage)
{
    RemoteTable[1].Entry = Remote(9, 1);
    ComputeSerial(RemoteTable[1]);
    RemoteTable[1].Listed = true;
    RemoteTable[1].InSync = false;
    engine->BitBtnZapisClick();
    // The echo has counter 2 where 1 was written, so it can never match. The limit of 20 keeps the
    // test from running for ever if the engine did not give up by itself.
    for (int i = 0; i < 20 && !engine->TransferDone; ++i) Answer(EntryReply(1, Remote(9, 2)));
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(shell->shown,
              QStringList{QStringLiteral("error: Nie zapisano pilota nr 1: sterownik zwraca inne dane.")});
}

TEST_F(ReceiverLinkTest, NothingChangedAsksBeforeWritingTheWholeList)
{
    RemoteTable[1].Entry = Remote(9, 1);
    ComputeSerial(RemoteTable[1]);
    test::MessageRecorder boxes(MsgResult::No);
    engine->BitBtnZapisClick();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text,
              QStringLiteral("Nie ma zmian na liście pitotów.\rZapisać całą listę do sterownika?"));
    EXPECT_TRUE(boxes.Messages()[0].safeDefault) << "the whole list replaces the controller's: Enter answers No";
    EXPECT_TRUE(port.Sent().empty()) << "No sends nothing";
    RemoteTable[1] = RemoteRecord();
    // A new record marked as in step leaves the list with no remote and no pending change. Writing
    // that would wipe the receiver, so the question is a different one.
    RemoteTable[1].InSync = true;
    engine->BitBtnZapisClick();
    EXPECT_EQ(boxes.Messages()[1].text,
              QStringLiteral("Lista pitotów jest pusta.\rSkasować wszystkie piloty w sterowniku?"));
    EXPECT_TRUE(boxes.Messages()[1].safeDefault);
    EXPECT_TRUE(port.Sent().empty());
}

// A list read from one model and written while the other answers: the
// user is asked first, and the question starts on No. A list of the same
// model, or one whose model is not known, is written without it.
TEST_F(ReceiverLinkTest, AListOfTheOtherModelIsWrittenOnlyAfterAQuestion)
{
    const QString question = QStringLiteral(
        "Lista pilotów jest ze sterownika %1-kanałowego, a podłączony sterownik ma %2 kanały: piloty mogą w nim "
        "sterować innymi kanałami.\rZapisać listę do sterownika?");
    const struct {
        uint8_t readFrom; // 0: no list read, a new window's list
        uint8_t answering;
        bool asks;
    } cases[] = {{0xC4, 0xC2, true}, {0xC2, 0xC4, true}, {0xC4, 0xC4, false}, {0xC2, 0xC2, false}, {0, 0xC2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.readFrom) << " " << int(c.answering));
        ResetRemoteTable();
        // The engine remembers which model the list came from and which one answers, so each case
        // starts with a new one and gets nothing from the case before.
        engine = std::make_unique<ReceiverLink>(view);
        if (c.readFrom) {
            engine->BitBtnOdczytClick();
            Answer(EntryReply(0, {20, 15, 10, 5, 0x09, 0}, c.readFrom));
            Answer(EntryReply(1, Remote(55, 1, 3), c.readFrom));
            Answer(EntryReply(2, {}, c.readFrom));
            ASSERT_TRUE(WaitForTheEnd());
        } else {
            RemoteTable[1].Entry = Remote(55, 1);
            ComputeSerial(RemoteTable[1]);
            RemoteTable[1].Listed = true;
        }
        engine->T1Timer(); // the idle poll: the receiver connected now
        Answer(EntryReply(0, {20, 15, 10, 5, 0x09, 0}, c.answering));
        // The offset becomes 1 whatever it was, 3 after a read or 0 in a list made by hand, so in
        // each case there is one changed entry to write.
        RemoteTable[1].Entry[0] = uint8_t((RemoteTable[1].Entry[0] & 0x0F) | 0x10);
        RemoteTable[1].InSync = false;
        port.ClearSent();
        {
            test::MessageRecorder boxes(MsgResult::No);
            engine->BitBtnZapisClick();
            if (c.asks) {
                ASSERT_EQ(boxes.Messages().size(), 1u);
                EXPECT_EQ(boxes.Messages()[0].text,
                          question.arg(c.readFrom == 0xC4 ? 4 : 2).arg(c.answering == 0xC4 ? 4 : 2));
                EXPECT_TRUE(boxes.Messages()[0].safeDefault) << "Enter writes nothing";
                EXPECT_TRUE(port.Sent().empty()) << "No sends nothing";
                EXPECT_TRUE(engine->TransferDone);
                // The same click is repeated, now answered with Yes. After the No nothing had been
                // sent and no transfer was open, so the second one starts from the same state.
                boxes.QueueAnswer(MsgResult::Yes);
                engine->BitBtnZapisClick();
            } else {
                EXPECT_TRUE(boxes.Messages().empty()) << qPrintable(boxes.Texts());
            }
        }
        EXPECT_EQ(port.LastSent(), WriteEntryRequest(1, RemoteTable[1].Entry)) << "the list written";
        Answer(EntryReply(1, RemoteTable[1].Entry, c.answering));
        ASSERT_TRUE(WaitForTheEnd());
        // Written, the list is the receiver's: no question the next time.
        RemoteTable[1].Entry[0] &= 0x0F;
        RemoteTable[1].InSync = false;
        test::MessageRecorder again(MsgResult::No);
        engine->BitBtnZapisClick();
        EXPECT_TRUE(again.Messages().empty()) << qPrintable(again.Texts());
        // This last write is never answered, so it is cancelled before the next case replaces the
        // engine.
        engine->BitBtnCancelClick();
    }
}

TEST_F(ReceiverLinkTest, AReadStartedDuringTheEndPauseShowsTheEndFirstAndKeepsItsState)
{
    engine->BitBtnOdczytClick();
    // The third request goes beyond the two given entries and gets zeros, which ends the read and
    // starts the pause.
    Serve({{20, 15, 10, 5, 0, 0}, Remote(11, 1)});
    ASSERT_TRUE(engine->EndPending());
    // The user presses "Odczyt" again at once: the pause must not later
    // set the new read's state back to idle.
    engine->BitBtnOdczytClick();
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("info: Koniec zapisu/odczytu")});
    EXPECT_FALSE(engine->EndPending());
    EXPECT_EQ(CommState, csReceiverTransfer);
    EXPECT_FALSE(engine->TransferDone);
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(0));
    Serve({{20, 15, 10, 5, 0, 0}, Remote(11, 1)});
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(ReceiverLinkTest, AfterACancelledReadTheWriteCountsOnlyWhatItSends)
{
    engine->BitBtnOdczytClick();
    // Entries 0 to 3 come in, then the user cancels: 4..340 stay unread.
    for (int n = 0; n <= 3; ++n) {
        ASSERT_EQ(port.LastSent(), ReadEntryRequest(n));
        port.ClearSent();
        Answer(EntryReply(n, n == 0 ? std::array<uint8_t, 6>{5, 5, 5, 5, 0, 0} : Remote(uint32_t(70 + n), n)));
    }
    // Entry 4 has been asked for and not answered, so the cancel comes with a request still open.
    engine->BitBtnCancelClick();
    EXPECT_EQ(engine->CountUnsynced(), 0) << "entries never read are not waiting for a write";
    // Two remotes edited: the write sends those two, its gauge counts two.
    for (int n : {1, 3}) {
        RemoteTable[size_t(n)].Entry[0] = uint8_t(RemoteTable[size_t(n)].Entry[0] | 0x10);
        RemoteTable[size_t(n)].InSync = false;
    }
    EXPECT_EQ(engine->CountUnsynced(), 2);
    port.ClearSent();
    engine->BitBtnZapisClick();
    // The gauge's maximum is the number of entries to send and not the length of the list, so two
    // echoes fill it.
    EXPECT_EQ(LinkIndicators.G1Max, 2);
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(1, RemoteTable[1].Entry));
    port.ClearSent();
    Answer(EntryReply(1, RemoteTable[1].Entry));
    EXPECT_EQ(LinkIndicators.G1Progress, 1);
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(3, RemoteTable[3].Entry));
    port.ClearSent();
    Answer(EntryReply(3, RemoteTable[3].Entry));
    EXPECT_TRUE(port.Sent().empty()) << "nothing else is written";
    EXPECT_EQ(LinkIndicators.G1Progress, LinkIndicators.G1Max);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("info: Koniec zapisu/odczytu")});
}

TEST_F(ReceiverLinkTest, ChannelTimesEndOnlyOnAMatchingEcho)
{
    engine->BitBtnTzapClick({0, 300, 7, 9});
    // The times go out in reverse order, the last channel first: {0, 300, 7, 9} becomes 9, 7, 255,
    // 1. Each is limited to 1..255, since it has a single byte.
    const std::array<uint8_t, 6> expected{9, 7, 255, 1, 0, 0};
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(0, expected)) << "0 written as 1, 300 as 255, no mode bits";
    port.ClearSent();
    Answer(EntryReply(0, {9, 7, 255, 2, 0, 0}));
    EXPECT_FALSE(engine->TransferDone) << "a differing echo does not end it";
    EXPECT_EQ(port.LastSent(), WriteEntryRequest(0, expected));
    TimeOut();
    EXPECT_EQ(port.LastSent(), ReadEntryRequest(0)) << "read back after a time-out";
    Answer(EntryReply(0, expected));
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_FALSE(engine->WriteMode);
    // Channel times that were taken end without a text, unlike a list transfer; only a failure is
    // reported.
    EXPECT_TRUE(shell->shown.isEmpty());

    engine->BitBtnTzapClick({1, 2, 3, 4});
    for (int i = 0; i < 20 && !engine->TransferDone; ++i) Answer(EntryReply(0, {0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_EQ(shell->shown,
              QStringList{QStringLiteral("error: Nie zapisano czasów kanałów: sterownik zwraca inne dane.")});
}

TEST_F(ReceiverLinkTest, UnansweredRequestsAreRepeatedABoundedNumberOfTimes)
{
    engine->BitBtnOdczytClick();
    // The first request is followed by kReceiverMaxRepeats repeats. The time-out after the last
    // repeat sends nothing more and ends the transfer, so giving up takes one time-out more than
    // there are repeats.
    for (int i = 0; i < kReceiverMaxRepeats; ++i) {
        port.ClearSent();
        TimeOut();
        EXPECT_EQ(port.LastSent(), ReadEntryRequest(0)) << i;
    }
    EXPECT_FALSE(engine->TransferDone);
    port.ClearSent();
    TimeOut();
    EXPECT_TRUE(port.Sent().empty());
    EXPECT_TRUE(engine->TransferDone);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(view.readEnabled);
    EXPECT_EQ(shell->shown, QStringList{QStringLiteral("error: Sterownik nie odpowiada.")});
}

// A list read that the receiver stops answering, from its first request or
// after some entries, leaves the list as it was: the names given, the
// changes not yet written, the deleted remote and the channel settings.
TEST_F(ReceiverLinkTest, AReadGivenUpForWantOfAnswersLeavesTheListAsItWas)
{
    const auto fill = [] {
        ResetRemoteTable();
        RemoteTable[0].Entry = {20, 15, 10, 5, 0x09, 0};
        for (int n = 1; n <= 4; ++n) {
            RemoteRecord& r = RemoteTable[size_t(n)];
            r.Entry = Remote(uint32_t(400 + n), n);
            ComputeSerial(r);
            r.Name = QStringLiteral("Pilot nr %1").arg(400 + n);
            r.Listed = true;
        }
        for (int n = 5; n <= 340; ++n) RemoteTable[size_t(n)].Listed = true;
        RemoteTable[1].Name = QStringLiteral("Brama"); // named, not written
        RemoteTable[2].Entry[0] |= 0x10;               // another channel, to be written
        RemoteTable[2].InSync = false;
        // A deletion not yet written exists only in this table, as the receiver still has the
        // remote. A failed read that did not put it back would lose the user's change.
        RemoteRecord& gone = RemoteTable[3]; // deleted, not written
        gone.Entry.fill(0);
        gone.Serial = 0;
        gone.Name.clear();
        gone.InSync = false;
        gone.IsDeleted = true;
    };
    // Every listed field is compared, because names and flags are not part of the entry: equal
    // entries alone would not show a lost name or a change that is no longer marked.
    const auto same = [](const RemoteRecord& a, const RemoteRecord& b) {
        return a.Entry == b.Entry && a.Serial == b.Serial && a.Name == b.Name && a.LowBattery == b.LowBattery &&
               a.Listed == b.Listed && a.InSync == b.InSync && a.IsNew == b.IsNew && a.IsDeleted == b.IsDeleted;
    };
    // No answer, the settings only, and the settings with two remotes: the last two have already
    // overwritten records when the receiver falls silent.
    for (int answered : {0, 1, 3}) {
        SCOPED_TRACE(answered);
        fill();
        const RemoteTableType before = RemoteTable;
        shell->shown.clear();
        engine->BitBtnOdczytClick();
        // Another receiver's list comes in, then no answer at all.
        for (int n = 0; n < answered; ++n)
            Answer(EntryReply(n, n == 0 ? std::array<uint8_t, 6>{1, 1, 1, 1, 0, 0} : Remote(uint32_t(900 + n), n)));
        view.calls.clear();
        for (int i = 0; i <= kReceiverMaxRepeats && !engine->TransferDone; ++i) TimeOut();
        ASSERT_TRUE(engine->TransferDone);
        EXPECT_EQ(shell->shown, QStringList{QStringLiteral("error: Sterownik nie odpowiada.")});
        for (int n = 0; n <= 340; ++n) ASSERT_TRUE(same(RemoteTable[size_t(n)], before[size_t(n)])) << "record " << n;
        EXPECT_EQ(engine->CountUnsynced(), 2) << "the changed and the deleted remote still to write";
        EXPECT_TRUE(view.calls.contains(QStringLiteral("remotes"))) << "the list shown again";
        EXPECT_TRUE(view.calls.contains(QStringLiteral("modes"))) << "and the channels' modes";
        EXPECT_EQ(CommState, csIdle);
    }
    // A read cancelled by the user after those entries keeps what it read.
    fill();
    engine->BitBtnOdczytClick();
    Answer(EntryReply(0, {1, 1, 1, 1, 0, 0}));
    Answer(EntryReply(1, Remote(901, 1)));
    engine->BitBtnCancelClick();
    EXPECT_EQ(RemoteTable[1].Serial, 901u);
    // Starting a read marks the records as not listed, and a cancel leaves them so. Entry 2 was
    // never answered, so it does not count as read, unlike after the give-up above.
    EXPECT_FALSE(RemoteTable[2].Listed);
}

TEST_F(ReceiverLinkTest, TransfersNeedTheUsersRights)
{
    test::MessageRecorder boxes;
    // The mask removes reading and writing and leaves the other rights, so the refusals below come
    // from these two.
    UserTable[1].Rights = rtAll & ~(rtRead | rtWrite);
    engine->BitBtnOdczytClick();
    engine->BitBtnOdswClick();
    engine->BitBtnZapisClick();
    engine->BitBtnTzapClick({1, 1, 1, 1});
    EXPECT_TRUE(port.Sent().empty());
    EXPECT_EQ(CommState, csIdle);
    ASSERT_EQ(boxes.Messages().size(), 4u);
    for (const auto& m : boxes.Messages()) EXPECT_EQ(m.text, QStringLiteral("Brak uprawnień do tej operacji."));
}

TEST_F(ReceiverLinkTest, LearnStepsFollowTheReplies)
{
    // The payload starts with a status byte, followed in the 0xA2 and 0xA4 replies by the six
    // bytes of a remote. A status that is not accepted keeps the step, as 0x07 does at step 3, or
    // goes back, as 0xFF does from 4 to 3. At step 2 a 0xB2 reply changes nothing. QByteArray
    // copies the six bytes before the temporary array is gone.
    const struct {
        uint8_t stepBefore;
        QByteArray reply;
        uint8_t stepAfter;
    } cases[] = {
        {0, Reply(0xB2, Hex("FF")), 1},
        {0, Reply(0xA2, Hex("00")), 0},
        {1, Reply(0xA4, Hex("00") + QByteArray(reinterpret_cast<const char*>(Remote(77, 0x10).data()), 6)), 2},
        {2, Reply(0xB2, Hex("FF")), 2},
        {3, Reply(0xB2, Hex("FF")), 4},
        {3, Reply(0xB2, Hex("07")), 3},
        {4, Reply(0xA2, Hex("FF") + QByteArray(reinterpret_cast<const char*>(Remote(77, 0x10).data()), 6)), 3},
        {4, Reply(0xA2, Hex("00") + QByteArray(reinterpret_cast<const char*>(Remote(77, 0x11).data()), 6)), 5},
        {5, Reply(0xB2, Hex("00")), 6},
    };
    // The first code is put in place beforehand, with counter 0x10. The accepted reply at step 4
    // has the same serial with counter 0x11 and is stored in the second buffer.
    RemoteTable[kLearnBufferA].Entry = Remote(77, 0x10);
    for (const auto& c : cases) {
        // The step is set by hand for each case, so the rows do not depend on each other's result.
        LearnStep = c.stepBefore;
        Answer(c.reply);
        EXPECT_EQ(int(LearnStep), int(c.stepAfter)) << "from " << int(c.stepBefore) << " " << c.reply.toHex().constData();
    }
    EXPECT_EQ(RemoteTable[kLearnBufferB].Entry, Remote(77, 0x11));
    EXPECT_FALSE(RemoteTable[kLearnBufferA].LowBattery) << "set by the last new code";
    engine->ReadNewRequest(0);
    EXPECT_EQ(port.LastSent(), ReadNewCodeRequest());
    EXPECT_EQ(view.label1, QStringLiteral("ReadNew (0)"));
}

} // namespace
} // namespace zel
