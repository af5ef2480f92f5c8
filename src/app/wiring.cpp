#include "app/wiring.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_family_table.h"
#include "comm/editor_link.h"
#include "comm/engines.h"
#include "comm/link_host.h"
#include "comm/modem_list_dialog.h"
#include "comm/module_link.h"
#include "core/deferred_messages.h"
#include "core/panel_families.h"
#include "core/shell_host.h"
#include "editors/halk/lcd_keypad_link.h"
#include "modules/module_link.h"

namespace zel {

namespace {

class ProgramShell : public ShellHost {
public:
    void ShowDeferredMessage() override
    {
        if (Form1) Form1->ShowDeferredMessage(kDeferredMessageId);
    }
    void SaveOpenDataSet() override { SaveCommand(); }
    void DefinitionLoaded() override { SessionDefinitionLoaded(); }
    QString StatusVersionText() const override { return Form1 ? Form1->StatusPanelText(1) : QString(); }
    void ShowModemList() override
    {
        if (FormModem) FormModem->exec();
    }
    QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder) override
    {
        return zel::AskOpenFileName(title, filter, folder);
    }
    void RefreshAfterLoad() override { zel::RefreshAfterLoad(); }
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
        if (Form1) Form1->LocalPanelAnswered();
    }
    bool OpenDataFile(const QString& path) override { return zel::OpenDataFile(path); }
    void RefreshAfterLoad() override { zel::RefreshAfterLoad(); }
    void ModemLinkClosed() override
    {
        if (Form1 && Form1->Modem1) Form1->Modem1->setChecked(false);
    }
    void WriteCommand() override { ToolButtonWRClick(); }
};

ProgramShell g_shell;
MainWindowLinkHost g_linkHost;
HalkLcdKeypadLink g_lcdLink;
ModuleWindowsLink g_moduleLink;

} // namespace

void WireProgram()
{
    BindShellHost(&g_shell);
    BindLinkHost(&g_linkHost);
    BindEditorLink(&g_lcdLink);
    BindModuleLink(&g_moduleLink);
    BindPanelFamilies(ProgramFamilies());
}

QStringList UnboundInterfaces()
{
    QStringList names;
    if (!ShellHostBound()) names << QStringLiteral("ShellHost");
    if (!LinkHostBound()) names << QStringLiteral("LinkHost");
    if (!EditorLinkBound()) names << QStringLiteral("EditorLink");
    if (!ModuleLinkBound()) names << QStringLiteral("ModuleLink");
    if (!PanelFamiliesBound()) names << QStringLiteral("PanelFamilies");
    return names;
}

} // namespace zel
