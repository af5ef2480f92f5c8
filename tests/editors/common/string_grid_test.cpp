// The editors' string grid scrolled: its heading row and column stay in
// view while the cells pass under them, a point on a heading is that
// heading, a cell brought into view comes out from under the headings and
// an open editor never covers them. Sizes come from the grid itself.
#include "editors/common/string_grid.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace zel;

namespace {

constexpr int kCols = 8;
constexpr int kRows = 40;

// Every cell may be selected and typed into.
struct EditableCells : StringGridHandler {
    bool CanEditCell(int, int) override { return true; }
};

class HeldHeadingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TStringGrid>(kCols, kRows, 1, 1);
        grid->SetHandler(&handler);
        for (int c = 0; c < kCols; ++c) {
            grid->setColumnWidth(c, 70);
            grid->SetCells(c, 0, QStringLiteral("Head %1").arg(c));
        }
        for (int r = 1; r < kRows; ++r) {
            grid->SetCells(0, r, QString::number(r));
            for (int c = 1; c < kCols; ++c) grid->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        }
        // A view of about half the columns and a third of the rows.
        grid->resize(grid->columnWidth(0) * kCols / 2, grid->rowHeight(1) * kRows / 3);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        ASSERT_GT(grid->verticalScrollBar()->maximum(), 5);
        ASSERT_GT(grid->horizontalScrollBar()->maximum(), 1);
    }
    void TearDown() override { grid.reset(); }

    QImage Shot() const { return grid->viewport()->grab().toImage(); }
    // The heading row's and the heading column's bands of the view.
    QRect RowBand() const { return QRect(0, 0, grid->viewport()->width(), grid->rowHeight(0)); }
    QRect ColBand() const { return QRect(0, 0, grid->columnWidth(0), grid->viewport()->height()); }
    // Turns of the mouse wheel over the cells (with Alt: sideways).
    void Wheel(int notches, bool sideways = false)
    {
        const QPoint at = grid->viewport()->rect().center();
        const QPoint delta = sideways ? QPoint(-120 * notches, 0) : QPoint(0, -120 * notches);
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        QCoreApplication::processEvents();
    }

    EditableCells handler;
    std::unique_ptr<TStringGrid> grid;
};

} // namespace

TEST_F(HeldHeadingsTest, TheHeadingsStayInViewWhileTheCellsScrollUnderThem)
{
    const QImage unscrolled = Shot();
    const struct {
        const char* what;
        int down, across;
    } cases[] = {{"down", 4, 0}, {"sideways", 0, 2}, {"down and sideways", 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->verticalScrollBar()->setValue(0);
        grid->horizontalScrollBar()->setValue(0);
        if (c.down) Wheel(c.down);
        if (c.across) Wheel(c.across, true);
        ASSERT_EQ(grid->verticalScrollBar()->value() > 0, c.down > 0);
        ASSERT_EQ(grid->horizontalScrollBar()->value() > 0, c.across > 0);
        const QImage scrolled = Shot();
        // What lies under a band that does not scroll is drawn as it was
        // unscrolled: the heading row scrolled down, the heading column
        // scrolled sideways, their corner either way.
        const QRect corner = RowBand() & ColBand();
        EXPECT_EQ(scrolled.copy(corner), unscrolled.copy(corner));
        if (!c.across) EXPECT_EQ(scrolled.copy(RowBand()), unscrolled.copy(RowBand()));
        if (!c.down) EXPECT_EQ(scrolled.copy(ColBand()), unscrolled.copy(ColBand()));
        // The points and rectangles follow what is drawn.
        const int headingY = grid->rowHeight(0) / 2, headingX = grid->columnWidth(0) / 2;
        EXPECT_EQ(grid->CellAt(QPoint(headingX, headingY)), (GridCell{0, 0}));
        const GridCell overColumn = grid->CellAt(QPoint(grid->viewport()->width() - 5, headingY));
        EXPECT_EQ(overColumn.row, 0);
        EXPECT_EQ(overColumn.col, grid->columnAt(grid->viewport()->width() - 5));
        const GridCell besideRow = grid->CellAt(QPoint(headingX, grid->viewport()->height() - 5));
        EXPECT_EQ(besideRow.col, 0);
        EXPECT_EQ(besideRow.row, grid->rowAt(grid->viewport()->height() - 5));
        EXPECT_EQ(grid->CellRect(3, 0).top(), grid->CellRect(0, 0).top());
        EXPECT_EQ(grid->CellRect(0, 0).topLeft(), grid->viewport()->pos());
        // A click on a heading selects no cell beneath it.
        grid->SelectCell(3, 20);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->viewport()->width() - 5, headingY));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(headingX, grid->viewport()->height() - 5));
        EXPECT_EQ(grid->Col(), 3);
        EXPECT_EQ(grid->Row(), 20);
    }
}

TEST_F(HeldHeadingsTest, ACellBroughtIntoViewStandsClearOfTheHeadings)
{
    const int heading = grid->rowHeight(0), column = grid->columnWidth(0);
    const struct {
        const char* what;
        Qt::Key key;
        int col, row; // where the walk starts
    } cases[] = {{"up from the bottom", Qt::Key_Up, 2, kRows - 1}, {"left from the right", Qt::Key_Left, kCols - 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setFocus();
        ASSERT_TRUE(grid->SelectCell(c.col, c.row));
        for (int i = 0; i < kRows; ++i) {
            QTest::keyClick(grid.get(), c.key);
            const QRect cell = grid->CellRect(grid->Col(), grid->Row()).translated(-grid->viewport()->pos());
            ASSERT_GE(cell.top(), heading) << "row " << grid->Row();
            ASSERT_GE(cell.left(), column) << "column " << grid->Col();
        }
        EXPECT_EQ(c.key == Qt::Key_Up ? grid->Row() : grid->Col(), 1);
    }
}

TEST_F(HeldHeadingsTest, AnOpenEditorGoesOutOfSightUnderTheHeadingsAndComesBack)
{
    grid->setFocus();
    ASSERT_TRUE(grid->SelectCell(2, 3));
    ASSERT_TRUE(grid->EditCurrentCell());
    QLineEdit* editor = grid->CellEditor();
    ASSERT_NE(editor, nullptr);
    const QRect band = RowBand();
    // Its row scrolls up under the heading row: the editor stays open and
    // nothing of it shows over the heading.
    for (int step = 1; step <= 4; ++step) {
        grid->verticalScrollBar()->setValue(step);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->CellEditor(), editor);
        const QRect shown = editor->geometry() & grid->viewport()->rect();
        EXPECT_FALSE(editor->isVisible() && shown.intersects(band)) << "scrolled " << step;
    }
    grid->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->CellEditor(), editor);
    EXPECT_TRUE(editor->geometry().intersects(grid->visualRect(grid->model()->index(3, 2))));
}

// --- Columns as wide as their texts ---------------------------------------

namespace {

constexpr int kDesigned = 40;

// A grid of four columns of the designed width under short headings: the
// cells of column 1 and 2 show long texts, column 3 shows a short one but
// can show a longer (the binder's `longest`).
class ColumnFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TStringGrid>(4, 3, 0, 1);
        for (int c = 0; c < 4; ++c) {
            grid->setColumnWidth(c, kDesigned);
            grid->SetCells(c, 0, QString(QChar(u'A' + c)));
        }
        grid->SetCells(1, 1, QStringLiteral("18: Zał. czuw. z blokadą"));
        grid->SetCells(2, 2, QStringLiteral("Naldera (ekspander 4we./4wy.)"));
        grid->SetCellBold(2, 2, true);
        grid->SetCells(3, 1, QStringLiteral("0"));
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void TearDown() override { grid.reset(); }

    int Text(int col, int row) const
    {
        QFont f = grid->font();
        f.setBold(grid->item(row, col)->font().bold());
        return TStringGrid::DrawnTextWidth(QFontMetrics(f), grid->Cells(col, row));
    }
    // What each column needs for its texts to show whole (text, 2 pixels
    // before it and a margin after), and what column 3 can show at most.
    int Shown(int col) const { return std::max(kDesigned, col == 1 ? Text(1, 1) + 8 : col == 2 ? Text(2, 2) + 8 : kDesigned); }
    int Longest() const { return QFontMetrics(grid->font()).horizontalAdvance(QString(16, u'W')); }
    int Sum() const
    {
        int w = 0;
        for (int c = 0; c < 4; ++c) w += grid->columnWidth(c);
        return w;
    }
    // The grid shown with a view `room` pixels wider than its columns.
    void ShowWithRoom(int room)
    {
        grid->resize(4 * kDesigned + room + 2 * grid->frameWidth(), 100);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        ASSERT_EQ(grid->viewport()->width() - Sum(), room);
    }
    std::unique_ptr<TStringGrid> grid;
};

} // namespace

TEST_F(ColumnFitTest, AScrollingGridWidensItsColumnsIntoTheRoomItsViewLeaves)
{
    const int lackShown = Shown(1) - kDesigned + Shown(2) - kDesigned;
    const int lackLongest = Longest() + 8 - kDesigned;
    const struct {
        const char* what;
        int room;
    } cases[] = {{"room for every text", lackShown + lackLongest + 30},
                 {"room for the texts shown, part of the longest", lackShown + lackLongest / 2},
                 {"room for part of the texts shown", lackShown / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ShowWithRoom(c.room);
        grid->FitColumnsToTexts({0, 0, 0, Longest()});
        EXPECT_EQ(grid->columnWidth(0), kDesigned) << "a column whose texts fit keeps its width";
        for (int col = 1; col <= 3; ++col) EXPECT_GE(grid->columnWidth(col), kDesigned) << "never narrower";
        if (c.room >= lackShown + lackLongest) {
            EXPECT_EQ(grid->columnWidth(1), Shown(1));
            EXPECT_EQ(grid->columnWidth(2), Shown(2)) << "measured in the cell's bold font";
            EXPECT_EQ(grid->columnWidth(3), Longest() + 8);
        } else if (c.room >= lackShown) {
            // The room is taken, the texts shown before the longest.
            EXPECT_LE(grid->viewport()->width() - Sum(), 3) << "no room left unused while a text is cut";
            EXPECT_LE(Sum(), grid->viewport()->width()) << "and no scrolling for it";
            EXPECT_EQ(grid->columnWidth(1), Shown(1));
            EXPECT_EQ(grid->columnWidth(2), Shown(2));
        } else {
            // Too little room for the texts shown: they are whole even so,
            // and the grid scrolls sideways to them.
            EXPECT_EQ(grid->columnWidth(3), kDesigned);
            EXPECT_GE(grid->columnWidth(1), Text(1, 1) + 4);
            EXPECT_GE(grid->columnWidth(2), Text(2, 2) + 4);
            EXPECT_LE(grid->columnWidth(1), Shown(1));
            EXPECT_LE(grid->columnWidth(2), Shown(2));
            EXPECT_GT(Sum(), grid->viewport()->width()) << "the grid scrolls to them";
        }
        TearDown();
    }
}

TEST_F(ColumnFitTest, ARefitGivesTheRoomOfTextsGoneToTheTextsShownAndKeepsTheUsersWidths)
{
    const int room = Shown(1) - kDesigned;
    ShowWithRoom(room);
    grid->FitColumnsToTexts();
    ASSERT_LT(grid->columnWidth(2), Shown(2)) << "the room went to both long texts";
    // The first long text is gone: the room it had goes to the other.
    grid->SetCells(1, 1, QStringLiteral("1"));
    grid->FitColumnsToTexts();
    EXPECT_EQ(grid->columnWidth(1), kDesigned);
    // (Whole even where that room is short of it: the grid scrolls to it.)
    EXPECT_EQ(grid->columnWidth(2), std::max(std::min(Shown(2), kDesigned + room), Text(2, 2) + 4));
    // A width the user sets is the column's own from then on.
    grid->setColumnWidth(0, kDesigned + 5);
    grid->FitColumnsToTexts();
    EXPECT_EQ(grid->columnWidth(0), kDesigned + 5);
    // Unfitted, the columns are back at the widths of the user and of the
    // design, which a window keeps.
    grid->UnfitColumns();
    EXPECT_EQ(grid->columnWidth(0), kDesigned + 5);
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(grid->columnWidth(col), kDesigned) << col;
    // And a view grown wider no longer widens them.
    grid->resize(grid->width() + 200, grid->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(2), kDesigned);
}

// Where the free room is short, the columns at their designed width lend
// what they hold beyond anything they can show to the texts the others
// would cut: as much as those lack, then (short even so) down to the
// pixel their cells keep after their text; a width the user set lends
// nothing, and the widths lent come back unfitted.
TEST_F(ColumnFitTest, ColumnsAtTheirDesignedWidthLendTheRoomTheyHoldBeyondTheirTexts)
{
    const int lackShown = Shown(1) - kDesigned + Shown(2) - kDesigned;
    const int spare = kDesigned - (Text(0, 0) + 8); // what column 0 holds beyond its heading
    ASSERT_GT(spare, 4);
    const struct {
        const char* what;
        int room;
        int userWidth; // of column 0; 0: its designed width
    } cases[] = {{"free room for the texts", lackShown, 0},
                 {"free room and half of what column 0 can lend", lackShown - spare / 2, 0},
                 {"no free room", 0, 0},
                 {"no free room and column 0 as the user set it", 0, kDesigned + 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        grid->SetColumnsLendRoom({kDesigned, kDesigned, kDesigned, kDesigned});
        if (c.userWidth) grid->setColumnWidth(0, c.userWidth);
        const int first = c.userWidth ? c.userWidth : kDesigned;
        grid->resize(3 * kDesigned + first + c.room + 2 * grid->frameWidth(), 100);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->FitColumnsToTexts({0, 0, 0, Longest()});
        EXPECT_EQ(grid->columnWidth(3), kDesigned) << "a column that can show more lends nothing";
        if (c.userWidth) EXPECT_EQ(grid->columnWidth(0), c.userWidth) << "the user's width lends nothing";
        // Lent to or not, no text is cut: what the room lacks even so, the
        // grid scrolls sideways to.
        EXPECT_GE(grid->columnWidth(1), Text(1, 1) + 4);
        EXPECT_GE(grid->columnWidth(2), Text(2, 2) + 4);
        if (c.userWidth) {
            EXPECT_GT(Sum(), grid->viewport()->width()) << "the grid scrolls to them";
        } else if (c.room >= lackShown - spare) {
            EXPECT_LE(Sum(), grid->viewport()->width()) << "no scrolling for the texts";
            EXPECT_EQ(grid->columnWidth(0), kDesigned - std::max(lackShown - c.room, 0));
            EXPECT_EQ(grid->columnWidth(1), Shown(1));
            EXPECT_EQ(grid->columnWidth(2), Shown(2));
        } else {
            EXPECT_EQ(grid->columnWidth(0), Text(0, 0) + 4) << "its heading and the pixel after it";
            EXPECT_GT(grid->columnWidth(1), kDesigned);
            EXPECT_GT(grid->columnWidth(2), kDesigned);
            EXPECT_GE(Sum(), grid->viewport()->width() - 3) << "no room left unused";
        }
        grid->UnfitColumns();
        for (int col = 0; col < 4; ++col) EXPECT_EQ(grid->columnWidth(col), col == 0 ? first : kDesigned) << col;
        TearDown();
    }
}

TEST_F(ColumnFitTest, AGridOfItsCellsSizeGrowsToEveryTextWhateverTheRoom)
{
    grid->FitToCells();
    ShowWithRoom(0);
    grid->FitColumnsToTexts({0, 0, 0, Longest()});
    EXPECT_EQ(grid->columnWidth(1), Shown(1));
    EXPECT_EQ(grid->columnWidth(2), Shown(2));
    EXPECT_EQ(grid->columnWidth(3), Longest() + 8);
    EXPECT_EQ(grid->width(), Sum() + 2 * grid->frameWidth()) << "the grid shows every column";
}
