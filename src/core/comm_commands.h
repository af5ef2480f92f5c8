#pragma once
// The communication commands of the main window without its widgets: Read,
// Write, Read events, Cancel, On-line, Modem, RS-232, the status-bar click,
// the local connections and their end, and RefreshAfterLoad. Each command
// chooses the protocol engine from PanelType, CommState and the port states
// and starts it through ProtocolEngines(); module data sets hand the
// command to the module's window.
#include "comm/link_control.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zel {

// Set while a write starts with a read of the panel (RS-232 block 0, or the
// frame-protocol read of a Halk panel in a session).
extern bool WriteRequested;
// (DaxLocalBaud and LinkKind are the serial link's: comm/link_control.h.)

// Shared flags of the session window. (Kept here until the session window's
// unit holds them.)
extern bool SessionConnected;
extern bool UnsavedRead;

// The first requests of the protocol engines. An entry left empty goes to
// the engine the serial link's handler table holds (LinkHandlers()).
struct ProtocolEngineTable {
    // Halk RS-232 command protocol: block 0 starts a read (and the read that
    // starts a write when WriteRequested is set), block 4 the event read.
    std::function<void(int block)> SendRsReadRequest;
    // Zol frame protocol: unit 0 starts a read or a write, 32 the event read.
    std::function<void(int unit)> SendZolReadRequest;
    std::function<void(int unit)> SendZolWriteRequest;
    // Dax/Halk frame protocol in a session: (0, 3) data, (64, 3) events,
    // (15, 0) the read that starts a Halk write.
    std::function<void(int unit, int windowExponent)> SendModemReadRequest;
    std::function<void(int unit)> SendModemWriteRequest;
    // Marks the read session's first read as pending (a Halk write in a session).
    std::function<void()> MarkFirstReadPending;
};
ProtocolEngineTable& ProtocolEngines();

enum class CommLink { Rs, Modem };

// The two links on the one serial port. An entry left empty goes to the
// serial link's routines (OpenLink, CloseLink on RsPortSettings and
// ModemPortSettings, their Open flags, SetPortBaud, SetLinkTimeoutInterval).
struct LinkControlTable {
    std::function<bool(CommLink, bool showMessages)> OpenLink;
    std::function<void(CommLink)> CloseLink;
    std::function<bool(CommLink)> PortOpen;
    // Speed index of the RS-232 settings record, applied to the open port.
    std::function<void(int speedIndex)> SetPortBaud;
    // Interval of the response timer TmrRsTout.
    std::function<void(int ms)> SetResponseTimeout;
};
LinkControlTable& LinkControl();

// The modem session window (TFormModProc). ClearMemo, AddMemoLine and
// SendDisconnect left empty go to the serial link's handler table.
struct SessionWindowTable {
    std::function<void()> ClearMemo;
    std::function<void(const QString&)> AddMemoLine;
    std::function<bool()> VisibleOrInTray;
    std::function<void()> BringUp;
    std::function<void()> Close;
    // Hands the window the modem settings and starts the modem initialisation.
    std::function<void()> StartModemInit;
    // Ends a session: disconnect command, CommState 8.
    std::function<void()> SendDisconnect;
    std::function<void()> ClearSuspensionTime;
};
SessionWindowTable& SessionWindow();

// Keypads, on-line dialogs and the local-connection waiting dialog.
struct OnlineWindowTable {
    std::function<void()> ShowZolKeypad;
    std::function<void()> ShowDaxKeypad;
    std::function<void()> ShowHalkKeypad;
    // Closes the trouble list, the clock dialog and the three keypad windows
    // when they are showing.
    std::function<void()> CloseOnlineWindows;
    // The connection dialog TFormRsCon, modal.
    std::function<void()> ShowConnectionDialog;
    // Information dialog with the text and a single Abort button, modal;
    // true when the user aborted, false when the panel's answer closed it.
    std::function<bool(const QString& text)> WaitForLocalPanel;
    // Gauge G2 yellow (status-bar click; the mouse-up puts it back).
    std::function<void()> MarkGaugePressed;
    // Modem1 checked state.
    std::function<void(bool)> SetModemChecked;
};
OnlineWindowTable& OnlineWindows();

// A modem or local session is up (CommState 9..13).
inline bool InSession(int state) { return state >= 9 && state <= 13; }
// The link is idle for a new transfer (CommState 0 or 9).
inline bool LinkIdle(int state) { return state == 0 || state == 9; }

// The commands. Each returns nothing; the state they leave is in CommState,
// WriteRequested and the engines' calls.
void ToolButtonRdClick();
void ToolButtonWRClick();
void ToolButtonRdEvClick();
void ToolButtonCancelClick();
void ToolButtonOnLnClick();
void TB_eventsClick();
void Modem1Click();
void RS2321Click();
void ShStanMouseDown();
void Pol_HalkHClick();
void Daxv4RS2321Click();
void Zolv1RS2321Click();
void Zakocz1Click();

// The version text of the status bar for the open data.
QString StatusVersionTextFor();
// Status text, editor refresh and editor choice for the current PanelType.
void RefreshAfterLoad();

// Back to a fresh start (tests): flags cleared, tables emptied.
void ResetCommCommands();

} // namespace zel
