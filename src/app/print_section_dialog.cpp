/*
 * Turns a set of check boxes into one print job over the open data set. Each showing refreshes the
 * button, the texts and the boxes' enabled states from the user's rights, the string table and
 * PrintPopup. The print button then tests that there is something to print, lets the user set up
 * the printer and passes it to PrintChosenSections. That method builds a section into the shared
 * FormDrukSG and prints it from there, so a section has to be printed before the next one is
 * built.
 */
#include "app/print_section_dialog.h"

#include "core/command_rights.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/runtime_text_ids.h"
#include "core/shell_host.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zel {

TFormPrn* FormPrn = nullptr;

namespace {

QCheckBox* MakeCheck(QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

} // namespace

TFormPrn::TFormPrn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrn"));
    setWindowTitle(QStringLiteral("Wydruki"));
    resize(359, 145);

    CheckBox1 = MakeCheck(this, "CheckBox1");
    CheckBox2 = MakeCheck(this, "CheckBox2");
    CheckBox3 = MakeCheck(this, "CheckBox3");
    CheckBox4 = MakeCheck(this, "CheckBox4");
    CheckBox7 = MakeCheck(this, "CheckBox7");
    CheckBox8 = MakeCheck(this, "CheckBox8");
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(CheckBox3, 2, 0);
    grid->addWidget(CheckBox4, 0, 1);
    grid->addWidget(CheckBox7, 1, 1);
    grid->addWidget(CheckBox8, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPrn::showEvent(QShowEvent* e)
{
    // Has to come before setFocus: it sets BitBtn2's enabled state again, and Qt gives no focus to
    // a disabled button.
    FormShow();
    // Every showing starts on "Drukuj" (a print disables it while it runs,
    // which gave the focus to "Anuluj" for the next showing).
    BitBtn2->setFocus();
    // Centres on the screen the dialog is on, without the task bar. At 359 x 145 on a free area of
    // 1920 x 1040 the centres are (959, 519) and (179, 72), so the corner goes to (780, 447).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TFormPrn::FormShow()
{
    // Needed at every showing: a finished print closes the dialog with this button still disabled.
    BitBtn2->setEnabled(UserMayRun(UserCommand::Print));
    setWindowTitle(LoadStr(64366));
    BitBtn1->setText(LoadStr(65054));
    BitBtn2->setText(LoadStr(65053));
    CheckBox1->setText(LoadStr(64671));
    CheckBox2->setText(Slash(LoadStr(65073), LoadStr(65275)));
    CheckBox3->setText(LoadStr(64640));
    CheckBox3->setEnabled(PrintPopup.ManipulatoryLCD1Visible);
    CheckBox4->setText(Slash(LoadStr(65140), LoadStr(65112)));
    CheckBox4->setEnabled(PrintPopup.Wejciawyjcia1Visible);
    CheckBox7->setText(LoadStr(65166));
    CheckBox8->setText(LoadStr(65082));
    CheckBox8->setEnabled(PrintPopup.Powoadamianie1Visible);
}

std::vector<PrintSection> TFormPrn::ChosenSections() const
{
    std::vector<PrintSection> chosen;
    // The family's list sets both the order and the choice of sections, so a checked box whose
    // section the family lacks adds nothing. A section without a box leaves the pointer null and
    // is left out.
    for (PrintSection s : FamilyPrintSections(PanelType)) {
        const QCheckBox* box = nullptr;
        switch (s) {
        case PrintSection::Info: box = CheckBox1; break;
        case PrintSection::OptionsZones: box = CheckBox2; break;
        case PrintSection::Lcd: box = CheckBox3; break;
        case PrintSection::InputsOutputs: box = CheckBox4; break;
        case PrintSection::Monitoring: box = CheckBox7; break;
        case PrintSection::Notification: box = CheckBox8; break;
        }
        if (box && box->isChecked())
            chosen.push_back(s);
    }
    return chosen;
}

int TFormPrn::PrintChosenSections(QPagedPaintDevice* device)
{
    const std::vector<PrintSection> chosen = ChosenSections();
    // Zero is returned before the device is touched, so no job is started.
    if (chosen.empty() || !FormDrukSG)
        return 0;
    // The first section that builds is built before the job starts: its
    // header line is the job's title (as a single section's job has its own).
    size_t first = 0;
    // Sections that cannot be built are passed over. With Info, Lcd and Monitoring chosen and Info
    // failing, first becomes 1 and Lcd gives the title.
    while (first < chosen.size() && !BuildPrintSection(chosen[first]))
        ++first;
    if (first == chosen.size())
        return 0;
    SetPrintJobTitle(device, FormDrukSG->PrintHeaderLine);
    GridPrintJob job(device);
    if (!job.Active()) {
        ShowError(LoadStr(kPrinterRefusedText));
        return -1;
    }
    int printed = 0;
    for (size_t i = first; i < chosen.size(); ++i) {
        const PrintSection s = chosen[i];
        // The section at first is already in FormDrukSG and must not be built twice. A later one
        // that fails is skipped before NewPage, so it leaves no blank page.
        if (i > first && !BuildPrintSection(s))
            continue;
        // The job opens on its first page, so only later sections ask for a new one: three printed
        // sections make two calls.
        if (printed > 0)
            job.NewPage();
        if (s == PrintSection::Info)
            FormDrukSG->PrintInfoSection(job);
        else
            FormDrukSG->PrintGridsSection(job);
        ++printed;
    }
    // A failure at the end also gives -1, whatever number of sections was counted.
    if (!job.End()) {
        ShowError(LoadStr(kPrintFailedText));
        return -1;
    }
    return printed;
}

void TFormPrn::BitBtn2Click()
{
    // Tested here as well as in FormShow, since this method is public and can be called without
    // the button.
    if (!CheckUserMayRun(UserCommand::Print)) return;
    // Nothing to print: said before any printer or job is started (an empty
    // job would give a blank page).
    if (ChosenSections().empty() || !PrintPagesAvailable()) {
        // Two different reasons: the family has sections but none is checked, or there is nothing
        // printable at all.
        ShowMessage(MsgKind::Information, ChosenSections().empty() && !FamilyPrintSections(PanelType).empty()
                                              ? LoadStr(kNothingChosenText)
                                              : NothingToPrintText());
        return;
    }
    // Qt keeps override cursors on a stack, so each way out below has to restore this one. The
    // button is disabled so that a second click cannot start another job meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BitBtn2->setEnabled(false);
    QPrinter* printer = ProgramPrinter();
    // Its PDF file is proposed under the panel version and the dialog's
    // name (the sections are built once the printer is chosen).
    const QString version = ShellHostBound() ? Shell()->StatusVersionText() : QString();
    if (!RunPrinterSetup(printer, this, version + QStringLiteral(" :  ") + windowTitle())) {
        QApplication::restoreOverrideCursor();
        BitBtn2->setEnabled(true);
        return;
    }
    PrintChosenSections(printer);
    QApplication::restoreOverrideCursor();
    accept();
}

} // namespace zel
