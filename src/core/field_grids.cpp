/*
 * Connects the widget-free grid codecs to a QTableWidget and places the pick list that drops down
 * at a grid cell. The table overloads wrap the widget in a TableCellGrid for the length of one
 * call and pass on to the CellGrid overloads, so a bound error thrown there reaches the caller.
 * GridCellRect and ShowPickList deal in widget geometry only and change no cell.
 */
#include "core/field_grids.h"

#include "core/value_texts.h"

#include <QGroupBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableWidget>

namespace zel {

QString TableCellGrid::CellText(int column, int row) const
{
    if (!table_) return QString();
    // Qt addresses cells row first, CellGrid column first. A cell without an item reads as empty
    // text, which ReadBitsFromGrid takes as a cleared flag.
    const QTableWidgetItem* item = table_->item(row, column);
    return item ? item->text() : QString();
}

void TableCellGrid::SetCellText(int column, int row, const QString& text)
{
    // The table owns only an item it has placed, so the range is tested before one is created. An
    // existing item is reused and keeps its colours and flags.
    if (!table_ || column < 0 || row < 0 || column >= table_->columnCount() || row >= table_->rowCount()) return;
    if (QTableWidgetItem* item = table_->item(row, column)) item->setText(text);
    else table_->setItem(row, column, new QTableWidgetItem(text));
}

void ShowBitsInGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                    int bitCount, bool horizontal, bool reversed)
{
    TableCellGrid cells(grid);
    ShowBitsInGrid(image, offset, static_cast<CellGrid&>(cells), column, row, bitCount, horizontal, reversed);
}

void ReadBitsFromGrid(std::span<uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                      int bitCount, bool horizontal, bool reversed)
{
    const TableCellGrid cells(grid);
    ReadBitsFromGrid(image, offset, static_cast<const CellGrid&>(cells), column, row, bitCount, horizontal,
                     reversed);
}

void KodToSG(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row, int count,
             int bytesPerCode, bool dashed, bool horizontal, bool largerFamilies)
{
    TableCellGrid cells(grid);
    KodToSG(image, offset, static_cast<CellGrid&>(cells), column, row, count, bytesPerCode, dashed, horizontal,
            largerFamilies);
}

void IdentifiersToGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                       int count, bool keepZeros, bool horizontal, bool swapped)
{
    TableCellGrid cells(grid);
    IdentifiersToGrid(image, offset, static_cast<CellGrid&>(cells), column, row, count, keepZeros, horizontal,
                      swapped);
}

QRect GridCellRect(QTableWidget* grid, int column, int row)
{
    if (!grid) return QRect();
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    // visualRect counts from the viewport, which headers and frame push inward; the shift gives
    // coordinates of the table widget itself.
    return r.translated(grid->viewport()->pos());
}

void ShowPickList(QListWidget* listBox, const QRect& cellRect, QTableWidget* grid, int height, int itemIndex)
{
    if (!listBox || !grid) return;
    const QWidget* parent = listBox->parentWidget();
    QRect room = parent ? parent->rect() : QRect(QPoint(0, 0), QPoint(grid->x() + grid->width(), grid->y() + grid->height()));
    // Inside a group box: within its frame, which would cut the list's
    // border and its scroll bar.
    if (const auto* group = qobject_cast<const QGroupBox*>(parent)) {
        // The style works out the contents from this option. The title is part of it because the
        // label takes room from the frame.
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect contents = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, group);
        if (contents.isValid()) room = contents & group->rect();
    }
    int itemHeight = listBox->sizeHintForRow(0);
    // An empty list has no row hint (-1), so the font height stands in.
    if (itemHeight <= 0) itemHeight = listBox->fontMetrics().height();
    // The lines' width inside the frame, and the scroll bar's beside them
    // when the room below the cell holds fewer lines than the list has.
    const int frames = 2 * listBox->frameWidth();
    int itemsWidth = std::max(listBox->sizeHintForColumn(0), 0) + frames;
    QRect r = PickListGeometry(cellRect, grid->pos(), height, room, itemHeight, itemsWidth);
    // With a 1-pixel frame and 10 lines of 16, a height of 82 leaves 80 of the 160 needed. The
    // scroll bar then appears, and its width is added so that it does not cover the lines.
    if (r.height() - frames < itemHeight * listBox->count()) {
        itemsWidth += listBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listBox);
        r = PickListGeometry(cellRect, grid->pos(), height, room, itemHeight, itemsWidth);
    }
    listBox->setGeometry(r);
    listBox->setCurrentRow(itemIndex);
    // The list must be visible before it can take the focus, and raised so that sibling widgets do
    // not cover it.
    listBox->setVisible(true);
    listBox->raise();
    listBox->setFocus();
}

} // namespace zel
