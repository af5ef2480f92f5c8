#pragma once
// One running copy per user: a lock file in the runtime folder, named after
// the program file. The first copy holds it until it ends; a lock left by a
// copy that crashed is taken over.
#include <QString>
#include <memory>

class QLockFile;

namespace zel {

class SingleInstanceLock {
public:
    // name: the program file's name ("zelmont"); the lock file is
    // <runtime folder>/<name>.lock unless a folder is given.
    explicit SingleInstanceLock(const QString& name, const QString& folder = QString());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this copy now holds the lock; false when another running copy
    // holds it.
    bool TryAcquire();
    bool Held() const { return held_; }
    void Release();
    QString FilePath() const { return path_; }

    // The folder for lock files: the user's runtime folder, else the temp folder.
    static QString RuntimeFolder();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

// The program's own lock, held from a successful start check to the end.
SingleInstanceLock& ProgramInstanceLock();

} // namespace zel
