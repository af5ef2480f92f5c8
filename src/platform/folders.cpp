/*
 * Works out the program, settings and data folders as path strings, creating none of them, and
 * asks the user for a folder.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace zel {

QString ProgramFolder()
{
    const QByteArray env = qgetenv("ZELMONT_PROGRAM_DIR");
    // A variable set to nothing counts as unset.
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath();
}

QString UserConfigFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without this fallback an empty location would give "/Dravo", a folder at the file system's
    // root.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Dravo");
}

QString DefaultDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Zelmont/Dane");
}

namespace {
FolderBrowserHook g_browserHook;
}

void SetFolderBrowserHook(FolderBrowserHook hook) { g_browserHook = std::move(hook); }

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    // An empty hook tests false, so setting one brings the dialog back.
    if (g_browserHook) return g_browserHook(title);
    return QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
}

} // namespace zel
