#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;

bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

// A file of this user that may be set private.
void MakePrivate(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != kPrivateMode)
        ::fchmod(fd, kPrivateMode);
}

const QRegularExpression& TemporaryPattern()
{
    // "." + owner + ".tmp" + the six characters mkstemp chooses, and the
    // further links of a save ("." + one letter).
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.tmp[A-Za-z0-9]{6}(\\.[a-z])?$"));
    return re;
}

// A plain file of this user (not followed when it is a link).
bool OwnPlainFile(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode, int* error)
{
    int flags = O_CREAT | O_CLOEXEC | ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY);
    if (mode & QIODevice::Append) flags |= O_APPEND;
    if (mode & QIODevice::Truncate) flags |= O_TRUNC;
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), flags, kPrivateMode);
    if (fd < 0) {
        if (error) *error = errno ? errno : EIO;
        return false;
    }
    MakePrivate(fd);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error) *error = EIO;
        return false;
    }
    return true;
}

bool CopyPrivateFile(const QString& source, const QString& target, int* error)
{
    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = FileErrorNumber(in);
        return false;
    }
    errno = 0;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (error) *error = FileErrorNumber(in);
        return false;
    }
    return WritePrivateFile(target, bytes, error);
}

PrivateTemporary::PrivateTemporary(const QString& path)
{
    const QFileInfo info(path);
    QByteArray tmpl = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".tmpXXXXXX"));
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    name_ = tmpl;
    // mkstemp creates the file 0600 already; the lock tells the sweep of
    // stale temporaries that a save is using it.
    if (::fchmod(fd_, kPrivateMode) != 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno;
        ::unlink(name_.constData());
        ::close(fd_);
        fd_ = -1;
        name_.clear();
    }
}

PrivateTemporary::~PrivateTemporary()
{
    if (fd_ < 0) return;
    // Removed while still locked, so that the sweep never sees it free.
    if (!released_) ::unlink(name_.constData());
    ::close(fd_);
}

bool PrivateTemporary::WriteAndSync(const char* data, size_t n)
{
    if (fd_ < 0) return false;
    if (!WriteAll(fd_, data, n) || ::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool WritePrivateFile(const QString& path, const QByteArray& bytes, int* error)
{
    PrivateTemporary tmp(path);
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!tmp.IsOpen() || !tmp.WriteAndSync(bytes.constData(), size_t(bytes.size()))) {
        if (error) *error = tmp.Error() ? tmp.Error() : EIO;
        return false;
    }
    if (::rename(tmp.Name().constData(), target.constData()) != 0) {
        if (error) *error = errno ? errno : EIO;
        return false;
    }
    tmp.Release();
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

int FileErrorNumber(const QFileDevice& file)
{
    // QFile keeps no error number of its own: errno still holds the one of
    // the failed call when nothing ran in between (callers clear it first).
    const int e = errno;
    if (file.error() == QFileDevice::NoError) return 0;
    // A folder opens for reading, and only its read fails.
    struct stat st {};
    if (!file.fileName().isEmpty() && ::stat(QFile::encodeName(file.fileName()).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return EISDIR;
    if (e) return e;
    if (file.error() == QFileDevice::OpenError && !file.fileName().isEmpty()) {
        // Asked again of the system: why the file does not open for reading.
        const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return errno ? errno : EIO;
        ::close(fd);
    }
    return EIO;
}

QString TemporaryOwnerName(const QString& entryName)
{
    const auto m = TemporaryPattern().match(entryName);
    return m.hasMatch() ? m.captured(1) : QString();
}

int RemoveStaleTemporaries(const QString& folder, const std::function<bool(const QString& fileName)>& isOwnFile)
{
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList bases, links;
    for (const QString& e : entries) {
        const auto m = TemporaryPattern().match(e);
        if (!m.hasMatch() || !isOwnFile(m.captured(1))) continue;
        (m.captured(2).isEmpty() ? bases : links) << e;
    }
    int removed = 0;
    for (const QString& b : bases) {
        const QByteArray path = QFile::encodeName(dir.filePath(b));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only a plain file of this user that no save holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    // A further link outlives its temporary only when the save was cut off.
    for (const QString& l : links) {
        const QByteArray path = QFile::encodeName(dir.filePath(l));
        const QByteArray base = path.left(path.size() - 2);
        struct stat st {};
        if (::lstat(base.constData(), &st) == 0) continue;
        if (OwnPlainFile(path) && ::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace zel
