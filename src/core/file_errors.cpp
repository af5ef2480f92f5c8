/*
 * Turns the error number of a failed file operation into a message in the program's language.
 * FileErrorText gets the reason from FileErrorReason and hands it to FileErrorWithReason, which
 * puts the sentence together. The file system is looked at again only for a write refused with
 * EACCES or EPERM, to tell a read-only folder or file from a missing right.
 */
#include "core/file_errors.h"

#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

// A file or folder of this user whose mode lets no one write to it.
bool ReadOnlyEntry(const QString& path, bool folder)
{
    struct stat st {};
    // An entry that cannot be examined counts as not read-only, so AccessReason goes on to its
    // next answer.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (folder != S_ISDIR(st.st_mode)) return false;
    // Mode 0555 meets the first test for every user; 0575 still lets the group write, so only the
    // second test catches it, and only for the owner.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0);
}

// A refused access: the folder that would take the file, or the file itself,
// may be read-only; otherwise the user has no right to write there.
QString AccessReason(const QString& path)
{
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        // The folder is tested first, so it is the one named when both are read-only.
        if (ReadOnlyEntry(info.absolutePath(), true)) return LoadStr(kFolderReadOnlyText);
        if (ReadOnlyEntry(info.absoluteFilePath(), false)) return LoadStr(kFileReadOnlyText);
    }
    return LoadStr(kNoPermissionText);
}

} // namespace

QString FileErrorReason(int error, const QString& path, FileOperation operation)
{
    const bool write = operation == FileOperation::Write;
    switch (error) {
    case ENOSPC: return LoadStr(kDiskFullText);
#ifdef EDQUOT
    case EDQUOT: return LoadStr(kDiskQuotaText);
#endif
    case EROFS: return LoadStr(kReadOnlyDiskText);
    case EACCES:
    case EPERM: return write ? AccessReason(path) : LoadStr(kNoPermissionText);
    case EISDIR: return LoadStr(kIsAFolderText);
    case ENOTDIR: return LoadStr(kPathNotAFolderText);
    // A write can create the file itself, so what is missing is taken to be its folder.
    case ENOENT: return LoadStr(write ? kFolderMissingText : kFileMissingText);
    case ENAMETOOLONG: return LoadStr(kNameTooLongText);
    case EIO: return LoadStr(kDiskIoErrorText);
    case EFBIG: return LoadStr(kFileTooBigText);
    case EINVAL:
    case EILSEQ: return LoadStr(kNameNotAllowedText);
    case EBUSY:
    case ETXTBSY: return LoadStr(kFileBusyText);
    default: break;
    }
    return LoadStr(kSystemErrorText).arg(error);
}

QString FileErrorText(const QString& text, const QString& path, int error, FileOperation operation)
{
    return FileErrorWithReason(text, path, error == 0 ? QString() : FileErrorReason(error, path, operation));
}

QString FileErrorWithReason(const QString& text, const QString& path, const QString& reason)
{
    const QString shown = text + QStringLiteral(" \"") + QDir::toNativeSeparators(path) + u'"';
    if (reason.isEmpty()) return shown + u'.';
    return shown + QStringLiteral(": ") + reason + u'.';
}

} // namespace zel
