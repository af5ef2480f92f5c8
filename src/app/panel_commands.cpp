#include "app/panel_commands.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/print_section_dialog.h"
#include "app/splash_window.h"
#include "comm/link_trace_window.h"
#include "core/grid_printout.h"
#include "core/hex_view.h"
#include "core/program_users_dialog.h"
#include "core/runtime_text_ids.h"
#include "events/event_list_window.h"
#include "core/command_rights.h"
#include "app/comm_commands.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "app/file_commands.h"
#include "core/globals.h"
#include "core/help_topics.h"
#include "core/panel_families.h"
#include "core/string_table.h"
#include "core/version_conversion.h"
#include "core/window_tools.h"
#include "editors/dax/dax_editor_window.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/zol/zol_editor_window.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/help.h"

#include <QFileInfo>

namespace zel {

PrintPopupState PrintPopup;

// The on-demand windows: made on the main window's MDI area when they do not
// exist yet. Windows whose units are not built yet give the one that exists.
HalkEditorServices* EnsureHalkEditor()
{
    if (FormDn || !Form1) return FormDn;
    return CreateHalkEditor(Form1->MdiArea());
}
ZolEditorServices* EnsureZolEditor()
{
    if (FormZol || !Form1) return FormZol;
    return CreateZolEditor(Form1->MdiArea());
}
DaxEditorServices* EnsureDaxEditor()
{
    if (FormDax || !Form1) return FormDax;
    return CreateDaxEditor(Form1->MdiArea());
}
RadioReceiverServices* EnsureRadioReceiver()
{
    if (FormRadio || !Form1) return FormRadio;
    TFormRadio* w = CreateRadioReceiver(Form1->MdiArea());
    Form1->SetStatusPanelText(1, QStringLiteral("Qv/Ub"));
    return w;
}
GsmModuleServices* EnsureGsmModule()
{
    if (FormTrevo || !Form1) return FormTrevo;
    return CreateGsmModuleWindow(Form1->MdiArea());
}
RadioBaseServices* EnsureRadioBase()
{
    if (FormRbz || !Form1) return FormRbz;
    return CreateRadioBaseWindow(Form1->MdiArea());
}

namespace {

void ShowService(ServiceWindow* w)
{
    if (w)
        w->ShowWindow();
}

// The window of a family: the one that exists, else made (nullptr while
// the family's window is not built).
ServiceWindow* EnsureWindow(const PanelFamilyRow& family)
{
    ServiceWindow* w = family.window ? family.window() : nullptr;
    if (!w && family.makeWindow) w = family.makeWindow();
    return w;
}

// The panel editors (not the module windows) that exist.
void ClosePanelEditors()
{
    for (const PanelFamilyRow& family : PanelFamilies())
        if (!family.module && family.window) CloseServiceWindow(family.window());
}

void OpenRsLinkSilently() { OpenLink(CommLink::Rs, false); }

QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

} // namespace

void Dane1Click()
{
    // While the receiver window exists its remote table is the open data:
    // "Dane" (its shortcut included) brings that window forward and opens
    // no panel editor beside it on the receiver's line.
    if (FormRadio) {
        FormRadio->ShowWindow();
        return;
    }
    if (const PanelFamilyRow* family = FamilyOf(PanelType))
        ShowService(EnsureWindow(*family));
}

void ToolButton2Click()
{
    if (Form1) ShowHexView(*Form1->MdiArea());
}

void ToolButton5Click()
{
    // Opened for the first time (no placement stored), the trace window,
    // which stays on top, opens below the main window's toolbars.
    if (FormTesty && Form1 && !HasOwnPlacement(*FormTesty)) PlaceClearOf(*FormTesty, *Form1->Panel1);
    ShowForm(FormTesty);
}

void ObdiornikradiowyVenlQuor1Click()
{
    // The receiver's window takes the serial port's line (and its list is
    // the open data while it shows): a session on it ends first.
    if (!FormRadio && !SessionMayEndForNewData())
        return;
    // One module link at a time owns the port: the GSM module's and the
    // radio base's windows go before the receiver's takes the line (as the
    // receiver's goes when theirs are opened). Their data set stays open.
    CloseServiceWindow(FormTrevo);
    CloseServiceWindow(FormRbz);
    ShowService(EnsureRadioReceiver());
}

bool ModuTrevo1Click()
{
    // A new data set replaces the open one: ask to save it as every New does.
    if (!ReceiverListAndDataSetMayGo() || !SessionMayEndForNewData())
        return false;
    CloseReceiverAfterAsking();
    ClosePanelEditors();
    HideIfShowing(FormEV);
    ShowService(EnsureGsmModule());
    OpenDataFile(ProgramFolder() + QLatin1Char('/') + TemplateFileName(244));
    PanelDataCopy = PanelData;
    DataFileName.clear();
    ExternalDataFolder.clear();
    LoadPanelDefinition(244);
    OpenRsLinkSilently();
    KeepNewDataSetImage();
    return true;
}

bool Radiobaza1Click()
{
    if (!ReceiverListAndDataSetMayGo() || !SessionMayEndForNewData())
        return false;
    CloseReceiverAfterAsking();
    ClosePanelEditors();
    HideIfShowing(FormEV);
    CloseServiceWindow(FormTrevo);
    PanelData.fill(0);
    PanelDataCopy.fill(0);
    for (auto& block : LcdData) block.fill(0);
    DataFileName.clear();
    ExternalDataFolder.clear();
    LoadPanelDefinition(225);
    if (RadioBaseServices* w = EnsureRadioBase()) {
        w->ShowWindow();
        w->FormShow();
    }
    OpenRsLinkSilently();
    KeepNewDataSetImage();
    return true;
}

void Uytkownicyprogramu1Click()
{
    if (FormProgUser) FormProgUser->exec();
}

void KonwertujdowersjiA1Click()
{
    const PanelFamilyRow* family = FamilyOf(PanelType);
    // The converted data are another version's than the panel's in session:
    // the session ends first, once the new version's definition is known to
    // read (a refused conversion leaves the session as it was).
    if (!family || !family->versionUp || !family->convertUp || family->versionUp(PanelType) == 0 ||
        !PanelDefinitionReady(uint16_t(family->versionUp(PanelType))) || !SessionMayEndForNewData())
        return;
    family->convertUp();
    RefreshAfterLoad();
}

void KonwertujdowersjiB1Click()
{
    const PanelFamilyRow* family = FamilyOf(PanelType);
    if (!family || !family->versionDown || !family->convertDown || family->versionDown(PanelType) == 0 ||
        !PanelDefinitionReady(uint16_t(family->versionDown(PanelType))) || !SessionMayEndForNewData())
        return;
    family->convertDown();
    RefreshAfterLoad();
}

void Oprogramie1Click()
{
    TFormSplash about(Form1);
    about.exec();
}

// ---------------------------------------------------------------------------

void PopupMenuPrnPopup()
{
    PrintPopupState& p = PrintPopup;
    p.Wybr1 = LoadStr(64965) + QStringLiteral("...");
    const PanelFamilyRow* family = FamilyOf(PanelType);
    if (!family || family->printSections.empty())
        return; // the popup stays as it was
    using S = PrintSection;
    p.Opcjestrefy1 = family->optionsPrintCaption ? family->optionsPrintCaption() : LoadStr(65073);
    p.ManipulatoryLCD1Visible = family->Prints(S::Lcd);
    if (p.ManipulatoryLCD1Visible)
        p.ManipulatoryLCD1 = family->lcdPrintCaption ? family->lcdPrintCaption() : LoadStr(64640);
    p.Wejciawyjcia1Visible = family->Prints(S::InputsOutputs);
    if (p.Wejciawyjcia1Visible)
        p.Wejciawyjcia1 = Slash(LoadStr(65140), LoadStr(65112));
    p.Monitorowanie1 = LoadStr(65166);
    p.Powoadamianie1Visible = family->Prints(S::Notification);
    if (p.Powoadamianie1Visible)
        p.Powoadamianie1 = LoadStr(65082);
}

std::vector<PrintSection> FamilyPrintSections(int panelType)
{
    const PanelFamilyRow* family = FamilyOf(panelType);
    return family ? family->printSections : std::vector<PrintSection>();
}

bool BuildPrintSection(PrintSection section)
{
    const PanelFamilyRow* family = FamilyOf(PanelType);
    return family && family->Prints(section) && family->buildPrintSection && family->buildPrintSection(section);
}

bool PrintPagesAvailable()
{
    const PanelFamilyRow* family = FamilyOf(PanelType);
    return family && !family->printSections.empty() && EnsureWindow(*family) != nullptr;
}

QString NothingToPrintText()
{
    return LoadStr(kNothingToPrintText);
}

void PrintSingleSection(PrintSection section)
{
    if (!CheckUserMayRun(UserCommand::Print))
        return;
    const auto sections = FamilyPrintSections(PanelType);
    if (std::find(sections.begin(), sections.end(), section) == sections.end())
        return;
    if (!PrintPagesAvailable()) {
        ShowMessage(MsgKind::Information, NothingToPrintText());
        return;
    }
    if (BuildPrintSection(section))
        if (FormDrukSG) FormDrukSG->exec();
}

void Opcjestrefy1Click() { PrintSingleSection(PrintSection::OptionsZones); }
void Wejciawyjcia1Click() { PrintSingleSection(PrintSection::InputsOutputs); }
void Monitorowanie1Click() { PrintSingleSection(PrintSection::Monitoring); }
void Powoadamianie1Click() { PrintSingleSection(PrintSection::Notification); }
void ManipulatoryLCD1Click() { PrintSingleSection(PrintSection::Lcd); }
void Wybr1Click()
{
    if (!CheckUserMayRun(UserCommand::Print))
        return;
    if (FormPrn) FormPrn->exec();
}

// ---------------------------------------------------------------------------

QString HelpFileName() { return ProgramHelpFile(); }

void Pomoc2Click() { ShowHelp(HelpFileName(), kMainHelpContext, HelpLanguageFolder()); }

void ResetPanelCommands()
{
    PrintPopup = {};
}

} // namespace zel
