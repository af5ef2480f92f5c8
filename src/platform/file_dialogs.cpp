#include "platform/file_dialogs.h"

#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QTreeView>

#include <algorithm>

namespace zel {

namespace {

FileDialogHook g_hook;

bool CanAskUser()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// Enter in the name field while its completion list shows accepts the
// dialog, and the list, a window of its own, stays on the screen: it goes
// with the dialog.
void CloseCompletionLists(QFileDialog& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (QAbstractItemView* list = completer->popup(); list && list->isVisible()) list->hide();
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

void FitFileDialogColumns(QFileDialog& dialog)
{
    // The places beside the folder ("Computer", the home folder by its
    // name) keep their names whole: the list is never narrower than its
    // widest entry, up to a third of the dialog; the user may widen it.
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 2 * places->spacing() + 4;
        const int most = std::max(dialog.width(), dialog.sizeHint().width()) / 3;
        places->setMinimumWidth(std::min(need, most));
    }
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    // The name stays as the user drags it; the others follow their texts.
    for (int c = 1; c < header->count(); ++c)
        if (header->sectionResizeMode(c) != QHeaderView::ResizeToContents)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void PrepareFileDialog(QFileDialog& dlg, const FileDialogRequest& r)
{
    FitFileDialogColumns(dlg);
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
        name->setFocus();
    }
}

QString RunFileDialog(QFileDialog& dialog, const FileDialogRequest& r)
{
    PrepareFileDialog(dialog, r);
    PrepareModalDialog(dialog);
    const int result = dialog.exec();
    CloseCompletionLists(dialog);
    if (result != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

QString AskFileName(const FileDialogRequest& r, QFileDialog* dialog, QWidget* parent)
{
    if (g_hook) return g_hook(r);
    if (!CanAskUser()) return {};
    if (dialog) return RunFileDialog(*dialog, r);
    QFileDialog own(parent);
    own.setOption(QFileDialog::DontUseNativeDialog);
    own.setAcceptMode(r.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    own.setFileMode(r.kind == FileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return RunFileDialog(own, r);
}

} // namespace zel
