#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace zel {

QString SingleInstanceLock::RuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

SingleInstanceLock::SingleInstanceLock(const QString& name, const QString& folder)
{
    const QString dir = folder.isEmpty() ? RuntimeFolder() : folder;
    QDir().mkpath(dir);
    path_ = dir + u'/' + name + QStringLiteral(".lock");
    lock_ = std::make_unique<QLockFile>(path_);
    // The first copy may run for days: never treat its lock as stale by age,
    // only when the copy that wrote it no longer runs.
    lock_->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::TryAcquire()
{
    if (held_) return true;
    held_ = lock_->tryLock(0);
    if (!held_ && lock_->error() == QLockFile::LockFailedError) {
        // tryLock removes a lock whose writer is gone; a lock that survives
        // belongs to a running copy.
        held_ = false;
    }
    return held_;
}

void SingleInstanceLock::Release()
{
    if (held_) lock_->unlock();
    held_ = false;
}

SingleInstanceLock& ProgramInstanceLock()
{
    static SingleInstanceLock lock(QFileInfo(QCoreApplication::applicationFilePath()).fileName().isEmpty()
                                       ? QStringLiteral("zelmont")
                                       : QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    return lock;
}

} // namespace zel
