// The event list window, the filter dialog and the print dialog, headless:
// the grid rows decoded on demand, the filter run and its date error, the
// printout's ranges, the text file and a PDF read back with pdftotext.
#include "core/edition.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "event_test_support.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace zel {
namespace {

class EventWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PanelType = 4;
        ASSERT_TRUE(dir.isValid());
        DataDirectory = dir.path() + u'/';
        savedRegistryKey = RegistryKey;
        RegistryKey = QStringLiteral("Software\\Dravo\\zelmont-event-windows-test");
        EventFileName = QStringLiteral("Sklep.E04");
        DataFileName = QStringLiteral("Sklep.C04");
        EventList.clear();
        // The main user is logged in: his printouts right opens the printout.
        LoggedUser = 1;
        UserTable[1].Rights = rtAll;
    }
    void TearDown() override
    {
        delete FormEventSort;
        delete FormDrukuj;
        delete FormEV;
        DataDirectory.clear();
        ResetGlobals();
        ResetUsers();
        RegistryKey = savedRegistryKey;
        SetSoundSink(nullptr);
        ServiceMode = false;
    }
    static QString Cell(int gridRow, int column)
    {
        const QTableWidgetItem* i = FormEV->SGEV->item(gridRow - 1, column);
        return i ? i->text() : QString();
    }
    QTemporaryDir dir;
    QString savedRegistryKey;
};

TEST_F(EventWindowsTest, ListShowsTheFileNewestFirst)
{
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 9)));
    TFormEV* w = EventListWindow();
    ASSERT_EQ(w, FormEV);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_EQ(w->SGEV->objectName(), QStringLiteral("SGEV"));
    EXPECT_EQ(w->SGEV->columnCount(), 4);
    EXPECT_EQ(w->SGEV->rowCount() + 1, 55);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("10/03"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Wyjście OUT1 sprawne           - (S)"));
    EXPECT_EQ(Cell(9, 3), QStringLiteral("Powrót linii telefonicznej     - (S)"));
    EXPECT_EQ(Cell(10, 3), QString()); // the separator that begins the file
    EXPECT_EQ(w->SGEV->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("T"));
    EXPECT_EQ(w->SGEV->horizontalHeaderItem(1)->text(), QStringLiteral("Data"));
    EXPECT_EQ(w->SGEV->horizontalHeaderItem(3)->text(), QStringLiteral("Zdarzenia:"));
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("Wybierz"));
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("Drukuj"));
    // Hidden and shown again: loaded again.
    w->hide();
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 12)));
    w->show();
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Przeciążenie wyjścia OUT3      - (S)"));
}

TEST_F(EventWindowsTest, ServiceColumnsInServiceMode)
{
    ServiceMode = true;
    const std::vector<uint8_t> log = test::SystemEventBuffer(1, 3);
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, log));
    std::copy(log.begin(), log.end(), EventBuffer.begin());
    EventListWindow()->show();
    EXPECT_EQ(FormEV->SGEV->columnCount(), 7);
    EXPECT_EQ(Cell(1, 5), QStringLiteral("000C 35 03 A4 03 "));
    EXPECT_EQ(Cell(1, 6), QStringLiteral("T"));
    EXPECT_EQ(Cell(1, 4), QStringLiteral("000C"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("0008"));
    // The raw bytes stand whole in their column, and the grid scrolls
    // sideways to the service columns beyond the window's width.
    const QFontMetrics m(FormEV->SGEV->font());
    EXPECT_GE(FormEV->SGEV->columnWidth(5), m.horizontalAdvance(Cell(1, 5)));
    QCoreApplication::processEvents();
    int width = 0;
    for (int c = 0; c < FormEV->SGEV->columnCount(); ++c) width += FormEV->SGEV->columnWidth(c);
    ASSERT_GT(width, FormEV->SGEV->viewport()->width());
    EXPECT_TRUE(FormEV->SGEV->horizontalScrollBar()->isVisible()) << "a scroll bar leads to the last columns";
    EventBuffer.fill(0);
}

TEST_F(EventWindowsTest, LargeListDecodesOnlyVisibleRows)
{
    // 10,000 stored events, written as a file of 6-byte records.
    QByteArray file(6, '\0');
    for (int n = 1; n <= 10000; ++n) {
        const char rec[6] = {0x35, char(n & 0xFF), char(0xA0 | (1 + n % 28)), char(n % 45), char(n & 0xFF), char(n >> 8)};
        file.append(rec, 6);
    }
    QFile f(DataDirectory + EventFileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();

    TFormEV* w = EventListWindow();
    w->resize(781, 476);
    w->show();
    EXPECT_EQ(w->SGEV->rowCount(), 10001);
    EXPECT_FALSE(Cell(1, 3).isEmpty());
    EXPECT_EQ(w->SGEV->item(5000, 3), nullptr);
    w->SGEV->verticalScrollBar()->setValue(5000);
    const int top = w->SGEV->rowAt(0) + 1;
    EXPECT_FALSE(Cell(top, 3).isEmpty());
    EXPECT_EQ(Cell(top, 0), QString::number(top));
    EXPECT_EQ(w->SGEV->item(9000, 3), nullptr);
}

TEST_F(EventWindowsTest, FilterDialogNarrowsTheList)
{
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 40)));
    EventListWindow()->show();
    auto* d = new TFormEventSort();
    FormEventSort = d;
    d->FormShow();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Wybierz"));
    EXPECT_EQ(d->CheckBox1->text(), QStringLiteral("alarmy"));
    EXPECT_FALSE(d->MaskEditOD->isEnabled());

    // Only troubles containing "zasilania".
    for (QCheckBox* b : {d->CheckBox1, d->CheckBox3, d->CheckBox2, d->CheckBox7, d->CheckBox8}) b->setChecked(false);
    d->CBText->click();
    EXPECT_TRUE(d->Edit1->isEnabled());
    d->Edit1->setText(QStringLiteral("zasilania"));
    d->BitBtn1->click();
    // Events 3, 4, 21, 22 (mains and keypad supply) and the separator.
    EXPECT_EQ(EventList.size(), 5u);
    EXPECT_EQ(FormEV->windowTitle(),
              QStringLiteral("Zdarzenia wybrane: diagnostyka (awarie/restarty), tylko zawierające tekst: \"zasilania\""));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Powrót zasilania manip.        - (S)"));

    // A day range the wrong way round: the error, the full list, the dialog stays.
    d->CBData->click();
    d->MaskEditOD->setText(QStringLiteral("15-03"));
    d->MaskEditDO->setText(QStringLiteral("01-03"));
    {
        QStringList sounds;
        SetSoundSink([&](const QString& name) { sounds << name; });
        test::MessageRecorder boxes;
        d->BitBtn1->click();
        EXPECT_EQ(sounds, QStringList{QStringLiteral("DING")});
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
        EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Wprowadzono niepoprawną datę: \"od dnia\" lub \"do dnia\"."));
    }
    EXPECT_EQ(EventList.size(), 41u);
    EXPECT_EQ(FormEV->windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));

    // "Oprócz" changes the label.
    d->CBxAndOr->setCurrentIndex(2);
    EXPECT_EQ(d->StaticText3->text(), QStringLiteral("zawierających tekst:"));

    // "&Wszystkie": the whole file again.
    d->CBData->click();
    d->BitBtn1->click();
    EXPECT_LT(EventList.size(), 41u);
    d->BitBtn3->click();
    EXPECT_EQ(EventList.size(), 41u);
    EXPECT_EQ(FormEV->windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
}

TEST_F(EventWindowsTest, RestoringTheListFromMinimisedKeepsTheFiltersChoice)
{
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 40)));
    TFormEV* w = EventListWindow();
    w->show();
    auto* d = new TFormEventSort();
    FormEventSort = d;
    d->FormShow();
    for (QCheckBox* b : {d->CheckBox1, d->CheckBox3, d->CheckBox2, d->CheckBox7, d->CheckBox8}) b->setChecked(false);
    d->CBText->click();
    d->Edit1->setText(QStringLiteral("zasilania"));
    d->BitBtn1->click();
    ASSERT_EQ(EventList.size(), 5u);
    const QString caption = w->windowTitle();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("Zdarzenia wybrane: ")));

    // Minimised and restored (the window system shows it again): nothing reloads.
    w->setWindowState(Qt::WindowMinimized);
    w->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(EventList.size(), 5u);
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Powrót zasilania manip.        - (S)"));

    // Closed and shown again by a command: the whole file is loaded again.
    w->close();
    w->show();
    EXPECT_EQ(EventList.size(), 41u);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
}

TEST_F(EventWindowsTest, PrintDialogRangesTextFileAndPdf)
{
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 30)));
    EventListWindow()->show();
    auto* d = new TFormDrukuj();
    FormDrukuj = d;

    // Two rows selected: the selection can be printed.
    d->Prepare(4, 5, &EventList, QStringLiteral("Sklep"), FormEV->windowTitle());
    d->FormShow();
    EXPECT_TRUE(d->RB_Sel->isEnabled());
    EXPECT_EQ(d->LabZakres->text(), QStringLiteral("(zdarzenia: 5÷6)"));
    d->Prepare(4, 4, &EventList, QStringLiteral("Sklep"), FormEV->windowTitle());
    d->FormShow();
    EXPECT_FALSE(d->RB_Sel->isEnabled());
    EXPECT_EQ(d->LabZakres->text(), QString());
    EXPECT_EQ(d->LabCNT->text(), QStringLiteral("(zdarzeń: 31)"));
    EXPECT_EQ(d->PageCount(), 1);
    EXPECT_FALSE(d->SpinEditDO->isEnabled());
    d->RB_Pages->click();
    EXPECT_TRUE(d->SpinEditDO->isEnabled());
    d->RB_ALL->click();
    EXPECT_FALSE(d->SpinEditDO->isEnabled());

    // Rows 5 to 9 into a text file, headed with the status bar's version text.
    test::TestShellHost shell;
    shell.statusText = QStringLiteral("HalkV4");
    d->Prepare(4, 8, &EventList, QStringLiteral("Sklep"), FormEV->windowTitle());
    d->FormShow();
    d->RB_Sel->click();
    d->CB_TextFile->setChecked(true);
    const QString txt = dir.filePath(QStringLiteral("lista.txt"));
    d->SaveDialog1 = [&] { return txt; };
    d->BitBtn2->click();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    ASSERT_EQ(lines.size(), 6 + 5 + 1 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Wydruk zdarzeń obiektu: Sklep  (HalkV4)"));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("   5 ")));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("   9 ")));
    EXPECT_EQ(lines[11], QStringLiteral("- KONIEC WYDRUKU -"));

    // A text file that cannot be written says so.
    {
        test::MessageRecorder boxes;
        d->SaveDialog1 = [&] { return dir.filePath(QStringLiteral("brak/lista.txt")); };
        d->BitBtn2->click();
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_TRUE(boxes.Messages()[0].text.startsWith(QStringLiteral("Nie udało się zapisać pliku tekstowego")));
    }
    // A cancelled save dialog writes nothing.
    d->SaveDialog1 = [] { return QString(); };
    d->BitBtn2->click();
}

TEST_F(EventWindowsTest, PrintingToAPdfFileFromTheDialogAsAUserDoes)
{
    // No printer is installed: the event list's "Drukuj", the print dialog's
    // "Drukuj", then the system's print dialog, where the user chooses a PDF
    // file and turns the paper, so that fewer lines fit on a page than were
    // counted for.
    test::TestShellHost shell; // the print path shows the shell's deferred message
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 45)));
    TFormEV* list = EventListWindow();
    list->show();
    FormDrukuj = new TFormDrukuj(list);
    ASSERT_TRUE(FormDrukuj->Printer().printerName().isEmpty()) << "this machine has no printer";
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    int pagesBefore = 0;
    bool systemDialogShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(FormDrukuj->isVisible());
        pagesBefore = FormDrukuj->PageCount();
        QTimer::singleShot(0, [&] {
            auto* pd = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pd, nullptr) << "the system's print dialog comes up";
            systemDialogShown = true;
            auto* printers = pd->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = pd->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(printers && file);
            const int toFile = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
            ASSERT_GE(toFile, 0);
            printers->setCurrentIndex(toFile);
            file->setText(pdf);
            // The paper turned in the dialog.
            QObject::connect(pd, static_cast<void (QPrintDialog::*)(QPrinter*)>(&QPrintDialog::accepted), pd,
                             [](QPrinter* p) { p->setPageOrientation(QPageLayout::Landscape); });
            pd->accept();
        });
        FormDrukuj->BitBtn2->click();
        if (FormDrukuj->isVisible()) FormDrukuj->reject();
    });
    list->BitBtn2Click();
    ASSERT_TRUE(systemDialogShown);
    EXPECT_EQ(pagesBefore, 1);
    EXPECT_GT(FormDrukuj->PageCount(), pagesBefore) << "counted again for the paper chosen";

    const QString text = test::PdfText(pdf);
    ASSERT_FALSE(text.startsWith(QStringLiteral("<pdftotext failed>")));
    EXPECT_EQ(test::PdfPages(pdf), FormDrukuj->PageCount());
    EXPECT_TRUE(text.contains(QStringLiteral("Sklep")));
    EXPECT_TRUE(text.contains(QStringLiteral("Przeciążenie wyjścia OUT3")));
    EXPECT_TRUE(text.contains(QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ")));
    EXPECT_TRUE(text.contains(QStringLiteral("- KONIEC WYDRUKU -"))) << "never cut short";
    EXPECT_TRUE(text.contains(QStringLiteral("Strona: 1")));
    // Its title, and the date in the program's language whatever the system's.
    EXPECT_EQ(test::PdfTitle(pdf), QStringLiteral("Zelmont - wydruk listy zdarzeń"));
    const QDate today = QDate::currentDate();
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    EXPECT_TRUE(text.contains(polish.toString(today, QLocale::ShortFormat)) ||
                text.contains(polish.toString(today.addDays(-1), QLocale::ShortFormat)))
        << qPrintable(text.left(300));
    EXPECT_FALSE(text.contains(QLocale::c().monthName(today.month(), QLocale::ShortFormat)));
}

TEST_F(EventWindowsTest, ListFollowsTheOpenDataSet)
{
    // The same event file name in the data directory and in another folder.
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 9)));
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ExternalDataFolder = other.path() + u'/';
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 3)));
    EXPECT_TRUE(QFile::exists(other.filePath(EventFileName)));

    EventListWindow()->show();
    EXPECT_EQ(EventList.size(), 4u); // three events and the separator of the other folder's file
    ExternalDataFolder.clear();
    FormEV->FormShow();
    EXPECT_EQ(EventList.size(), 10u);

    // Another data set opened: its own event file, and its name on the printout.
    EventFileName = QStringLiteral("Dom.E04");
    DataFileName = QStringLiteral("Dom.C04");
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(20, 21)));
    FormEV->FormShow();
    EXPECT_EQ(EventList.size(), 3u);
    test::TestShellHost shell;
    shell.statusText = QStringLiteral("DaxV4");
    const QString txt = dir.filePath(QStringLiteral("dom.txt"));
    QTimer::singleShot(0, FormEV, [&] {
        ASSERT_NE(FormDrukuj, nullptr);
        FormDrukuj->CB_TextFile->setChecked(true);
        FormDrukuj->SaveDialog1 = [&] { return txt; };
        FormDrukuj->BitBtn2->click();
        if (FormDrukuj->isVisible()) FormDrukuj->reject();
    });
    FormEV->BitBtn2Click();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(u'\n').value(0),
              QStringLiteral("Wydruk zdarzeń obiektu: Dom  (DaxV4)"));
}

TEST_F(EventWindowsTest, ListFitsAColumnOnATitleDoubleClick)
{
    // (The placement kept across starts is tested through the program's
    // closing, tests/app.)
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, test::SystemEventBuffer(1, 9)));
    TFormEV* w = EventListWindow();
    w->show();
    w->SGEV->setColumnWidth(3, 500);

    // A double click on the description's title fits the column to its texts.
    emit w->SGEV->horizontalHeader()->sectionDoubleClicked(3);
    const int fitted = w->SGEV->columnWidth(3);
    EXPECT_LT(fitted, 500);
    EXPECT_GT(fitted, QFontMetrics(w->SGEV->font()).horizontalAdvance(Cell(2, 3).trimmed()));
}

} // namespace
} // namespace zel
