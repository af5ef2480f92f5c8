#pragma once
// The communication commands of the main window: Read, Write, Read events,
// Cancel, On-line, Modem, RS-232, the status-bar click, the local
// connections and their end, the configuration, and RefreshAfterLoad. Each
// command takes the open data set's family row (core/panel_families.h) and
// starts its transfer for the link in use (CommState, the port states);
// module data sets hand the command to the module's window.
#include "comm/link_control.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zel {

// (WriteRequested, SessionConnected and UnsavedRead are core/globals.h;
// DaxLocalBaud and LinkKind the serial link's, comm/link_control.h. The
// engines these commands start are comm/engines.h.)

enum class CommLink { Rs, Modem };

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
// The trouble list, the clock dialog and the keypads closed (their on-line
// mode ends with them).
void CloseOnlineWindows();
void ToolButtonOnLnClick();
void TB_eventsClick();
void Modem1Click();
void RS2321Click();
void ShStanMouseDown();
void Pol_HalkHClick();
void Daxv4RS2321Click();
void Zolv1RS2321Click();
void Zakocz1Click();
// The configuration (ToolButtonKonfClick): the links are closed while the
// dialog shows, the configuration is stored as it closes, and the link that
// was open is opened again.
void ToolButtonKonfClick();

// Starts an operation in `state` through `start` (the engine's first
// request).
void StartOperation(uint8_t state, const std::function<void()>& start);

// The two links on the one serial port.
bool PortOpen(CommLink link);
// Opens a link with its settings record; false when it did not open (with a
// message when showMessages).
bool OpenLink(CommLink link, bool showMessages);
void CloseLink(CommLink link);

// The version text of the status bar for the open data.
QString StatusVersionTextFor();
// Status text, editor refresh and editor choice for the open family.
void RefreshAfterLoad();

// Back to a fresh start (tests): flags cleared.
void ResetCommCommands();

} // namespace zel
