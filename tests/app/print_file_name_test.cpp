// The PDF file the printer's dialogs propose, through the program's real
// print paths with the platform's own dialogs (no test hook in their
// place): a single section's preview and its print button, the "Wydruki"
// dialog, the event list's print dialog ("Właściwości" and "Drukuj"). Each
// dialog shows a file in the folder it shows, named after the job with the
// characters a file name cannot hold replaced; the print to it is accepted
// as proposed and the file is written.
#include "program_fixture.h"

#include "app/print_section_dialog.h"
#include "core/grid_printout.h"
#include "events/event_files.h"
#include "events/event_print_dialog.h"
#include "platform/print_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Answers the printer's dialogs as an installer does: the preview's print
// button; in the print dialog "Print to File (PDF)" with the file it
// proposes, then its OK. A message box (the dialog refusing the file) is
// noted and closed, and the dialog then cancelled.
class DialogAnswers : public QObject {
public:
    QStringList proposed; // the print dialogs' file fields as shown
    QStringList refusals; // the message boxes' texts
    int previews = 0;

    DialogAnswers() { qApp->installEventFilter(this); }
    ~DialogAnswers() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        if (auto* d = qobject_cast<QPrintDialog*>(o))
            QTimer::singleShot(0, d, [this, d] { Answer(d); });
        else if (auto* p = qobject_cast<QPrintPreviewDialog*>(o))
            QTimer::singleShot(0, p, [this, p] { Print(p); });
        else if (auto* m = qobject_cast<QMessageBox*>(o))
            QTimer::singleShot(0, m, [this, m] {
                refusals << m->text();
                m->reject();
            });
        return false;
    }

private:
    void Answer(QPrintDialog* d)
    {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* buttons = d->findChild<QDialogButtonBox*>();
        if (!field || !printers || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
            ADD_FAILURE() << "the print dialog has no file field, printer list or OK button";
            d->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        proposed << field->text();
        buttons->button(QDialogButtonBox::Ok)->click();
        if (!d->isVisible()) return;
        // Refused: the dialog cancelled, and the preview that opened it closed.
        d->reject();
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(d->parentWidget())) QTimer::singleShot(0, p, &QDialog::reject);
    }
    void Print(QPrintPreviewDialog* p)
    {
        ++previews;
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* a : p->findChildren<QAction*>())
            if (a->text() == print) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "the preview has no print button";
        p->reject();
    }
};

struct PrintFileNameTest : ProgramFixture {
    QString home, work, savedHome, savedCurrent;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The user's home and a working folder in it, the test's own.
        savedHome = qEnvironmentVariable("HOME");
        savedCurrent = QDir::currentPath();
        home = tmp.path() + QStringLiteral("/home");
        work = home + QStringLiteral("/praca");
        QDir().mkpath(work);
        qputenv("HOME", QFile::encodeName(home));
        QDir::setCurrent(work);
        ProgramPrinter()->setOutputFileName(QString());
    }
    void TearDown() override
    {
        ProgramPrinter()->setOutputFileName(QString());
        CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(savedCurrent);
        qputenv("HOME", QFile::encodeName(savedHome));
        ProgramFixture::TearDown();
    }

    void OpenHalk6()
    {
        ASSERT_TRUE(NewDataSet(6));
        Dane1Click();
        ASSERT_TRUE(FormDn);
        messages->Clear();
    }
};

TEST_F(PrintFileNameTest, TheSectionPreviewsPrintButtonProposesAFileInTheFolderShownAndPrintsToIt)
{
    OpenHalk6();
    DialogAnswers answers;
    bool previewShown = false;
    QTimer::singleShot(0, [&previewShown] {
        previewShown = FormDrukSG && FormDrukSG->isVisible();
        if (previewShown) FormDrukSG->BitBtn1->click();
    });
    Opcjestrefy1Click();
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(answers.previews, 1);
    // The job's title, "HalkV6 :  Opcje / Strefy", as a file in the working folder.
    ASSERT_EQ(answers.proposed.size(), 1);
    const QString expected = work + U("/HalkV6 -  Opcje - Strefy.pdf");
    EXPECT_EQ(answers.proposed[0].toStdString(), (expected).toStdString());
    EXPECT_TRUE(answers.refusals.isEmpty()) << qPrintable(answers.refusals.join(u'\n'));
    EXPECT_TRUE(QFileInfo(expected).size() > 0) << "printed into the proposed file";
    EXPECT_EQ(ProgramPrinter()->outputFileName().toStdString(), expected.toStdString());
    EXPECT_TRUE(PdfText(expected).contains(U("Opcje / Strefy")));

    // The next section's print: its own name, beside the last file.
    QTimer::singleShot(0, [] {
        if (FormDrukSG && FormDrukSG->isVisible()) FormDrukSG->BitBtn1->click();
    });
    Monitorowanie1Click();
    ASSERT_EQ(answers.proposed.size(), 2);
    EXPECT_EQ(answers.proposed[1].toStdString(), (work + U("/HalkV6 -  Monitorowanie.pdf")).toStdString());
    EXPECT_TRUE(QFileInfo(answers.proposed[1]).size() > 0);
    EXPECT_TRUE(answers.refusals.isEmpty()) << qPrintable(answers.refusals.join(u'\n'));
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(PrintFileNameTest, TheWydrukiDialogProposesAFileBesideTheLastOneAndPrintsToIt)
{
    OpenHalk6();
    // The last job went to a file in another folder of the home.
    const QString other = home + QStringLiteral("/wydruki");
    QDir().mkpath(other);
    ProgramPrinter()->setOutputFileName(other + QStringLiteral("/stary.pdf"));
    DialogAnswers answers;
    for (QCheckBox* c : {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                         FormPrn->CheckBox7, FormPrn->CheckBox8})
        c->setChecked(c == FormPrn->CheckBox1 || c == FormPrn->CheckBox2);
    QTimer::singleShot(0, [] {
        if (FormPrn->isVisible()) FormPrn->BitBtn2->click();
    });
    PopupMenuPrnPopup();
    Wybr1Click();
    ASSERT_EQ(answers.proposed.size(), 1);
    const QString expected = other + U("/HalkV6 -  Wydruki.pdf");
    EXPECT_EQ(answers.proposed[0].toStdString(), (expected).toStdString());
    EXPECT_TRUE(answers.refusals.isEmpty()) << qPrintable(answers.refusals.join(u'\n'));
    EXPECT_EQ(PdfPages(expected), 2) << "the two sections printed into the proposed file";
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(PrintFileNameTest, TheEventListsPrintDialogProposesAFileInTheFolderShownAndPrintsToIt)
{
    OpenHalk6();
    EventRecordList list;
    for (int i = 0; i < 5; ++i) {
        EventFileRecord r;
        r.event = {0x35, 0x14, uint8_t(0xA0 | (1 + i)), uint8_t(i)};
        list.push_back(r);
    }
    ASSERT_TRUE(FormDrukuj);
    FormDrukuj->Prepare(0, 0, &list, QStringLiteral("Sklep"), U("Lista zdarzeń : wszystkie zdarzenia"));
    FormDrukuj->FormShow();
    DialogAnswers answers;
    // "Właściwości": the printer chosen, the file proposed.
    FormDrukuj->BitBtn1Click();
    ASSERT_EQ(answers.proposed.size(), 1);
    const QString expected = work + U("/Zelmont - wydruk listy zdarzeń.pdf");
    EXPECT_EQ(answers.proposed[0].toStdString(), (expected).toStdString());
    EXPECT_EQ(FormDrukuj->Printer().outputFileName().toStdString(), expected.toStdString());
    // "Drukuj" prints into it.
    FormDrukuj->BitBtn2Click();
    EXPECT_TRUE(QFileInfo(expected).size() > 0);
    EXPECT_TRUE(PdfText(expected).contains(QStringLiteral("Sklep")));
    EXPECT_TRUE(answers.refusals.isEmpty()) << qPrintable(answers.refusals.join(u'\n'));
    FormDrukuj->Printer().setOutputFileName(QString());
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

} // namespace
