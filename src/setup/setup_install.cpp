#include "setup/setup_install.h"

#include "core/edition.h"
#include "core/language_module.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zel::setup {

std::optional<QByteArray> ResourcePayload::Read(const QString& name) const
{
    QFile f(QStringLiteral(":/payload/") + name.toUpper());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QString ResourceNameOf(const QString& line)
{
    QString name = line;
    for (QChar c : {u' ', u'-', u'.', u'\\', u'/'}) name.replace(c, u'_');
    return name.toUpper();
}

std::optional<QString> SafeRelativePath(const QString& line)
{
    QString path = line;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/')) return std::nullopt;
    // A drive letter ("c:") names no place inside the target folder.
    if (path.size() >= 2 && path[1] == u':') return std::nullopt;
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return std::nullopt;
        // Qt reads a path that begins with ":" as a resource path; such a
        // name, once taken for a whole path, lies outside the target folder.
        if (part.startsWith(u':')) return std::nullopt;
        for (QChar c : part)
            if (c.unicode() < 0x20) return std::nullopt;
    }
    return path;
}

namespace {

// The user's data file of a list line: its place in the data folder ("dane"
// stands for the data folder itself).
QString DataRelative(const QString& relativePath)
{
    if (relativePath.section(u'/', 0, 0).compare(QLatin1String("dane"), Qt::CaseInsensitive) == 0)
        return relativePath.section(u'/', 1);
    return relativePath;
}

// Where a line's file goes, as the unpacking finds it there: in the data
// folder or in the target folder, the names matched without regard to case.
QString PlaceOf(const QString& relativePath)
{
    return IsUserDataFile(relativePath) ? QStringLiteral("data:") + DataRelative(relativePath).toCaseFolded()
                                        : QStringLiteral("target:") + relativePath.toCaseFolded();
}

// Two lines that the unpacking cannot both put in place: one file twice
// (the names matched without regard to case, or one resource of the
// installer), or a file where another line's folder is (the file would take
// the folder's place, or the folder's files would find a file there).
// Found whatever the order of the lines; "" when there are none.
QString ConflictingLines(const QStringList& lines, const QStringList& paths)
{
    QHash<QString, int> places, resources;
    for (int i = 0; i < paths.size(); ++i) {
        const auto place = places.constFind(PlaceOf(paths[i]));
        if (place != places.cend())
            return QStringLiteral("refused file list lines: \"%1\" and \"%2\" name one file "
                                  "(names are matched without regard to case)")
                .arg(lines[*place], lines[i]);
        const auto resource = resources.constFind(ResourceNameOf(paths[i]));
        if (resource != resources.cend())
            return QStringLiteral("refused file list lines: \"%1\" and \"%2\" are one file of the installer (%3)")
                .arg(lines[*resource], lines[i], ResourceNameOf(paths[i]));
        places.insert(PlaceOf(paths[i]), i);
        resources.insert(ResourceNameOf(paths[i]), i);
    }
    for (int i = 0; i < paths.size(); ++i) {
        QString folder = PlaceOf(paths[i]);
        for (int cut = folder.lastIndexOf(u'/'); cut > 0; cut = folder.lastIndexOf(u'/')) {
            folder.truncate(cut);
            const auto file = places.constFind(folder);
            if (file != places.cend())
                return QStringLiteral("refused file list lines: \"%1\" is a file and a folder of \"%2\"")
                    .arg(lines[*file], lines[i]);
        }
    }
    return {};
}

} // namespace

bool ParseFileList(const QByteArray& text, FileList* out, QString* why)
{
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2) {
        if (why) *why = QStringLiteral("the file list names no file");
        return false;
    }
    FileList list;
    list.version = lines.takeLast();
    for (const QString& line : lines) {
        const std::optional<QString> path = SafeRelativePath(line);
        if (!path) {
            if (why) *why = QStringLiteral("refused file list line: \"%1\"").arg(line);
            return false;
        }
        list.files << *path;
    }
    const QString conflict = ConflictingLines(lines, list.files);
    if (!conflict.isEmpty()) {
        if (why) *why = conflict;
        return false;
    }
    *out = list;
    return true;
}

bool IsUserDataFile(const QString& relativePath)
{
    return relativePath.section(u'/', 0, 0).compare(QLatin1String("dane"), Qt::CaseInsensitive) == 0 ||
           relativePath.endsWith(QLatin1String(".prd"), Qt::CaseInsensitive);
}

QString FindNoCase(const QString& folder, const QString& relativePath)
{
    // Each name is joined to its folder as text: QDir::filePath takes a name
    // that Qt reads as a resource path (":x") for a whole path and drops the
    // folder.
    QString dir = folder;
    const QStringList parts = relativePath.split(u'/');
    for (int i = 0; i < parts.size(); ++i) {
        QString found = parts[i];
        const QDir d(dir);
        for (const QString& e : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        dir = dir.isEmpty() ? found : (dir.endsWith(u'/') ? dir : dir + u'/') + found;
    }
    return dir;
}

QString ServiceDataFolder()
{
    Registry::UseProgramBaseName(QString::fromLatin1(kProgramFile));
    QString folder;
    if (QFileInfo::exists(Registry::FilePath())) folder = Registry().ReadString(QStringLiteral("DataPath"));
    Registry::UseProgramBaseName(QString());
    return folder.isEmpty() ? DefaultDataFolder() : folder;
}

QString CleanTarget(const QString& target)
{
    QString t = QDir::cleanPath(QDir(target).absolutePath());
    while (t.size() > 1 && t.endsWith(u'/')) t.chop(1);
    return t;
}

std::optional<SetupLanguage> InstalledLanguage(const QString& target)
{
    const QString folder = QFileInfo(CleanTarget(target)).canonicalFilePath();
    if (folder.isEmpty()) return std::nullopt;
    // The module the installed program starts with, as it finds it: a name
    // without a folder (as the installer writes it) in its own "lang".
    Registry::UseProgramBaseName(QString::fromLatin1(kProgramFile));
    const QString module =
        LanguageModuleToLoad(folder + u'/' + QString::fromLatin1(kProgramFile), folder + QStringLiteral("/lang"));
    Registry::UseProgramBaseName(QString());
    if (module.isEmpty()) return std::nullopt;
    LanguageModule installed;
    QString why;
    if (!installed.Load(module, &why)) return std::nullopt;
    const QString edition = installed.Strings().value(kEditionCodeString);
    if (edition == QLatin1String("EN")) return SetupLanguage::English;
    if (edition == QLatin1String("RU")) return SetupLanguage::Russian;
    return std::nullopt;
}

namespace {

QString g_placeFault; // tests: the target-relative path whose putting in place fails

// Why a file operation failed, in the installer's own words (not the
// system's text, which follows the machine's locale).
QString ErrnoText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("no space left on the disk");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("the disk quota is used up");
#endif
    case EROFS: return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM: return QStringLiteral("no permission");
    case EISDIR: return QStringLiteral("a folder has this name");
    case ENOTDIR: return QStringLiteral("a part of the path is not a folder");
    case ENOENT: return QStringLiteral("the folder does not exist");
    case ENAMETOOLONG: return QStringLiteral("the name is too long");
    case EIO: return QStringLiteral("a read or write fault of the disk");
    case EFBIG: return QStringLiteral("the file exceeds the size allowed");
    case EINVAL:
    case EILSEQ: return QStringLiteral("this name is not allowed there");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("the file is busy");
    default: break;
    }
    return QStringLiteral("system error no. %1").arg(error);
}

// The reason of a failed QFile or QSaveFile operation (errno cleared before it).
QString FileErrorText(const QFileDevice& f) { return ErrnoText(FileErrorNumber(f)); }

// The bytes as the whole new contents of path (beside it, then renamed
// over it); false with the reason. Unbuffered, so that the reason is the
// failed write's own (a full disk, a file-size limit), not lost in the
// buffer's flush.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *why = FileErrorText(f);
        return false;
    }
    errno = 0;
    if (f.write(bytes) != bytes.size()) {
        const int error = errno ? errno : EIO;
        f.cancelWriting();
        *why = ErrnoText(error);
        return false;
    }
    errno = 0;
    if (!f.commit()) {
        *why = ErrnoText(errno ? errno : EIO);
        return false;
    }
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int Rename(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

// Putting the files in place as one step. The files are first written into
// a private unpacking folder inside the target folder; every file that a new
// one replaces, and every file removed, is kept there too until the end, so
// that a failure at any later file puts back what was there before: the
// older installation as it was, file for file.
class Placement {
public:
    explicit Placement(const QString& target) : target_(target) {}
    ~Placement()
    {
        // Files that could not be put back stay where they were kept.
        if (staging_ && !lost_.isEmpty()) staging_->setAutoRemove(false);
    }

    bool Open()
    {
        staging_.emplace(target_ + QStringLiteral("/.setup-XXXXXX"));
        return staging_->isValid();
    }
    QString StagedPath(const QString& name) const { return staging_->filePath(name); }

    // The staged file becomes dest (a file of the target folder); the file
    // it replaces is kept.
    bool Put(const QString& staged, const QString& dest, QString* why)
    {
        if (!MakeFolderOf(dest, why) || !Keep(dest, false, why)) return false;
        const int error = Faulted(dest) ? EACCES : Rename(staged, dest);
        if (error != 0) {
            *why = ErrnoText(error);
            return false;
        }
        steps_.push_back({Step::Placed, dest, {}});
        return true;
    }
    // A new file outside the target folder (the user's data folder, maybe
    // in another file system): written there, removed again on a roll back.
    bool Create(const QString& dest, const QByteArray& bytes, QString* why)
    {
        if (!MakeFolderOf(dest, why)) return false;
        if (Faulted(dest)) {
            *why = ErrnoText(EACCES);
            return false;
        }
        if (!WriteWhole(dest, bytes, why)) return false;
        steps_.push_back({Step::Placed, dest, {}});
        return true;
    }
    // A file of the target folder removed (kept; nothing when there is none).
    bool Remove(const QString& path, QString* why) { return Keep(path, true, why); }
    // A file of the target folder renamed over another one (which is kept).
    bool RenameOver(const QString& from, const QString& to, QString* why)
    {
        if (!Keep(to, true, why)) return false;
        const int error = Faulted(to) ? EACCES : Rename(from, to);
        if (error != 0) {
            *why = ErrnoText(error);
            return false;
        }
        steps_.push_back({Step::Moved, to, from});
        return true;
    }

    // Undoes every step, the newest first. The files that could not be put
    // back, each with the place it is kept in.
    QStringList RollBack()
    {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            bool ok = true;
            switch (it->kind) {
            case Step::Placed: ok = ::unlink(QFile::encodeName(it->path).constData()) == 0 || errno == ENOENT; break;
            case Step::Moved: ok = Rename(it->path, it->other) == 0; break;
            case Step::Kept:
                // Kept as a second name of the same file: it never left.
                ok = SameFile(it->other, it->path) || Rename(it->other, it->path) == 0;
                if (!ok) lost_ << QStringLiteral("%1 (kept as %2)").arg(it->path, it->other);
                break;
            case Step::Folder: QDir().rmdir(it->path); break;
            }
            if (!ok && it->kind != Step::Kept) lost_ << it->path;
        }
        steps_.clear();
        return lost_;
    }

private:
    struct Step {
        enum Kind { Placed, Moved, Kept, Folder } kind;
        QString path;  // the file (or folder) in its place
        QString other; // Kept: where the old file is kept; Moved: the name it had
    };

    bool Faulted(const QString& path) const
    {
        return !g_placeFault.isEmpty() && (path == target_ + u'/' + g_placeFault || path == g_placeFault);
    }
    // The folders of a file's path, those missing made (and noted).
    bool MakeFolderOf(const QString& path, QString* why)
    {
        QStringList missing;
        for (QString dir = QFileInfo(path).absolutePath(); !QFileInfo::exists(dir); dir = QFileInfo(dir).absolutePath())
            missing.prepend(dir);
        for (const QString& dir : missing) {
            if (!QDir().mkdir(dir)) {
                *why = QStringLiteral("cannot create the folder %1").arg(dir);
                return false;
            }
            steps_.push_back({Step::Folder, dir, {}});
        }
        return true;
    }
    // The file now at path, kept in the unpacking folder: as a second name
    // of it (the file stays in its place until the new one replaces it at
    // once), or moved there when it is to go or the file system has no such
    // names.
    bool Keep(const QString& path, bool move, QString* why)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return true; // nothing there
        // A folder where a file goes is not the file's to replace: kept here
        // it would go, with whatever it holds, with the unpacking folder.
        if (S_ISDIR(st.st_mode)) {
            *why = QStringLiteral("a folder of that name is in its place");
            return false;
        }
        const QString kept = staging_->filePath(QStringLiteral("old-%1").arg(kept_++));
        int error = 0;
        if (move || ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0)
            error = Rename(path, kept);
        if (error != 0) {
            *why = ErrnoText(error);
            return false;
        }
        steps_.push_back({Step::Kept, path, kept});
        return true;
    }

    QString target_;
    std::optional<QTemporaryDir> staging_;
    std::vector<Step> steps_;
    QStringList lost_;
    int kept_ = 0;
};

// A failure while putting the files in place: everything done is put back;
// the detail says what failed, why, and what could not be put back.
void RollBack(Placement& placement, InstallResult* result, const QString& what, const QString& why)
{
    result->written.clear();
    const QStringList lost = placement.RollBack();
    result->detail = QStringLiteral("cannot %1: %2; ").arg(what, why);
    if (lost.isEmpty())
        result->detail += QStringLiteral("the older files are back as they were");
    else
        result->detail += QStringLiteral("not put back: %1").arg(lost.join(QStringLiteral(", ")));
}

// Unpacking into the placement: the list read, every file written into the
// unpacking folder, then all put in place. False (the placement rolled back)
// when any of it fails.
bool UnpackInto(Placement& placement, const QString& target, const Payload& payload, const QString& dataFolder,
                InstallResult* result, const std::function<void(int, int)>& progress)
{
    const std::optional<QByteArray> listText = payload.Read(QStringLiteral("FILE_LST"));
    FileList list;
    QString why;
    if (!listText) {
        result->detail = QStringLiteral("the installer carries no file list");
        return false;
    }
    if (!ParseFileList(*listText, &list, &why)) {
        result->detail = why;
        return false;
    }
    result->version = list.version;

    // 1. Every file into a private folder inside the target folder.
    if (!placement.Open()) {
        result->detail = QStringLiteral("cannot write into %1").arg(target);
        return false;
    }
    struct Staged {
        QString staged, dest, shown, replaced;
        bool userData = false;
    };
    std::vector<Staged> files;
    int done = 0;
    const int count = int(list.files.size());
    for (const QString& rel : list.files) {
        const std::optional<QByteArray> bytes = payload.Read(ResourceNameOf(rel));
        if (!bytes) {
            result->detail = QStringLiteral("the installer carries no file %1").arg(rel);
            return false;
        }
        Staged s;
        s.userData = IsUserDataFile(rel);
        if (s.userData) {
            s.dest = FindNoCase(dataFolder, DataRelative(rel));
            if (QFileInfo::exists(s.dest)) {
                // The user's own file stays as it is.
                result->keptUserFiles << s.dest;
                if (progress) progress(++done, count);
                continue;
            }
            s.shown = s.dest;
        } else {
            // A file of another case is the same file: it gives way to the
            // listed name once the new file is in place.
            s.dest = target + u'/' + rel;
            s.replaced = FindNoCase(target, rel);
            s.shown = rel;
        }
        s.staged = placement.StagedPath(QString::number(files.size()));
        if (!WriteWhole(s.staged, *bytes, &why)) {
            // Named as the list names it (its unpacked copy's name is a number).
            result->detail = QStringLiteral("cannot write %1: %2").arg(s.shown, why);
            return false;
        }
        if (rel.compare(QLatin1String(kProgramFile), Qt::CaseInsensitive) == 0)
            QFile::setPermissions(s.staged, QFile::permissions(s.staged) | QFile::ExeOwner | QFile::ExeGroup |
                                                QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
        files.push_back(s);
        if (progress) progress(++done, count);
    }

    // 2. Everything written: into place, the user's data first and the
    // program last, so that the old program runs until the new one is whole.
    std::stable_partition(files.begin(), files.end(), [](const Staged& s) { return s.userData; });
    std::stable_partition(files.begin(), files.end(), [&](const Staged& s) {
        return s.shown.compare(QLatin1String(kProgramFile), Qt::CaseInsensitive) != 0;
    });
    for (const Staged& s : files) {
        if (s.userData) {
            // The user's file made meanwhile stays; else the new one is
            // written again beside its place (another file system, maybe).
            if (QFileInfo::exists(s.dest)) {
                result->keptUserFiles << s.dest;
                continue;
            }
            QFile in(s.staged);
            errno = 0;
            if (!in.open(QIODevice::ReadOnly)) {
                RollBack(placement, result, QStringLiteral("read the unpacked %1").arg(s.shown), FileErrorText(in));
                return false;
            }
            if (!placement.Create(s.dest, in.readAll(), &why)) {
                RollBack(placement, result, QStringLiteral("write %1").arg(s.shown), why);
                return false;
            }
        } else {
            if (!placement.Put(s.staged, s.dest, &why) ||
                (s.replaced != s.dest && !placement.Remove(s.replaced, &why))) {
                RollBack(placement, result, QStringLiteral("put %1 in place").arg(s.shown), why);
                return false;
            }
        }
        result->written << s.shown;
    }
    return true;
}

} // namespace

void SetPlaceFaultForTests(const QString& path) { g_placeFault = path; }

bool UnpackFileList(const QString& target, const Payload& payload, const QString& dataFolder, InstallResult* result,
                    const std::function<void(int, int)>& progress)
{
    Placement placement(target);
    return UnpackInto(placement, target, payload, dataFolder, result, progress);
}

InstallResult Install(const InstallRequest& request, const Payload& payload,
                      const std::function<void(int, int)>& progress)
{
    InstallResult result;
    const QString target = CleanTarget(request.target);
    const QString program = FindNoCase(target, QString::fromLatin1(kProgramFile));

    // 6. An old program that cannot be replaced: nothing is written.
    if (QFileInfo::exists(program) && !QFileInfo(target).isWritable()) {
        result.status = SetupStatus::OldProgramLocked;
        result.detail = program;
        return result;
    }
    // 7. The files; a failed unpack ends the installation there, with the
    // older files as they were. The steps after it are undone with them.
    const QString dataFolder = request.dataFolder.isEmpty() ? ServiceDataFolder() : request.dataFolder;
    Placement placement(target);
    if (!UnpackInto(placement, target, payload, dataFolder, &result, progress)) {
        result.status = SetupStatus::UnpackFailed;
        return result;
    }
    // 8. The language module of the choice becomes the active one.
    const QString lang = target + QStringLiteral("/lang");
    const bool russian = request.language == SetupLanguage::Russian;
    const QString chosen = russian ? QStringLiteral("zelmont.ru") : QStringLiteral("zelmont.en");
    const QString other = russian ? QStringLiteral("zelmont.en") : QStringLiteral("zelmont.ru");
    const QString active = lang + u'/' + QString::fromLatin1(kActiveModule);
    const QString source = FindNoCase(lang, chosen);
    QString why;
    if (!QFileInfo::exists(source)) why = QStringLiteral("no such file");
    if (!why.isEmpty() || !placement.Remove(FindNoCase(lang, QString::fromLatin1(kActiveModule)), &why) ||
        !placement.Remove(FindNoCase(lang, other), &why) || !placement.RenameOver(source, active, &why)) {
        result.status = SetupStatus::LanguageFilesFailed;
        RollBack(placement, &result, QStringLiteral("make %1 the active module %2").arg(lang + u'/' + chosen, active),
                 why);
        return result;
    }
    // 9. The per-user value that makes the service program load it, named
    // after the program's path as the program finds it at its start.
    const QString programPath = QFileInfo(target).canonicalFilePath() + u'/' + QString::fromLatin1(kProgramFile);
    Registry::UseProgramBaseName(QString::fromLatin1(kProgramFile));
    SelectLanguageModule(programPath, QString::fromLatin1(kActiveModule));
    const bool selected = QFileInfo(SelectedLanguageModule(programPath)).fileName() == QLatin1String(kActiveModule);
    const QString settings = Registry::FilePath();
    Registry::UseProgramBaseName(QString());
    if (!selected) {
        result.status = SetupStatus::RegistryFailed;
        RollBack(placement, &result, QStringLiteral("write the language value into %1").arg(settings),
                 QStringLiteral("the value does not read back"));
        return result;
    }
    result.status = SetupStatus::Installed;
    return result;
}

QStringList OutcomeLines(SetupStatus status)
{
    const QString failed = QStringLiteral("Setup failed.");
    switch (status) {
    case SetupStatus::Installed:
        return {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                QStringLiteral("ZELMONT installed successfully.")};
    case SetupStatus::OldProgramLocked:
        return {QStringLiteral(" "), QStringLiteral("Errors encountered during copying."),
                QStringLiteral("Please exit all other programs and try again!"), failed};
    case SetupStatus::UnpackFailed:
        return {QStringLiteral("Errors encountered during unpacking files."), failed};
    case SetupStatus::LanguageFilesFailed:
        return {QStringLiteral("Errors encountered during installing English language version."), failed};
    case SetupStatus::RegistryFailed:
        return {QStringLiteral("Errors encountered during creating registry keys."), failed};
    }
    return {failed};
}

} // namespace zel::setup
