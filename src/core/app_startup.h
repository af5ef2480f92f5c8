#pragma once
// The program's start: edition settings, the program entry in its order
// (start check, splash, the permanent forms, the message loop), and the
// points where the units of configuration, users, serial link and data
// files join the start-up and the closing of the main window.
#include "core/config.h"       // RecentFiles, ReadConfig, WriteConfig

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace zel {

class TForm1;

// ---- Edition ---------------------------------------------------------------
// The edition code (string resource 65272), read on each use; defined with
// the field codecs, which choose the LCD code page by it.
QString EditionCode();

struct EditionSettings {
    QString registryKey;        // "Software\Dravo\<base>" and the like
    QString helpFile;           // help file name in the program folder
    std::array<QString, 3> familyNames; // smallest / middle / largest family
};
EditionSettings EditionSettingsFor(const QString& editionCode, const QString& programBaseName);

// The program file's name without folder and extension.
QString ProgramBaseName();
// The program file's name with its extension.
QString ProgramFileName();

// Set at the main window's creation (edition settings).
extern QString RegistryKey;
extern QString HelpFile;
// Display names of the smallest, middle and largest panel family.
extern std::array<QString, 3> StatusFamilyName;

// Build time of the program, "yyyy-MM-dd hh:mm:ss".
QString BuildStamp();

// "/serw" as the first command-line parameter (exact comparison).
bool IsServiceSwitch(const QStringList& arguments);

// ---- Joining points --------------------------------------------------------
// The main window calls these in the order of its start-up and closing. Each
// holds the routine of the unit that does the step where that unit is part
// of the program already (see DefaultHooks); an empty hook skips the step.
struct AppHooks {
    // Start-up of the main window
    std::function<void()> LoadUserTable;        // users: table, default main password, DataFileKey
    std::function<void()> ReadConfig;           // configuration: values under RegistryKey
    std::function<void()> BuildZolParamTable;   // dictionary of the smallest family
    std::function<void(TForm1&)> CreateSerialPort; // serial link object, transmit thread, LinkStatus
    std::function<void()> ScanDataDirectory;    // data files: refill PanelIdList
    // First idle call: the login dialog; returns the user 1..16 or a negative
    // value when the login failed or was abandoned.
    std::function<int()> AskPassword;
    // Whether the login dialog is showing (further idle calls wait).
    std::function<bool()> LoginDialogShowing;

    // Closing of the main window
    std::function<void()> CloseReceiverWindow;  // radio receiver window
    // Asks to save a changed data set; 2 = Cancel.
    std::function<int()> AskSaveChanges;
    std::function<QString()> DataFileName;      // name of the open data set
    std::function<bool()> UnsavedRead;          // data read and not yet saved
    std::function<bool()> RsPortOpen;
    std::function<bool()> ModemPortOpen;
    std::function<void()> SendEndOfCommunication; // tells the panel on RS-232 that we end
    std::function<void()> CloseRsLink;
    std::function<void()> CloseModemLink;       // hangs up
    std::function<void()> CloseRadioBaseWindow;
    std::function<void()> WriteConfig;          // configuration

    // Main-window handlers carried by other units
    std::function<void(TForm1&)> System1Click;
    std::function<void(TForm1&)> Komunikacja1Click;
    std::function<void(TForm1&)> Zmianahasa1Click;
    std::function<void(TForm1&)> ToolButtonKonfClick;
    std::function<void(TForm1&)> TmrRsToutTimer;
};
AppHooks& Hooks();
// The hooks with the routines the program has.
AppHooks DefaultHooks();
// Back to DefaultHooks() (tests).
void ResetHooks();
// Joins the units at start-up: the user hooks and the file commands'
// registration with the data files.
void JoinUnits();

// ---- Program entry -----------------------------------------------------------
// Creates the permanent forms in their order (the main window first) and sets
// their global pointers. Returns the main window.
TForm1* CreatePermanentForms();
// Deletes them again (end of the program, tests).
void DestroyPermanentForms();
// Names of the permanent forms' classes in their creation order.
QStringList PermanentFormClasses();

// The whole program: format profile, start check, language module, splash,
// forms, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace zel
