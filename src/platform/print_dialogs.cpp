#include "platform/print_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace zel {

namespace {

// A character no file name holds on this system ('/', NUL) or on the file
// systems of other desktops and of USB sticks.
bool Forbidden(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

// The longest name in bytes (UTF-8) every file system holds, ".pdf" included.
constexpr qsizetype kMaxNameBytes = 240;

} // namespace

QString PdfFileNameForJob(const QString& jobTitle)
{
    QString name;
    name.reserve(jobTitle.size());
    for (QChar c : jobTitle)
        name += Forbidden(c) ? QChar(u'-') : c;
    // Blanks and dots at the ends: a name other systems cannot keep (or hide).
    auto trims = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (!name.isEmpty() && trims(name.back())) name.chop(1);
    while (!name.isEmpty() && trims(name.front())) name.remove(0, 1);
    // Cut at a whole character (a surrogate pair stays whole).
    while (name.toUtf8().size() + 4 > kMaxNameBytes) {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
        while (!name.isEmpty() && trims(name.back())) name.chop(1);
    }
    if (name.isEmpty()) name = QStringLiteral("print");
    return name + QStringLiteral(".pdf");
}

QString PdfFolderFor(const QPrinter& printer)
{
    const QString last = printer.outputFileName();
    if (!last.isEmpty()) {
        const QFileInfo file(last);
        if (file.absoluteDir().exists()) return file.absolutePath();
    }
    // As the platform's dialog chooses: the working folder when it lies in
    // the user's home, else the home folder.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString current = QDir::cleanPath(QDir::currentPath());
    return current == home || current.startsWith(home + u'/') ? current : home;
}

QString ProposedPdfFile(const QPrinter& printer, const QString& jobTitle)
{
    return QDir(PdfFolderFor(printer)).filePath(PdfFileNameForJob(jobTitle));
}

PdfFileProposal::PdfFileProposal(QPrinter* printer, QString jobTitle) : printer_(printer), jobTitle_(std::move(jobTitle))
{
    if (qApp) qApp->installEventFilter(this);
}

PdfFileProposal::~PdfFileProposal()
{
    if (qApp) qApp->removeEventFilter(this);
}

void PdfFileProposal::Propose(QPrintDialog* dialog) const
{
    // The file field of the platform's dialog (the one that writes PDF files).
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
        field->setText(QDir::toNativeSeparators(ProposedPdfFile(*printer_, jobTitle_)));
}

bool PdfFileProposal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QPrintDialog*>(watched); dialog && dialog->printer() == printer_)
            Propose(dialog);
    return false;
}

bool ExecPrintDialog(QPrinter* printer, const QString& jobTitle, QWidget* parent)
{
    const PdfFileProposal proposal(printer, jobTitle);
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ExecPrintPreview(QPrinter* printer, const QString& jobTitle, const std::function<void(QPrinter*)>& paint,
                      QWidget* parent)
{
    const PdfFileProposal proposal(printer, jobTitle);
    QPrintPreviewDialog dialog(printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(p); });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zel
