#pragma once
// Tables of panel data on paper: the page header box, framed cells, font
// fitting and page breaking. Plain painting on a paged device (a printer or a
// PDF file); the print form (TFormDrukSG) hands its grids over as PrintGrid.
#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace zel {

// A heading inside a print grid: the cells col0..col1 of `row` head the rows
// below them in those columns, down to the next heading of the same columns.
// Row 0 heads every column no heading of its own covers.
struct PrintBlockHeading {
    int row = 0;
    int col0 = 0;
    int col1 = 0;
};

// One print grid: columns with widths (a width below 1 hides a column) and
// rows of cell texts.
struct PrintGrid {
    bool visible = true;
    std::vector<int> colWidths;
    std::vector<std::vector<QString>> rows; // rows[r][c]
    // Blocks stacked in the grid under headings of their own (the outputs
    // one below the other): a block split by a page break goes on under its
    // own heading, not under row 0.
    std::vector<PrintBlockHeading> blockHeadings;

    int ColCount() const { return int(colWidths.size()); }
    int RowCount() const { return int(rows.size()); }
    QString Cell(int c, int r) const;
};

using PrintGridSet = std::array<PrintGrid, 4>; // SG, SGA, SGB, SGC

// The row printed again above a grid that goes on on a new page at row
// `next`: row 0 for a grid without block headings; otherwise in each column
// the heading of the block that row `next` belongs to, and nothing in a
// column whose block begins at `next` (it brings its heading along), no row
// at all when nothing of it would show.
std::optional<std::vector<QString>> ContinuationHeading(const PrintGrid& grid, int next);

// Layout constants of the printed tables, in printer pixels.
inline constexpr int kPrintLeft = 120;
inline constexpr int kPrintTop = 120;
inline constexpr int kColumnSpacing = 10;
inline constexpr int kCellTextOffset = 6;
inline constexpr int kThickLine = 6;
inline constexpr int kThinLine = 2;
inline constexpr int kPrintFontSize = 10;
// The font fitting stops here: a grid whose spacing alone exceeds the page
// is printed at this size and runs over the right edge.
inline constexpr int kSmallestPrintFontSize = 4;

// What a printout put on a page, as its layout placed it: a text, where it
// lies (its advance and line height at its place), the room it was given
// (its cell, its field of the header box, its line of the page) and the
// page's frame (the tables' box, the page's border). Every printout tells
// the observer, when one is set (the tests check that no text runs over its
// room and no room over the frame); the program sets none.
struct PrintedText {
    int page = 1;
    QString text;
    QRect extent;
    QRect room;
    QRect frame;
};
using PrintedTextObserver = std::function<void(const PrintedText&)>;
void SetPrintedTextObserver(PrintedTextObserver observer);
// Writes `text` with its top-left corner at (x, y) in the painter's font and
// tells the observer where it went.
void PrintTextAt(QPainter& p, int x, int y, const QString& text, int page, const QRect& room, const QRect& frame);

// The document title of a job on the device (a printer's document name, a
// PDF file's title); set before the job starts.
void SetPrintJobTitle(QPagedPaintDevice* device, const QString& title);

// A printer job on a paged device: the painter, the page number, new pages.
class GridPrintJob {
public:
    // Starts the job; Active() tells whether the device accepted it.
    explicit GridPrintJob(QPagedPaintDevice* device);
    ~GridPrintJob();
    GridPrintJob(const GridPrintJob&) = delete;
    GridPrintJob& operator=(const GridPrintJob&) = delete;

    bool Active() const { return active_; }
    QPainter& Painter() { return painter_; }
    QPaintDevice* Device() const;
    int PageNumber() const { return page_; }
    int PageWidth() const;
    int PageHeight() const;
    bool NewPage();
    // Ends the job; false when the device reported a failure.
    bool End();

private:
    QPagedPaintDevice* device_;
    QPainter painter_;
    bool active_ = false;
    int page_ = 1;
};

enum class GridPrintStyle {
    Grids, // lines under every row and beside every shown column, title row repeated
    Info,  // a box: thick lines under row 0 and the last row, outer sides only; a text
           // too wide for the page goes on in the rows below it
};

// What one printed set of tables came to (for the caller and the tests).
struct GridPrintResult {
    int fontSize = kPrintFontSize;
    int rightEdge = 0;
    int pagesStarted = 0; // new pages begun by this set
};

// The current date and time of the header box; tests may fix it.
using PrintClock = std::function<QDateTime()>;
void SetPrintClock(PrintClock clock);

// Prints the visible grids into the job, beginning at the top of the current
// page with the header box. The widest grid, its column spacing counted,
// decides the font size and the right edge of all of them.
GridPrintResult PrintGridSetInto(GridPrintJob& job, const PrintGridSet& grids, const QString& headerLine,
                                 const QString& title, GridPrintStyle style);

// A header text in `room` pixels: in the font of `base` one point smaller
// at a time while it is wider (not below the smallest print size), and at
// that size cut at its end with "…" when it is wider still. Sets the
// painter's font and gives the text to print.
QString FitHeaderText(QPainter& p, const QFont& base, const QString& text, int room);

// Draws the page header box at (x0, y) to the right edge e and moves y below it.
void GridPageHeader(QPainter& p, int x0, int& y, const QString& headerLine, const QString& title, int pageNumber,
                    int e);

// Rounds halves to the even neighbour.
int RoundHalfEven(double v);

} // namespace zel
