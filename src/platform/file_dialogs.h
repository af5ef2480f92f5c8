#pragma once
// File dialogs through one door, as the message boxes (dialogs.h): the
// program asks for a file name, tests answer without a window.
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

namespace zel {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    // "description|mask;mask|description|mask..."
    QString filter;
    QString folder;
    QString proposedName;
};

// Runs the dialog (the caller's own QFileDialog, or a new one over parent
// when dialog is null) and returns the chosen full path, empty on cancel.
// Without a screen (the offscreen platform) nobody can answer: empty.
QString AskFileName(const FileDialogRequest& request, QFileDialog* dialog = nullptr, QWidget* parent = nullptr);
// What AskFileName does with a dialog once someone can answer: prepares it
// (PrepareFileDialog, and over the windows that stay on top as the message
// boxes are, dialogs.h), runs it modally and closes its completion list with
// it; the chosen full path, empty on cancel.
QString RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// Sets the dialog up for the request (title, filters, folder) and puts the
// proposed name, selected, into its name field (empty when none is
// proposed), whatever an earlier request left there; the field has the
// focus, so that the first key typed replaces the name.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// The columns of the dialog's detail view (size, type, date) as wide as
// their texts, in the view's font, as the folder's entries come in (Qt
// sizes them for "128.88 GB" and "10/29/81 02:02PM", and cuts "11.5 KiB"
// and a date with seconds). PrepareFileDialog does it, and so does every
// file dialog the program shows modally once its modal dialogs are kept
// above (dialogs.h), Qt's own folder dialogs too. The places list beside the
// folder is kept as wide as its widest name (up to a third of the dialog).
void FitFileDialogColumns(QFileDialog& dialog);

// "description|mask;mask|..." -> the dialog's name filters.
QStringList FileDialogNameFilters(const QString& filter);

// Tests: every request goes to the hook instead of the screen (pass an empty
// function to show dialogs again).
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

} // namespace zel
