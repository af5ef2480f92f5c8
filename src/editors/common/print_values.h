#pragma once
// The printed texts of a page's rows: what a printout section
// (core/print_section.h) shows of a control or a grid, computed from the
// image through the page's own row, as the page would show it.
#include "core/print_section.h"
#include "editors/common/field_rows.h"

#include <optional>
#include <vector>

namespace zel {

// Which text of a grid cell the printout takes: the cell's own text, or
// the text the page shows in its place (event codes with "+").
enum class PrintCellText { Stored, Shown };

// The printed texts of a page's controls and grids, each computed from the
// image through the page's row for it, as the page would show it. A field
// that fails its bound prints as the placeholder and is counted. A control
// whose gate disables it for the open version prints the dash where the
// printout says so; else, when its page fills it while disabled, the value
// of the data in memory, and when the page does not, no value (a check box
// "Nie"): never what the control holds, which may be left from another
// data set. A spin value is kept to the range the page gives the control
// for the open data.
class PrintValues {
public:
    explicit PrintValues(const PrintFormSource& form) : form_(form) {}

    // Check box: "Tak" / "Nie"; with `dash`, " ---" while its gate keeps it disabled.
    QString Check(const ControlRow& row, bool dash = false);
    // Radio group: its item's text; with `dash`, " --- " while disabled.
    QString Radio(const ControlRow& row, bool dash = false);
    // Spin edit: its value in decimal; with `dash`, " --- " while disabled.
    QString Spin(const ControlRow& row, bool dash = false);
    // Edit: its text.
    QString Text(const ControlRow& row);
    // A value computed by the builder itself (a combo box's item, the
    // pager dialog's parameters); the bound is counted as for the rows.
    QString Value(const std::function<QString()>& text);

    // A page grid as the page shows the data: the window's grid (its
    // columns, widths and headings) with every cell of the rows computed
    // from the image; a cell the page greys (a setting the version or the
    // station mode does not use) prints empty. `rowCount` >= 0 gives the
    // grid the row count the page gives it for the open data.
    PrintGrid Grid(const GridRows& rows, PrintCellText which = PrintCellText::Stored, int rowCount = -1);

    int Failures() const { return failures_; }

private:
    // A number control's value from the data, through its codec; none when
    // the field is not there for the open data or the page does not fill
    // the control for it. Throws RangeError.
    std::optional<int> ShownNumber(const ControlRow& row) const;

    const PrintFormSource& form_;
    int failures_ = 0;
};

// The row of a control among a page's rows (a name no row has is a slip in
// a builder: it stops at once).
const ControlRow& RowOf(const std::vector<ControlRow>& rows, const QString& control);
const GridRows& GridOf(const std::vector<GridRows>& grids, const QString& grid);

} // namespace zel
