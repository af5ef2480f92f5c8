// Reads cut off by a lost port, through the whole program against each
// device's simulator on a pseudo-terminal: the Halk panel's configuration
// and events on its RS-232 commands, the Dax and the Zol panels on their
// frames, the GSM module, the radio base, the radio receiver's list and its
// channel times, and the LCD keypad. Each device answers the first requests
// of the read and is then pulled off the port (its pseudo-terminal goes).
// The read ends at once with one message, the port's, which says the read
// did not complete; nothing waits on the port any more, so no box comes
// after it that blames the device for not answering. The Polish program,
// and the English and Russian language modules for two of the ways.
#include "device_windows_fixture.h"
#include "link_clock_double.h"

#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/engines.h"
#include "comm/gsm_link.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "core/editor_services.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::ManualLinkClock;
using test::WaitFor;

constexpr int kLongWait = 40000; // bounds a failing test only

// The port's message and what it adds for a read, in each language.
struct Language {
    const char* module; // "" for the program's own Polish
    const char* name;
    QString lost, readCut, baseReadCut;
};
const Language kLanguages[] = {
    {"", "Polish", QStringLiteral("Port Com1 został odłączony."), QStringLiteral("Odczyt nie został dokończony."),
     QStringLiteral("Odczyt przerwany, dane bez zmian.")},
    {"zelmont.en", "English", QStringLiteral("The port Com1 has been disconnected."), QStringLiteral("The reading did not complete."),
     QString()},
    {"zelmont.ru", "Russian", QStringLiteral("Порт Com1 отключён."), QStringLiteral("Чтение не завершено."), QString()},
};

class CutReads;

// One way a read comes from its device.
struct ReadPath {
    const char* name;
    // The device on the port, the window or the data set the read goes
    // into; the read not started yet.
    std::function<void(CutReads&)> prepare;
    // Replies the device gives to the read before it falls silent.
    int answered;
    std::function<void(CutReads&)> read;
    // The response time-out runs on the test's clock (the engines' and the
    // receiver's); the GSM module and the radio base keep their own pace.
    bool linkClock;
    // The radio base's own words for a read it gave up.
    bool baseText;
    // No read runs any more.
    std::function<bool()> ended;
    // Also in the English and Russian programs.
    bool everyLanguage = false;
};

class CutReads : public test::DeviceWindowsFixture<test::LanguagesFixture>,
                 public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    void SetUp() override
    {
        DeviceWindowsFixture::SetUp();
        StartIn(kLanguages[std::get<1>(GetParam())].module);
    }
};

std::vector<ReadPath> Paths()
{
    std::vector<ReadPath> paths;
    const auto idle = [] { return CommState == csIdle; };

    // The Halk panel on its RS-232 commands: block 0 comes, block 1 does not.
    const auto halk = [](CutReads& t) { t.ConnectHalkRs(); };
    paths.push_back({"HalkRs232", halk, 1, [](CutReads&) { ToolButtonRdClick(); }, true, false, idle, true});

    // Its events, into the event file of the saved data set.
    paths.push_back({"HalkRs232Events",
                     [halk](CutReads& t) {
                         ASSERT_NO_FATAL_FAILURE(halk(t));
                         t.messages->Clear();
                         ToolButtonRdClick();
                         ASSERT_TRUE(WaitFor([&] { return CommState == csIdle && !t.messages->Messages().empty(); }, kLongWait))
                             << qPrintable(t.Tail());
                         t.SaveDialogReturns(t.data + QStringLiteral("obiekt.c"));
                         ASSERT_TRUE(SaveAsCommand());
                     },
                     1, [](CutReads&) { ToolButtonRdEvClick(); }, true, false, idle});

    // A Dax panel on the modem-link frames, its local session up.
    paths.push_back({"DaxFrames",
                     [](CutReads& t) {
                         ASSERT_TRUE(NewDataSet(100));
                         t.ConnectDaxSession();
                     },
                     2, [](CutReads&) { ToolButtonRdClick(); }, true, false, [] { return CommState != csSessionRead; }});

    // A Zol panel on its frames, its local session up.
    paths.push_back({"ZolFrames",
                     [](CutReads& t) { t.ConnectZolSession(); },
                     1, [](CutReads&) { ToolButtonRdClick(); }, true, false, [] { return CommState != csSessionRead; }});

    // The GSM module: its first blocks read, then nothing.
    paths.push_back({"GsmModule",
                     [](CutReads& t) { t.LogInToGsm(); },
                     5, [](CutReads&) { ToolButtonRdClick(); }, false, false,
                     [] {
                         auto* g = dynamic_cast<TFormTrevo*>(FormTrevo);
                         return g && !g->Link().Transferring() && CommState == csIdle;
                     },
                     true});

    // The radio base, its identifier typed: a read of its blocks.
    paths.push_back({"RadioBase",
                     [](CutReads& t) { t.ConnectRadioBase(); },
                     3, [](CutReads& t) { t.base->Button1Click(); }, false, true,
                     [] { TFormRbz* b = RadioBaseWindow(); return b && !b->Link().TransferRunning() && CommState == csIdle; }});

    // The radio receiver's list, and its channel times.
    const auto receiver = [](CutReads& t) { t.OpenReceiver({QStringLiteral("--fill"), QStringLiteral("4")}); };
    const auto receiverIdle = [] { auto* r = dynamic_cast<TFormRadio*>(FormRadio); return r && r->Idle(); };
    paths.push_back({"ReceiverList", receiver, 2,
                     [](CutReads& t) { t.radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click(); }, true, false,
                     receiverIdle});
    paths.push_back({"ReceiverTimes", receiver, 0,
                     [](CutReads& t) { t.radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdsw"))->click(); }, true, false,
                     receiverIdle});

    // The LCD keypad of zone 1: its first blocks read.
    paths.push_back({"LcdKeypad",
                     [](CutReads& t) { t.OpenLcdKeypadPage(); },
                     3, [](CutReads& t) { t.editor->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); }, true, false, idle});
    return paths;
}

TEST_P(CutReads, EndsWithThePortsOneMessageThatTheReadDidNotComplete)
{
    const auto [index, languageIndex] = GetParam();
    const ReadPath path = Paths()[size_t(index)];
    const Language& language = kLanguages[languageIndex];
    ASSERT_NO_FATAL_FAILURE(path.prepare(*this));
    std::unique_ptr<ManualLinkClock> clock;
    if (path.linkClock) clock = std::make_unique<ManualLinkClock>();
    if (path.answered > 0) Sim(QStringLiteral("mute %1").arg(path.answered), QStringLiteral("OK mute"));
    else Sim(QStringLiteral("silence on"), QStringLiteral("OK silence"));
    messages->Clear();
    ClearTrace();
    path.read(*this);
    ASSERT_FALSE(path.ended()) << "the read runs";
    ASSERT_TRUE(WaitFor([&] { return Unanswered() > 0; }, kLongWait)) << qPrintable(Tail());
    ASSERT_FALSE(path.ended()) << "the read still runs";

    sim->Kill();
    const QString expected = language.lost + u'\r' + (path.baseText ? language.baseReadCut : language.readCut);
    ASSERT_TRUE(WaitFor([&] { return !messages->Messages().empty(); }, kLongWait)) << qPrintable(Tail());
    EXPECT_TRUE(path.ended()) << "the read ended with the port" << qPrintable(Tail());
    EXPECT_EQ(RsPortSettings.Open, 0);

    // Nothing is left to time out on the port: the link's time-out is off,
    // and the GSM module's window lets more than the ticks pass that a
    // transfer waits for its module to log in again.
    if (clock) {
        EXPECT_FALSE(clock->Armed()) << "no time-out is left running";
        clock->Advance(60000);
    }
    if (FormTrevo) {
        const int ticks = test::TraceCount(QStringLiteral("Time out"));
        ASSERT_TRUE(WaitFor([&] { return test::TraceCount(QStringLiteral("Time out")) > ticks + kGsmReturnTicks + 1; }, kLongWait));
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text.toStdString(), expected.toStdString());
    EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(Paths()[size_t(std::get<0>(info.param))].name) + '_' + kLanguages[std::get<1>(info.param)].name;
}

// Every way in Polish; those that say so in the other languages too.
std::vector<std::tuple<int, int>> Cases()
{
    std::vector<std::tuple<int, int>> cases;
    const std::vector<ReadPath> paths = Paths();
    for (int p = 0; p < int(paths.size()); ++p)
        for (int l = 0; l < int(std::size(kLanguages)); ++l)
            if (l == 0 || paths[size_t(p)].everyLanguage) cases.emplace_back(p, l);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryReadPath, CutReads, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace zel
