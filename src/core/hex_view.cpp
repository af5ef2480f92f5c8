/*
 * Shows the panel data image as an editable grid of hexadecimal bytes and writes what is typed
 * straight into PanelData. TFormTbl fills rows from PanelData as they come into view and colours
 * the bytes that differ from PanelDataCopy. One line editor serves all byte cells: it is laid over
 * the current cell, and the event filter decides which keys open it, close it or move it on.
 * Methods of TFormTbl count rows from 1, the table widget from 0, so each call into the widget
 * subtracts one. HexGrid adds the fixed left columns, and ShowHexView keeps to a single view
 * through FormTbl.
 */
#include "core/hex_view.h"

#include "core/command_rights.h"
#include "core/globals.h"
#include "core/mdi_windows.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/typed_keys.h"
#include "platform/dialogs.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

// The open view, or nullptr. The constructor sets it and the destructor clears it.
TFormTbl* FormTbl = nullptr;

namespace {

constexpr int kFirstByteCol = 2;
constexpr int kLastByteCol = 9;
constexpr int kTextCol = 10;
// At eight bytes a row this covers 1024 bytes, offsets 0 to 1023.
constexpr int kImageRows = 128;

// Takes a row counted from 1: row 1 starts at byte 0, row 3 at 16, row 128 at 1016.
int RowOffset(int row) { return 8 * (row - 1); }

QString OffsetText(int row)
{
    QString t = HexText(uint32_t(RowOffset(row)));
    // Brings a two-digit text to the width of the longer offsets, so 08 becomes 0008.
    if (t.size() < 4) t.prepend(QStringLiteral("00"));
    return t;
}

// A typed character above "9" that is not a hexadecimal digit becomes a
// blank; letters are shown in upper case.
QString CellInput(const QString& typed)
{
    // Only the first two characters count. Typing 1g gives "1" and a blank, and f becomes F.
    // Characters up to "9" in code order, signs among them, pass unchanged, so the result need not
    // be a valid number.
    QString r;
    for (QChar c : typed.left(2)) {
        const QChar u = c.toUpper();
        if (u > u'9' && !(u >= u'A' && u <= u'F'))
            r += u' ';
        else
            r += u;
    }
    return r;
}

// A key that types a character (a digit, a letter, a sign; typed_keys.h),
// not a blank.
bool TypesACharacter(const QKeyEvent& k)
{
    const QChar c = TypedCharacter(k);
    return !c.isNull() && !c.isSpace();
}

// The hex grid: its first two columns (offset and parameter name) stand
// still when it scrolls sideways, as the fixed columns of a grid do. A view
// of the same cells lies over them and scrolls only up and down with the grid.
class HexGrid : public QTableWidget {
public:
    HexGrid(int rows, int cols, QWidget* parent) : QTableWidget(rows, cols, parent) {}

    // Call this once the column widths, the fonts and the row height are set: the overlay copies
    // them here and afterwards follows only size changes. It shares the grid's model and selection
    // model, so texts, colours and the current cell need no copying. It takes no focus, so the
    // keys stay with the grid.
    void FreezeColumns(int count)
    {
        frozenCount_ = count;
        frozen_ = new QTableView(this);
        frozen_->setObjectName(QStringLiteral("SG1Fixed"));
        frozen_->setModel(model());
        frozen_->setSelectionModel(selectionModel());
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setFont(font());
        frozen_->horizontalHeader()->setFont(horizontalHeader()->font());
        frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        FollowRowHeight(frozen_->verticalHeader());
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 0; c < columnCount(); ++c) {
            frozen_->setColumnHidden(c, c >= count);
            if (c < count) frozen_->setColumnWidth(c, columnWidth(c));
        }
        // The overlay is a sibling of the viewport, not its child, so sideways scrolling does not
        // move it; it has to lie above the viewport to cover the cells that slide beneath.
        viewport()->stackUnder(frozen_);
        // The two scroll bars drive each other. This does not loop, because a scroll bar set to
        // the value it already has emits nothing.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
            if (c < frozenCount_) {
                frozen_->setColumnWidth(c, size);
                UpdateFrozenGeometry();
            }
        });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
        // scrollTo corrects the scroll bar by a number of pixels, which works only when the bar
        // counts pixels and not columns.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        frozen_->show();
        UpdateFrozenGeometry();
    }
    // Rows 18 pixels high, or as high as a cell's text in the grid's font
    // needs when that is more; the fixed columns take the same rows.
    void FitRowHeight()
    {
        // The height is measured with the view's own options, so the font must be set before. At
        // the first call there is no overlay yet; FreezeColumns then gives it rowHeight_.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int needed = itemDelegate()->sizeHint(option, model()->index(0, 0)).height();
        rowHeight_ = std::max(kRowHeight, needed);
        FollowRowHeight(verticalHeader());
        if (frozen_) FollowRowHeight(frozen_->verticalHeader());
    }
    int FrozenWidth() const
    {
        int w = 0;
        for (int c = 0; c < frozenCount_; ++c) w += columnWidth(c);
        return w;
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QTableWidget::resizeEvent(e);
        UpdateFrozenGeometry();
    }
    void updateGeometries() override
    {
        QTableWidget::updateGeometries();
        UpdateFrozenGeometry();
    }
    // A cell made visible (by the keyboard or a click) is not left under
    // the fixed columns.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        // The fixed columns are in view however far the grid is scrolled sideways, so a cell in
        // them moves nothing.
        if (index.column() < frozenCount_) return;
        QTableWidget::scrollTo(index, hint);
        const int left = visualRect(index).left();
        // The base class counts the strip under the overlay as visible. With fixed columns of 50
        // and 92 pixels the strip is 142 wide, so a cell whose left edge is at 120 moves the bar
        // back by 22.
        if (frozen_ && left < FrozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (FrozenWidth() - left));
    }

private:
    static constexpr int kRowHeight = 18;

    // A header takes the row height as it is: its own least section size
    // (which it takes from its font) would otherwise raise it.
    void FollowRowHeight(QHeaderView* rows) const
    {
        rows->setMinimumSectionSize(rowHeight_);
        rows->setDefaultSectionSize(rowHeight_);
    }
    void UpdateFrozenGeometry()
    {
        // Resizing and geometry updates can come before FreezeColumns has made the overlay.
        if (!frozen_) return;
        const int titleHeight = horizontalHeader()->height();
        if (frozen_->horizontalHeader()->height() != titleHeight) frozen_->horizontalHeader()->setFixedHeight(titleHeight);
        // The overlay starts inside the frame and is taller than the viewport by the title row, so
        // that its own header lies exactly over the grid's.
        frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), FrozenWidth(),
                             viewport()->height() + titleHeight);
    }

    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
    int rowHeight_ = kRowHeight;
};

} // namespace

TFormTbl::TFormTbl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormTbl"));
    setWindowTitle(LoadStr(kHexViewCaptionText));
    // Closing destroys the view, which clears FormTbl, so the next ShowHexView builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    // Grid rows 1..128 and columns 0..10; grid row 0 is the column header.
    auto* grid = new HexGrid(kImageRows, kCols, this);
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("SG1"));
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setBold(true);
    grid_->setFont(mono);
    grid_->horizontalHeader()->setFont(mono);

    QStringList titles;
    titles << QString() << QString();
    for (int i = 0; i < 8; ++i) titles << HexText(uint32_t(i));
    titles << QString();
    grid_->setHorizontalHeaderLabels(titles);
    const int widths[kCols] = {50, 92, 24, 24, 24, 24, 24, 24, 24, 24, 200};
    for (int c = 0; c < kCols; ++c) grid_->setColumnWidth(c, widths[c]);

    for (int row = 1; row <= kImageRows; ++row) {
        for (int c = 0; c < kCols; ++c) {
            auto* item = new QTableWidgetItem;
            const bool byteCell = c >= kFirstByteCol && c <= kLastByteCol;
            // No cell gets the editable flag: changes go through editor_ alone. Only byte cells
            // can be selected.
            item->setFlags(byteCell ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
            if (c == 0) {
                item->setText(OffsetText(row));
                item->setBackground(palette().button());
            } else if (c == 1) {
                item->setBackground(palette().button());
            }
            grid_->setItem(row - 1, c, item);
        }
    }

    // The order matters: the font is set by now, and FreezeColumns takes over the row height found
    // here.
    grid->FitRowHeight();
    grid->FreezeColumns(kFirstByteCol);

    // As a child of the viewport the editor uses the same coordinates as visualItemRect, so a
    // cell's rectangle can be given to it as it is.
    editor_ = new QLineEdit(grid_->viewport());
    editor_->setObjectName(QStringLiteral("CellEditor"));
    editor_->setMaxLength(2);
    editor_->setFont(mono);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, &TFormTbl::EditorTextEdited);

    // Moving to another cell closes the editor first, while editRow_ still names the row being
    // left. The row is -1 when no cell is current.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        CloseEditor();
        if (r >= 0) CellSelected(c, r + 1);
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { OpenEditor(c, r + 1); });
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SG1TopLeftChanged(); });
    grid_->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grid_);

    FormTbl = this;
    RefreshParameterNames();
    SG1TopLeftChanged();
}

TFormTbl::~TFormTbl()
{
    // Another view may have taken the pointer since; only its holder clears it.
    if (FormTbl == this) FormTbl = nullptr;
}

QString TFormTbl::CellText(int col, int row) const
{
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return {};
    // Row 0 is the header, which is kept apart from the table's items.
    if (row == 0) return grid_->horizontalHeaderItem(col) ? grid_->horizontalHeaderItem(col)->text() : QString();
    return grid_->item(row - 1, col)->text();
}

// Takes a row from 1 to 128. It redraws the bytes, their colours and the text from PanelData, so
// it also replaces whatever the cells showed before.
void TFormTbl::FillRow(int row)
{
    const int offset = RowOffset(row);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        const int at = offset + i;
        bytes[i] = PanelData[size_t(at)];
        QTableWidgetItem* item = grid_->item(row - 1, kFirstByteCol + i);
        item->setText(HexText(bytes[i]));
        // Bytes that differ from the copy last read, written or loaded.
        if (PanelData[size_t(at)] != PanelDataCopy[size_t(at)])
            item->setBackground(ChangedColor);
        else
            item->setBackground(QBrush());
    }
    grid_->item(row - 1, kTextCol)->setText(PrintableText(bytes, 8));
}

void TFormTbl::SG1TopLeftChanged()
{
    // Only rows in view are refilled, which is why scrolling and resizing both lead here. The
    // count is rounded up to take in a row that shows in part.
    int top = grid_->rowAt(0);
    int count = grid_->viewport()->height() / std::max(1, grid_->rowHeight(0)) + 1;
    // Before the view is shown there is no useful geometry, so all 128 rows are filled.
    if (top < 0 || !isVisible()) {
        top = 0;
        count = kImageRows;
    }
    for (int r = top; r <= top + count && r < kImageRows; ++r) FillRow(r + 1);
}

void TFormTbl::RefreshParameterNames()
{
    // All names are cleared first, so that none stays from another panel type. GSM types leave the
    // column blank.
    for (int row = 1; row <= kImageRows; ++row) grid_->item(row - 1, 1)->setText(QString());
    if (IsGsmType(PanelType)) return;
    for (int row = 1; row <= kImageRows; ++row) {
        const int offset = RowOffset(row);
        // A parameter is shown only when it begins exactly at a row: one at 16 appears in row 3,
        // one at 18 nowhere. If several begin at the same offset, the last in the dictionary
        // stays.
        for (const ParamDef* p : ParamDictionary)
            if (p && p->a == offset) grid_->item(row - 1, 1)->setText(p->name);
    }
}

void TFormTbl::CellSelected(int col, int row)
{
    if (col < kFirstByteCol || col > kLastByteCol || row < 1) return;
    // The title of the name column serves as the address display: column 5 of row 3 is byte 16 + 5
    // - 2 = 19, hexadecimal 13.
    grid_->horizontalHeaderItem(1)->setText(HexText(uint32_t(RowOffset(row) + col - kFirstByteCol)));
}

void TFormTbl::SelectCell(int col, int row)
{
    if (col < kFirstByteCol || col > kLastByteCol || row < 1 || row > kImageRows) return;
    // Making the cell current closes an editor open elsewhere through currentCellChanged, so this
    // must come before OpenEditor.
    grid_->setCurrentCell(row - 1, col);
    OpenEditor(col, row);
}

void TFormTbl::OpenEditor(int col, int row)
{
    if (col < kFirstByteCol || col > kLastByteCol || row < 1 || row > kImageRows) return;
    // EditorTextEdited finds its byte from these two, so they must name the cell before typing can
    // start.
    editRow_ = row;
    editCol_ = col;
    const QRect r = grid_->visualItemRect(grid_->item(row - 1, col));
    editor_->setGeometry(r);
    // Setting the text from code does not emit textEdited, so opening a cell writes nothing to the
    // image.
    editor_->setText(grid_->item(row - 1, col)->text());
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

void TFormTbl::CloseEditor()
{
    if (!editor_->isVisible()) return;
    // The grid takes the focus before the editor hides: a focused editor
    // that hides hands the focus on as Tab does, which moved the grid to
    // the next cell.
    if (editor_->hasFocus()) grid_->setFocus();
    editor_->hide();
    // Redraws the row from the image, so that an emptied or refused entry gives way to the byte
    // actually held.
    if (editRow_ >= 1) FillRow(editRow_);
    editRow_ = editCol_ = -1;
    grid_->setFocus();
}

// Runs on each edit by the user and writes the byte at once, so closing the editor neither saves
// nor reverts anything. An empty or blank text leaves the byte alone.
void TFormTbl::EditorTextEdited(const QString& typed)
{
    const QString text = CellInput(typed);
    if (text != typed) {
        // Setting the text moves the cursor to the end, so its place is kept and put back.
        const int pos = editor_->cursorPosition();
        editor_->setText(text);
        editor_->setCursorPosition(pos);
    }
    if (editRow_ < 1 || text.trimmed().isEmpty()) return;
    const int at = RowOffset(editRow_) + editCol_ - kFirstByteCol;
    try {
        PanelByte(at) = uint8_t(HexValue(text) & 0xFF);
    } catch (const RangeError& e) {
        // After an error the cells are not redrawn here; the refused text stays in the editor for
        // correction.
        ShowMessage(MsgKind::Error, QString::fromUtf8(e.what()));
        return;
    }
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = PanelData[size_t(RowOffset(editRow_) + i)];
    grid_->item(editRow_ - 1, kTextCol)->setText(PrintableText(bytes, 8));
    QTableWidgetItem* item = grid_->item(editRow_ - 1, editCol_);
    item->setText(HexText(PanelData[size_t(at)]));
    item->setBackground(PanelData[size_t(at)] != PanelDataCopy[size_t(at)] ? QBrush(ChangedColor) : QBrush());
}

bool TFormTbl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == editor_) {
            if (k->key() == Qt::Key_Right && editCol_ < kLastByteCol) {
                // CloseEditor resets both fields to -1, so the target is worked out before it.
                const int row = editRow_, col = editCol_ + 1;
                CloseEditor();
                SelectCell(col, row);
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
                CloseEditor();
                return true;
            }
        } else if (watched == grid_) {
            if (k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier)) {
                // Lands on the last row in a byte column: from the name column it goes to column
                // 2, from the text column to 9.
                const int col = std::max(grid_->currentColumn(), kFirstByteCol);
                grid_->setCurrentCell(kImageRows - 1, std::min(col, kLastByteCol));
                return true;
            }
            // A key the open editor left (Up, Down, a control key) comes
            // here from it: it is never handed to the editor again.
            if (editor_->isVisible() && editor_->hasFocus()) return QWidget::eventFilter(watched, event);
            const bool character = TypesACharacter(*k);
            if ((k->key() == Qt::Key_F2 || k->key() == Qt::Key_Return || character) && grid_->currentRow() >= 0) {
                const int row = grid_->currentRow() + 1, col = grid_->currentColumn();
                OpenEditor(col, row);
                // OpenEditor does nothing outside the byte columns, so visibility tells whether it
                // opened. The key is used up either way.
                if (editor_->isVisible() && character) {
                    // The character typed on the cell starts its new text;
                    // the editor takes it alone, and what it leaves of it
                    // stays there.
                    editor_->clear();
                    QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                    // A direct call to event() passes by this filter, and the editor treats the
                    // key as typed, so textEdited follows and the byte is written.
                    editor_->event(&copy);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormTbl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    SG1TopLeftChanged();
}

void ShowHexView(QMdiArea& area)
{
    // The view shows and edits the panel's codes: the right is checked here.
    if (!UserMayRun(UserCommand::HexView)) return;
    if (FormTbl) {
        // The view's parent is its MDI subwindow, which is what has to be raised and made active.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(FormTbl->parentWidget())) {
            sub->showMaximized();
            area.setActiveSubWindow(sub);
        } else {
            FormTbl->show();
        }
        FormTbl->RefreshParameterNames();
        FormTbl->SG1TopLeftChanged();
        return;
    }
    auto* view = new TFormTbl;
    QMdiSubWindow* sub = area.addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    GiveGridsRoomWhenRestored(*sub);
    // When the view goes by itself, its empty subwindow goes with it.
    QObject::connect(view, &QObject::destroyed, sub, &QObject::deleteLater);
    sub->showMaximized();
    view->RefreshParameterNames();
    view->SG1TopLeftChanged();
}

} // namespace zel
