/*
 * Describes each panel family and module as a row of data and callbacks, so that the commands can
 * act on the open data without testing type numbers. A row covers a range of types and supplies
 * callbacks that find, make and refresh its window, start its transfers, name its files and build
 * its print pages. The callbacks keep no state of their own: they read globals such as PanelType,
 * DataFileImage and the window pointers when called. An entry left out means the family lacks that
 * ability, so callers must test it first. The table is built once, on first use.
 */
#include "app/panel_family_table.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_control.h"
#include "comm/radio_base_link.h"
#include "comm/zol_keypad_window.h"
#include "core/data_file_fields.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/version_conversion.h"
#include "editors/halk/halk_editor_window.h"
#include "platform/dialogs.h"

#include <vector>

namespace zel {

namespace {

// The mask keeps the low byte and right(2) drops any leading digits, so 98 gives 62 and 100 gives
// 64.
QString TwoHex(int type) { return HexText(uint32_t(type & 0xFF)).right(2); }
QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }
// Index 5 is the last character of a six-character header: data that begin with VER.64 give 4, and
// the Dax status ends in V4. The text follows the loaded data, not PanelType.
QChar SixthHeaderCharacter() { return QLatin1Char(char(PanelData[5])); }
QString VerHeader(int tag) { return QStringLiteral("VER.") + TwoHex(tag); }

// The transfers of the panels. Each starts its operation in the state the
// family's protocol begins with.
void FramesSessionRead() { StartOperation(csSessionRead, [] { SendModemReadRequest(0, 3); }); }
void FramesSessionEvents() { StartOperation(csSessionRead, [] { SendModemReadRequest(64, 3); }); }
void RsBlockEvents() { StartOperation(csRsEvents, [] { SendRsReadRequest(4); }); }

// ---------------------------------------------------------------- Halk

ServiceWindow* HalkWindow() { return FormDn; }
ServiceWindow* MakeHalkWindow() { return EnsureHalkEditor(); }
void RefreshHalk(const QString&)
{
    if (FormDn) {
        FormDn->PC1Change();
        FormDn->ShowInfoText();
    }
}
QString HalkName() { return FamilyDisplayName(PanelFamily::Largest); }
QString HalkStatus() { return HalkName() + QLatin1Char('V') + SixthHeaderCharacter(); }
void HalkRsRead() { StartOperation(csRsRead, [] { SendRsReadRequest(0); }); }
// The write of a Halk panel starts with a read of the panel (the version
// compare), in a session as on the cable.
void HalkSessionWrite()
{
    StartOperation(csSessionRead, [] {
        // Set before the request goes out, so that the flag is already up when the reply arrives.
        WriteRequested = true;
        MarkFirstReadPending();
        SendModemReadRequest(15, 0);
    });
}
void HalkRsWrite()
{
    // State and request are the same as in HalkRsRead; WriteRequested alone makes this a write.
    StartOperation(csRsRead, [] {
        WriteRequested = true;
        SendRsReadRequest(0);
    });
}
QWidget* HalkKeypad() { return FormKeypad; }
QString HalkTemplate(int type)
{
    // The row spans types 1 to 15, but only 2 to 6 have a template: type 4 gives halkv4.wzr, type
    // 9 an empty name.
    return type >= 2 && type <= 6 ? QStringLiteral("halkv%1.wzr").arg(type) : QString();
}
QString HalkHeader(int tag) { return tag >= 2 && tag <= 6 ? VerHeader(tag) : QString(); }
bool BuildHalkSection(PrintSection section)
{
    HalkEditorServices* e = EnsureHalkEditor();
    if (!e) return false;
    using S = PrintSection;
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
QString HalkOptionsCaption() { return Slash(LoadStr(65073), LoadStr(65275)); }
// The LCD page's caption; with the editor closed it is made first.
QString HalkLcdCaption()
{
    // Asking for the caption has a side effect: opening the print popup on Halk data creates the
    // editor when none exists, since the caption comes from its tab.
    HalkEditorServices* editor = EnsureHalkEditor();
    return editor ? editor->TabSheetLCDCaption() : LoadStr(64640);
}
// Zero means that no conversion is offered, and the convert commands stop on it. Types 3, 4 and 5
// go up to 4, 5 and 6; type 2 converts neither way.
int HalkVersionUp(int type) { return type >= 3 && type <= 5 ? type + 1 : 0; }
int HalkVersionDown(int type) { return type >= 4 && type <= 6 ? type - 1 : 0; }

// ---------------------------------------------------------------- Zol

ServiceWindow* ZolWindow() { return FormZol; }
ServiceWindow* MakeZolWindow() { return EnsureZolEditor(); }
void RefreshZol(const QString& statusText)
{
    // A session's panel (LinkKind 3) gives the data set its version.
    if (LinkKind == 3 && statusText.size() >= 4)
        SetImageZolVersionText(DataFileImage.data(), statusText.right(4));
    if (FormZol) {
        FormZol->PageControl1Change();
        FormZol->FillInfoPage();
    }
}
QString ZolName() { return FamilyDisplayName(PanelFamily::Smallest); }
QString ZolStatus()
{
    const QString zol = ZolName();
    // Tried in order: the connected panel's row in the profile, the version text in the data
    // image, then the bare name. The bound on ZolVersion keeps the table index within 0 to 9.
    if (LinkKind == 3 && FormatProfileLoaded() && ZolVersion <= 9) {
        const QByteArray row = Profile().zolVersionTable[ZolVersion];
        // Characters 24 to 26 are read below, so the row needs at least 27; with 1, 0 and 5 there
        // the status ends in V1.05.
        if (row.size() > 26)
            return zol + QLatin1Char('V') + QLatin1Char(row[24]) + QLatin1Char('.') + QLatin1Char(row[25]) +
                   QLatin1Char(row[26]);
    }
    const QString zv = ImageZolVersionText(DataFileImage.data());
    if (zv.size() == 4 && zv[1] == QLatin1Char('.'))
        return zol + QLatin1Char('V') + zv;
    return zol;
}
void ZolSessionRead() { StartOperation(csSessionRead, [] { SendZolReadRequest(0); }); }
void ZolSessionWrite() { StartOperation(csSessionWrite, [] { SendZolWriteRequest(0); }); }
void ZolSessionEvents() { StartOperation(csSessionRead, [] { SendZolReadRequest(32); }); }
QWidget* ZolKeypad() { return FormKeypadZol; }
// One template serves all types; ZolNewTemplateRead then puts the wanted version into the loaded
// image.
QString ZolTemplate(int) { return QStringLiteral("Zolv1.wzr"); }
QString ZolHeader(int) { return (ZolName() + QStringLiteral("v01")).left(6); }
// Starts from type 80 and version 1 whatever the tag. It has to run before ZolNewTemplateRead, or
// it would reset the version that one sets.
void ZolNewStarts(int)
{
    PanelType = 80;
    ZolVersion = 1;
}
// A version other than v1.01 (tags 81..95): the tag's low four bits as two
// decimal digits are the minor version.
void ZolNewTemplateRead(int tag)
{
    if (tag < 81 || tag > 95) return;
    // Tag 85 has low bits 5, which become 05, so 1.01 turns into 1.05 and ZolVersion into 5; tag
    // 95 gives 1.15 and 15.
    const QString digits = QStringLiteral("%1").arg(tag & 0x0F, 2, 10, QLatin1Char('0'));
    QString text = ImageZolVersionText(DataFileImage.data());
    // The replacement below needs characters 2 and 3 to exist, so a missing version or one of
    // another length falls back to 1.01.
    if (text.size() != 4)
        text = QStringLiteral("1.01");
    text.replace(2, 2, digits);
    SetImageZolVersionText(DataFileImage.data(), text);
    ZolVersion = uint8_t(digits.toInt());
}
bool BuildZolSection(PrintSection section)
{
    ZolEditorServices* e = EnsureZolEditor();
    if (!e) return false;
    switch (section) {
    case PrintSection::Info: e->PrintInfo(); break;
    case PrintSection::OptionsZones: e->PrintOptions(); break;
    case PrintSection::Monitoring: e->PrintMonitoring(); break;
    // Zol has no page for the remaining sections; false keeps PrintSingleSection from opening the
    // preview.
    default: return false;
    }
    return true;
}
// The last two strings are the ones PopupMenuPrnPopup uses for the inputs/outputs item, which Zol
// does not print separately.
QString ZolOptionsCaption() { return Slash(Slash(LoadStr(65073), LoadStr(65140)), LoadStr(65112)); }

// ---------------------------------------------------------------- Dax

ServiceWindow* DaxWindow() { return FormDax; }
ServiceWindow* MakeDaxWindow() { return EnsureDaxEditor(); }
void RefreshDax(const QString&)
{
    if (FormDax) {
        FormDax->PC1Change();
        FormDax->FillInfoPage();
    }
}
QString DaxName() { return FamilyDisplayName(PanelFamily::Middle); }
QString DaxStatus() { return DaxName() + QLatin1Char('V') + SixthHeaderCharacter(); }
// Starts directly in the write state, as Zol does, without the panel read that comes first for
// Halk.
void DaxSessionWrite() { StartOperation(csSessionWrite, [] { SendModemWriteRequest(0); }); }
QWidget* DaxKeypad() { return FormKeypadDax; }
QString DaxTemplate(int type)
{
    if (type == 98) return QStringLiteral("daxv2_3.wzr");
    if (type == 100) return QStringLiteral("daxv4.wzr");
    return {};
}
QString DaxHeader(int tag) { return tag == 98 || tag == 100 ? VerHeader(tag) : QString(); }
bool BuildDaxSection(PrintSection section)
{
    DaxEditorServices* e = EnsureDaxEditor();
    if (!e) return false;
    switch (section) {
    case PrintSection::Info: e->PrintInfo(); break;
    case PrintSection::OptionsZones: e->PrintOptions(); break;
    case PrintSection::InputsOutputs: e->PrintInOut(); break;
    case PrintSection::Monitoring: e->PrintMonitoring(); break;
    case PrintSection::Notification: e->PrintNotification(); break;
    default: return false;
    }
    return true;
}
QString DaxOptionsCaption() { return Slash(Slash(LoadStr(65073), LoadStr(65275)), LoadStr(64602)); }

// ---------------------------------------------------------------- modules

// A module's command with no module window to run it.
void ModuleWindowMissing()
{
    ShowError(LoadStr(kModuleWindowMissingText).arg(LoadStr(64310))); // the command "Dane"
}

ServiceWindow* GsmWindow() { return FormTrevo; }
ServiceWindow* MakeGsmWindow() { return EnsureGsmModule(); }
void RefreshGsm(const QString&)
{
    if (FormTrevo) FormTrevo->PageControl1Change();
}
QString GsmStatus() { return QStringLiteral("Trevo/Paskor"); }
QString GsmName() { return QStringLiteral("Trevo"); }
void GsmRead()
{
    // The module window runs the transfer itself through its button handler, so with the window
    // closed the user gets a message instead.
    if (FormTrevo) FormTrevo->BBrdClick();
    else ModuleWindowMissing();
}
void GsmWrite()
{
    if (FormTrevo) FormTrevo->BBwrClick();
    else ModuleWindowMissing();
}
void GsmCancel()
{
    if (FormTrevo) FormTrevo->BitBtn3Click();
}
QString GsmTemplate(int) { return QStringLiteral("Trevo.wzr"); }
QString GsmTag()
{
    constexpr int kModuleTagMax = 7;
    // The limit leaves four characters for the version: GSM and 1.20 make GSM1.20, and
    // GsmFileOpened takes them back with mid(3, 4).
    if (FormTrevo)
        return (QStringLiteral("GSM") + FormTrevo->DataVersion()).left(kModuleTagMax);
    // The module window is closed: keep the tag the data set came with, so
    // that the file is still known as GSM module data.
    const QString kept = ImageModuleTag(DataFileImage.data());
    return kept.startsWith(QStringLiteral("GSM")) ? kept : QStringLiteral("GSM");
}
void GsmFileOpened(const QString& moduleTag)
{
    if (!FormTrevo) return;
    FormTrevo->SetConnectedVersion(QString());
    const QString version = moduleTag.mid(3, 4);
    FormTrevo->SetDataVersion(version);
    FormTrevo->ApplyModuleVersion(version);
    FormTrevo->PageControl1Change();
}

ServiceWindow* BaseWindow() { return FormRbz; }
ServiceWindow* MakeBaseWindow() { return EnsureRadioBase(); }
void RefreshBase(const QString&)
{
    // The radio base has line settings of its own (9600 baud, no parity).
    OpenLink(CommLink::Rs, false);
    if (FormRbz) {
        FormRbz->FillDeviceGrid();
        FormRbz->FillBaseSettings();
    }
}
QString BaseStatus() { return QStringLiteral("Kelvora"); }
void BaseRead()
{
    if (FormRbz) FormRbz->Button1Click();
    else ModuleWindowMissing();
}
void BaseWrite()
{
    if (FormRbz) FormRbz->Button3Click();
    else ModuleWindowMissing();
}
void BaseCancel()
{
    if (FormRbz) FormRbz->Button2Click();
}
// The remainder is the place within the row's range: type 225 gives 1 and 239 gives 15.
QString BaseTag() { return QStringLiteral("RBZ1.") + TwoHex(PanelType % 16); }
bool BaseKeepsConnectedDevice() { return FormRbz && !FormRbz->ControllerVersion().isEmpty(); }

// Designated initialisers must follow the order in which PanelFamilyRow declares its members, so a
// new entry has to go in its declared place. Members left out keep their defaults.
std::vector<PanelFamilyRow> MakeTable()
{
    using K = FamilyKey;
    using S = PrintSection;
    std::vector<PanelFamilyRow> t;
    // A panel's load closes the module windows too: the GSM module's and the
    // radio base's windows talk over the link themselves, and would keep the
    // panel's replies from its engines.
    // The order is the open dialog's: Zol, Dax, Halk (and the DOS files),
    // the GSM module, the radio base.
    t.push_back({
        .key = K::Zol,
        .firstType = 80,
        .lastType = 95,
        .window = ZolWindow,
        .makeWindow = MakeZolWindow,
        .refreshWindow = RefreshZol,
        .closesOnLoad = Families({K::Halk, K::Dax, K::RadioBase, K::Gsm}),
        .statusName = ZolStatus,
        .displayName = ZolName,
        .read = {ZolSessionRead, nullptr},
        .write = {ZolSessionWrite, nullptr},
        .events = {ZolSessionEvents, RsBlockEvents},
        .keypad = ZolKeypad,
        .evenParityLink = true,
        .local = {80, 80, 95, true, "FS78", 64299},
        .templateFile = ZolTemplate,
        .newHeader = ZolHeader,
        .newStarts = ZolNewStarts,
        .newTemplateRead = ZolNewTemplateRead,
        .filters = {{" Zol", "*.C5?"}},
        .printSections = {S::Info, S::OptionsZones, S::Monitoring},
        .buildPrintSection = BuildZolSection,
        .optionsPrintCaption = ZolOptionsCaption,
    });
    // In read, write and events the first entry is for a session and the second for the cable. Dax
    // and Zol have no cable read or write, only cable events; they carry a local entry instead,
    // which Halk lacks.
    t.push_back({
        .key = K::Dax,
        .firstType = 96,
        .lastType = 111,
        .window = DaxWindow,
        .makeWindow = MakeDaxWindow,
        .refreshWindow = RefreshDax,
        .closesOnLoad = Families({K::Halk, K::Zol, K::RadioBase, K::Gsm}),
        .statusName = DaxStatus,
        .displayName = DaxName,
        .read = {FramesSessionRead, nullptr},
        .write = {DaxSessionWrite, nullptr},
        .events = {FramesSessionEvents, RsBlockEvents},
        .keypad = DaxKeypad,
        .evenParityLink = true,
        .local = {100, 100, 111, false, "FS112", 64298},
        .templateFile = DaxTemplate,
        .newHeader = DaxHeader,
        .filters = {{" Dax", "*.C6?"}},
        .printSections = {S::Info, S::OptionsZones, S::InputsOutputs, S::Monitoring, S::Notification},
        .buildPrintSection = BuildDaxSection,
        .optionsPrintCaption = DaxOptionsCaption,
    });
    // Only this row can read and write over the cable as well as in a session, and only it has an
    // LCD page and version conversion, so the convert commands do nothing for other families.
    t.push_back({
        .key = K::Halk,
        .firstType = 1,
        .lastType = 15,
        .window = HalkWindow,
        .makeWindow = MakeHalkWindow,
        .refreshWindow = RefreshHalk,
        .closesOnLoad = Families({K::Zol, K::Dax, K::RadioBase, K::Gsm}),
        .statusName = HalkStatus,
        .displayName = HalkName,
        .read = {FramesSessionRead, HalkRsRead},
        .write = {HalkSessionWrite, HalkRsWrite},
        .events = {FramesSessionEvents, RsBlockEvents},
        .keypad = HalkKeypad,
        .evenParityLink = true,
        .templateFile = HalkTemplate,
        .newHeader = HalkHeader,
        // The DOS program's data files hold Halk (and Dax) data sets.
        .filters = {{" Halk", "*.C0?"}, {" DOS", "*.vdf;*.prd"}},
        .printSections = {S::Info, S::OptionsZones, S::Lcd, S::InputsOutputs, S::Monitoring, S::Notification},
        .buildPrintSection = BuildHalkSection,
        .optionsPrintCaption = HalkOptionsCaption,
        .lcdPrintCaption = HalkLcdCaption,
        .versionUp = HalkVersionUp,
        .versionDown = HalkVersionDown,
        .convertUp = ConvertHalkVersionUp,
        .convertDown = ConvertHalkVersionDown,
    });
    // The module flag makes ClosePanelEditors pass this row by when a new module data set closes
    // the editors. No print sections are listed, so the single-section print commands do nothing
    // for it.
    t.push_back({
        .key = K::Gsm,
        .firstType = 244,
        .lastType = 244,
        .module = true,
        .window = GsmWindow,
        .makeWindow = MakeGsmWindow,
        .refreshWindow = RefreshGsm,
        .closesOnLoad = Families({K::Halk, K::Zol, K::Dax, K::RadioBase}),
        .statusName = GsmStatus,
        .displayName = GsmName,
        .windowRead = GsmRead,
        .windowWrite = GsmWrite,
        .windowCancel = GsmCancel,
        .templateFile = GsmTemplate,
        .moduleTagForSave = GsmTag,
        .fileOpened = GsmFileOpened,
        .filters = {{" Trevo", "*.CF?"}},
    });
    // No template is named: Radiobaza1Click starts a new data set by clearing the buffers to zero.
    t.push_back({
        .key = K::RadioBase,
        .firstType = 225,
        .lastType = 239,
        .module = true,
        .window = BaseWindow,
        .makeWindow = MakeBaseWindow,
        .refreshWindow = RefreshBase,
        .closesOnLoad = Families({K::Halk, K::Dax, K::Gsm}),
        .statusName = BaseStatus,
        .displayName = BaseStatus,
        .windowRead = BaseRead,
        .windowWrite = BaseWrite,
        .windowCancel = BaseCancel,
        .moduleTagForSave = BaseTag,
        .keepsConnectedDevice = BaseKeepsConnectedDevice,
        .liveByte = RadioBaseLiveByte,
        .filters = {{" *.CE?", "*.CE?"}},
    });
    return t;
}

} // namespace

// The span points into a static vector, so it stays valid as long as the program runs and callers
// may keep it or pointers to its rows.
std::span<const PanelFamilyRow> ProgramFamilies()
{
    static const std::vector<PanelFamilyRow> table = MakeTable();
    return table;
}

} // namespace zel
