/*
 * Starts a printout section and fills its grids. Each row must hold as many cells as there are
 * column widths, and ResizePrintGrid keeps the two in step. Writes go through SetPrintCell, so a
 * copy that overhangs the target is clipped.
 */
#include "core/print_section.h"

#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/shell_host.h"

namespace zel {

PrintSectionData BeginPrintSection(const QString& name, const QString& headerTail)
{
    PrintSectionData s;
    s.caption = name;
    s.title = FileNameNoExt(DataFileName);
    const QString version = ShellHostBound() ? Shell()->StatusVersionText() : QString();
    s.headerLine = version + QStringLiteral(" :  ") + name + headerTail;
    for (PrintGrid& g : s.grids) g.visible = false;
    s.grids[0].visible = true;
    return s;
}

PrintGrid EmptyPrintGrid(int cols, int rows)
{
    PrintGrid g;
    ResizePrintGrid(g, cols, rows);
    return g;
}

void ResizePrintGrid(PrintGrid& grid, int cols, int rows)
{
    // A negative size must become 0 before the casts to size_t, which would turn it into a huge
    // count.
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    grid.colWidths.resize(size_t(cols), kPrintColumnWidth);
    grid.rows.resize(size_t(rows));
    for (auto& row : grid.rows) row.resize(size_t(cols));
}

void SetPrintCell(PrintGrid& grid, int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || row >= grid.RowCount() || col >= int(grid.rows[size_t(row)].size())) return;
    grid.rows[size_t(row)][size_t(col)] = text;
}

void CopyPrintCells(const PrintGrid& from, int c0, int c1, int r0, int r1, PrintGrid& to, int toCol, int toRow)
{
    // Both ends are included: with c0 = 2 and toCol = 0, source column 3 lands in column 1.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) SetPrintCell(to, toCol + c - c0, toRow + r - r0, from.Cell(c, r));
}

} // namespace zel
