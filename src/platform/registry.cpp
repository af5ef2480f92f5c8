#include "platform/registry.h"

#include "platform/folders.h"
#include "platform/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace zel {

namespace {

QString g_testPath;
QString g_keyPath;

QString ProgramBaseName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("zelmont");
    return name;
}

void KeepPrivate(const QString& path)
{
    if (QFile::exists(path)) ::chmod(QFile::encodeName(path).constData(), 0600);
}

} // namespace

QString Registry::KeyPath()
{
    if (!g_keyPath.isEmpty()) return g_keyPath;
    return QStringLiteral("Software\\Dravo\\") + ProgramBaseName();
}

void Registry::SetKeyPath(const QString& key) { g_keyPath = key; }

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
    settings_->sync();
    KeepPrivate(settings_->fileName());
    return settings_->status() == QSettings::NoError;
}

} // namespace zel
