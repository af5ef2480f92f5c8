#include "comm/engines.h"

#include "comm/daxhalk_online.h"
#include "comm/keypad_logic.h"
#include "comm/zol_keypad.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "comm/session_window.h"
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

// The session window's log, not built: only its lines are missing, every
// engine that writes them still runs.
void LogNotBuilt(const char* name, const QString& args = QString()) { Trace(name, args); }

QString Args(int a) { return QString::number(a); }

} // namespace

void SendEndOfCommunication() { EndRsCommunication(); }

void InitModemStep() { NotBuilt("InitModemStep"); }
void HandleModemReply() { NotBuilt("HandleModemReply"); }
void HandleModemTimeout() { NotBuilt("HandleModemTimeout"); }
void HandleZolSessionReply() { ZolSessionDispatch(); }
void HandlePanelHeader() { NotBuilt("HandlePanelHeader"); }
void SendDisconnect() { NotBuilt("SendDisconnect"); }
void StartModemInit() { NotBuilt("StartModemInit"); }
void ClearSuspensionTime() {}
int ModemInitStep() { return 0; }
void SetModemState(int state) { NotBuilt("SetModemState", Args(state)); }
void ZolSessionLevelReply(const QByteArray& letters) { NotBuilt("ZolSessionLevelReply", QString::fromLatin1(letters)); }

// SendZolReadRequest, SendZolWriteRequest: comm/zol_frame_protocol.cpp.
// ZolOnlinePoll, HandleZolOnlineReply, ZolStatusBlock: comm/zol_keypad.cpp.
// SendModemOnlineRequest, OnlineStatusReply, OnlineTroubleReply,
// OnlineClockReply: comm/daxhalk_online.cpp.

void SessionClearMemo() { LogNotBuilt("SessionClearMemo"); }
void SessionLog(const QString& line) { LogNotBuilt("SessionLog", line); }
void SessionAppend(const QString& text) { LogNotBuilt("SessionAppend", text); }
void SessionAccepted() { NotBuilt("SessionAccepted"); }
void DisconnectAcknowledged() { NotBuilt("DisconnectAcknowledged"); }
void SuspendAcknowledged() { NotBuilt("SuspendAcknowledged"); }
void KeepAliveAnswered() {}
bool SessionWindowVisibleOrInTray() { return false; }

void BringUpSessionWindow()
{
    if (!FormModProc) return;
    FormModProc->show();
    FormModProc->raise();
    FormModProc->activateWindow();
}

void CloseSessionWindow()
{
    if (FormModProc && FormModProc->isVisible()) FormModProc->close();
}

void SessionDefinitionLoaded() {}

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
}

} // namespace zel
