#pragma once
// The editors' string grid: a table of text cells addressed (column, row)
// the way the editors count them, the heading row and column being cells
// of the grid (painted as headings, never selected). The heading rows and
// columns stay in view while the other cells scroll under them, as fixed
// rows and columns do. What a cell may do
// (be selected, typed into, toggled, open a pick list, show a hint) is
// asked of its handler, the field binder of the page.
//
// Keys: space on a cell goes to the handler (bit cells toggle); the
// context-menu key and Alt+Down ask for the cell's pick list, as does a
// right click; a double click on the current cell goes to the handler, and
// on a heading cell asks to fit the column. Arrow keys pass over cells the
// handler does not let be selected.
#include "core/typed_keys.h"
#include "editors/common/field_rows.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class QLineEdit;

namespace zel {

class StringGridHandler {
public:
    virtual ~StringGridHandler() = default;
    virtual bool CanSelectCell(int col, int row) { return true; }
    virtual bool CanEditCell(int col, int row) { return false; }
    // In the panel mask notation (edit_masks.h).
    virtual QString CellEditMask(int col, int row) { return {}; }
    virtual QString CellEditText(int col, int row);
    // The rule of the keys typed into the cell's editor (KeyRule; none:
    // every key as typed); a text pasted into it keeps to the rule too.
    virtual KeyRule CellEditKeys(int col, int row) { return {}; }
    // The characters the cell's editor takes (KeepToChars; none: any).
    virtual TextChars CellEditChars(int col, int row) { return {}; }
    // A typed text may stand (else the editor keeps its last text).
    virtual bool AcceptsEditText(int col, int row, const QString& value) { return true; }
    // Every change of the in-place editor's text, as the mask gives it.
    virtual void CellEdited(int col, int row, const QString& value) {}
    virtual void EditorClosed(int col, int row) {}
    // A key on the current cell; true when it was used.
    virtual bool CellKey(int col, int row, QChar key) { return false; }
    // A key typed into the cell's editor that ends the editing (what was
    // typed is stored) and then goes to CellKey.
    virtual bool KeyLeavesEditor(int col, int row, QChar key) { return false; }
    // A double click on the current cell; true when it was used.
    virtual bool CellDoubleClicked(int col, int row) { return false; }
    virtual void PickListRequested(int col, int row) {}
    virtual void HeadingDoubleClicked(int col) {}
    virtual QString CellHint(int col, int row) { return {}; }

    class TStringGrid* grid = nullptr;
};

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int cols, int rows, int fixedCols, int fixedRows, QWidget* parent = nullptr);
    ~TStringGrid() override;

    void SetHandler(StringGridHandler* handler);
    StringGridHandler* Handler() const { return handler_; }

    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    bool IsFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }
    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < columnCount() && row < rowCount(); }
    // Row and column counts; new cells are empty.
    void SetSize(int cols, int rows);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // The text drawn in the cell when it differs from the cell's text
    // (empty: the cell's text).
    QString ShownText(int col, int row) const;
    void SetShownText(int col, int row, const QString& text);
    // The width a text takes drawn in a cell: its advance, or as far as its
    // ink reaches where a last letter reaches past it (the "r" of "Filtr"
    // by a pixel). A cell draws its text 2 pixels in from its left edge and
    // 1 before its right one and its grid line: it shows the text whole when
    // it is 4 pixels wider than this.
    static int DrawnTextWidth(const QFontMetrics& metrics, const QString& text);
    QColor CellColor(int col, int row) const;
    void SetCellColor(int col, int row, const QColor& background);
    QColor CellTextColor(int col, int row) const;
    void SetCellTextColor(int col, int row, const QColor& text);
    void SetCellBold(int col, int row, bool bold);
    void SetColWidths(std::initializer_list<int> widths);
    // A fixed size that shows every cell without scroll bars; the size
    // follows the columns and rows when they are resized later.
    void FitToCells();
    // The columns widen to the texts of the heading cells (the heading row
    // and column) whenever one of those texts changes, so that no heading
    // is cut; they never narrow.
    void SetHeadingsFit(bool on);
    // The heading cells of the fixed columns whose texts end in a unit in
    // brackets ("Czas braku GSM      (min.):") show their units one under
    // the other: each name is shown padded with blanks (and hair spaces) to
    // the widest name's width in the cell's font, whatever blanks its text
    // holds (those of the Polish texts line up in no proportional font, nor
    // do a translation's). The cells' texts stay as they are.
    void SetHeadingUnitsAligned(bool on);
    // Widens the columns to their texts, never narrowing one: first to the
    // texts the cells show (each in its cell's font), then to `longest`
    // (for each column the width of the longest text it can show whatever
    // the data, 0 for none). A grid that takes the size of its cells grows
    // with them; a grid that scrolls widens its columns into the free
    // width of its view, shared out by what each column lacks, and again
    // when its view grows: each fit starts from the widths before the last
    // one (or those the user set since), never narrower (unless its
    // columns lend room, below). Where that room is short of the texts
    // shown, each column still takes its texts and the pixel its cell keeps
    // after them, and the grid scrolls sideways: no text is cut. Texts are
    // measured as drawn (DrawnTextWidth).
    void FitColumnsToTexts(std::vector<int> longest = {});
    // A grid that scrolls and whose free width is not enough for the texts
    // its columns would cut: the columns at their designed width (designed[c];
    // not one the user set) that are wider than anything they can show
    // (their texts and `longest`) lend what they hold beyond it to those
    // columns at each fit, to the pixel the cell keeps after its text where
    // the room is that short; the widths lent are the fit's, as the widths
    // widened are (UnfitColumns gives them back). Empty: none lends.
    void SetColumnsLendRoom(std::vector<int> designed) { lenders_ = std::move(designed); }
    // A grid that scrolls: its columns back at the widths they had before
    // the texts widened them (those the user set since stay), and no more
    // fitting; what a window keeps of its columns is then the user's.
    void UnfitColumns();
    // Each column of this grid as wide as a group of columns of `other`
    // (groups[i]: its first and last column), as they are resized: a
    // heading row over another grid's column groups.
    void FollowColumnGroups(TStringGrid* other, std::vector<std::pair<int, int>> groups);
    // The user may drag a column's right edge in the heading row.
    void SetColumnSizing(bool on) { columnSizing_ = on; }
    // A cell's hint shows at the cursor as soon as the mouse comes onto the
    // cell, not after the desktop's hint delay.
    void SetHintsAtOnce(bool on);
    // The Right arrow in a cell's editor leaves the cell for the next
    // column (not from the last one).
    void SetRightArrowLeavesEditor(bool on) { rightLeavesEditor_ = on; }
    bool RightArrowLeavesEditor() const { return rightLeavesEditor_; }
    // Drawn over a cell after its face and text (a level bar, a state
    // mark); the painter holds the cell's font.
    using CellPainter = std::function<void(QPainter& p, const QRect& cell, int col, int row)>;
    void SetCellPainter(CellPainter painter) { cellPainter_ = std::move(painter); }
    const CellPainter& Painter() const { return cellPainter_; }
    // A separator line drawn below each of these rows.
    // Such a row is as much taller as the line takes, so that the line does
    // not cross its text.
    void SetSeparatorRows(std::set<int> rows);
    const std::set<int>& SeparatorRows() const { return separators_; }

    // A framed label over a group of columns ("Strefy", "Opcje"): it stands
    // just above the grid, follows the columns when they scroll or are
    // resized, and hides when the group is out of view. The label shares the
    // grid's parent.
    void AttachGroupHeading(QWidget* label, int firstCol, int lastCol);
    void PlaceGroupHeadings();
    // A small control (an up-down) standing at the right edge of a cell,
    // inside it: it follows the cell when the grid scrolls or the column is
    // resized.
    void AttachCellWidget(QWidget* widget, int col, int row);
    void PlaceCellWidgets();

    // The current cell, (-1, -1) when none.
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // Makes the cell current when the handler lets it be selected.
    bool SelectCell(int col, int row);
    // Opens the in-place editor of the current cell (as F2 does).
    bool EditCurrentCell();
    QLineEdit* CellEditor() const;
    // Closes the current cell's editor as Enter does (what was typed is the
    // handler's, its EditorClosed runs); nothing when none is open.
    void CloseCellEditor();

    // The cell of a point of the viewport, (-1, -1) outside the cells.
    GridCell CellAt(const QPoint& viewportPos) const;
    QRect CellRect(int col, int row) const; // in the grid widget's coordinates

    // A heading cell stands where it stands unscrolled; the other cells
    // scroll under the heading rows and columns.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    // A cell made visible comes out from under the headings.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateEditorGeometries() override;

private:
    friend class StringGridDelegate;
    QTableWidgetItem* Item(int col, int row) const;
    bool Selectable(int col, int row) const;

    StringGridHandler* handler_ = nullptr;
    StringGridHandler defaultHandler_;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    std::set<int> separators_;
    CellPainter cellPainter_;
    // The column whose right edge is under the point of the heading row, -1.
    int ColumnEdgeAt(const QPoint& viewportPos) const;
    // The heading rows (columns) held at the top (left) of the view while
    // the cells are scrolled down (sideways); false unscrolled, where every
    // cell stands in its own place.
    bool RowsHeld() const;
    bool ColsHeld() const;
    // The pixels the held headings take at the top and at the left.
    int HeldHeight() const;
    int HeldWidth() const;
    // The held heading row or column at a point of the viewport, -1.
    int HeldRowAt(int y) const;
    int HeldColAt(int x) const;
    // A cell that has scrolled (partly) under the held headings.
    bool UnderHeadings(const QModelIndex& index) const;
    // Draws the held cells of rows [r0, r1] x columns [c0, c1] inside `clip`.
    void PaintHeld(QPainter& p, int r0, int r1, int c0, int c1, const QRect& clip);

    GridCell hovered_{-1, -1};
    bool columnSizing_ = false;
    bool hintsAtOnce_ = false;
    bool rightLeavesEditor_ = false;
    bool fitted_ = false;
    bool fittingHeadings_ = false;
    QSize fittedSize_;
    bool headingsFit_ = false;
    bool unitsAligned_ = false, aligningUnits_ = false;
    void AlignHeadingUnits(int col);
    bool fitTexts_ = false;
    std::vector<int> lenders_; // the designed widths of SetColumnsLendRoom
    std::vector<int> longest_;
    std::vector<int> baseWidths_, fitWidths_; // before and after the last fit
    void FitHeadingColumn(int col);
    // The lending of SetColumnsLendRoom: what the texts shown lack beyond
    // the columns' widths, and what each column whose texts fit holds
    // beyond anything it can show.
    struct Lending {
        int lack = 0, spareSum = 0;
        std::vector<int> spare;
    };
    Lending LendingOf(const std::vector<int>& width, const std::vector<int>& own, const std::vector<int>& shown) const;
    // Lowers `target` of the lending columns (and their goals with it) by
    // what the texts lack beyond the free room, as far as they can lend;
    // returns the width lent.
    int LendRoom(const std::vector<int>& width, const std::vector<int>& own, std::vector<int>& shown,
                 std::vector<int>& most, std::vector<int>& target, int room) const;
    void FitRowsToFont();
    void FitSeparatorRows();
    // Widens the columns under a group heading that does not fit them.
    void FitGroupHeading(QWidget* label, int firstCol, int lastCol);
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    struct Heading {
        QPointer<QWidget> label;
        int first, last;
    };
    std::vector<Heading> headings_;
    struct CellWidget {
        QPointer<QWidget> widget;
        int col, row;
    };
    std::vector<CellWidget> cellWidgets_;
};

// Widens each column that is narrower than its widest text (the shown
// text where set, headings included) plus a margin, so that no text is cut;
// narrows none. The designed widths were made for a smaller font.
void WidenColumnsToText(TStringGrid* grid);

// Draws the cells (text 2 pixels in from the top-left corner, the shown
// text in place of the cell's own when set, separator lines) and makes the
// masked in-place editor.
class StringGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StringGridDelegate(TStringGrid* grid);
    // The grid is going: an editor closed from now on tells nobody.
    void Detach() { grid_ = nullptr; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    // Enter leaves the cell also while a mask position is still blank: what
    // was typed is stored already.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TStringGrid* grid_;
};

} // namespace zel
