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
