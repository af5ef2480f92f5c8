/*
 * Forwards the calls of the receive dispatch, the time-out and the windows to the object or
 * routine that does the work, in most cases ModemProc. The session's state stays there: the
 * queries read its fields afresh at each call, and nothing is cached here. The only variable
 * defined here is ProgressBlocks. The log functions first change ModemProc's text and then call
 * its Changed(), while raising the session window goes through the link host. ResetEngines puts
 * ProgressBlocks and the engines back to their starting state.
 */
#include "comm/engines.h"

#include "comm/daxhalk_online.h"
#include "comm/keypad_logic.h"
#include "comm/modem_session.h"
#include "comm/zol_keypad.h"
#include "comm/link_host.h"
#include "comm/online_requests.h"
#include "core/config.h"

namespace zel {

int ProgressBlocks = kNoProgressLimit;

void SendEndOfCommunication() { SendRsEndOfCommunication(); }

void InitModemStep() { ModemProc.InitModemStep(); }
void HandleModemReply() { ModemProc.HandleModemReply(); }
void HandleModemTimeout() { ModemProc.HandleModemTimeout(); }
void HandleZolSessionReply() { ZolSessionDispatch(); }
void HandlePanelHeader() { ModemProc.HandlePanelHeader(); }
void SendDisconnect() { ModemProc.SendDisconnect(); }
void EndNotTaken() { ModemProc.EndNotTaken(); }
void StartModemInit() { ModemProc.StartInit(&ModemPortSettings); }
void ClearSuspensionTime() { ModemProc.SuspendedAt.reset(); }
void SessionPortLost(const PortSettings* lost) { ModemProc.PortLost(lost); }
int ModemInitStep() { return ModemProc.Tag; }
// The state is narrowed to eight bits, so a value outside 0..255 wraps: 256 would be stored as 0.
void SetModemState(int state) { ModemProc.ModemState = uint8_t(state); }

// Letters other than these four change nothing. The keep-alive count is cleared here for "sd" and
// "sp" only, before the reply itself is acted on.
void ZolSessionLevelReply(const QByteArray& letters)
{
    if (letters == "st") {
        ModemProc.SessionAccepted();
    } else if (letters == "sd") {
        ModemProc.KeepAliveCountCleared();
        ModemProc.PanelWillCallBack();
    } else if (letters == "sp") {
        ModemProc.KeepAliveCountCleared();
        // True marks the Zol reply; the argument-free DisconnectAcknowledged() below passes false.
        ModemProc.DisconnectAcknowledged(true);
    } else if (letters == "sz") {
        ModemProc.SuspendAcknowledged();
    }
}
void SessionAccepted() { ModemProc.SessionAccepted(); }
void DisconnectAcknowledged() { ModemProc.DisconnectAcknowledged(false); }
void SuspendAcknowledged() { ModemProc.SuspendAcknowledged(); }
void KeepAliveAnswered() { ModemProc.KeepAliveAnswered(); }
void KeepAliveCountCleared() { ModemProc.KeepAliveCountCleared(); }
bool SessionExchangeRefused(const QString& reason) { return ModemProc.SessionExchangeRefused(reason); }
bool SessionRunning() { return ModemProc.SessionRunning(); }
void EndRunningSession() { ModemProc.EndRunningSession(); }
void AwaitSessionEnd() { ModemProc.AwaitSessionEnd(); }
bool SessionHandshakeRunning() { return ModemProc.HandshakeBusy; }
bool StartFrameAwaited() { return ModemProc.ModemState == msStartSent; }
// Whenever this holds, StartFrameAwaited() holds too, so a caller telling acceptance from
// call-back has to test this one as well.
bool OkAcceptsStart() { return ModemProc.ModemState == msStartSent && ModemProc.AnsweredCall; }
void PanelWillCallBack() { ModemProc.PanelWillCallBack(); }

// SendZolReadRequest, SendZolWriteRequest: comm/zol_frame_protocol.cpp.
// ZolOnlinePoll, HandleZolOnlineReply, ZolStatusBlock: comm/zol_keypad.cpp.
// SendModemOnlineRequest, OnlineStatusReply, OnlineTroubleReply,
// OnlineClockReply: comm/daxhalk_online.cpp.

void SessionClearMemo()
{
    ModemProc.ClearMemo();
    ModemProc.Changed();
}
void SessionLog(const QString& line)
{
    ModemProc.AddLine(line);
    ModemProc.Changed();
}
void SessionAppend(const QString& text)
{
    ModemProc.AppendToLastLine(text);
    ModemProc.Changed();
}
bool SessionWindowVisibleOrInTray() { return ModemProc.WindowShowing() || ModemProc.W.trayVisible; }

void BringUpSessionWindow()
{
    // Without a link host the request is dropped silently.
    if (LinkHost* host = TheLinkHost()) host->BringUpSessionWindow();
}

void CloseSessionWindow() { ModemProc.CloseTheWindow(); }

void SessionDefinitionLoaded()
{
    // A window that is not showing is left alone; otherwise its show and activate steps run again,
    // in that order, although it is already open.
    if (!ModemProc.WindowShowing()) return;
    ModemProc.FormShow();
    ModemProc.FormActivate();
}

int HalkKeypadZone() { return OnlineStatus.CurrentZone; }
int DaxKeypadZone() { return DaxKeypadIndex; }
// KeypadFromStatus: comm/keypad_logic.cpp.

void ResetEngines()
{
    ProgressBlocks = kNoProgressLimit;
    ResetDaxHalkFrames();
    ResetReadSession();
    ResetWriteSession();
    ResetHalkRsProtocol();
    ResetHalkRsOnline();
    ResetOnlineRequests();
    ResetZolProtocol();
    ResetDaxHalkOnline();
    ResetKeypadLogic();
    ResetZolKeypad();
    ResetModemSession();
}

} // namespace zel
