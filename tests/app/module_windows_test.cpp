// One module link at a time owns the RS-232 port, through the whole program
// (its main window, its wiring, the module simulators on pseudo-terminals):
// the radio receiver's command closes the GSM module's and the radio base's
// windows as their commands close the receiver's, and a panel's data file
// opened over the GSM module's window closes it. Each case plays the
// installer's day: the module's window talks to its module, the cable goes
// to the next device (the port reopened from the status bar), and the next
// window's transfer completes with nothing of the module's link on the line.
// The line follows the window that owns the link: while the receiver's
// window shows, a port opened again gets the receiver's line, whatever data
// are open; once it closes, the line the open data's device expects.
#include "program_fixture.h"

#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/link_client.h"
#include "comm/link_control.h"
#include "comm/receiver_link.h"
#include "comm/serial_port.h"
#include "core/config_dialog.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"

#include "editors/common/string_grid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zel;
using namespace zel::test;

namespace {

constexpr int kLongWait = 40000; // bounds a failing test only

struct ModuleWindowsTest : ProgramFixture {
    // The device the cable goes to next (the fixture's sim is the module's).
    std::unique_ptr<SimProcess> next;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile::remove(TFormRadio::NameListPath());
        main->show();
    }
    void TearDown() override
    {
        if (FormRadio) FormRadio->CloseWindow();
        if (FormTrevo) FormTrevo->CloseWindow();
        if (FormRbz) FormRbz->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(TFormRadio::NameListPath());
        ProgramFixture::TearDown(); // the port closed before its device goes
        next.reset();
    }

    // The module's window made by its "Nowy" command, on its simulator, and
    // talking to its module.
    void StartModule(const QString& device)
    {
        StartSimulator({QStringLiteral("--device"), device});
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        OpenModuleWindow(device);
    }
    void OpenModuleWindow(const QString& device)
    {
        if (device == QStringLiteral("gsm")) {
            ASSERT_TRUE(ModuTrevo1Click());
            auto* gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
            ASSERT_TRUE(gsm);
            ASSERT_TRUE(WaitFor([gsm] { return !gsm->Link().ModuleVersion.isEmpty(); }, kLongWait))
                << "the GSM link finds and identifies its module";
        } else {
            ASSERT_TRUE(Radiobaza1Click());
            TFormRbz* base = RadioBaseWindow();
            ASSERT_TRUE(base);
            ASSERT_TRUE(WaitFor([base] { return base->Link().Connected(); }, kLongWait))
                << "the radio base link connects";
        }
        ASSERT_EQ(RsPortSettings.Open, 1);
    }

    // The cable moved to another device: the port is closed and opened
    // again with two clicks on the port's name in the status bar.
    void MoveCableTo(const QStringList& device)
    {
        next = std::make_unique<SimProcess>(device);
        ASSERT_TRUE(next->Started());
        UseDevice(RsPortSettings, 1, next->SlavePath());
        ASSERT_NO_FATAL_FAILURE(ReopenFromTheStatusBar());
    }

    // The point of a widget of the main window where a press lands on that
    // widget and on no other over it, the nearest one to its centre; none
    // when the widget is covered whole.
    std::optional<QPoint> PointOn(QWidget* w) const
    {
        std::optional<QPoint> best;
        const QPoint centre = w->rect().center();
        for (int y = 0; y < w->height(); ++y)
            for (int x = 0; x < w->width(); ++x) {
                const QPoint p(x, y);
                if (main->childAt(w->mapTo(main, p)) != w) continue;
                if (!best || (p - centre).manhattanLength() < (*best - centre).manhattanLength()) best = p;
            }
        return best;
    }
    // A click of the left button on a widget of the main window, given to
    // the window as the window system gives it (the widget under the mouse
    // takes it first).
    void ClickOn(QWidget* w)
    {
        const std::optional<QPoint> p = PointOn(w);
        ASSERT_TRUE(p) << qPrintable(w->objectName()) << " is covered";
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(main, *p));
    }
    QWidget* PortName() const { return main->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0")); }

    // The MDI children's widgets that are left once the closed ones went.
    std::vector<QWidget*> Children()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QWidget*> w;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) w.push_back(sub->widget());
        return w;
    }

    int Counter(const QString& command, const QString& prefix, const QString& name)
    {
        const QString line = next->Command(command, prefix);
        for (const QString& word : line.split(u' '))
            if (word.startsWith(name + u'=')) return word.mid(name.size() + 1).toInt();
        ADD_FAILURE() << qPrintable(line);
        return -1;
    }
    int BytesHeard() { return Counter(QStringLiteral("stats"), QStringLiteral("STATS "), QStringLiteral("in")); }

    // The open data of a family on the fixture's simulator: a new Halk data
    // set on the port ("panel"), or the module's window by its "Nowy"
    // command, talking to its module.
    void OpenData(const QString& family)
    {
        if (family != QStringLiteral("panel")) {
            StartModule(family);
            return;
        }
        StartSimulator({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("04")});
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        ASSERT_TRUE(NewDataSet(4));
        ASSERT_TRUE(OpenLink(CommLink::Rs, false));
    }

    TFormRadio* OpenReceiverWindow()
    {
        main->ObdiornikradiowyVenlQuor1->trigger();
        auto* radio = dynamic_cast<TFormRadio*>(FormRadio);
        EXPECT_TRUE(radio);
        return radio;
    }

    // The device hears the program at its own speed ("settings" names a
    // speed that differs from the device's line).
    static void ExpectDeviceLine(SimProcess& device)
    {
        const QString line = device.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS "));
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.contains(QStringLiteral("MISMATCH"))) << qPrintable(line);
    }
    // The RS-232 record and the port at a speed index and a parity.
    static void ExpectLine(int speed, int parity)
    {
        EXPECT_EQ(RsPortSettings.Speed, speed);
        EXPECT_EQ(RsPortSettings.Parity, parity);
        ASSERT_TRUE(SerialPort);
        EXPECT_EQ(int(SerialPort->Comm().BaudRate()), speed);
        EXPECT_EQ(int(SerialPort->Comm().Parity()), parity);
    }

    // "Konfiguracja" confirmed as it shows: the port is closed for the
    // dialog and opened again after it.
    void ConfirmConfiguration()
    {
        main->IdleTick();
        ASSERT_TRUE(main->ToolButtonKonf->isEnabled());
        bool shown = false;
        QTimer::singleShot(0, main, [&] {
            auto* dialog = qobject_cast<TFormKonf*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = true;
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtnOK"))->click();
            if (dialog->isVisible()) dialog->reject();
        });
        main->ToolButtonKonf->click();
        ASSERT_TRUE(shown);
        ASSERT_EQ(RsPortSettings.Open, 1);
    }
    void ReopenFromTheStatusBar()
    {
        ASSERT_EQ(RsPortSettings.Open, 1);
        ClickOn(PortName());
        ASSERT_EQ(RsPortSettings.Open, 0);
        ClickOn(PortName());
        ASSERT_EQ(RsPortSettings.Open, 1);
    }

    // The device on the port's one device path (a link to its
    // pseudo-terminal, as a device node stays when another device of its
    // kind is plugged in its place).
    void PlugIn(const QStringList& device)
    {
        StartSimulator(device);
        const QString path = devices.filePath(QStringLiteral("ttyUSB0"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(sim->SlavePath(), path));
        UseDevice(RsPortSettings, 1, path);
    }
    // The device pulled off the port: its pseudo-terminal goes with it, and
    // the port's message comes.
    void PullOut()
    {
        messages->Clear();
        sim->Kill();
        ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Port Com1 został odłączony.")); }, kLongWait))
            << qPrintable(messages->Texts());
        ASSERT_EQ(RsPortSettings.Open, 0);
    }
    // "Komunikacja" > "RS-232", as the user finds it with the module's
    // window showing.
    void OpenWithTheRsCommand()
    {
        main->IdleTick();
        ASSERT_TRUE(main->RS2321->isEnabled()) << "the command that opens the port";
        main->RS2321->trigger();
        main->IdleTick();
        ASSERT_EQ(RsPortSettings.Open, 1);
    }
    // What the remote grid shows, row by row.
    static std::vector<std::string> RemoteList(TFormRadio* radio)
    {
        auto* grid = radio->findChild<TStringGrid*>(QStringLiteral("SG_PLT"));
        std::vector<std::string> rows;
        if (!grid) return rows;
        for (int r = 1; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c) cells << grid->Cells(c, r);
            rows.push_back(cells.join(u'|').toStdString());
        }
        return rows;
    }
    static std::vector<uint32_t> Serials()
    {
        std::vector<uint32_t> serials;
        for (int n = 1; n <= kLastRemote; ++n) serials.push_back(RemoteTable[size_t(n)].Serial);
        return serials;
    }
    // "Odczyt pilotów" to its end.
    void ReadRemotes(TFormRadio* radio)
    {
        messages->Clear();
        auto* read = radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"));
        ASSERT_TRUE(read && read->isEnabled());
        read->click();
        ASSERT_TRUE(WaitFor([&] { return CommState == csIdle && !messages->Messages().empty(); }, kLongWait))
            << qPrintable(TraceLines().join(u'\n').right(2000));
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        ASSERT_EQ(messages->Messages()[0].text, QStringLiteral("Koniec zapisu/odczytu"));
    }
    // A receiver of three remotes on the port's device path, its window
    // showing the list read from it.
    void ShowReceiverWithItsList(TFormRadio*& radio)
    {
        ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("receiver"), QStringLiteral("--fill"), QStringLiteral("3")}));
        ASSERT_TRUE(OpenLink(CommLink::Rs, false));
        radio = OpenReceiverWindow();
        ASSERT_TRUE(radio);
        ASSERT_NO_FATAL_FAILURE(ReadRemotes(radio));
    }
    QTemporaryDir devices;

    void CloseAll()
    {
        if (FormRadio) FormRadio->CloseWindow();
        if (FormTrevo) FormTrevo->CloseWindow();
        if (FormRbz) FormRbz->CloseWindow();
        if (FormDn) CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseLink(CommLink::Rs);
        next.reset();
        sim.reset();
    }
};

// The receiver's command over the window of a module: that window goes, the
// receiver's window alone owns the link, its list read completes, and after
// it the receiver hears its idle poll alone, at its own speed.
TEST_F(ModuleWindowsTest, TheReceiverCommandClosesTheModuleWindowsAndItsReadCompletes)
{
    struct Case {
        const char* device;
        std::function<bool()> moduleWindowGone;
    } cases[] = {
        {"gsm", [] { return FormTrevo == nullptr; }},
        {"radio-base", [] { return FormRbz == nullptr && RadioBaseWindow() == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        StartModule(QString::fromLatin1(c.device));
        MoveCableTo({QStringLiteral("--device"), QStringLiteral("receiver"), QStringLiteral("--fill"), QStringLiteral("3")});

        main->ObdiornikradiowyVenlQuor1->trigger();
        auto* radio = dynamic_cast<TFormRadio*>(FormRadio);
        ASSERT_TRUE(radio);
        EXPECT_EQ(Children(), std::vector<QWidget*>{radio}) << "the module's window is gone";
        EXPECT_TRUE(c.moduleWindowGone());
        EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio)) << "the receiver owns the link";

        messages->Clear();
        radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click();
        ASSERT_TRUE(WaitFor([&] { return CommState == csIdle && !messages->Messages().empty(); }, kLongWait))
            << qPrintable(TraceLines().join(u'\n').right(2000));
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Koniec zapisu/odczytu"));
        EXPECT_EQ(RemoteTable[3].Serial, 1000u + 37 * 3) << "the list read";

        // Until the receiver's next idle poll is answered, its request is all
        // that reaches the line, at the receiver's speed.
        const int heard = BytesHeard();
        const int reads = Counter(QStringLiteral("state"), QStringLiteral("STATE "), QStringLiteral("reads"));
        ASSERT_TRUE(WaitFor([&] { return Counter(QStringLiteral("state"), QStringLiteral("STATE "), QStringLiteral("reads")) > reads; },
                            kLongWait));
        EXPECT_EQ(BytesHeard() - heard, int(ReadEntryRequest(0).size())) << "the idle poll alone";
        EXPECT_FALSE(next->Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")).contains(QStringLiteral("MISMATCH")));

        CloseAll();
    }
}

// A panel's data file opened over the GSM module's window (with the open
// command, or from the recent files): the window and its link go, and the
// panel read over the panel's cable completes.
TEST_F(ModuleWindowsTest, APanelFileOpenedOverTheGsmWindowClosesItAndThePanelReadCompletes)
{
    const QString file = data + QStringLiteral("Sklep.C04");
    MakeDataFile(4, file);
    struct Case {
        const char* way;
        std::function<void()> open;
    } cases[] = {
        {"Otwórz", [&] {
             OpenDialogReturns(file);
             main->Otwrz1->trigger();
         }},
        {"a recent file", [&] {
             RecentFiles = QStringList{file};
             OpenRecentFile(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        StartModule(QStringLiteral("gsm"));
        c.open();
        ASSERT_EQ(DataFileName, QStringLiteral("Sklep.C04"));
        EXPECT_EQ(FormTrevo, nullptr);
        ASSERT_TRUE(FormDn);
        EXPECT_EQ(Children(), std::vector<QWidget*>{FormDn->Widget()}) << "the GSM module's window is gone";
        EXPECT_EQ(TheLinkClient(), nullptr) << "the replies go to the panel's engines";

        MoveCableTo({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("04")});
        messages->Clear();
        ToolButtonRdClick();
        ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Odczytano dane centrali.")); }, kLongWait))
            << qPrintable(messages->Texts()) << qPrintable(TraceLines().join(u'\n').right(2000));
        EXPECT_EQ(CommState, csIdle);

        CloseAll();
    }
}

// The port opened again while the receiver's window shows (from the status
// bar, or around "Konfiguracja") gets the receiver's line, 1200 baud
// without parity, whatever data are open: the receiver hears its window's
// next transfer at its own speed, with the window left as it was.
TEST_F(ModuleWindowsTest, APortReopenedUnderTheReceiverWindowGetsTheReceiversLine)
{
    struct Way {
        const char* what;
        void (ModuleWindowsTest::*reopen)();
    } ways[] = {
        {"the status bar", &ModuleWindowsTest::ReopenFromTheStatusBar},
        {"Konfiguracja", &ModuleWindowsTest::ConfirmConfiguration},
    };
    for (const char* family : {"panel", "gsm", "radio-base"}) {
        SCOPED_TRACE(family);
        OpenData(QString::fromLatin1(family));
        MoveCableTo({QStringLiteral("--device"), QStringLiteral("receiver")});
        TFormRadio* radio = OpenReceiverWindow();
        ASSERT_TRUE(radio);
        const int openType = PanelType;
        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            (this->*way.reopen)();
            ExpectLine(2, 0);
            ExpectDeviceLine(*next);
            EXPECT_EQ(FormRadio, static_cast<RadioReceiverServices*>(radio));
            EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio)) << "the receiver still owns the link";
            EXPECT_EQ(PanelType, openType) << "the open data stay";

            messages->Clear();
            radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdsw"))->click();
            ASSERT_TRUE(WaitFor([radio] { return radio->Idle(); }, kLongWait)) << qPrintable(TraceLines().join(u'\n').right(2000));
            EXPECT_TRUE(RemoteTable[0].Listed) << "the channel times read";
            EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
            ExpectDeviceLine(*next);
        }
        CloseAll();
    }
}

// The receiver's window closed over the data of a family gives the port the
// line that family's opening gives it (a panel's 4800 baud with even parity,
// the radio base's 9600 baud without, the GSM module's speed found without
// parity): the family's window brought back with "Dane" talks to its device
// at once, with no port opened again.
TEST_F(ModuleWindowsTest, TheReceiverWindowClosedLeavesTheLineOfTheOpenData)
{
    struct Case {
        const char* family;
        std::function<int()> speed;
        int parity;
        std::function<bool()> talks;
    } cases[] = {
        {"panel", [] { return 4; }, 2, [this] {
             messages->Clear();
             ToolButtonRdClick();
             return WaitFor([&] { return messages->Texts().contains(QStringLiteral("Odczytano dane centrali.")); }, kLongWait);
         }},
        {"radio-base", [] { return 5; }, 0, [] {
             TFormRbz* base = RadioBaseWindow();
             return base && WaitFor([base] { return base->Link().Connected(); }, kLongWait);
         }},
        {"gsm", [] { return int(GsmModuleBaud); }, 0, [] {
             auto* gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
             return gsm && WaitFor([gsm] { return !gsm->Link().ModuleVersion.isEmpty(); }, kLongWait);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        OpenData(QString::fromLatin1(c.family));
        const int openType = PanelType;
        TFormRadio* radio = OpenReceiverWindow();
        ASSERT_TRUE(radio);
        ExpectLine(2, 0);
        radio->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(FormRadio, nullptr);
        ASSERT_EQ(PanelType, openType);

        ExpectLine(c.speed(), c.parity);
        ExpectDeviceLine(*sim);
        main->IdleTick();
        ASSERT_TRUE(main->Dane1->isEnabled());
        main->Dane1->trigger();
        EXPECT_TRUE(c.talks()) << qPrintable(messages->Texts()) << qPrintable(TraceLines().join(u'\n').right(2000));
        ExpectDeviceLine(*sim);
        ExpectLine(c.speed(), c.parity);
        CloseAll();
    }
}

// The port field of the status bar is one control: a click wherever it
// lands (the port's name, the data's name beside it, the link indicator, its
// label, the bar and the indicator's panel around them) changes the port
// once: an open port closes, a closed one opens.
TEST_F(ModuleWindowsTest, OneClickOnThePortFieldIsOneChangeOfThePort)
{
    StartSimulator({QStringLiteral("--device"), QStringLiteral("echo")});
    UseDevice(RsPortSettings, 1, sim->SlavePath());
    ASSERT_TRUE(OpenLink(CommLink::Rs, false));
    main->IdleTick();
    ASSERT_EQ(main->StatusPanelText(0), QStringLiteral("Com1"));
    struct Part {
        const char* what;
        QWidget* widget;
        bool always; // the part has room of its own whatever the fonts
    } parts[] = {
        {"the port's name", PortName(), true},
        {"the data's name", main->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1")), true},
        {"the link indicator", main->G2, true},
        {"the indicator's label", main->Label1, false},
        {"the status bar around the names", main->StatusBar1, true},
        {"the indicator's panel around it", main->LinkPanel, false},
    };
    int clicked = 0;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.what);
        ASSERT_TRUE(part.widget);
        if (!PointOn(part.widget)) {
            EXPECT_FALSE(part.always) << "covered whole";
            continue;
        }
        ++clicked;
        ClickOn(part.widget);
        EXPECT_EQ(RsPortSettings.Open, 0) << "the open port closes";
        EXPECT_EQ(main->G2->Color(), main->palette().color(QPalette::Button)) << "the release puts the indicator back";
        ClickOn(part.widget);
        EXPECT_EQ(RsPortSettings.Open, 1) << "the closed port opens";
        ASSERT_TRUE(PortOpen(CommLink::Rs));
    }
    EXPECT_GE(clicked, 4);
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

// The receiver's device pulled off the port while its window shows, and
// another put in its place on the same device path: "Odczyt pilotów" on the
// closed port names the command that opens it, and that command runs with
// the window showing; the port opened with it gets the receiver's line, and
// the next read completes. Until it starts, the list read before stays as
// it was.
TEST_F(ModuleWindowsTest, TheReceiversPortComesBackWithItsWindowShowing)
{
    TFormRadio* radio = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowReceiverWithItsList(radio));
    const std::vector<std::string> list = RemoteList(radio);
    const std::vector<uint32_t> serials = Serials();
    ASSERT_EQ(list.size(), 3u);

    ASSERT_NO_FATAL_FAILURE(PullOut());
    EXPECT_EQ(FormRadio, static_cast<RadioReceiverServices*>(radio)) << "the window stays";
    EXPECT_EQ(RemoteList(radio), list);
    main->IdleTick();
    EXPECT_TRUE(main->RS2321->isEnabled());
    messages->Clear();
    radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click();
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text,
              QStringLiteral("Port Com1 nie jest otwarty.\rOtwórz go poleceniem \"RS-232\" (menu \"Komunikacja\")."));
    EXPECT_TRUE(main->RS2321->isEnabled()) << "the command the message names can be run";
    EXPECT_EQ(RemoteList(radio), list) << "the refused read clears nothing";
    EXPECT_EQ(Serials(), serials);

    ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("receiver"), QStringLiteral("--fill"), QStringLiteral("5")}));
    ASSERT_NO_FATAL_FAILURE(OpenWithTheRsCommand());
    ExpectLine(2, 0);
    ExpectDeviceLine(*sim);
    EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio)) << "the receiver owns the link";
    EXPECT_EQ(RemoteList(radio), list) << "the list as it was until the next read";
    EXPECT_EQ(Serials(), serials);

    ASSERT_NO_FATAL_FAILURE(ReadRemotes(radio));
    EXPECT_EQ(RemoteList(radio).size(), 5u) << "the new receiver's list";
    EXPECT_EQ(RemoteTable[5].Serial, 1000u + 37 * 5);
    ExpectDeviceLine(*sim);
    CloseAll();
}

// The receiver's device pulled off in the middle of "Odczyt pilotów": the
// read ends with the port's message, the list read before comes back whole
// and the window's commands with it; with the port opened again the next
// read completes.
TEST_F(ModuleWindowsTest, AReceiverPulledOffInTheMiddleOfAReadLeavesTheListAsItWas)
{
    TFormRadio* radio = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowReceiverWithItsList(radio));
    const std::vector<std::string> list = RemoteList(radio);
    const std::vector<uint32_t> serials = Serials();

    ASSERT_FALSE(sim->Command(QStringLiteral("fill 60"), QStringLiteral("OK")).isEmpty());
    messages->Clear();
    radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->click();
    ASSERT_TRUE(WaitFor([] { return RemoteTable[10].Listed; }, kLongWait)) << qPrintable(TraceLines().join(u'\n').right(2000));
    ASSERT_FALSE(radio->Idle()) << "the read runs";
    ASSERT_NO_FATAL_FAILURE(PullOut());
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_TRUE(radio->Idle()) << "no read waits on the closed port";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(RemoteList(radio), list) << "the list read before the cut read";
    EXPECT_EQ(Serials(), serials);
    EXPECT_TRUE(radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"))->isEnabled());
    EXPECT_TRUE(radio->findChild<QPushButton*>(QStringLiteral("BitBtnZapis"))->isEnabled());

    ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("receiver"), QStringLiteral("--fill"), QStringLiteral("5")}));
    ASSERT_NO_FATAL_FAILURE(OpenWithTheRsCommand());
    EXPECT_EQ(RemoteList(radio), list);
    ASSERT_NO_FATAL_FAILURE(ReadRemotes(radio));
    EXPECT_EQ(RemoteList(radio).size(), 5u) << "the new receiver's list whole (no request of the cut read reached it)";
    CloseAll();
}

// The same under the GSM module's and the radio base's windows: their
// device pulled and another in its place, the RS-232 command opens the port
// with the window showing, with the module's line (the GSM module's speed
// found again by the speed search, the radio base's 9600 baud without
// parity), and the next read brings the new device's memory; the data read
// before stay until then.
TEST_F(ModuleWindowsTest, AModulesPortComesBackWithItsWindowShowing)
{
    struct Case {
        const char* device;
        QStringList next;                 // the device put in the place of the first
        const char* mark;                 // the command that sets a byte of a device's memory (%1 its value)
        int address;                      // that byte in the data set
        std::function<bool()> connected;  // the window talks to its device, no transfer runs
        std::function<bool(int)> liveByte; // a byte the window's poll keeps filling
        std::function<void()> lineOpened; // the line of the port opened again
        std::function<void()> lineRead;   // the line the read went on
    } cases[] = {
        {"gsm",
         {QStringLiteral("--device"), QStringLiteral("gsm"), QStringLiteral("--version"), QStringLiteral("1.09"),
          QStringLiteral("--line"), QStringLiteral("19200,8N1")},
         "poke 16 %1", 16,
         [] {
             auto* gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
             return gsm && gsm->Link().ModuleLoggedIn && !gsm->Link().Transferring() && CommState == csIdle;
         },
         [](int) { return false; },
         // The speed the last module was found at, then the new module's
         // (19200 baud) found by the speed search.
         [] { ExpectLine(5, 0); },
         [] {
             EXPECT_EQ(GsmModuleBaud, 6);
             ExpectLine(6, 0);
         }},
        {"radio-base", {QStringLiteral("--device"), QStringLiteral("radio-base")}, "set 20 %1", 20,
         [] {
             TFormRbz* base = RadioBaseWindow();
             return base && base->Link().Connected() && !base->Link().TransferRunning() && CommState == csIdle;
         },
         [](int offset) { return RadioBaseLiveByte(offset); },
         [] { ExpectLine(5, 0); },
         [] { ExpectLine(5, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The read command (the main window's "Odczyt", which the module's
        // window runs) to its end, with the device's marked byte read.
        const auto read = [&](int mark) {
            if (!WaitFor(c.connected, kLongWait)) return false;
            ToolButtonRdClick();
            return WaitFor([&] { return c.connected() && PanelData[size_t(c.address)] == mark; }, kLongWait);
        };
        const auto kept = [&] {
            QByteArray image;
            for (int i = 0; i < kPanelDataSize; ++i)
                if (!c.liveByte(i)) image += char(PanelData[size_t(i)]);
            return image;
        };
        // The smaller GSM module logs in with the code of the build, which
        // its simulator shares.
        const QString device = QString::fromLatin1(c.device);
        PlugIn(device == QStringLiteral("gsm") ? QStringList{QStringLiteral("--device"), device, QStringLiteral("--version"), QStringLiteral("1.09")}
                                               : QStringList{QStringLiteral("--device"), device});
        ASSERT_FALSE(sim->Command(QString::fromLatin1(c.mark).arg(QStringLiteral("a5")), QStringLiteral("OK")).isEmpty());
        // The data of the case before are not saved: "Nowy" asks, and the
        // installer answers No.
        if (&c != &cases[0]) messages->QueueAnswer(MsgResult::No);
        ASSERT_NO_FATAL_FAILURE(OpenModuleWindow(device));
        if (TFormRbz* base = RadioBaseWindow()) {
            // The installer types the base's access identifier (the read
            // checks it).
            auto* edit = base->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            ASSERT_TRUE(edit);
            edit->setText(QString());
            QTest::keyClicks(edit, QStringLiteral("4b1e20260731a55c"));
        }
        ASSERT_TRUE(read(0xA5)) << qPrintable(messages->Texts()) << qPrintable(TraceLines().join(u'\n').right(2000));
        const QByteArray before = kept();

        ASSERT_NO_FATAL_FAILURE(PullOut());
        main->IdleTick();
        EXPECT_TRUE(main->RS2321->isEnabled()) << "the command that opens the port";
        EXPECT_EQ(kept(), before) << "the data read stay";

        ASSERT_NO_FATAL_FAILURE(PlugIn(c.next));
        ASSERT_FALSE(sim->Command(QString::fromLatin1(c.mark).arg(QStringLiteral("5a")), QStringLiteral("OK")).isEmpty());
        messages->Clear();
        ASSERT_NO_FATAL_FAILURE(OpenWithTheRsCommand());
        c.lineOpened();
        EXPECT_EQ(kept(), before) << "the data read stay until the next read";
        ASSERT_TRUE(read(0x5A)) << qPrintable(messages->Texts()) << qPrintable(TraceLines().join(u'\n').right(2000));
        c.lineRead();
        ExpectDeviceLine(*sim);
        EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
        CloseAll();
    }
}

} // namespace
