#pragma once
// Form side of the field codecs: the grid routines over the editors'
// QTableWidget grids. The conversions themselves live in field_codecs.h and
// event_code_codecs.h and work on a CellGrid.
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"

#include <QRect>

class QListWidget;
class QTableWidget;

namespace zel {

// A QTableWidget seen as a CellGrid. A cell outside the table's columns or
// rows reads as an empty text and ignores a write.
class TableCellGrid : public CellGrid {
public:
    explicit TableCellGrid(QTableWidget* table) : table_(table) {}
    QString CellText(int column, int row) const override;
    void SetCellText(int column, int row, const QString& text) override;

private:
    QTableWidget* table_;
};

void ShowBitsInGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                    int bitCount, bool horizontal, bool reversed);
void ReadBitsFromGrid(std::span<uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                      int bitCount, bool horizontal, bool reversed);

void KodToSG(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row, int count,
             int bytesPerCode, bool dashed, bool horizontal, bool largerFamilies);
void IdentifiersToGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row,
                       int count, bool keepZeros, bool horizontal, bool swapped);

// The rectangle of a cell in the grid widget's own coordinates.
QRect GridCellRect(QTableWidget* grid, int column, int row);
// Places the list box over a grid cell (cellRect in grid coordinates; the
// list box and the grid share one parent), selects the item and opens it.
void ShowPickList(QListWidget* listBox, const QRect& cellRect, QTableWidget* grid, int height, int itemIndex);

} // namespace zel
