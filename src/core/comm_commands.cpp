#include "core/comm_commands.h"

#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "core/file_commands.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/panel_commands.h"
#include "core/panel_data_routines.h"
#include "platform/dialogs.h"

namespace zel {

bool WriteRequested = false;
uint8_t DaxLocalBaud = 3;
bool SessionConnected = false;
bool UnsavedRead = false;
int LinkKind = 0;

ProtocolEngineTable& ProtocolEngines()
{
    static ProtocolEngineTable table;
    return table;
}

LinkControlTable& LinkControl()
{
    static LinkControlTable table;
    return table;
}

SessionWindowTable& SessionWindow()
{
    static SessionWindowTable table;
    return table;
}

OnlineWindowTable& OnlineWindows()
{
    static OnlineWindowTable table;
    return table;
}

namespace {

template <typename F, typename... A>
void Call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

bool PortOpen(LinkPort p) { return LinkControl().PortOpen && LinkControl().PortOpen(p); }
bool OpenLink(LinkPort p, bool messages) { return LinkControl().OpenLink && LinkControl().OpenLink(p, messages); }

void ClearSessionMemo() { Call(SessionWindow().ClearMemo); }
void SessionMemoLine(const QString& s) { Call(SessionWindow().AddMemoLine, s); }

// The rights of a command, checked where it runs. False (with a message)
// when the logged-in user lacks them.
bool CheckRights(UserCommand command)
{
    if (UserMayRun(command))
        return true;
    ShowError(QStringLiteral("Brak uprawnień do tej operacji."));
    return false;
}

// Local connection of a Dax or Zol panel: the common steps 3.
void WaitForLocalPanel(const QString& functionName)
{
    DaxLocalBaud = 3;
    LocalSession = false;
    RsPortSettings.Speed = DaxLocalBaud;
    Call(LinkControl().SetPortBaud, int(DaxLocalBaud));
    CommState = csWaitLocal;
    const QString text = QStringLiteral("Uruchom funkcję serwisową ") + functionName;
    const bool aborted = OnlineWindows().WaitForLocalPanel ? OnlineWindows().WaitForLocalPanel(text) : true;
    if (aborted)
        CommState = csIdle;
}

} // namespace

// ---------------------------------------------------------------------------

void ToolButtonRdClick()
{
    if (IsRadioBaseType(PanelType)) {
        if (FormRbz) FormRbz->Button1Click();
        return;
    }
    if (IsGsmModuleData()) {
        if (FormTrevo) FormTrevo->BBrdClick();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Read))
        return;
    WriteRequested = false;
    auto& e = ProtocolEngines();
    if (InSession(CommState)) {
        CommState = csSessionRead;
        ClearSessionMemo();
        SessionMemoLine(QStringLiteral("Start odczytu."));
        if (PanelType == 80)
            Call(e.SendZolReadRequest, 0);
        else
            Call(e.SendModemReadRequest, 0, 3);
    } else if (PanelType < 80) {
        CommState = csRsRead;
        Call(e.SendRsReadRequest, 0);
    }
}

void ToolButtonWRClick()
{
    if (IsRadioBaseType(PanelType)) {
        if (FormRbz) FormRbz->Button3Click();
        return;
    }
    if (IsGsmModuleData()) {
        if (FormTrevo) FormTrevo->BBwrClick();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Write))
        return;
    auto& e = ProtocolEngines();
    if (InSession(CommState)) {
        CommState = csSessionWrite;
        ClearSessionMemo();
        if (PanelType == 80) {
            Call(e.SendZolWriteRequest, 0);
        } else if (PanelType > 80) {
            Call(e.SendModemWriteRequest, 0);
        } else {
            WriteRequested = true;
            CommState = csSessionRead;
            Call(e.MarkFirstReadPending);
            Call(e.SendModemReadRequest, 15, 0);
        }
    } else if (PanelType < 80) {
        WriteRequested = true;
        CommState = csRsRead;
        Call(e.SendRsReadRequest, 0);
    }
}

void ToolButtonRdEvClick()
{
    if (IsGsmModuleData() || IsRadioBaseType(PanelType))
        return;
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Events))
        return;
    if (DataFileName.isEmpty()) {
        const MsgResult r = ShowMessage(MsgKind::Error,
                                        QStringLiteral("Przed odczytem zdarzeń zapisz dane centrali na dysku!"),
                                        MsgButtons::YesNoCancel);
        if (r == MsgResult::Yes)
            SaveAsCommand();
        if (DataFileName.isEmpty())
            return;
    }
    Call(CommandShell().ShowEventList);
    auto& e = ProtocolEngines();
    WriteRequested = false;
    if (InSession(CommState)) {
        CommState = csSessionRead;
        ClearSessionMemo();
        SessionMemoLine(QStringLiteral("Start odczytu zdarzeń. "));
        if (PanelType == 80)
            Call(e.SendZolReadRequest, 32);
        else
            Call(e.SendModemReadRequest, 64, 3);
    } else {
        CommState = csRsEvents;
        Call(e.SendRsReadRequest, 4);
    }
}

void ToolButtonCancelClick()
{
    if (IsRadioBaseType(PanelType)) {
        if (FormRbz) FormRbz->Button2Click();
        return;
    }
    if (IsGsmModuleData()) {
        if (FormTrevo) FormTrevo->BitBtn3Click();
        return;
    }
    Call(OnlineWindows().CloseOnlineWindows);
    if (LocalSession || PortOpen(LinkPort::Modem)) {
        CommState = csSessionIdle;
        SessionMemoLine(QStringLiteral("Przerwano transmisję."));
        RefreshAfterLoad();
    } else {
        CommState = csIdle;
    }
}

void ToolButtonOnLnClick()
{
    if (PanelType == 80)
        Call(OnlineWindows().ShowZolKeypad);
    else if (IsDaxType(PanelType))
        Call(OnlineWindows().ShowDaxKeypad);
    else
        Call(OnlineWindows().ShowHalkKeypad);
}

void TB_eventsClick() { Call(CommandShell().ShowEventList); }

void Modem1Click()
{
    if (!CheckRights(UserCommand::Modem))
        return;
    LocalSession = false;
    auto& s = SessionWindow();
    if (s.VisibleOrInTray && s.VisibleOrInTray()) {
        Call(s.BringUp);
        return;
    }
    if (PortOpen(LinkPort::Rs))
        Call(LinkControl().CloseLink, LinkPort::Rs);
    if (!PortOpen(LinkPort::Modem))
        OpenLink(LinkPort::Modem, true);
    if (PortOpen(LinkPort::Modem)) {
        CommState = csLinkOpen;
        Call(s.StartModemInit);
    } else if (s.VisibleOrInTray && s.VisibleOrInTray()) {
        Call(s.Close);
    }
    Call(OnlineWindows().SetModemChecked, PortOpen(LinkPort::Modem));
}

void RS2321Click()
{
    if (PortOpen(LinkPort::Modem)) {
        Call(SessionWindow().BringUp);
        return;
    }
    if (PortOpen(LinkPort::Rs))
        return;
    Call(LinkControl().SetResponseTimeout, 2000);
    OpenLink(LinkPort::Rs, true);
}

void ShStanMouseDown()
{
    Call(OnlineWindows().MarkGaugePressed);
    if (PortOpen(LinkPort::Modem))
        Call(SessionWindow().BringUp);
    else if (PortOpen(LinkPort::Rs))
        Call(LinkControl().CloseLink, LinkPort::Rs);
    else
        OpenLink(LinkPort::Rs, true);
}

void Pol_HalkHClick()
{
    if (!CheckRights(UserCommand::Read))
        return;
    Call(OnlineWindows().ShowConnectionDialog);
}

void Daxv4RS2321Click()
{
    if (!CheckRights(UserCommand::Read))
        return;
    if (!PortOpen(LinkPort::Rs))
        OpenLink(LinkPort::Rs, true);
    if (!PortOpen(LinkPort::Rs))
        return;
    if (!(PanelType >= 100 && PanelType <= 111))
        NewDataSet(100);
    if (PanelType >= 100 && PanelType <= 111)
        WaitForLocalPanel(QStringLiteral("FS112"));
}

void Zolv1RS2321Click()
{
    if (!CheckRights(UserCommand::Read))
        return;
    if (!PortOpen(LinkPort::Rs))
        OpenLink(LinkPort::Rs, true);
    if (!PortOpen(LinkPort::Rs))
        return;
    if (!IsZolType(PanelType))
        NewDataSet(80);
    WaitForLocalPanel(QStringLiteral("FS78"));
}

void Zakocz1Click()
{
    Call(SessionWindow().SendDisconnect);
    CommState = csIdle;
}

// ---------------------------------------------------------------------------

QString StatusVersionTextFor()
{
    const QChar sixth = QLatin1Char(char(PanelData[5]));
    if (IsHalkType(PanelType))
        return FamilyDisplayName(PanelFamily::Largest) + QLatin1Char('V') + sixth;
    if (IsZolType(PanelType)) {
        const QString zol = FamilyDisplayName(PanelFamily::Smallest);
        if (LinkKind == 3 && FormatProfileLoaded() && ZolVersion <= 9) {
            const QByteArray row = Profile().zolVersionTable[ZolVersion];
            if (row.size() > 26)
                return zol + QLatin1Char('V') + QLatin1Char(row[24]) + QLatin1Char('.') + QLatin1Char(row[25]) +
                       QLatin1Char(row[26]);
        }
        const QString zv = ImageZolVersionText(DataFileImage.data());
        if (zv.size() == 4 && zv[1] == QLatin1Char('.'))
            return zol + QLatin1Char('V') + zv;
        return zol;
    }
    if (IsDaxType(PanelType))
        return FamilyDisplayName(PanelFamily::Middle) + QLatin1Char('V') + sixth;
    if (PanelType == 225)
        return QStringLiteral("Kelvora");
    if (PanelType == 244)
        return QStringLiteral("Trevo/Paskor");
    return QStringLiteral("???");
}

void RefreshAfterLoad()
{
    Call(CommandShell().RefreshHexView);
    const QString text = StatusVersionTextFor();
    auto closeShowing = [](ServiceWindow* w) {
        if (w && w->IsShowing())
            w->CloseWindow();
    };
    if (IsHalkType(PanelType)) {
        if (FormDn) {
            FormDn->PC1Change();
            FormDn->ShowInfoText();
        }
        closeShowing(FormZol);
        closeShowing(FormDax);
        closeShowing(FormRbz);
    } else if (IsZolType(PanelType)) {
        if (LinkKind == 3 && text.size() >= 4)
            SetImageZolVersionText(DataFileImage.data(), text.right(4));
        if (FormZol) {
            FormZol->PageControl1Change();
            FormZol->FillInfoPage();
        }
        closeShowing(FormDn);
        closeShowing(FormDax);
        closeShowing(FormRbz);
    } else if (IsDaxType(PanelType)) {
        if (FormDax) {
            FormDax->PC1Change();
            FormDax->FillInfoPage();
        }
        closeShowing(FormDn);
        closeShowing(FormZol);
        closeShowing(FormRbz);
    } else if (PanelType == 225) {
        OpenLink(LinkPort::Rs, false);
        closeShowing(FormDn);
        closeShowing(FormDax);
        closeShowing(FormTrevo);
        if (FormRbz) {
            FormRbz->FillDeviceGrid();
            FormRbz->FillBaseSettings();
        }
    } else if (PanelType == 244) {
        if (FormTrevo)
            FormTrevo->PageControl1Change();
        closeShowing(FormDn);
        closeShowing(FormZol);
        closeShowing(FormDax);
        closeShowing(FormRbz);
    }
    Call(CommandShell().SetStatusVersionText, text);
    Dane1Click();
}

void ResetCommCommands()
{
    WriteRequested = false;
    DaxLocalBaud = 3;
    SessionConnected = false;
    UnsavedRead = false;
    LinkKind = 0;
    ProtocolEngines() = {};
    LinkControl() = {};
    SessionWindow() = {};
    OnlineWindows() = {};
}

} // namespace zel
