#pragma once
// Why a file could not be written (or read): the system's error number told
// in the program's language ("brak miejsca na dysku", "folder jest tylko do
// odczytu" ...), never the system's own English text. The messages of the
// program's writers put it after their own text. No widgets here.
#include <QString>

namespace zel {

// What the failed operation did with the file.
enum class FileOperation { Write, Read };

// The reason for an error number of a file operation. With the path of the
// file, a write's refused access is told apart: a folder or a file that is
// read-only, or a place the user may not write to.
QString FileErrorReason(int error, const QString& path = QString(), FileOperation operation = FileOperation::Write);

// The one form of every file error the program shows: text + " "path": " +
// the reason + "." (text is the message of the operation that failed, "Błąd
// zapisu pliku", "Nie otwarto pliku" ...); without a reason (error 0)
// text + " "path".".
QString FileErrorText(const QString& text, const QString& path, int error,
                      FileOperation operation = FileOperation::Write);
// The same with a reason of the caller's own (a file of the wrong size, a
// damaged record), already in the program's language; empty: none.
QString FileErrorWithReason(const QString& text, const QString& path, const QString& reason);

} // namespace zel
