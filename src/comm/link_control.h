#pragma once
// Opening and closing of the serial link, the one response timer TmrRsTout
// with its counting of time-outs, and the line presets of the RS-232 link.
#include <QString>
#include <cstdint>

class QTimer;

namespace zel {

struct PortSettings;

// Shared link flags of the session window and the local connection.
extern uint8_t LinkKind;      // 1 modem initialisation, 2 modem ready, 3 panel session
extern bool DisconnectSent;
extern uint8_t LastPanelError; // error code of the last refusal in a modem-link session
extern uint8_t DaxLocalBaud;   // speed index of a local Dax connection (3 or 4)

inline constexpr int kDefaultLinkTimeoutMs = 2000;
inline constexpr int kMaxCountedTimeouts = 6;
// The disconnect command of a session is repeated at its time-outs as often
// as any request; the time-out after its last repeat hangs up.
inline constexpr int kEndRepeats = kMaxCountedTimeouts - 1;

// The clock the response time-out runs on: a periodic expiry every
// period while armed. The program's own clock is a Qt timer; a test installs
// one whose time it moves on itself, so that five repeats and a give-up take
// no real time. Each expiry calls LinkClockExpired().
class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Armed anew: the first expiry one full period from now.
    virtual void Arm(int periodMs) = 0;
    virtual void Disarm() = 0;
    virtual bool Armed() const = 0;
    // Milliseconds to the next expiry (-1 while not armed).
    virtual int RemainingMs() const = 0;
};
// The clock in use from now on (a running time-out goes on on it with a full
// period); nullptr: the program's own.
void UseLinkClock(LinkClock* clock);
// One period of the armed clock has passed: the time-out's handler runs.
void LinkClockExpired();

// The response timer TmrRsTout, with the operations of a periodic timer,
// on the clock in use; its tag is the retry count.
class LinkTimer {
public:
    bool isActive() const;
    int interval() const { return intervalMs_; }
    // A running timer starts anew with the new period.
    void setInterval(int ms);
    // Started (or started anew) with a full period.
    void start();
    void stop();
    int remainingTime() const;

private:
    int intervalMs_ = kDefaultLinkTimeoutMs;
};
LinkTimer& TmrRsTout();
extern int TmrRsToutTag;

// Opening the RS-232 link or the modem link with its record: the line for
// the device on the other end, CommState 0, the default time-out, the port
// opened (an error box on failure when report is set). While the radio
// receiver's window shows, the RS-232 record gets the receiver's line.
void OpenLink(PortSettings& settings, bool report);
// The line the open data's family expects, in the record and on the port: a
// radio base 9600 baud without parity (in the given record), the GSM module
// GsmModuleBaud without parity, Dax data of V3.04 and later DaxLocalBaud, any
// other 4800 baud (the parity as it is). The one place that decides it: the
// opening and the receiver window's closing both use it.
void SetFamilyLinkSettings(PortSettings& settings);
// The error text of a port that did not open: "Port:Com3 niedostępny lub już
// w użyciu!"; for a line setting the device cannot take, that setting; for
// a record without a port, that none is chosen and where to choose it.
QString PortOpenFailureText(const PortSettings& settings, const QString& unsupportedSetting);
// Whether the record names a port. A record without one (the first start)
// is never opened: there is no device to open.
bool PortChosen(const PortSettings& settings);
// A menu's or a command's caption (string `id`) as the user reads it in a
// message, without its accelerator mark.
QString MenuCaptionText(int id);
// The error text of an operation that needs the port closed in the record:
// that none is chosen and where to choose it, or that the chosen one is
// closed and how to open it (with its command, or with the status bar's
// port field while the RS-232 command is closed for the open data).
QString PortClosedText(const PortSettings& settings);
void CloseLink(PortSettings& settings);

// TmrRsTout on; a running timer keeps its period.
void StartLinkTimeout();
// Retry count 0, the trace window's timer status emptied, TmrRsTout off.
void StopLinkTimeout();
// TmrRsTout off, retry count 0, on again with a fresh full period.
void RestartLinkTimeout();
// Every engine sets the response time-out it needs when it starts an
// operation; a link opening sets the default 2000 ms.
void SetLinkTimeoutInterval(int ms);
// The on-line polls of the keypad shown, on RS-232 (CommState 5) and in a
// session (CommState 13): the idle handler starts them and the response
// time-out repeats them, both through these. The idle work's RS-232 poll
// stops after the on-line exchange's refusals in a row ended it with its
// message, until the keypad is shown again.
void PollRsOnline();
void PollSessionOnline();
// The timer's handler; the session window calls it directly (fromTimer false).
void TmrRsToutTimer(bool fromTimer = false);

// A request has been written (on the main thread, from the transmit
// thread): starts the time-out unless the reply to that request, or to a
// later one, has already stopped it.
void RequestWritten(uint64_t seq);
// A failed bound while a reply was handled: the operation ends as a time-out
// give-up does (CommState 8 when it was 8..13, else 0).
void EndOperationOnError();
// What a message that ends the operation of the CommState given adds when it
// is a write: that the write did not complete and the device (the panel, an
// LCD keypad) may hold part of it. Empty for any other operation.
QString WriteCutText(uint8_t state);
// What the port's message adds when the port went under the operation of
// the CommState given: a write's text as above, or that a read (of the
// configuration, the events, an LCD keypad) did not complete. Empty for any
// other operation.
QString TransferCutText(uint8_t state);

void SetParityNone();
void SetParityEven();
// The receiver's line: 1200 baud without parity.
void SetReceiverLinkSettings();
// The line when the receiver's window closes: the default time-out and the
// line of the open data's family (SetFamilyLinkSettings on the RS-232
// record), even parity for a panel's.
void SetPanelLinkSettings();
// Mouse released on the link indicator.
void ShStanMouseUp();

// Back to the state of a fresh start (tests).
void ResetLinkControl();

} // namespace zel
