#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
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
    dlg->setWindowTitle(r.title);
    if (!r.filter.isEmpty()) dlg->setNameFilters(FileDialogNameFilters(r.filter));
    if (!r.folder.isEmpty()) dlg->setDirectory(r.folder);
    dlg->selectFile(r.proposedName);
    if (dlg->exec() != QDialog::Accepted) return {};
    return dlg->selectedFiles().value(0);
}

} // namespace zel
