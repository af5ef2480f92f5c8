#pragma once
// The installer's work without its windows: the file list FILE_LST and the
// payload it names, the unpacking into the target folder, the language
// module made the active one, the per-user language value and the shortcuts.
//
// Safe forms of the list and of the unpacking:
// - a line of the list is a path relative to the target folder: "\" becomes
//   "/", an absolute path, a drive letter, a ".." or an empty part, and a
//   part that begins with ":" (a resource path to Qt) are refused, and a list
//   with such a line writes nothing;
// - so is a list two of whose lines name one place, whatever their order:
//   one file twice (the names matched without regard to case, as the older
//   files and the user's data files are; or one resource of the installer),
//   or a file where another line's folder is ("help/Zelmont" beside
//   "help/Zelmont/10.html");
// - every file is first written into a private folder inside the target
//   folder; only when all are written are they moved into place (the program
//   itself last). Putting them in place, the language files and the language
//   value are one step: each file replaced or removed is kept in that folder
//   until the end, and a failure at any later file or step puts every one
//   back, so a failed installation leaves the older one as it was, file for
//   file, and says which file failed and why; nothing after a failed step is
//   done. A folder found where a file goes fails that file (it is never
//   taken away with the unpacking folder);
// - the monitoring-code files (".prd") and whatever the list puts in "dane"
//   are the user's data: they go to the data folder the service program's
//   configuration names (its default when none), and only where no file of
//   that name exists (names compared without regard to case).
#include "core/language_module.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zel::setup {

// The service program's file in the target folder, and its active language
// module (in "lang", named in the per-user language value).
inline constexpr const char* kProgramFile = "zelmont";
inline constexpr const char* kActiveModule = kActiveLanguageModule;
// The program's icon, a file of the list in the target folder, which the
// shortcuts name.
inline constexpr const char* kIconFile = "zelmont.png";

// Where the installed files come from: resources looked up by name, without
// regard to letter case.
class Payload {
public:
    virtual ~Payload() = default;
    virtual std::optional<QByteArray> Read(const QString& name) const = 0;
};

// The payload embedded in the installer (Qt resources under ":/payload",
// named in upper case).
class ResourcePayload : public Payload {
public:
    std::optional<QByteArray> Read(const QString& name) const override;
};

// The resource name of a list line: " ", "-", ".", "\" and "/" become "_"
// ("zelmont.e" -> "ZELMONT_E"), in upper case.
QString ResourceNameOf(const QString& line);

// A list line as a relative path inside the target folder ("\" -> "/");
// std::nullopt for an absolute path, a drive letter, "..", an empty part, or
// a part that begins with ":".
std::optional<QString> SafeRelativePath(const QString& line);

struct FileList {
    QStringList files; // the relative paths, in the list's order
    QString version;   // the last line
};
// Parses FILE_LST (lines ended by CR LF, the version last). False, with the
// line at fault in *why, when a line is refused or the list is empty, and
// with the two lines when they name one place.
bool ParseFileList(const QByteArray& text, FileList* out, QString* why);

// True when the line's file is the user's data (".prd", or under "dane").
bool IsUserDataFile(const QString& relativePath);

// The file of that name in the folder, matched without regard to case (the
// path as given when none exists); always a path below the folder.
QString FindNoCase(const QString& folder, const QString& relativePath);

enum class SetupStatus { Installed, OldProgramLocked, UnpackFailed, LanguageFilesFailed, RegistryFailed };
enum class SetupLanguage { Russian, English };

struct InstallRequest {
    QString target;     // the target folder (a trailing separator is the same folder)
    SetupLanguage language = SetupLanguage::Russian;
    QString dataFolder; // "": the folder the service program's configuration names
};

struct InstallResult {
    SetupStatus status = SetupStatus::Installed;
    QString detail;              // what failed (the file, the line)
    QStringList written;         // the files put in place, target-relative or full for data
    QStringList keptUserFiles;   // the user's files left as they were
    QString version;
};

// The language of the installation in the target folder: the edition code
// ("EN" or "RU") of the module its program starts with for this user
// (LanguageModuleToLoad: the module his language value names, or, with no
// value of his, the folder's active module); none where that is neither.
std::optional<SetupLanguage> InstalledLanguage(const QString& target);

// The data folder the service program uses: its configured "DataPath", else
// its default one.
QString ServiceDataFolder();

// The target folder without a trailing separator, absolute, clean.
QString CleanTarget(const QString& target);

// Steps 6 to 10 of the installation: unpack (progress gets the number of
// files done and their count), the language files, the language value.
InstallResult Install(const InstallRequest& request, const Payload& payload,
                      const std::function<void(int done, int count)>& progress = {});

// Unpacking alone: every file of the list written (see above).
bool UnpackFileList(const QString& target, const Payload& payload, const QString& dataFolder, InstallResult* result,
                    const std::function<void(int done, int count)>& progress = {});

// Tests: putting the file at this path (relative to the target folder, or
// full for a file of the data folder) in place fails as a refused rename
// would; an empty path ends it.
void SetPlaceFaultForTests(const QString& path);

// The lines the message memo shows for an outcome.
QStringList OutcomeLines(SetupStatus status);

} // namespace zel::setup
