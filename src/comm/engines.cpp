#include "comm/engines.h"

#include "comm/session_window.h"
#include "core/link_trace.h"

namespace zel {

int ProgressBlocks = kNoProgressLimit;

namespace {

bool g_notBuiltCalled = false;

void NotBuilt(const char* name, const QString& args = QString())
{
    g_notBuiltCalled = true;
    TraceLine(QStringLiteral("engine not built: ") + QLatin1String(name) + u'(' + args + u')');
}

QString Args(int a) { return QString::number(a); }
QString Args(int a, int b) { return QString::number(a) + u',' + QString::number(b); }

} // namespace

void SendRsReadRequest(int block) { NotBuilt("SendRsReadRequest", Args(block)); }
void ReceiveRsReadReply() { NotBuilt("ReceiveRsReadReply"); }
void SendRsWriteBlock(int block) { NotBuilt("SendRsWriteBlock", Args(block)); }
void ReceiveRsWriteReply() { NotBuilt("ReceiveRsWriteReply"); }
void SendEndOfCommunication() { NotBuilt("SendEndOfCommunication"); }

void SendRsOnlineRequest(int zone) { NotBuilt("SendRsOnlineRequest", Args(zone)); }
void ReceiveRsOnlineReply() { NotBuilt("ReceiveRsOnlineReply"); }

void InitModemStep() { NotBuilt("InitModemStep"); }
void HandleModemReply() { NotBuilt("HandleModemReply"); }
void HandleModemTimeout() { NotBuilt("HandleModemTimeout"); }
void HandleSessionReply() { NotBuilt("HandleSessionReply"); }
void HandleZolSessionReply() { NotBuilt("HandleZolSessionReply"); }
void HandlePanelHeader() { NotBuilt("HandlePanelHeader"); }
void SendDisconnect() { NotBuilt("SendDisconnect"); }
void StartModemInit() { NotBuilt("StartModemInit"); }
void ClearSuspensionTime() {}
int ModemInitStep() { return 0; }
void SetModemState(int state) { NotBuilt("SetModemState", Args(state)); }

void SendZolReadRequest(int unit) { NotBuilt("SendZolReadRequest", Args(unit)); }
void SendZolWriteRequest(int unit) { NotBuilt("SendZolWriteRequest", Args(unit)); }
void ZolOnlinePoll() { NotBuilt("ZolOnlinePoll"); }

void SendModemReadRequest(int unit, int windowExponent)
{
    NotBuilt("SendModemReadRequest", Args(unit, windowExponent));
}
void SendModemWriteRequest(int unit) { NotBuilt("SendModemWriteRequest", Args(unit)); }
void MarkFirstReadPending() { NotBuilt("MarkFirstReadPending"); }
void SendModemOnlineRequest(int zone) { NotBuilt("SendModemOnlineRequest", Args(zone)); }
int ChooseWindowSize(uint8_t, QString*) { return 0; }
bool UnitChanged(int) { return false; }

void SessionClearMemo() { NotBuilt("SessionClearMemo"); }
void SessionLog(const QString& line) { NotBuilt("SessionLog", line); }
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

int HalkKeypadZone() { return 0; }
int DaxKeypadZone() { return 0; }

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
}

} // namespace zel
