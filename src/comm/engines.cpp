#include "comm/engines.h"

#include "comm/modem_session.h"
#include "comm/session_window.h"
#include "core/config.h"
#include "core/link_trace.h"

namespace zel {

int ProgressBlocks = kNoProgressLimit;

namespace {

void NotBuilt(const char* name, const QString& args = QString())
{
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

void InitModemStep() { ModemProc.InitModemStep(); }
void HandleModemReply() { ModemProc.HandleModemReply(); }
void HandleModemTimeout() { ModemProc.HandleModemTimeout(); }
void HandleSessionReply() { NotBuilt("HandleSessionReply"); }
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

// SendZolReadRequest, SendZolWriteRequest: comm/zol_frame_protocol.cpp.
void ZolOnlinePoll() { NotBuilt("ZolOnlinePoll"); }
void HandleZolOnlineReply() { NotBuilt("HandleZolOnlineReply"); }
void ZolStatusBlock(int block, const uint8_t*) { NotBuilt("ZolStatusBlock", Args(block)); }

void SendModemReadRequest(int unit, int windowExponent)
{
    NotBuilt("SendModemReadRequest", Args(unit, windowExponent));
}
void SendModemWriteRequest(int unit) { NotBuilt("SendModemWriteRequest", Args(unit)); }
void MarkFirstReadPending() { NotBuilt("MarkFirstReadPending"); }
void SendModemOnlineRequest(int zone) { NotBuilt("SendModemOnlineRequest", Args(zone)); }
int ChooseWindowSize(uint8_t, QString*) { return 0; }
bool UnitChanged(int) { return false; }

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

int HalkKeypadZone() { return 0; }
int DaxKeypadZone() { return 0; }

void ResetEngines()
{
    ProgressBlocks = kNoProgressLimit;
    ResetZolProtocol();
    ResetModemSession();
}

} // namespace zel
