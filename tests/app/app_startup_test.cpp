#include "app/app_startup.h"
#include "app/panel_commands.h"
#include "comm/receiver_link.h"
#include "app/comm_commands.h"
#include "core/data_files.h"
#include "app/file_commands.h"
#include "app/idle_handler.h"
#include "app/panel_commands.h"
#include "core/globals.h"
#include "core/login_dialog.h"
#include "app/main_window.h"
#include "app/wiring.h"
#include "comm/editor_link.h"
#include "comm/link_control.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/link_client.h"
#include "comm/link_host.h"
#include "comm/link_trace_window.h"
#include "comm/rs_connection_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/keypad_logic.h"
#include "comm/keypad_windows.h"
#include "comm/online_dialogs.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad.h"
#include "comm/zol_keypad_window.h"
#include "core/id_list_dialog.h"
#include "events/event_files.h"
#include "modules/module_link.h"
#include "comm/module_link.h"
#include "comm/modem_session.h"
#include "comm/session_window.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/link_trace.h"
#include "core/panel_families.h"
#include "core/shell_host.h"
#include "core/users.h"
#include "core/format_profile.h"
#include "modules/level_chart_window.h"
#include "modules/remote_learning_wizard.h"
#include "app/splash_window.h"
#include "core/window_tools.h"
#include "events/event_list_window.h"
#include "core/editor_services.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "platform/file_dialogs.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zel {
namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        WireProgram();
        SetSoundSink([](const QString&) {});
    }
    // Answers the login dialog with an entry once it shows (the answer goes
    // with the dialog when it never shows).
    static void AnswerLogin(const QString& entry, int* asked)
    {
        ASSERT_NE(FormHaslo, nullptr);
        QTimer::singleShot(0, FormHaslo, [entry, asked] {
            if (!FormHaslo->isVisible()) return;
            ++*asked;
            // Idle calls while the dialog is up return at once.
            Form1->IdleTick();
            FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(entry);
            FormHaslo->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
    }
    void TearDown() override
    {
        if (Form1) DestroyPermanentForms();
        WireProgram();
        delete FormSplash;
        FormSplash = nullptr;
        test::ResetSharedState();
        SetSoundSink({});
    }
};

TEST_F(StartupTest, TheProgramsWiringBindsEveryInterfaceTheLayersCallUpThrough)
{
    BindShellHost(nullptr);
    BindLinkHost(nullptr);
    BindEditorLink(nullptr);
    BindModuleLink(nullptr);
    BindPanelFamilies({});
    EXPECT_EQ(UnboundInterfaces(),
              (QStringList{QStringLiteral("ShellHost"), QStringLiteral("LinkHost"), QStringLiteral("EditorLink"),
                           QStringLiteral("ModuleLink"), QStringLiteral("PanelFamilies")}));
    // A call through an unbound interface is a programming error: it stops
    // a build with assertions (what the tests run), and is traced and not
    // made in one without.
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
    ClearTrace();
    ShowDeferredMessage();
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("ShellHost is not bound"))) << "an unbound call is reported";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the program runs threads
    EXPECT_DEATH(ShowDeferredMessage(), "ShellHost.*called before the program's wiring bound it");
    GTEST_FLAG_SET(death_test_style, style);
#endif

    WireProgram(); // what RunProgram calls
    EXPECT_TRUE(UnboundInterfaces().isEmpty()) << UnboundInterfaces().join(u' ').toStdString();
    // The shell's table of families: a row for each family the program knows.
    for (FamilyKey key : {FamilyKey::Halk, FamilyKey::Zol, FamilyKey::Dax, FamilyKey::Gsm, FamilyKey::RadioBase})
        EXPECT_NE(FamilyRow(key), nullptr) << int(key);
    // The GSM module's row makes its window, which owns the link's bytes in
    // the GSM framing while it exists.
    ASSERT_NE(FamilyRow(FamilyKey::Gsm), nullptr);
    EXPECT_TRUE(FamilyRow(FamilyKey::Gsm)->makeWindow);

    // Each binding reaches the program's own windows.
    TForm1* main = CreatePermanentForms();
    ASSERT_NE(SerialPort, nullptr);
    ShowDeferredMessage();
    EXPECT_TRUE(main->TimerMSG->isActive()) << "the shell: the main window's message timer";
    main->TimerMSG->stop();
    main->SetStatusPanelText(1, QStringLiteral("HalkV4"));
    EXPECT_EQ(Shell()->StatusVersionText(), QStringLiteral("HalkV4"));
    // The file question goes to the main window's open dialog, the refresh
    // to the program's RefreshAfterLoad (which sets panel 1 anew).
    FileDialogRequest asked;
    SetFileDialogHook([&asked](const FileDialogRequest& r) {
        asked = r;
        return QStringLiteral("/x/y.prd");
    });
    EXPECT_EQ(Shell()->AskOpenFileName(QStringLiteral("t"), QStringLiteral("d|*.prd"), QStringLiteral("/x/")),
              QStringLiteral("/x/y.prd"));
    EXPECT_EQ(asked.kind, FileDialogKind::Open);
    EXPECT_EQ(asked.filter, QStringLiteral("d|*.prd"));
    SetFileDialogHook({});
    main->SetStatusPanelText(1, QStringLiteral("stale"));
    Shell()->RefreshAfterLoad();
    EXPECT_NE(main->StatusPanelText(1), QStringLiteral("stale"));

    // A keypad's data reply to the read of block 0 lands in the keypad's image.
    CommState = csLcdRead;
    LcdTransferAddress = 0;
    LcdKeypadNumber = 2;
    const QByteArray payload = QByteArrayLiteral("\x00" "312");
    SerialPort->Ring().Append(QByteArray(1, char(kLcdPacketStart)) + char(kLcdData) + payload +
                              char(LcdCheck(char(kLcdData) + payload)));
    SerialPort->DispatchReply();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(LcdData[1].data()), 4), payload)
        << "the editors: the Halk editor's LCD keypad link";
    EXPECT_EQ(LcdTransferAddress, 4);
    CommState = csIdle;
    ResetLcdKeypadTransfer();

    // The Zol family's row makes the Zol editor on the main window.
    const PanelFamilyRow* zolRow = FamilyRow(FamilyKey::Zol);
    ASSERT_TRUE(zolRow && zolRow->makeWindow);
    ServiceWindow* zolEditor = zolRow->makeWindow();
    EXPECT_TRUE(zolEditor && zolEditor == FormZol) << "the editors: the Zol editor";
    if (zolEditor) zolEditor->CloseWindow();
    EXPECT_EQ(FormZol, nullptr);

    // The Dax row makes the Dax editor: "Dane" on Dax data opens it, a
    // load's refresh reaches it.
    ASSERT_NE(FamilyRow(FamilyKey::Dax)->makeWindow, nullptr);
    PanelType = 100;
    Dane1Click();
    ASSERT_NE(FormDax, nullptr) << "the shell: the Dax editor from the table of families";
    Shell()->RefreshAfterLoad();
    CloseServiceWindow(FormDax);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormDax, nullptr);

    FormNewPlt->show();
    CommState = csRsRead;
    PanelType = 4;
    ClearTrace();
    TmrRsToutTimer(true);
    EXPECT_TRUE(TraceLines().filter(QStringLiteral("Rs Timeout")).isEmpty())
        << "the modules: the remote-learning wizard stops the time-out";
    FormNewPlt->hide();
    CommState = csIdle;

    // The radio base: its row makes its window on the MDI area, which owns
    // the link with the base's framing while it exists; the level samples
    // of the stream reach the chart through the module link.
    {
        const PanelFamilyRow* base = FamilyRow(FamilyKey::RadioBase);
        ASSERT_NE(base->makeWindow, nullptr);
        ServiceWindow* window = base->makeWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(FormRbz, window);
        EXPECT_EQ(TheLinkClient(), dynamic_cast<LinkClient*>(window));
        EXPECT_EQ(TheLinkClient()->Framing(), LinkFraming::BaseFrames);
        TheModuleLink()->AddLevelSample(50, 40, false, false);
        EXPECT_EQ(FormLVLST->Levels().Series(50).Items(), 2) << "the modules: the level chart's live series";
        FormLVLST->Levels().ClearLevelSeries();
        window->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FormRbz, nullptr);
        EXPECT_EQ(TheLinkClient(), nullptr) << "the closed window lets the link go";
    }

    // What the session window asks of the main window: the local waiting
    // dialog closed as answered, the Modem command's mark, the Write command.
    LoggedUser = 1; // the idle calls during the dialog have no login to run
    main->Tag = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [main] {
        if (main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) TheLinkHost()->CloseLocalWaitDialog();
    });
    answer.start(10);
    EXPECT_FALSE(main->WaitForLocalPanel(QStringLiteral("Uruchom funkcję serwisową FS78"))) << "answered, not aborted";
    answer.stop();
    main->Modem1->setChecked(true);
    TheLinkHost()->ModemLinkClosed();
    EXPECT_FALSE(main->Modem1->isChecked());
    {
        test::MessageRecorder refused;
        LoggedUser = -1;
        TheLinkHost()->WriteCommand();
        EXPECT_TRUE(refused.Texts().contains(QStringLiteral("Brak uprawnień do tej operacji.")))
            << "the Write command checks its right";
        LoggedUser = 1;
    }
    // The session window is the view of the session's logic.
    ModemProc.ShowWindow();
    EXPECT_TRUE(FormModProc->isVisible());
    FormModProc->hide();
    ResetModemSession(); // the window's show started the session's timer

    // What the engines show goes to the program's windows through the host.
    BringUpSessionWindow();
    EXPECT_TRUE(FormModProc->isVisible()) << "the keypads and the Modem command bring up the session window";
    FormModProc->hide();
    ResetModemSession();
    auto* timerStatus = FormTesty->findChild<QLabel*>(QStringLiteral("StaticText2"));
    ASSERT_NE(timerStatus, nullptr);
    FormTesty->SetTimerStatusText(QStringLiteral("3"));
    StopLinkTimeout();
    EXPECT_TRUE(timerStatus->text().isEmpty()) << "the trace window's timer status clears with the time-out";
    auto* writeTable = FormTesty->findChild<QTableWidget*>(QStringLiteral("SG1"));
    ASSERT_NE(writeTable, nullptr);
    ResetWriteSession();
    ChangedUnits[2] = true;
    TheLinkHost()->ShowWriteTable();
    EXPECT_EQ(writeTable->item(0, 2)->text(), QStringLiteral("X")) << "the write table shows the changed units";
    EXPECT_EQ(writeTable->item(0, 1)->text(), QStringLiteral(" "));
    TheLinkHost()->StepWriteTest();
    EXPECT_EQ(writeTable->item(0, 2)->text(), QStringLiteral("X!")) << "and the window chosen for them";
    ResetWriteSession();
    // The data-file choice asks nothing when no file of the directory matches.
    PanelIdList.clear();
    EXPECT_EQ(TheLinkHost()->ChooseMatchingDataFile(4, QStringLiteral("1234"), QString()), -1);
    EXPECT_FALSE(FormIdList->isVisible());
    // The event list, shown, takes the events loaded.
    TFormEV* events = EventListWindow();
    events->show();
    EventList.assign(60, EventFileRecord{});
    TheLinkHost()->EventListChanged();
    EXPECT_EQ(events->SGEV->rowCount(), EventGridRowCount(60) - 1);
    events->hide();
    EventList.clear();
    // The module windows' layer: the module link is the modules library's.
    EXPECT_NE(dynamic_cast<ModuleWindowsLink*>(TheModuleLink()), nullptr);

    // The connection dialog owns the link while it shows, and no one else
    // does before.
    EXPECT_EQ(TheLinkClient(), nullptr);
    FormRsCon->show();
    EXPECT_EQ(TheLinkClient(), FormRsCon);
    FormRsCon->reject();
    EXPECT_EQ(TheLinkClient(), nullptr);

    // The receiver's menu command makes its window, which owns the link
    // while it exists: an entry reply through the receive dispatch lands in
    // the remote table.
    ObdiornikradiowyVenlQuor1Click();
    ASSERT_NE(FormRadio, nullptr);
    EXPECT_EQ(TheLinkClient(), dynamic_cast<LinkClient*>(FormRadio));
    QByteArray entry = QByteArray::fromHex("C40008 000123450010");
    entry += char(FrameSum(entry));
    SerialPort->Ring().Append(entry);
    SerialPort->DispatchReply();
    EXPECT_EQ(RemoteTable[1].Serial, 0x12345u) << "the modules: the receiver window's link";
    EXPECT_TRUE(FormRadio->FourChannel());
    FormRadio->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormRadio, nullptr);
    EXPECT_EQ(TheLinkClient(), nullptr);
    ResetRemoteTable();
    PanelType = 0;
}

// The on-line engines and the session's logic reach the dialogs, keypad
// windows and session window of comm only through the interfaces the
// wiring binds; the editor and module windows set their variables
// themselves while they exist.
TEST_F(StartupTest, TheOnlineWindowsAndTheServiceWindowsAreReachedThroughWhatTheProgramBinds)
{
    BindOnlineDialogs(nullptr);
    BindKeypadViews(nullptr);
    BindSessionView(nullptr);
    EXPECT_EQ(UnboundInterfaces(), (QStringList{QStringLiteral("OnlineDialogs"), QStringLiteral("KeypadViews"),
                                                QStringLiteral("SessionView")}));
    // An engine's call through one of them, unbound, is the programming
    // error every unbound interface is.
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
    ClearTrace();
    KeypadFromStatus();
    ModemProc.FormCreate();
    TheOnlineDialogs();
    for (const char* name : {"KeypadViews", "SessionView", "OnlineDialogs"})
        EXPECT_TRUE(TraceLines().contains(QLatin1String(name) + QStringLiteral(" is not bound"))) << name;
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(KeypadFromStatus(), "KeypadViews.*called before the program's wiring bound it");
    EXPECT_DEATH(ModemProc.FormCreate(), "SessionView.*called before the program's wiring bound it");
    EXPECT_DEATH(TheOnlineDialogs(), "OnlineDialogs.*called before the program's wiring bound it");
    GTEST_FLAG_SET(death_test_style, style);
#endif
    WireProgram();
    EXPECT_TRUE(UnboundInterfaces().isEmpty()) << UnboundInterfaces().join(u' ').toStdString();

    ASSERT_NE(CreatePermanentForms(), nullptr);
    test::MessageRecorder messages;
    // The trouble list shows what a trouble reply left.
    PanelType = 4;
    OnlineStatus.TroubleBits = 0;
    FormAwarie->M1->clear();
    TheOnlineDialogs()->ShowTroubles();
    EXPECT_EQ(FormAwarie->M1->toPlainText(), QStringLiteral("Nie zgłoszono awarii.")) << "the trouble list";
    // The connection dialog: whether it shows, and its step.
    EXPECT_FALSE(TheOnlineDialogs()->RsConnectionDialogShowing());
    FormRsCon->show();
    EXPECT_TRUE(TheOnlineDialogs()->RsConnectionDialogShowing()) << "the connection dialog";
    EXPECT_EQ(TheOnlineDialogs()->RsConnectionDialogStep(), FormRsCon->Tag);
    EXPECT_GT(FormRsCon->Tag, 0);
    FormRsCon->reject();
    EXPECT_FALSE(TheOnlineDialogs()->RsConnectionDialogShowing());

    // The keypads' logic refreshes the keypad windows.
    OnlineStatus.PanelHour = 12;
    OnlineStatus.PanelMinute = 34;
    FormKeypad->setWindowTitle(QStringLiteral("stale"));
    KeypadFromStatus();
    EXPECT_TRUE(FormKeypad->windowTitle().startsWith(QStringLiteral("Strefa: 1"))) << "the Halk keypad";
    FormKeypad->setWindowTitle(QStringLiteral("stale"));
    TheKeypadViews()->HalkKeypadCaptionRefresh();
    EXPECT_TRUE(FormKeypad->windowTitle().startsWith(QStringLiteral("Strefa: 1"))) << "the Halk keypad's caption";
    FormKeypadDax->setWindowTitle(QStringLiteral("stale"));
    DaxKeypadFromStatus();
    EXPECT_EQ(FormKeypadDax->windowTitle(), DaxKeypadCaption(DataFileName, 12, 34)) << "the Dax keypad";
    ZolKeypad.Caption = QStringLiteral("Zol 1.05");
    TheKeypadViews()->ZolKeypadRefresh();
    EXPECT_EQ(FormKeypadZol->windowTitle(), QStringLiteral("Zol 1.05")) << "the Zol keypad";

    // The session's logic shows its state in the session window.
    FormModProc->setWindowTitle(QStringLiteral("stale"));
    ModemProc.FormCreate();
    EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Inicjowanie modemu")) << "the session window";
    EXPECT_FALSE(ModemProc.WindowShowing());

    // Each family's window, made by its row, is the window variable the
    // shell and the links reach it by while it exists.
    struct Case {
        FamilyKey key;
        int type;
        std::function<ServiceWindow*()> slot;
    };
    const Case cases[] = {
        {FamilyKey::Halk, 4, [] { return static_cast<ServiceWindow*>(FormDn); }},
        {FamilyKey::Zol, 80, [] { return static_cast<ServiceWindow*>(FormZol); }},
        {FamilyKey::Dax, 100, [] { return static_cast<ServiceWindow*>(FormDax); }},
        {FamilyKey::Gsm, 244, [] { return static_cast<ServiceWindow*>(FormTrevo); }},
        {FamilyKey::RadioBase, 225, [] { return static_cast<ServiceWindow*>(FormRbz); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        PanelType = uint8_t(c.type);
        const PanelFamilyRow* row = FamilyRow(c.key);
        ASSERT_TRUE(row && row->makeWindow);
        ServiceWindow* window = row->makeWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(c.slot(), window);
        window->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c.slot(), nullptr) << "the closed window clears its variable";
    }
    EXPECT_EQ(TheLinkClient(), nullptr);

    // Without the permanent forms the bound windows are simply not there.
    DestroyPermanentForms();
    TheKeypadViews()->ZolKeypadRefresh();
    TheOnlineDialogs()->ShowTroubles();
    EXPECT_FALSE(TheOnlineDialogs()->RsConnectionDialogShowing());
    EXPECT_FALSE(ModemProc.WindowShowing());
    EXPECT_EQ(ModemProc.ChooseCallInFile(4, QStringLiteral("1234")), -1) << "no window: the call-in list counts as cancelled";
    ResetEngines();
}

TEST_F(StartupTest, LinkStatusReachesTheGaugesAndTheFirstStatusPanel)
{
    test::PtyPair rs, modem;
    TForm1* main = CreatePermanentForms();
    test::UseDevice(RsPortSettings, 3, rs.SlavePath());
    test::UseDevice(ModemPortSettings, 2, modem.SlavePath());
    PanelType = 4;
    OpenLink(RsPortSettings, true);
    ASSERT_EQ(RsPortSettings.Open, 1);
    EXPECT_EQ(main->StatusPanelText(0), QStringLiteral("Com3")) << "the panel names the open port";
    EXPECT_EQ(main->G2->BackColor(), QColor(0, 128, 0));
    EXPECT_EQ(main->G2->MaxValue(), 512);
    EXPECT_EQ(main->G3->MaxValue(), 512);

    SerialPort->Ring().Append(QByteArray(7, 'x'));
    CommState = csRsRead;
    LinkIndicators.G1Max = 100;
    LinkIndicators.G1Tag = 50;
    LinkIndicators.G1Progress = 0;
    LinkStatus();
    EXPECT_EQ(main->G3->Progress(), 7);
    EXPECT_EQ(main->G1->Progress(), 7);
    EXPECT_EQ(main->G1->Text(), QStringLiteral("Odczyt: "));
    SerialPort->DropInput();
    CommState = csIdle;

    CloseLink(RsPortSettings);
    OpenLink(ModemPortSettings, true);
    ASSERT_EQ(ModemPortSettings.Open, 1);
    EXPECT_EQ(main->StatusPanelText(0), QStringLiteral("Modem na Com2"));
    EXPECT_EQ(main->G2->MaxValue(), 64);
    EXPECT_EQ(main->G2->ForeColor(), QColor(255, 255, 0));
    CloseLink(ModemPortSettings);
    EXPECT_EQ(main->StatusPanelText(0), QStringLiteral("Com3"));
    EXPECT_EQ(main->G2->BackColor(), QColor(128, 128, 128)) << "closed: grey";
    ResetConfig();
}

TEST_F(StartupTest, AFirstStartShowsThatNoPortIsChosenAndOpensNone)
{
    // Nothing stored: no port is chosen.
    QFile::remove(Registry::FilePath());
    ResetConfig();
    ClearTrace();
    TForm1* main = CreatePermanentForms();
    ASSERT_FALSE(PortChosen(RsPortSettings));
    const auto showsNoPort = [main](const char* when) {
        EXPECT_EQ(main->StatusPanelText(0), QStringLiteral("Brak portu")) << when;
        EXPECT_EQ(main->G2->BackColor(), QColor(128, 128, 128)) << when << ": the link gauge is grey";
        EXPECT_EQ(main->G2->ForeColor(), QColor(128, 128, 128)) << when;
    };
    showsNoPort("before the login");

    // The idle call after the login opens the RS-232 port silently: there
    // is none, so nothing is opened (no device path, no folder "/dev/").
    LoggedUser = 1;
    UserTable[1].Rights = 0xFFFF;
    PanelType = 4; // the login's new Halk data set
    ASSERT_EQ(main->Tag, 6666);
    ApplicationIdle(*main);
    EXPECT_EQ(main->Tag, 0) << "the silent opening ran";
    EXPECT_EQ(RsPortSettings.Open, 0);
    showsNoPort("after the silent opening");
    for (const QString& line : TraceLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Port "))) << line.toStdString();

    // The status-bar click opens the closed link: it says where the port
    // is chosen.
    {
        test::MessageRecorder boxes;
        ShStanMouseDown();
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_TRUE(boxes.Messages()[0].text.startsWith(QStringLiteral("Nie wybrano portu RS-232.")));
        EXPECT_TRUE(boxes.Messages()[0].text.contains(QStringLiteral("\"Konfiguracja\"")));
        ShStanMouseUp();
    }
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_EQ(main->StatusPanelText(0), QStringLiteral("Brak portu"));
    for (const QString& line : TraceLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Is a directory"))) << line.toStdString();
    LoggedUser = -1;
}

TEST_F(StartupTest, PermanentFormsAreCreatedInTheirOrderMainWindowFirst)
{
    TForm1* main = CreatePermanentForms();
    ASSERT_EQ(main, Form1);
    QStringList classes{QStringLiteral("TForm1")};
    for (QObject* child : main->children())
        if (auto* d = qobject_cast<QDialog*>(child); d && d->objectName() != QLatin1String("OpenDialog1") &&
                                                    d->objectName() != QLatin1String("SaveDialog1"))
            classes << QString::fromLatin1(d->metaObject()->className()).remove(QStringLiteral("zel::"));
    EXPECT_EQ(classes, PermanentFormClasses());
    EXPECT_EQ(classes.size(), 25);
    EXPECT_NE(FormHaslo, nullptr);
    DestroyPermanentForms();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(FormHaslo, nullptr);
}

TEST_F(StartupTest, TheEventListKeepsItsPlacementAndColumnWidthsAcrossStarts)
{
    test::MessageRecorder rec(MsgResult::Yes);
    TForm1* main = CreatePermanentForms();
    main->TB_eventsClick();
    ASSERT_NE(FormEV, nullptr);
    FormEV->resize(640, 400);
    FormEV->SGEV->setColumnWidth(1, 70);
    FormEV->SGEV->setColumnWidth(3, 500);
    FormEV->close();
    ASSERT_NE(FormEV, nullptr) << "closing only hides the list";

    // The program ends as it does after its message loop: the main window
    // closes (the question answered Yes), then its forms are destroyed.
    ASSERT_TRUE(main->close());
    // The main window, whose window was made as the list's owner, stored its
    // placement too: it goes with the test.
    const QString mainPlacement = PlacementValueName(main->windowTitle(), main->property("Hint").toString());
    DestroyPermanentForms();
    EXPECT_EQ(FormEV, nullptr) << "the event list ends with the program";

    // The next start shows the list as it was left.
    main = CreatePermanentForms();
    main->TB_eventsClick();
    ASSERT_NE(FormEV, nullptr);
    EXPECT_EQ(FormEV->size(), QSize(640, 400));
    EXPECT_EQ(FormEV->SGEV->columnWidth(0), 45) << "the fixed column is not stored";
    EXPECT_EQ(FormEV->SGEV->columnWidth(1), 70);
    EXPECT_EQ(FormEV->SGEV->columnWidth(3), 500);
    Registry(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")}).DeleteValue(mainPlacement);
}

// A first start opens the main window over the whole screen (the editors'
// pages are laid out for that room); a later start puts it where it was
// left.
TEST_F(StartupTest, AFirstStartOpensTheMainWindowOverTheScreenALaterOneWhereItWasLeft)
{
    test::MessageRecorder rec(MsgResult::Yes);
    TForm1* main = CreatePermanentForms();
    main->Tag = 0; // no port opened by the first idle call
    LoggedUser = 1;
    ShowMainWindow(main);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->isMaximized());
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_GE(main->frameGeometry().width(), screen.width() - 1);

    main->showNormal();
    const QRect left(QPoint(screen.left() + 30, screen.top() + 40), QSize(screen.width() / 2, screen.height() / 2));
    main->setGeometry(left);
    QCoreApplication::processEvents();
    const QRect shown = main->geometry();
    ASSERT_TRUE(main->close());
    DestroyPermanentForms();

    main = CreatePermanentForms();
    main->Tag = 0;
    LoggedUser = 1;
    ShowMainWindow(main);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->geometry().size(), shown.size());
    main->hide();
    // The placement the first close kept goes with the test: the next test
    // of the same process would start where this one left the window.
    Registry(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")}).DeleteValue(ProgramBaseName());
}

TEST_F(StartupTest, FirstIdleClosesTheSplashLogsInAndOpensANewLargestFamilyDataSet)
{
    int asked = 0;
    FormSplash = new TFormSplash;
    FormSplash->show();
    TForm1* main = CreatePermanentForms();
    // After the main window's start-up, which loads the stored user table.
    UserTable[3] = ProgramUser{QStringLiteral("trzeci"), QStringLiteral("Trzeci"), rtRead};
    EXPECT_EQ(LoggedUser, -1);
    AnswerLogin(QStringLiteral("trzeci"), &asked);
    main->IdleTick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LoggedUser, 3);
    EXPECT_EQ(FormSplash, nullptr);
    main->IdleTick();
    EXPECT_EQ(asked, 1) << "the login runs once";
}

// Types an entry into the login dialog whenever it shows.
class LoginAnswer : public QObject {
public:
    explicit LoginAnswer(QString entry) : entry_(std::move(entry)) { FormHaslo->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, this, [this] {
                FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(entry_);
                FormHaslo->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            });
        }
        return false;
    }

private:
    QString entry_;
};

TEST_F(StartupTest, TheLoginComesUpAsSoonAsTheMainWindowShows)
{
    TForm1* main = CreatePermanentForms();
    UserTable[3] = ProgramUser{QStringLiteral("trzeci"), QStringLiteral("Trzeci"), rtRead};
    QCoreApplication::processEvents();
    EXPECT_EQ(main->IdleCalls(), 0) << "no idle call before the window shows";
    LoginAnswer answer(QStringLiteral("trzeci"));
    main->show();
    EXPECT_TRUE(test::WaitFor([] { return LoggedUser >= 0; }));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(LoggedUser, 3);
    EXPECT_EQ(PanelType, 4) << "a new largest-family data set follows the login";
    main->hide();
}

TEST_F(StartupTest, FailedLoginEndsTheProgramWithoutStoringAnything)
{
    TForm1* main = CreatePermanentForms();
    main->show();
    QFile::remove(Registry::FilePath());
    test::MessageRecorder rec(MsgResult::Yes);
    // The login dialog closed without a right entry.
    QTimer::singleShot(0, FormHaslo, [] {
        if (FormHaslo->isVisible()) FormHaslo->reject();
    });
    main->IdleTick();
    EXPECT_TRUE(main->Closing());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(QFile::exists(Registry::FilePath())) << "neither the configuration nor the placement is written";
    // The program asked the message loop to end; a loop run to its end
    // clears that request for the tests that follow.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(rec.Messages().empty()) << "no closing question";
    Registry reg(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
    EXPECT_FALSE(reg.ValueExists(ProgramBaseName()));
}

TEST_F(StartupTest, SplashShowsVersionBuildDateAndTime)
{
    TFormSplash s;
    EXPECT_TRUE(s.Label1->text().startsWith(QStringLiteral("Wersja: ")));
    const QString stamp = BuildStamp();
    ASSERT_EQ(stamp.size(), 19);
    EXPECT_EQ(s.Label2->text(), SplashOwnerText(QStringLiteral("PL")) + stamp.left(10) + u' ');
    EXPECT_EQ(s.Label4->text(), stamp.mid(11, 8) + u' ');
    EXPECT_TRUE(s.Label3->text().contains(QStringLiteral("central alarmowych")));
    EXPECT_EQ(s.size(), QSize(298, 210));
    s.show();
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
}

// "O programie...": the splash window shown modally; Escape, typed into the
// window as the keyboard sends it, and a press or click anywhere on it close
// it (its picture, each label, the free space between them).
TEST_F(StartupTest, TheAboutBoxClosesWithEscapeAndWithAClickAnywhereOnIt)
{
    struct Way {
        const char* what;
        std::function<void(TFormSplash&)> act;
    };
    const auto clickAt = [](QPoint (*where)(TFormSplash&)) {
        return [where](TFormSplash& s) { QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, where(s)); };
    };
    const Way ways[] = {
        {"Escape", [](TFormSplash& s) { QTest::keyClick(s.windowHandle(), Qt::Key_Escape); }},
        {"the picture", clickAt([](TFormSplash& s) { return s.Image1->geometry().center(); })},
        {"the version", clickAt([](TFormSplash& s) { return s.Label1->geometry().center(); })},
        {"the build time", clickAt([](TFormSplash& s) { return s.Label4->geometry().center(); })},
        {"the space above the version", clickAt([](TFormSplash& s) {
             return QPoint(s.width() / 2, (s.Label3->geometry().bottom() + s.Label1->geometry().top()) / 2);
         })},
        {"the bottom margin", clickAt([](TFormSplash& s) { return QPoint(s.width() / 2, s.height() - 2); })},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        bool closed = false, shown = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* about = qobject_cast<TFormSplash*>(QApplication::activeModalWidget());
            if (!about) return;
            shown = true;
            way.act(*about);
            QCoreApplication::processEvents();
            closed = !about->isVisible();
            if (!closed) about->reject(); // ends the test's wait
        });
        Oprogramie1Click();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closed);
    }
}

// A second start while the program runs: the running copy holds the lock in
// its runtime folder and the start check of another copy refuses.
TEST(ProgramStart, SecondStartWhileTheFirstRunsIsRefused)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont");
    if (!QFile::exists(program)) GTEST_SKIP() << "program not built";
    QTemporaryDir home;
    const QString run = home.path() + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lockFile = run + QStringLiteral("/zelmont.lock");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lockFile) || first.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    SingleInstanceLock second(QStringLiteral("zelmont"), run);
    test::MessageRecorder rec;
    EXPECT_FALSE(StartCheck(QStringLiteral("PL"), second, 24, QStringLiteral("zelmont")));
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_TRUE(rec.Messages()[0].text.endsWith(QStringLiteral("jest już uruchomiony")));
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy is untouched";
    first.kill();
    first.waitForFinished(10000);
}

// Started from a shell with `ulimit -f 8` (files may not grow past 8192
// bytes), the program saves an 11,754-byte data set with F2: the write fails
// and the program says so, with the reason in its language; it is not ended
// by the file-size signal, leaves no temporary file, and keeps the data set
// and its change, which the next save, with the limit lifted, writes. The
// program runs in a child started as the program starts (its main is
// RunProgram), in Polish and with each shipped language module active.
TEST(ProgramStart, ASaveBeyondTheFileSizeLimitFailsWithItsReasonAndKeepsTheChanges)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString child = bin + QStringLiteral("/tests_app_program_child");
    ASSERT_TRUE(QFileInfo(child).isExecutable()) << child.toStdString();
    const auto ReadAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Language {
        const char* module; // empty: the program's own Polish
        const char* text;   // the save's error, %1 the file
    } languages[] = {
        {"", "Błąd zapisu pliku \"%1\": plik przekracza dozwoloną wielkość."},
        {"zelmont.en", "Error writing the file \"%1\": the file exceeds the size allowed."},
        {"zelmont.ru", "Ошибка записи файла \"%1\": файл превышает допустимый размер."},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        QTemporaryDir root;
        // The program folder as installed: its files, and the chosen
        // language module as the active one.
        const QString prog = root.path() + QStringLiteral("/program");
        ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("/lang")));
        for (const QFileInfo& f : QDir(bin).entryInfoList({QStringLiteral("*.profile"), QStringLiteral("*.wzr"),
                                                           QStringLiteral("*.dfc"), QStringLiteral("*.ini"),
                                                           QStringLiteral("*.png"), QStringLiteral("help")})) {
            ASSERT_TRUE(QFile::link(f.absoluteFilePath(), prog + u'/' + f.fileName()));
        }
        if (*language.module) {
            ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/lang/") + QString::fromLatin1(language.module),
                                    prog + QStringLiteral("/lang/zelmont.lng")));
        }
        // An 11,754-byte data set in the data folder.
        const QString home = root.path() + QStringLiteral("/home");
        const QString data = home + QStringLiteral("/data/Zelmont/Dane/");
        ASSERT_TRUE(QDir().mkpath(data));
        const QString file = data + QStringLiteral("dane.C04");
        ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/halkv4.wzr"), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = ReadAll(file);
        ASSERT_EQ(before.size(), kDataFileSize);

        const test::ChildRun run = test::RunUnderFileSizeLimit(
            child, home, 8192,
            {{QStringLiteral("ZELMONT_PROGRAM_DIR"), prog}, {QStringLiteral("ZELMONT_CHILD_OPEN"), file}});
        const std::string output = run.output.toStdString();
        EXPECT_EQ(run.crashSignal, 0) << "ended by signal " << run.crashSignal << "\n" << output;
        EXPECT_EQ(run.exitCode, 0) << output;
        QStringList errors, states;
        for (const QString& line : run.output.split(u'\n')) {
            if (line.startsWith(QStringLiteral("MESSAGE %1 ").arg(int(MsgKind::Error)))) errors << line.mid(10);
            if (line.startsWith(QStringLiteral("STATE "))) states << line.mid(6);
        }
        EXPECT_EQ(errors.join(u'\n').toStdString(), QString::fromUtf8(language.text).arg(file).toStdString()) << output;
        // The failed save keeps the data set, its change and its name; the
        // next one writes them.
        EXPECT_EQ(states.join(u'|').toStdString(), "4 77 dane.C04|4 77 dane.C04") << output;
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "dane.C04 dane.C04.BAK")
            << "no temporary file stays";
        EXPECT_EQ(ReadAll(file + QStringLiteral(".BAK")), before);
        DataFileBuffer saved{};
        ASSERT_TRUE(ReadDataFile(file, saved.data(), Profile().defaultMainPassword, false));
        EXPECT_EQ(saved[kDfPanelData + 100], 0x77);
    }
}

} // namespace
} // namespace zel
