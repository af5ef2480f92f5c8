// Writes cut off, through the whole program against each device's simulator
// on a pseudo-terminal: the Halk panel on its RS-232 commands, the Dax and
// the Zol panels on their frames, the GSM module, the radio base, the radio
// receiver's list and its channel times, and the LCD keypad. Each device
// answers the first requests of the write and then either is pulled off the
// port (its pseudo-terminal goes) or stops answering. The write ends with a
// message that says why and that the write did not complete, so that the
// device may hold part of it; nothing is reported written, and what was not
// written stays marked as changed.
#include "device_windows_fixture.h"
#include "link_clock_double.h"

#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/radio_base_link.h"
#include "comm/receiver_records.h"
#include "comm/serial_port.h"
#include "core/editor_services.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::ManualLinkClock;
using test::WaitFor;

constexpr int kLongWait = 40000; // bounds a failing test only

const QString kPortLost = QStringLiteral("Port Com1 został odłączony.");
const QString kPanelSilent = QStringLiteral("Centrala alarmowa nie odpowiada.");
const QString kPanelCut = QStringLiteral("Zapis nie został dokończony: centrala może mieć zapisaną tylko część danych.");
const QString kReceiverCut = QStringLiteral("Zapis nie został dokończony: sterownik może mieć zapisaną tylko część danych.");

class CutWrites;

// One way a write goes to its device.
struct WritePath {
    const char* name;
    // The device on the port, the data it is to get (read from it where the
    // write needs that), the edits made; the write not started yet.
    std::function<void(CutWrites&)> prepare;
    // Replies the device gives to the write before it falls silent or is pulled.
    int answered;
    std::function<void(CutWrites&)> write;
    // The response time-out on the test's clock (the engines' and the
    // receiver's), or the device window's own pace (the GSM module, the
    // radio base).
    bool linkClock;
    QString silentEnd; // the message of a device that stopped answering
    QString lostEnd;   // the message of a device pulled off
    // No transfer runs any more.
    std::function<bool()> ended;
    // Nothing reported written; the unwritten changes still marked.
    std::function<void(CutWrites&)> unwritten;
};

enum class Cut { Pulled, Silent };

class CutWrites : public test::DeviceWindowsFixture<test::ProgramFixture>,
                  public ::testing::WithParamInterface<std::tuple<int, Cut>> {
public:
    void SetUp() override
    {
        DeviceWindowsFixture::SetUp();
        StartIn("");
    }
    bool Shown(const QString& text, int limitMs = kLongWait)
    {
        return WaitFor([&] { return messages->Texts().contains(text); }, limitMs);
    }

    // A panel read with the main window's command.
    void ReadPanel()
    {
        messages->Clear();
        ToolButtonRdClick();
        ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << qPrintable(messages->Texts()) << qPrintable(Tail());
        messages->Clear();
    }
};

std::vector<WritePath> Paths()
{
    std::vector<WritePath> paths;

    // The Halk panel on its RS-232 commands: the version check's read, then
    // block 0's command and data acknowledged; blocks 2 and 3 not written.
    paths.push_back(
        {"HalkRs232",
         [](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(t.ConnectHalkRs());
             ASSERT_NO_FATAL_FAILURE(t.ReadPanel());
             for (int at : {200, 700, 1000}) PanelData[size_t(at)] ^= 0xFF;
         },
         3, [](CutWrites&) { ToolButtonWRClick(); }, true, kPanelSilent + u'\r' + kPanelCut, kPortLost + u'\r' + kPanelCut,
         [] { return CommState == csIdle; },
         [](CutWrites& t) {
             EXPECT_FALSE(t.messages->Texts().contains(QStringLiteral("Zapisano dane.")));
             EXPECT_EQ(PanelDataCopy[200], PanelData[200]) << "block 0, acknowledged, is the panel's";
             EXPECT_NE(PanelDataCopy[700], PanelData[700]) << "block 2 is still to be written";
             EXPECT_NE(PanelDataCopy[1000], PanelData[1000]) << "block 3 is still to be written";
         }});

    // A Dax panel on the modem-link frames (a local connection, the session
    // up): two changed units, the panel falls silent after the first replies.
    paths.push_back(
        {"DaxFrames",
         [](CutWrites& t) {
             ASSERT_TRUE(NewDataSet(100));
             // The panel's image: the data set's, with the panel's own identifier.
             QByteArray image(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
             const int panelId = ParamLocation(has_cent);
             image.replace(panelId, 3, QByteArray::fromHex("5C710E"));
             const QString imagePath = t.tmp.path() + QStringLiteral("/panel.bin");
             {
                 QFile f(imagePath);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(image);
             }
             ASSERT_NO_FATAL_FAILURE(t.ConnectDaxSession({QStringLiteral("--image"), imagePath}));
             ASSERT_NO_FATAL_FAILURE(t.ReadPanel());
             PanelData[20 * 16 + 3] ^= 0xFF;
             PanelData[28 * 16 + 5] ^= 0xFF;
         },
         2, [](CutWrites&) { ToolButtonWRClick(); }, true, kPanelSilent + u'\r' + kPanelCut, kPortLost + u'\r' + kPanelCut,
         [] { return CommState != csSessionWrite; },
         [](CutWrites& t) {
             EXPECT_FALSE(t.messages->Texts().contains(QStringLiteral("Zapisano dane do centrali.")));
             EXPECT_TRUE(UnitChanged(28)) << "the unit not written stays marked";
             EXPECT_NE(PanelDataCopy[28 * 16 + 5], PanelData[28 * 16 + 5]);
         }});

    // A Zol panel on its frames (a local session): block 0 written, block 9 not.
    paths.push_back(
        {"ZolFrames",
         [](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(t.ConnectZolSession());
             ASSERT_NO_FATAL_FAILURE(t.ReadPanel());
             PanelData[7] ^= 0x5A;
             PanelData[300] ^= 0x5A;
         },
         1, [](CutWrites&) { ToolButtonWRClick(); }, true, kPanelSilent + u'\r' + kPanelCut, kPortLost + u'\r' + kPanelCut,
         [] { return CommState != csSessionWrite; },
         [](CutWrites& t) {
             EXPECT_FALSE(t.messages->Texts().contains(QStringLiteral("Zapisano dane do centrali.")));
             EXPECT_NE(PanelDataCopy[300], PanelData[300]) << "block 9 is still to be written";
         }});

    // The GSM module: its first blocks written, the edits in blocks 37 and
    // 56 not.
    const QString gsmCut = QStringLiteral("Zapis nie został dokończony: moduł GSM może mieć zapisaną tylko część danych.");
    paths.push_back(
        {"GsmModule",
         [](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(t.LogInToGsm());
             t.messages->Clear();
             PanelData[600] ^= 0x0F;
             PanelData[900] ^= 0x0F;
         },
         5, [](CutWrites&) { ToolButtonWRClick(); }, false,
         QStringLiteral("Moduł GSM nie odpowiada: zapis przerwany.\r") + gsmCut, kPortLost + u'\r' + gsmCut,
         [] { auto* g = dynamic_cast<TFormTrevo*>(FormTrevo); return g && !g->Link().Transferring() && CommState == csIdle; },
         [](CutWrites& t) {
             EXPECT_NE(PanelDataCopy[900], PanelData[900]) << "the unwritten edit stays marked";
             if (RsPortSettings.Open == 0)
                 EXPECT_EQ(t.gsm->StatusText(), QStringLiteral("Trevo - brak połączenia "))
                     << "a module whose port went is not called connected";
         }});

    // The radio base: three changed blocks, at most one answered.
    const QString baseCut = QStringLiteral("Zapis przerwany: urządzenie mogło przyjąć część danych.");
    paths.push_back(
        {"RadioBase",
         [](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(t.ConnectRadioBase());
             PanelData[0] = 2;
             PanelData[RadioBaseMap::Config + 1] = 0x05;
             PanelData[RadioBaseMap::Types + 2] ^= 0x01;
         },
         1, [](CutWrites& t) { t.base->Button3Click(); }, false,
         QStringLiteral("Utracono połączenie z Kontrolerem Systemu Bezprzewodowego.\r\r") + baseCut, kPortLost + u'\r' + baseCut,
         [] { TFormRbz* b = RadioBaseWindow(); return b && !b->Link().TransferRunning() && CommState == csIdle; },
         [](CutWrites&) { EXPECT_TRUE(RadioBaseLink::AnyBlockChanged()) << "the unwritten blocks stay marked"; }});

    // The radio receiver: a changed remote of its list, and its channel times.
    const QString receiverCut = kReceiverCut;
    const auto receiver = [](CutWrites& t) {
        ASSERT_NO_FATAL_FAILURE(t.OpenReceiver());
        t.Sim(QStringLiteral("fill 2"));
        t.messages->Clear();
        t.radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click();
        ASSERT_TRUE(WaitFor([&] { return CommState == csIdle && !t.messages->Messages().empty(); }, 60000)) << qPrintable(t.Tail());
        ASSERT_EQ(t.messages->Texts(), QStringLiteral("Koniec zapisu/odczytu\n"));
        t.messages->Clear();
    };
    paths.push_back(
        {"ReceiverList",
         [receiver](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(receiver(t));
             t.radio->SG_PLTSetEditText(2, 1, QStringLiteral("1"));
             ASSERT_TRUE(t.radio->HasUnwrittenChanges());
         },
         0, [](CutWrites& t) { t.radio->findChild<QPushButton*>(QStringLiteral("BitBtnZapis"))->click(); }, true,
         QStringLiteral("Sterownik nie odpowiada.\r") + receiverCut, kPortLost + u'\r' + receiverCut,
         [] { auto* r = dynamic_cast<TFormRadio*>(FormRadio); return r && r->Idle(); },
         [](CutWrites& t) {
             EXPECT_FALSE(t.messages->Texts().contains(QStringLiteral("Koniec zapisu/odczytu")));
             EXPECT_TRUE(t.radio->HasUnwrittenChanges()) << "the changed remote is still to be written";
         }});
    paths.push_back(
        {"ReceiverTimes",
         [receiver](CutWrites& t) { ASSERT_NO_FATAL_FAILURE(receiver(t)); },
         0, [](CutWrites& t) { t.radio->findChild<QPushButton*>(QStringLiteral("BitBtnTzap"))->click(); }, true,
         QStringLiteral("Sterownik nie odpowiada.\r") + receiverCut, kPortLost + u'\r' + receiverCut,
         [] { auto* r = dynamic_cast<TFormRadio*>(FormRadio); return r && r->Idle(); },
         [](CutWrites&) { EXPECT_FALSE(RemoteTable[0].InSync) << "the times are not the receiver's"; }});

    // The LCD keypad of zone 1: the version read and two blocks acknowledged.
    const QString lcdCut = QStringLiteral("Zapis nie został dokończony: manipulator LCD może mieć zapisaną tylko część danych.");
    paths.push_back(
        {"LcdKeypad",
         [](CutWrites& t) {
             ASSERT_NO_FATAL_FAILURE(t.OpenLcdKeypadPage());
             LcdData[0].fill(0x42);
         },
         3, [](CutWrites& t) { t.editor->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); }, true,
         kPanelSilent + u'\r' + lcdCut, kPortLost + u'\r' + lcdCut, [] { return CommState == csIdle; },
         [](CutWrites& t) {
             EXPECT_FALSE(t.messages->Texts().contains(QStringLiteral("Zapisano dane manipulatora LCD")));
         }});
    return paths;
}

TEST_P(CutWrites, EndsWithWhatBecameOfTheWriteAndKeepsTheUnwrittenChanges)
{
    const auto [index, cut] = GetParam();
    const WritePath path = Paths()[size_t(index)];
    ASSERT_NO_FATAL_FAILURE(path.prepare(*this));
    // The write's time-outs pass on the test's clock: none runs out while
    // the device answers, and a silent device's repeats take no real time.
    std::unique_ptr<ManualLinkClock> clock;
    if (path.linkClock) clock = std::make_unique<ManualLinkClock>();
    if (path.answered > 0) Sim(QStringLiteral("mute %1").arg(path.answered), QStringLiteral("OK mute"));
    else Sim(QStringLiteral("silence on"), QStringLiteral("OK silence"));
    messages->Clear();
    ClearTrace();
    path.write(*this);
    ASSERT_FALSE(path.ended()) << "the write runs";

    // The device has answered what it answers: the write waits for it.
    ASSERT_TRUE(WaitFor([&] { return Unanswered() > 0; }, kLongWait)) << qPrintable(Tail());
    ASSERT_FALSE(path.ended()) << "the write still runs";
    const QString expected = cut == Cut::Pulled ? path.lostEnd : path.silentEnd;
    if (cut == Cut::Pulled) {
        sim->Kill();
    } else if (clock) {
        for (int i = 0; i < 16 && !messages->Texts().contains(expected); ++i)
            if (!clock->ExpireOnceWritten()) break;
    }
    ASSERT_TRUE(Shown(expected)) << qPrintable(messages->Texts()) << qPrintable(Tail());
    EXPECT_TRUE(WaitFor(path.ended)) << qPrintable(Tail());
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    if (cut == Cut::Pulled) EXPECT_EQ(RsPortSettings.Open, 0);
    path.unwritten(*this);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Cut>>& info)
{
    return std::string(Paths()[size_t(std::get<0>(info.param))].name) +
           (std::get<1>(info.param) == Cut::Pulled ? "_Pulled" : "_Silent");
}

INSTANTIATE_TEST_SUITE_P(EveryWritePath, CutWrites,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(Cut::Pulled, Cut::Silent)), CaseName);

// ---- the receiver's list closed up by its write, the write cut off ----------------------------

// The receiver's twelve remotes read and remotes 3, 5 and 7 deleted: the
// write closes the list up (the remotes of entries 12, 11 and 10 into
// entries 3, 5 and 7) and empties entries 10, 11 and 12, in that order. The
// receiver is pulled off after it has echoed the given number of the six
// writes (the one after them it stores, but its echo never comes).
class CutReceiverList : public test::DeviceWindowsFixture<test::ProgramFixture>, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override
    {
        DeviceWindowsFixture::SetUp();
        StartIn("");
    }
    std::array<uint8_t, 6> SimEntry(int n)
    {
        const QString line = Sim(QStringLiteral("entry %1").arg(n), QStringLiteral("ENTRY %1 ").arg(n));
        const QByteArray bytes = QByteArray::fromHex(line.section(u' ', 2).toLatin1());
        std::array<uint8_t, 6> e{};
        for (int i = 0; i < 6 && i < bytes.size(); ++i) e[size_t(i)] = uint8_t(bytes[i]);
        return e;
    }
    TStringGrid* Remotes() { return radio->findChild<TStringGrid*>(QStringLiteral("SG_PLT")); }
    // The list transfer's end, with its message.
    bool Ended() { return WaitFor([&] { return radio->Idle() && !messages->Messages().empty(); }, 60000); }
    // Row r of the list: its name, its serial and its note.
    QStringList Row(int r) { return {Remotes()->Cells(1, r), Remotes()->Cells(3, r).trimmed(), Remotes()->Cells(4, r)}; }
};

// The simulator's remote of entry k (its "fill").
uint32_t FilledSerial(int k) { return uint32_t(1000 + 37 * k); }

TEST_P(CutReceiverList, EveryRowShowsItsOwnRemoteAsTheReceiverHoldsItAndTheNextWriteEndsTheJob)
{
    const int answered = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenReceiver());
    Sim(QStringLiteral("fill 12"));
    messages->Clear();
    radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click();
    ASSERT_TRUE(Ended()) << qPrintable(Tail());
    ASSERT_EQ(Remotes()->RowCount(), 13);
    for (int r : {3, 5, 7}) {
        ASSERT_TRUE(Remotes()->SelectCell(1, r));
        messages->QueueAnswer(MsgResult::Ok);
        radio->findChild<QPushButton*>(QStringLiteral("BitBtnKas"))->click();
        ASSERT_EQ(Row(r), (QStringList{QString(), QString(), QStringLiteral("Skasowany, do zapisania")}));
    }
    messages->Clear();

    // The list as the write makes it: record n holds the remote of entry
    // `remote[n]` (0: emptied); the entries in the order they are written.
    std::array<int, 13> remote{0, 1, 2, 12, 4, 11, 6, 10, 8, 9, 0, 0, 0};
    const std::array<int, 6> written{3, 5, 7, 10, 11, 12};
    Sim(QStringLiteral("mute %1").arg(answered), QStringLiteral("OK mute"));
    radio->findChild<QPushButton*>(QStringLiteral("BitBtnZapis"))->click();
    ASSERT_TRUE(WaitFor([&] { return Unanswered() > 0; }, kLongWait)) << qPrintable(Tail());
    std::array<std::array<uint8_t, 6>, 13> held{};
    for (int n = 1; n <= 12; ++n) held[size_t(n)] = SimEntry(n);
    sim->Kill();
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(kPortLost + u'\r' + kReceiverCut); }, kLongWait))
        << qPrintable(messages->Texts()) << qPrintable(Tail());
    ASSERT_TRUE(WaitFor([&] { return radio->Idle(); }));

    // Row by row: each remote under its own name and serial, noted as to be
    // written until its entry's echo came; an entry emptied and echoed is
    // no longer listed, one not yet echoed is the deleted row still to be
    // written.
    std::vector<QStringList> expected;
    for (int n = 1; n <= 12; ++n) {
        const bool echoed = std::find(written.begin(), written.begin() + answered, n) != written.begin() + answered;
        const bool moved = std::find(written.begin(), written.end(), n) != written.end();
        if (remote[size_t(n)] == 0) {
            if (!echoed) expected.push_back({QString(), QString(), QStringLiteral("Skasowany, do zapisania")});
            continue;
        }
        const QString serial = QString::number(FilledSerial(remote[size_t(n)]));
        expected.push_back({QStringLiteral("Pilot nr ") + serial.rightJustified(5), serial,
                            moved && !echoed ? QStringLiteral("Zmienione, do zapisania") : QString()});
    }
    ASSERT_EQ(Remotes()->RowCount(), int(expected.size()) + 1);
    for (int r = 1; r <= int(expected.size()); ++r) EXPECT_EQ(Row(r), expected[size_t(r - 1)]) << "row " << r;
    // What a row shows without a note is what the receiver holds.
    for (int n = 1; n <= 12; ++n) {
        const RemoteRecord& rec = RemoteTable[size_t(n)];
        EXPECT_EQ(rec.Serial, remote[size_t(n)] ? FilledSerial(remote[size_t(n)]) : 0u) << "record " << n;
        if (rec.InSync) EXPECT_EQ(rec.Entry, held[size_t(n)]) << "record " << n << " is called written";
    }
    EXPECT_TRUE(radio->HasUnwrittenChanges());

    // The receiver plugged in again as it was left: the next write ends the
    // job, and the list is closed up in the receiver and in the window.
    Start({QStringLiteral("--device"), QStringLiteral("receiver")});
    OpenLink(RsPortSettings, false);
    ASSERT_EQ(RsPortSettings.Open, 1);
    for (int n = 1; n <= 12; ++n) {
        QString set = QStringLiteral("set %1").arg(n);
        for (uint8_t b : held[size_t(n)]) set += QStringLiteral(" %1").arg(b, 2, 16, QLatin1Char('0'));
        Sim(set, QStringLiteral("OK set"));
    }
    messages->Clear();
    radio->findChild<QPushButton*>(QStringLiteral("BitBtnZapis"))->click();
    ASSERT_TRUE(Ended()) << qPrintable(Tail());
    EXPECT_EQ(messages->Texts(), QStringLiteral("Koniec zapisu/odczytu\n"));
    EXPECT_EQ(Sim(QStringLiteral("count"), QStringLiteral("COUNT ")), QStringLiteral("COUNT 9"));
    ASSERT_EQ(Remotes()->RowCount(), 10);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(SimEntry(n), RemoteTable[size_t(n)].Entry) << "entry " << n;
        const QString serial = QString::number(FilledSerial(remote[size_t(n)]));
        EXPECT_EQ(Row(n), (QStringList{QStringLiteral("Pilot nr ") + serial.rightJustified(5), serial, QString()})) << "row " << n;
    }
    for (int n = 10; n <= 12; ++n) EXPECT_EQ(SimEntry(n), (std::array<uint8_t, 6>{})) << "entry " << n;
    EXPECT_FALSE(radio->HasUnwrittenChanges());
}

// Cut after the first write, in the middle, and before the last.
INSTANTIATE_TEST_SUITE_P(Echoed, CutReceiverList, ::testing::Values(1, 3, 5));

} // namespace
} // namespace zel
