#pragma once
// One section of a printout as the page builders of the panel editors make
// it: the print form's caption, the two texts of the page header box and
// the four print grids SG, SGA, SGB and SGC. A builder computes the section
// from the open data through the pages' own rows and codecs
// (editors/common/print_values.h: a section shows what the page shows, and
// building it stores nothing), and takes the captions and headings of the
// editor's controls from the window as they stand (a language module may
// have replaced them). The print form
// then holds the section for its preview or a print job
// (TFormDrukSG::FillSection).
//
// Widget-free: the window is reached through PrintFormSource.
#include "core/range_error.h"
#include "core/grid_print_layout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zel {

// Width of a print-grid column that no copy gave a width of its own.
inline constexpr int kPrintColumnWidth = 30;

struct PrintSectionData {
    QString caption;    // the section's name, shown as the preview's caption
    QString title;      // PrintTitle: the data set's name
    QString headerLine; // PrintHeaderLine: the version text, " :  " and the name
    PrintGridSet grids; // SG, SGA, SGB, SGC; SG is always shown
    // Fields that failed their bound; they print as the placeholder, and
    // the builder's caller shows the error box once.
    int boundFailures = 0;
};

// The common start of every section: caption := name; PrintTitle := the
// open data file's name without folder and extension; PrintHeaderLine :=
// the version text of the main window's status bar + " :  " + name + tail;
// SG shown, SGA, SGB and SGC hidden (each 0 x 0).
PrintSectionData BeginPrintSection(const QString& name, const QString& headerTail = {});

// A grid of empty cells, every column of the default width, shown.
PrintGrid EmptyPrintGrid(int cols, int rows);
// New columns take the default width and new cells are empty.
void ResizePrintGrid(PrintGrid& grid, int cols, int rows);
// A cell outside the grid is left alone.
void SetPrintCell(PrintGrid& grid, int col, int row, const QString& text);
// Cells c0..c1 x r0..r1 of `from` into `to` from (toCol, toRow) on, one by
// one (column widths are not copied).
void CopyPrintCells(const PrintGrid& from, int c0, int c1, int r0, int r1, PrintGrid& to, int toCol, int toRow);

// What a builder reads of the editor window itself: the texts of its
// controls and the few choices of the user that decide how a page shows
// the data (the keypad in view, text or digit mode). Nothing of the data.
class PrintFormSource {
public:
    virtual ~PrintFormSource() = default;
    // The caption of a group box, radio group, label, check box or tab
    // sheet (the text of its tab), without its accelerator mark; empty for
    // a control the window does not have.
    virtual QString Caption(const QString& control) const = 0;
    // Item `index` of a radio group or combo box; empty when there is none.
    virtual QString ItemText(const QString& control, int index) const = 0;
    // The value a spin edit shows for `value` (kept to its range).
    virtual int SpinValue(const QString& control, int value) const = 0;
    // What a control holds as it stands: a check box 1 or 0, a radio group
    // or combo box its item (-1 none), a spin edit its value.
    virtual int ControlValue(const QString& control) const = 0;
    // The selected tab of a tab bar or page control, -1 without one.
    virtual int TabIndex(const QString& control) const = 0;
    // A string grid as it stands: its columns with their widths (a hidden
    // column 0) and every cell; 0 x 0 for a grid the window does not have.
    virtual PrintGrid Grid(const QString& grid) const = 0;
    // The lines of a memo.
    virtual QStringList Lines(const QString& memo) const = 0;
};

// A window that has nothing (a form that does not exist).
class NoPrintForm : public PrintFormSource {
public:
    QString Caption(const QString&) const override { return {}; }
    QString ItemText(const QString&, int) const override { return {}; }
    int SpinValue(const QString&, int value) const override { return value; }
    int ControlValue(const QString&) const override { return -1; }
    int TabIndex(const QString&) const override { return -1; }
    PrintGrid Grid(const QString&) const override { return {}; }
    QStringList Lines(const QString&) const override { return {}; }
};

} // namespace zel
