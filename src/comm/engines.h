#pragma once
// The entry points of the link's engines: the Halk RS-232 command protocol,
// the modem initialisation and the modem-link sessions with their frame
// protocols (Zol; Dax and Halk), the session window and the virtual keypads.
//
// This is the one place an engine is joined to the program. The receive
// dispatch (serial_port.cpp), the response time-out (link_control.cpp), the
// idle handler's on-line poll and the main window's commands (src/app/) all
// call these functions directly; each entry point is an engine's own routine
// or forwards here to its unit. The engines reach no window: what they show
// goes through the link host (comm/link_host.h), and a window that talks
// over the link itself receives the bytes as the link's client
// (comm/link_client.h).
#include "comm/daxhalk_read_session.h"
#include "comm/daxhalk_write_session.h"
#include "comm/halk_rs_online.h"
#include "comm/halk_rs_protocol.h"
#include "comm/zol_frame_protocol.h"

#include <QByteArray>
#include <QString>
#include <climits>
#include <cstdint>

namespace zel {

struct PortSettings;

// Expected size of the reply being received, for the operation gauge G1
// (the engines set it when they start an operation); no limit by default.
extern int ProgressBlocks;
inline constexpr int kNoProgressLimit = INT_MAX;

// ---- Halk RS-232 command protocol (CommState 1, 2, 3) --------------------
// Built: comm/halk_rs_protocol.h (UnitRdRs, UnitWrRs).
//   SendRsReadRequest(block)   0..7 starts that block (0 a read, 4 the event read); 99 repeats it
//   ReceiveRsReadReply()
//   SendRsWriteBlock(block)    0..3 starts that block, 8 the end command; 99 repeats it
//   ReceiveRsWriteReply()
// The program closes: the panel on RS-232 is told that we end (what
// TFormOnLnOff.BitBtn1Click sends, comm/leave_online_dialog.h).
void SendEndOfCommunication();

// ---- On-line mode on RS-232 (CommState 5, and while TFormRsCon shows) -----
// Built: comm/halk_rs_online.h (UnitOLRS), with OnlineStatus and KeyQueues.
//   SendRsOnlineRequest(keypad)
//   ReceiveRsOnlineReply()

// ---- Modem initialisation and modem-link sessions (CommState 8..13, 15) ---
void InitModemStep();           // a reply during the initialisation (LinkKind 1)
void HandleModemReply();        // a reply of the ready modem (LinkKind 2)
void HandleModemTimeout();      // the response time-out in CommState 8
// A reply in a Dax/Halk session (LinkKind 3; 10, 11, 13): the session
// dispatch (daxhalk_session_dispatch.cpp) hands the read, write and on-line
// replies to their engines and the session's own replies to the window.
void HandleSessionReply();
void HandleZolSessionReply();   // the same for PanelType 80 (comm/zol_frame_protocol.h)
void HandlePanelHeader();       // CommState 15: the local panel's header
// Ends a session: disconnect command, CommState 8.
void SendDisconnect();
// The disconnect command repeated kEndRepeats times and not acknowledged:
// the line is hung up on (TModemProc::EndNotTaken).
void EndNotTaken();
// Hands the session window the modem settings and starts the initialisation.
void StartModemInit();
void ClearSuspensionTime();
// The port of the record closed under the link (its device went away): the
// session window ends what ran on it.
void SessionPortLost(const PortSettings* lost);
// The session window's initialisation step (its tag); 0 while none runs.
int ModemInitStep();
void SetModemState(int state);

// A Zol session-level reply the session window acts on ("st" answering the
// start frame, "sd", "sp", "sz"); the dispatch has stopped the time-out and
// taken the reply.
void ZolSessionLevelReply(const QByteArray& letters);

// ---- Zol frame protocol (comm/zol_frame_protocol.h) -----------------------------
// Read: 0 starts a data read, 32 an event read; 1..13, 15, 33..63 and the
// on-line blocks 65, 67, 69, 71 name the block; 255 repeats it.
void SendZolReadRequest(int unit);
// Write: 0 starts a data write, 32 the clearing of the event memory; a block
// up to the write's last names it; 255 repeats it.
void SendZolWriteRequest(int unit);
// The Zol keypad: one polling step; the "ol" reply at the read index; an
// on-line status block (65, 67, 69, 71) and its 32 data bytes to store.
// Built: comm/zol_keypad.h (UnitKPDZol without its window).
void ZolOnlinePoll();
void HandleZolOnlineReply();
void ZolStatusBlock(int block, const uint8_t* data);

// ---- Dax and Halk frame protocol ---------------------------------------------
// The read and write sessions are comm/daxhalk_read_session.h and
// comm/daxhalk_write_session.h (included above): SendModemReadRequest
// ((0, 3) data, (64, 3) events, (15, 0) the read that starts a Halk write,
// (255, 15) the current unit again), SendModemWriteRequest (0 starts a write,
// 255 repeats the current step), MarkFirstReadPending, and for the trace
// window's write table ChooseWindowSize and UnitChanged.
// On-line requests in the frames: built, comm/daxhalk_online.h. A keypad
// of 4 or more ends the on-line exchange (CommState 9).
void SendModemOnlineRequest(int zone);
// The on-line replies ("Y", "i", 150) the session dispatch hands over in
// CommState 13.
void OnlineStatusReply();
void OnlineTroubleReply();
void OnlineClockReply();

// ---- Session window (TFormModProc) -------------------------------------------
void SessionClearMemo();
// A new line in the session log; text added to the end of its last line.
void SessionLog(const QString& line);
void SessionAppend(const QString& text);
// The session's own replies, taken by the session dispatch (the session
// window's logic, comm/modem_session.h): the panel accepted the start
// ("ST"), acknowledged the disconnect or the suspension.
void SessionAccepted();
void DisconnectAcknowledged();
void SuspendAcknowledged();
// While the start frame's answer is awaited, a Dax/Halk "OK" is the panel's
// call-back (PanelWillCallBack), or the acceptance when the computer
// answered the panel's call.
bool StartFrameAwaited();
bool OkAcceptsStart();
void PanelWillCallBack();
// A reply that answers a keep-alive ("ST", "OK", "st"): the keep-alive
// count starts again with the first interval. The Zol engine's own replies
// ("ol", "rd", "wr") clear the count only.
void KeepAliveAnswered();
void KeepAliveCountCleared();
// A refusal of one of the session's own exchanges (a keep-alive, an on-line
// request, the end), with the reason the panel gave in the user's words:
// false when it ended the session (the second in a row; the message says the
// panel refuses), true while the exchange may be asked again.
bool SessionExchangeRefused(const QString& reason);
// A session (or its start) runs on the open data set: its frames carry the
// data set's computer identifier, so a command that replaces the data set
// ends it first (EndRunningSession: as the user ends it).
bool SessionRunning();
void EndRunningSession();
// The end of a dialled session sent and not yet taken: waits for it (or
// hangs up after its time-outs), the user's input held (TModemProc).
void AwaitSessionEnd();
// The handshake shows a box or the call-in list: it has not finished.
bool SessionHandshakeRunning();
// Shown or minimised to the tray; false while the window is not built.
bool SessionWindowVisibleOrInTray();
// The session window shown, raised and activated (through the link host).
void BringUpSessionWindow();
void CloseSessionWindow();
// A definition file was loaded: the showing window follows the new type.
void SessionDefinitionLoaded();

// ---- Virtual keypads ---------------------------------------------------------
// The zone the Halk keypad shows (OnlineStatus.CurrentZone) and the Dax
// keypad's (0 while that keypad is not built).
int HalkKeypadZone();
int DaxKeypadZone();
// The Halk keypad's LEDs follow OnlineStatus after an RS-232 status reply
// (built: comm/keypad_logic.h, with the windows' logic).
void KeypadFromStatus();

// Back to a fresh start (tests).
void ResetEngines();

} // namespace zel
