// The virtual keypads live, end to end: the whole program (its permanent
// forms, its wiring, its idle handler) on one side of a pseudo-terminal, a
// panel simulator on the other, the keypad window shown by the main window's
// On-Line command. A code clicked on the window's key shapes reaches the
// simulated panel, which arms; the armed state comes back on the window's
// LEDs. One case for each keypad and link: Halk over RS-232, Halk and Dax
// over the modem-link frames (a session up, local), Zol in its session.
// And the keys as the user types them into the window that has the
// keyboard: Escape in a keypad is its close button (the leave-on-line
// question on the RS-232 link, the session window in a modem session), the
// trouble list and the clock dialog take the keyboard and give it back, the
// keypad brought back by "Pozostaw tryb On-Line" has it again, and the
// hint line says the session's state when the session window comes back.
#include "program_fixture.h"
#include "link_clock_double.h"
#include "sim_process_support.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/halk_rs_online.h"
#include "comm/halk_rs_protocol.h"
#include "comm/keypad_logic.h"
#include "comm/leave_online_dialog.h"
#include "comm/link_control.h"
#include "comm/modem_session.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad.h"
#include "comm/zol_keypad_window.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "platform/sounds.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>

namespace zel {
namespace {

using test::SimProcess;
using test::TraceCount;
using test::TraceHas;
using test::WaitFor;

constexpr int kLongWait = 40000; // bounds a failing test only

// The last trace lines, for a failure's message.
std::string TraceTail(int n = 30)
{
    const QStringList lines = TraceLines();
    return lines.mid(std::max(0, int(lines.size()) - n)).join(u'\n').toStdString();
}

// The user's answer (keys typed, a button clicked) in a window once it is
// the active one (a modal dialog's loop runs by then); a window the answer
// leaves open is closed, so that the test goes on and fails instead of
// waiting.
class AnswerWhenActive : public QObject {
public:
    AnswerWhenActive(QWidget* window, std::function<void()> answer) : window_(window), answer_(std::move(answer))
    {
        window->installEventFilter(this);
    }
    ~AnswerWhenActive() override { window_->removeEventFilter(this); }
    int answered = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == window_ && e->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, [this] {
                ++answered;
                answer_();
                if (window_->isVisible()) {
                    ADD_FAILURE() << "the answer left " << window_->objectName().toStdString() << " open";
                    window_->close();
                }
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> answer_;
};

class KeypadsOnline : public test::ProgramFixture {
protected:
    void StartSim(const QStringList& args)
    {
        StartSimulator(args);
        test::UseDevice(RsPortSettings, 1, sim->SlavePath());
    }
    QString Sim(const QString& command, const char* answer = "OK ")
    {
        return sim->Command(command, QString::fromLatin1(answer));
    }
    // A Halk panel (version 06) on the RS-232 link, its keypad shown by the
    // On-Line command and polled.
    void StartHalkOnline()
    {
        StartSim({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("06")});
        ASSERT_TRUE(NewDataSet(6));
        RS2321Click();
        ASSERT_EQ(RsPortSettings.Open, 1);
        ToolButtonOnLnClick();
        ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("ONLINE OK ")) >= 2; }, kLongWait)) << TraceTail();
    }
    // A session over the modem-link frames as the handshake leaves it.
    void SessionUp()
    {
        ASSERT_TRUE(OpenLink(CommLink::Rs, true)) << messages->Texts().toStdString() << TraceTail();
        CommState = csSessionIdle;
        LinkKind = 3;
        SessionConnected = true;
        LocalSession = true;
    }
    // The keys clicked with the mouse on the window's key shapes.
    static void Click(TKeypadWindow* keypad, std::initializer_list<int> codes)
    {
        for (int code : codes) {
            TZShape* key = keypad->KeyShape(code);
            ASSERT_NE(key, nullptr);
            ASSERT_TRUE(key->isVisible());
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
    // A key typed as the user types it: at the focused control of the
    // window that has the keyboard. Returns that window.
    static QWidget* Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return nullptr;
        QWidget* window = focus->window();
        QTest::keyClick(focus, key, modifiers);
        return window;
    }
    static bool HasTheKeyboard(QWidget* window)
    {
        return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000);
    }
    // The modal window that the next key or click brings up (none: null),
    // seen from inside it once it shows; the user answers with the button
    // named.
    static std::shared_ptr<QPointer<QWidget>> AnswerModal(const char* button)
    {
        auto seen = std::make_shared<QPointer<QWidget>>();
        QTimer::singleShot(0, qApp, [seen, button] {
            QWidget* modal = QApplication::activeModalWidget();
            *seen = modal;
            if (!modal) return;
            if (auto* b = modal->findChild<QPushButton*>(QLatin1String(button))) QTest::mouseClick(b, Qt::LeftButton);
            if (*seen && modal->isVisible()) modal->close();
        });
        return seen;
    }
    QString Requests() { return sim->Command(QStringLiteral("requests"), QStringLiteral("REQUESTS ")); }
};

TEST_F(KeypadsOnline, HalkOverRs232)
{
    StartSim({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("06"),
              QStringLiteral("--exit-delay"), QStringLiteral("0")});
    ASSERT_TRUE(NewDataSet(6));
    RS2321Click();
    ASSERT_EQ(RsPortSettings.Open, 1);
    ClearTrace();

    ToolButtonOnLnClick();
    ASSERT_TRUE(FormKeypad->isVisible());
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("ONLINE OK ")) >= 2; }, kLongWait)) << TraceTail();
    EXPECT_EQ(CommState, csRsOnline);
    EXPECT_EQ(FormKeypad->KeypadLeds[16]->Tag, blink::Dark) << "zone A disarmed";

    // Keypad B is chosen on its speed button; the code goes to the panel's keypad 1.
    QTest::mouseClick(FormKeypad->SpeedButtons[1], Qt::LeftButton);
    EXPECT_EQ(OnlineStatus.CurrentZone, 1);
    Click(FormKeypad, {1, 2, 3, 4, kKeyHash});
    EXPECT_EQ(OnlineStatus.KeyQueues[1].Length(), 5) << "keypad B's queue holds the keys";
    ASSERT_TRUE(WaitFor([] { return (OnlineStatus.ZoneState[1] & 0x40) != 0; }, kLongWait)) << TraceTail();
    EXPECT_TRUE(Sim(QStringLiteral("key log"), "KEYS ").contains(QLatin1String("1=1234#")));
    EXPECT_EQ(OnlineStatus.ZoneState[0] & 0x40, 0) << "zone A stays as it was";
    ASSERT_TRUE(WaitFor([] { return FormKeypad->KeypadLeds[17]->Tag == blink::Steady; }, kLongWait))
        << "zone B's LED lit on the keypad";
    EXPECT_TRUE(OnlineStatus.KeyQueues[1].IsEmpty()) << "the keys went out";
    EXPECT_TRUE(WaitFor([] { return FormKeypad->E5->text().isEmpty(); }, kLongWait)) << "and none shows pending";

    FormKeypad->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle; }));
}

// Escape in the Halk keypad on the RS-232 link is its "Zamknij": the
// leave-on-line question comes, and "Zakończ komunikację" ends the panel's
// on-line mode with the end-of-communication frame.
TEST_F(KeypadsOnline, EscapeInTheHalkKeypadAsksBeforeTheOnLineModeEnds)
{
    StartHalkOnline();
    if (HasFatalFailure()) return;

    ASSERT_TRUE(HasTheKeyboard(FormKeypad));
    const auto asked = AnswerModal("BitBtn1"); // "Zakończ komunikację"
    ASSERT_EQ(Type(Qt::Key_Escape), FormKeypad);
    EXPECT_TRUE(WaitFor([] { return !FormKeypad->isVisible(); }));
    EXPECT_EQ(asked->data(), static_cast<QWidget*>(FormOnLnOff)) << "the leave-on-line question";
    EXPECT_TRUE(WaitFor([this] { return Requests().contains(QLatin1String("end-comm=1")); }, kLongWait)) << Requests().toStdString();
    EXPECT_EQ(CommState, csIdle);
}

// The window manager of a desktop (openbox's, for one) as the offscreen
// platform is not: a tool window that maps gets no keyboard by it, the
// window that has the keyboard keeps it; only the program's asking
// (activateWindow) hands it over; and a window that closes with the
// keyboard hands it to the window it was transient for (the main window,
// for a dialog of the program's). While it lives, the window that had the
// keyboard when a tool window came up asks for it back at once, and the
// window a closed one was transient for asks for it at once, before
// anything the program asks afterwards.
class ToolWindowsMapWithoutTheKeyboard : public QObject {
public:
    ToolWindowsMapWithoutTheKeyboard() { qApp->installEventFilter(this); }
    ~ToolWindowsMapWithoutTheKeyboard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::ShowToParent) {
            // Sent once the window was mapped (the platform's activation of
            // it is queued by then).
            QWidget* had = QApplication::activeWindow();
            if (w->windowType() == Qt::Tool && had && had != w && had->windowHandle())
                had->windowHandle()->requestActivate();
        } else if (e->type() == QEvent::Hide && !QApplication::activeWindow()) {
            // Qt forgets the active window as it hides it: it had the keyboard.
            QWindow* handle = w->windowHandle();
            QWindow* below = handle ? handle->transientParent() : nullptr;
            if (below && below->isVisible()) below->requestActivate();
        }
        return false;
    }
};

// The trouble list takes the keyboard when it opens: Enter is its "OK",
// Escape closes it and nothing more; the keypad has the keyboard again
// and stays on-line.
TEST_F(KeypadsOnline, TheTroubleListTakesTheKeyboardAndGivesItBack)
{
    ToolWindowsMapWithoutTheKeyboard windowManager;
    StartHalkOnline();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(HasTheKeyboard(FormKeypad));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        QTest::mouseClick(FormKeypad->BitBtn1, Qt::LeftButton); // "Awarie"
        ASSERT_TRUE(FormAwarie->isVisible());
        EXPECT_TRUE(HasTheKeyboard(FormAwarie)) << "the list has the keyboard";
        // Were the keypad given the key, its close button would ask.
        const auto asked = AnswerModal("BitBtn3"); // "Nie przerywaj komunikacji"
        EXPECT_EQ(Type(key), FormAwarie);
        EXPECT_FALSE(FormAwarie->isVisible()) << "the list closed";
        QCoreApplication::processEvents();
        EXPECT_EQ(asked->data(), nullptr) << "no question";
        EXPECT_TRUE(FormKeypad->isVisible()) << "the keypad stays";
        EXPECT_TRUE(OnlineStatus.KeyQueues[0].IsEmpty()) << "no key went to the keypad";
        EXPECT_EQ(CommState, csRsOnline);
        EXPECT_TRUE(HasTheKeyboard(FormKeypad)) << "the keypad has the keyboard again";
        if (FormAwarie->isVisible()) FormAwarie->hide();
        if (!FormKeypad->isVisible()) break;
    }
}

// "Pozostaw tryb On-Line" (the keypad closed by Escape on the RS-232 link)
// brings the keypad back with the keyboard, as the trouble list's closing
// does: the keys typed next reach the panel without a click into the
// keypad first.
TEST_F(KeypadsOnline, TheKeypadComesBackWithTheKeyboardAfterStayingOnLine)
{
    ToolWindowsMapWithoutTheKeyboard windowManager;
    main->show(); // below the keypad and the question, as the program shows it
    StartHalkOnline();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(HasTheKeyboard(FormKeypad));

    AnswerWhenActive question(FormOnLnOff, [] { QTest::mouseClick(FormOnLnOff->BitBtn2, Qt::LeftButton); });
    ASSERT_EQ(Type(Qt::Key_Escape), FormKeypad);
    ASSERT_TRUE(WaitFor([&] { return question.answered == 1 && FormKeypad->isVisible(); }))
        << "\"Pozostaw tryb On-Line\" answered the question, the keypad came back";
    EXPECT_TRUE(WaitFor([this] { return Requests().contains(QLatin1String("stay-online=1")); }, kLongWait))
        << Requests().toStdString();
    ASSERT_TRUE(HasTheKeyboard(FormKeypad)) << "the keypad has the keyboard again";

    EXPECT_EQ(Type(Qt::Key_1), FormKeypad);
    EXPECT_EQ(Type(Qt::Key_2), FormKeypad);
    EXPECT_TRUE(WaitFor([this] { return Sim(QStringLiteral("key log"), "KEYS ").contains(QLatin1String("0=12")); },
                        kLongWait))
        << "the typed keys reached the panel's keypad A";
    EXPECT_EQ(CommState, csRsOnline);
}

// The Halk and Dax keypads over the modem-link frames.
struct FrameCase {
    const char* device;
    int type;
};
// Named by its device, so that the test's name stays the same from build to build.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.device; }

class KeypadsOnFrames : public KeypadsOnline, public ::testing::WithParamInterface<FrameCase> {
protected:
    // The panel with the data set's image, a local session, the keypad shown
    // by the On-Line command and polling.
    TKeypadWindow* StartOnline()
    {
        const FrameCase c = GetParam();
        EXPECT_TRUE(NewDataSet(c.type));
        // The panel holds the data set's image: it knows this computer's identifier.
        const QString imagePath = tmp.path() + QStringLiteral("/panel.bin");
        {
            QFile f(imagePath);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
        }
        StartSim({QStringLiteral("--device"), QLatin1String(c.device), QStringLiteral("--type"), QString::number(c.type),
                  QStringLiteral("--line"), QStringLiteral("57600,8N1"), QStringLiteral("--image"), imagePath});
        SessionUp();
        ToolButtonOnLnClick();
        TKeypadWindow* keypad = IsDaxType(c.type) ? static_cast<TKeypadWindow*>(FormKeypadDax) : FormKeypad;
        EXPECT_TRUE(keypad->isVisible());
        EXPECT_TRUE(WaitFor([] { return CommState == csSessionOnline; }, kLongWait));
        EXPECT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Update Str ")) >= 2; }, kLongWait)) << TraceTail();
        return keypad;
    }
    static bool MoreUpdates(int n)
    {
        const int before = TraceCount(QStringLiteral("Update Str "));
        return WaitFor([&] { return TraceCount(QStringLiteral("Update Str ")) >= before + n; }, kLongWait);
    }
};

TEST_P(KeypadsOnFrames, AClickedCodeArmsTheZoneAndItsLedLights)
{
    const bool dax = IsDaxType(GetParam().type);
    TKeypadWindow* keypad = StartOnline();
    ASSERT_FALSE(HasFailure());

    Click(keypad, {1, 2, 3, 4, kKeyHash});
    // The panel arms zone A (after its exit delay); Dax LED 9, the Halk
    // keypad's zone LED A show it steadily.
    TZShape* zoneLed = dax ? FormKeypadDax->Leds[8] : FormKeypad->KeypadLeds[16];
    ASSERT_TRUE(WaitFor([&] { return zoneLed->Tag == blink::Steady; }, kLongWait)) << TraceTail();
    EXPECT_TRUE(Sim(QStringLiteral("online"), "ONLINE ").contains(QLatin1String("zones=")));
    EXPECT_TRUE(WaitFor([] { return (OnlineStatus.ZoneState[0] & 0x40) != 0; }, kLongWait)) << "zone A armed, at index 0";
    EXPECT_EQ(OnlineStatus.ZoneState[1] & 0x40, 0) << "zone B not";

    keypad->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; }, kLongWait));
}

TEST_P(KeypadsOnFrames, ACorruptedLostOrMissingReplyLeavesThePollsRunning)
{
    TKeypadWindow* keypad = StartOnline();
    ASSERT_FALSE(HasFailure());
    // A byte of a status reply corrupted (its key byte no longer matches),
    // a reply lost: the next polls go on.
    for (const char* fault : {"corrupt 1 11", "drop 1"}) {
        ASSERT_FALSE(Sim(QLatin1String(fault)).isEmpty()) << fault;
        EXPECT_TRUE(MoreUpdates(3)) << fault << TraceTail();
    }
    // A panel that answers nothing: the time-out polls again and again, the
    // on-line state stays; the panel back, its status comes back.
    // Its time-outs pass on the test's clock, each once its poll is on the wire.
    {
        test::ManualLinkClock clock;
        const int timeouts = TraceCount(QStringLiteral("Rs Timeout"));
        ASSERT_FALSE(Sim(QStringLiteral("silence on")).isEmpty());
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i << TraceTail();
        EXPECT_GE(TraceCount(QStringLiteral("Rs Timeout")), timeouts + 3);
        EXPECT_EQ(CommState, csSessionOnline);
        ASSERT_FALSE(Sim(QStringLiteral("silence off")).isEmpty());
    }
    // On the program's clock again (the idle work starts the time-out anew).
    EXPECT_TRUE(MoreUpdates(2)) << TraceTail();
    keypad->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; }, kLongWait));
}

INSTANTIATE_TEST_SUITE_P(Panels, KeypadsOnFrames,
                         ::testing::Values(FrameCase{"halk-modem", 6}, FrameCase{"dax", 100}),
                         [](const auto& info) { return std::string(info.param.type == 6 ? "Halk" : "Dax"); });

// Escape in a keypad of a modem session is its "Zamknij" too: the keypad
// closes, the session goes on idle and its window comes up; nothing asks.
struct ModemSessionCase {
    const char* device;
    int type;
};
void PrintTo(const ModemSessionCase& c, std::ostream* os) { *os << c.device; }

class KeypadsInAModemSession : public KeypadsOnline, public ::testing::WithParamInterface<ModemSessionCase> {
protected:
    // The panel's simulator on the modem's port, the session up as the
    // handshake leaves it, the keypad shown by the On-Line command (onLine:
    // the command as the user gives it, else straight) and its polls
    // answered; the keypad has the keyboard.
    TKeypadWindow* StartKeypad(const std::function<void()>& onLine = ToolButtonOnLnClick)
    {
        const ModemSessionCase c = GetParam();
        EXPECT_TRUE(NewDataSet(c.type));
        const bool zol = c.type == 80;
        if (zol) {
            StartSimulator({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
            ZolVersion = 8;
        } else {
            // The panel holds the data set's image: it knows this computer's identifier.
            const QString imagePath = tmp.path() + QStringLiteral("/panel.bin");
            QFile f(imagePath);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
            f.close();
            StartSimulator({QStringLiteral("--device"), QLatin1String(c.device), QStringLiteral("--type"),
                            QString::number(c.type), QStringLiteral("--line"), QStringLiteral("57600,8N1"),
                            QStringLiteral("--image"), imagePath});
        }
        if (HasFailure()) return nullptr;
        // The session up on the modem's port, as the handshake leaves it.
        test::UseDevice(ModemPortSettings, 2, sim->SlavePath());
        if (!OpenLink(CommLink::Modem, true)) {
            ADD_FAILURE() << messages->Texts().toStdString() << TraceTail();
            return nullptr;
        }
        CommState = csSessionIdle;
        LinkKind = 3;
        SessionConnected = true;

        onLine();
        TKeypadWindow* keypad = zol ? static_cast<TKeypadWindow*>(FormKeypadZol)
                                    : IsDaxType(c.type) ? static_cast<TKeypadWindow*>(FormKeypadDax) : FormKeypad;
        EXPECT_TRUE(keypad->isVisible());
        EXPECT_TRUE(WaitFor([] { return CommState == csSessionOnline; }, kLongWait)) << TraceTail();
        // Its polls answered (the modem's pause before each request makes the
        // Zol keypad's blocks come slowly).
        EXPECT_TRUE(WaitFor([zol] { return zol ? TraceHas(QStringLiteral("ODCZYT OK, NB="))
                                               : TraceCount(QStringLiteral("Update Str ")) >= 2; },
                            kLongWait))
            << TraceTail();
        EXPECT_FALSE(FormModProc->isVisible());
        EXPECT_TRUE(HasTheKeyboard(keypad));
        return keypad;
    }
    // The keys typed into the keypad and not yet sent to the panel.
    int PendingKeys() const
    {
        const int type = GetParam().type;
        if (type == 80) return ZolKeypad.ZolKeyQueue.Length();
        if (IsDaxType(type)) return DaxKeyQueue.Length();
        return OnlineStatus.KeyQueues[OnlineStatus.CurrentZone & 3].Length();
    }
};

TEST_P(KeypadsInAModemSession, EscapeClosesTheKeypadAndBringsUpTheSessionWindow)
{
    TKeypadWindow* keypad = StartKeypad();
    ASSERT_FALSE(HasFailure());

    const auto asked = AnswerModal("BitBtn3");
    ASSERT_EQ(Type(Qt::Key_Escape), keypad);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked->data(), nullptr) << "no question";
    EXPECT_FALSE(keypad->isVisible());
    EXPECT_TRUE(FormModProc->isVisible()) << "the session window";
    EXPECT_TRUE(WaitFor([] { return CommState == csSessionIdle; }, kLongWait));
}

// The clock dialog of each keypad ("Zegar", Alt+Z), closed by Escape, gives
// the keyboard back to the keypad under a window manager that hands it to
// the window a closed dialog was transient for: the digit typed next goes
// to the keypad's queue.
TEST_P(KeypadsInAModemSession, TheKeypadHasTheKeyboardAgainAfterItsClockDialog)
{
    ToolWindowsMapWithoutTheKeyboard windowManager;
    TKeypadWindow* keypad = StartKeypad();
    ASSERT_FALSE(HasFailure());

    AnswerWhenActive clock(FormZegar, [] { Type(Qt::Key_Escape); });
    EXPECT_EQ(Type(Qt::Key_Z, Qt::AltModifier), keypad); // "Zegar"
    ASSERT_TRUE(WaitFor([&] { return clock.answered == 1 && !FormZegar->isVisible(); }))
        << "Escape closed the clock dialog";
    ASSERT_TRUE(HasTheKeyboard(keypad)) << "the keypad has the keyboard again";

    const int pending = PendingKeys();
    EXPECT_EQ(Type(Qt::Key_5), keypad);
    EXPECT_EQ(PendingKeys(), pending + 1) << "the digit went into the keypad's queue";
}

// The On-Line command clicked on its toolbar button, whose hint the hint
// line under the main window shows ("Tryb ON-LINE"); once the keypad
// closed and the session window came back, the line says the session's
// state (the session window's caption) with the mouse still on the
// button, and again when the mouse leaves a control with a hint; it goes
// blank with the session window.
TEST_P(KeypadsInAModemSession, TheHintLineSaysTheSessionStateWhenTheSessionWindowComesBack)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QToolButton* onLine = main->ToolButtonOnLn;
    TKeypadWindow* keypad = StartKeypad([this, onLine] {
        ASSERT_TRUE(WaitFor([onLine] { return onLine->isEnabled(); })) << "the idle work enables On-Line";
        // From the hint line onto the button: the mouse comes over it even
        // where an earlier test of this process left the pointer on it.
        QTest::mouseMove(main->LabelHint);
        QTest::mouseMove(onLine);
        ASSERT_EQ(main->LabelHint->text(), QStringLiteral("Tryb ON-LINE")) << "the button's hint";
        QTest::mouseClick(onLine, Qt::LeftButton);
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(main->LabelHint->text(), QStringLiteral("Tryb ON-LINE")) << "the mouse stays on the button";

    ASSERT_EQ(Type(Qt::Key_Escape), keypad);
    ASSERT_TRUE(FormModProc->isVisible()) << "the session window";
    const QString state = FormModProc->windowTitle();
    ASSERT_FALSE(state.isEmpty());
    EXPECT_EQ(state, ModemProc.W.caption);
    EXPECT_EQ(main->LabelHint->text(), state) << "the session's state in place of the command's hint";
    QCoreApplication::processEvents();
    EXPECT_EQ(main->LabelHint->text(), state) << "and the idle work keeps it";

    // The mouse on another command and off it again, where the session
    // window does not lie over them.
    const auto uncovered = [](QWidget* w) {
        return !FormModProc->frameGeometry().contains(w->mapToGlobal(w->rect().center()));
    };
    QToolButton* command = nullptr;
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (b != onLine && b->isVisible() && !b->statusTip().isEmpty() && uncovered(b)) command = b;
    ASSERT_NE(command, nullptr) << "a command with a hint beside the session window";
    ASSERT_TRUE(uncovered(main->LabelHint));
    QTest::mouseMove(command);
    EXPECT_EQ(main->LabelHint->text(), command->statusTip());
    QTest::mouseMove(main->LabelHint);
    EXPECT_EQ(main->LabelHint->text(), state) << "the session's state once the mouse left the command";

    FormModProc->close();
    EXPECT_TRUE(WaitFor([this] { return main->LabelHint->text().isEmpty(); })) << "blank with the session window";
}

INSTANTIATE_TEST_SUITE_P(Panels, KeypadsInAModemSession,
                         ::testing::Values(ModemSessionCase{"halk-modem", 6}, ModemSessionCase{"dax", 100},
                                           ModemSessionCase{"zol", 80}),
                         [](const auto& info) {
                             return std::string(info.param.type == 6 ? "Halk" : info.param.type == 80 ? "Zol" : "Dax");
                         });

TEST_F(KeypadsOnline, ZolInItsSession)
{
    StartSim({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
    ASSERT_TRUE(NewDataSet(80));
    ASSERT_FALSE(Sim(QStringLiteral("set 16 00"), "OK").isEmpty()) << "no exit time";
    SessionUp();
    ZolVersion = 8;

    ToolButtonOnLnClick();
    ASSERT_TRUE(FormKeypadZol->isVisible());
    ASSERT_TRUE(WaitFor([] { return TraceHas(QStringLiteral("ODCZYT OK, NB=65")); }, kLongWait)) << TraceTail();
    EXPECT_EQ(CommState, csSessionOnline);
    EXPECT_EQ(FormKeypadZol->LedCZ->Tag, blink::Dark);

    Click(FormKeypadZol, {1, 2, 3, 4, kKeyHash});
    ASSERT_TRUE(WaitFor([] { return TraceHas(QStringLiteral("ON LINE OK 08")); }, kLongWait)) << TraceTail();
    EXPECT_TRUE(TraceHas(QStringLiteral("ON LINE ? F7")));
    ASSERT_TRUE(WaitFor([] { return FormKeypadZol->LedCZ->Tag == blink::Steady; }, kLongWait))
        << "the armed LED lit from the status blocks";
    EXPECT_NE(ZolStatus.ZolSystemFlags & 0x08, 0);

    // Hidden, the keypad's polls end and the session is idle again.
    FormKeypadZol->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; }, kLongWait));
}

// A Halk panel on RS-232 that refuses every poll: after the eleventh refusal
// in a row the program says "Błędy transmisji" once and the idle work polls
// it no more (each poll would be refused again, each with the message); the
// keypad shown again asks again and, answered, polls on.
TEST_F(KeypadsOnline, AHalkPanelThatRefusesEveryPollIsPolledNoMoreAfterTheTransmissionErrors)
{
    main->show(); // the program's idle work runs while its event loop waits
    ASSERT_NO_FATAL_FAILURE(StartHalkOnline());
    ASSERT_FALSE(Sim(QStringLiteral("ng 1 1000000")).isEmpty());
    const auto refused = [this] { return Requests().section(QStringLiteral("refused="), 1).section(u' ', 0, 0).toInt(); };
    // The program's own event loop, as it runs between the user's actions.
    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const QString errors = QStringLiteral("Błędy transmisji");
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(errors); }, kLongWait)) << TraceTail();
    runFor(2000);
    EXPECT_EQ(refused(), kRsMaxErrors + 1) << TraceTail();
    EXPECT_EQ(messages->Messages().size(), 1u) << messages->Texts().toStdString();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(FormKeypad->isVisible());

    // The panel answers again; the keypad shown anew polls on.
    ASSERT_FALSE(Sim(QStringLiteral("ng 1000000 1")).isEmpty());
    FormKeypad->hide();
    ToolButtonOnLnClick();
    ASSERT_TRUE(FormKeypad->isVisible());
    const int answered = TraceCount(QStringLiteral("ONLINE OK "));
    ASSERT_TRUE(WaitFor([&] { return TraceCount(QStringLiteral("ONLINE OK ")) >= answered + 4; }, kLongWait)) << TraceTail();
    EXPECT_EQ(messages->Messages().size(), 1u);
    FormKeypad->hide();
}

// A new data set, of another family or of the same, ends the on-line mode
// of the one it replaces: its keypad closes and the panel is polled no more
// (no keypad stays with a clock nobody updates).
TEST_F(KeypadsOnline, ANewDataSetEndsTheOnLineModeOfTheOneItReplaces)
{
    main->show(); // the program's idle work runs while its event loop waits
    for (int tag : {80, 98, 6}) {
        SCOPED_TRACE(tag);
        ASSERT_NO_FATAL_FAILURE(StartHalkOnline());
        ASSERT_TRUE(FormKeypad->isVisible());
        messages->Clear();
        ASSERT_TRUE(NewDataSet(tag));
        EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
        EXPECT_FALSE(FormKeypad->isVisible()) << "the keypad of the data set replaced";
        EXPECT_EQ(CommState, csIdle);
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const int polls = TraceCount(QStringLiteral("ONLINE ?"));
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(TraceCount(QStringLiteral("ONLINE ?")), polls) << TraceTail();
        EXPECT_EQ(CommState, csIdle);
        CloseLink(CommLink::Rs); // for the next round
    }
}

} // namespace
} // namespace zel
