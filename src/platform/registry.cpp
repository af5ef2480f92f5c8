#include "platform/registry.h"

#include "platform/folders.h"
#include "platform/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <QDateTime>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <limits>
#include <csignal>
#include <sys/stat.h>

namespace zel {

namespace {

QString g_testPath;
QString g_keyPath;

QString g_baseName;

QString ProgramBaseName()
{
    if (!g_baseName.isEmpty()) return g_baseName;
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("zelmont");
    return name;
}

void KeepPrivate(const QString& path)
{
    if (QFile::exists(path)) ::chmod(QFile::encodeName(path).constData(), 0600);
}

// QSettings guards its writes with path + ".lock", and takes a lock whose
// owner is gone only once it is 30 s old; a lock that a killed save left
// would stall the next save that long. A lock file holds the owner's
// process id, program and host, one a line, written at once after the
// file is made: an empty one, or one whose process no longer lives on this
// host, has no owner and is removed before the save.
constexpr std::chrono::milliseconds kLockWriteGrace{500};

bool ProcessLives(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

bool Registry::RemoveOwnerlessLock(const QString& settingsPath)
{
    const QString lockPath = settingsPath + QStringLiteral(".lock");
    const QFileInfo info(lockPath);
    if (!info.exists() || !info.isFile()) return false;
    if (info.size() == 0) {
        // Only a lock being made this very moment is empty and alive.
        const auto age = std::chrono::milliseconds(info.lastModified().msecsTo(QDateTime::currentDateTime()));
        if (age >= std::chrono::milliseconds(0) && age < kLockWriteGrace) QThread::msleep(static_cast<unsigned long>((kLockWriteGrace - age).count()));
        const QFileInfo now(lockPath);
        return now.exists() && now.size() == 0 && QFile::remove(lockPath);
    }
    QFile f(lockPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    f.close();
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return false; // another machine's: Qt decides
    return (!ok || !ProcessLives(pid)) && QFile::remove(lockPath);
}

QString Registry::KeyPath()
{
    if (!g_keyPath.isEmpty()) return g_keyPath;
    return QStringLiteral("Software\\Dravo\\") + ProgramBaseName();
}

void Registry::SetKeyPath(const QString& key) { g_keyPath = key; }

void Registry::UseProgramBaseName(const QString& baseName) { g_baseName = baseName; }

QString Registry::FilePath()
{
    if (!g_testPath.isEmpty()) return g_testPath;
    return UserConfigFolder() + u'/' + ProgramBaseName() + QStringLiteral(".ini");
}

void Registry::SetFilePathForTests(const QString& path) { g_testPath = path; }

Registry::Registry(const QString& subKey) { Open(KeyPath() + subKey); }

Registry::Registry(const FullKey& key) { Open(key.path); }

void Registry::Open(const QString& fullKey)
{
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Create the file private before anything is written to it.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (OpenPrivateFile(f, QIODevice::WriteOnly)) f.close();
    }
    KeepPrivate(path);
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    QString key = fullKey;
    key.replace(u'\\', u'/');
    group_ = key;
}

Registry::~Registry() { Flush(); }

QString Registry::Full(const QString& name) const { return group_ + u'/' + name; }

bool Registry::ValueExists(const QString& name) const { return settings_->contains(Full(name)); }

QString Registry::ReadString(const QString& name, const QString& fallback) const
{
    return settings_->value(Full(name), fallback).toString();
}

void Registry::WriteString(const QString& name, const QString& value) { settings_->setValue(Full(name), value); }

int Registry::ReadInteger(const QString& name, int fallback) const
{
    bool ok = false;
    const int v = settings_->value(Full(name)).toInt(&ok);
    return ok ? v : fallback;
}

void Registry::WriteInteger(const QString& name, int value) { settings_->setValue(Full(name), value); }

QByteArray Registry::ReadBinary(const QString& name, int expectedSize) const
{
    const QVariant v = settings_->value(Full(name));
    if (!v.isValid()) return {};
    const QByteArray b = QByteArray::fromHex(v.toString().toLatin1());
    if (expectedSize >= 0 && b.size() != expectedSize) return {};
    return b;
}

void Registry::WriteBinary(const QString& name, const QByteArray& value)
{
    settings_->setValue(Full(name), QString::fromLatin1(value.toHex().toUpper()));
}

void Registry::DeleteValue(const QString& name) { settings_->remove(Full(name)); }

QStringList Registry::ValueNames() const
{
    settings_->beginGroup(group_);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    return keys;
}

bool Registry::Flush()
{
    RemoveOwnerlessLock(settings_->fileName());
    settings_->sync();
    KeepPrivate(settings_->fileName());
    return settings_->status() == QSettings::NoError;
}

} // namespace zel
