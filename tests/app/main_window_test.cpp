/*
 * Exercises the main window through its public widgets and globals: menus, toolbars, gauges, start
 * values, edition names, the questions asked on closing, and the deferred message box. The fixture
 * resets the shared globals and wires the program before each test. A test then plants whatever
 * globals or string overrides it needs and only afterwards builds the window, because construction
 * reads some of them and overwrites others. Message boxes are caught by a recorder that answers
 * them, so closing can be driven without a user. What closing stores is checked through the
 * registry file and the saved placement.
 */
#include "comm/session_window.h"
#include "app/app_startup.h"
#include "app/wiring.h"
#include "comm/link_control.h"
#include "comm/modem_session.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editor_doubles.h"
#include "modules/radio_base_window.h"
#include "app/comm_commands.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/registry.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace zel {
namespace {


// Shared ground for the window tests. Globals outlive a single test, so setup and teardown both
// reset them; a test that changes a global need restore it only where a later step of the same
// test, or the destruction of the window, depends on it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before wiring, and both come before any window exists, so Make() always
        // starts from the same globals however the previous test ended.
        ResetGlobals();
        WireProgram();
        ClearTrace();
        // An empty sink swallows sounds; a test that wants to check them installs its own over it.
        SetSoundSink([](const QString&) {});
        // The key is spelled out here because RegistryKey is checked as a result of creating the
        // window and is not relied on this early. Placement values left by an earlier run are
        // deleted, so a value found later was stored by the running test.
        Registry reg(Registry::FullKey{QStringLiteral("Software\\Dravo\\") + ProgramBaseName() + QStringLiteral("\\pos")});
        for (const QString& n : reg.ValueNames()) reg.DeleteValue(n);
    }
    void TearDown() override
    {
        // The window goes first: the serial link is its child and dies with it, so the shared
        // state is reset only once nothing owned by the window is left.
        form.reset();
        test::ResetSharedState();
        SetSoundSink({});
        Registry::SetKeyPath(QString());
    }
    // Builds the window on demand and not in SetUp, so a test can set globals or override strings
    // before the constructor runs. The fixture keeps ownership; the returned reference is good
    // until TearDown or another call to Make().
    TForm1& Make()
    {
        form = std::make_unique<TForm1>();
        return *form;
    }
    // Reads the stored placement as hex text, which is empty when nothing was stored. It goes
    // through RegistryKey, so it is meant to be called after Make(), when the key of the running
    // edition has been set.
    QString PosValue() const
    {
        Registry reg(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
        return reg.ReadBinary(ProgramBaseName()).toHex();
    }
    std::unique_ptr<TForm1> form;
};

// Looks each item up by object name, so renaming an object breaks this test even if the caption
// stays the same. An empty key in the table means the item must have no shortcut.
TEST_F(MainWindowTest, MenuItemsCarryTheirNamesCaptionsAndShortcuts)
{
    TForm1& w = Make();
    struct Item {
        const char* name;
        const char* text;
        const char* key;
    };
    // Names and shortcuts are plain ASCII and are read as Latin-1, while captions hold Polish
    // letters and must go through fromUtf8, or they would compare as garbled text.
    const Item items[] = {
        {"Otwrz1", "Otwórz...", "F3"},
        {"Zapisz1", "Zapisz", "F2"},
        {"Zapiszjako1", "Zapisz jako...", "Shift+F2"},
        {"Wyjcie1", "Wyjście z programu", "Alt+X"},
        {"Dane1", "Dane", "Ctrl+D"},
        {"Zdarzenia1", "Zdarzenia", "Ctrl+L"},
        {"KonwertujdowersjiA1", "Konwertuj do wersji +", ""},
        {"KonwertujdowersjiB1", "Konwertuj do wersji -", ""},
        {"Konfiguracja2", "Konfiguracja", ""},
        {"RS2321", "RS-232", "Alt+R"},
        {"Modem1", "Modem", "Alt+T"},
        {"Pol_HalkH", "Halk (RS-232, bez użycia manipulatora)", "Ctrl+1"},
        {"Daxv4RS2321", "Daxv5 - RS232(TTL)", "Ctrl+6"},
        {"Zolv1RS2321", "Zol - RS232(TTL)", "Ctrl+5"},
        {"Zakocz1", "Zakończ komunikację      ", ""},
        {"Odczyt1", "Odczyt", "Ctrl+O"},
        {"Zapis1", "Zapis", "Ctrl+Z"},
        {"Odczytzdarze1", "Odczyt zdarzeń", "Ctrl+E"},
        {"OnLine1", "On-Line", "Ctrl+I"},
        {"Oprogramie1", "O programie...", ""},
        {"Pomoc2", "P&omoc", ""},
        {"Zol1", "ZolV1.01", ""},
        {"Halkv461", "Halk+ (v4.6,4.7...)", ""},
        {"ObdiornikradiowyVenlQuor1", "Sterownik radiowy Venl/Quor/Ubrik", ""},
        {"ModuTrevo1", "Moduł Trevo/Paskor", ""},
        {"Radiobaza1", "Kontroler Systemu Bezprzewodowego", ""},
        {"Zmianahasa1", "Zmiana hasła", ""},
        {"Uytkownicyprogramu1", "Użytkownicy programu", ""},
        {"ImportujdaneDOS1", "Importuj dane DOS", ""},
        {"Wybr1", "Wybierz...", ""},
    };
    for (const Item& it : items) {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(it.name));
        // A fatal check, since the next lines dereference the pointer; the row's name in the
        // message tells which entry failed.
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.text)) << it.name;
        // toString() gives the portable form of a key sequence by default, so the table's "Ctrl+O"
        // style matches whatever the platform's own notation is.
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(it.key)) << it.name;
    }
    struct Menu {
        const char* name;
        const char* title;
    };
    const Menu menus[] = {{"Plik1", "&Plik"},           {"System1", "&Centrala"},
                          {"Komunikacja1", "&Komunikacja"}, {"Pomoc1", "P&omoc"},
                          {"Nowacentrala1", "Nowy"},     {"Konfiguracja1", "Konfiguracja"},
                          {"Polacz_z", "Połącz lokalnie z..."}};
    for (const Menu& m : menus) {
        auto* menu = w.findChild<QMenu*>(QString::fromLatin1(m.name));
        ASSERT_NE(menu, nullptr) << m.name;
        EXPECT_EQ(menu->title(), QString::fromUtf8(m.title)) << m.name;
    }
    // The four menus of the bar, in order.
    QStringList bar;
    // Takes the order from the menu bar itself, which findChild could not show. Each entry of the
    // bar must own a menu, because its name is read without a null check.
    for (QAction* a : w.menuBar()->actions()) bar << a->menu()->objectName();
    EXPECT_EQ(bar, QStringList({"Plik1", "System1", "Komunikacja1", "Pomoc1"}));
    // Tags of the new data set items and the recent files.
    const std::pair<const char*, int> tags[] = {{"Zol1", 80}, {"ZolV1081", 88}, {"DaxV21", 98}, {"DaxV4plus1", 100},
                                                {"HalkV21", 2}, {"HalkV31", 3},  {"HalkV4plus1", 4}, {"Halkv431", 5},
                                                {"Halkv461", 6}, {"f1", 0},      {"F6", 5}};
    // The tags are plain numbers kept on the actions. The recent file entries count from zero, so
    // the sixth carries 5, the same number as one of the new data set items; a tag alone does not
    // tell the two groups apart.
    for (const auto& [name, tag] : tags)
        EXPECT_EQ(TForm1::ActionTag(w.findChild<QAction*>(QString::fromLatin1(name))), tag) << name;
    EXPECT_FALSE(w.f1->isVisible());
    EXPECT_TRUE(w.RS2321->isCheckable() && w.Modem1->isCheckable());
}

TEST_F(MainWindowTest, ToolbarGaugesAndStatusPanelsExistWithTheirHints)
{
    TForm1& w = Make();
    const std::pair<const char*, const char*> buttons[] = {
        {"ToolButton1", "Dane centrali alarmowej"}, {"TB_events", "Zdarzenia"},
        {"ToolButtonRd", "Odczyt"},               {"ToolButtonWR", "Zapis"},
        {"ToolButtonCancel", "Przerwij transmisję"}, {"ToolButtonRdEv", "Odczyt zdarzeń"},
        {"ToolButtonOnLn", "Tryb ON-LINE"},       {"ToolButtonModem", "Modem"},
        {"ToolButtonKonf", "Konfiguracja"},       {"ToolButton2", "Tablica HEX"},
        {"ToolButton5", "Testy"},                 {"ToolButton8", "Wyjście z programu"},
        {"ToolButton7", nullptr},
    };
    // A null hint, as for ToolButton7, means only the button's presence is checked here; its popup
    // menu is compared further down.
    for (const auto& [name, hint] : buttons) {
        auto* b = w.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        if (hint) {
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << name;
        }
    }
    EXPECT_FALSE(w.ToolButtonCancel->isEnabled());
    EXPECT_TRUE(w.ToolButtonModem->isCheckable());
    EXPECT_EQ(w.ToolButton7->menu(), w.PopupMenuPrn);
    for (const char* name : {"G1", "G2", "G3"}) EXPECT_NE(w.findChild<TGauge*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w.G3->toolTip(), QStringLiteral("Zajętość bufora"));
    for (const char* name : {"ToolBar1", "ToolBar2", "ToolBar3"})
        EXPECT_NE(w.findChild<QToolBar*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"LabelHint", "Label1"}) EXPECT_NE(w.findChild<QLabel*>(QString::fromLatin1(name)), nullptr);
    ASSERT_NE(w.findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);
    // The port as it is stored (none at a first start), not the design text.
    EXPECT_EQ(w.StatusPanelText(0), PortChosen(RsPortSettings) ? RsPortSettings.PortName() : QStringLiteral("Brak portu"));
    w.SetStatusPanelText(1, QStringLiteral("HalkV4"));
    EXPECT_EQ(w.StatusPanelText(1), QStringLiteral("HalkV4"));
    for (const char* name : {"TmrRsTout", "TimerMSG"}) EXPECT_NE(w.findChild<QTimer*>(QString::fromLatin1(name)), nullptr);
    // Intervals are in milliseconds. The message timer is short and must be idle after creation,
    // since it is started only when a message is waiting.
    EXPECT_EQ(w.TmrRsTout->interval(), 2000);
    EXPECT_EQ(w.TimerMSG->interval(), 5);
    EXPECT_FALSE(w.TimerMSG->isActive());
    EXPECT_EQ(w.OpenDialog1->windowTitle(), QStringLiteral("Otwórz plik danych"));

    w.ApplicationHint(QStringLiteral("Odczyt"));
    EXPECT_EQ(w.LabelHint->text(), QStringLiteral("Odczyt"));
    // A hint with a carriage return in it leaves the label empty; it is not cut at the first line,
    // nor does the previous hint stay.
    w.ApplicationHint(QStringLiteral("dwa\rwiersze"));
    EXPECT_EQ(w.LabelHint->text(), QString());

    // Pressing the status bar turns the link gauge yellow until the release
    // (the press also opens the closed RS-232 link, which has no port here:
    // the machine's own serial ports are kept out of it).
    {
        // Every device path is replaced by one that does not exist, so the opening attempted by
        // the press fails the same way on any machine. The recorder that follows takes the
        // resulting box, which would otherwise wait for a user.
        for (QString& path : ComDevicePaths) path = QStringLiteral("/dev/zelmont-missing");
        test::MessageRecorder boxes;
        // The resting colour is taken from the window's palette and not written as a constant, so
        // the check holds under any style or theme.
        const QColor face = w.palette().color(QPalette::Button);
        EXPECT_EQ(w.G2->Color(), face);
        QTest::mousePress(w.StatusBar1, Qt::LeftButton);
        EXPECT_EQ(w.G2->Color(), QColor(Qt::yellow));
        EXPECT_EQ(boxes.Messages().size(), 1u);
        QTest::mouseRelease(w.StatusBar1, Qt::LeftButton);
        EXPECT_EQ(w.G2->Color(), face);
        // The label must react as the status bar does. The number of boxes is not checked for this
        // second press, only the colour going yellow and back.
        QTest::mousePress(w.Label1, Qt::LeftButton);
        EXPECT_EQ(w.G2->Color(), QColor(Qt::yellow));
        QTest::mouseRelease(w.Label1, Qt::LeftButton);
        EXPECT_EQ(w.G2->Color(), face);
    }
    w.G1->SetMaxValue(200);
    // With a maximum of 200, a progress of 50 is 50 * 100 / 200 = 25 percent; a gauge still
    // working on a range of 100 would report 50.
    w.G1->SetProgress(50);
    EXPECT_EQ(w.G1->PercentDone(), 25);
}

// Plants wrong values in the globals first and then creates the window, so each check proves that
// the start-up set the value and did not merely find it right already.
TEST_F(MainWindowTest, CreationSetsTheStartValuesAndCallsTheJoinedSteps)
{
    QFile::remove(Registry::FilePath()); // nothing stored yet
    PanelIdList = QStringList{QStringLiteral("stale")};
    ParamDictionary.clear();
    // These differ from the expected start values on purpose: type 4 must become 80, state 5 must
    // become 0, and the local session flag must drop to false.
    PanelType = 4;
    CommState = 5;
    LocalSession = true;
    PendingInfoMessage = QStringLiteral("x");
    RecentFiles = QStringList{QStringLiteral("stary")};
    QFile::remove(Registry::FilePath()); // nothing stored yet
    TForm1& w = Make();
    // The steps of the start-up, each the program's own routine.
    EXPECT_EQ(DataFileKey, UserTable[1].Password) << "the user table, the main user's password as the key";
    EXPECT_FALSE(ParamDictionary.empty()) << "the smallest family's dictionary";
    ASSERT_NE(SerialPort, nullptr);
    EXPECT_EQ(SerialPort->parent(), &w) << "the serial link lives with the window";
    // With no modem in use after the start, the active link has to be the same object as the
    // serial link, not a second one.
    EXPECT_EQ(ActiveLink(), SerialPort);
    EXPECT_FALSE(PanelIdList.contains(QStringLiteral("stale"))) << "the data directory scanned anew";
    EXPECT_EQ(PanelType, 80);
    EXPECT_EQ(CommState, 0);
    EXPECT_FALSE(LocalSession);
    EXPECT_EQ(LoggedUser, -1);
    EXPECT_EQ(w.Tag, 6666);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_FALSE(RecentFiles.contains(QStringLiteral("stary"))) << "the list is the stored one, read anew";
    EXPECT_EQ(w.windowTitle(), ProgramBaseName());
    EXPECT_EQ(RegistryKey, QStringLiteral("Software\\Dravo\\") + ProgramBaseName());
    EXPECT_TRUE(HelpFile.endsWith(QStringLiteral("Zelmont.hlp")));
    EXPECT_EQ(StatusFamilyName[2], QStringLiteral("Halk"));
    // Without "/serw" the service views stay hidden.
    EXPECT_TRUE(w.ToolBar3->isHidden());
    EXPECT_FALSE(w.N16->isVisible());
}

TEST_F(MainWindowTest, ServiceSwitchShowsTheServiceToolbar)
{
    // The switch counts only as the first argument after the program name and only in lower case:
    // "/SERW" fails, and so does "/serw" placed after another argument.
    EXPECT_TRUE(IsServiceSwitch({QStringLiteral("zelmont"), QStringLiteral("/serw")}));
    EXPECT_FALSE(IsServiceSwitch({QStringLiteral("zelmont"), QStringLiteral("/SERW")}));
    EXPECT_FALSE(IsServiceSwitch({QStringLiteral("zelmont"), QStringLiteral("x"), QStringLiteral("/serw")}));
    // Set before Make(), because the service toolbar is expected to be visible or hidden as soon
    // as the window has been built.
    ServiceMode = true;
    TForm1& w = Make();
    // isHidden() is asked instead of isVisible(): a child widget reports itself as not visible
    // until its window is shown, which would hide the difference tested here.
    EXPECT_FALSE(w.ToolBar3->isHidden());
    EXPECT_TRUE(w.N16->isVisible());
}

TEST_F(MainWindowTest, EditionChangesNewItemsAndFamilyNames)
{
    // The override replaces the string that gives the edition code. It has to exist before the
    // window is made, since captions, registry key, family names and help file are all chosen
    // during creation.
    test::StringOverride edition(65272, QStringLiteral("ENV"));
    TForm1& w = Make();
    EXPECT_EQ(w.Zol1->text(), QStringLiteral("Lantoz"));
    EXPECT_EQ(w.DaxV4plus1->text(), QStringLiteral("Lantad"));
    EXPECT_EQ(w.HalkV4plus1->text(), QStringLiteral("Lantahkv4"));
    EXPECT_EQ(w.Halkv431->text(), QStringLiteral("Lantahkv5 (v4.3...)"));
    // Unlike a widget, an action keeps its own visible flag, so the check means something although
    // the window has not been shown.
    for (QAction* a : {w.DaxV21, w.HalkV21, w.HalkV31, w.N4, w.ImportujdaneDOS1}) EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_EQ(RegistryKey, QStringLiteral("Software\\Vintrel\\") + ProgramBaseName());
    EXPECT_EQ(StatusFamilyName[0], QStringLiteral("Lantoz"));
    EXPECT_TRUE(HelpFile.endsWith(QStringLiteral("Lant.hlp")));
}

// Needs no fixture or window: the settings are computed from the edition code and the base name
// passed in, here "zel", which becomes the last part of each registry key.
TEST(EditionTable, EveryEditionHasItsKeyHelpAndNames)
{
    struct Row {
        const char* code;
        const char* key;
        const char* help;
        const char* largest;
    };
    const Row rows[] = {
        {"PL", "Software\\Dravo\\zel", "Zelmont.hlp", "Halk"},  {"GE", "Software\\Dravo\\zel", "Zelmont.hlp", "Halk"},
        {"ENM", "Software\\Morlake\\zel", "Pernot.hlp", "Rovet"}, {"ENV", "Software\\Vintrel\\zel", "Lant.hlp", "Lantahk"},
        {"DRW", "Software\\zel", "Zelmonte.hlp", "Halk"},       {"RU", "Software\\Dravo\\zel", "Zelmonte.hlp", "Halk"},
    };
    // Only index 2 of the family names is compared, the one the table calls the largest; a change
    // to the other names would not be noticed here.
    for (const Row& r : rows) {
        const EditionSettings e = EditionSettingsFor(QString::fromLatin1(r.code), QStringLiteral("zel"));
        EXPECT_EQ(e.registryKey, QString::fromLatin1(r.key)) << r.code;
        EXPECT_EQ(e.helpFile, QString::fromLatin1(r.help)) << r.code;
        EXPECT_EQ(e.familyNames[2], QString::fromLatin1(r.largest)) << r.code;
    }
    // With no override in force the program's own string table must give the Polish edition, which
    // is what the other tests' captions rest on.
    EXPECT_EQ(EditionCode(), QStringLiteral("PL"));
}

// A session that is not local blocks closing: FormClose() returns false, asks nothing and shows
// the session window instead. The same communication state with a local session goes on to the
// usual question.
TEST_F(MainWindowTest, ClosingDuringAModemSessionBringsUpTheSessionWindow)
{
    TForm1& w = Make();
    // The main window is the parent and so the owner; FormModProc is only a global pointer to the
    // same object.
    auto* session = new TFormModProc(&w);
    FormModProc = session;
    test::MessageRecorder rec(MsgResult::Yes);
    CommState = 10;
    LocalSession = false;
    EXPECT_FALSE(w.FormClose());
    EXPECT_TRUE(rec.Messages().empty());
    EXPECT_TRUE(session->isVisible());
    session->hide();
    // The same state over a local connection asks as usual.
    LocalSession = true;
    EXPECT_TRUE(w.FormClose());
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text,
              QStringLiteral("Czy na pewno chcesz zamknąć program  ") + ProgramBaseName() + QStringLiteral("? \n"));
    // Cleared by hand because the session window is deleted along with the main window in
    // TearDown, which would leave the global pointing at a dead object.
    FormModProc = nullptr;
    ResetModemSession(); // the session window's show started the session's timer
}

TEST_F(MainWindowTest, ClosingAnsweredNoOrCancelledSaveKeepsTheProgram)
{
    TForm1& w = Make();
    QFile::remove(Registry::FilePath());
    {
        test::MessageRecorder rec(MsgResult::No);
        EXPECT_FALSE(w.FormClose());
    }
    {
        // A changed data set whose save question is cancelled.
        QTemporaryDir dir;
        // The trailing slash is needed because the directory is joined to bare file names such as
        // "A.C04".
        DataDirectory = dir.path() + u'/';
        LoggedUser = 1;
        DataFileBuffer image{};
        ASSERT_TRUE(WriteDataFile(dir.filePath(QStringLiteral("A.C04")), image.data(), DataFileKey));
        DataFileName = QStringLiteral("A.C04");
        // Flipping one bit makes the data in memory differ from what it held before, whatever that
        // was, so closing finds a change to ask about.
        PanelData[5] ^= 1;
        test::MessageRecorder rec(MsgResult::Yes);
        // Queued answers are used in order, so they must follow the order of the boxes: first the
        // closing question, then the one about saving. Cancelling the second must keep the program
        // open even though the first was answered with Yes.
        rec.QueueAnswer(MsgResult::Yes);    // close the program?
        rec.QueueAnswer(MsgResult::Cancel); // save the changes?
        EXPECT_FALSE(w.FormClose());
        ASSERT_EQ(rec.Messages().size(), 2u);
        EXPECT_EQ(rec.Messages()[1].text, QStringLiteral("Zapisać zmiany do pliku \"A.C04\"?"));
        DataFileName.clear();
        DataDirectory.clear();
        QFile::remove(Registry::FilePath());
    }
    EXPECT_FALSE(QFile::exists(Registry::FilePath())) << "nothing stored";
    EXPECT_TRUE(PosValue().isEmpty());
}

// Covers data read from a panel and never saved, which has its own question text without a file
// name. Saving needs a logged user with the right to do it, hence the user and rights set below.
TEST_F(MainWindowTest, ClosingAsksToSaveDataReadAndNotSaved)
{
    // The read flag the communication engines leave.
    TForm1& w = Make();
    {
        test::MessageRecorder rec(MsgResult::Yes);
        UnsavedRead = true;
        LoggedUser = 1; // a user who may save: Save as opens its dialog
        UserTable[1].Rights = rtAll;
        // Save as is cancelled (no file chosen): the program stays.
        EXPECT_FALSE(w.FormClose());
        ASSERT_EQ(rec.Messages().size(), 2u);
        EXPECT_EQ(rec.Messages()[1].text, QStringLiteral("Zapisać odczytane dane na dysku? "));
    }
    {
        test::MessageRecorder rec(MsgResult::No);
        // With the flag cleared and "No" as the answer, one box is all that may appear: the
        // refusal ends the closing before any question about data.
        UnsavedRead = false;
        EXPECT_FALSE(w.FormClose()); // "No" to the closing question
        EXPECT_EQ(rec.Messages().size(), 1u);
    }
}

// Follows an accepted closing from end to end. Both links are marked open and a radio base window
// is shown, so that each clean-up step has something to undo.
TEST_F(MainWindowTest, AcceptedClosingEndsTheLinksAndStoresPlacementAndConfiguration)
{
    TForm1& w = Make();
    // Both links open on the program's serial link; a radio base window shows.
    test::PtyPair rs, modem;
    test::UseDevice(RsPortSettings, 1, rs.SlavePath());
    test::UseDevice(ModemPortSettings, 2, modem.SlavePath());
    PanelType = 4;
    OpenLink(RsPortSettings, false);
    ASSERT_EQ(RsPortSettings.Open, 1);
    // Set directly and not through OpenLink(), so the one serial port stays on the RS-232 device
    // while closing still has to clear both records.
    ModemPortSettings.Open = 1; // the second record on the one port
    // The program's radio base window, on this main window's MDI area.
    w.show();
    ASSERT_NE(CreateRadioBaseWindow(w.MdiArea()), nullptr);
    ASSERT_TRUE(FormRbz && FormRbz->IsShowing());
    // Removed just before closing, so that finding the file afterwards proves the closing wrote
    // it.
    QFile::remove(Registry::FilePath());
    w.setGeometry(60, 70, 640, 480);
    // A changed title makes it visible that closing puts the program's base name back.
    w.setWindowTitle(QStringLiteral("zmieniony tytuł"));
    QStringList sounds;
    SetSoundSink([&](const QString& n) { sounds << n; });
    test::MessageRecorder rec(MsgResult::Yes);
    ClearTrace();
    EXPECT_TRUE(w.FormClose());
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // joined to the "E" it would be read as the single byte 0x1E.
    EXPECT_TRUE(rs.ReadAvailable(1000).startsWith(QByteArrayLiteral("\x01" "EX.DWNL\r")))
        << "the panel on RS-232 is told first";
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_EQ(ModemPortSettings.Open, 0);
    EXPECT_FALSE(SerialPort->Comm().IsOpen());
    // No event loop runs in this test, so objects marked for deferred deletion would stay alive;
    // delivering those events by hand lets the radio base window go before its pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormRbz, nullptr) << "the radio base window closed";
    EXPECT_TRUE(QFile::exists(Registry::FilePath())) << "the configuration written";
    EXPECT_EQ(sounds, QStringList({"DING"}));
    EXPECT_EQ(w.windowTitle(), ProgramBaseName());
    // The stored value comes back as hex text and is turned into bytes again before decoding. Only
    // the size is compared, not the position, which a window manager may shift.
    const Placement p = DecodePlacement(QByteArray::fromHex(PosValue().toLatin1()));
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 480);
}

// This edition takes its closing question from the string table as it stands, without the program
// name that the default edition puts into the text.
TEST_F(MainWindowTest, GeEditionAsksWithTheResourceTextAlone)
{
    test::StringOverride edition(65272, QStringLiteral("GE"));
    TForm1& w = Make();
    test::MessageRecorder rec(MsgResult::No);
    EXPECT_FALSE(w.FormClose());
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, LoadStr(64868));
}

TEST_F(MainWindowTest, WindowShownHeadlessClosesThroughTheExitCommand)
{
    TForm1& w = Make();
    w.show();
    // Waits until the window is really on screen, so that the later check that it is not visible
    // shows the effect of the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Must be in place before the click: the click runs the whole closing at once, question
    // included, and returns only when that is done.
    test::MessageRecorder rec(MsgResult::Yes);
    w.ToolButton8->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Closing());
    EXPECT_EQ(rec.Messages().size(), 1u);
}

TEST_F(MainWindowTest, DeferredMessageIsShownOnTheTimerTickNotAtOnce)
{
    TForm1& w = Make();
    test::MessageRecorder rec;
    PendingErrorMessage = QStringLiteral("Centrala alarmowa nie odpowiada.");
    // Only starts the timer. The caller goes on without being held up by a modal box, which is why
    // no message may be recorded until events are processed.
    ShowDeferredMessage();
    EXPECT_TRUE(w.TimerMSG->isActive());
    EXPECT_TRUE(rec.Messages().empty()) << "no box inside the caller";
    // Processes events until a box is recorded and gives up after 5000 ms. The timer is due after
    // 5 ms, so the long limit costs time only when the message fails to come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rec.Messages().empty(); }, 5000));
    // The timer must have stopped itself on the tick; left running, it would fire again every few
    // milliseconds.
    EXPECT_FALSE(w.TimerMSG->isActive());
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Centrala alarmowa nie odpowiada."));
}

} // namespace
} // namespace zel
