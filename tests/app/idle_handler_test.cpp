#include "comm/new_codes_dialog.h"
#include "app/app_startup.h"
#include "app/wiring.h"
#include "comm/halk_keypad_window.h"
#include "comm/dax_keypad_window.h"
#include "comm/link_control.h"
#include "comm/zol_keypad_window.h"
#include "core/link_trace.h"
#include "test_support.h"
#include "core/config.h"
#include "core/globals.h"
#include "app/idle_handler.h"
#include "app/main_window.h"
#include "core/users.h"
#include "core/param_dictionary.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace zel;

namespace {

class IdleHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetConfig();
        ResetUsers();
        WireProgram();
        ClearTrace();
        form = std::make_unique<TForm1>();
        // Not shown: no idle call runs until a test shows the window or calls it.
        UserTable[2] = ProgramUser{QStringLiteral("czyt"), QStringLiteral("Czytelnik"), rtRead};
    }
    void TearDown() override
    {
        form.reset();
        ResetConfig();
        ResetUsers();
        ResetGlobals();
    }
    bool Enabled(const char* name) const
    {
        QObject* o = form->findChild<QObject*>(QLatin1String(name));
        EXPECT_TRUE(o) << name;
        return o && o->property("enabled").toBool();
    }
    bool Visible(const char* name) const
    {
        auto* a = form->findChild<QAction*>(QLatin1String(name));
        return a && a->isVisible();
    }
    // Runs the event loop until the dispatcher is about to wait: the main
    // window's idle work (connected first) has run by then. The timer only
    // bounds a failing test.
    static void RunUntilTheQueueEmpties()
    {
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                         &QEventLoop::quit);
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(5000);
        loop.exec();
    }
    std::unique_ptr<TForm1> form;
};

// Counts what an idle call changes on the main window's controls: enabled,
// checked and text of the actions, enabled and title changes of the widgets,
// and every event that reaches a control.
class ChangeCounter : public QObject {
public:
    explicit ChangeCounter(TForm1& form) : form_(form)
    {
        for (QAction* a : form.findChildren<QAction*>())
            connect(a, &QAction::changed, this, [this, a] { changed << a->objectName(); });
        qApp->installEventFilter(this);
    }
    ~ChangeCounter() override { qApp->removeEventFilter(this); }
    QStringList changed; // object names, one entry per change
    int events = 0;      // events delivered to the window or its controls

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &form_ || form_.isAncestorOf(qobject_cast<QWidget*>(watched))) {
            ++events;
            if (e->type() == QEvent::EnabledChange || e->type() == QEvent::WindowTitleChange)
                changed << watched->objectName();
        }
        return false;
    }

private:
    TForm1& form_;
};

} // namespace

TEST_F(IdleHandlerTest, ControlsFollowStateTypeAndRights)
{
    struct {
        const char* what;
        int user;
        uint8_t state;
        uint8_t type;
        bool read, write, events, cancel, konf, print;
    } cases[] = {
        {"main user, idle", 1, 0, 4, true, true, true, false, true, true},
        {"main user, reading", 1, 1, 4, false, false, false, true, false, true},
        {"main user, session idle", 1, 9, 4, true, true, true, true, false, true},
        {"main user, modem up", 1, 8, 4, false, false, false, false, false, true},
        {"reader only", 2, 0, 4, true, false, false, false, false, false},
        {"GSM data", 1, 0, 244, true, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        LoggedUser = c.user;
        CommState = c.state;
        PanelType = c.type;
        ApplicationIdle(*form);
        ApplicationIdle(*form); // the event list button follows on the next call
        EXPECT_EQ(Enabled("ToolButtonRd"), c.read) << c.what;
        EXPECT_EQ(Enabled("Odczyt1"), c.read) << c.what;
        EXPECT_EQ(Enabled("ToolButtonWR"), c.write) << c.what;
        EXPECT_EQ(Enabled("Zapis1"), c.write) << c.what;
        EXPECT_EQ(Enabled("ToolButtonRdEv"), c.events) << c.what;
        EXPECT_EQ(Enabled("TB_events"), c.events) << c.what;
        EXPECT_EQ(Enabled("ToolButtonCancel"), c.cancel) << c.what;
        EXPECT_EQ(Enabled("ToolButtonKonf"), c.konf) << c.what;
        EXPECT_EQ(Enabled("Konfiguracja2"), c.konf) << c.what;
        EXPECT_EQ(Enabled("ToolButton7"), c.print) << c.what;
    }
}

TEST_F(IdleHandlerTest, OpensTheRsPortOnceAndFallsBackFromOnline)
{
    // A port that cannot be opened stays closed, silently, and is tried once.
    test::MessageRecorder rec;
    ComDevicePaths[0] = QStringLiteral("/dev/zelmont-missing");
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    const auto tries = [] { return test::TraceCount(QStringLiteral("Port Com1: ")); };
    LoggedUser = 1;
    form->Tag = 6666;
    PanelType = 80; // Zol: the RS-232 item is disabled, the port waits
    ApplicationIdle(*form);
    EXPECT_EQ(tries(), 0);
    EXPECT_FALSE(Enabled("RS2321"));
    PanelType = 4;
    ApplicationIdle(*form);
    ApplicationIdle(*form);
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(form->Tag, 0);
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_TRUE(rec.Messages().empty());

    // A port that opens: the idle handler's opening is the program's own link.
    test::PtyPair pty;
    test::UseDevice(RsPortSettings, 1, pty.SlavePath());
    form->Tag = 6666;
    ApplicationIdle(*form);
    EXPECT_EQ(RsPortSettings.Open, 1);
    CloseLink(RsPortSettings);

    CommState = csSessionOnline; // no keypad shows
    ApplicationIdle(*form);
    EXPECT_EQ(CommState, csSessionIdle);
    CommState = csRsOnline;
    ApplicationIdle(*form);
    EXPECT_EQ(CommState, csIdle);
    LocalSession = true;
    ApplicationIdle(*form);
    EXPECT_FALSE(LocalSession); // a local session ends with the idle state
}

TEST_F(IdleHandlerTest, NewCodesRequestIsClearedBeforeTheDialogRuns)
{
    // The request a session leaves in the shared flag.
    ProposeNewCodes = true;
    LoggedUser = 1;
    TFormNewPswd dialog;
    FormNewPswd = &dialog;
    int shown = 0;
    bool flagWhileShown = true;
    QObject::connect(&dialog, &QDialog::finished, [] {});
    form->Tag = 0; // the port's opening is not what this test is about
    QTimer::singleShot(0, &dialog, [&] {
        if (dialog.isVisible()) {
            ++shown;
            flagWhileShown = ProposeNewCodes;
            // A new idle call while the dialog shows must not open it again.
            ApplicationIdle(*form);
        }
        dialog.reject();
    });
    ApplicationIdle(*form);
    FormNewPswd = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(flagWhileShown);
    EXPECT_FALSE(ProposeNewCodes);
}

TEST_F(IdleHandlerTest, TitleAndMenus)
{
    LoggedUser = 1;
    DataFileName = QStringLiteral("Sklep.C04");
    ApplicationIdle(*form);
    EXPECT_EQ(form->windowTitle(), ProgramBaseName() + QStringLiteral(" - Sklep"));

    struct {
        uint8_t type;
        bool up, down;
        const char* upText;
    } cases[] = {{3, true, false, "4"}, {4, true, true, "5"}, {5, true, true, "6"}, {6, false, true, ""}, {2, false, false, ""}};
    for (const auto& c : cases) {
        PanelType = c.type;
        System1Click(*form);
        EXPECT_EQ(Visible("KonwertujdowersjiA1"), c.up) << int(c.type);
        EXPECT_EQ(Visible("KonwertujdowersjiB1"), c.down) << int(c.type);
        EXPECT_EQ(Visible("N12"), c.up || c.down) << int(c.type);
        if (c.up)
            EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("KonwertujdowersjiA1"))->text(),
                      QStringLiteral("Konwertuj wersję danych do HalkV") + QLatin1String(c.upText));
    }

    // A session that identified its panel: no conversion of the data.
    PanelType = 4;
    SessionConnected = true;
    System1Click(*form);
    EXPECT_FALSE(Enabled("KonwertujdowersjiA1"));
    EXPECT_FALSE(Enabled("KonwertujdowersjiB1"));
    SessionConnected = false;
    System1Click(*form);
    EXPECT_TRUE(Enabled("KonwertujdowersjiA1"));

    PanelType = 4;
    RsPortSettings.Open = 1;
    Komunikacja1Click(*form);
    EXPECT_TRUE(Enabled("Pol_HalkH"));
    EXPECT_TRUE(Enabled("Daxv4RS2321"));
    EXPECT_FALSE(Visible("Zakocz1"));
    ModemPortSettings.Open = 1;
    LocalSession = true;
    Komunikacja1Click(*form);
    EXPECT_FALSE(Enabled("Zolv1RS2321"));
    EXPECT_TRUE(Visible("Zakocz1"));
}

TEST_F(IdleHandlerTest, OnlinePollAndTimeOutCallTheSameEngineEntries)
{
    LoggedUser = 1;
    TFormKeypad halk;
    TFormKeypadDax dax;
    TFormKeypadZol zol;
    FormKeypad = &halk;
    FormKeypadDax = &dax;
    FormKeypadZol = &zol;
    struct Case {
        uint8_t type;
        QWidget* keypad;
        uint8_t idleState, onlineState;
        const char* call;
    } cases[] = {
        // The trace line each engine's request writes.
        {4, &halk, csIdle, csRsOnline, "ONLINE ?"},
        {4, &halk, csSessionIdle, csSessionOnline, "ON LINE ? "},
        {100, &dax, csSessionIdle, csSessionOnline, "ON LINE ? "},
        {80, &zol, csSessionIdle, csSessionOnline, "ODCZYT   , NB=71"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ClearTrace();
        PanelType = c.type;
        if (IsDaxType(c.type)) BuildDaxParamTable();
        else if (IsHalkType(c.type)) BuildHalkParamTable();
        // Shown while the link is busy: the window itself polls nothing.
        CommState = csLinkOpen;
        c.keypad->show();
        const QString line = QLatin1String(c.call);
        const auto count = [&] { return int(TraceLines().filter(QRegularExpression(u'^' + QRegularExpression::escape(line))).size()); };
        EXPECT_EQ(count(), 0);
        CommState = c.idleState;
        ApplicationIdle(*form); // the idle handler starts the poll
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(CommState, c.onlineState);
        TmrRsToutTimer(true); // the time-out repeats it
        EXPECT_EQ(count(), 2);
        c.keypad->hide();
        EXPECT_EQ(CommState, c.idleState) << "closing the keypad ends the on-line state";
    }
    StopLinkTimeout();
    FormKeypad = nullptr;
    FormKeypadDax = nullptr;
    FormKeypadZol = nullptr;
}

TEST_F(IdleHandlerTest, AnIdleCallWithNothingNewChangesNoControlAndPostsNoEvent)
{
    LoggedUser = 1;
    form->Tag = 0;
    DataFileName = QStringLiteral("Sklep.C04");
    ApplicationIdle(*form); // brings everything up to date
    ApplicationIdle(*form);
    QCoreApplication::sendPostedEvents();
    {
        ChangeCounter count(*form);
        ApplicationIdle(*form);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(count.changed.isEmpty()) << count.changed.join(u' ').toStdString();
        EXPECT_EQ(count.events, 0) << "nothing is left for the event loop: it goes back to sleep";
    }
    // A change of state changes exactly the controls it concerns.
    CommState = csRsRead;
    ChangeCounter count(*form);
    ApplicationIdle(*form);
    EXPECT_TRUE(count.changed.contains(QStringLiteral("ToolButtonCancel")));
    EXPECT_TRUE(count.changed.contains(QStringLiteral("ToolButtonRd")));
    EXPECT_FALSE(count.changed.contains(QStringLiteral("Zapiszjako1"))) << "the save right did not change";
    EXPECT_FALSE(count.changed.contains(QStringLiteral("Form1"))) << "the title did not change";
}

// Qt adds the caption of a maximised MDI child to the main window's title;
// the idle work sets the title only when its own part changes, so it does
// not fight Qt over it (a change wakes the loop for the next idle call).
TEST_F(IdleHandlerTest, AMaximisedChildsCaptionInTheTitleLeavesTheIdleProgramAsleep)
{
    LoggedUser = 1;
    form->Tag = 0;
    DataFileName = QStringLiteral("Sklep.C04");
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("Dane"));
    QMdiSubWindow* sub = form->MdiArea()->addSubWindow(child);
    form->show();
    sub->showMaximized();
    RunUntilTheQueueEmpties();
    RunUntilTheQueueEmpties();

    struct TitleChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::WindowTitleChange) ++count;
            return false;
        }
    } changes;
    form->installEventFilter(&changes);
    const int calls = form->IdleCalls();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    form->removeEventFilter(&changes);
    EXPECT_LE(changes.count, 1);
    EXPECT_LT(form->IdleCalls() - calls, 20) << "the loop slept";
    EXPECT_EQ(form->windowTitle(), ProgramBaseName() + QStringLiteral(" - Sklep - [Dane]"));

    // A new name still reaches the title, once.
    DataFileName = QStringLiteral("Dom.C04");
    changes.count = 0;
    form->installEventFilter(&changes);
    RunUntilTheQueueEmpties();
    RunUntilTheQueueEmpties();
    form->removeEventFilter(&changes);
    EXPECT_GE(changes.count, 1);
    EXPECT_LE(changes.count, 2) << "the program's title and Qt's caption after it";
    EXPECT_EQ(form->windowTitle(), ProgramBaseName() + QStringLiteral(" - Dom - [Dane]"));
    delete sub;
    form->hide();
}

TEST_F(IdleHandlerTest, IdleWorkRunsWhenTheEventQueueRunsEmptyOnceTheWindowShows)
{
    LoggedUser = 1;
    form->Tag = 0;
    RunUntilTheQueueEmpties();
    EXPECT_EQ(form->IdleCalls(), 0) << "no idle call before the window shows";

    form->show();
    RunUntilTheQueueEmpties();
    const int calls = form->IdleCalls();
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(form->ToolButtonCancel->isEnabled());

    // A state change is seen the next time the queue runs empty: no timer.
    CommState = csRsRead;
    RunUntilTheQueueEmpties();
    EXPECT_GT(form->IdleCalls(), calls);
    EXPECT_TRUE(form->ToolButtonCancel->isEnabled());
    EXPECT_FALSE(form->ToolButtonRd->isEnabled());
    CommState = csIdle;
    form->hide();
}

TEST_F(IdleHandlerTest, SaveStaysDisabledInTheOpenFileMenuForAnUnnamedDataSet)
{
    LoggedUser = 1; // every right, the save right too
    form->Tag = 0;
    DataFileName.clear();
    form->show();
    RunUntilTheQueueEmpties();
    EXPECT_TRUE(form->Zapisz1->isEnabled()) << "the save right enables it while the menu is closed";

    form->Plik1->popup(form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(form->Plik1->isVisible());
    EXPECT_FALSE(form->Zapisz1->isEnabled()) << "the menu's opening: no name, no Save";
    for (int i = 0; i < 3; ++i) RunUntilTheQueueEmpties();
    EXPECT_FALSE(form->Zapisz1->isEnabled()) << "the idle work leaves it while the menu shows";
    EXPECT_TRUE(form->Zapiszjako1->isEnabled());

    form->Plik1->hide();
    RunUntilTheQueueEmpties();
    EXPECT_TRUE(form->Zapisz1->isEnabled());

    DataFileName = QStringLiteral("Sklep.C04");
    form->Plik1->popup(form->mapToGlobal(QPoint(10, 10)));
    RunUntilTheQueueEmpties();
    EXPECT_TRUE(form->Zapisz1->isEnabled()) << "a named data set can be saved from the menu";
    form->Plik1->hide();
    form->hide();
}

TEST_F(IdleHandlerTest, TheOnLineMenuItemFollowsTheRightsTableAsItsButtonDoes)
{
    struct {
        const char* what;
        int user;
        uint8_t state, type;
        bool onLine;
    } cases[] = {
        {"main user, idle", 1, 0, 4, true},
        {"reader, session idle", 2, 9, 100, true},
        {"main user, reading", 1, 1, 4, false},
        {"no read right", 3, 0, 4, false},
        {"radio base data", 1, 0, 225, false},
        {"GSM data", 1, 0, 244, false},
    };
    UserTable[3] = ProgramUser{QStringLiteral("zapis"), QStringLiteral("Bez odczytu"), rtWrite | rtEvents};
    for (const auto& c : cases) {
        LoggedUser = c.user;
        CommState = c.state;
        PanelType = c.type;
        ApplicationIdle(*form);
        EXPECT_EQ(Enabled("OnLine1"), c.onLine) << c.what;
        EXPECT_EQ(Enabled("ToolButtonOnLn"), c.onLine) << c.what;
    }
}
