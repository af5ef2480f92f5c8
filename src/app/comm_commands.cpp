#include "app/comm_commands.h"

#include "app/main_window.h"
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/clock_dialog.h"
#include "comm/rs_connection_dialog.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "core/config_dialog.h"
#include "core/hex_view.h"
#include "events/event_list_window.h"
#include "comm/serial_port.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "app/file_commands.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "app/panel_commands.h"
#include "core/panel_data_routines.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>

#include <functional>

namespace zel {

namespace {

PortSettings& SettingsOf(CommLink p) { return p == CommLink::Rs ? RsPortSettings : ModemPortSettings; }

void SetPortBaud(int speed)
{
    if (SerialPort && RsPortSettings.Open == 1) SerialPort->SetPortBaud(speed);
}

// The rights of a command, checked where it runs. False (with a message)
// when the logged-in user lacks them.
bool CheckRights(UserCommand command) { return CheckUserMayRun(command); }

// Local connection of a Dax or Zol panel: the common steps 3.
void WaitForLocalPanel(const QString& functionName)
{
    DaxLocalBaud = 3;
    LocalSession = false;
    RsPortSettings.Speed = DaxLocalBaud;
    SetPortBaud(int(DaxLocalBaud));
    CommState = csWaitLocal;
    const QString text = QStringLiteral("Uruchom funkcję serwisową ") + functionName;
    const bool aborted = Form1 ? Form1->WaitForLocalPanel(text) : true;
    if (aborted)
        CommState = csIdle;
}

void CloseOnlineWindows()
{
    HideIfShowing(FormAwarie);
    HideIfShowing(FormZegar);
    HideIfShowing(FormKeypad);
    HideIfShowing(FormKeypadDax);
    HideIfShowing(FormKeypadZol);
}

void MarkGaugePressed()
{
    // The link gauge turns yellow while it is pressed (the release puts the
    // button face back).
    if (Form1 && Form1->G2) {
        Form1->G2->SetColor(Qt::yellow);
        Form1->G2->repaint();
    }
}

} // namespace

void StartOperation(uint8_t state, const std::function<void()>& start)
{
    CommState = state;
    start();
}

namespace {

// A module's command with no module window to run it.
void ModuleWindowMissing()
{
    ShowError(QStringLiteral("Okno modułu nie jest otwarte: otwórz je poleceniem \"Dane\"."));
}

} // namespace

bool PortOpen(CommLink p) { return SettingsOf(p).Open == 1; }

bool OpenLink(CommLink p, bool messages)
{
    OpenLink(SettingsOf(p), messages);
    return PortOpen(p);
}

void CloseLink(CommLink p) { CloseLink(SettingsOf(p)); }

// ---------------------------------------------------------------------------

void ToolButtonRdClick()
{
    if (IsRadioBaseType(PanelType)) {
        if (FormRbz) FormRbz->Button1Click();
        else ModuleWindowMissing();
        return;
    }
    if (IsGsmModuleData()) {
        if (FormTrevo) FormTrevo->BBrdClick();
        else ModuleWindowMissing();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Read))
        return;
    WriteRequested = false;
    if (InSession(CommState)) {
        SessionClearMemo();
        SessionLog(QStringLiteral("Start odczytu."));
        StartOperation(csSessionRead, [] {
            if (PanelType == 80)
                SendZolReadRequest(0);
            else
                SendModemReadRequest(0, 3);
        });
    } else if (PanelType < 80) {
        StartOperation(csRsRead, [] { SendRsReadRequest(0); });
    }
}

void ToolButtonWRClick()
{
    if (IsRadioBaseType(PanelType)) {
        if (FormRbz) FormRbz->Button3Click();
        else ModuleWindowMissing();
        return;
    }
    if (IsGsmModuleData()) {
        if (FormTrevo) FormTrevo->BBwrClick();
        else ModuleWindowMissing();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Write))
        return;
    if (InSession(CommState)) {
        SessionClearMemo();
        if (PanelType == 80) {
            StartOperation(csSessionWrite, [] { SendZolWriteRequest(0); });
        } else if (PanelType > 80) {
            StartOperation(csSessionWrite, [] { SendModemWriteRequest(0); });
        } else {
            // The write of a Halk panel starts with a read of the panel.
            StartOperation(csSessionRead, [] {
                WriteRequested = true;
                MarkFirstReadPending();
                SendModemReadRequest(15, 0);
            });
        }
    } else if (PanelType < 80) {
        StartOperation(csRsRead, [] {
            WriteRequested = true;
            SendRsReadRequest(0);
        });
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
                                        MsgButtons::YesCancel);
        if (r == MsgResult::Yes)
            SaveAsCommand();
        if (DataFileName.isEmpty())
            return;
    }
    ShowForm(EventListWindow());
    WriteRequested = false;
    if (InSession(CommState)) {
        SessionClearMemo();
        SessionLog(QStringLiteral("Start odczytu zdarzeń. "));
        StartOperation(csSessionRead, [] {
            if (PanelType == 80)
                SendZolReadRequest(32);
            else
                SendModemReadRequest(64, 3);
        });
    } else {
        StartOperation(csRsEvents, [] { SendRsReadRequest(4); });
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
    CloseOnlineWindows();
    if (LocalSession || PortOpen(CommLink::Modem)) {
        CommState = csSessionIdle;
        SessionLog(QStringLiteral("Przerwano transmisję."));
        RefreshAfterLoad();
    } else {
        CommState = csIdle;
    }
}

void ToolButtonOnLnClick()
{
    // The on-line mode needs the read right and an idle link, and serves
    // panels only (not the GSM module or the radio base).
    if (IsGsmModuleData() || PanelType == 225 || !LinkIdle(CommState) || !CheckRights(UserCommand::OnLine))
        return;
    if (PanelType == 80)
        ShowForm(FormKeypadZol);
    else if (IsDaxType(PanelType))
        ShowForm(FormKeypadDax);
    else
        ShowForm(FormKeypad);
}

void TB_eventsClick() { ShowForm(EventListWindow()); }

void Modem1Click()
{
    if (!CheckRights(UserCommand::Modem))
        return;
    LocalSession = false;
    if (SessionWindowVisibleOrInTray()) {
        BringUpSessionWindow();
        return;
    }
    if (PortOpen(CommLink::Rs))
        CloseLink(CommLink::Rs);
    if (!PortOpen(CommLink::Modem))
        OpenLink(CommLink::Modem, true);
    if (PortOpen(CommLink::Modem)) {
        StartOperation(csLinkOpen, [] { StartModemInit(); });
    } else if (SessionWindowVisibleOrInTray()) {
        CloseSessionWindow();
    }
    if (Form1 && Form1->Modem1) Form1->Modem1->setChecked(PortOpen(CommLink::Modem));
}

void RS2321Click()
{
    if (PortOpen(CommLink::Modem)) {
        BringUpSessionWindow();
        return;
    }
    if (PortOpen(CommLink::Rs))
        return;
    SetLinkTimeoutInterval(2000);
    OpenLink(CommLink::Rs, true);
}

void ShStanMouseDown()
{
    MarkGaugePressed();
    if (PortOpen(CommLink::Modem))
        BringUpSessionWindow();
    else if (PortOpen(CommLink::Rs))
        CloseLink(CommLink::Rs);
    else
        OpenLink(CommLink::Rs, true);
}

void Pol_HalkHClick()
{
    if (!CheckRights(UserCommand::Read))
        return;
    if (FormRsCon) FormRsCon->exec();
}

void Daxv4RS2321Click()
{
    if (!CheckRights(UserCommand::Read))
        return;
    if (!PortOpen(CommLink::Rs))
        OpenLink(CommLink::Rs, true);
    if (!PortOpen(CommLink::Rs))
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
    if (!PortOpen(CommLink::Rs))
        OpenLink(CommLink::Rs, true);
    if (!PortOpen(CommLink::Rs))
        return;
    if (!IsZolType(PanelType))
        NewDataSet(80);
    WaitForLocalPanel(QStringLiteral("FS78"));
}

void Zakocz1Click()
{
    SendDisconnect();
    CommState = csIdle;
}

void ToolButtonKonfClick()
{
    // The command checks the right where it runs, not only by its button.
    if (!UserMayRun(UserCommand::Configuration) || CommState != csIdle) return;
    const bool rsWasOpen = RsPortSettings.Open != 0;
    const bool modemWasOpen = ModemPortSettings.Open != 0;
    if (rsWasOpen) CloseLink(CommLink::Rs);
    if (modemWasOpen) CloseLink(CommLink::Modem);
    if (!FormKonf) FormKonf = new TFormKonf(QApplication::activeWindow());
    FormKonf->exec();
    if (rsWasOpen)
        OpenLink(CommLink::Rs, true);
    else if (modemWasOpen)
        OpenLink(CommLink::Modem, true);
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
    if (FormTbl) {
        FormTbl->RefreshParameterNames();
        if (FormTbl->isVisible()) FormTbl->SG1TopLeftChanged();
    }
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
    if (Form1) Form1->SetStatusPanelText(1, text);
    Dane1Click();
}

void ResetCommCommands()
{
    WriteRequested = false;
    SessionConnected = false;
    UnsavedRead = false;
}

} // namespace zel
