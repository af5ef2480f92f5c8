#pragma once
// The edition of the program: its code, the configuration key, help file and
// family names it brings, and the program file's own name.
#include <QString>
#include <array>

namespace zel {

// The string resource that holds the edition code, in the string table and
// in every language module.
inline constexpr int kEditionCodeString = 65272;
// The edition code (string resource 65272), read on each use; defined with
// the field codecs, which choose the LCD code page by it.
QString EditionCode();

struct EditionSettings {
    QString registryKey;        // "Software\Dravo\<base>" and the like
    QString helpFile;           // help file name in the program folder
    std::array<QString, 3> familyNames; // smallest / middle / largest family
};
EditionSettings EditionSettingsFor(const QString& editionCode, const QString& programBaseName);

// The edition's panel-name prefix that file filters put before a family
// number ("Dane " + prefix + "10"); this build's families carry no prefix.
QString PanelNamePrefix();

// The help file of the edition (HelpFile once the main window has set it).
QString ProgramHelpFile();
// The language folder of the help pages under "help" ("ru" for the Russian
// edition, whose help file name the English one shares; "" for this build).
QString HelpLanguageFolder();

// The program file's name without folder and extension.
QString ProgramBaseName();
// The program file's name with its extension.
QString ProgramFileName();

// Set at the main window's creation (edition settings).
extern QString RegistryKey;
extern QString HelpFile;
// Display names of the smallest, middle and largest panel family.
extern std::array<QString, 3> StatusFamilyName;

} // namespace zel
