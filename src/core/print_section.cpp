#include "core/print_section.h"

#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/shell_host.h"

#include <optional>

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
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) SetPrintCell(to, toCol + c - c0, toRow + r - r0, from.Cell(c, r));
}

// ---------------------------------------------------------------------------

namespace {

const IntCodec* IntOf(const ControlRow& row)
{
    auto* c = dynamic_cast<const IntCodec*>(row.codec.get());
    if (!c) qFatal("printout: %s is not a control of a number", qPrintable(row.control));
    return c;
}

bool Disabled(const ControlRow& row) { return row.enabled && !row.enabled(); }

} // namespace

QString PrintValues::Value(const std::function<QString()>& text)
{
    try {
        return text();
    } catch (const RangeError&) {
        ++failures_;
        return kFieldPlaceholder;
    }
}

std::optional<int> PrintValues::ShownNumber(const ControlRow& row) const
{
    if (Disabled(row)) return form_.ControlValue(row.control);
    const IntCodec* codec = IntOf(row);
    if (!codec->Present()) return std::nullopt;
    return codec->Read();
}

QString PrintValues::Check(const ControlRow& row, bool dash)
{
    if (dash && Disabled(row)) return QStringLiteral(" ---");
    return Value([&]() -> QString {
        const std::optional<int> v = ShownNumber(row);
        if (!v) return {};
        return *v > 0 ? QStringLiteral("Tak") : QStringLiteral("Nie");
    });
}

QString PrintValues::Radio(const ControlRow& row, bool dash)
{
    if (dash && Disabled(row)) return QStringLiteral(" --- ");
    return Value([&]() -> QString {
        const std::optional<int> v = ShownNumber(row);
        return v ? form_.ItemText(row.control, *v) : QString();
    });
}

QString PrintValues::Spin(const ControlRow& row, bool dash)
{
    if (dash && Disabled(row)) return QStringLiteral(" --- ");
    return Value([&]() -> QString {
        const std::optional<int> v = ShownNumber(row);
        return v ? QString::number(form_.SpinValue(row.control, *v)) : QString();
    });
}

QString PrintValues::Text(const ControlRow& row)
{
    auto* codec = dynamic_cast<const TextCodec*>(row.codec.get());
    if (!codec) qFatal("printout: %s is not an edit", qPrintable(row.control));
    return Value([codec]() -> QString { return codec->Present() ? codec->Read() : QString(); });
}

PrintGrid PrintValues::Grid(const GridRows& rows, PrintCellText which, int rowCount)
{
    PrintGrid g = form_.Grid(rows.grid);
    if (rowCount >= 0) ResizePrintGrid(g, g.ColCount(), rowCount);
    for (const GridRange& range : rows.ranges) {
        const CellCodec& codec = range.codec;
        for (int r = range.row0; r <= std::min(range.row1, g.RowCount() - 1); ++r)
            for (int c = range.col0; c <= std::min(range.col1, g.ColCount() - 1); ++c) {
                const GridCell cell{c, r};
                SetPrintCell(g, c, r, Value([&]() -> QString {
                                 if (codec.greyed && codec.greyed(cell)) return {};
                                 if (which == PrintCellText::Shown && codec.display) return codec.display(cell);
                                 return codec.text ? codec.text(cell) : QString();
                             }));
            }
    }
    return g;
}

const ControlRow& RowOf(const std::vector<ControlRow>& rows, const QString& control)
{
    for (const ControlRow& r : rows)
        if (r.control == control) return r;
    qFatal("printout: no row for %s", qPrintable(control));
}

const GridRows& GridOf(const std::vector<GridRows>& grids, const QString& grid)
{
    for (const GridRows& g : grids)
        if (g.grid == grid) return g;
    qFatal("printout: no rows for %s", qPrintable(grid));
}

} // namespace zel
