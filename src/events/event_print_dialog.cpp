/*
 * Lets the user choose which part of the event list to print and where, then runs the printout.
 * Prepare stores the list pointer, selection and captions and must come before the dialog is
 * shown, since each show event runs FormShow, which resets the controls from them and measures the
 * pages. The radio and spin box slots keep the page number and the count in LabCNT in step with
 * that measurement. BitBtn2Click packs this state into an EventPrintSetup for the printer or the
 * text file; the dialog is accepted only when that output succeeds.
 */
#include "events/event_print_dialog.h"

#include "core/window_tools.h"

#include "core/command_rights.h"
#include "core/file_errors.h"
#include "core/shell_host.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "events/event_strings.h"
#include "platform/dialogs.h"
#include "platform/print_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

TFormDrukuj* FormDrukuj = nullptr;

TFormDrukuj::TFormDrukuj(QWidget* parent) : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FormDrukuj"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(375, 244);
    InstallHelpKey(this, 7003);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setBackgroundRole(QPalette::Button);
    BitBtn1 = new TTextButton(GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    CB_TextFile = new QCheckBox(GroupBox1);
    CB_TextFile->setObjectName(QStringLiteral("CB_TextFile"));
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(Edit1, 0, 0);
    g1->addWidget(BitBtn1, 0, 1);
    g1->addWidget(CB_TextFile, 1, 0, 1, 2);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    Label3 = new QLabel(GroupBox3);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    (new QVBoxLayout(GroupBox3))->addWidget(Label3);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    RB_ALL = new QRadioButton(GroupBox2);
    RB_ALL->setObjectName(QStringLiteral("RB_ALL"));
    RB_ALL->setChecked(true);
    RB_Pages = new QRadioButton(GroupBox2);
    RB_Pages->setObjectName(QStringLiteral("RB_Pages"));
    SpinEditDO = new QSpinBox(GroupBox2);
    SpinEditDO->setObjectName(QStringLiteral("SpinEditDO"));
    SpinEditDO->setRange(1, 999);
    LabCNT = new QLabel(GroupBox2);
    LabCNT->setObjectName(QStringLiteral("LabCNT"));
    RB_Sel = new QRadioButton(GroupBox2);
    RB_Sel->setObjectName(QStringLiteral("RB_Sel"));
    LabZakres = new QLabel(GroupBox2);
    LabZakres->setObjectName(QStringLiteral("LabZakres"));
    auto* g2 = new QGridLayout(GroupBox2);
    g2->addWidget(RB_ALL, 0, 0);
    g2->addWidget(RB_Pages, 1, 0);
    g2->addWidget(SpinEditDO, 1, 1);
    g2->addWidget(LabCNT, 1, 2);
    g2->addWidget(RB_Sel, 2, 0);
    g2->addWidget(LabZakres, 2, 1, 1, 2);

    BitBtn2 = new TTextButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn3 = new TTextButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox3);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormDrukuj::BitBtn1Click);
    // The radio slots listen to clicked, which setChecked does not emit, so checking a button in
    // code does not move the spin box by itself.
    connect(RB_ALL, &QRadioButton::clicked, this, &TFormDrukuj::RB_ALLClick);
    connect(RB_Sel, &QRadioButton::clicked, this, &TFormDrukuj::RB_ALLClick);
    connect(RB_Pages, &QRadioButton::clicked, this, &TFormDrukuj::RB_PagesClick);
    connect(SpinEditDO, &QSpinBox::valueChanged, this, &TFormDrukuj::SpinEditDOChange);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDrukuj::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    SaveDialog1 = [this] {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("txt"));
        d.setNameFilter(LoadStr(evstr::kTextFilter) + QStringLiteral(" (*.txt)"));
        // Clearing this option keeps the question before an existing file is replaced. Cancelling
        // gives an empty string, which BitBtn2Click takes as no file.
        d.setOption(QFileDialog::DontConfirmOverwrite, false);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().front() : QString();
    };

    GroupBox1->setTitle(LoadStr(evstr::kPrinter));
    BitBtn1->setText(LoadStr(evstr::kProperties));
    GroupBox3->setTitle(LoadStr(evstr::kEventsGroup));
    CB_TextFile->setText(LoadStr(evstr::kToTextFile));
    GroupBox2->setTitle(LoadStr(evstr::kRange));
    RB_ALL->setText(LoadStr(evstr::kEverything));
    RB_Pages->setText(LoadStr(evstr::kPages));
    RB_Sel->setText(LoadStr(evstr::kSelection));
    BitBtn2->setText(LoadStr(evstr::kPrintBtn));
    BitBtn3->setText(LoadStr(evstr::kCancel));
    setWindowTitle(LoadStr(evstr::kPrintBtn));
}

TFormDrukuj::~TFormDrukuj()
{
    // Another instance may be the registered one; its pointer must survive this one's end.
    if (FormDrukuj == this) FormDrukuj = nullptr;
}

void TFormDrukuj::Prepare(int firstSelected, int lastSelected, const EventRecordList* list, const QString& dataSetName,
                          const QString& description)
{
    // The rows may come in either order: Prepare(7, 3, ...) is kept as 3 to 7.
    firstSelected_ = std::min(firstSelected, lastSelected);
    lastSelected_ = std::max(firstSelected, lastSelected);
    // Only the pointer is kept, so the list must stay alive and its rows in place until the
    // printout is done; a null list counts as empty.
    list_ = list;
    dataSetName_ = dataSetName;
    description_ = description;
}

void TFormDrukuj::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormDrukuj::FormShow()
{
    BitBtn2->setEnabled(UserMayRun(UserCommand::Print));
    // Has to precede MeasurePages, which moves the spin box to the new limit while RB_ALL is
    // checked.
    RB_ALL->setChecked(true);
    // Any selection of two rows or more can be printed.
    const bool selection = lastSelected_ - firstSelected_ >= 1;
    RB_Sel->setEnabled(selection);
    // Indices count from 0, the label from 1: rows 3 to 7 appear as 4÷8.
    LabZakres->setText(selection ? LoadStr(evstr::kRangeLab) + QString::number(firstSelected_ + 1) + QStringLiteral("÷") +
                                       QString::number(lastSelected_ + 1) + u')'
                                 : QString());
    Label3->setText(description_);
    Edit1->setText(PrinterText());
    MeasurePages();
    {
        // With valueChanged blocked SpinEditDOChange does not run, so LabCNT is written directly
        // below.
        const QSignalBlocker block(SpinEditDO);
        SpinEditDO->setValue(SpinEditDO->maximum());
    }
    SpinEditDO->setEnabled(false);
    LabCNT->setText(LoadStr(evstr::kCountLab) + QString::number(Count()) + u')');
}

QString TFormDrukuj::PrinterText() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat && printer_->printerName().isEmpty()
               ? QDir::toNativeSeparators(printer_->outputFileName())
               : printer_->printerName();
}

void TFormDrukuj::BitBtn1Click()
{
    // Accepting goes through FormShow again, because another paper or resolution can change the
    // lines per page; this also sets the range back to the whole list. Cancelling leaves the
    // choices alone.
    if (ExecPrintDialog(printer_.get(), LoadStr(evstr::kJobTitle), this)) FormShow();
}

void TFormDrukuj::RB_ALLClick()
{
    // Serves both RB_ALL and RB_Sel. Choosing the selection only locks the spin box; choosing
    // everything also moves it to the limit, and the change signal brings the full count back to
    // LabCNT.
    if (!RB_Pages->isChecked()) SpinEditDO->setEnabled(false);
    if (RB_ALL->isChecked()) SpinEditDO->setValue(SpinEditDO->maximum());
}

void TFormDrukuj::RB_PagesClick()
{
    if (!RB_Pages->isChecked()) return;
    SpinEditDO->setEnabled(true);
    SpinEditDO->setRange(1, std::max(1, pageCount_));
    // At the limit a page range prints the same as the whole list, end marker included, until a
    // smaller number is entered.
    SpinEditDO->setValue(SpinEditDO->maximum());
}

void TFormDrukuj::SpinEditDOChange()
{
    const int v = SpinEditDO->value();
    // Pages below the limit are full, so they hold v * linesPerPage_ events. The last page may be
    // partly filled and carries the end marker, so the list's own count is shown for it. With 100
    // events and 39 lines the limit is 3: a value of 2 shows 78, and 3 shows 100.
    if (v < SpinEditDO->maximum())
        LabCNT->setText(LoadStr(evstr::kCountLab) + QString::number(v * linesPerPage_) + u')');
    else
        LabCNT->setText(LoadStr(evstr::kCountLab) + QString::number(Count()) + u')');
}

EventPrintSetup TFormDrukuj::Setup() const
{
    EventPrintSetup s;
    s.list = list_;
    s.firstSelected = firstSelected_;
    s.lastSelected = lastSelected_;
    s.dataSetName = dataSetName_;
    s.description = description_;
    const ShellHost* shell = Shell();
    s.versionText = shell ? shell->StatusVersionText() : QString();
    // A selection button that is checked but disabled does not count: fewer than two rows are
    // selected then, so the range falls through to everything.
    s.range = RB_Sel->isChecked() && RB_Sel->isEnabled() ? EventPrintRange::Selection
              : RB_Pages->isChecked()                    ? EventPrintRange::Pages
                                                         : EventPrintRange::All;
    s.pages = SpinEditDO->value();
    // Travels with the page number so that EventPrintEndIndex can tell a chosen part from the
    // whole list.
    s.pageLimit = SpinEditDO->maximum();
    s.linesPerPage = linesPerPage_;
    s.printedAt = QDateTime::currentDateTime();
    return s;
}

bool TFormDrukuj::NoPrinterChosen() const
{
    // Without an installed printer the printer object stands for a PDF file
    // that has no name yet.
    return !printer_->isValid() ||
           (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty());
}

void TFormDrukuj::MeasurePages()
{
    const EventPageCount c = MeasureEventPages(*printer_, Count());
    linesPerPage_ = c.linesPerPage;
    pageCount_ = c.pageCount;
    const QSignalBlocker block(SpinEditDO);
    // Read before setRange, which could clamp the value and hide whether it stood at the old
    // limit. With RB_Pages checked, 5 of 5 becomes 7 when 7 pages are needed, while 3 of 5 stays
    // 3.
    const bool atLimit = SpinEditDO->value() >= SpinEditDO->maximum();
    SpinEditDO->setRange(1, std::max(1, pageCount_));
    // The whole list, or a number of pages that is now the whole list, is
    // the new page count; a smaller number of pages stays as chosen.
    if (atLimit || RB_ALL->isChecked()) SpinEditDO->setValue(SpinEditDO->maximum());
}

void TFormDrukuj::BitBtn2Click()
{
    // The printout and its text file alike need the printouts right.
    if (!CheckUserMayRun(UserCommand::Print)) return;
    QString why;
    if (CB_TextFile->isChecked()) {
        // Taken before the file dialog opens, so the date in the file is that of the button press.
        const EventPrintSetup s = Setup();
        const QString path = SaveDialog1 ? SaveDialog1() : QString();
        if (path.isEmpty()) return;
        // WriteEventTextFile gives just the reason, so the message adds the path; PrintEventList
        // below returns text that is shown as it is.
        if (!WriteEventTextFile(path, EventTextFileLines(s), &why)) {
            ShowMessage(MsgKind::Error, FileErrorWithReason(LoadStr(evstr::kSaveFailed), path, why), MsgButtons::Ok,
                        QString(), this);
            return;
        }
    } else {
        // No printer chosen yet (none installed): the set-up dialog first,
        // where a PDF file can be chosen. The pages are measured again for
        // what was chosen there, so that the printout keeps its end marker.
        if (NoPrinterChosen()) {
            if (!ExecPrintDialog(printer_.get(), LoadStr(evstr::kJobTitle), this)) return;
            MeasurePages();
            Edit1->setText(PrinterText());
        }
        // Must follow MeasurePages, because Setup copies linesPerPage_ and the page limit; older
        // values could end the range at the wrong event.
        const EventPrintSetup s = Setup();
        if (!PrintEventList(*printer_, s, &why)) {
            ShowMessage(MsgKind::Error, why, MsgButtons::Ok, QString(), this);
            return;
        }
    }
    accept();
}

} // namespace zel
