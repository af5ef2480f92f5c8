#pragma once
// The families of data sets the program edits, one row each, by PanelType
// range: the Halk, Zol and Dax panels, the radio base and the GSM module.
// A row says everything the program's shell would otherwise decide by
// comparing PanelType: the window that edits the family's data, the
// sections it prints, how Read, Write, Read events, Cancel and On-line reach
// the device, the status-bar name, the new data set's template and header,
// the data files' mask, the module tag a save writes, the version
// conversions. A new family or module is one row plus its window.
//
// The row is data and plain function pointers (no widget): the shell
// (src/app/) builds the table, since only it sees every editor and module
// window, and the program's wiring binds it at start-up.
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class QWidget;

namespace zel {

class ServiceWindow;

// Sections of a printout, in the print-section dialog's order.
enum class PrintSection { Info, OptionsZones, Lcd, InputsOutputs, Monitoring, Notification };

enum class FamilyKey : uint8_t { Halk, Zol, Dax, RadioBase, Gsm };
// A set of families (the windows a load closes).
constexpr uint32_t Families(std::initializer_list<FamilyKey> keys)
{
    uint32_t set = 0;
    for (FamilyKey k : keys) set |= 1u << unsigned(k);
    return set;
}
constexpr bool InFamilies(uint32_t set, FamilyKey k) { return (set >> unsigned(k)) & 1u; }

// One entry of the open dialog's filter: "Dane" + label, and its mask.
struct DataFileFilter {
    const char* label = nullptr; // " Halk"
    const char* mask = nullptr;  // "*.C0?"
};

// A transfer command of a panel family: how it starts inside a modem or
// local session (CommState 9..13) and on the RS-232 link outside one. Each
// entry makes its own StartOperation (the state it starts in is the
// family's). A family without an RS-232 entry is reached only in a session.
struct PanelTransfer {
    void (*session)() = nullptr;
    void (*rs)() = nullptr;
};

// The local connection of a family over the RS-232 cable ("Połącz lokalnie
// z..."): the data set it needs (a new one of newTag otherwise), the service
// function the installer starts on the panel, and the string of its menu item.
struct LocalConnection {
    int newTag = 0;
    int firstType = 0, lastType = 0;
    // The wait starts even when the new data set was refused (its save
    // question cancelled) and another family's data set stays open.
    bool waitsWhateverType = false;
    const char* serviceFunction = nullptr; // "FS78"
    int menuString = 0;
};

struct PanelFamilyRow {
    FamilyKey key;
    int firstType, lastType; // the PanelType range
    // An accessory module: its window runs Read, Write and Cancel itself.
    bool module = false;

    // --- the family's window (an MDI editor, a module window)
    // The window while it exists (its window variable).
    ServiceWindow* (*window)() = nullptr;
    // Makes the window on the main window; nullptr while the family's window
    // is not built into the program (then only an existing window serves).
    ServiceWindow* (*makeWindow)() = nullptr;
    // The load's refresh (RefreshAfterLoad) of the window when it exists,
    // given the status text just computed.
    void (*refreshWindow)(const QString& statusText) = nullptr;
    // The windows of these families close, when showing, after a load.
    uint32_t closesOnLoad = 0;

    // --- the status bar and the messages
    QString (*statusName)() = nullptr; // status-bar panel 1 ("HalkV4")
    QString (*displayName)() = nullptr; // the family in messages ("Zol")

    // --- the link
    // A module's window runs its Read, Write and Cancel; a module has no
    // event read and no on-line mode.
    void (*windowRead)() = nullptr;
    void (*windowWrite)() = nullptr;
    void (*windowCancel)() = nullptr;
    // A panel family's transfers (empty for a module).
    PanelTransfer read{}, write{}, events{};
    // The keypad window of the on-line mode; nullptr: no on-line mode.
    QWidget* (*keypad)() = nullptr;
    // The panels' RS-232 link runs with even parity (the idle work puts it
    // back); a module keeps the line settings of its own.
    bool evenParityLink = false;
    LocalConnection local{};

    // --- files
    // Template of a new data set of a type ("halkv4.wzr"); empty for none.
    QString (*templateFile)(int type) = nullptr;
    // The six header characters New writes (empty: New makes no such type).
    QString (*newHeader)(int tag) = nullptr;
    // The family's own steps of New: before the template is read (the
    // type and versions it sets) and after it.
    void (*newStarts)(int tag) = nullptr;
    void (*newTemplateRead)(int tag) = nullptr;
    // The module tag a save writes (empty for a panel).
    QString (*moduleTagForSave)() = nullptr;
    // The connected device's reference copy and second keypad block are
    // kept when a file is opened (the radio base with a controller answering).
    bool (*keepsConnectedDevice)() = nullptr;
    // A byte of the image (and of its reference copy) that the connected
    // device's live state fills while it is polled (the radio base's device
    // statuses and counters, its radio status block): no edit, so the save
    // question passes over it. nullptr: every byte counts.
    bool (*liveByte)(int offset) = nullptr;
    // After a file of the family was opened (its module tag given).
    void (*fileOpened)(const QString& moduleTag) = nullptr;
    // The open dialog's entries of the family's data files, in the order
    // of the rows; the data files are the data set's name + ".C" + PanelType
    // in two hex digits, so the mask follows the range.
    std::vector<DataFileFilter> filters{};

    // --- printing and versions
    std::vector<PrintSection> printSections{}; // in job order
    // Runs the section's page builder (the window is made first when it
    // does not exist); false when it cannot.
    bool (*buildPrintSection)(PrintSection) = nullptr;
    QString (*optionsPrintCaption)() = nullptr; // the popup's options item
    QString (*lcdPrintCaption)() = nullptr;     // the popup's LCD item
    // The version a data set of a type converts to, up or down (0 for
    // none), and the conversion of the open data set.
    int (*versionUp)(int type) = nullptr;
    int (*versionDown)(int type) = nullptr;
    bool (*convertUp)() = nullptr;
    bool (*convertDown)() = nullptr;

    bool Contains(int type) const { return type >= firstType && type <= lastType; }
    bool Prints(PrintSection s) const;
};

// The program's table; the wiring binds it (and nothing else does).
void BindPanelFamilies(std::span<const PanelFamilyRow> rows);
bool PanelFamiliesBound();
// Every row, in the table's order (empty, reported, while unbound).
std::span<const PanelFamilyRow> PanelFamilies();
// The row of a type; nullptr for a type no family has.
const PanelFamilyRow* FamilyOf(int panelType);
// The row of a family; nullptr when the table has none.
const PanelFamilyRow* FamilyRow(FamilyKey key);

} // namespace zel
