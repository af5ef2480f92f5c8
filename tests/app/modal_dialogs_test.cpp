// The program's modal dialogs and its windows that stay on top: every modal
// dialog, its message boxes, its file dialogs and its own dialogs, goes above
// the link trace window and the session window; a dialog opened again
// starts on its default button; the trace window opens at its designed size
// below the main window's toolbars; a file dialog's completion list goes
// with the dialog; the program's own windows are the main window's, which
// window managers keep them above.
#include "commands_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/print_section_dialog.h"
#include "comm/link_host.h"
#include "comm/link_trace_window.h"
#include "comm/modem_session.h"
#include "comm/session_window.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/id_list_dialog.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "events/event_list_window.h"
#include "events/event_strings.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFile>
#include <QDir>
#include <QDateTime>
#include <QStyle>
#include <QTreeView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace zel::test {
namespace {

// What a modal window had once it showed.
struct Shown {
    QString name;
    bool onTopHint = false;
    QWindow* transientParent = nullptr;
};

struct ModalDialogsTest : CommandsFixture {
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Real boxes and real file dialogs.
        messages.reset();
        SetFileDialogHook({});
        CreatePermanentForms();
        // Logged in, so no login dialog comes up when the main window shows;
        // no port is opened by the first idle call.
        LoggedUser = 1;
        Form1->Tag = 0;
        Form1->show();
    }
    void TearDown() override
    {
        DestroyPermanentForms();
        CommandsFixture::TearDown();
    }

    // Runs open(), which shows a modal window; once it shows, look() sees it
    // and then it is closed.
    Shown RunModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look = {})
    {
        Shown seen;
        QTimer::singleShot(0, Form1, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen.name = modal->objectName();
            seen.onTopHint = modal->windowFlags() & Qt::WindowStaysOnTopHint;
            seen.transientParent = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            // In front, as a window manager puts it, before the user acts.
            WaitUntilActive(modal);
            if (look) look(modal);
            if (QApplication::activeModalWidget() == modal) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
            }
        });
        open();
        return seen;
    }

    static void WaitUntilActive(QWidget* window)
    {
        QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000);
    }

    static void ShowBox() { ShowMessage(MsgKind::Information, QStringLiteral("Odczytano dane")); }
    void RunOpenDialog()
    {
        RunFileDialog(*Form1->OpenDialog1, {FileDialogKind::Open, QStringLiteral("Otwórz"), QStringLiteral("Dane|*.c??"),
                                            data, QString()});
    }
    static void ChooseCallInFile()
    {
        PanelIdList = {QStringLiteral("04") + QStringLiteral("12AB34FFFFFFFFFF") + QStringLiteral("56CD78EEEEEEEEEE") +
                       QStringLiteral("Bank.C04")};
        TheLinkHost()->ChooseMatchingDataFile(4, QStringLiteral("12AB34"), QStringLiteral("56CD78"));
        PanelIdList.clear();
    }
};

// The trace window stays on top: a modal dialog that shows meanwhile is
// transient for it (window managers keep it above), the program's boxes
// and file dialogs stay on top themselves too; with no such window showing
// they are an ordinary dialog of their own parent again.
TEST_F(ModalDialogsTest, AModalDialogGoesAboveTheWindowThatStaysOnTop)
{
    ASSERT_TRUE(ModalDialogsKeptAbove()) << "the program's wiring keeps them above";
    ToolButton5Click();
    ASSERT_TRUE(FormTesty->isVisible());
    QWindow* trace = FormTesty->windowHandle();

    struct Case {
        const char* what;
        std::function<void()> open;
        bool ownHint; // the program's doors give the hint as well
    } cases[] = {
        {"message box", [] { ShowBox(); }, true},
        {"open dialog", [this] { RunOpenDialog(); }, true},
        {"print sections", [] { Wybr1Click(); }, false},
        {"call-in file choice", [] { ChooseCallInFile(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown above = RunModal(c.open);
        ASSERT_FALSE(above.name.isNull()) << "it showed";
        EXPECT_EQ(above.transientParent, trace);
        if (c.ownHint) EXPECT_TRUE(above.onTopHint);
    }

    FormTesty->hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown alone = RunModal(c.open);
        ASSERT_FALSE(alone.name.isNull());
        EXPECT_NE(alone.transientParent, trace);
        EXPECT_FALSE(alone.onTopHint);
    }
}

// Two windows on top: the dialog goes above the one that came up last.
TEST_F(ModalDialogsTest, WithTwoWindowsOnTopTheDialogGoesAboveTheLastOne)
{
    ToolButton5Click();
    ModemProc.ShowWindow(); // as a session shows it
    EXPECT_EQ(RunModal([] { ShowBox(); }).transientParent, FormModProc->windowHandle());
    FormTesty->activateWindow();
    QApplication::setActiveWindow(FormTesty);
    EXPECT_EQ(RunModal([] { ShowBox(); }).transientParent, FormTesty->windowHandle());
    FormModProc->hide();
    ResetModemSession(); // the window's show started the session's timer
}

// A dialog above the window that stays on top gives the keyboard back to
// the window the user worked in when it closes (the main window's commands
// answer their keys again), not to the window it went above, also where the
// window manager hands that one the keyboard after the dialog closed; one
// that opened from the window on top gives it back to that one; a window
// that came up while it showed keeps it.
TEST_F(ModalDialogsTest, AClosedDialogLeavesActiveTheWindowThatWasActiveBefore)
{
    ToolButton5Click();
    ASSERT_TRUE(FormTesty->isVisible());
    const auto active = [](QWidget* w) { return [w] { return w; }; };
    struct Case {
        const char* what;
        QWidget* workedIn;
        std::function<void()> open;
        std::function<void(QWidget*)> look;
        std::function<void()> windowManager; // what it does once the dialog closed
        std::function<QWidget*()> activeAfter;
    } cases[] = {
        {"a box over the main window", Form1, [] { ShowBox(); }, {}, {}, active(Form1)},
        {"the print sections over the main window", Form1, [] { Wybr1Click(); }, {}, {}, active(Form1)},
        {"a box, the trace window given the keyboard", Form1, [] { ShowBox(); }, {},
         [] { FormTesty->activateWindow(); }, active(Form1)},
        {"a box over the trace window", FormTesty, [] { ShowBox(); }, {}, {}, active(FormTesty)},
        {"a box that closes as a window comes up", Form1, [] { ShowBox(); }, [](QWidget*) { TB_eventsClick(); }, {},
         [] { return static_cast<QWidget*>(FormEV); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user clicks into the window to work in it.
        QTest::mouseClick(c.workedIn, Qt::LeftButton);
        c.workedIn->activateWindow();
        WaitUntilActive(c.workedIn);
        ASSERT_TRUE(c.workedIn->isActiveWindow());
        ASSERT_FALSE(RunModal(c.open, c.look).name.isNull()) << "it showed";
        if (c.windowManager) c.windowManager();
        QWidget* expected = c.activeAfter();
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return expected->isActiveWindow(); }, 2000))
            << "active: " << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString());
    }
    delete FormEV;
    FormTesty->hide();
}

// "Wydruki": a print disables "Drukuj" while it runs, which gave the focus
// to "Anuluj": the next showing still starts on "Drukuj".
TEST_F(ModalDialogsTest, TheSecondOpeningOfThePrintDialogStartsOnItsDefaultButton)
{
    RunModal([] { Wybr1Click(); }, [](QWidget*) {
        FormPrn->BitBtn2->setFocus();
        FormPrn->BitBtn2->setEnabled(false);
        ASSERT_EQ(FormPrn->focusWidget(), FormPrn->BitBtn1);
    });
    QWidget* focus = nullptr;
    bool printIsDefault = false;
    RunModal([] { Wybr1Click(); }, [&](QWidget*) {
        focus = FormPrn->focusWidget();
        printIsDefault = FormPrn->BitBtn2->isDefault();
    });
    EXPECT_EQ(focus, FormPrn->BitBtn2);
    EXPECT_TRUE(printIsDefault);
}

// A dialog closed with one of its buttons does not start on it the next
// time: Enter is its default button's again ("Otwórz", not "Anuluj").
TEST_F(ModalDialogsTest, ADialogClosedWithAButtonStartsOnItsDefaultButtonAgain)
{
    PanelIdList = {QStringLiteral("04") + QStringLiteral("12AB34FFFFFFFFFF") + QStringLiteral("56CD78EEEEEEEEEE") +
                   QStringLiteral("Bank.C04")};
    const auto choose = [] { return TheLinkHost()->ChooseMatchingDataFile(4, QStringLiteral("12AB34"), QStringLiteral("56CD78")); };
    auto* cancel = FormIdList->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    ASSERT_TRUE(cancel);
    QTimer::singleShot(0, Form1, [cancel] {
        WaitUntilActive(FormIdList);
        cancel->setFocus();
        cancel->click();
    });
    EXPECT_EQ(choose(), -1);
    QWidget* focus = nullptr;
    QTimer::singleShot(0, Form1, [&] {
        WaitUntilActive(FormIdList);
        focus = FormIdList->focusWidget();
        QTest::keyClick(FormIdList, Qt::Key_Return);
    });
    EXPECT_EQ(choose(), 0) << "Enter opened the file";
    EXPECT_NE(focus, cancel);
    PanelIdList.clear();
}

// Enter in the name field while the completion list shows accepts the
// dialog: the list goes with it.
TEST_F(ModalDialogsTest, TheFileDialogsCompletionListGoesWithTheDialog)
{
    for (const char* name : {"panel1.C04", "panel2.C04"}) {
        QFile f(data + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog* dialog = Form1->OpenDialog1;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    QString chosen;
    bool listShowed = false;
    QTimer::singleShot(0, Form1, [&] {
        // The user types in the name field of the dialog in front.
        WaitUntilActive(dialog);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("panel1.C04"));
        // The dialog's file list is read in the background.
        listShowed = QTest::qWaitFor([&] { return field->completer() && field->completer()->popup()->isVisible(); }, 5000);
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field;
        QTest::keyClick(to, Qt::Key_Return);
        if (dialog->isVisible()) dialog->reject();
    });
    chosen = RunFileDialog(*dialog, {FileDialogKind::Open, QStringLiteral("Otwórz"), QStringLiteral("Dane|*.c??"), data,
                                     QString()});
    ASSERT_TRUE(listShowed);
    EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("panel1.C04"));
    EXPECT_FALSE(field->completer()->popup()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Qt's own folder dialog, which the configuration's "..." opens, lists the
// folders with their dates whole: every file dialog the program shows
// modally gets columns as wide as their texts.
TEST_F(ModalDialogsTest, QtsFolderDialogShowsTheFoldersDatesWhole)
{
    ASSERT_TRUE(QDir(data).mkpath(QStringLiteral("Oddzial")));
    FormKonf->show();
    QStringList cut;
    int dates = 0;
    auto* browse = FormKonf->findChild<QPushButton*>(QStringLiteral("BitBtnBrowse"));
    ASSERT_NE(browse, nullptr);
    RunModal([browse] { browse->click(); },
                                [&](QWidget* modal) {
                                    auto* view = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
                                    if (!view || !view->model()) return;
                                    qobject_cast<QFileDialog*>(modal)->setDirectory(data);
                                    const auto dated = [&] {
                                        const QModelIndex root = view->rootIndex();
                                        for (int r = 0; r < view->model()->rowCount(root); ++r)
                                            if (!view->model()->index(r, 3, root).data().toString().isEmpty()) return true;
                                        return false;
                                    };
                                    QTest::qWaitFor(dated, 5000);
                                    QCoreApplication::processEvents();
                                    const QModelIndex root = view->rootIndex();
                                    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                                    for (int r = 0; r < view->model()->rowCount(root); ++r) {
                                        const QString date = view->model()->index(r, 3, root).data().toString();
                                        if (date.isEmpty()) continue;
                                        ++dates;
                                        if (view->fontMetrics().horizontalAdvance(date) + 2 * margin > view->columnWidth(3))
                                            cut << date;
                                    }
                                });
    FormKonf->hide();
    EXPECT_GT(dates, 0) << "the folder and its date listed";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
}

// The program's questions that can destroy data answer No to Enter, as
// Qt's own overwrite question does; the others keep Yes.
TEST(MessageBoxDefaults, AQuestionThatCanDestroyDataDefaultsToTheSafeAnswer)
{
    struct Case {
        const char* what;
        std::function<MsgResult()> ask;
        QMessageBox::StandardButton byEnter;
        MsgResult answer;
    } cases[] = {
        {"replace a file", [] { return AskBeforeDestroying(QStringLiteral("Czy zastąpić go?")); }, QMessageBox::No, MsgResult::No},
        {"delete an entry", [] { return AskBeforeDestroying(QStringLiteral("Usunąć?"), MsgButtons::OkCancel); },
         QMessageBox::Cancel, MsgResult::Cancel},
        {"an ordinary question",
         [] { return ShowMessage(MsgKind::Confirmation, QStringLiteral("Zakończyć?"), MsgButtons::YesNo); }, QMessageBox::Yes,
         MsgResult::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons())
                if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault()) byDefault = box->standardButton(b);
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) box->reject();
        });
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_EQ(byDefault, c.byEnter);
    }
}

struct TraceWindowPlacementTest : ModalDialogsTest {
    void SetUp() override
    {
        ModalDialogsTest::SetUp();
        // A trace window with nothing stored for it (an earlier test's
        // window stored its placement as it went).
        delete FormTesty;
        ForgetPlacement();
        FormTesty = new TFormTesty(Form1);
    }
    void TearDown() override
    {
        delete FormTesty;
        FormTesty = nullptr;
        ForgetPlacement();
        ModalDialogsTest::TearDown();
    }
    static void ForgetPlacement()
    {
        Registry(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")}).DeleteValue(QStringLiteral("FormTesty"));
    }
    // The next start's window: the placement stored as this one goes.
    static void NewTraceWindow()
    {
        delete FormTesty;
        FormTesty = new TFormTesty(Form1);
    }
    static QRect Toolbars() { return {Form1->Panel1->mapToGlobal(QPoint(0, 0)), Form1->Panel1->size()}; }
};

// Nothing stored: it opens at its designed 696 x 600 (as much of the height
// as the room below the toolbars takes), at the desktop's right edge, clear
// of the main window's toolbars.
TEST_F(TraceWindowPlacementTest, ItOpensAtItsDesignedSizeBelowTheToolbars)
{
    ToolButton5Click();
    ASSERT_TRUE(FormTesty->isVisible());
    const QRect frame = FormTesty->frameGeometry();
    const QRect free = FormTesty->screen()->availableGeometry();
    EXPECT_FALSE(frame.intersects(Toolbars())) << "the toolbars stay in view";
    EXPECT_EQ(frame.top(), Toolbars().bottom() + 1);
    EXPECT_EQ(FormTesty->width(), 696);
    const int room = free.bottom() + 1 - frame.top() - (frame.height() - FormTesty->height());
    EXPECT_EQ(FormTesty->height(), std::max(std::min(600, room), FormTesty->minimumHeight()));
    if (free.width() >= frame.width()) EXPECT_EQ(frame.right(), free.right());
    else EXPECT_EQ(frame.left(), free.left());
    EXPECT_LE(FormTesty->minimumSizeHint().width(), 696) << "its tools fit its width";
}

// A placement stored (the user moved it) comes back at the next start and
// stays; a trace window never shown stores none (it would store the
// desktop's corner, where it then opened over the toolbars).
TEST_F(TraceWindowPlacementTest, AStoredPlacementComesBackAndOneNeverShownStoresNothing)
{
    const Registry pos(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
    NewTraceWindow();
    EXPECT_FALSE(pos.ValueExists(FormTesty->windowTitle())) << "never shown";

    ToolButton5Click();
    const QPoint moved = FormTesty->pos() + QPoint(-40, 30);
    FormTesty->move(moved);
    FormTesty->hide();
    NewTraceWindow();
    ASSERT_TRUE(pos.ValueExists(FormTesty->windowTitle()));
    ToolButton5Click();
    EXPECT_EQ(FormTesty->pos(), moved);
    EXPECT_EQ(FormTesty->width(), 696);
}

// The event list with nothing stored for it (an earlier test's window
// stored its placement as it went).
struct EventListPlacementTest : ModalDialogsTest {
    void SetUp() override
    {
        ModalDialogsTest::SetUp();
        ForgetEventList();
        // A saved Halk data set, whose events the read command reads into
        // the list; the command's messages (no port chosen) are answered.
        messages = std::make_unique<MessageRecorder>(MsgResult::No);
        ASSERT_TRUE(NewDataSet(4));
        DataFileName = QStringLiteral("Sklep.C04");
    }
    void TearDown() override
    {
        ForgetEventList();
        CommState = csIdle;
        ModalDialogsTest::TearDown();
    }
    static void ForgetEventList()
    {
        delete FormEV;
        // Kept under the window's name (and, before, under its caption).
        Registry pos(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
        pos.DeleteValue(QStringLiteral("FormEV"));
        pos.DeleteValue(LoadStr(evstr::kEvPlace));
    }
    static QRect OnScreen(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }
};

// Opened for the first time, by either of its commands, it stands clear of
// the main window's menu and toolbars; where it was moved it comes back;
// one never shown stores nothing.
TEST_F(EventListPlacementTest, ItOpensClearOfTheMenuAndToolbarsAndComesBackWhereItWasMoved)
{
    const struct {
        const char* what;
        void (*open)();
    } commands[] = {{"Zdarzenia", TB_eventsClick}, {"Odczyt zdarzeń", ToolButtonRdEvClick}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        ForgetEventList();
        c.open();
        ASSERT_TRUE(FormEV && FormEV->isVisible());
        const QRect frame = FormEV->frameGeometry();
        EXPECT_FALSE(frame.intersects(OnScreen(Form1->menuBar()))) << "the menu stays in view";
        EXPECT_FALSE(frame.intersects(OnScreen(Form1->Panel1))) << "the toolbars stay in view";
        EXPECT_TRUE(FormEV->screen()->availableGeometry().contains(frame)) << "on the screen";
        FormEV->hide();
    }

    const auto stored = [] {
        return Registry(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")}).ValueExists(QStringLiteral("FormEV"));
    };
    ForgetEventList();
    EventListWindow();
    delete FormEV;
    EXPECT_FALSE(stored()) << "never shown";

    TB_eventsClick();
    const QPoint moved = FormEV->pos() + QPoint(-30, 20);
    FormEV->move(moved);
    FormEV->hide();
    delete FormEV; // as the program ends
    ASSERT_TRUE(stored());
    TB_eventsClick();
    EXPECT_EQ(FormEV->pos(), moved);
    FormEV->hide();
}

// The windows of the program's own that are not inside the main window (the
// event list, the dialogs, the keypads, the link trace, the session window,
// the level chart ...) are the main window's: each is a dialog or tool
// window transient for it (or for a window of its own that is), and window
// managers keep such a window above the one it belongs to. So a click on the
// maximised main window's toolbar or menu, which raises it, leaves the event
// list in front, as made by any of its three commands. (The offscreen
// platform keeps no stacking order: what gives it is checked.)
TEST_F(EventListPlacementTest, TheProgramsOwnWindowsAreOwnedByTheMainWindowAndStayAboveIt)
{
    const auto ownedByMain = [](QWidget* w) {
        // The X11 platform gives the window manager the owner of a window of
        // the dialog or tool kind alone: a plain window with an owner is a
        // window of nobody's on the screen.
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Dialog && type != Qt::Tool) return false;
        w->winId(); // its window, as it has once shown
        for (QWindow* o = w->windowHandle()->transientParent(); o; o = o->transientParent())
            if (o == Form1->windowHandle()) return true;
        return false;
    };
    SetFileDialogHook([](const FileDialogRequest&) { return QString(); });
    const struct {
        const char* what;
        std::function<void()> open;
    } commands[] = {{"Zdarzenia", TB_eventsClick},
                    {"Odczyt zdarzeń", ToolButtonRdEvClick},
                    {"the trace window's event dump", [] { FormTesty->findChild<QPushButton*>(QStringLiteral("Button8"))->click(); }}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        ForgetEventList();
        c.open();
        ASSERT_TRUE(FormEV && FormEV->isVisible());
        // The toolbar's click raises the main window.
        Form1->raise();
        Form1->activateWindow();
        EXPECT_TRUE(FormEV->isVisible());
        EXPECT_TRUE(ownedByMain(FormEV)) << "the event list is the main window's";
        FormEV->hide();
    }
    SetFileDialogHook({});

    // Every other window the program has made by now.
    int walked = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w == Form1 || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
        ++walked;
        EXPECT_TRUE(ownedByMain(w)) << w->metaObject()->className() << " " << w->objectName().toStdString()
                                    << " is a window of nobody's";
    }
    EXPECT_GE(walked, 25) << "the permanent forms and the event list";
}

} // namespace
} // namespace zel::test
