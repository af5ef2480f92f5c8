// Event printout: the printed lines, the ranges (all, first pages, the
// selection), the text file, and the pages as printed into a PDF file and
// read back with pdftotext.
#include "core/globals.h"
#include "events/event_printout.h"
#include "event_test_support.h"
#include "test_support.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zel {
namespace {

// Events numbered 1..count as the list holds them (newest first): event i is
// system event (i % 45) on day 1 + i % 28 of March.
EventRecordList MakeList(int count)
{
    EventRecordList l;
    for (int i = 0; i < count; ++i) {
        EventFileRecord r;
        r.event = {0x35, 0x14, uint8_t(0xA0 | (1 + i % 28)), uint8_t(i % 45)};
        l.push_back(r);
    }
    return l;
}

class EventPrintoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PanelType = 4;
        ASSERT_TRUE(dir.isValid());
    }
    EventPrintSetup Setup(const EventRecordList& l) const
    {
        EventPrintSetup s;
        s.list = &l;
        s.dataSetName = QStringLiteral("Sklep");
        s.description = QStringLiteral("Lista zdarzeń : wszystkie zdarzenia");
        s.versionText = QStringLiteral("Halk v4");
        s.printedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        return s;
    }
    // Prints into a PDF and returns its text, pages separated by form feeds.
    QString PrintToPdfText(EventPrintSetup s, bool measure = true)
    {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (measure) {
            const EventPageCount c = MeasureEventPages(printer, int(s.list->size()));
            s.linesPerPage = c.linesPerPage;
            if (s.range == EventPrintRange::All) s.pages = c.pageCount;
            s.pageLimit = c.pageCount;
        }
        QString why;
        EXPECT_TRUE(PrintEventList(printer, s, &why)) << why.toStdString();
        const QString text = zel::test::PdfText(pdf);
        EXPECT_FALSE(text.startsWith(QStringLiteral("<pdftotext failed>")));
        return text;
    }
    static int Pages(const QString& text) { return int(text.count(u'\f')); }
    QTemporaryDir dir;
};

TEST_F(EventPrintoutTest, LinesAndHeader)
{
    const EventRecordList l = MakeList(3);
    const QString line = EventPrintLine(l, 2);
    EXPECT_EQ(line.size(), 118);
    EXPECT_EQ(line.trimmed(), QStringLiteral("3  3/03 21:40  Utrata zegara                  - (S)"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("   3  3/03 21:40  Utrata")));
    EXPECT_EQ(EventPrintLine(MakeList(1000), 999).left(5), QStringLiteral("1000 "));
    EXPECT_EQ(EventPrintLine(MakeList(10000), 9999).left(6), QStringLiteral("10000 "));
    // A discontinuity record keeps its blanks.
    EventRecordList sep(1);
    EXPECT_EQ(EventPrintLine(sep, 0).trimmed(), QStringLiteral("1              NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ"));

    const QString h = EventColumnHeaderLine();
    EXPECT_EQ(h.size(), 117);
    EXPECT_TRUE(h.startsWith(QStringLiteral("  Nr Data   Godz.     Zdarzenie                      Szczegóły")));
    EXPECT_EQ(EventPrintEndLine(), QString(45, u' ') + QStringLiteral("- KONIEC WYDRUKU -"));
}

TEST_F(EventPrintoutTest, TextFileRanges)
{
    const EventRecordList l = MakeList(50);
    EventPrintSetup all = Setup(l);
    all.linesPerPage = 10;
    all.pages = all.pageLimit = 6;
    const QStringList a = EventTextFileLines(all);
    ASSERT_EQ(a.size(), 6 + 50 + 1);
    EXPECT_EQ(a[0], QStringLiteral("Wydruk zdarzeń obiektu: Sklep  (Halk v4)"));
    EXPECT_EQ(a[1], QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_TRUE(a[2].startsWith(QStringLiteral("Data wydruku: ")));
    EXPECT_EQ(a[3], QString());
    EXPECT_EQ(a[4], EventColumnHeaderLine());
    EXPECT_EQ(a[5], QString(117, u'-'));
    EXPECT_EQ(a[6], EventPrintLine(l, 0));
    EXPECT_EQ(a.last(), QStringLiteral("- KONIEC WYDRUKU -"));

    // Two of six pages: the events those pages hold, then the end marker.
    EventPrintSetup pages = all;
    pages.range = EventPrintRange::Pages;
    pages.pages = 2;
    const QStringList p = EventTextFileLines(pages);
    ASSERT_EQ(p.size(), 6 + 20 + 1);
    EXPECT_TRUE(p[6 + 19].startsWith(QStringLiteral("  20 ")));
    // All pages chosen: the whole list.
    pages.pages = 6;
    EXPECT_EQ(EventTextFileLines(pages).size(), 6 + 50 + 1);

    // Rows 5 to 9 selected: lines 5 to 9, then the end marker, whatever the page box says.
    EventPrintSetup sel = all;
    sel.range = EventPrintRange::Selection;
    sel.firstSelected = 4;
    sel.lastSelected = 8;
    sel.pages = 1;
    const QStringList s = EventTextFileLines(sel);
    ASSERT_EQ(s.size(), 6 + 5 + 1);
    EXPECT_TRUE(s[6].startsWith(QStringLiteral("   5 ")));
    EXPECT_TRUE(s[10].startsWith(QStringLiteral("   9 ")));

    // An empty list.
    const EventRecordList none;
    EventPrintSetup empty = Setup(none);
    EXPECT_EQ(EventTextFileLines(empty).size(), 7);
}

TEST_F(EventPrintoutTest, TextFileIsUtf8WithLf)
{
    const QString path = dir.filePath(QStringLiteral("lista.txt"));
    QString why;
    {
        const test::NoUmask open; // the list is private all the same
        ASSERT_TRUE(WriteEventTextFile(path, {QStringLiteral("Zdarzenia: łódź"), QStringLiteral("x")}, &why));
    }
    EXPECT_EQ(test::FileMode(path), 0600);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The platform's text file, as a Linux editor reads it.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Zdarzenia: łódź\nx\n"));
    f.close();

    // A file that cannot be written says why and leaves what was there.
    EXPECT_FALSE(WriteEventTextFile(dir.filePath(QStringLiteral("brak/lista.txt")), {QStringLiteral("a")}, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(EventPrintoutTest, PdfPagesOfTheWholeList)
{
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
    probe.setPageSize(QPageSize(QPageSize::A4));
    const int lpp = MeasureEventPages(probe, 0).linesPerPage;
    ASSERT_GT(lpp, 20);

    // Exactly one page's worth of lines: a second page holds only the end marker.
    const EventRecordList l = MakeList(lpp);
    const QString text = PrintToPdfText(Setup(l));
    EXPECT_EQ(Pages(text), 2);
    const QStringList pages = text.split(u'\f');
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Strona: 1")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Strona: 2")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("KONIEC WYDRUKU")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("- KONIEC WYDRUKU -")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Sklep")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Lista zdarzeń : wszystkie zdarzenia")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("System alarmowy:")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Halk v4")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Data wydruku:")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Szczegóły")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Awaria zasilania sieciowego")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Powrót zasilania sieciowego")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Szczegóły")));

    // An empty list: one page with the header and the end marker.
    const EventRecordList none;
    const QString e = PrintToPdfText(Setup(none));
    EXPECT_EQ(Pages(e), 1);
    EXPECT_TRUE(e.contains(QStringLiteral("- KONIEC WYDRUKU -")));
    EXPECT_TRUE(e.contains(QStringLiteral("Zdarzenie")));
}

TEST_F(EventPrintoutTest, PdfFirstPagesAndSelection)
{
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
    probe.setPageSize(QPageSize(QPageSize::A4));
    const int lpp = MeasureEventPages(probe, 0).linesPerPage;

    // Two of five pages: two full pages, no end marker.
    const EventRecordList l = MakeList(5 * lpp - 1);
    EventPrintSetup s = Setup(l);
    s.range = EventPrintRange::Pages;
    s.pages = 2;
    const QString two = PrintToPdfText(s);
    EXPECT_EQ(Pages(two), 2);
    EXPECT_FALSE(two.contains(QStringLiteral("KONIEC WYDRUKU")));
    EXPECT_TRUE(two.contains(QString::number(2 * lpp) + QStringLiteral(" ")));
    EXPECT_FALSE(two.contains(QStringLiteral(" ") + QString::number(2 * lpp + 1) + QStringLiteral(" ")));

    // A selection longer than the page box: printed to its end.
    EventPrintSetup sel = Setup(l);
    sel.range = EventPrintRange::Selection;
    sel.firstSelected = 4;
    sel.lastSelected = 4 + lpp + 10;
    sel.pages = 1;
    const QString selText = PrintToPdfText(sel);
    EXPECT_EQ(Pages(selText), 2);
    EXPECT_TRUE(selText.contains(QStringLiteral("- KONIEC WYDRUKU -")));
    const QStringList lines = selText.split(u'\n');
    auto numbered = [&](int n) {
        const QString prefix = QString::number(n) + QStringLiteral(" ");
        return std::any_of(lines.begin(), lines.end(), [&](const QString& x) { return x.trimmed().startsWith(prefix) && x.contains(u'/'); });
    };
    EXPECT_FALSE(numbered(4));
    EXPECT_TRUE(numbered(5));
    EXPECT_TRUE(numbered(5 + lpp + 10));
    EXPECT_FALSE(numbered(6 + lpp + 10));
}

} // namespace
} // namespace zel
