#include "editors/common/print_values.h"

#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <algorithm>

namespace zel {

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
    const IntCodec* codec = IntOf(row);
    if (!Disabled(row)) {
        if (!codec->Present()) return std::nullopt;
        return codec->Read();
    }
    // A control its gate disables holds what its page put there for an
    // earlier data set, if any: the printout never reads it. One that the
    // page fills even while disabled prints the data's value (nothing when
    // the version has no such field); one that it does not fill has no
    // value for the open data.
    if (!(row.flags & kFillDisabled) || !codec->Present()) return std::nullopt;
    try {
        return codec->Read();
    } catch (const UndefinedFieldError&) {
        return std::nullopt;
    }
}

QString PrintValues::Check(const ControlRow& row, bool dash)
{
    if (dash && Disabled(row)) return QStringLiteral(" ---");
    return Value([&]() -> QString {
        const std::optional<int> v = ShownNumber(row);
        // A disabled box without a value for the open data stands unticked.
        if (!v) return Disabled(row) ? LoadStr(kPrintNoText) : QString();
        return LoadStr(*v > 0 ? kPrintYesText : kPrintNoText);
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
        if (!v) return QString();
        // Kept to the range the page gives the control for the open data
        // (not to the one it had for the data set it last showed).
        if (row.range) {
            const auto [min, max] = row.range();
            return QString::number(std::clamp(*v, min, max));
        }
        return QString::number(form_.SpinValue(row.control, *v));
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
