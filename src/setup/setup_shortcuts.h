#pragma once
// The shortcuts of the installed program: XDG desktop entries, one on the
// user's desktop and one in the applications menu under a group folder.
#include <QString>

namespace zel::setup {

// The text of a desktop entry that starts the program in its folder, with
// the icon file named by its full path (none when iconPath is ""). The
// program's path is quoted in Exec (with the entry's escapes), so a folder
// with blanks, quotes, "$", "%" or "\" starts the right program.
QString DesktopEntryText(const QString& programPath, const QString& workingFolder, const QString& iconPath = {});

// The folders the entries go to: the desktop, and the applications menu +
// "/" + the group.
QString DesktopFolder();
QString MenuFolder(const QString& group);

// Writes "<base name of the program>.desktop" (executable, as desktops
// require of a launcher they trust) on the desktop, or in the menu's group
// folder (made when missing). The entry names the program's icon, the file
// kIconFile beside the program, where the installation wrote it. Returns the
// entry's path, "" when it could not be written.
QString CreateShortcut(const QString& programPath, const QString& workingFolder, bool onDesktop, const QString& group);

} // namespace zel::setup
