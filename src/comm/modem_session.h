#pragma once
// The modem session without its widgets: what the session window
// TFormModProc (comm/session_window.h) does on the modem link. It initialises
// a Hayes modem with the strings of the chosen modem entry, answers a panel
// that calls in, dials a panel (also twice, the double call), waits for the
// carrier and hands the line to the panel handshake (comm/panel_handshake.h);
// while a session runs it keeps it alive, ends or suspends it and counts the
// connection time; closing hangs up and closes the modem port. The same logic
// serves the local connection of a Zol or Dax panel on the RS-232 cable
// (LocalSession), where the window stays hidden.
//
// The logic keeps the window's controls as plain state (SessionWindowState)
// and tells the window (SessionView) when they change; the window shows them
// and hands its buttons, keys and timers back here. Everything runs on the
// main thread.
#include "comm/link_port.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QEventLoop;
class QTimer;

namespace zel {

struct PortSettings;

// ModemState: where the modem dialogue stands.
enum ModemStates : uint8_t {
    msInitial = 0,      // before the first initialisation ends
    msRinging = 1,      // "RING": the answer is awaited
    msCarrier = 2,      // "CONNECT": the panel's header is awaited
    msStartSent = 3,    // header accepted, start frame sent
    msReady = 6,        // modem ready
    msAnswering = 7,    // "ATA" sent: the carrier is awaited
    msSessionUp = 8,    // the panel accepted the session
    msDoubleFirst = 9,  // first call of a double call
    msDoublePause = 10, // pause before the second call
    msDialling = 11,    // dialled: the modem's "OK" is awaited
    msDoubleSecond = 12 // second call of a double call
};

// The connection choice of Panel1.
enum class ConnectChoice : uint8_t {
    Remote,     // RB_zd "zdalnie": the panel is called
    Local,      // RB_loc "lokalnie": a panel wired to the modem locally
    DaxNoKeypad // RB_Daxbm "Dax bez manip.": a Dax panel without a keypad
};

// The controls of the session window as the logic leaves them.
struct SessionWindowState {
    QString caption;
    QString staticText1;
    QStringList memo; // Memo1, the session log the user sees
    bool qVisible = false;    // BitBtnQ "&Odbierz"
    bool suspVisible = false; // BitBtnSusp "Zawieś"
    bool callVisible = false; // BitBtnCall "&Połącz"; Panel1 is enabled exactly while it shows
    bool okVisible = false;   // BitBtnOK, ends a modal showing (the modem test)
    bool takVisible = false;  // BitBtnTak "&Minimalizuj"
    bool nieVisible = true;   // BitBtnNie
    QString nieCaption;       // "&Zamknij", "&Przerwij", "Ro&złącz", "&Zakończ"
    bool panel1Visible = true;
    int height = 202;         // 202 with Panel1, 177 without
    ConnectChoice choice = ConnectChoice::Remote;
    bool daxbmEnabled = false;
    bool trayVisible = false; // ModemTrayIcon (works as a flag where no tray exists)
    QString trayHint;
    bool Panel1Enabled() const { return callVisible; }
};

// The session window as the logic sees it. TFormModProc implements it; the
// program's wiring binds the window's side (SessionWindowView,
// comm/session_window.h), which reaches the window while it exists. Without
// the window the logic runs all the same (nothing is shown, no question is
// asked: the phone-number box and the call-in list count as cancelled).
class SessionView {
public:
    virtual ~SessionView() = default;
    // The state changed: show it.
    virtual void StateChanged() = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool IsShowing() const = 0;
    // Closes the window; its closing runs TModemProc::FormClose.
    virtual void CloseWindow() = 0;
    // The modem dialog (TFormModem) shows: its modem test runs.
    virtual bool ModemDialogShowing() const = 0;
    // The trouble list, the clock dialog and the keypad windows close.
    virtual void CloseOnlineWindows() = 0;
    // The phone-number box ("Numer telefonu"); false on Cancel.
    virtual bool AskPhoneNumber(QString* answer) = 0;
    // The call-in list (TFormIdList) for a caller: its files are listed and
    // shown modally; the PanelIdList index of the chosen file, -1 on Cancel.
    virtual int ChooseCallInFile(uint8_t type, const QString& panelCode) = 0;
};
void BindSessionView(SessionView* view);
bool SessionViewBound();

// The intervals of the modem dialogue and of a session, as the modems and
// panels need them; tests shorten them (nothing else changes them).
struct SessionTimings {
    int hangUpToReset = 300;       // from the hang-up to the reset command
    int initReplies = 10000;       // the modem's replies to the reset and the strings
    int ringsStop = 7000;          // no byte for this long: the rings have stopped
    int answerCarrier = 40000;     // after "ATA" (ringing): the carrier
    int manualAnswerCarrier = 30000; // after "&Odbierz"
    int dialOk = 250000;           // after the dial command: the modem's "OK" (or "CONNECT")
    // After the modem's "OK" (dialled, answer mode) or an "ATDR": the carrier.
    // The modem reports a failed call itself; this only ends a call the modem
    // never reports (it is longer than the modem's own carrier wait, S7=120).
    int dialledCarrier = 150000;
    int header = 40000;            // after "CONNECT": the panel's header
    int startReply = 5000;         // the answer to a start frame (modem link)
    int startReplyLocal = 1000;    // the same on a local connection
    int sessionReply = 5000;       // after "ST": the response time-out of the session
    int zolSessionReply = 4000;    // after "st"
    int disconnectReply = 3000;    // the disconnect command is repeated this often
    int keepAliveFirst = 10000;    // the first keep-alive after the panel's last reply
    int keepAliveNext = 3000;      // the next ones
    int suspensionKept = 4 * 3600 * 1000; // the panel keeps a suspended session
    int timer1Tick = 1000;         // Timer1: the redial pause, the connection time, the countdown
};
extern SessionTimings ModemTimings;

// Monotonic milliseconds (the connection time and the suspension countdown
// are right across midnight and clock changes). Tests may set a clock of
// their own; an empty one restores the system's.
qint64 SessionClockMs();
void SetSessionClock(std::function<qint64()> clock);

// The computer identifier (hex digits) that the start frame carries instead
// of the image's: the one stored with the only data file of a calling panel.
extern QString CallInComputerCode;

// Keep-alive frames sent without an answer after which the session ends.
inline constexpr int kKeepAliveLimit = 16;
// Refusals in a row of the session's own exchanges (its keep-alives, on-line
// requests and end) after which the session ends: one may be the line's, a
// second is the panel's answer. (A Zol panel locks itself out after a third
// wrong computer identifier in a row.)
inline constexpr int kSessionRefusalLimit = 2;
inline constexpr int kStartFrames = 4; // a start frame and three repetitions
inline constexpr int kDoubleCallPause = 8;

// The session window's logic (TFormModProc's fields and handlers).
class TModemProc {
public:
    // ---- fields --------------------------------------------------------
    uint16_t StartRetries = 0;
    std::optional<qint64> ConnectedSince; // SessionClockMs() when the session came up
    std::optional<qint64> SuspendedAt;    // SessionClockMs() of the suspension's acknowledgement
    bool AnsweredCall = false;            // the computer answered the panel's call
    PortSettings* ModemSettings = nullptr;
    uint8_t ModemState = msInitial;
    int Tag = 0;          // step of InitModemStep, 0..5
    int Timer1Tag = 0;    // the double call's pause
    int KeepAliveCount = 0; // TimerKeepOnLine's tag: keep-alives sent since the panel last answered
    // Refusals of the session's own exchanges since the panel last took one.
    int SessionRefusals = 0;
    // The wait of AwaitSessionEnd while it runs: each change of the state
    // (Changed) lets it look again.
    QEventLoop* EndWait = nullptr;
    // The handshake runs (a modal box or the call-in list shows): the bytes
    // that arrive meanwhile stay unread until it has finished.
    bool HandshakeBusy = false;
    // The modem's port went away under the window: nothing of the session
    // or the call is left, and "Połącz" opens the port again, initialises
    // the modem and then calls (CallAfterInit).
    bool PortGone = false;
    bool CallAfterInit = false;
    SessionWindowState W;

    QTimer& Timer1();
    QTimer& TimerKeepOnLine();

    // ---- the memo ---------------------------------------------------------
    void ClearMemo();
    void AddLine(const QString& line);
    void AppendToLastLine(const QString& text);
    void Changed();

    // ---- modem initialisation and dialogue (3.121) --------------------------
    // The Modem command: the modem settings given, the initialisation from step 0.
    void StartInit(PortSettings* settings);
    void InitModemStep();
    void HandleModemReply();
    void HandleModemTimeout();
    bool DoubleCallEnabled() const;
    void BitBtnCallClick();
    void BitBtnQClick();
    void BitBtnNieClick();
    void BitBtnTakClick();
    void Przywr1Click();
    // A key in the window (the memo and the buttons pass theirs): true when
    // the key ended the first call of a double call.
    bool FormKeyDown();
    void Timer1Timer();
    void FormShow();
    void FormActivate();
    void RB_zdClick();
    void RB_locClick();
    void RB_DaxbmClick();
    void FormCreate();
    // The connection choice made in the window.
    void ChooseConnection(ConnectChoice choice);

    // ---- keep-alive, disconnect, suspension, closing (3.123) ------------------
    void SendKeepAlive();
    void SendDisconnect();
    // The disconnect command repeated at its time-outs as often as any
    // request and not acknowledged (the link's time-out, kEndRepeats): hung
    // up on, as a second "Zakończ" hangs up, without a message (the end was
    // asked for; the log says the line is dropped).
    void EndNotTaken();
    void SendSuspend();
    void BitBtnSuspClick() { SendSuspend(); }
    void TimerKeepOnLineTimer();
    void FormClose();
    // The port closed under the link (its device went away): when it is the
    // window's modem port, the session or the call in progress ends at once
    // (the window says the modem was lost, its clock stops, it offers the
    // call that opens the port again, and closing); a local connection on
    // the RS-232 cable ends with its port.
    void PortLost(const PortSettings* lost);
    // The panel's acknowledgements, as the session dispatches report them.
    void SessionAccepted();         // "ST" (Dax/Halk) or "st" (Zol) to the start frame
    void PanelWillCallBack();       // "OK" to the start frame, or "sd"
    void DisconnectAcknowledged(bool zol);
    void SuspendAcknowledged();
    // Any session reply that answers a keep-alive ("ST", "OK", "st"): the
    // count starts again and the next keep-alive goes out after the first
    // interval. The Zol engine's own replies ("sd", "sp", "ol", "rd", "wr")
    // only clear the count.
    void KeepAliveAnswered();
    void KeepAliveCountCleared()
    {
        KeepAliveCount = 0;
        SessionRefusals = 0;
    }
    // The panel refused one of the session's own exchanges (a keep-alive,
    // an on-line request, the end); reason: what the panel said of it, in
    // the user's words (empty when it said nothing). Refused again and again
    // they would go out without end, so the second refusal in a row ends the
    // session: the line dropped (a local connection ended), the keypads and
    // the other on-line windows closed, and the message says that the panel
    // refuses, and why. False when it ended the session; true while the
    // exchange may be asked again (or no session is up to count it in). The
    // end of the session refused again is hung up on without a message.
    bool SessionExchangeRefused(const QString& reason);
    // A session or its start runs on the open data set: its frames carry the
    // data set's computer identifier (LinkKind 3, CommState 8..13, its end
    // not sent yet).
    bool SessionRunning() const;
    // Ends it as the user ends it: the on-line windows closed; in a session
    // the disconnect command (a start still unanswered is hung up on); a
    // local connection is over at once (CommState 0).
    void EndRunningSession();
    // The disconnect command of a dialled session sent and not yet
    // acknowledged: waits for its end (the user's input held meanwhile, the
    // wait cursor shown), so that its repeats and its acknowledgement are
    // still the session's frames (its identifiers, a Zol panel's scramble
    // row) when a command goes on to replace the data set. The wait needs no
    // bound of its own: the end's repeats have theirs (EndNotTaken).
    void AwaitSessionEnd();

    // ---- the panel handshake (3.122, comm/panel_handshake.cpp) -----------------
    void HandlePanelHeader();
    void SendStart();
    // The response time-out while the start frame is awaited (ModemState 3).
    void StartFrameTimedOut();
    // The call-in list for a caller (the window's); -1 on Cancel or without a window.
    int ChooseCallInFile(uint8_t type, const QString& panelCode);

    // ---- helpers shared by the parts ------------------------------------------
    // "Returning to ready": the text, the hang-up, "Rozłączono.", the modem ready.
    void ReturnToReady(const QString& text);
    // The modem ready again after a session or a refused call (no hang-up here).
    void ModemReadyState();
    void ShowWindow();
    bool WindowShowing() const;
    // The window closes (FormClose runs).
    void CloseTheWindow();
    void SetCallVisible(bool visible);
    QString ModemLine() const; // "MODEM: " + modem name + " na " + port name

    void Reset();

private:
    void InitReply(const QByteArray& okPattern, const QByteArray& errorPattern, const QString& next, int nextStep,
                   bool last);
    // The hang-up, "Rozłączono.", the modem ready for the next call.
    void HungUpAndReady();
    // A session that cannot go on (its panel silent or refusing) ends by
    // itself: hung up as "Zakończ" hangs up a session that is not idle, a
    // local connection over; the text in the memo and as the error message.
    void EndSessionWithError(const QString& text);
    void DialFailed(const QString& word);
    bool HandleDialFailure();
    void LateDisconnectAcknowledgement();
    void EndDoubleCallFirst();
    // "Połącz" after the port went: the port opened again and the modem
    // initialised, the call follows.
    void ReopenAndCall();
    QTimer* timer1_ = nullptr;
    QTimer* keepOnLine_ = nullptr;
};

extern TModemProc ModemProc;

// The session log's texts for a warning box when a call cannot start.
QString ModemStateWarning(int modemState);
// hh:mm:ss of a duration.
QString DurationText(qint64 ms);

// Back to a fresh start (ResetEngines).
void ResetModemSession();

} // namespace zel
