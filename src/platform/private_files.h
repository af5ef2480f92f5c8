#pragma once
// Files the program writes hold data sets, panel codes, event logs and
// dumps of a panel's memory: every one of them is private to the user. A
// new file is created with mode 0600 (at no moment readable by anyone else),
// and a file the program writes into is set to 0600 as well. Every writer
// of the program goes through these routines.
//
// A file replaced as a whole is first written to a temporary file beside it,
// named "." + the file's name + ".tmp" + six letters or digits; a save may
// keep further links of its temporary under that name + "." + one letter.
// A crash or a kill in the middle of a save leaves them behind: the program
// sweeps them away later (RemoveStaleTemporaries). A save in progress holds
// a lock on its temporary, so the sweep never takes a live one.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class QFile;
class QFileDevice;

namespace zel {

// The routines below give the reason of a failure as the system's error
// number (errno), which the program's messages tell in its own language
// (core/file_errors.h).

// Opens the file (its name set) with the mode (WriteOnly or ReadWrite, with
// Append or Truncate as wanted), creating it with mode 0600 when missing and
// setting an existing one to 0600. False when it cannot be opened, with the
// error number in *error.
bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode, int* error = nullptr);

// Copies a file to a new private file (an existing target is replaced);
// false with the error number.
bool CopyPrivateFile(const QString& source, const QString& target, int* error = nullptr);

// Writes the bytes as the whole new contents of path: a private temporary
// beside it, flushed to disk, then renamed over path. False with the error
// number; then path is as it was and no temporary is left.
bool WritePrivateFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

// The error number of the last failed operation of a file (a read or a
// write that QFile reports): errno where the system gave one, else EIO.
int FileErrorNumber(const QFileDevice& file);

// A new private temporary for the file at path, in the same folder, locked
// for as long as the object lives. It is removed on destruction unless it
// was renamed away (Release).
class PrivateTemporary {
public:
    explicit PrivateTemporary(const QString& path);
    ~PrivateTemporary();
    PrivateTemporary(const PrivateTemporary&) = delete;
    PrivateTemporary& operator=(const PrivateTemporary&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The whole buffer, then a flush to disk; false on any failure.
    bool WriteAndSync(const char* data, size_t n);
    // The temporary's path as the file system takes it.
    const QByteArray& Name() const { return name_; }
    // The temporary has been renamed to its final name: keep it.
    void Release() { released_ = true; }
    // errno of the step that failed.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    bool released_ = false;
    QByteArray name_;
};

// The name of one of the program's own temporaries of a file (its fileName
// without folder), with any further links of it; empty when the name is
// not one.
QString TemporaryOwnerName(const QString& entryName);

// Removes from the folder the temporaries that interrupted saves left for
// the files whose names isOwnFile accepts (only files of this user, only
// plain files, and never one that a save in progress holds). Returns the
// number removed.
int RemoveStaleTemporaries(const QString& folder, const std::function<bool(const QString& fileName)>& isOwnFile);

// Flushes a folder's entries (a rename in it) to disk.
void SyncFolder(const QString& folder);

// A write past the file-size limit of the process (ulimit -f) ends the
// process by the file-size signal unless the signal is ignored; ignored, the
// write fails with EFBIG like any other, and the writer reports it and
// removes its temporary. Each program calls this first thing at its start.
void IgnoreFileSizeSignal();

} // namespace zel
