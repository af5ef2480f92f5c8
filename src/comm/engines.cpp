#include "comm/engines.h"

#include "comm/daxhalk_online.h"
#include "comm/keypad_logic.h"
#include "comm/modem_session.h"
#include "comm/zol_keypad.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "comm/session_window.h"
#include "core/config.h"
#include "core/link_trace.h"

namespace zel {

int ProgressBlocks = kNoProgressLimit;

namespace {

bool g_notBuiltCalled = false;

void Trace(const char* name, const QString& args)
{
    TraceLine(QStringLiteral("engine not built: ") + QLatin1String(name) + u'(' + args + u')');
}

void NotBuilt(const char* name, const QString& args = QString()) { EngineNotBuilt(name, args); }

QString Args(int a) { return QString::number(a); }

} // namespace

void SendEndOfCommunication() { EndRsCommunication(); }

void InitModemStep() { ModemProc.InitModemStep(); }
void HandleModemReply() { ModemProc.HandleModemReply(); }
void HandleModemTimeout() { ModemProc.HandleModemTimeout(); }
void HandleZolSessionReply() { ZolSessionDispatch(); }
void HandlePanelHeader() { ModemProc.HandlePanelHeader(); }
void SendDisconnect() { ModemProc.SendDisconnect(); }
void StartModemInit() { ModemProc.StartInit(&ModemPortSettings); }
void ClearSuspensionTime() { ModemProc.SuspendedAt.reset(); }
int ModemInitStep() { return ModemProc.Tag; }
void SetModemState(int state) { ModemProc.ModemState = uint8_t(state); }

void ZolSessionLevelReply(const QByteArray& letters)
{
    if (letters == "st") {
        ModemProc.SessionAccepted();
    } else if (letters == "sd") {
        ModemProc.KeepAliveCountCleared();
        ModemProc.PanelWillCallBack();
    } else if (letters == "sp") {
        ModemProc.KeepAliveCountCleared();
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
bool SessionHandshakeRunning() { return ModemProc.HandshakeBusy; }
bool StartFrameAwaited() { return ModemProc.ModemState == msStartSent; }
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
    if (!FormModProc) return;
    FormModProc->show();
    FormModProc->raise();
    FormModProc->activateWindow();
}

void CloseSessionWindow() { ModemProc.CloseTheWindow(); }

void SessionDefinitionLoaded()
{
    if (!ModemProc.WindowShowing()) return;
    ModemProc.FormShow();
    ModemProc.FormActivate();
}

int HalkKeypadZone() { return OnlineStatus.CurrentZone; }
int DaxKeypadZone() { return DaxKeypadIndex; }
// KeypadFromStatus: comm/keypad_logic.cpp.

void EngineNotBuilt(const char* name, const QString& args)
{
    g_notBuiltCalled = true;
    Trace(name, args);
}

bool TakeEngineNotBuilt()
{
    const bool called = g_notBuiltCalled;
    g_notBuiltCalled = false;
    return called;
}

void ResetEngines()
{
    ProgressBlocks = kNoProgressLimit;
    g_notBuiltCalled = false;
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
