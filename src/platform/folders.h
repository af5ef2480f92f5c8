#pragma once
// Where the program finds its files on Linux.
#include <QString>
#include <functional>

class QWidget;

namespace zel {

// The program folder: definition files, templates, the format profile, help.
// ZELMONT_PROGRAM_DIR overrides it (tests, a copy run from elsewhere).
QString ProgramFolder();
// The user's configuration folder for Zelmont (settings, writable copies).
QString UserConfigFolder();
// The default data directory: the user's data folder + "/Dane".
QString DefaultDataFolder();

// The folder browser: asks for a folder with the title as its prompt and
// returns its path, or an empty text when the user cancels.
QString BrowseForFolder(QWidget* owner, const QString& title);
// Tests: answers in place of the dialog.
using FolderBrowserHook = std::function<QString(const QString& title)>;
void SetFolderBrowserHook(FolderBrowserHook hook);

} // namespace zel
