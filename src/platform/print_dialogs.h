#pragma once
// The printer's dialogs of this platform and the PDF file they propose.
//
// A print job's PDF file is proposed in the folder the dialog shows (the
// folder of the printer's last file, else the working folder within the
// user's home, else the home folder) under the job's title, with every
// character that a file name cannot hold here or on another desktop's file
// system (a USB stick) replaced, so that the print is accepted as proposed.
#include <QObject>
#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace zel {

// The file name (no folder) of a job's PDF: the title with '/', '\', ':',
// '*', '?', '"', '<', '>', '|' and the control characters replaced by '-',
// blanks and dots trimmed at the ends, cut to a length every file system
// holds, ".pdf" added; "print.pdf" for a title that leaves nothing.
QString PdfFileNameForJob(const QString& jobTitle);
// The folder a print dialog on `printer` shows its PDF file in.
QString PdfFolderFor(const QPrinter& printer);
// The PDF file proposed for a job on `printer`: PdfFileNameForJob in PdfFolderFor.
QString ProposedPdfFile(const QPrinter& printer, const QString& jobTitle);

// While it lives, every print dialog shown on `printer` (one the program
// opens, or the one a print preview opens for its print button) proposes
// the job's PDF file in its file field.
class PdfFileProposal : public QObject {
public:
    PdfFileProposal(QPrinter* printer, QString jobTitle);
    ~PdfFileProposal() override;
    PdfFileProposal(const PdfFileProposal&) = delete;
    PdfFileProposal& operator=(const PdfFileProposal&) = delete;

    // Puts the proposal into the dialog's file field.
    void Propose(QPrintDialog* dialog) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPrinter* printer_;
    QString jobTitle_;
};

// The print dialog for a job on `printer`; true when it was confirmed.
bool ExecPrintDialog(QPrinter* printer, const QString& jobTitle, QWidget* parent);
// The print preview of a job painted by `paint`, with its print button's
// dialog; true when it was printed.
bool ExecPrintPreview(QPrinter* printer, const QString& jobTitle, const std::function<void(QPrinter*)>& paint,
                      QWidget* parent);

} // namespace zel
