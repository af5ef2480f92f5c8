// The Zol frame engine: its scrambler and frames byte for byte, the trace
// mask, the blocks a write reaches, and the sessions against the Zol panel
// simulator played in-process (every request the engine sends is answered
// at once): the states a reply is acted on in, the bounded retries, the
// event read's start, stop and end marker, and the write's block choice.
#include "comm/engines.h"
#include "comm/link_port.h"
#include "comm/zol_frame_protocol.h"
#include "comm/zol_keypad.h"
#include "core/format_profile.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "serial_test_support.h"
#include "zol_sim_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace zel {
namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The program's profile with every Zol row replaced, for the life of the object.
class ProfileRows {
public:
    explicit ProfileRows(const std::function<uint8_t(int row, int i)>& value) : saved_(Profile())
    {
        FormatProfile p = saved_;
        for (int r = 0; r < 10; ++r) {
            QByteArray row(256, '\0');
            for (int i = 0; i < 256; ++i) row[i] = char(value(r, i));
            p.zolVersionTable[size_t(r)] = row;
        }
        SetProfile(p);
    }
    ~ProfileRows() { SetProfile(saved_); }

private:
    FormatProfile saved_;
};

uint8_t Identity(int, int i) { return uint8_t(i); }

TEST(ZolFrames, ScramblerTable)
{
    ProfileRows rows(Identity);
    struct Case { const char* in; int last, keyPosition; const char* out; } cases[] = {
        {"10 00 00 00", 3, 0, "10 10 11 12"},       // row[key], row[key + 1], ...
        {"FE FF FF FF", 3, 0, "FE 01 00 FF"},       // the key wraps from 255 to 0
        {"AA 05 33 33 33", 3, 1, "AA 05 36 35 33"}, // only keyPosition + 1 .. last
        {"07 01", 0, 0, "07 01"},                   // last before the first byte: nothing
        {"00 80 80", 9, 0, "00 80 81"},             // never past the buffer
    };
    for (const auto& c : cases) {
        QByteArray b = Hex(c.in);
        EXPECT_TRUE(ScrambleFrameZol(b, c.last, c.keyPosition));
        EXPECT_EQ(b, Hex(c.out)) << c.in;
        ScrambleFrameZol(b, c.last, c.keyPosition);
        EXPECT_EQ(b, Hex(c.in)) << "twice restores " << c.in;
    }
    QByteArray outside = Hex("01 02");
    EXPECT_FALSE(ScrambleFrameZol(outside, 1, 2)) << "a key outside the buffer";
    EXPECT_EQ(outside, Hex("01 02"));
    EXPECT_EQ(XorCheck(Hex("01 02 04 08"), 1, 3), 0x0E);
    EXPECT_EQ(XorCheck(Hex("01 02"), 1, 0), 0);
    EXPECT_EQ(XorCheck(Hex("01 02"), 0, 9), 0x03) << "bounded by the data";
}

TEST(ZolFrames, RequestsByteForByte)
{
    ProfileRows rows(Identity);
    ZolVersion = 0;
    // Block 0, seed 0x11: the XOR is "R" ^ "D" ^ seed ^ 0, taken before byte 6
    // is scrambled; the rest travels plain.
    EXPECT_EQ(ZolReadRequestFrame(0x11, 0), Hex("01 01 01 52 44 11 11 07 FF FF FF"));
    EXPECT_EQ(ZolReadRequestFrame(0x7E, 15), Hex("01 01 01 52 44 7E 71 67 FF FF FF"));

    // A write: NB and the 32 bytes scrambled from row[seed] on (wrapping),
    // the XOR of the plain bytes 3..38 and the trailer plain.
    uint8_t block[32];
    for (int i = 0; i < 32; ++i) block[i] = uint8_t(0xA0 + i);
    const QByteArray wr = ZolWriteRequestFrame(0xF0, 7, block);
    ASSERT_EQ(wr.size(), kZolWriteRequestSize);
    EXPECT_EQ(wr.left(6), Hex("01 01 01 57 52 F0"));
    EXPECT_EQ(uint8_t(wr[6]), 7 ^ 0xF0);
    uint8_t x = 'W' ^ 'R' ^ 0xF0 ^ 7;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(uint8_t(wr[7 + i]), uint8_t(block[i] ^ uint8_t(0xF1 + i))) << i;
        x ^= block[i];
    }
    EXPECT_EQ(uint8_t(wr[39]), x);
    EXPECT_EQ(wr.right(3), Hex("FF FF FF"));
}

TEST(ZolFrames, TheRowOfTheVersionScramblesTheNextFrame)
{
    ProfileRows rows([](int r, int) { return uint8_t(0x10 * (r + 1)); });
    ZolVersion = 2;
    EXPECT_EQ(uint8_t(ZolReadRequestFrame(5, 3)[6]), 3 ^ 0x30);
    ZolVersion = 9;
    EXPECT_EQ(uint8_t(ZolReadRequestFrame(5, 3)[6]), 3 ^ 0xA0);
    ZolVersion = 10;
    EXPECT_TRUE(ZolReadRequestFrame(5, 3).isEmpty()) << "no row, no frame";
    ZolVersion = 0;
}

TEST(ZolFrames, ShippedRowsCarryTheirVersionCharacters)
{
    for (int v = 0; v < 10; ++v)
        EXPECT_EQ(Profile().zolVersionTable[size_t(v)].mid(24, 3), QByteArray("10") + char('0' + v)) << v;
}

TEST(ZolFrames, TheTraceShowsOnlyTheHeadsOfReplies)
{
    struct Case { QByteArray unread; MaskedRanges masked; } cases[] = {
        {Hex("01 72 64 11") + QByteArray(34, 'x'), {{4, 34}}},
        {Hex("55 66 01 77 72 09 44 55"), {{0, 2}, {6, 2}}},
        {Hex("01 73 74 00") + QByteArray(9, 'y') + Hex("01 6E 67 01") + QByteArray(9, 'z'), {{4, 9}, {17, 9}}},
        {Hex("01 72"), {{0, 2}}}, // too short to be a reply
        {QByteArray(), {}},
    };
    for (const auto& c : cases) {
        const MaskedRanges m = ZolTraceMask(c.unread);
        ASSERT_EQ(m.size(), c.masked.size()) << c.unread.toHex().constData();
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].offset, c.masked[i].offset);
            EXPECT_EQ(m[i].length, c.masked[i].length);
        }
    }
    EXPECT_EQ(FrameTraceText(QString(), Hex("01 77 72 09 44 55"), ZolTraceMask(Hex("01 77 72 09 44 55"))),
              QStringLiteral("01 77 72 09 ** ** "));
}

TEST(ZolFrames, AWriteReachesBlocksZeroToThirteenOnly)
{
    BuildZolParamTable();
    struct Case { int offset; bool written; } cases[] = {
        {0, true}, {447, true}, {448, false}, {479, false}, {480, false}, {511, false}, {512, false},
        {1023, false}, {-1, false}, {OpisUzM.a, true}, {OpisWe0.a, true}, {OpisWe1.a, false},
        {OpisWe2.a, false}, {OpisWe3.a, false}, {OpisWe4.a, false}, {HasKomp.a, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ZolOffsetWritten(c.offset), c.written) << c.offset;
}

// ---- sessions against the simulated panel -------------------------------------

using test::ZolEngine;

TEST_F(ZolEngine, RepliesAreActedOnOnlyInTheirOwnStates)
{
    // A read reply that comes after its session ended is taken and dropped
    // (the session idle does not even look for one).
    ZolReadBlock = 4;
    PanelData.fill(0x5A);
    for (uint8_t state : {csLinkOpen, csSessionIdle, csSessionWrite}) {
        CommState = state;
        link.Feed(device.OnBytes(ZolReadRequestFrame(9, 4)));
        if (state == csSessionIdle) {
            EXPECT_EQ(link.RxAvailable(), kZolReadReplySize);
            ZolReadReply();
        }
        EXPECT_EQ(link.RxAvailable(), 0) << int(state);
        EXPECT_EQ(Image(128, 32), QByteArray(32, '\x5A')) << int(state);
        EXPECT_EQ(CommState, state);
    }
    EXPECT_TRUE(link.Sent().empty());
    // So is a write reply outside the write.
    CommState = csSessionRead;
    uint8_t block[32] = {};
    link.Feed(device.OnBytes(ZolWriteRequestFrame(9, 3, block)));
    EXPECT_EQ(link.RxAvailable(), 0);
    EXPECT_TRUE(link.Sent().empty());

    // An on-line status block during a data read is no answer: asked again.
    ClearTrace();
    CommState = csSessionRead;
    ZolReadBlock = 4;
    link.Feed(device.OnBytes(ZolReadRequestFrame(9, 65)));
    EXPECT_EQ(test::EngineCalls(QStringLiteral("ZolStatusBlock")), 0);
    EXPECT_EQ(test::EngineCalls(QStringLiteral("ZolOnlinePoll")), 0);
    EXPECT_EQ(test::TraceCount(QStringLiteral("Log: Powtarza...")), 1);
    EXPECT_EQ(Requested("ODCZYT   , NB="), QList<int>{4});
    EXPECT_EQ(CommState, csSessionRead);

    // In the on-line state it goes to the keypad (while it shows), which
    // polls on and stores the block.
    ClearTrace();
    CommState = csSessionOnline;
    ZolKeypad.Shown = true;
    ASSERT_FALSE(Command(QStringLiteral("input 2 viol on")).startsWith(QLatin1String("ERROR")));
    SendZolReadRequest(69);
    link.Feed(device.OnBytes(link.LastSent()));
    EXPECT_EQ(CommState, csSessionOnline);
    EXPECT_EQ(Requested("ODCZYT OK, NB="), QList<int>{69});
    EXPECT_EQ(Requested("ODCZYT   , NB="), (QList<int>{69, 71})) << "the next poll asks for the clock";
    EXPECT_EQ(ZolStatus.ZolInputState[1] & 0x20, 0x20) << "input 2 violated";
    EXPECT_EQ(ZolKeypad.Countdown, kZolOfflineTicks);
}

TEST_F(ZolEngine, AReplyInPartAsksThePortForItsRest)
{
    CommState = csSessionRead;
    ZolReadBlock = 4;
    const QByteArray reply = device.OnBytes(ZolReadRequestFrame(9, 4));
    ASSERT_EQ(reply.size(), kZolReadReplySize);
    link.Ring().Append(reply.left(10));
    ZolReadReply();
    EXPECT_EQ(link.RxAvailable(), 10) << "nothing taken yet";
    EXPECT_EQ(link.awaited, kZolReadReplySize - 10) << "the port is told how much of the reply is still to come";
    link.DropInput();
}

// The operation is given up; the session, whose panel still answers, is
// idle again.
TEST_F(ZolEngine, ABlockThatKeepsFailingEndsTheOperationWithAMessage)
{
    struct Case { const char* fault; bool write; int requests; int warnings; } cases[] = {
        {"fail check", false, kZolMaxFailuresInRow, 0},   // every reply fails its check
        {"fail refuse", false, kZolMaxFailuresInRow, 0},  // every read refused "ng"
        {"fail refuse", true, kZolMaxFailuresInRow, 0},   // every block asked for again
        {"fail check", true, kZolMaxFailuresInRow, 3},    // the warning at every fourth failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fault << (c.write ? " write" : " read"));
        ClearTrace();
        link.ClearSent();
        handled = 0;
        shown.clear();
        PendingInfoMessage.clear();
        UnsavedRead = true;
        Command(QString::fromLatin1(c.fault));
        if (c.write) {
            PanelData[40] = uint8_t(PanelDataCopy[40] ^ 0xFF);
            Write(0);
        } else {
            Read(0);
        }
        EXPECT_EQ(int(link.Sent().size()), c.requests);
        EXPECT_EQ(CommState, csSessionIdle);
        EXPECT_EQ(shown, QStringLiteral("Zła jakość transmisji lub błędne hasło komputera !\rPrzerwano transmisję."));
        EXPECT_TRUE(PendingInfoMessage.isEmpty()) << "no success";
        EXPECT_EQ(test::TraceCount(QStringLiteral("Log: UWAGA: dużo błędów transmisji.")), c.warnings);
        EXPECT_FALSE(TmrRsTout().isActive());
        Command(QStringLiteral("fail off"));
    }
}

TEST_F(ZolEngine, AFailedBlockIsAskedAgainAndItsCountStartsAgainAfterAGoodOne)
{
    // Eleven failures of one block, a good reply, eleven of the next: no give-up.
    int replies = 0;
    alter = [&](QByteArray& r) {
        ++replies;
        if (replies % 12 != 0) r[r.size() - 1] = char(r[r.size() - 1] ^ 0x55);
    };
    Read(0);
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano dane centrali."));
    EXPECT_EQ(test::TraceCount(QStringLiteral("Log: Powtarza...")), 15 * 11);
    EXPECT_EQ(Image(0, 448), PanelMemory(0, 448));
}

// The pause at the end of a read keeps the program live: queued work runs,
// a repeated reply is taken for nothing, and the data set takes the read
// when the pause is over.
TEST_F(ZolEngine, TheEndPauseKeepsTheProgramLiveAndTakesNoReply)
{
    PanelData.fill(0x5A);
    CommState = csSessionRead;
    SendZolReadRequest(0);
    Answer();
    ASSERT_TRUE(SessionPauseRunning()) << "the pause runs on the event loop";
    EXPECT_EQ(CommState, csSessionRead);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_FALSE(TmrRsTout().isActive()) << "nothing is awaited during the pause";
    EXPECT_EQ(Image(0, 32), QByteArray(32, '\x5A'));
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    const size_t sent = link.Sent().size();
    link.Feed(device.OnBytes(link.Sent().back())); // block 15 answered again
    EXPECT_EQ(link.RxAvailable(), 0);
    EXPECT_EQ(link.Sent().size(), sent) << "nothing asked again";
    ASSERT_TRUE(test::WaitFor([] { return !SessionPauseRunning(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano dane centrali."));
    EXPECT_EQ(test::TraceCount(QStringLiteral("ODCZYT OK, NB=15")), 1) << "the repeated reply was not taken";
    EXPECT_EQ(Image(0, 448), PanelMemory(0, 448));
    EXPECT_TRUE(UnsavedRead);
}

TEST_F(ZolEngine, AnEventMemoryWithoutEndMarkerMergesNothing)
{
    EventFileName = QStringLiteral("Dom.E50");
    EventBuffer.fill(0x33);
    Command(QStringLiteral("events noend"));
    Read(32);
    EXPECT_EQ(Requested("ODCZYT   , NB=").size(), 32) << "the whole memory";
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(shown, QStringLiteral("Nie odnaleziono końca listy zdarzeń w pamięci centrali.\r"
                                    "Lista zdarzeń nie została zmieniona."));
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_EQ(EventBuffer[0], 0x33) << "nothing of the read, nor of an earlier one";
    EXPECT_FALSE(QFile::exists(EventFilePath(EventFileName)));

    // An empty memory has no events to merge, and says it was read.
    Command(QStringLiteral("events clear"));
    shown.clear();
    PendingErrorMessage.clear();
    Read(32);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano listę zdarzeń centrali."));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(QFile::exists(EventFilePath(EventFileName)));
}

TEST_F(ZolEngine, AStoredAddressOutsideTheEventMemoryReadsItWhole)
{
    EventFileName = QStringLiteral("Dom.E50");
    for (int address : {2000, 101, 1024}) {
        ClearTrace();
        EventList = {EventFileRecord{{1, 2, 3, 4}, uint16_t(address)}};
        CommState = csSessionRead;
        SendZolReadRequest(32);
        EXPECT_EQ(Requested("ODCZYT   , NB="), QList<int>{32}) << address;
        EXPECT_TRUE(test::TraceHas(QStringLiteral("adres spoza pamięci zdarzeń"))) << address;
    }
    // A good one starts at its block.
    ClearTrace();
    EventList = {EventFileRecord{{1, 2, 3, 4}, 100}};
    SendZolReadRequest(32);
    EXPECT_EQ(Requested("ODCZYT   , NB="), QList<int>{35});
}

TEST_F(ZolEngine, AChangedStoredEventMeansContinuityLostAndTheWholeRingIsRead)
{
    EventFileName = QStringLiteral("Dom.E50");
    Command(QStringLiteral("events clear"));
    Command(QStringLiteral("events fill 26")); // slots 0..25, the end marker in slot 26
    // The file's newest event at offset 100 is not what the panel holds there.
    EventList = {EventFileRecord{{9, 9, 9, 9}, 100}};
    Read(32);
    QList<int> expected;
    for (int nb = 35; nb < 64; ++nb) expected << nb;
    for (int nb = 32; nb < 35; ++nb) expected << nb;
    EXPECT_EQ(Requested("ODCZYT   , NB="), expected) << "from block 35 round to it";
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Odczytano listę zdarzeń centrali."));
    // The newest event first, with its address.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(EventBuffer.data()), 4), PanelMemory(1024 + 100, 4));
    EXPECT_EQ(EventBuffer[1024], 100);
}

TEST_F(ZolEngine, TheWriteChoosesItsBlocks)
{
    const auto written = [&] { return Requested("ZAPIS, NB="); };
    // A change in block 13 alone sends block 13 alone.
    UnsavedRead = true;
    PanelData[13 * 32 + 5] = 0x42;
    Write(0);
    EXPECT_EQ(written(), QList<int>{13});
    EXPECT_EQ(PanelMemory(13 * 32 + 5, 1), QByteArray(1, '\x42'));
    EXPECT_EQ(PanelDataCopy[13 * 32 + 5], 0x42);
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Zapisano dane do centrali."));

    // Changes in blocks 14 and 15 are never sent: nothing to write, and
    // the question is answered No.
    ClearTrace();
    test::MessageRecorder answers(MsgResult::No);
    PanelData[14 * 32] = 1;
    PanelData[15 * 32] = 1;
    Write(0);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(answers.Texts(), QStringLiteral("Dane w komputerze i w centrali są identyczne.\rWykonać zapis wszystkich danych?\n"));

    // Clearing the event memory sends blocks 32..63 of 0xFF; a data write
    // afterwards still ends after block 13 and still asks first, since the
    // clearing neither read nor wrote the panel's data.
    ClearTrace();
    UnsavedRead = false;
    Command(QStringLiteral("events fill 5"));
    Write(32);
    QList<int> events;
    for (int nb = 32; nb < 64; ++nb) events << nb;
    EXPECT_EQ(written(), events);
    EXPECT_EQ(PanelMemory(1024, 1024), QByteArray(1024, '\0')) << "the panel erased its events";
    EXPECT_EQ(PendingInfoMessage, QStringLiteral("Zapisano dane do centrali."));
    EXPECT_FALSE(UnsavedRead);

    ClearTrace();
    answers.Clear();
    answers.QueueAnswer(MsgResult::Yes);
    Write(0);
    EXPECT_EQ(answers.Texts(), QStringLiteral("Wykonać zapis wszystkich danych?\n"));
    QList<int> all;
    for (int nb = 0; nb <= 12; ++nb) all << nb;
    EXPECT_EQ(written(), all) << "everything is blocks 0..12";
    EXPECT_TRUE(UnsavedRead);
}

TEST_F(ZolEngine, RefusalsOutsideReadAndWriteRunTheTimeOutsHandler)
{
    Command(QStringLiteral("fail refuse"));
    CommState = csSessionIdle;
    link.Feed(device.OnBytes(ZolReadRequestFrame(1, 1)));
    EXPECT_EQ(test::TraceCount(QStringLiteral("Log: Zła jakość transmisji lub błędne hasło komputera !")), 1);
    EXPECT_EQ(link.RxAvailable(), 0);
    EXPECT_TRUE(test::TraceHas(QStringLiteral("Rx: 01 6E 67 "))) << "the refusal in the trace";
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(link.Sent().empty());
}

} // namespace
} // namespace zel
