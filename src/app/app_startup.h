#pragma once
// The program's start: the program entry in its order (format profile,
// texts, start check, the wiring, splash, the permanent forms, the message
// loop) and the permanent forms themselves. The edition settings are
// core/edition.h.
#include "core/config.h"       // RecentFiles, ReadConfig, WriteConfig
#include "core/edition.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QTranslator;

namespace zel {

class LanguageModule;

class TForm1;

// Build time of the program, "yyyy-MM-dd hh:mm:ss".
QString BuildStamp();

// "/serw" as the first command-line parameter (exact comparison).
bool IsServiceSwitch(const QStringList& arguments);

// ---- Program entry -----------------------------------------------------------
// Creates the permanent forms in their order (the main window first) and sets
// their global pointers. Returns the main window.
TForm1* CreatePermanentForms();
// Deletes them again (end of the program, tests).
void DestroyPermanentForms();
// Names of the permanent forms' classes in their creation order.
QStringList PermanentFormClasses();

// ---- The language module ------------------------------------------------------
// Loads the language module of the program at that path (the one the
// per-user value the installer writes names; with no value of this user,
// the program folder's active module lang/zelmont.lng, as the installer
// takes it) and makes its string table the program's; a module that cannot
// be read is reported and the Polish texts stay. Returns the program's
// module (empty when none); its form texts are applied to the forms once
// they exist.
const LanguageModule& LoadProgramLanguage(const QString& programPath);
// The permanent forms with the module's form texts, and the module's texts
// for every window shown later (the start-up's step after the texts).
TForm1* CreateProgramForms(const LanguageModule& module);

// ---- Qt's own texts ------------------------------------------------------------
// The language of Qt's standard texts (buttons of the message boxes, the file
// and print dialogs) for an edition code: "pl" for this build's "PL", "ru",
// "de", "cs", and "en" for the English editions.
QString QtTextLanguage(const QString& editionCode);
// Loads Qt's translation of its standard texts ("qtbase_<language>" from the
// platform's Qt translations folder) and installs it for as long as the
// returned object lives; null when the file is not there, which is no error
// (Qt's English texts stay).
std::unique_ptr<QTranslator> InstallQtTranslation(const QString& language);

// Shows the main window: where it was left (its stored placement), or,
// on a first start and after it was closed maximised, over the whole
// screen, the room the editors' pages are laid out for.
void ShowMainWindow(TForm1* main);
// The whole program (what main() runs): the file-size signal ignored, format
// profile, start check, language module, splash, forms, message loop.
// Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace zel
