// The Zol editor in the whole program, and its printout: "Dane" on a Zol
// data set opens TFormZol; the options and monitoring sections of ZolVersion
// 7, 8 and 9 printed through the main window's print commands into a PDF,
// read back with pdftotext; the "Wydruki" dialog prints the family's three
// sections as one job. No print changes PanelData or PanelDataCopy.
#include "app/app_startup.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/print_section_dialog.h"
#include "app/wiring.h"
#include "commands_fixture.h"
#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/grid_printout.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/common/field_rows.h"
#include "editors/zol/zol_editor_window.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

// Polish texts in the tables below are plain literals, so they must go through fromUtf8 to match
// the accented letters read back from the PDF.
QString U(const char* s) { return QString::fromUtf8(s); }
// Writes the byte straight into the parameter's element at the index, past the editor's controls,
// so it has to happen before the page or printout that should show it.
void Put(const ParamDef& p, int index, uint8_t value) { FieldRef::Param(p, index).SetByte(0, value); }

// The fixture data: a few options set, values the pages show in another
// form than they are kept, names, codes and times.
void FillFixture()
{
    Put(iOpcje1, 0, 0x01);   // CB1_0
    Put(iOpcje3, 0, 0x00);   // CB3_1 unchecked
    Put(iOpcjeT1, 0, 0x11);  // CB4_0, tone dialling
    Put(iOpcjeT1, 1, 0x01);  // CB5_0, CB5_1 unchecked
    Put(iOpcje5, 0, 0x01);   // CB7_0
    // Only the low three bits are the number shown: 0x0B & 7 = 3. The bit above them has to
    // survive a print, which the first test checks by reading 0x0B again.
    Put(IleDzwonk, 0, 0x0B); // shows 3
    // The top bit gives the minus and the rest, 0x13, is read by its digits as 13.
    Put(kor_RTC, 0, 0x93);   // -13
    Put(iCzasNaWy, 0, 45);
    // Kept in steps of four seconds, 30 * 4 = 120, as is OpznOut2 below, 10 * 4 = 40.
    Put(iCzasAlSygn, 0, 30); // 120 s
    Put(OpznOut2, 0, 10);    // 40 s from version 8
    Put(TypOut2, 0, 3);
    Put(OkresZaw, 0, 12);
    Put(iMaxBrakAC, 0, 7);
    // The identifier is read digit by digit from the two bytes: 0x12 and 0x30 print as 123, with
    // the last half byte left out.
    Put(IdCentr, 0, 0x12);
    Put(IdCentr, 1, 0x30);
    Put(iFormatS1, 0, 0x2E);
    Put(KodyAlWe, 0, 0x3A);
    Put(KdSyst1, 0, 0x41);
    // Hour and minute are kept as decimal digits in hex, so 0x07 and 0x45 print as 07:45.
    Put(CzasTMO, 0, 0x07);
    Put(CzasTMO, 1, 0x45);
    // Minutes come first, then hours, then days, the reverse of the printed order: 03, 02, 01
    // print as "01 dni 02 godz. 03 min."
    Put(OkresTMO, 0, 0x03);
    Put(OkresTMO, 1, 0x02);
    Put(OkresTMO, 2, 0x01);
    WriteNameField(PanelData, OpisWe0.a, 1, QStringLiteral("Drzwi"));
    WriteNameField(PanelData, OpisUzM.a, 1, QStringLiteral("Szef"));
    WritePhoneNumberZol(QStringLiteral("5551"), PanelData, NrStacji1.a);
}

// The member initialisers copy both global arrays at the moment of construction. A Snapshot made
// before a command and compared with a fresh Snapshot() after it therefore shows whether any byte
// of either array changed.
struct Snapshot {
    std::array<uint8_t, kPanelDataSize> data = PanelData, copy = PanelDataCopy;
    bool operator==(const Snapshot&) const = default;
};

// Runs the tests on the program's real forms and wiring. Neither pointer owns its window: main
// goes with the permanent forms, and editor is taken again from FormZol by each Open.
struct ZolPrintoutTest : CommandsFixture {
    TForm1* main = nullptr;
    TFormZol* editor = nullptr;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        UseShippedDefinitionFiles();
        main = CreatePermanentForms();
        WireProgram();
        // User 1 gets all rights and is logged in, so that missing rights cannot be the reason a
        // command does nothing.
        UserTable[1].Rights = rtAll;
        LoggedUser = 1;
    }
    void TearDown() override
    {
        // The hooks and the printer's file name are global to the program and would carry one
        // test's PDF path into the next.
        SetPrintPreviewHook(nullptr);
        SetPrinterSetupHook(nullptr);
        ProgramPrinter()->setOutputFileName(QString());
        CloseServiceWindow(FormZol);
        // No event loop runs here, so deletions put off by the close are carried out by hand,
        // before the permanent forms go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1) DestroyPermanentForms();
        PanelPhoneNumber.clear();
        CommandsFixture::TearDown();
    }

    // A new Zol data set of the version with the fixture, in the editor "Dane" opens.
    void Open(int version)
    {
        ASSERT_TRUE(NewDataSet(80));
        // The version and the fixture are set after NewDataSet, which fills in the template's
        // data, and before Dane1Click, so that the editor opens on these values.
        ZolVersion = uint8_t(version);
        FillFixture();
        Dane1Click();
        editor = dynamic_cast<TFormZol*>(FormZol);
        ASSERT_TRUE(editor) << "Dane opens the Zol editor";
        // Cleared last, so that a test's check for no messages covers only what came after the
        // editor opened.
        messages->Clear();
    }

    QString PrintSingle(void (*command)(), const QString& name)
    {
        const QString pdf = tmp.path() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        // Stands in for the preview: it turns the printer to a PDF file and paints into it at
        // once. The path is captured by value because the hook stays set after this method
        // returns.
        SetPrintPreviewHook([pdf](QPrinter* p, const std::function<void(QPrinter*)>& paint) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            paint(p);
            return true;
        });
        bool previewed = false;
        // Set up before the command, because the command does not return until its window is
        // closed. The timer fires in the event loop running meanwhile and clicks the button; if
        // the window never showed, previewed stays false and the check below fails.
        QTimer::singleShot(0, [&previewed] {
            previewed = FormDrukSG && FormDrukSG->isVisible();
            if (previewed) FormDrukSG->BitBtn1->click();
        });
        const Snapshot before;
        command();
        EXPECT_TRUE(previewed) << qPrintable(name);
        EXPECT_TRUE(Snapshot() == before) << qPrintable(name) << ": the printout changed the data";
        return PdfText(pdf);
    }

    // The cells printed side by side on one line of the PDF's text.
    static bool Printed(QString pdf, const QStringList& cells)
    {
        // The PDF's text may hold the single characters for joined "fi" and "fl", which would keep
        // a word such as "Identyfikator" from matching.
        pdf.replace(QChar(0xFB01), QStringLiteral("fi"));
        pdf.replace(QChar(0xFB02), QStringLiteral("fl"));
        QStringList parts;
        for (QString cell : cells) {
            // Escaping turns a space into a backslash and a space, which the next line replaces
            // with \s+, so that words match however wide the gap between them comes out. It must
            // follow simplified(), which leaves single spaces only.
            cell = QRegularExpression::escape(cell.simplified());
            cell.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
            parts << cell;
        }
        // Without anchors the cells may stand anywhere in the text, so a row needs to name only
        // the neighbouring cells that matter, in their order from left to right.
        const QRegularExpression line(parts.join(QStringLiteral("\\s+")), QRegularExpression::MultilineOption);
        return line.match(pdf).hasMatch();
    }
};

// A line expected from ZolVersion from up to and including to. A line whose text depends on the
// version has one Row for each range: {7, 7} with "---" and {8, 9} with "40 sek.", for example.
struct Row {
    int from, to; // versions
    QStringList cells;
};

void ExpectRows(const QString& pdf, int version, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        if (version < r.from || version > r.to) continue;
        EXPECT_TRUE(ZolPrintoutTest::Printed(pdf, r.cells))
            << "ZolVersion " << version << ": no line " << qPrintable(r.cells.join(QStringLiteral(" | "))) << "\n"
            << qPrintable(pdf);
    }
}

// The values follow from FillFixture, so a change there has to be carried over here. "---" stands
// where the version has no such setting.
const std::vector<Row> kOptions = {
    {7, 9, {U("OPCJE MANIPULATORA"), U("OPCJE DIALERA")}},
    {7, 9, {U("Dozwolony alarm NAPAD"), U("Tak"), U("Monitorowanie"), U("Tak")}},
    {7, 9, {U("Cichy alarm NAPAD"), U("Nie"), U("Downloading z zewnątrz"), U("Tak")}},
    {7, 9, {U("Wybieranie"), U("Tonowe")}},
    {7, 9, {U("Podwójne wywołanie"), U("Nie")}},
    {7, 9, {U("Ilość dzwonków:"), U("3")}},
    {7, 7, {U("sygn. awarii do przeglądu"), U("---")}},
    {8, 9, {U("sygn. awarii do przeglądu"), U("Tak")}},
    {7, 8, {U("sygn. pam. alamu do przeglądu"), U("---")}},
    {9, 9, {U("sygn. pam. alamu do przeglądu"), U("Nie")}},
    {7, 9, {U("Użytk. 5  - wył. tylko gdy zał."), U("Nie")}},
    {7, 9, {U("Czas na wyjście: (sek.)"), U("45")}},
    {7, 9, {U("Korekta zegara (sek./24h)"), U("-13")}},
    {7, 9, {U("1"), U("Drzwi")}},
    {7, 9, {U("M"), U("Szef")}},
    {7, 9, {U("ALM"), U("Wyzwala wyjście OUT1")}},
    {7, 9, {U("A3"), U("Automatycznie blokowana po 3 alarmach (AUTORESET 3)")}},
    {7, 9, {U("WYJŚCIE ALARMOWE OUT1")}},
    {7, 9, {U("Czas alarmowania:"), U("120 sek.")}},
    {7, 7, {U("Odwrotna polaryzacja"), U("---"), U("Opóźnienie sygn.:"), U("---")}},
    {8, 9, {U("Odwrotna polaryzacja"), U("Nie"), U("Opóźnienie sygn.:"), U("40 sek.")}},
};

// The same lines are expected of all three versions. They too follow from FillFixture: "Drzwi" and
// "Szef" are the names written there, and 3A and 41 its code bytes in hex.
const std::vector<Row> kMonitoring = {
    {7, 9, {U("Monitorowanie: Tak"), U("Identyfikator centrali: 123")}},
    {7, 9, {U("1:"), U("5551")}},
    {7, 9, {U("Okres zawieszania monitorowania:"), U("12 min.")}},
    {7, 9, {U("Opóźnienie zgłoszenia awarii zasilania AC:"), U("7 min.")}},
    {7, 9, {U("Transmisje testowe o godzinie:"), U("07:45")}},
    {7, 9, {U("Transmisje testowe co:"), U("01 dni 02 godz. 03 min.")}},
    {7, 9, {U("1: Drzwi"), U("3A")}},
    {7, 9, {U("M : Szef")}},
    {7, 9, {U("Awaria zasilania AC"), U("41")}},
    {7, 9, {U("Restart centrali"), U("---")}},
};

} // namespace

TEST_F(ZolPrintoutTest, TheSectionsOfEachVersionPrintTheirCellTexts)
{
    for (int version : {7, 8, 9}) {
        SCOPED_TRACE(version);
        Open(version);
        const QString n = QString::number(version);
        // The version is part of the file name, so a print that fails cannot be covered by the PDF
        // of the round before.
        QString pdf = PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje") + n);
        EXPECT_TRUE(Printed(pdf, {U(" :  Opcje / Nazwy / Wejścia / Wyjścia")})) << qPrintable(pdf);
        ExpectRows(pdf, version, kOptions);
        pdf = PrintSingle(&Monitorowanie1Click, QStringLiteral("monitorowanie") + n);
        EXPECT_TRUE(Printed(pdf, {U(" :  Monitorowanie")})) << qPrintable(pdf);
        ExpectRows(pdf, version, kMonitoring);
        // The values the pages show in another form are where they were.
        EXPECT_EQ(ParamByte(IleDzwonk), 0x0B);
        EXPECT_EQ(ParamByte(IdCentr, 1), 0x30);
        EXPECT_EQ(ParamByte(iFormatS1), 0x2E);
        EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    }
}

TEST_F(ZolPrintoutTest, AnOutputSplitByAPageBreakGoesOnUnderItsOwnHeading)
{
    Open(8);
    // The outputs' delays tell their rows apart.
    Put(iCzasOpSygn, 0, 3);
    // With OpznOut2 at 10 from the fixture, the three outputs hold 3, 10 and 7. Equal values would
    // let one output's row match the text of another.
    Put(OpznOut3, 0, 7);
    // Printed only to fill FormDrukSG with its grids; the PDF's text is not used. The loop below
    // prints the same grids again on other page sizes.
    PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje"));
    const PrintGridSet grids = FormDrukSG->GridData();
    const PrintGrid& outputs = grids[3];
    // Each output's heading row and a row of its block below it.
    struct Block {
        int heading, row;
    };
    // Row numbers in the outputs grid, fixed by its layout. The check on OUT3 below fails first if
    // rows are added or moved.
    const Block blocks[] = {{0, 2}, {5, 7}, {9, 11}};
    QStringList headings;
    for (const Block& b : blocks) headings << outputs.Cell(0, b.heading);
    ASSERT_TRUE(headings[2].endsWith(QStringLiteral("OUT3"))) << qPrintable(headings.join(u'|'));
    // Blank cells are left out because they leave no text in the PDF, and the gaps between the
    // others match any white space.
    auto rowLine = [&](int row) {
        QStringList cells;
        for (int c = 0; c < outputs.ColCount(); ++c)
            if (!outputs.Cell(c, row).trimmed().isEmpty()) cells << QRegularExpression::escape(outputs.Cell(c, row).simplified());
        return QRegularExpression(cells.join(QStringLiteral("\\s+")).replace(QStringLiteral("\\ "), QStringLiteral("\\s+")));
    };

    // Pages ever shorter, by half a printed row, move the page break over
    // every row of the outputs.
    const double rowMm = [] {
        // Nothing is drawn on the probe; it only gives the font's height at the 600 dots per inch
        // used below. A row is that height plus 10 dots, turned into millimetres: a height of 90
        // would give 100 * 25.4 / 600 = 4.23 mm.
        QPdfWriter probe(QStringLiteral("/dev/null"));
        probe.setResolution(600);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        return (QFontMetrics(font, &probe).height() + 10) * 25.4 / 600;
    }();
    bool out3Split = false;
    // Sixty steps of half a row shorten the page by up to 29.5 rows. The search ends at the first
    // height that splits OUT3, and the rows are checked against their headings at every height
    // tried until then.
    for (int step = 0; step < 60 && !out3Split; ++step) {
        const double height = 297 - step * rowMm / 2;
        SCOPED_TRACE(height);
        const QString pdf = tmp.path() + QStringLiteral("/page%1.pdf").arg(step);
        {
            // The writer lives in its own block because the PDF is finished only when it is
            // destroyed, and the file is read right after.
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QSizeF(210, height), QPageSize::Millimeter));
            ASSERT_TRUE(FormDrukSG->PrintGridsTo(&writer));
        }
        const int pages = PdfPages(pdf);
        int out3Pages = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(pdf, page);
            if (text.contains(headings[2])) ++out3Pages;
            for (size_t k = 0; k < std::size(blocks); ++k) {
                const QRegularExpressionMatch m = rowLine(blocks[k].row).match(text);
                // The row is on another page, so there is nothing to compare here.
                if (!m.hasMatch()) continue;
                // The nearest output heading above the row is its own.
                qsizetype nearest = -1;
                QString above;
                for (const QString& h : headings) {
                    // Searches backwards from the row, so the largest position found is the
                    // closest heading. A heading not on the page gives -1 and never wins; if none
                    // is found, above stays empty and the check fails.
                    const qsizetype at = text.lastIndexOf(h, m.capturedStart());
                    if (at > nearest) nearest = at, above = h;
                }
                EXPECT_EQ(above.toStdString(), headings[qsizetype(k)].toStdString())
                    << "page " << page << " of " << pages << ":\n" << qPrintable(text);
            }
        }
        // The heading on two pages means that the block was cut and its heading printed again on
        // the second.
        out3Split = out3Pages == 2;
    }
    EXPECT_TRUE(out3Split) << "no page height split the block of OUT3";

    // The first grid: the service options below the dialer options, the
    // user names below the input names. The row a page break puts first on
    // the next page, and the heading printed above it in a column.
    test::ExpectContinuationHeadings(grids[0], {
        {9, 0, "OPCJE MANIPULATORA"}, {9, 3, "OPCJE DIALERA"}, {9, 7, "Użytkownik"},
        {11, 3, ""}, // the service options begin with their own heading
        {13, 0, "OPCJE MANIPULATORA"}, {13, 3, "OPCJE SERWISOWE"}, {4, 7, "Nazwa wejścia"},
    });
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(ZolPrintoutTest, TheDialogPrintsTheFamilysSectionsAsOneJob)
{
    Open(8);
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    QStringList lines;
    // Two lines more than the fifteen that reach down to "Uwagi:", so that a section of fixed
    // length would lose the last ones.
    for (int i = 1; i <= 17; ++i) lines << QStringLiteral("wiersz %1").arg(i);
    memo->setPlainText(lines.join(u'\n'));
    const QString pdf = tmp.path() + QStringLiteral("/wszystko.pdf");
    // The file is named once, for the whole job. Sections printed as separate jobs would each
    // write this file anew, and the checks below would miss the earlier ones.
    SetPrinterSetupHook([pdf](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return true;
    });
    for (QCheckBox* c : {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                         FormPrn->CheckBox7, FormPrn->CheckBox8})
        c->setChecked(true);
    QTimer::singleShot(0, [] {
        if (FormPrn->isVisible()) FormPrn->BitBtn2->click();
    });
    // Taken after the text and the check boxes are set, so that only the print itself is judged.
    const Snapshot before;
    PopupMenuPrnPopup();
    Wybr1Click();
    EXPECT_TRUE(Snapshot() == before);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(Printed(text, {U("Nazwa:"), U("wiersz 1")})) << qPrintable(text);
    EXPECT_TRUE(Printed(text, {U("wiersz 17")})) << "the information section is as long as the text";
    EXPECT_TRUE(Printed(text, {U("Uwagi:"), U("wiersz 15")}));
    EXPECT_TRUE(Printed(text, {U(" :  Opcje / Nazwy / Wejścia / Wyjścia")}));
    EXPECT_TRUE(Printed(text, {U(" :  Monitorowanie")}));
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(ZolPrintoutTest, ANewZolDataSetRefreshesTheEditorAndAnotherFamilysClosesIt)
{
    main->show(); // a window closes on a load only while it shows
    Open(8);
    ASSERT_TRUE(editor->IsShowing());
    // The page holding SE_dz has to be in view, since that is the page the load is expected to
    // refresh.
    editor->ShowPage(QStringLiteral("TabSheet2"));
    auto* rings = editor->findChild<QSpinBox*>(QStringLiteral("SE_dz"));
    ASSERT_TRUE(rings);
    EXPECT_EQ(rings->value(), 3);
    ASSERT_TRUE(NewDataSet(80)); // the template's data, shown on the page in view
    // The same window must still be there: refreshed by the load, not closed and opened again.
    EXPECT_EQ(FormZol, static_cast<ZolEditorServices*>(editor));
    EXPECT_EQ(rings->value(), ParamByte(IleDzwonk) & 7);
    ASSERT_TRUE(NewDataSet(4));
    // The closed window is deleted only when its posted deletion is handled, so this has to come
    // before the check of FormZol.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormZol, nullptr) << "data of the Halk family close the Zol editor";
    // The window is gone, and the fixture's pointer to it must not be used again.
    editor = nullptr;
}
