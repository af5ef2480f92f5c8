#include "core/grid_printout.h"
#include "test_support.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zel;
using zel::test::PdfPages;
using zel::test::PdfText;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

PrintGrid MakeGrid(int cols, int rows, const QString& prefix)
{
    PrintGrid g;
    g.colWidths.assign(size_t(cols), 30);
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> row;
        for (int c = 0; c < cols; ++c)
            row.push_back(QStringLiteral("%1%2_%3").arg(prefix).arg(r).arg(c));
        g.rows.push_back(row);
    }
    return g;
}

PrintGridSet OnlyFirst(PrintGrid g)
{
    PrintGridSet set;
    set[0] = std::move(g);
    for (int i = 1; i < 4; ++i) set[size_t(i)].visible = false;
    return set;
}

struct Printed {
    GridPrintResult result;
    int pageWidth = 0;
};

// Prints a set into an in-memory PDF at 600 dpi (what the program's printer uses).
Printed PrintToMemory(const PrintGridSet& set, GridPrintStyle style = GridPrintStyle::Grids)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    GridPrintJob job(&writer);
    Printed out;
    if (!job.Active())
        return out;
    out.pageWidth = job.PageWidth();
    out.result = PrintGridSetInto(job, set, QStringLiteral("HalkV4 :  Opcje"), QStringLiteral("obiekt"), style);
    job.End();
    return out;
}

QString PrintToFile(const QString& path, const PrintGridSet& set, GridPrintStyle style = GridPrintStyle::Grids)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    GridPrintJob job(&writer);
    EXPECT_TRUE(job.Active());
    PrintGridSetInto(job, set, QStringLiteral("HalkV4 :  Opcje"), QStringLiteral("obiekt"), style);
    EXPECT_TRUE(job.End());
    return path;
}

// Rows of a one-grid printout that exactly fill the first page.
int RowsFillingFirstPage()
{
    for (int rows = 2; rows < 400; ++rows)
        if (PrintToMemory(OnlyFirst(MakeGrid(3, rows, QStringLiteral("r")))).result.pagesStarted == 1)
            return rows - 1;
    return -1;
}

} // namespace

TEST(GridPrintout, FormPrintsFramedCellsAndHeaderBoxToPdf)
{
    QTemporaryDir dir;
    TFormDrukSG form;
    form.ClearPrintGrids();
    form.PrintTitle = QStringLiteral("Magazyn");
    form.PrintHeaderLine = U("HalkV4 :  Wejścia / Wyjścia");
    form.SG->setColumnCount(3);
    form.SG->setRowCount(3);
    const char* cells[3][3] = {{"Nr", "Nazwa", "Typ"}, {"1", "Drzwi", "NO"}, {"2", "Okno", "NC"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) form.SG->setItem(r, c, new QTableWidgetItem(U(cells[r][c])));
    form.SGA->setVisible(false);
    form.SGB->setVisible(false);
    // A second visible grid copied from an editor grid, one column hidden.
    QTableWidget source(2, 3);
    source.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Strefa")));
    source.setItem(0, 1, new QTableWidgetItem(QStringLiteral("UKRYTE")));
    source.setItem(0, 2, new QTableWidgetItem(QStringLiteral("Czas")));
    source.setItem(1, 0, new QTableWidgetItem(QStringLiteral("A")));
    source.setItem(1, 2, new QTableWidgetItem(QStringLiteral("30s")));
    source.setColumnWidth(1, 0);
    TFormDrukSG::CopyGridForPrint(&source, form.SGC);

    const QString pdf = dir.filePath(QStringLiteral("grids.pdf"));
    QPrinter* printer = ProgramPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    ASSERT_TRUE(form.PrintGrids());

    const QString text = PdfText(pdf);
    for (const char* t : {"Nr", "Nazwa", "Typ", "Drzwi", "Okno", "NC", "Strefa", "Czas", "30s", "Magazyn",
                          "Data wydruku:", "System alarmowy:", "Strona:"})
        EXPECT_TRUE(text.contains(U(t))) << t;
    EXPECT_TRUE(text.contains(U("Wejścia / Wyjścia")));
    EXPECT_FALSE(text.contains(QStringLiteral("UKRYTE"))); // hidden column prints no text
    // Framed cells: the three columns of a row stand on one line in order.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Drzwi\\s+NO"))));
    EXPECT_EQ(PdfPages(pdf), 1);
    printer->setOutputFileName(QString());
}

TEST(GridPrintout, NarrowTablesReachSeventyPercentOfThePage)
{
    const Printed p = PrintToMemory(OnlyFirst(MakeGrid(2, 3, QStringLiteral("x"))));
    ASSERT_GT(p.pageWidth, 0);
    EXPECT_EQ(p.result.rightEdge, RoundHalfEven(0.7 * p.pageWidth));
    EXPECT_EQ(p.result.fontSize, kPrintFontSize);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
}

TEST(GridPrintout, WiderLaterGridDecidesFontAndRightEdge)
{
    PrintGrid narrow = MakeGrid(2, 2, QStringLiteral("n"));
    PrintGrid wide = MakeGrid(14, 2, QStringLiteral("wide_column_text_"));
    PrintGridSet both;
    both[0] = narrow;
    both[1] = wide;
    both[2].visible = both[3].visible = false;
    const Printed together = PrintToMemory(both);
    const Printed wideAlone = PrintToMemory(OnlyFirst(wide));
    EXPECT_GT(together.result.rightEdge, RoundHalfEven(0.7 * together.pageWidth));
    EXPECT_EQ(together.result.rightEdge, wideAlone.result.rightEdge);
    EXPECT_EQ(together.result.fontSize, wideAlone.result.fontSize);
    EXPECT_LT(together.result.fontSize, kPrintFontSize); // it had to shrink
}

TEST(GridPrintout, AGridOfMoreColumnsThanTheWidestTextsStaysInsideTheRightEdge)
{
    // Grid 1 has the wider texts (one "X" more); grid 2 of many columns of
    // one "X" each is wider with its spacing, and ran past the right edge
    // that grid 1 gave. Then the same twice as wide, which the page holds
    // only in a smaller size.
    for (const int columns : {45, 90}) {
        SCOPED_TRACE(columns);
        PrintGridSet set;
        set[0].colWidths = {30};
        set[0].rows.assign(3, {QStringList(columns + 1, QStringLiteral("X")).join(u' ')});
        set[1].colWidths.assign(size_t(columns), 30);
        set[1].rows.assign(3, std::vector<QString>(size_t(columns), QStringLiteral("X")));
        set[2].visible = set[3].visible = false;
        std::vector<PrintedText> printed;
        SetPrintedTextObserver([&printed](const PrintedText& t) { printed.push_back(t); });
        const Printed p = PrintToMemory(set);
        SetPrintedTextObserver({});
        ASSERT_GT(printed.size(), size_t(columns * 3));
        for (const PrintedText& t : printed) {
            EXPECT_TRUE(t.room.contains(t.extent)) << qPrintable(t.text);
            EXPECT_TRUE(t.frame.contains(t.room)) << qPrintable(t.text);
            EXPECT_LE(t.frame.right(), p.result.rightEdge);
        }
        EXPECT_GT(p.result.rightEdge, RoundHalfEven(0.7 * p.pageWidth));
        EXPECT_LE(p.result.rightEdge, p.pageWidth - kPrintLeft);
        if (columns == 90) EXPECT_LT(p.result.fontSize, kPrintFontSize);
    }
}

TEST(GridPrintout, FontFittingStopsAtTheSmallestSize)
{
    // 255 columns: the spacing alone is wider than the page.
    const Printed p = PrintToMemory(OnlyFirst(MakeGrid(255, 2, QStringLiteral("long_text_"))));
    EXPECT_EQ(p.result.fontSize, kSmallestPrintFontSize);
    // Columns beyond 255 are not printed and do not stop the printout.
    const Printed more = PrintToMemory(OnlyFirst(MakeGrid(300, 1, QStringLiteral("c"))));
    EXPECT_EQ(more.result.fontSize, kSmallestPrintFontSize);
}

TEST(GridPrintout, PageBreakRepeatsTheTitleRowOfAContinuingGrid)
{
    QTemporaryDir dir;
    PrintGrid g = MakeGrid(3, 150, QStringLiteral("r"));
    g.rows[0] = {QStringLiteral("TYTUL"), QStringLiteral("KOLUMNA"), QStringLiteral("OPIS")};
    const QString pdf = PrintToFile(dir.filePath(QStringLiteral("long.pdf")), OnlyFirst(g));
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("TYTUL"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Strona:"))) << page;
    }
    EXPECT_TRUE(PdfText(pdf, pages).contains(QStringLiteral("r149_2")));

    // The information box repeats no row.
    const QString info = PrintToFile(dir.filePath(QStringLiteral("info.pdf")), OnlyFirst(g), GridPrintStyle::Info);
    ASSERT_GE(PdfPages(info), 2);
    EXPECT_FALSE(PdfText(info, 2).contains(QStringLiteral("TYTUL")));
}

TEST(GridPrintout, AGridFillingThePageExactly)
{
    const int rows = RowsFillingFirstPage();
    ASSERT_GT(rows, 5);
    // Nothing follows: no further page.
    EXPECT_EQ(PrintToMemory(OnlyFirst(MakeGrid(3, rows, QStringLiteral("r")))).result.pagesStarted, 0);

    // A later grid follows: it starts the next page under the header box,
    // without the first grid's title row.
    QTemporaryDir dir;
    PrintGridSet set;
    set[0] = MakeGrid(3, rows, QStringLiteral("first"));
    set[0].rows[0][0] = QStringLiteral("PIERWSZA");
    set[1] = MakeGrid(3, 2, QStringLiteral("second"));
    set[2].visible = set[3].visible = false;
    const QString pdf = PrintToFile(dir.filePath(QStringLiteral("exact.pdf")), set);
    ASSERT_EQ(PdfPages(pdf), 2);
    const QString page2 = PdfText(pdf, 2);
    EXPECT_FALSE(page2.contains(QStringLiteral("PIERWSZA")));
    EXPECT_TRUE(page2.contains(QStringLiteral("second0_0")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Data wydruku:")));
}

TEST(GridPrintout, AContinuingGridRepeatsTheHeadingOfTheBlockItGoesOnWith)
{
    // Four columns; blocks under the whole rows 0 and 5, and under columns
    // 0..1 of row 9 (columns 2..3 stay in the block of row 5).
    PrintGrid g = MakeGrid(4, 12, QStringLiteral("r"));
    g.blockHeadings = {{0, 0, 3}, {5, 0, 3}, {9, 0, 1}};
    const std::vector<QString> none;
    struct Case {
        int next;
        std::vector<QString> expected; // empty: no row repeated
    };
    const Case cases[] = {
        {1, {"r0_0", "r0_1", "r0_2", "r0_3"}},
        {4, {"r0_0", "r0_1", "r0_2", "r0_3"}},
        {5, none}, // the block begins with its own heading
        {6, {"r5_0", "r5_1", "r5_2", "r5_3"}},
        {9, {"", "", "r5_2", "r5_3"}},
        {11, {"r9_0", "r9_1", "r5_2", "r5_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        const auto heading = ContinuationHeading(g, c.next);
        if (c.expected.empty()) {
            EXPECT_FALSE(heading.has_value());
            continue;
        }
        ASSERT_TRUE(heading.has_value());
        EXPECT_EQ(*heading, c.expected);
    }

    // Without block headings row 0 goes on every page, even an empty one.
    PrintGrid plain = MakeGrid(3, 8, QStringLiteral("p"));
    EXPECT_EQ(ContinuationHeading(plain, 6), (std::vector<QString>{"p0_0", "p0_1", "p0_2"}));
    plain.rows[0] = {QString(), QString(), QString()};
    EXPECT_EQ(ContinuationHeading(plain, 6), (std::vector<QString>{"", "", ""}));
    // A heading that would show only in a hidden column repeats no row.
    PrintGrid hidden = MakeGrid(2, 8, QStringLiteral("h"));
    hidden.blockHeadings = {{3, 0, 1}};
    hidden.rows[3][0].clear();
    hidden.colWidths[1] = 0;
    EXPECT_FALSE(ContinuationHeading(hidden, 5).has_value());
}

TEST(GridPrintout, ABlockSplitByAPageBreakGoesOnUnderItsOwnHeading)
{
    const int rows = RowsFillingFirstPage();
    ASSERT_GT(rows, 8);
    QTemporaryDir dir;
    auto print = [&](int secondHeading, const QString& name) {
        PrintGrid g = MakeGrid(3, rows + 6, QStringLiteral("r"));
        g.rows[0][0] = QStringLiteral("FIRSTBLOCK");
        g.rows[size_t(secondHeading)][0] = QStringLiteral("SECONDBLOCK");
        g.blockHeadings = {{0, 0, 2}, {secondHeading, 0, 2}};
        const QString pdf = PrintToFile(dir.filePath(name), OnlyFirst(g));
        EXPECT_EQ(PdfPages(pdf), 2);
        return PdfText(pdf, 2);
    };
    // The second block begins on the first page and goes on on the second:
    // under its own heading, not under the first block's.
    QString page2 = print(rows - 3, QStringLiteral("split.pdf"));
    EXPECT_TRUE(page2.contains(QStringLiteral("SECONDBLOCK"))) << qPrintable(page2);
    EXPECT_FALSE(page2.contains(QStringLiteral("FIRSTBLOCK"))) << qPrintable(page2);
    EXPECT_TRUE(page2.contains(QStringLiteral("r%1_2").arg(rows))) << qPrintable(page2);
    // The second block begins on the second page: its heading once, nothing above it.
    page2 = print(rows, QStringLiteral("begins.pdf"));
    EXPECT_EQ(page2.count(QStringLiteral("SECONDBLOCK")), 1) << qPrintable(page2);
    EXPECT_FALSE(page2.contains(QStringLiteral("FIRSTBLOCK"))) << qPrintable(page2);
    EXPECT_TRUE(page2.contains(QStringLiteral("r%1_2").arg(rows + 1))) << qPrintable(page2);
}

TEST(GridPrintout, TheFormKeepsTheSectionsBlockHeadingsUntilItIsCleared)
{
    TFormDrukSG form;
    PrintSectionData section = BeginPrintSection(QStringLiteral("Opcje"));
    section.grids[3] = MakeGrid(2, 6, QStringLiteral("c"));
    section.grids[3].blockHeadings = {{3, 0, 1}};
    form.FillSection(section);
    const PrintGridSet grids = form.GridData();
    ASSERT_EQ(grids[3].blockHeadings.size(), 1u);
    EXPECT_EQ(grids[3].blockHeadings[0].row, 3);
    EXPECT_EQ(grids[3].blockHeadings[0].col1, 1);
    EXPECT_TRUE(grids[0].blockHeadings.empty());
    form.ClearPrintGrids();
    EXPECT_TRUE(form.GridData()[3].blockHeadings.empty());
}

TEST(GridPrintout, PreviewSizesAndStacksTheVisibleGrids)
{
    TFormDrukSG form;
    form.SG->setColumnCount(2);
    form.SG->setRowCount(2);
    form.SG->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a rather long cell text")));
    form.SG->setColumnWidth(1, 0);
    form.SGA->setVisible(false);
    form.SGB->setRowCount(3);
    form.SGC->setVisible(false);
    form.FormShow();
    EXPECT_GT(form.SG->columnWidth(0), 60);
    EXPECT_EQ(form.SG->columnWidth(1), 0);             // hidden column stays hidden
    EXPECT_EQ(form.SG->height(), (18 + 1) * 2 + 3);
    EXPECT_EQ(form.SGB->y(), form.SG->height());        // SGA hidden: SGB right below SG
    EXPECT_EQ(form.SGB->height(), (18 + 1) * 3 + 3);
    // Empty columns shrink to 3, or to the width of a blank.
    EXPECT_EQ(form.SGB->columnWidth(0), std::max(3, QFontMetrics(form.SG->font()).horizontalAdvance(QLatin1Char(' '))));

    form.SG->item(0, 0)->setText(QStringLiteral("x"));
    form.ClearPrintGrids();
    EXPECT_TRUE(form.SG->item(0, 0)->text().isEmpty());
    EXPECT_EQ(form.SG->columnCount(), 2);
}

TEST(GridPrintout, PreviewCellsAreDrawnPlainWithTheirTextAtTheCorner)
{
    // SGDrawCell: the window colour, the window-text colour, the text 1 pixel
    // right of and 2 pixels below the cell's corner.
    TFormDrukSG form;
    form.SG->setColumnCount(2);
    form.SG->setRowCount(2);
    form.SG->setItem(0, 0, new QTableWidgetItem(QStringLiteral("WWW")));
    form.SG->setItem(1, 1, new QTableWidgetItem(QString()));
    form.SGA->setVisible(false);
    form.SGB->setVisible(false);
    form.SGC->setVisible(false);
    form.FormShow();
    form.SG->resize(form.SG->sizeHint().expandedTo(form.SG->size()));
    const QImage image = form.SG->viewport()->grab().toImage();
    const QColor base = form.SG->palette().color(QPalette::Base);

    // The cell's inside, without the grid lines at its right and bottom.
    const QRect cell = form.SG->visualItemRect(form.SG->item(0, 0)).adjusted(0, 0, -1, -1);
    int left = cell.right(), top = cell.bottom();
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == base) continue;
            if (qGray(c.rgb()) < qGray(base.rgb()) - 60) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    ASSERT_LT(left, cell.right()) << "the text is drawn";
    EXPECT_LE(left - cell.left(), 2) << "1 pixel in from the cell's left edge";
    EXPECT_GE(top - cell.top(), 2) << "2 pixels below the cell's top";
    const QFontMetrics fm(form.SG->font());
    EXPECT_LE(top - cell.top(), 2 + fm.ascent() - fm.capHeight() + 1);
    // A cell without text is the window colour throughout: no fixed-cell look.
    const QRect empty = form.SG->visualItemRect(form.SG->item(1, 1)).adjusted(0, 0, -1, -1);
    EXPECT_EQ(image.pixelColor(empty.center()), base);
    EXPECT_EQ(image.pixelColor(empty.left() + 1, empty.top() + 1), base);
}
