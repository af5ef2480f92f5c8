/*
 * Joins the lower layers to the main window, the editors and the module windows. Small adapter
 * objects implement the layers' interfaces by forwarding to global windows and free commands, and
 * WireProgram hands out their addresses. The adapters look the windows up at each call, so they
 * can be bound before those windows exist. UnboundInterfaces asks every binding in turn whether it
 * was made.
 */
#include "app/wiring.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_family_table.h"
#include "comm/editor_link.h"
#include "comm/engines.h"
#include "comm/keypad_windows.h"
#include "comm/link_host.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/module_link.h"
#include "comm/online_dialogs.h"
#include "comm/session_window.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/id_list_dialog.h"
#include "core/panel_families.h"
#include "core/shell_host.h"
#include "editors/halk/lcd_keypad_link.h"
#include "events/event_list_window.h"
#include "modules/module_link.h"
#include "platform/dialogs.h"

namespace zel {

namespace {

class ProgramShell : public ShellHost {
public:
    void ShowDeferredMessage() override
    {
        if (Form1) Form1->ShowDeferredMessage(kDeferredMessageId);
    }
    // A data set without a file name has to be given one, so it takes the "save as" way.
    bool SaveOpenDataSet() override { return DataFileName.isEmpty() ? SaveDataSetAs() : SaveCommand(); }
    void DefinitionLoaded() override { SessionDefinitionLoaded(); }
    QString StatusVersionText() const override { return Form1 ? Form1->StatusPanelText(1) : QString(); }
    void ShowModemList() override
    {
        if (FormModem) FormModem->exec();
    }
    QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder) override
    {
        // The zel:: is needed: inside the class the plain name means this method, which would call
        // itself without end. The same holds for the other forwards that share a name with their
        // command.
        return zel::AskOpenFileName(title, filter, folder);
    }
    void RefreshAfterLoad() override { zel::RefreshAfterLoad(); }
    void ModuleWindowActivated(const QString& statusText) override
    {
        if (!Form1) return;
        // Panel 1 is also what StatusVersionText reads, so the text set here turns up in the file
        // name the print dialog proposes.
        Form1->SetStatusPanelText(1, statusText);
        // The title the idle work set, without the child's caption after it.
        if (!Form1->IdleTitle.isEmpty()) Form1->setWindowTitle(Form1->IdleTitle);
    }
};

class MainWindowLinkHost : public LinkHost {
public:
    bool MainWindowExists() const override { return Form1 != nullptr; }
    bool LocalWaitDialogShowing() const override
    {
        return Form1 && Form1->LocalWaitDialog && Form1->LocalWaitDialog->isVisible();
    }
    void LinkIndicatorsChanged() override
    {
        if (Form1) Form1->ShowLinkIndicators();
    }
    void CloseLocalWaitDialog() override
    {
        // Goes through the main window's own routine instead of closing the dialog directly, so
        // its handling of the panel's answer runs too.
        if (Form1) Form1->LocalPanelAnswered();
    }
    bool OpenDataFile(const QString& path) override { return zel::OpenDataFile(path); }
    void RefreshAfterLoad() override { zel::RefreshAfterLoad(); }
    void ModemLinkClosed() override
    {
        if (Form1 && Form1->Modem1) Form1->Modem1->setChecked(false);
    }
    void ModemLinkOpened() override
    {
        if (Form1 && Form1->Modem1) Form1->Modem1->setChecked(true);
    }
    void WriteCommand() override { ToolButtonWRClick(); }
    void EventListChanged() override
    {
        // A hidden event list is left alone.
        if (FormEV && FormEV->isVisible()) FormEV->SGEVTopLeftChanged();
    }
    int ChooseMatchingDataFile(uint8_t type, const QString& panelCode, const QString& computerCode) override
    {
        // Gives the chosen row, or -1 when the dialog does not exist, no file matches or the user
        // cancels. The list is filled before exec, so an empty one is never shown.
        if (!FormIdList) return -1;
        FormIdList->ListMatchingFiles(type, panelCode, computerCode);
        if (FormIdList->Count() == 0) return -1;
        return FormIdList->exec() == QDialog::Accepted ? FormIdList->SelectedIndex() : -1;
    }
    void BringUpSessionWindow() override
    {
        if (!FormModProc) return;
        // All three calls are needed: show does nothing for a window that is already visible,
        // raise brings it to the front and activateWindow gives it the keyboard.
        FormModProc->show();
        FormModProc->raise();
        FormModProc->activateWindow();
        if (Form1) Form1->ShowSessionHint();
    }
    void LinkTimeoutStopped() override
    {
        if (FormTesty) FormTesty->ClearTimerStatus();
    }
    void ShowWriteTable() override
    {
        if (FormTesty) FormTesty->ShowWriteTable();
    }
    void StepWriteTest() override
    {
        if (FormTesty) FormTesty->StepTest();
    }
};

// These objects live at namespace scope because the bindings keep their addresses. Locals of
// WireProgram would be gone when it returns.
ProgramShell g_shell;
MainWindowLinkHost g_linkHost;
HalkLcdKeypadLink g_lcdLink;
ModuleWindowsLink g_moduleLink;
// The on-line operation's permanent windows, in comm beside their forms.
OnlineDialogForms g_onlineDialogs;
KeypadWindows g_keypadWindows;
SessionWindowView g_sessionView;

} // namespace

void WireProgram()
{
    // Each binding here has its test in UnboundInterfaces. A new one needs both lines, or leaving
    // it out would not be reported.
    BindShellHost(&g_shell);
    BindLinkHost(&g_linkHost);
    BindEditorLink(&g_lcdLink);
    BindModuleLink(&g_moduleLink);
    BindPanelFamilies(ProgramFamilies());
    BindOnlineDialogs(&g_onlineDialogs);
    BindKeypadViews(&g_keypadWindows);
    BindSessionView(&g_sessionView);
    // The modal dialogs of every layer over the program's windows that stay
    // on top (the trace, the session window, the keypads, the level chart).
    KeepModalDialogsAbove();
}

QStringList UnboundInterfaces()
{
    // Each missing binding adds one name: with only the link host left out the list is just
    // "LinkHost".
    QStringList names;
    if (!ShellHostBound()) names << QStringLiteral("ShellHost");
    if (!LinkHostBound()) names << QStringLiteral("LinkHost");
    if (!EditorLinkBound()) names << QStringLiteral("EditorLink");
    if (!ModuleLinkBound()) names << QStringLiteral("ModuleLink");
    if (!PanelFamiliesBound()) names << QStringLiteral("PanelFamilies");
    if (!OnlineDialogsBound()) names << QStringLiteral("OnlineDialogs");
    if (!KeypadViewsBound()) names << QStringLiteral("KeypadViews");
    if (!SessionViewBound()) names << QStringLiteral("SessionView");
    if (!ModalDialogsKeptAbove()) names << QStringLiteral("ModalDialogsAbove");
    return names;
}

} // namespace zel
