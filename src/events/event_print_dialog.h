#pragma once
// The event printout dialog. Permanent form: created at start-up, lives to the end.
// Prints the event list window's list on the printer (or a PDF file) or into a text file.
#include "events/event_printout.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {

class TFormDrukuj : public QDialog {
    Q_OBJECT
public:
    explicit TFormDrukuj(QWidget* parent = nullptr);
    ~TFormDrukuj() override;

    // What the event list window hands over before showing the dialog.
    void Prepare(int firstSelected, int lastSelected, const EventRecordList* list, const QString& dataSetName,
                 const QString& description);

    void FormShow();
    void BitBtn1Click(); // "Właściwości": printer set-up
    void RB_ALLClick();
    void RB_PagesClick();
    void SpinEditDOChange();
    void BitBtn2Click(); // "Drukuj"

    QPrinter& Printer() { return *printer_; }
    int LinesPerPage() const { return linesPerPage_; }
    int PageCount() const { return pageCount_; }

    // SaveDialog1: asks for the text file's name ("" = cancelled). Tests replace it.
    std::function<QString()> SaveDialog1;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CB_TextFile = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RB_ALL = nullptr;
    QRadioButton* RB_Pages = nullptr;
    QSpinBox* SpinEditDO = nullptr;
    QLabel* LabCNT = nullptr;
    QRadioButton* RB_Sel = nullptr;
    QLabel* LabZakres = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    EventPrintSetup Setup() const;
    // No printer to print on (none installed, no PDF file named yet).
    bool NoPrinterChosen() const;
    // Lines per page and page count for the printer as it is set now.
    void MeasurePages();
    // The printer's name, or the PDF file's.
    QString PrinterText() const;
    int Count() const { return list_ ? int(list_->size()) : 0; }

    std::unique_ptr<QPrinter> printer_;
    const EventRecordList* list_ = nullptr;
    int firstSelected_ = 0;
    int lastSelected_ = 0;
    QString dataSetName_;
    QString description_;
    int linesPerPage_ = 1;
    int pageCount_ = 1;
};

extern TFormDrukuj* FormDrukuj;

} // namespace zel
