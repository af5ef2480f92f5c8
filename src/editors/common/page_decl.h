#pragma once
// A page of an editor or module window as one declaration: every control
// with its kind, name, caption, the group it stands in and its row. The
// same declaration makes the page's widgets and its binder
// (declared_page.h), so a control's name is written once, and the
// printouts take their captions from it (DeclaredCaption). Widget-free.
//
//   PageDecl page{"TabSheet6", 1020, {
//       {ControlKind::Group,      "GroupBoxLcdGoto", "Obsługa innych stref", {}, {}, 0, 2},
//       {ControlKind::CheckBox,   "CB1", "Strefa 1 (GOTO 1)", "GroupBoxLcdGoto",
//        {"CB1", BitFlag(FieldRef::Keypad(keypad, LcdGotoZonesOffset), 0)}},
//       {ControlKind::RadioGroup, "RG3", "Menu", {}, {"RG3", MaskedChoice(...), {}, kFillStores},
//        1, 0, {"typu A", "typu B"}},
//   }};
#include "editors/common/field_rows.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

namespace zel {

enum class ControlKind {
    Group,      // a group box the controls naming it stand in
    CheckBox,
    RadioGroup, // its items
    SpinEdit,   // its range
    Edit,
    ComboBox,   // its items
    Label,
    Button,       // not bound: the page connects it
    RevealButton, // shows `revealFor` in clear while held, when `revealAllowed`
    Grid,         // a TStringGrid of the declared shape
    PickList,     // a grid's hidden pick list box (placed over a cell when it opens)
    TabBar,       // a tab control: its items are the tabs, the first one selected
    UpDown,       // arrow buttons over its range (min..max), at the right edge of `inCell` of a grid
};

// Looks of a control beyond its kind.
enum ControlStyle : unsigned {
    kReadOnly = 1,      // an edit that shows only
    kPasswordChars = 2, // an edit that shows '*' for every character
    kDisabled = 4,      // shown disabled
    kFramed = 8,        // a label in a raised panel frame, its text centred
    kOverwriteFull = 16, // a full edit is typed over from the cursor (telephone numbers)
    kChecked = 32,       // a check box ticked when it is made
    kUnit = 64,          // a label that is the unit of the field before it: it stands after the field
    kBeside = 128,       // the control stands on the line of the one declared before it, after it
};

struct GridText {
    int col, row;
    QString text;
};

// A framed label over a group of a grid's columns ("Strefy", "Opcje"): it
// stands just above the grid, follows the columns when they scroll or are
// resized (TStringGrid::AttachGroupHeading), and the page leaves room for
// it above the grid.
struct GridHeading {
    QString name; // objectName of the label
    QString text;
    int firstCol, lastCol;
};

// A grid's shape and its fixed texts (headings).
struct GridShape {
    int cols = 0, rows = 0, fixedCols = 1, fixedRows = 1;
    std::vector<int> colWidths = {};
    std::vector<GridText> texts = {};
    std::set<int> separatorRows = {}; // a line below each of these rows
    bool scrollBars = true;
    std::vector<GridHeading> headings = {}; // the grid stands below them
    bool columnSizing = false; // the user may drag a column's edge in the heading row
    // The grid fills the room the page leaves, scrolling what does not fit
    // (else it takes the size of its cells).
    bool fills = false;
    QString fontFamily = {}; // a fixed-pitch font of this family (empty: the page's)
    bool boldFont = false;
    bool alignUnits = false; // the units of the heading column one under the other
};

struct ControlDecl {
    ControlKind kind;
    QString name;         // objectName, and the row's control
    // Its text (a group box's, a radio group's title); an edit's, a spin
    // edit's or a combo box's caption, shown by a label beside it.
    QString caption = {};
    QString group = {};   // the group box it stands in; empty: the page itself
    ControlRow row = {};  // its binding; none without a codec
    // Place on the page. The controls of a group stand one below the other
    // in the order declared, a field on one line with its caption (its own,
    // or a label declared right before it), its reveal button, its unit
    // and the controls declared beside it.
    int gridRow = 0, gridColumn = 0;
    QStringList items = {}; // radio group and combo box items
    int min = 0, max = 0;   // spin edit range
    int tag = -1;           // the control's Tag (-1: none)
    int maxLength = 0;      // an edit's longest text (0: any)
    unsigned style = 0;     // ControlStyle bits
    std::function<QChar(QChar)> keys = {}; // an edit's key rule (edit_controls.h)
    // The characters an edit's text may hold where its field stores it in a
    // narrower code page or character set (held_text_edit.h; none: any).
    TextChars chars = {};
    QString revealFor = {};                // a reveal button's edit
    std::function<bool()> revealAllowed = {};
    GridShape grid = {};
    int rowSpan = 1; // rows of the page's grid a control on the page spans
    int helpContext = 0; // the control's help topic (0: its parent's)
    QString editMask = {}; // an edit's mask in the panel notation (edit_masks.h)
    int columnSpan = 1;    // columns of the page's grid a control on the page spans
    // The cell an up-down stands in: a grid declared before it, column, row.
    struct Cell {
        QString grid;
        int col = 0, row = 0;
    } inCell = {};
    QString hint = {}; // the mouse-over hint of the control
    // The objectName of the label that shows a field's caption (empty: the
    // field's name followed by "Label").
    QString label = {};
};

struct PageDecl {
    QString name;        // objectName of the page
    int helpContext = 0; // its help topic (0: its parent's)
    std::vector<ControlDecl> controls;
    std::vector<GridRows> grids = {}; // rows of the grids (declared or made by the page)
    // The controls on the page itself flow in columns: each column
    // (gridColumn) holds its controls one below the other in the order of
    // their rows, as tall as they need, whatever stands in the other
    // columns (spans do not apply); a control marked kBeside stands after
    // the one declared before it in its column, their tops in line. Else
    // they stand on one grid whose rows and columns they share.
    bool columns = false;
};

// The rows of the page's bound controls, in the order declared.
std::vector<ControlRow> DeclaredRows(const PageDecl& page);
// A control's declaration (a name the page does not declare is a slip: it
// stops at once).
const ControlDecl& DeclaredControl(const PageDecl& page, const QString& control);
// The caption a printout shows for a control: the language module's text
// of that control in the form `form` when it has one (named within the page,
// "<page>.<control>", or by the control's name alone), else the declared
// caption; without the accelerator mark either way.
QString DeclaredCaption(const PageDecl& page, const QString& control, const QString& form);
// The text a heading cell of a grid shows (row 0: its column's heading,
// column 0: its row's), for the cells a page's fill writes: the language
// module's heading of that cell in the form `form` (the grid named within
// the page, "<page>.<grid>", or alone) when it gives one, else `own`.
QString DeclaredHeading(const QString& page, const QString& grid, GridCell cell, const QString& form,
                        const QString& own);
// Heading cells written by the fill: `own` gives a cell's text in the
// program's language, the module's heading stands in for it.
CellCodec HeadingCells(const QString& page, const QString& grid, const QString& form,
                       std::function<QString(GridCell)> own);

} // namespace zel
