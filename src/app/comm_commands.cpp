#include "app/comm_commands.h"

#include "app/main_window.h"
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_control.h"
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
#include "core/panel_families.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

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
    const QString text = LoadStr(kStartServiceFunctionText).arg(functionName);
    const bool aborted = Form1 ? Form1->WaitForLocalPanel(text) : true;
    if (aborted)
        CommState = csIdle;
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

void CloseOnlineWindows()
{
    HideIfShowing(FormAwarie);
    HideIfShowing(FormZegar);
    HideIfShowing(FormKeypad);
    HideIfShowing(FormKeypadDax);
    HideIfShowing(FormKeypadZol);
}

void StartOperation(uint8_t state, const std::function<void()>& start)
{
    CommState = state;
    start();
}

bool PortOpen(CommLink p) { return SettingsOf(p).Open == 1; }

bool OpenLink(CommLink p, bool messages)
{
    OpenLink(SettingsOf(p), messages);
    return PortOpen(p);
}

void CloseLink(CommLink p) { CloseLink(SettingsOf(p)); }

// ---------------------------------------------------------------------------

namespace {

const PanelFamilyRow* OpenFamily() { return FamilyOf(PanelType); }

// A panel family that is reached only in a session, asked to transfer on
// the cable outside one: what is missing and where to start it, in the
// words of the main window's menus as they read in the program's language.
QString SessionNeededText(const PanelFamilyRow& family, int text)
{
    const QString name = family.displayName ? family.displayName() : QString();
    const QString komunikacja = MenuCaptionText(64829);
    QString where = LoadStr(kThroughModemText).arg(komunikacja, MenuCaptionText(65079));
    if (family.local.menuString)
        where = LoadStr(kLocallyOrText)
                    .arg(komunikacja, MenuCaptionText(64804), MenuCaptionText(family.local.menuString), where);
    return LoadStr(text).arg(name, where);
}

// A panel family's transfer on the link in use: the session's, the
// cable's, or the message that the family needs a session.
void StartTransfer(const PanelFamilyRow& family, const PanelTransfer& transfer, int neededText)
{
    if (InSession(CommState)) {
        if (transfer.session) transfer.session();
    } else if (transfer.rs) {
        transfer.rs();
    } else {
        ShowError(SessionNeededText(family, neededText));
    }
}

// The event list; opened for the first time with no placement stored, it
// stands below the main window's menu and toolbars at the desktop's left
// edge (the link trace takes the right one).
void ShowEventList()
{
    TFormEV* list = EventListWindow(Form1);
    if (Form1 && !HasOwnPlacement(*list)) PlaceClearOf(*list, *Form1->Panel1, DesktopEdge::Left);
    ShowForm(list);
}

} // namespace

void ToolButtonRdClick()
{
    const PanelFamilyRow* family = OpenFamily();
    if (!family) return;
    if (family->module) {
        if (family->windowRead) family->windowRead();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Read))
        return;
    WriteRequested = false;
    if (InSession(CommState)) {
        SessionClearMemo();
        SessionLog(LoadStr(kLogReadStartText));
    }
    StartTransfer(*family, family->read, kReadInSessionText);
}

void ToolButtonWRClick()
{
    const PanelFamilyRow* family = OpenFamily();
    if (!family) return;
    if (family->module) {
        if (family->windowWrite) family->windowWrite();
        return;
    }
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Write))
        return;
    if (InSession(CommState))
        SessionClearMemo();
    StartTransfer(*family, family->write, kWriteInSessionText);
}

void ToolButtonRdEvClick()
{
    const PanelFamilyRow* family = OpenFamily();
    if (!family || family->module)
        return;
    if (!LinkIdle(CommState) || !CheckRights(UserCommand::Events))
        return;
    if (DataFileName.isEmpty()) {
        const MsgResult r = ShowMessage(MsgKind::Error,
                                        LoadStr(kSaveBeforeEventsText),
                                        MsgButtons::YesCancel);
        // The panel's data set is saved, also while the receiver window
        // (whose Save as writes its list) shows.
        if (r == MsgResult::Yes)
            SaveDataSetAs();
        if (DataFileName.isEmpty())
            return;
    }
    ShowEventList();
    WriteRequested = false;
    if (InSession(CommState)) {
        SessionClearMemo();
        SessionLog(LoadStr(kLogEventReadStartText));
    }
    StartTransfer(*family, family->events, kReadInSessionText);
}

void ToolButtonCancelClick()
{
    if (const PanelFamilyRow* family = OpenFamily(); family && family->module) {
        if (family->windowCancel) family->windowCancel();
        return;
    }
    CloseOnlineWindows();
    if (LocalSession || PortOpen(CommLink::Modem)) {
        CommState = csSessionIdle;
        SessionLog(LoadStr(kLogStoppedText));
        RefreshAfterLoad();
    } else {
        CommState = csIdle;
    }
}

void ToolButtonOnLnClick()
{
    // The on-line mode needs the read right and an idle link, and serves
    // panels only (not the GSM module or the radio base).
    const PanelFamilyRow* family = OpenFamily();
    if (!family || !family->keypad || !LinkIdle(CommState) || !CheckRights(UserCommand::OnLine))
        return;
    ShowForm(family->keypad());
}

void TB_eventsClick() { ShowEventList(); }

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

namespace {

// The local connection of a family on the frames ("Połącz lokalnie z..."):
// the port opened, a data set of the family (a new one when another is
// open), then the wait for the panel's answer.
void LocalFrameConnection(FamilyKey key)
{
    if (!CheckRights(UserCommand::Read))
        return;
    const PanelFamilyRow* family = FamilyRow(key);
    if (!family || !family->local.serviceFunction)
        return;
    const LocalConnection& c = family->local;
    if (!PortOpen(CommLink::Rs))
        OpenLink(CommLink::Rs, true);
    if (!PortOpen(CommLink::Rs))
        return;
    const auto fits = [&c] { return PanelType >= c.firstType && PanelType <= c.lastType; };
    // A session the user keeps on the data set of another family: the
    // connection waits for no panel over it.
    if (!fits() && !NewDataSet(c.newTag) && SessionRunning())
        return;
    if (c.waitsWhateverType || fits())
        WaitForLocalPanel(QString::fromLatin1(c.serviceFunction));
}

} // namespace

void Daxv4RS2321Click() { LocalFrameConnection(FamilyKey::Dax); }

void Zolv1RS2321Click() { LocalFrameConnection(FamilyKey::Zol); }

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
    // The dialog has no cancel: what it shows when it closes is what the
    // user confirmed. It is stored at once (and again when the program
    // ends), so that a program that ends without its closing keeps it.
    WriteConfig();
    if (rsWasOpen)
        OpenLink(CommLink::Rs, true);
    else if (modemWasOpen)
        OpenLink(CommLink::Modem, true);
}


// ---------------------------------------------------------------------------

QString StatusVersionTextFor()
{
    const PanelFamilyRow* family = OpenFamily();
    return family && family->statusName ? family->statusName() : QStringLiteral("???");
}

void RefreshAfterLoad()
{
    if (FormTbl) {
        FormTbl->RefreshParameterNames();
        if (FormTbl->isVisible()) FormTbl->SG1TopLeftChanged();
    }
    const QString text = StatusVersionTextFor();
    if (const PanelFamilyRow* family = OpenFamily()) {
        if (family->refreshWindow) family->refreshWindow(text);
        // The windows of the families the loaded data do not belong to.
        for (const PanelFamilyRow& other : PanelFamilies()) {
            if (!InFamilies(family->closesOnLoad, other.key) || !other.window) continue;
            ServiceWindow* w = other.window();
            if (w && w->IsShowing()) w->CloseWindow();
        }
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
