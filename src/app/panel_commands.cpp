#include "app/panel_commands.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/print_section_dialog.h"
#include "app/splash_window.h"
#include "comm/link_trace_window.h"
#include "core/grid_printout.h"
#include "core/hex_view.h"
#include "core/program_users_dialog.h"
#include "events/event_list_window.h"
#include "core/command_rights.h"
#include "app/comm_commands.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "app/file_commands.h"
#include "core/globals.h"
#include "core/string_table.h"
#include "core/version_conversion.h"
#include "editors/halk/halk_editor_window.h"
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
ZolEditorServices* EnsureZolEditor() { return FormZol; }
DaxEditorServices* EnsureDaxEditor() { return FormDax; }
RadioReceiverServices* EnsureRadioReceiver() { return FormRadio; }
GsmModuleServices* EnsureGsmModule() { return FormTrevo; }
RadioBaseServices* EnsureRadioBase() { return FormRbz; }

namespace {

void ShowService(ServiceWindow* w)
{
    if (w)
        w->ShowWindow();
}

void ClosePanelEditors()
{
    CloseServiceWindow(FormDn);
    CloseServiceWindow(FormZol);
    CloseServiceWindow(FormDax);
}

void OpenRsLinkSilently() { OpenLink(CommLink::Rs, false); }

QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

} // namespace

void Dane1Click()
{
    if (IsRadioBaseType(PanelType))
        ShowService(EnsureRadioBase());
    else if (PanelType == 244)
        ShowService(EnsureGsmModule());
    else if (IsHalkType(PanelType))
        ShowService(EnsureHalkEditor());
    else if (IsDaxType(PanelType))
        ShowService(EnsureDaxEditor());
    else if (IsZolType(PanelType))
        ShowService(EnsureZolEditor());
}

void ToolButton2Click()
{
    if (Form1) ShowHexView(*Form1->MdiArea());
}

void ToolButton5Click() { ShowForm(FormTesty); }

void ObdiornikradiowyVenlQuor1Click() { ShowService(EnsureRadioReceiver()); }

bool ModuTrevo1Click()
{
    // A new data set replaces the open one: ask to save it as every New does.
    if (AskSaveChanges(DataFileName) == MsgResult::Cancel)
        return false;
    CloseServiceWindow(FormRadio);
    ClosePanelEditors();
    HideIfShowing(FormEV);
    ShowService(EnsureGsmModule());
    OpenDataFile(ProgramFolder() + QStringLiteral("/Trevo.wzr"));
    PanelDataCopy = PanelData;
    DataFileName.clear();
    ExternalDataFolder.clear();
    LoadPanelDefinition(244);
    OpenRsLinkSilently();
    return true;
}

bool Radiobaza1Click()
{
    if (AskSaveChanges(DataFileName) == MsgResult::Cancel)
        return false;
    CloseServiceWindow(FormRadio);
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
    return true;
}

void Uytkownicyprogramu1Click()
{
    if (FormProgUser) FormProgUser->exec();
}

void KonwertujdowersjiA1Click()
{
    if (PanelType < 3 || PanelType > 5)
        return;
    ConvertHalkVersionUp();
    RefreshAfterLoad();
}

void KonwertujdowersjiB1Click()
{
    if (PanelType < 4 || PanelType > 6)
        return;
    ConvertHalkVersionDown();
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
    const QString opcje = LoadStr(65073), strefy = LoadStr(65275), wejscia = LoadStr(65140),
                  wyjscia = LoadStr(65112), nazwy = LoadStr(64602), monitoring = LoadStr(65166),
                  notification = LoadStr(65082);
    if (IsHalkType(PanelType)) {
        p.Opcjestrefy1 = Slash(opcje, strefy);
        p.ManipulatoryLCD1Visible = true;
        // The LCD page's caption; with the editor closed it is made first.
        HalkEditorServices* editor = EnsureHalkEditor();
        p.ManipulatoryLCD1 = editor ? editor->TabSheetLCDCaption() : LoadStr(64640);
        p.Wejciawyjcia1Visible = true;
        p.Wejciawyjcia1 = Slash(wejscia, wyjscia);
        p.Monitorowanie1 = monitoring;
        p.Powoadamianie1Visible = true;
        p.Powoadamianie1 = notification;
    } else if (IsZolType(PanelType)) {
        p.Opcjestrefy1 = Slash(Slash(opcje, wejscia), wyjscia);
        p.ManipulatoryLCD1Visible = false;
        p.Wejciawyjcia1Visible = false;
        p.Powoadamianie1Visible = false;
        p.Monitorowanie1 = monitoring;
    } else if (IsDaxType(PanelType)) {
        p.Opcjestrefy1 = Slash(Slash(opcje, strefy), nazwy);
        p.ManipulatoryLCD1Visible = false;
        p.Wejciawyjcia1Visible = true;
        p.Wejciawyjcia1 = Slash(wejscia, wyjscia);
        p.Monitorowanie1 = monitoring;
        p.Powoadamianie1Visible = true;
        p.Powoadamianie1 = notification;
    }
}

std::vector<PrintSection> FamilyPrintSections(int panelType)
{
    using S = PrintSection;
    if (IsHalkType(panelType))
        return {S::Info, S::OptionsZones, S::Lcd, S::InputsOutputs, S::Monitoring, S::Notification};
    if (IsZolType(panelType))
        return {S::Info, S::OptionsZones, S::Monitoring};
    if (IsDaxType(panelType))
        return {S::Info, S::OptionsZones, S::InputsOutputs, S::Monitoring, S::Notification};
    return {};
}

bool BuildPrintSection(PrintSection section)
{
    const auto sections = FamilyPrintSections(PanelType);
    if (std::find(sections.begin(), sections.end(), section) == sections.end())
        return false;
    using S = PrintSection;
    if (IsHalkType(PanelType)) {
        HalkEditorServices* e = EnsureHalkEditor();
        if (!e) return false;
        switch (section) {
        case S::Info: e->PrintPageInfo(); break;
        case S::OptionsZones: e->PrintPageOptionsZones(); break;
        case S::Lcd: e->PrintPageLcd(); break;
        case S::InputsOutputs: e->PrintPageInputsOutputs(); break;
        case S::Monitoring: e->PrintPageMonitoring(); break;
        case S::Notification: e->PrintPageNotification(); break;
        }
        return true;
    }
    if (IsZolType(PanelType)) {
        ZolEditorServices* e = EnsureZolEditor();
        if (!e) return false;
        switch (section) {
        case S::Info: e->PrintInfo(); break;
        case S::OptionsZones: e->PrintOptions(); break;
        case S::Monitoring: e->PrintMonitoring(); break;
        default: return false;
        }
        return true;
    }
    DaxEditorServices* e = EnsureDaxEditor();
    if (!e) return false;
    switch (section) {
    case S::Info: e->PrintInfo(); break;
    case S::OptionsZones: e->PrintOptions(); break;
    case S::InputsOutputs: e->PrintInOut(); break;
    case S::Monitoring: e->PrintMonitoring(); break;
    case S::Notification: e->PrintNotification(); break;
    default: return false;
    }
    return true;
}

bool PrintPagesAvailable()
{
    if (IsHalkType(PanelType)) return EnsureHalkEditor() != nullptr;
    if (IsZolType(PanelType)) return EnsureZolEditor() != nullptr;
    if (IsDaxType(PanelType)) return EnsureDaxEditor() != nullptr;
    return false;
}

QString NothingToPrintText()
{
    return QStringLiteral("Nie ma nic do wydrukowania: strony wydruku tworzy okno edytora tych danych, "
                          "a tego okna nie ma.");
}

void PrintSingleSection(PrintSection section)
{
    if (!UserMayRun(UserCommand::Print))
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
    if (FormPrn) FormPrn->exec();
}

// ---------------------------------------------------------------------------

QString HelpFileName() { return ProgramHelpFile(); }

void Pomoc2Click() { ShowHelp(HelpFileName(), kMainHelpContext); }

void ResetPanelCommands()
{
    PrintPopup = {};
}

} // namespace zel
