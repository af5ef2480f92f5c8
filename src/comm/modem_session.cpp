/*
 * Drives a telephone session with a panel as a state machine on the global ModemProc. CommState,
 * LinkKind, ModemState and the init step Tag together say where a call stands, and button
 * handlers, received bytes and timeouts move them on. A session goes from modem initialisation to
 * the ready state, then by dialling or answering to the carrier, the panel's header and the
 * accepted session, and back to ready after the hang-up. Captions, log lines and button visibility
 * are kept in W, and Changed tells the bound view about them.
 */
#include "comm/modem_session.h"

#include "comm/daxhalk_frames.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/panel_handshake.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/host_binding.h"
#include "core/link_trace.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"
#include "platform/precise_timer.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <iterator>

namespace zel {

TModemProc ModemProc;
// Read whenever an interval is set, so a change takes effect at the next setting;
// ResetModemSession puts the defaults back.
SessionTimings ModemTimings;
QString CallInComputerCode;

namespace {

// Empty until BindSessionView runs. The session code tests View() before each use, so the state
// machine also works with no window bound.
HostSlot<SessionView> g_view("SessionView");
// While empty, SessionClockMs reads the steady clock; SetSessionClock puts another source of time
// here.
std::function<qint64()> g_clock;

const QByteArray kOk("\r\nOK\r\n");
const QByteArray kError("\r\nERROR");
// A prefix of kError, so it matches one letter earlier. Like kOk it is six bytes long, the least
// that InitReply waits for.
const QByteArray kErro("\r\nERRO");
const QByteArray kRing("RING");
const QByteArray kConnect("CONNECT");

QString ReadyCaption() { return LoadStr(kSessionReadyCaptionText); }
QString InitCaption() { return LoadStr(kSessionInitCaptionText); }
QString ConnectedCaption() { return LoadStr(kSessionConnectedCaptionText); }
QString CloseText() { return LoadStr(kSessionCloseText); }
QString HangUpText() { return LoadStr(kSessionHangUpText); }

// States in which words such as BUSY end the attempt. msDoubleSecond is not among them because
// BitBtnCallClick turns it into msDialling as it dials.
bool DialFailureState(int s) { return s == msDialling || s == msAnswering || s == msDoubleFirst; }

// With no active link the bytes are dropped silently, and the caller's state still moves on as if
// they had been sent.
void Send(const QByteArray& bytes)
{
    if (LinkPort* link = ActiveLink()) link->SerialSend(bytes);
}

void DropInput()
{
    if (LinkPort* link = ActiveLink()) link->DropInput();
}

// The hang-up of the port the link runs on ("ATH", the DTR pulse).
void HangUpLine()
{
    // Acts only when the active link is the serial port itself. With another link or none nothing
    // happens here, yet the callers still go to their ready states.
    if (SerialPort && ActiveLink() == SerialPort) SerialPort->HangUp();
}

// Returns -1 both when the pattern is not in the buffer and when no link is active, so callers
// can't tell the two apart.
int Find(const QByteArray& pattern)
{
    LinkPort* link = ActiveLink();
    return link ? link->RxFindOffset(pattern) : -1;
}

QString Ascii(const QByteArray& b) { return QString::fromLatin1(b); }

} // namespace

void BindSessionView(SessionView* view) { g_view.Bind(view); }
bool SessionViewBound() { return g_view.Bound(); }

namespace {
// The session window as the wiring bound it; nullptr, reported, while unbound.
SessionView* View() { return g_view.Get(); }
} // namespace

// Milliseconds from an arbitrary start: only differences between two readings mean anything. The
// default clock is steady, so setting the system time does not disturb the connection time or the
// suspension countdown.
qint64 SessionClockMs()
{
    if (g_clock) return g_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetSessionClock(std::function<qint64()> clock) { g_clock = std::move(clock); }

// Formats hours, minutes and seconds: 3725000 ms is 3725 s and gives 01:02:05. Fractions of a
// second are cut off and a negative time shows as 00:00:00. Hours do not wrap into days; two
// digits are only their least width.
QString DurationText(qint64 ms)
{
    if (ms < 0) ms = 0;
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString ModemStateWarning(int s)
{
    // The states with a text of their own, in the order of their strings.
    static const int kStates[] = {msInitial,   msRinging,     msCarrier,     msStartSent,   msReady,
                                  msAnswering, msSessionUp,   msDoubleFirst, msDoublePause, msDoubleSecond};
    // The place in kStates is the offset from the first string id, so the table and the strings
    // must keep the same order: msReady, at index 4, takes kModemStateWarningText + 4.
    for (int i = 0; i < int(std::size(kStates)); ++i)
        if (kStates[i] == s) return LoadStr(kModemStateWarningText + i);
    // A state missing from the table, msDialling for one, is reported by its number.
    return LoadStr(kModemStateCodeText).arg(s);
}

// ---------------------------------------------------------------- window state

namespace {

QTimer* WindowTimer(const char* name, int interval, std::function<void()> tick)
{
    // The keep-alive and its give-up count whole intervals: a coarse timer's
    // 5 % would move the first keep-alive by half a second and the give-up
    // after sixteen of them by seconds.
    auto* t = NewPreciseTimer(QCoreApplication::instance(), QLatin1String(name), interval);
    QObject::connect(t, &QTimer::timeout, std::move(tick));
    return t;
}

} // namespace

// Created on first use instead of with the global ModemProc, which is built before main has made
// the Qt application object.
QTimer& TModemProc::Timer1()
{
    if (!timer1_) timer1_ = WindowTimer("Timer1", ModemTimings.timer1Tick, [this] { Timer1Timer(); });
    return *timer1_;
}

QTimer& TModemProc::TimerKeepOnLine()
{
    // The first interval applies to a newly made timer; later TimerKeepOnLineTimer and
    // KeepAliveAnswered switch it between keepAliveNext and keepAliveFirst.
    if (!keepOnLine_)
        keepOnLine_ = WindowTimer("TimerKeepOnLine", ModemTimings.keepAliveFirst, [this] { TimerKeepOnLineTimer(); });
    return *keepOnLine_;
}

// Besides telling the view, this wakes the event loop in AwaitSessionEnd so that it tests its
// condition again. Code that ends a session must therefore call Changed after altering the state,
// or the wait goes on until some other change.
void TModemProc::Changed()
{
    if (View()) View()->StateChanged();
    if (EndWait) EndWait->quit();
}

void TModemProc::ClearMemo() { W.memo.clear(); }

// The session log goes to the link trace too, so that the trace shows what
// the user was told beside the frames.
void TModemProc::AddLine(const QString& line)
{
    W.memo << line;
    TraceLine(QStringLiteral("Log: ") + line);
}

void TModemProc::AppendToLastLine(const QString& text)
{
    // An empty log has no last line to extend, so the text becomes its first.
    if (W.memo.isEmpty()) W.memo << text;
    else W.memo.last() += text;
    TraceLine(QStringLiteral("Log+: ") + text);
}

void TModemProc::ShowWindow()
{
    if (View() && !View()->IsShowing()) View()->ShowWindow();
}

bool TModemProc::WindowShowing() const { return View() && View()->IsShowing(); }

void TModemProc::CloseTheWindow()
{
    // When the window is not showing, or no view is bound, nothing else would run FormClose, so it
    // is called directly to close the port and stop the timers.
    if (View() && View()->IsShowing()) View()->CloseWindow(); // its closing runs FormClose
    else FormClose();
}

// The flag does more than show a button: the RB_ handlers leave the log alone while it is false,
// so choosing a connection can't wipe the log of a running call.
void TModemProc::SetCallVisible(bool visible) { W.callVisible = visible; }

QString TModemProc::ModemLine() const
{
    const QString line = LoadStr(kSessionModemLineText);
    // Without settings only the text before the first placeholder is shown.
    if (!ModemSettings) return line.left(line.indexOf(QLatin1String("%1")));
    // Both places are filled by one arg call, so a percent sign and digit inside the modem's name
    // are not taken for a placeholder.
    return line.arg(ModemSettings->ModemNameText(), ModemSettings->PortName());
}

void TModemProc::FormCreate()
{
    W = SessionWindowState{};
    W.caption = InitCaption();
    W.staticText1 = LoadStr(kSessionModemText);
    W.nieCaption = CloseText();
    ConnectedSince.reset();
    SuspendedAt.reset();
    Changed();
}

// ---------------------------------------------------------------- initialisation

void TModemProc::StartInit(PortSettings* settings)
{
    ModemSettings = settings;
    // Tag is the initialisation step. Step 0 hangs up and waits, and the link timeout then leads
    // to step 1.
    Tag = 0;
    InitModemStep();
}

// Looks for the reply to the command sent before. On OK it sends the next command and moves Tag
// on, or with last set makes the modem ready. On an error it only sets CommState to csIdle, which
// InitModemStep tests at its end. If neither pattern is there, nothing changes and the bytes stay
// for the next call.
void TModemProc::InitReply(const QByteArray& okPattern, const QByteArray& errorPattern, const QString& next, int nextStep,
                           bool last)
{
    LinkPort* link = ActiveLink();
    // Six bytes is the length of the OK reply with its line ends, so no pattern used here can
    // match in fewer.
    if (!link || link->RxAvailable() < 6) return;
    if (link->RxFindOffset(okPattern) >= 0) {
        AddLine(QStringLiteral("OK"));
        link->DropInput();
        if (last) {
            AddLine(LoadStr(kModemInitialisedText));
            W.caption = ReadyCaption();
            // LinkKind 2 together with msReady and csLinkOpen is what BitBtnCallClick requires
            // before it dials.
            LinkKind = 2;
            ModemState = msReady;
            StopLinkTimeout();
            // During a test from the modem dialog only the OK button is offered, and a pending
            // call is not made.
            if (View() && View()->ModemDialogShowing()) {
                W.takVisible = false;
                W.nieVisible = false;
                W.okVisible = true;
            } else {
                W.takVisible = true;
                SetCallVisible(true);
                if (CallAfterInit) {
                    // The call the user asked for when the port came back.
                    CallAfterInit = false;
                    Changed();
                    BitBtnCallClick();
                }
            }
            return;
        }
        AddLine(next);
        Send(next.toLatin1() + '\r');
        Tag = nextStep;
    } else if (link->RxFindOffset(errorPattern) >= 0) {
        CommState = csIdle;
    }
}

// Runs the step in Tag. Step 0 hangs up, and step 1, entered from HandleModemTimeout after the
// pause, sends the reset command. Steps 2 to 5 each check the reply to the command before: 2 the
// reset, 3 the ATX line, 4 the first init string, 5 the second. Steps 2 to 4 send the next command
// when their reply is OK.
void TModemProc::InitModemStep()
{
    ShowWindow();
    TraceLine(QStringLiteral("MODINIT") + QString::number(Tag));
    PortSettings* m = ModemSettings;
    switch (Tag) {
    case 0:
        PortGone = false;
        StopLinkTimeout();
        CommState = csLinkOpen;
        // LinkKind 1 marks initialisation; with it HandleModemTimeout reads a timeout as an init
        // step and not as a failed call.
        LinkKind = 1;
        W.nieVisible = true;
        W.okVisible = W.takVisible = W.qVisible = W.suspVisible = false;
        SetCallVisible(false);
        W.caption = InitCaption();
        W.staticText1 = ModemLine();
        ClearMemo();
        // The command is logged here but goes out only at step 1, once the line has had its pause
        // after the hang-up.
        AddLine(m ? m->ResetCommandText() : QString());
        Changed();
        HangUpLine();
        SetLinkTimeoutInterval(ModemTimings.hangUpToReset);
        RestartLinkTimeout();
        break;
    case 1:
        StopLinkTimeout();
        SetLinkTimeoutInterval(ModemTimings.initReplies);
        RestartLinkTimeout();
        // The step moves on before the command is sent, and old input is dropped, so that only a
        // reply to this reset is judged by step 2.
        Tag = 2;
        DropInput();
        Send((m ? m->ResetCommandText() : QString()).toLatin1() + '\r');
        break;
    case 2: {
        // ATX4 has the modem listen for the dial tone, ATX0 dials without it. The speaker and
        // volume settings follow in the same command: check on, speaker 1 and volume 2 give
        // ATX4M1L2.
        QString cmd = m && m->DialToneCheck ? QStringLiteral("ATX4") : QStringLiteral("ATX0");
        cmd += QStringLiteral("M") + QString::number(m ? m->Speaker : 0) + QStringLiteral("L") +
               QString::number(m ? m->Volume : 0);
        InitReply(kOk, kError, cmd, 3, false);
        break;
    }
    case 3:
        InitReply(kOk, kErro, QStringLiteral("AT") + (m ? m->Ini1Text() : QString()), 4, false);
        break;
    case 4:
        InitReply(kOk, kErro, QStringLiteral("AT") + (m ? m->Ini2Text() : QString()), 5, false);
        break;
    default:
        InitReply(kOk, kErro, QString(), 5, true);
        break;
    }
    // Step 0 sets csLinkOpen and InitReply's error branch replaces it, so another value here means
    // that the modem refused a command. The pending call is dropped too, or a later initialisation
    // would dial unasked.
    if (CommState != csLinkOpen) {
        CallAfterInit = false;
        AddLine(QStringLiteral("ERROR"));
        AddLine(LoadStr(kModemWrongCommandText));
        W.nieCaption = CloseText();
    }
    Changed();
}

// ---------------------------------------------------------------- the modem dialogue

void TModemProc::HandleModemReply()
{
    // A modem test stops at initialisation, so rings and call results are not acted on while the
    // modem dialog shows.
    if (View() && View()->ModemDialogShowing()) return;
    if (HandshakeBusy) return; // the handshake's box or list shows: the bytes wait
    LinkPort* link = ActiveLink();
    if (!link) return;

    // 1. Rings.
    const int ring = link->RxFindOffset(kRing);
    if (ring >= 0) {
        // While a call is being answered or a double call is under way, a RING is skipped up to
        // its end and does not start a new incoming call. Whatever follows it is looked at on the
        // next call.
        if (ModemState == msAnswering || ModemState == msDoubleFirst || ModemState == msDoublePause ||
            ModemState == msDoubleSecond) {
            link->RxSkip(ring + int(kRing.size()));
            return;
        }
        ShowWindow();
        ClearMemo();
        AddLine(LoadStr(kSessionRingingText));
        ModemState = msRinging;
        PlayWaveResource(QStringLiteral("ring"));
        W.nieCaption = LoadStr(kSessionAbortText);
        SetCallVisible(false);
        // Restarted whenever a RING is found in the buffer. When the rings stop, the timeout takes
        // HandleModemTimeout through msRinging back to ready.
        SetLinkTimeoutInterval(ModemTimings.ringsStop);
        RestartLinkTimeout();
        if (ModemSettings && ModemSettings->AutoAnswer) {
            // A ring count of 0 would never be reached: the first ring answers.
            const int count = std::max<int>(1, ModemSettings->RingCount);
            // Builds the wanted number of rings as one unbroken pattern, which matches only once
            // they have all gathered in the buffer. A count of 2 needs 16 bytes. At 8 bytes a ring
            // the 255-byte cut falls inside the 32nd, so any higher count answers at the 32nd ring
            // as well.
            QByteArray rings;
            for (int i = 0; i < count && rings.size() < 255; ++i) rings += "\r\nRING\r\n";
            rings.truncate(255);
            if (link->RxFindOffset(rings) >= 0) {
                StopLinkTimeout();
                Send("ATA\r");
                AddLine(LoadStr(kSessionAnsweringText));
                ModemState = msAnswering;
                AnsweredCall = true;
                SetLinkTimeoutInterval(ModemTimings.answerCarrier);
                RestartLinkTimeout();
                link->DropInput();
            }
        } else {
            // Without automatic answering the user decides: BitBtnQClick sends the ATA.
            W.qVisible = true;
        }
        Changed();
        return;
    }

    // 2. The dial, the answer, the carrier and the header.
    if (ModemState == msDialling && link->RxFindOffset(kOk) >= 0) {
        // Dialled; the modem is back in command mode: on to answer mode.
        QThread::msleep(50);
        // The semicolon at the end of the dial command makes the modem return to command mode with
        // OK once it has dialled. ATA then has it wait for the panel's carrier as the answering
        // side.
        Send("ATA\r");
        AddLine(LoadStr(kSessionDialledText));
        ModemState = msAnswering;
        SetLinkTimeoutInterval(ModemTimings.dialledCarrier);
        RestartLinkTimeout();
        link->DropInput();
    }
    // A modem that rejects ATA is given ATDR instead. The state remains msAnswering and the wait
    // for the carrier starts afresh; the input is dropped so that the same ERROR is not matched
    // twice.
    if (ModemState == msAnswering && link->RxFindOffset(kError) >= 0) {
        Send("ATDR\r");
        SetLinkTimeoutInterval(ModemTimings.dialledCarrier);
        RestartLinkTimeout();
        link->DropInput();
    }
    if (DialFailureState(ModemState) && HandleDialFailure()) {
        Changed();
        return;
    }
    const int connect = link->RxFindOffset(kConnect);
    if (connect >= 0) {
        // A new carrier ends the countdown of a suspended session.
        SuspendedAt.reset();
        if (connect > 0) {
            // Brings CONNECT to the front of the buffer, so that the carriage return found next is
            // the one ending its line and its offset is the line's length.
            link->RxSkip(connect);
            TraceLine(QStringLiteral("RX CONNECT"));
        }
        const int cr = link->RxFindOffset(QByteArray(1, '\r'));
        // For a reply of CONNECT 2400 the return is at offset 12, and those 12 bytes go to the
        // log. If it has not arrived yet, the state stays as it is and a later call finds the word
        // again.
        if (cr > 0) {
            StopLinkTimeout();
            AddLine(LoadStr(kSessionCarrierText));
            QByteArray line;
            link->RxRead(line, cr);
            AddLine(u'(' + Ascii(line) + u')');
            if (W.choice == ConnectChoice::DaxNoKeypad) {
                AddLine(LoadStr(kSessionJumperOffText));
                PlaySoundOrBeep(QStringLiteral("Ding"));
            }
            ModemState = msCarrier;
            UnsavedRead = false;
            DisconnectSent = false;
            // From here the panel has to send its header in time, or HandleModemTimeout hangs up
            // with kNoPanelHeaderText.
            SetLinkTimeoutInterval(ModemTimings.header);
            RestartLinkTimeout();
            Changed();
            return;
        }
    }
    if (ModemState == msCarrier) HandlePanelHeader();
    LateDisconnectAcknowledgement();
    Changed();
}

// The modem reports that the call failed: the attempt ends, the line is
// hung up and the user is told why (the first call of a double call that
// the modem gives up on is the end of that call, as a key press would be).
bool TModemProc::HandleDialFailure()
{
    // Searched in this order, the first word found deciding the message. Modems spell the missing
    // dial tone in two ways, so both are listed.
    static const struct {
        const char* word;
        int text;
    } kFailures[] = {
        {"BUSY", kDialBusyText},
        {"NO DIALTONE", kDialNoToneText},
        {"NO DIAL TONE", kDialNoToneText},
        {"NO ANSWER", kDialNoAnswerText},
        {"NO CARRIER", kNoPanelSignalText},
    };
    for (const auto& f : kFailures) {
        if (Find(QByteArray(f.word)) < 0) continue;
        const QByteArray word(f.word);
        // Everything received is discarded with the word, so one failure is reported once.
        DropInput();
        StopLinkTimeout();
        if (ModemState == msDoubleFirst && (word == "NO ANSWER" || word == "NO CARRIER")) {
            EndDoubleCallFirst();
            return true;
        }
        TraceLine(QStringLiteral("RX ") + Ascii(word));
        DialFailed(LoadStr(f.text) + QStringLiteral(" (") + Ascii(word) + u')');
        return true;
    }
    return false;
}

void TModemProc::DialFailed(const QString& text)
{
    DisconnectSent = false;
    ReturnToReady(text);
}

void TModemProc::ReturnToReady(const QString& text)
{
    AddLine(text);
    Changed();
    HungUpAndReady();
    // HungUpAndReady leaves CommState alone, and without csLinkOpen the next press of the call
    // button would be refused.
    CommState = csLinkOpen;
    Changed();
}

void TModemProc::HungUpAndReady()
{
    HangUpLine();
    AddLine(LoadStr(kSessionHungUpText));
    W.caption = ReadyCaption();
    W.nieCaption = CloseText();
    ModemState = msReady;
    LinkKind = 2;
    SetCallVisible(true);
}

// Unlike HungUpAndReady this sets CommState itself, hides the suspend button and writes no hang-up
// line, since its callers have logged how the session ended.
void TModemProc::ModemReadyState()
{
    W.caption = ReadyCaption();
    W.nieCaption = CloseText();
    LinkKind = 2;
    CommState = csLinkOpen;
    ModemState = msReady;
    HangUpLine();
    SetCallVisible(true);
    W.suspVisible = false;
}

// The meaning of a timeout depends on the state. During initialisation step 0 is just a pause that
// has run out, while at a later step the modem is silent and its port is closed. Afterwards
// ModemState tells stopped rings, a missing header, an unanswered start and a call without a
// result apart.
void TModemProc::HandleModemTimeout()
{
    TraceLine(QStringLiteral("MODEM Time Out"));
    StopLinkTimeout();
    if (CommState == csLinkOpen && LinkKind == 1) {
        if (Tag == 0) {
            Tag = 1; // the reset command goes out after the hang-up's pause
            InitModemStep();
        } else {
            AddLine(LoadStr(kModemNoAnswerText));
            CallAfterInit = false;
            if (ModemSettings) CloseLink(*ModemSettings);
            W.nieCaption = CloseText();
            Changed();
        }
        return;
    }
    switch (ModemState) {
    case msRinging: // the rings stopped
        DropInput();
        ClearMemo();
        ModemState = msReady;
        W.qVisible = false;
        SetCallVisible(true);
        Changed();
        // The window was brought up by the ring, so it is hidden again when the caller gives up.
        if (View() && View()->IsShowing()) View()->HideWindow();
        break;
    case msCarrier: ReturnToReady(LoadStr(kNoPanelHeaderText)); break;
    case msStartSent: StartFrameTimedOut(); break;
    case msAnswering:
    case msDialling:
    case msDoubleFirst:
        // A call whose outcome the modem never reported is not left off hook.
        ReturnToReady(LoadStr(kNoPanelSignalText));
        break;
    default: break;
    }
}

// The option is one bit: mask 2 for type 80, mask 1 for other types. A type 80 byte of 6 has it
// on, as 6 & 2 is 2; a byte of 5 has it off.
bool TModemProc::DoubleCallEnabled() const
{
    try {
        if (PanelType == 80) return (ParamByte(iOpcjeT1, 1) & 2) != 0;
        return (ParamByte(ee_swtch2) & 1) != 0;
    } catch (const RangeError&) {
        return false; // the open version does not define the option
    }
}

// Answers the line with ATA. It serves an incoming call and also the call button for the choices
// other than Remote, where no number is dialled and only the log text differs.
void TModemProc::BitBtnQClick()
{
    DropInput();
    StopLinkTimeout();
    ModemState = msAnswering;
    AnsweredCall = true;
    Send("ATA\r");
    switch (W.choice) {
    case ConnectChoice::Remote: AddLine(LoadStr(kSessionAnsweringText)); break;
    case ConnectChoice::Local:
        ClearMemo();
        AddLine(LoadStr(kSessionModemStartText));
        AddLine(QStringLiteral(" "));
        AddLine(QStringLiteral(" "));
        AddLine(LoadStr(kSessionLocalServiceText) +
                (IsDaxType(PanelType) ? QStringLiteral(" 112") : QStringLiteral(" 77")));
        break;
    case ConnectChoice::DaxNoKeypad:
        ClearMemo();
        AddLine(LoadStr(kSessionModemStartText));
        AddLine(QStringLiteral(" "));
        AddLine(LoadStr(kSessionDaxPowerOnText));
        AddLine(QStringLiteral(" "));
        break;
    }
    SetLinkTimeoutInterval(ModemTimings.manualAnswerCarrier);
    RestartLinkTimeout();
    W.qVisible = false;
    SetCallVisible(false);
    W.nieCaption = HangUpText();
    Changed();
}

// Takes one of three ways: it reopens a lost port, answers at once for a connection on the spot,
// or dials. A double call passes here twice, first from the button and then from Timer1Timer in
// msDoubleSecond, when the ordinary dial command is used.
void TModemProc::BitBtnCallClick()
{
    if (PortGone) {
        ReopenAndCall();
        return;
    }
    if (W.choice != ConnectChoice::Remote) {
        BitBtnQClick();
        return;
    }
    DisconnectSent = false;
    const bool asked = PanelPhoneNumber.isEmpty();
    // Asks until the answer holds a usable character or the user cancels. Only digits and capital
    // E and F are kept, so 12-34 E becomes 1234E, and an answer with none of them is asked for
    // again.
    while (PanelPhoneNumber.isEmpty()) {
        PlaySoundOrBeep(QStringLiteral("Ding"));
        QString answer;
        if (!View() || !View()->AskPhoneNumber(&answer)) return;
        for (const QChar c : answer)
            if ((c >= u'0' && c <= u'9') || c == u'E' || c == u'F') PanelPhoneNumber += c;
    }
    // The open editor's phone field shows the number now stored, and no
    // later store from it writes the empty one back.
    if (asked) RefreshEditorPages();
    const bool tone = ModemSettings && ModemSettings->ToneDialling == 1;
    const QString dial = DialString(PanelPhoneNumber);
    if (CommState == csLinkOpen && LinkKind == 2 &&
        (ModemState == msReady || ModemState == msDoubleFirst || ModemState == msDoubleSecond)) {
        DropInput();
        StopLinkTimeout();
        ClearMemo();
        // The first call of a pair has no semicolon, so the modem stays on the line instead of
        // returning to command mode, and M2 keeps its speaker on so that the user hears the
        // ringing. Other calls use the speaker setting and end in a semicolon: speaker 1 with tone
        // dialling gives ATM1DT, the number and the semicolon.
        if (DoubleCallEnabled() && ModemState != msDoubleSecond) {
            ModemState = msDoubleFirst;
            Send((QStringLiteral("ATM2D") + (tone ? u'T' : u'P') + dial).toLatin1() + '\r');
            AddLine(LoadStr(kSessionCallingText).arg(PanelPhoneNumber));
            // Stays 0 when the open version does not define the parameter; the call is made all
            // the same and only the hint shows 0.
            int rings = 0;
            try {
                rings = PanelType == 80 ? ParamByte(IleDzwonk) : ParamByte(ee_ilrng);
            } catch (const RangeError&) {
            }
            AddLine(LoadStr(kSessionHangUpAfterText).arg(rings));
        } else {
            ModemState = msDialling;
            Send((QStringLiteral("ATM") + QString::number(ModemSettings ? ModemSettings->Speaker : 0) + u'D' +
                  (tone ? u'T' : u'P') + dial + u';')
                     .toLatin1() +
                 '\r');
            AddLine(LoadStr(kSessionDiallingText).arg(PanelPhoneNumber));
            AnsweredCall = false;
        }
        SetLinkTimeoutInterval(ModemTimings.dialOk);
        RestartLinkTimeout();
        SetCallVisible(false);
        W.nieCaption = HangUpText();
        Changed();
        return;
    }
    // ModemState explains the refusal only when the link is open and initialised; otherwise the
    // general text is shown.
    ShowMessage(MsgKind::Warning, CommState == csLinkOpen && LinkKind == 2 ? ModemStateWarning(ModemState)
                                                                          : LoadStr(kModemNotReadyText));
}

void TModemProc::ReopenAndCall()
{
    if (!ModemSettings) return;
    // The modem port and the RS-232 port are one serial port: the RS-232
    // link opened meanwhile gives way, as for the Modem command.
    if (ModemSettings != &RsPortSettings && RsPortSettings.Open) CloseLink(RsPortSettings);
    if (!ModemSettings->Open) OpenLink(*ModemSettings, true); // its own box when the port does not open
    // On failure PortGone is still set, so the next press of the call button tries to open the
    // port again.
    if (!ModemSettings->Open) return;
    if (LinkHost* host = TheLinkHost()) host->ModemLinkOpened();
    // Set before the initialisation starts; InitReply makes the call after the last OK, and step 0
    // clears PortGone.
    CallAfterInit = true;
    StartInit(ModemSettings);
}

// Handles two cases. A local connection ends quietly when the RS-232 port goes. For the modem port
// the session is torn down, but the window stays open with a call button that can bring the port
// back. The loss of some other port, or of the modem port while neither window nor tray icon
// shows, is ignored.
void TModemProc::PortLost(const PortSettings* lost)
{
    if (LocalSession) {
        // A local connection on the RS-232 cable ends with its port.
        if (lost != &RsPortSettings) return;
        LocalSession = false;
        DisconnectSent = false;
        ConnectedSince.reset();
        TimerKeepOnLine().stop();
        KeepAliveCount = 0;
        ModemState = msInitial;
        LinkKind = 0;
        if (View()) View()->CloseOnlineWindows();
        Changed();
        return;
    }
    if (!lost || lost != ModemSettings || !(W.trayVisible || WindowShowing())) return;
    // A call or a session was on the line (not merely the ready modem).
    const bool call = ModemState != msReady && ModemState != msInitial && LinkKind != 1;
    // Whether a call was running has been worked out above, because the resets below wipe the
    // states it is read from.
    if (View()) View()->CloseOnlineWindows();
    StopLinkTimeout();
    TimerKeepOnLine().stop();
    KeepAliveCount = 0;
    ConnectedSince.reset();
    DisconnectSent = false;
    CallAfterInit = false;
    Tag = 0;
    LinkKind = 0;
    ModemState = msInitial;
    // Sends the next press of the call button to ReopenAndCall.
    PortGone = true;
    W.caption = LoadStr(kSessionModemLostCaptionText);
    if (ModemSettings) W.staticText1 = ModemLine();
    AddLine(LoadStr(kSessionModemLostText).arg(lost->PortName()));
    if (call) AddLine(LoadStr(kSessionCallBrokenText));
    W.qVisible = W.suspVisible = W.takVisible = false;
    if (View() && View()->ModemDialogShowing()) {
        // The modem test: its OK ends it.
        SetCallVisible(false);
        W.nieVisible = false;
        W.okVisible = true;
    } else {
        AddLine(LoadStr(kSessionModemBackText));
        SetCallVisible(true);
        W.okVisible = false;
        W.nieVisible = true;
        W.nieCaption = CloseText();
    }
    if (LinkHost* host = TheLinkHost()) host->ModemLinkClosed();
    if (W.trayVisible) ShowWindow();
    Changed();
}

void TModemProc::EndDoubleCallFirst()
{
    HangUpLine();
    ClearMemo();
    AddLine(LoadStr(kSessionFirstCallEndText));
    // Timer1Timer counts this down and starts the second call. A link timeout left over from the
    // first call does no harm to the pause, as HandleModemTimeout has no action for msDoublePause.
    Timer1Tag = kDoubleCallPause;
    AddLine(LoadStr(kSessionPauseText).arg(kDoubleCallPause));
    ModemState = msDoublePause;
    W.nieCaption = CloseText();
    Changed();
}

// Any key ends the first call of a double call, once the user has heard enough rings. True means
// that the key was used up.
bool TModemProc::FormKeyDown()
{
    if (ModemState != msDoubleFirst) return false;
    EndDoubleCallFirst();
    return true;
}

// One button with several meanings: it ends a running session with the disconnect command, closes
// the window when no modem is ready, and otherwise rejects a ring or hangs up. After
// SendDisconnect CommState is csLinkOpen, so a second press reaches the default branch and hangs
// up without waiting for the panel.
void TModemProc::BitBtnNieClick()
{
    if (View()) View()->CloseOnlineWindows();
    W.suspVisible = false;
    // A session runs: it is ended with the disconnect command. (After a
    // failed initialisation the state is 0 and no session is there to end.)
    if (CommState >= csSessionIdle && CommState <= csSessionOnline) {
        SendDisconnect();
        return;
    }
    if (LinkKind != 2 && LinkKind != 3) {
        Changed();
        CloseTheWindow();
        return;
    }
    switch (ModemState) {
    case msRinging:
        DropInput();
        ClearMemo();
        W.qVisible = false;
        ModemState = msReady;
        LinkKind = 2;
        StopLinkTimeout();
        SetCallVisible(true);
        break;
    case msReady:
        Changed();
        CloseTheWindow();
        return;
    case msDoubleFirst:
        EndDoubleCallFirst();
        return;
    default:
        DisconnectSent = false;
        DropInput();
        Changed();
        StopLinkTimeout();
        HungUpAndReady();
        break;
    }
    Changed();
}

// -1 is returned when there is no view to ask.
int TModemProc::ChooseCallInFile(uint8_t type, const QString& panelCode)
{
    return View() ? View()->ChooseCallInFile(type, panelCode) : -1;
}

void TModemProc::BitBtnTakClick()
{
    if (View()) View()->HideWindow();
}

void TModemProc::Przywr1Click()
{
    if (View()) View()->ShowWindow();
}

// ---------------------------------------------------------------- Timer1

void TModemProc::Timer1Timer()
{
    const qint64 now = SessionClockMs();
    // The time is written only while the caption still holds the connected text, so the captions
    // for ending and suspending are not overwritten.
    if (ConnectedSince && W.caption.contains(ConnectedCaption()))
        W.caption = ConnectedCaption() + QStringLiteral(": ") + DurationText(now - *ConnectedSince);
    // An expired suspension is dropped before the countdown is shown, so the remaining time can't
    // be zero or negative.
    if (SuspendedAt && now - *SuspendedAt >= ModemTimings.suspensionKept) SuspendedAt.reset();
    if (SuspendedAt && W.choice == ConnectChoice::Remote && CommState == csLinkOpen && LinkKind == 2 &&
        ModemState == msReady) {
        const QString suspended = LoadStr(kSessionSuspendedText);
        const QString line = suspended + QStringLiteral("  ") + LoadStr(kSessionTimeText) + QStringLiteral(": ") +
                             DurationText(ModemTimings.suspensionKept - (now - *SuspendedAt));
        // The countdown rewrites its own last line, recognised by the suspended text that
        // SuspendAcknowledged also logs. If something else was logged since, a new line is begun.
        if (!W.memo.isEmpty() && W.memo.last().contains(suspended)) W.memo.last() = line;
        else AddLine(line);
    }
    if (ModemState == msDoublePause) {
        // Each tick shows the count and then lowers it. From 3, the ticks show 3, 2 and 1, and the
        // fourth places the second call. The state must change first, or BitBtnCallClick would
        // refuse to dial.
        if (Timer1Tag < 1) {
            ModemState = msDoubleSecond;
            BitBtnCallClick();
        } else {
            if (!W.memo.isEmpty()) W.memo.last() = LoadStr(kSessionPauseText).arg(Timer1Tag);
            --Timer1Tag;
        }
    }
    if (W.trayHint != W.caption) W.trayHint = W.caption;
    Changed();
}

// ---------------------------------------------------------------- connection choices

void TModemProc::FormShow()
{
    // A local connection does not use this window, so neither its timer nor its tray icon starts.
    if (LocalSession) return;
    Timer1().setInterval(ModemTimings.timer1Tick);
    Timer1().start();
    W.trayVisible = true;
    if (View() && View()->ModemDialogShowing()) {
        W.takVisible = false;
        InitModemStep();
    }
    W.panel1Visible = !IsHalkType(PanelType);
    W.height = W.panel1Visible ? 202 : 177;
    // With the panel hidden the user could not change the choice, so an earlier one must not
    // remain in force.
    if (!W.panel1Visible) W.choice = ConnectChoice::Remote;
    Changed();
}

void TModemProc::FormActivate()
{
    W.daxbmEnabled = IsDaxType(PanelType);
    // Handled before the other choices, so that a fall back to Remote also gets the Remote
    // instructions from the test below.
    if (W.choice == ConnectChoice::DaxNoKeypad) {
        if (W.daxbmEnabled) RB_DaxbmClick();
        else W.choice = ConnectChoice::Remote; // a Dax choice does not fit another family
    }
    if (W.choice == ConnectChoice::Remote) RB_zdClick();
    else if (W.choice == ConnectChoice::Local) RB_locClick();
    Changed();
}

void TModemProc::ChooseConnection(ConnectChoice choice)
{
    if (choice == ConnectChoice::DaxNoKeypad && !W.daxbmEnabled) return;
    W.choice = choice;
    switch (choice) {
    case ConnectChoice::Remote: RB_zdClick(); break;
    case ConnectChoice::Local: RB_locClick(); break;
    case ConnectChoice::DaxNoKeypad: RB_DaxbmClick(); break;
    }
    Changed();
}

void TModemProc::RB_zdClick()
{
    if (!W.callVisible) return;
    ClearMemo();
    AddLine(QStringLiteral(" "));
    AddLine(LoadStr(kSessionPressCallRemoteText));
}

void TModemProc::RB_locClick()
{
    if (!W.callVisible) return;
    ClearMemo();
    AddLine(QStringLiteral(" "));
    AddLine(QStringLiteral("1) ") + LoadStr(kSessionWireModemText));
    AddLine(QStringLiteral(" "));
    AddLine(QStringLiteral("2) ") + LoadStr(kSessionServiceModeText));
    AddLine(QStringLiteral(" "));
    AddLine(QStringLiteral("3) ") + LoadStr(kSessionPressCallText));
}

void TModemProc::RB_DaxbmClick()
{
    if (!W.callVisible) return;
    ClearMemo();
    AddLine(QStringLiteral("1) ") + LoadStr(kSessionMainsOffText));
    AddLine(QStringLiteral("2) ") + LoadStr(kSessionBatteryText));
    AddLine(QStringLiteral("3) ") + LoadStr(kSessionJumperOnText));
    AddLine(QStringLiteral("4) ") + LoadStr(kSessionWireModemText));
    AddLine(QStringLiteral("5) ") + LoadStr(kSessionPressCallText));
}

// ---------------------------------------------------------------- keep-alive, disconnect, suspension

void TModemProc::SendKeepAlive()
{
    if (PanelType == 80) SendZolCommand("ST");
    else SendDaxHalkSessionFrame(kOpKeepAlive, false);
}

void TModemProc::TimerKeepOnLineTimer()
{
    // Ticks during a transfer or after a disconnect request are neither sent nor counted; only an
    // idle session can be found silent.
    if (CommState != csSessionIdle) return;
    // Setting the interval restarts the timer from now: done at the first
    // keep-alive only, the next ones keep the timer's own schedule, so that
    // the event loop's lateness at each does not add up to the give-up.
    if (TimerKeepOnLine().interval() != ModemTimings.keepAliveNext)
        TimerKeepOnLine().setInterval(ModemTimings.keepAliveNext);
    ++KeepAliveCount;
    // The tick that reaches the limit sends nothing and ends the session. With a limit of 3, two
    // keep-alives would go out and the third tick would give up.
    if (KeepAliveCount < kKeepAliveLimit) {
        TraceLine(QStringLiteral("Podtrzymanie łączności ") + QString::number(KeepAliveCount));
        SendKeepAlive();
        return;
    }
    EndSessionWithError(LoadStr(kPanelSilentText));
}

void TModemProc::EndSessionWithError(const QString& text)
{
    const bool local = LocalSession;
    // Taken out of the session states first, so that BitBtnNieClick hangs up instead of sending a
    // disconnect to a panel that does not answer.
    CommState = csLinkOpen;
    BitBtnNieClick();
    if (local) {
        // A local panel gone silent ends its connection as a disconnect does.
        LocalSession = false;
        CommState = csIdle;
    }
    TraceLine(text);
    // The message is shown last, after the session has been closed and the log written. Its
    // carriage returns separate the log lines.
    PendingErrorMessage = text;
    for (const QString& line : text.split(u'\r')) AddLine(line);
    Changed();
    ShowDeferredMessage();
}

// Returns true when the caller may carry on and false when this refusal ended the session or hung
// up the line.
bool TModemProc::SessionExchangeRefused(const QString& reason)
{
    // Counted while a session is up and none of its transfers runs: the
    // start's refusals are the start retries' to count, a read's or a
    // write's their bounds'.
    const bool own = CommState == csLinkOpen || CommState == csSessionIdle || CommState == csSessionOnline;
    if (LinkKind != 3 || ModemState == msStartSent || !own) return true;
    // Counts refusals in a row, as KeepAliveAnswered sets the count back to zero. With a limit of
    // 3, two are let pass and the third ends the session.
    if (++SessionRefusals < kSessionRefusalLimit) return true;
    SessionRefusals = 0;
    if (DisconnectSent) {
        // The end refused (a panel whose session is already over, its
        // acknowledgement lost, refuses it too): hung up on, as a second
        // "Zakończ" hangs up.
        BitBtnNieClick();
        return false;
    }
    QString text = LoadStr(kSessionRefusedText);
    if (!reason.isEmpty()) text += u'\r' + reason;
    EndSessionWithError(text);
    return false;
}

bool TModemProc::SessionRunning() const
{
    // The comparison covers all states from csLinkOpen to csSessionOnline and so depends on the
    // order of their values.
    return LinkKind == 3 && !DisconnectSent && CommState >= csLinkOpen && CommState <= csSessionOnline;
}

void TModemProc::EndRunningSession()
{
    if (View()) View()->CloseOnlineWindows();
    if (LocalSession) {
        // As "Zakończ połączenie" ends a local connection.
        SendDisconnect();
        // Has to follow SendDisconnect, which itself sets csLinkOpen.
        CommState = csIdle;
        return;
    }
    BitBtnNieClick();
}

// Blocks the caller in a nested event loop until the requested disconnect is settled, while link
// events and timers still run and user input is held back. Changed quits the loop, and the
// condition is then tested again, since not every change ends the session. Local connections are
// not waited for.
void TModemProc::AwaitSessionEnd()
{
    const auto ending = [this] { return LinkKind == 3 && DisconnectSent && CommState == csLinkOpen && !LocalSession; };
    // The EndWait test prevents a second loop being nested when an event handled here asks for the
    // same wait.
    if (!ending() || EndWait) return;
    const BusyCursor busy;
    QEventLoop loop;
    EndWait = &loop;
    while (ending()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Cleared before the loop object goes out of scope, because Changed would otherwise call quit
    // on a destroyed object.
    EndWait = nullptr;
}

void TModemProc::EndNotTaken()
{
    // With the disconnect already sent, the handler takes its hang-up branch.
    BitBtnNieClick();
}

void TModemProc::KeepAliveAnswered()
{
    // An answer clears both counts, so silence and refusals bring the session down only when they
    // come without a break.
    KeepAliveCount = 0;
    SessionRefusals = 0;
    TimerKeepOnLine().setInterval(ModemTimings.keepAliveFirst);
    if (TimerKeepOnLine().isActive()) TimerKeepOnLine().start(); // a fresh first interval
}

void TModemProc::SendDisconnect()
{
    W.qVisible = false;
    W.caption = LoadStr(kSessionEndingCaptionText);
    if (ModemSettings) W.staticText1 = ModemLine();
    // Leaving csSessionIdle stops the keep-alives from being sent, and makes another press of the
    // button hang up instead of repeating the command.
    CommState = csLinkOpen;
    ClearMemo();
    if (PanelType == 80) SendZolCommand("SP");
    else SendDaxHalkSessionFrame(kOpDisconnect, false);
    AddLine(LoadStr(kSessionDisconnectSentText));
    DisconnectSent = true;
    SetLinkTimeoutInterval(ModemTimings.disconnectReply);
    RestartLinkTimeout();
    Changed();
}

void TModemProc::SendSuspend()
{
    W.qVisible = false;
    W.caption = LoadStr(kSessionSuspendingCaptionText);
    W.staticText1 = ModemLine();
    // As with a disconnect, keep-alive ticks do nothing from here on. SuspendAcknowledged
    // completes the exchange.
    CommState = csLinkOpen;
    ClearMemo();
    if (PanelType == 80) SendZolCommand("SZ");
    else SendDaxHalkSessionFrame(kOpSuspend, false);
    AddLine(LoadStr(kSessionSuspendSentText));
    Changed();
}

// Turns an accepted start into a running session: the keep-alive timer starts, the connection
// clock begins and the state becomes idle, ready for transfers. For a local connection the window
// is not brought up.
void TModemProc::SessionAccepted()
{
    StopLinkTimeout();
    if (PanelType == 80) {
        SetLinkTimeoutInterval(ModemTimings.zolSessionReply);
    } else {
        AnsweredCall = false;
    }
    if (!LocalSession) ShowWindow();
    AddLine(LoadStr(kSessionConnectedText));
    SessionConnected = true;
    if (!TimerKeepOnLine().isActive()) TimerKeepOnLine().start();
    // Timer1Timer reads this to show the connection time in the caption.
    ConnectedSince = SessionClockMs();
    W.caption = ConnectedCaption();
    W.nieCaption = LoadStr(kSessionEndText);
    W.suspVisible = true;
    if (PanelType != 80) {
        SetLinkTimeoutInterval(ModemTimings.sessionReply);
        RestartLinkTimeout();
    }
    ModemState = msSessionUp;
    CommState = csSessionIdle;
    Changed();
}

void TModemProc::PanelWillCallBack()
{
    StopLinkTimeout();
    ShowWindow();
    AddLine(LoadStr(kSessionCallBackText));
    AddLine(LoadStr(kSessionWaitText));
    Changed();
    // Back to ready before hanging up, so that the panel's own call is then taken as an ordinary
    // incoming ring by HandleModemReply.
    CommState = csLinkOpen;
    LinkKind = 2;
    ModemState = msReady;
    HangUpLine();
    SetCallVisible(true);
    Changed();
}

void TModemProc::DisconnectAcknowledged(bool zol)
{
    StopLinkTimeout();
    AddLine(LoadStr(kSessionEndedText));
    Changed();
    DisconnectSent = false;
    ModemReadyState();
    if (!zol && LocalSession) {
        LocalSession = false;
        // ModemReadyState has just set csLinkOpen, so a local connection gets its idle state only
        // after that call.
        CommState = csIdle;
    }
    Changed();
}

void TModemProc::SuspendAcknowledged()
{
    StopLinkTimeout();
    AddLine(LoadStr(kSessionSuspendedText));
    // Starts the countdown that Timer1Timer shows until suspensionKept has passed or a new carrier
    // arrives.
    SuspendedAt = SessionClockMs();
    Changed();
    ModemReadyState();
    Changed();
}

// Picks up a disconnect reply that arrives while bytes are handled as modem text. An incomplete
// reply stays in the buffer for the next call; a complete one with another opcode is taken out and
// ignored.
void TModemProc::LateDisconnectAcknowledgement()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    const int at = link->RxFindOffset(QByteArrayLiteral("\x01OK"));
    if (at < 0 || link->RxAvailable() - at < kDaxHalkReplyHeader) return;
    link->RxSkip(at);
    QByteArray reply;
    link->RxRead(reply, kDaxHalkReplyHeader);
    // The opcode at byte 8 can be read only after descrambling, which works on the reply in place.
    DescrambleDaxHalkReply(reply);
    TraceFrame(QStringLiteral("Rx: "), reply, ReplyTraceMask(), FrameForm::Text);
    if (uint8_t(reply[8]) != kOpDisconnect) return;
    StopLinkTimeout();
    AddLine(LoadStr(kSessionEndedText));
    DisconnectSent = false;
    ModemReadyState();
}

// ---------------------------------------------------------------- closing

void TModemProc::FormClose()
{
    if (LocalSession) return; // the window is not used for a local connection
    DisconnectSent = false;
    PortGone = false;
    CallAfterInit = false;
    ConnectedSince.reset();
    // Pending bytes go before the port is closed, so the next initialisation does not find old
    // replies.
    DropInput();
    // (Only a modem port that is open is closed: the serial port is shared
    // with the RS-232 link.)
    if (ModemSettings && ModemSettings->Open) CloseLink(*ModemSettings);
    Tag = 0;
    W.caption = InitCaption();
    StopLinkTimeout();
    W.trayVisible = false;
    TimerKeepOnLine().stop();
    if (LinkHost* host = TheLinkHost()) host->ModemLinkClosed();
    CommState = csIdle;
    Timer1().stop();
    Changed();
}

void TModemProc::Reset()
{
    // Uses the pointers directly, because Timer1() and TimerKeepOnLine() would create timers just
    // to stop them.
    if (timer1_) timer1_->stop();
    if (keepOnLine_) keepOnLine_->stop();
    StartRetries = 0;
    ConnectedSince.reset();
    SuspendedAt.reset();
    AnsweredCall = false;
    ModemSettings = nullptr;
    ModemState = msInitial;
    Tag = 0;
    Timer1Tag = 0;
    KeepAliveCount = 0;
    SessionRefusals = 0;
    HandshakeBusy = false;
    PortGone = false;
    CallAfterInit = false;
    W = SessionWindowState{};
    W.caption = InitCaption();
    W.staticText1 = LoadStr(kSessionModemText);
    W.nieCaption = CloseText();
}

void ResetModemSession()
{
    ModemProc.Reset();
    ModemTimings = SessionTimings{};
    CallInComputerCode.clear();
    // An empty function brings back the steady clock.
    SetSessionClock({});
    // Comes last, so the view is told only once the state, timings and clock are all back to their
    // defaults.
    ModemProc.Changed();
}

} // namespace zel
