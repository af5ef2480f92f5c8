#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>

namespace zel {

namespace {

FileDialogHook g_hook;

bool CanAskUser()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

} // namespace

void SetFileDialogHook(FileDialogHook hook) { g_hook = std::move(hook); }

QStringList FileDialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return out;
}

void PrepareFileDialog(QFileDialog& dlg, const FileDialogRequest& r)
{
    dlg.setWindowTitle(r.title);
    if (!r.filter.isEmpty()) dlg.setNameFilters(FileDialogNameFilters(r.filter));
    if (!r.folder.isEmpty()) dlg.setDirectory(r.folder);
    if (!r.proposedName.isEmpty()) dlg.selectFile(r.proposedName);
    // A dialog kept for the whole session still shows the last name typed:
    // the field gets this request's name, all selected, so that the first
    // key typed replaces it rather than adding to it.
    if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(r.proposedName);
        name->selectAll();
    }
}

QString AskFileName(const FileDialogRequest& r, QFileDialog* dialog, QWidget* parent)
{
    if (g_hook) return g_hook(r);
    if (!CanAskUser()) return {};
    QFileDialog own(parent);
    QFileDialog* dlg = dialog ? dialog : &own;
    if (!dialog) {
        own.setOption(QFileDialog::DontUseNativeDialog);
        own.setAcceptMode(r.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        own.setFileMode(r.kind == FileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    PrepareFileDialog(*dlg, r);
    if (dlg->exec() != QDialog::Accepted) return {};
    return dlg->selectedFiles().value(0);
}

} // namespace zel
