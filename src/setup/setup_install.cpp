#include "setup/setup_install.h"

#include "core/language_module.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>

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
        for (QChar c : part)
            if (c.unicode() < 0x20) return std::nullopt;
    }
    return path;
}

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
        dir = d.filePath(found);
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

namespace {

// The user's data file of a list line: its place in the data folder ("dane"
// stands for the data folder itself).
QString DataRelative(const QString& relativePath)
{
    if (relativePath.section(u'/', 0, 0).compare(QLatin1String("dane"), Qt::CaseInsensitive) == 0)
        return relativePath.section(u'/', 1);
    return relativePath;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* why)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *why = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *why = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Moves a staged file over its place (the old one replaced at once).
bool MoveInto(const QString& staged, const QString& dest, QString* why)
{
    if (!QDir().mkpath(QFileInfo(dest).absolutePath()) ||
        std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(dest).constData()) != 0) {
        *why = QStringLiteral("cannot put %1 in place").arg(dest);
        return false;
    }
    return true;
}

} // namespace

bool UnpackFileList(const QString& target, const Payload& payload, const QString& dataFolder, InstallResult* result,
                    const std::function<void(int, int)>& progress)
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
    QTemporaryDir staging(target + QStringLiteral("/.setup-XXXXXX"));
    if (!staging.isValid()) {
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
        s.staged = staging.filePath(QString::number(files.size()));
        if (!WriteWhole(s.staged, *bytes, &why)) {
            result->detail = why;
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
            // In another file system: written again beside its place.
            QFile in(s.staged);
            if (!in.open(QIODevice::ReadOnly) || QFileInfo::exists(s.dest) || !WriteWhole(s.dest, in.readAll(), &why)) {
                if (!QFileInfo::exists(s.dest)) {
                    result->detail = why.isEmpty() ? QStringLiteral("cannot write %1").arg(s.dest) : why;
                    return false;
                }
                result->keptUserFiles << s.dest;
                continue;
            }
        } else if (!MoveInto(s.staged, s.dest, &why)) {
            result->detail = why;
            return false;
        } else if (s.replaced != s.dest && QFileInfo::exists(s.replaced)) {
            QFile::remove(s.replaced);
        }
        result->written << s.shown;
    }
    return true;
}

namespace {

bool RemoveNoCase(const QString& folder, const QString& rel)
{
    const QString path = FindNoCase(folder, rel);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool RenameNoCase(const QString& folder, const QString& from, const QString& to)
{
    const QString source = FindNoCase(folder, from);
    if (!QFileInfo::exists(source)) return false;
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(folder + u'/' + to).constData()) == 0;
}

} // namespace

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
    // 7. The files; a failed unpack ends the installation there.
    const QString dataFolder = request.dataFolder.isEmpty() ? ServiceDataFolder() : request.dataFolder;
    if (!UnpackFileList(target, payload, dataFolder, &result, progress)) {
        result.status = SetupStatus::UnpackFailed;
        return result;
    }
    // 8. The language module of the choice becomes the active one.
    const QString lang = target + QStringLiteral("/lang");
    const bool russian = request.language == SetupLanguage::Russian;
    const QString chosen = russian ? QStringLiteral("zelmont.ru") : QStringLiteral("zelmont.en");
    const QString other = russian ? QStringLiteral("zelmont.en") : QStringLiteral("zelmont.ru");
    if (!RemoveNoCase(lang, QString::fromLatin1(kActiveModule)) || !RemoveNoCase(lang, other) ||
        !RenameNoCase(lang, chosen, QString::fromLatin1(kActiveModule))) {
        result.status = SetupStatus::LanguageFilesFailed;
        result.detail = lang + u'/' + chosen;
        return result;
    }
    // 9. The per-user value that makes the service program load it, named
    // after the program's path as the program finds it at its start.
    const QString programPath = QFileInfo(target).canonicalFilePath() + u'/' + QString::fromLatin1(kProgramFile);
    Registry::UseProgramBaseName(QString::fromLatin1(kProgramFile));
    SelectLanguageModule(programPath, QString::fromLatin1(kActiveModule));
    const bool selected = QFileInfo(SelectedLanguageModule(programPath)).fileName() == QLatin1String(kActiveModule);
    Registry::UseProgramBaseName(QString());
    if (!selected) {
        result.status = SetupStatus::RegistryFailed;
        result.detail = Registry::FilePath();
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
