#pragma once
// The per-user configuration key "Software\Dravo\<program base name>" with
// its value names and kinds (texts, integers, binary records), kept in an
// INI file of the user's configuration folder with mode 0600.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace zel {

class Registry {
public:
    // subKey: "" for the configuration key itself, "\\pos" and the like for a
    // subkey below it.
    explicit Registry(const QString& subKey = QString());
    // A key given whole ("Software\Dravo\zelmont\pos").
    struct FullKey {
        QString path;
    };
    explicit Registry(const FullKey& key);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name, const QString& fallback = QString()) const;
    void WriteString(const QString& name, const QString& value);
    int ReadInteger(const QString& name, int fallback = 0) const;
    void WriteInteger(const QString& name, int value);
    // Binary records: the stored size must equal the expected one, otherwise
    // an empty array is returned (a damaged or foreign value).
    QByteArray ReadBinary(const QString& name, int expectedSize = -1) const;
    void WriteBinary(const QString& name, const QByteArray& value);
    void DeleteValue(const QString& name);
    QStringList ValueNames() const;
    // Writes pending values to the file and keeps its mode at 0600.
    bool Flush();

    // "Software\Dravo\" + the base name of the program file, or the key the
    // edition chose (SetKeyPath).
    static QString KeyPath();
    static void SetKeyPath(const QString& key);
    // The key's name as a group of the settings file.
    QString Group() const { return group_; }
    // Path of the INI file behind the key.
    static QString FilePath();
    // The settings file's write lock (path + ".lock") removed when its owner
    // is gone: an empty lock file (older than the moment its maker needs to
    // fill it), or one whose process no longer lives on this host. A
    // killed save leaves such a lock; Flush clears it before writing, so
    // that the save need not wait for the lock to grow stale. True when a
    // lock was removed.
    static bool RemoveOwnerlessLock(const QString& settingsPath);
    // The settings of another program of ours (the installer writes the
    // service program's): its base name in place of the running program's,
    // for the key path and the file. Empty: the running program's again.
    static void UseProgramBaseName(const QString& baseName);
    // Tests point the whole layer at a file of their own.
    static void SetFilePathForTests(const QString& path);

private:
    void Open(const QString& fullKey);
    QString Full(const QString& name) const;
    QString group_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace zel
