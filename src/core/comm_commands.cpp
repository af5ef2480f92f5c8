/*
 * Carries out the main window's communication commands: reading, writing, events, cancelling, and
 * opening the RS-232 and modem links. A read or write handler first passes radio bases and GSM
 * modules to their own windows, then tests the link state and the user's rights, sets CommState
 * and sends the first request. Requests, link control and windows are reached through tables of
 * replaceable functions; where an entry is empty, the serial link's routine is used or the step is
 * skipped. CommState, WriteRequested and LocalSession carry the state between commands.
 * RefreshAfterLoad brings the editor windows in line with the open panel type.
 */
#include "core/comm_commands.h"

#include "comm/link_handlers.h"
#include "comm/serial_port.h"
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

// Set when a read is sent as the first half of a write; the plain read and event commands clear
// it, so that their read is not followed by a write.
bool WriteRequested = false;
bool SessionConnected = false;
bool UnsavedRead = false;

ProtocolEngineTable& ProtocolEngines()
{
    // A local static is built on the first call, so the table can be filled from any unit whatever
    // the order of start-up.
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
    // Calling an empty std::function throws, so an unset entry is skipped here. A result, if there
    // is one, is dropped.
    if (f)
        f(std::forward<A>(a)...);
}

PortSettings& SettingsOf(CommLink p) { return p == CommLink::Rs ? RsPortSettings : ModemPortSettings; }

bool PortOpen(CommLink p)
{
    if (LinkControl().PortOpen)
        return LinkControl().PortOpen(p);
    // Open is compared with 1, so any other value counts as not open.
    return SettingsOf(p).Open == 1;
}

bool OpenLink(CommLink p, bool messages)
{
    if (LinkControl().OpenLink)
        return LinkControl().OpenLink(p, messages);
    // The zel:: prefix picks the serial link's function instead of this one of the same name.
    // Success is then read from the port's state.
    zel::OpenLink(SettingsOf(p), messages);
    return SettingsOf(p).Open == 1;
}

void CloseLink(CommLink p)
{
    if (LinkControl().CloseLink)
        LinkControl().CloseLink(p);
    else
        zel::CloseLink(SettingsOf(p));
}

void SetPortBaud(int speed)
{
    // Without a replacement the speed reaches the port just when it exists and RS-232 is open;
    // otherwise the call does nothing.
    if (LinkControl().SetPortBaud)
        LinkControl().SetPortBaud(speed);
    else if (SerialPort && RsPortSettings.Open == 1)
        SerialPort->SetPortBaud(speed);
}

void SetResponseTimeout(int ms)
{
    if (LinkControl().SetResponseTimeout)
        LinkControl().SetResponseTimeout(ms);
    else
        SetLinkTimeoutInterval(ms);
}

void ClearSessionMemo() { Call(SessionWindow().ClearMemo); }
void SessionMemoLine(const QString& s)
{
    // Without a session window the line goes to the serial link's session log.
    if (SessionWindow().AddMemoLine)
        SessionWindow().AddMemoLine(s);
    else
        Call(LinkHandlers().SessionLog, s);
}

void SendDisconnect()
{
    if (SessionWindow().SendDisconnect)
        SessionWindow().SendDisconnect();
    else
        Call(LinkHandlers().SendDisconnect);
}

// The engines: this unit's table first, then the serial link's.
void RsRead(int block)
{
    if (ProtocolEngines().SendRsReadRequest) ProtocolEngines().SendRsReadRequest(block);
    else Call(LinkHandlers().SendRsReadRequest, block);
}
void ZolRead(int unit)
{
    if (ProtocolEngines().SendZolReadRequest) ProtocolEngines().SendZolReadRequest(unit);
    else Call(LinkHandlers().SendZolReadRequest, unit);
}
void ZolWrite(int unit)
{
    if (ProtocolEngines().SendZolWriteRequest) ProtocolEngines().SendZolWriteRequest(unit);
    else Call(LinkHandlers().SendZolWriteRequest, unit);
}
void ModemRead(int unit, int window)
{
    if (ProtocolEngines().SendModemReadRequest) ProtocolEngines().SendModemReadRequest(unit, window);
    else Call(LinkHandlers().SendModemReadRequest, unit, window);
}
void ModemWrite(int unit)
{
    if (ProtocolEngines().SendModemWriteRequest) ProtocolEngines().SendModemWriteRequest(unit);
    else Call(LinkHandlers().SendModemWriteRequest, unit);
}

// The rights of a command, checked where it runs. False (with a message)
// when the logged-in user lacks them.
bool CheckRights(UserCommand command)
{
    // Shows its message itself, so callers put it last in their conditions: a busy link then ends
    // the command without a message about rights.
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
    // The speed goes both into the settings, for a later opening, and to the port that is already
    // open.
    RsPortSettings.Speed = DaxLocalBaud;
    SetPortBaud(int(DaxLocalBaud));
    // Must be set before the waiting window runs, since a state reached during the wait is kept
    // when it returns false.
    CommState = csWaitLocal;
    const QString text = QStringLiteral("Uruchom funkcję serwisową ") + functionName;
    // With no waiting window installed the wait counts as aborted, and the state returns to idle.
    const bool aborted = OnlineWindows().WaitForLocalPanel ? OnlineWindows().WaitForLocalPanel(text) : true;
    if (aborted)
        CommState = csIdle;
}

} // namespace

// ---------------------------------------------------------------------------

void ToolButtonRdClick()
{
    // Radio bases and GSM modules are read by their own windows, so this comes before the link and
    // rights checks.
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
    // In a session type 80 uses the Zol request and other types the modem request. Outside a
    // session just types below 80 are read, over RS-232; for the others nothing is sent and
    // CommState stays as it was.
    if (InSession(CommState)) {
        CommState = csSessionRead;
        ClearSessionMemo();
        SessionMemoLine(QStringLiteral("Start odczytu."));
        if (PanelType == 80)
            ZolRead(0);
        else
            ModemRead(0, 3);
    } else if (PanelType < 80) {
        CommState = csRsRead;
        RsRead(0);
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
    if (InSession(CommState)) {
        CommState = csSessionWrite;
        ClearSessionMemo();
        if (PanelType == 80) {
            ZolWrite(0);
        } else if (PanelType > 80) {
            // Types above 80 are written at once. Types below 80 first read unit 15 with
            // WriteRequested set, so the state set above changes from csSessionWrite to
            // csSessionRead.
            ModemWrite(0);
        } else {
            WriteRequested = true;
            CommState = csSessionRead;
            // The mark is set before the request goes out, so it is in place when the answer
            // arrives.
            Call(ProtocolEngines().MarkFirstReadPending);
            ModemRead(15, 0);
        }
    } else if (PanelType < 80) {
        // Over RS-232 a write likewise begins with a read from block 0, and WriteRequested tells
        // it from a plain one.
        WriteRequested = true;
        CommState = csRsRead;
        RsRead(0);
    }
}

void ToolButtonRdEvClick()
{
    if (IsGsmModuleData() || IsRadioBaseType(PanelType))
        return;
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Events))
        return;
    // Events need a data set with a file name. The name is tested again after the question, so No,
    // Cancel and an abandoned save all end the command here.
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
    WriteRequested = false;
    // The event request depends on the path: unit 32 for type 80 and unit 64 for others in a
    // session, block 4 over RS-232.
    if (InSession(CommState)) {
        CommState = csSessionRead;
        ClearSessionMemo();
        SessionMemoLine(QStringLiteral("Start odczytu zdarzeń. "));
        if (PanelType == 80)
            ZolRead(32);
        else
            ModemRead(64, 3);
    } else {
        CommState = csRsEvents;
        RsRead(4);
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
    // A local session or an open modem port survives the cancel: the state falls back to
    // csSessionIdle and the windows are refreshed from the data now held. Otherwise the state
    // becomes csIdle.
    if (LocalSession || PortOpen(CommLink::Modem)) {
        CommState = csSessionIdle;
        SessionMemoLine(QStringLiteral("Przerwano transmisję."));
        RefreshAfterLoad();
    } else {
        CommState = csIdle;
    }
}

void ToolButtonOnLnClick()
{
    // Type 80 is tested first, then the Dax types; whatever remains gets the Halk keypad.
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
    // A session window that is already showing or in the tray is brought up, and the links are
    // left alone.
    if (s.VisibleOrInTray && s.VisibleOrInTray()) {
        Call(s.BringUp);
        return;
    }
    // RS-232 is closed before the modem port is opened, so the two links are not held open
    // together.
    if (PortOpen(CommLink::Rs))
        CloseLink(CommLink::Rs);
    if (!PortOpen(CommLink::Modem))
        OpenLink(CommLink::Modem, true);
    // The port's state decides, not the result of OpenLink. When opening failed, a session window
    // that has appeared meanwhile is closed again.
    if (PortOpen(CommLink::Modem)) {
        CommState = csLinkOpen;
        Call(s.StartModemInit);
    } else if (s.VisibleOrInTray && s.VisibleOrInTray()) {
        Call(s.Close);
    }
    // The menu mark follows the real state of the port, so it is cleared after a failed opening.
    Call(OnlineWindows().SetModemChecked, PortOpen(CommLink::Modem));
}

void RS2321Click()
{
    // While the modem port is open, RS-232 stays closed and the session window is shown instead.
    if (PortOpen(CommLink::Modem)) {
        Call(SessionWindow().BringUp);
        return;
    }
    if (PortOpen(CommLink::Rs))
        return;
    // The response timeout, in milliseconds, is set before opening so that the first exchange
    // already uses it.
    SetResponseTimeout(2000);
    OpenLink(CommLink::Rs, true);
}

void ShStanMouseDown()
{
    Call(OnlineWindows().MarkGaugePressed);
    // A press on the gauge toggles RS-232, unless the modem port is open; then it shows the
    // session window.
    if (PortOpen(CommLink::Modem))
        Call(SessionWindow().BringUp);
    else if (PortOpen(CommLink::Rs))
        CloseLink(CommLink::Rs);
    else
        OpenLink(CommLink::Rs, true);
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
    if (!PortOpen(CommLink::Rs))
        OpenLink(CommLink::Rs, true);
    // Tested again because the opening may have failed; without a port there is no panel to wait
    // for.
    if (!PortOpen(CommLink::Rs))
        return;
    if (!(PanelType >= 100 && PanelType <= 111))
        NewDataSet(100);
    // The type is tested anew after NewDataSet, so the wait starts just when a set of types 100 to
    // 111 is really open.
    if (PanelType >= 100 && PanelType <= 111)
        WaitForLocalPanel(QStringLiteral("FS112"));
}

void Zolv1RS2321Click()
{
    if (!CheckRights(UserCommand::Read))
        return;
    if (!PortOpen(CommLink::Rs))
        OpenLink(CommLink::Rs, true);
    if (!PortOpen(CommLink::Rs))
        return;
    // An open Zol data set is kept; for any other type a new set of type 80 is asked for before
    // the wait.
    if (!IsZolType(PanelType))
        NewDataSet(80);
    WaitForLocalPanel(QStringLiteral("FS78"));
}

void Zakocz1Click()
{
    // The disconnect is sent while CommState still holds the session's state; going idle comes
    // after it.
    SendDisconnect();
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
        // The version limit keeps the table index in range, and the size test covers the highest
        // index read, 26. Characters 24 to 26 of 1, 0 and 4 give V1.04.
        if (LinkKind == 3 && FormatProfileLoaded() && ZolVersion <= 9) {
            const QByteArray row = Profile().zolVersionTable[ZolVersion];
            if (row.size() > 26)
                return zol + QLatin1Char('V') + QLatin1Char(row[24]) + QLatin1Char('.') + QLatin1Char(row[25]) +
                       QLatin1Char(row[26]);
        }
        const QString zv = ImageZolVersionText(DataFileImage.data());
        // The image's text is used when it has the form of 1.04: four characters with a dot as the
        // second. Otherwise the family name stands alone.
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
    // Worked out once, before the windows are refreshed, and used for the status line at the end.
    const QString text = StatusVersionTextFor();
    // Takes null pointers and hidden windows, so the branches below can name forms that may not
    // exist.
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
        // Type 225 works over RS-232, so loading its data opens that link, here with messages off.
        OpenLink(CommLink::Rs, false);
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
    SessionConnected = false;
    UnsavedRead = false;
    // Assigning an empty table drops the installed functions, so later calls take the serial
    // link's routines or skip the step.
    ProtocolEngines() = {};
    LinkControl() = {};
    SessionWindow() = {};
    OnlineWindows() = {};
}

} // namespace zel
