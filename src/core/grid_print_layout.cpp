/*
 * Draws a set of grids as ruled tables on the pages of a printer or PDF writer, under a boxed page
 * header. PrintGridSetInto leads the work: it wraps long texts for the information style, measures
 * the columns, shrinks the font until the widest grid fits, and then writes row by row. The
 * upright lines of a table are drawn only when its part of the page is complete. GridPrintJob
 * holds the painter and the page number, and its painting must have begun before anything is
 * drawn. Texts pass through PrintTextAt, which also reports them to an observer if one is set.
 */
#include "core/grid_print_layout.h"

#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace zel {

// A null device or one of another kind is left alone, since both casts then give null.
void SetPrintJobTitle(QPagedPaintDevice* device, const QString& title)
{
    if (auto* printer = dynamic_cast<QPrinter*>(device)) {
        // Qt refuses a new document name while the printer is active, so the title has to be set
        // before a GridPrintJob is made for it.
        if (printer->printerState() != QPrinter::Active) printer->setDocName(title);
    } else if (auto* pdf = dynamic_cast<QPdfWriter*>(device)) {
        pdf->setTitle(title);
    }
}

// Rows may differ in length: the column is checked against its own row, and a cell outside reads
// as an empty text.
QString PrintGrid::Cell(int c, int r) const
{
    if (r < 0 || r >= RowCount())
        return {};
    const auto& row = rows[size_t(r)];
    if (c < 0 || c >= int(row.size()))
        return {};
    return row[size_t(c)];
}

// Builds the heading row to repeat on a new page whose first data row is next. Without block
// headings that is row 0. Otherwise each column takes the nearest heading of its blocks at or
// above next, or row 0 when there is none. With headings at rows 0 and 12, next = 15 repeats row
// 12, while next = 12 leaves the cell blank.
std::optional<std::vector<QString>> ContinuationHeading(const PrintGrid& grid, int next)
{
    std::vector<QString> cells(size_t(grid.ColCount()));
    if (grid.blockHeadings.empty()) {
        for (int c = 0; c < grid.ColCount(); ++c)
            cells[size_t(c)] = grid.Cell(c, 0);
        return cells;
    }
    bool shows = false;
    for (int c = 0; c < grid.ColCount(); ++c) {
        int heading = 0;
        for (const PrintBlockHeading& b : grid.blockHeadings)
            if (c >= b.col0 && c <= b.col1 && b.row <= next && b.row > heading)
                heading = b.row;
        if (heading == next)
            continue; // the block begins on the new page with its own heading
        cells[size_t(c)] = grid.Cell(c, heading);
        // Only texts in shown columns count; if there are none, the caller gets no heading instead
        // of an empty row.
        shows = shows || (grid.colWidths[size_t(c)] >= 1 && !cells[size_t(c)].isEmpty());
    }
    if (!shows)
        return std::nullopt;
    return cells;
}

// ---------------------------------------------------------------------------

GridPrintJob::GridPrintJob(QPagedPaintDevice* device) : device_(device)
{
    // With a null device or a failed begin the job stays inactive, and NewPage and End return
    // false.
    active_ = device_ && painter_.begin(device_);
}

// Ends the painting when End was not called. The device must still exist here, so it has to
// outlive the job.
GridPrintJob::~GridPrintJob()
{
    if (painter_.isActive())
        painter_.end();
}

QPaintDevice* GridPrintJob::Device() const { return device_; }

int GridPrintJob::PageWidth() const { return device_ ? device_->width() : 0; }
int GridPrintJob::PageHeight() const { return device_ ? device_->height() : 0; }

bool GridPrintJob::NewPage()
{
    // The page number grows only after the device has really started a page.
    if (!active_ || !device_->newPage())
        return false;
    ++page_;
    return true;
}

bool GridPrintJob::End()
{
    if (!active_)
        return false;
    // Cleared first, so a second End returns false without touching the painter.
    active_ = false;
    return painter_.end();
}

// ---------------------------------------------------------------------------

namespace {

// An empty function means the system time; SetPrintClock assigns through the returned reference.
PrintClock& Clock()
{
    static PrintClock clock;
    return clock;
}

PrintedTextObserver& Observer()
{
    static PrintedTextObserver observer;
    return observer;
}

QFont ArialFont(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The square cap carries a line half its width beyond its end points, which closes the corners
// where two thick lines meet.
QPen SolidPen(int width)
{
    QPen pen(Qt::black);
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Measures in the painter's current font, so the right font has to be set before the call.
int TextWidth(QPainter& p, const QString& text) { return p.fontMetrics().horizontalAdvance(text); }

// The font of `base` one point smaller at a time while `text` is wider than
// `room` (not below the smallest print size).
QFont FontFitting(QPainter& p, QFont base, const QString& text, int room)
{
    // The metrics are made for the painter's device, so widths are in its units. At the smallest
    // size the text may still be too wide; FitHeaderText then shortens it.
    while (base.pointSize() > kSmallestPrintFontSize && QFontMetrics(base, p.device()).horizontalAdvance(text) > room)
        base.setPointSize(base.pointSize() - 1);
    return base;
}

QString HeaderDateText()
{
    const QDateTime now = Clock() ? Clock()() : QDateTime::currentDateTime();
    // Date and time in the format of the program's language, without the seconds.
    const QString time = now.time().toString(QStringLiteral("hh:mm:ss"));
    const QString text = ProgramLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
    // Dropping three characters removes the seconds: "14:05:09" ends as "14:05".
    return QLatin1Char(' ') + text.left(text.size() - 3) + QLatin1Char(' ');
}

} // namespace

// Leaves the fitted font set on the painter; the caller measures and draws the returned text with
// it.
QString FitHeaderText(QPainter& p, const QFont& base, const QString& text, int room)
{
    p.setFont(FontFitting(p, base, text, room));
    const QFontMetrics fm(p.font(), p.device());
    // Reached with a text still too wide only at the smallest size. The room can be negative in a
    // narrow field, hence the lower bound of 0.
    return fm.horizontalAdvance(text) <= room ? text : fm.elidedText(text, Qt::ElideRight, std::max(room, 0));
}

void SetPrintClock(PrintClock clock) { Clock() = std::move(clock); }
void SetPrintedTextObserver(PrintedTextObserver observer) { Observer() = std::move(observer); }

// Here y is the top of the text, while drawText expects the baseline, so the ascent is added.
void PrintTextAt(QPainter& p, int x, int y, const QString& text, int page, const QRect& room, const QRect& frame)
{
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(x, y + fm.ascent(), text);
    if (!Observer())
        return;
    // Where its ink goes: the blanks at its end take no room.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    // A text of blanks alone is not reported. Otherwise the full text is passed on, and only its
    // rectangle leaves out the blanks at the end.
    if (n > 0)
        Observer()(PrintedText{page, text, QRect(x, y, fm.horizontalAdvance(text.left(n)), fm.height()), room, frame});
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v)
{
    return int(std::nearbyint(v)); // the default rounding mode rounds halves to even
}

// Takes y as the top of the header and leaves it at the bottom, where the table begins. The
// painter's font is put back at the end but its pen is not, so callers set their own pen
// afterwards.
void GridPageHeader(QPainter& p, int x0, int& y, const QString& headerLine, const QString& title, int pageNumber,
                    int e)
{
    const QFont before = p.font();
    p.setPen(SolidPen(kThickLine));

    p.setFont(ArialFont(10, false));
    const int hN = p.fontMetrics().height();
    p.setFont(ArialFont(10, true));
    const int hB = p.fontMetrics().height();
    // Two fields of equal height: with hN and hB both 16 and y = 40, the middle line lies at 72
    // and the bottom at 104.
    const int bottom = y + 2 * (hN + hB);
    const int middle = y + hN + hB;

    // The date field holds the date and its two small labels.
    const QString date = HeaderDateText();
    // Measured while the bold 10-point font is still set, the one the date is drawn in; the labels
    // are measured after the change to 8 points.
    int w = TextWidth(p, date);
    p.setFont(ArialFont(8, false));
    const QString dateLabel = LoadStr(kPrintDateText);
    const QString pageLabel = LoadStr(kPrintPageText);
    w = std::max({w, TextWidth(p, dateLabel), TextWidth(p, pageLabel)});
    // With e = 1000 and w = 120 the dividing line stands at 865 and the labels start at 870.
    const int split = e - w - 15;
    const QRect box(QPoint(x0, y), QPoint(e, bottom));
    const QRect upperLeft(QPoint(x0, y), QPoint(split, middle));
    const QRect lowerLeft(QPoint(x0, middle), QPoint(split, bottom));
    const QRect upperRight(QPoint(split, y), QPoint(e, middle));
    const QRect lowerRight(QPoint(split, middle), QPoint(e, bottom));

    p.drawLine(x0, y, e, y);
    p.drawLine(x0, middle, e, middle);
    p.drawLine(x0, bottom, e, bottom);
    p.drawLine(x0, y, x0, bottom);
    p.drawLine(e, y, e, bottom);

    // Back to the font the date was measured in, so that its right end falls 14 units before the
    // edge.
    p.setFont(ArialFont(10, true));
    PrintTextAt(p, e - TextWidth(p, date) - 14, y + hN - 4, date, pageNumber, upperRight, box);

    p.setFont(ArialFont(8, false));
    PrintTextAt(p, e - w - 10, y + 3, dateLabel, pageNumber, upperRight, box);
    p.drawLine(split, y, split, bottom);
    const QString caption = LoadStr(kPrintAlarmSystemText);
    PrintTextAt(p, x0 + 3, y + 3, caption, pageNumber, upperLeft, box);
    // Must be taken while the caption's 8-point font is still set.
    const int captionEnd = x0 + 3 + TextWidth(p, caption);
    PrintTextAt(p, e - w - 10, middle + 3, pageLabel, pageNumber, lowerRight, box);

    p.setFont(ArialFont(10, true));
    PrintTextAt(p, e - w - 10 + w / 2, middle + hN - 4, QString::number(pageNumber), pageNumber, lowerRight, box);
    // The title and the header line centred left of the date field, in a
    // smaller size when they would not fit it; the title, which stands as
    // high as the caption above it, keeps clear of it.
    auto centred = [&](const QString& text, const QRect& field, int from, int top) {
        const int left = std::max(field.left() + 4, from);
        const QString shown = FitHeaderText(p, ArialFont(10, true), text, field.right() - 4 - left);
        const int tw = TextWidth(p, shown);
        // The upper bound is raised to at least left because std::clamp requires ordered bounds; a
        // text that fills its field starts at left.
        const int x = std::clamp((e - x0 - tw - w) / 2, left, std::max(left, field.right() - 4 - tw));
        PrintTextAt(p, x, top, shown, pageNumber, field, box);
    };
    centred(title, upperLeft, captionEnd + TextWidth(p, QStringLiteral(" ")), y + hN / 2);
    centred(headerLine, lowerLeft, x0, middle + hN / 2);

    y = bottom;
    // PrintGridSetInto takes its row height and column widths from the painter's font right after
    // this call.
    p.setFont(before);
}

namespace {

// `text` broken into lines no wider than `room`: between words where a
// word fits, else within the word.
QStringList WrapText(const QFontMetrics& fm, const QString& text, int room)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString& t) { return fm.horizontalAdvance(t) <= room; };
    // Two blanks in a row give an empty word, which is joined like any other, so blanks inside a
    // line are kept.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        while (!line.isEmpty() && !fits(line)) {
            // At least one character is taken even if the room is narrower than that, otherwise
            // the loop would not end.
            int n = 1;
            while (n < line.size() && fits(line.left(n + 1)))
                ++n;
            // A cut before a low surrogate would split a character stored in two units, so it
            // moves back by one where it can.
            if (n < line.size() && line[n].isLowSurrogate())
                n = std::max(1, n - 1);
            lines << line.left(n);
            line = line.mid(n);
        }
    }
    // An empty text still gives one line, so its row is not lost.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// The information box: a text too wide for the page beside its label goes
// on in the rows below it (their label empty), so that the box keeps the
// print size.
PrintGrid WrapInfoGrid(const PrintGrid& grid, const QFontMetrics& fm, int pageRoom)
{
    // The rightmost shown column is the one that is wrapped; the columns before it keep their
    // width.
    int last = -1;
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.colWidths[size_t(c)] >= 1)
            last = c;
    if (last < 0)
        return grid;
    int before = 0;
    for (int c = 0; c < last; ++c) {
        int widest = 0;
        if (grid.colWidths[size_t(c)] >= 1)
            for (int r = 0; r < grid.RowCount(); ++r)
                if (!grid.Cell(c, r).isEmpty())
                    widest = std::max(widest, fm.horizontalAdvance(grid.Cell(c, r) + QLatin1Char(' ')));
        // Must match the column measuring in PrintGridSetInto, where a hidden column also takes up
        // its spacing.
        before += widest + kColumnSpacing;
    }
    // The last blank is the one the measuring adds to each cell text. With a page room of 1000,
    // 200 before the column, a spacing of 10 and a blank of 5, the room is 785.
    const int room = pageRoom - before - kColumnSpacing - fm.horizontalAdvance(QLatin1Char(' '));
    if (room < fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW")))
        return grid; // no room to speak of: the font fitting decides
    PrintGrid out = grid;
    out.rows.clear();
    // Wrapping shifts the row numbers, so headings that refer to rows no longer apply.
    out.blockHeadings.clear();
    for (int r = 0; r < grid.RowCount(); ++r) {
        const QString text = grid.Cell(last, r);
        const QStringList lines = fm.horizontalAdvance(text) > room ? WrapText(fm, text, room) : QStringList{text};
        for (int k = 0; k < lines.size(); ++k) {
            // The first line keeps the other cells of its row; each further line gets an otherwise
            // empty row of the same length.
            std::vector<QString> row = k == 0 ? grid.rows[size_t(r)] : std::vector<QString>(grid.rows[size_t(r)].size());
            if (last < int(row.size()))
                row[size_t(last)] = lines[k];
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

} // namespace

GridPrintResult PrintGridSetInto(GridPrintJob& job, const PrintGridSet& given, const QString& headerLine,
                                 const QString& title, GridPrintStyle style)
{
    GridPrintResult result;
    QPainter& p = job.Painter();
    const bool info = style == GridPrintStyle::Info;
    int fontSize = kPrintFontSize;
    // Set before the wrapping, which measures with the painter's font.
    p.setFont(ArialFont(fontSize, false));

    PrintGridSet wrapped;
    if (info)
        for (size_t g = 0; g < given.size(); ++g)
            wrapped[g] = given[g].visible ? WrapInfoGrid(given[g], p.fontMetrics(), job.PageWidth() - 2 * kPrintLeft)
                                          : given[g];
    const PrintGridSet& grids = info ? wrapped : given;

    // Measuring texts: per shown column the widest cell text and a blank.
    constexpr int kMaxColumns = 255;
    // Holds the widest text of each column, not its width, so the width can be measured again
    // after each change of font. The choice of text is made once, at the starting size.
    std::array<std::vector<QString>, 4> w;
    for (size_t g = 0; g < grids.size(); ++g) {
        const PrintGrid& grid = grids[g];
        if (!grid.visible)
            continue;
        // Columns past the limit are neither measured nor printed, because the later loops run
        // over w.
        const int cols = std::min(grid.ColCount(), kMaxColumns);
        w[g].assign(size_t(cols), QString());
        for (int c = 0; c < cols; ++c) {
            if (grid.colWidths[size_t(c)] < 1)
                continue;
            for (int r = 0; r < grid.RowCount(); ++r) {
                const QString cell = grid.Cell(c, r);
                if (!cell.isEmpty() && TextWidth(p, cell + QLatin1Char(' ')) > TextWidth(p, w[g][size_t(c)]))
                    w[g][size_t(c)] = cell + QLatin1Char(' ');
            }
        }
    }

    // Depends on the painter's current font: measuring and drawing agree only while the same font
    // is set.
    auto colAdvance = [&](size_t g, int c) { return TextWidth(p, w[g][size_t(c)]) + kColumnSpacing; };
    // A grid's width: its columns' texts and spacing. The widest grid (the
    // first of equal ones) decides the font and the right edge of all tables.
    auto gridWidth = [&](size_t g) {
        int width = 0;
        for (int c = 0; c < int(w[g].size()); ++c)
            width += colAdvance(g, c);
        return width;
    };
    auto widestGrid = [&] {
        size_t widest = 0;
        for (size_t g = 1; g < grids.size(); ++g)
            if (gridWidth(g) > gridWidth(widest))
                widest = g;
        return widest;
    };
    const int pageWidth = job.PageWidth();
    const int pageHeight = job.PageHeight();
    // Each step measures all grids again, since another one may be the widest at the smaller size.
    while (gridWidth(widestGrid()) > pageWidth - 2 * kPrintLeft && fontSize > kSmallestPrintFontSize) {
        --fontSize;
        p.setFont(ArialFont(fontSize, false));
    }
    result.fontSize = fontSize;

    int e = kPrintLeft + gridWidth(widestGrid());
    // Narrow tables are stretched: on a page 1000 wide the right edge is never left of 700.
    if (e < 0.7 * pageWidth)
        e = RoundHalfEven(0.7 * pageWidth);
    result.rightEdge = e;

    int y = kPrintTop;
    const auto frame = [&] { return QRect(QPoint(kPrintLeft, kPrintTop), QPoint(e, pageHeight - 1)); };
    GridPageHeader(p, kPrintLeft, y, headerLine, title, job.PageNumber(), e);
    const int h = p.fontMetrics().height() + 10;
    p.setPen(SolidPen(kThickLine));
    p.drawLine(kPrintLeft, y, e, y);

    // Takes the cell texts from a function, so data rows and repeated headings share the same
    // column positions.
    auto writeCells = [&](size_t g, const std::function<QString(int)>& cell, int top) {
        const PrintGrid& grid = grids[g];
        int x = kPrintLeft;
        for (int c = 0; c < int(w[g].size()); ++c) {
            const int next = x + colAdvance(g, c);
            if (grid.colWidths[size_t(c)] >= 1)
                PrintTextAt(p, x + kCellTextOffset, top + kCellTextOffset, cell(c), job.PageNumber(),
                            QRect(QPoint(x, top), QPoint(info ? e : next, top + h)), frame());
            x = next;
        }
    };
    auto writeRow = [&](size_t g, int r, int top) {
        writeCells(g, [&](int c) { return grids[g].Cell(c, r); }, top);
    };

    // n counts the rows written in all grids and t is its value when the current page began, so n
    // - t is the row's place on the page. With t = 40 and n = 43 the row is drawn at y + 3 * h.
    int n = 0, t = 0;
    // Whether the grid going on on this page has a heading row printed above y.
    bool headingAbove = false;
    for (size_t g = 0; g < grids.size(); ++g) {
        const PrintGrid& grid = grids[g];
        if (!grid.visible)
            continue;
        const int cols = int(w[g].size());
        const int last = grid.RowCount() - 1;
        for (int r = 0; r <= last; ++r) {
            writeRow(g, r, y + (n - t) * h);

            const bool thick = r == 0 || r == last;
            // The information style has a line below its first and last row only.
            if (thick || !info) {
                p.setPen(SolidPen(thick ? kThickLine : kThinLine));
                const int ly = y + (n - t + 1) * h;
                p.drawLine(kPrintLeft, ly, e, ly);
            }

            ++n;
            const int d = n - t;
            // Stops while a spare row would still fit. With y = 100, h = 30 and a page height of
            // 1000, 27 rows give 974 and the page goes on, while 28 give 1004 and it is full.
            const bool full = pageHeight < y + (d + 2) * h + 4;

            if (full || r == last) {
                // Top of this grid's part of the page, with d rows on the page and r + 1 of this
                // grid written. d = 7 and r = 2 mean four rows of earlier grids, so it starts at y
                // + 4 * h. When d is smaller than r + 1 the grid came over from the page before,
                // and a repeated heading above y is included.
                int top;
                if (d > r + 1)
                    top = y + (d - r - 1) * h;
                else if (d == r + 1)
                    top = y;
                else
                    top = headingAbove ? y - h : y;
                const int bottom = y + d * h;
                p.setPen(SolidPen(kThickLine));
                p.drawLine(kPrintLeft, top, kPrintLeft, bottom);
                if (!info) {
                    int x = kPrintLeft;
                    for (int c = 0; c < cols; ++c) {
                        x += colAdvance(g, c);
                        // A hidden column gets no line, but x has already moved past its spacing,
                        // as it does for the texts.
                        if (grid.colWidths[size_t(c)] >= 1) {
                            p.setPen(SolidPen(c == cols - 1 ? kThickLine : kThinLine));
                            p.drawLine(x, top, x, bottom);
                        }
                    }
                }
                p.setPen(SolidPen(kThickLine));
                p.drawLine(e, top, e, bottom);
            }

            if (full) {
                const bool moreRows = r < last;
                bool laterVisible = false;
                for (size_t k = g + 1; k < grids.size(); ++k)
                    laterVisible = laterVisible || grids[k].visible;
                // Without this test a table ending exactly on a full page would be followed by a
                // page with only a header.
                if (moreRows || laterVisible) {
                    job.NewPage();
                    ++result.pagesStarted;
                    y = kPrintTop;
                    // Has to follow NewPage, which raises the page number printed here.
                    GridPageHeader(p, kPrintLeft, y, headerLine, title, job.PageNumber(), e);
                    headingAbove = false;
                    if (moreRows && !info) {
                        if (const auto heading = ContinuationHeading(grid, r + 1)) {
                            writeCells(g, [&](int c) { return (*heading)[size_t(c)]; }, y);
                            p.setPen(SolidPen(kThickLine));
                            p.drawLine(kPrintLeft, y + h, e, y + h);
                            // Rows and the test for a full page count from y, so moving it below
                            // the heading accounts for the heading's height.
                            y += h;
                            headingAbove = true;
                        }
                    }
                }
                // Starts the row count of the next page. When no page was started, no row is left
                // to place either.
                t = n;
            }
        }
    }
    return result;
}

} // namespace zel
