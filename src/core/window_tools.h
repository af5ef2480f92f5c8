#pragma once
// Window routines: placement of forms and grid columns stored in the
// settings under "<configuration key>\pos", the start check, the recent-file
// list, and small routines that enable, disable and size controls.
//
// A form's stored placement value is named the same in every language: after
// its dynamic property "PlacementName" or, without it, after its object name
// (no language module changes either). What earlier versions stored under
// the caption is read when nothing is stored under that name: the form's
// hint (the dynamic property "Hint") when its caption contains it, ignoring
// case, otherwise its caption (the one it has, and the one the program's
// language module gives it). A form without an object name has only the
// caption's name. A form keeps its designed size (only its position is
// restored) when it is fixed-size: minimum size equal to maximum size, or the
// dynamic property "FixedBorder" set to true. A grid's fixed columns are given
// by its dynamic property "FixedCols" (0 when missing).
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

class QFontMetrics;
class QTableWidget;
class QWidget;

namespace zel {

class SingleInstanceLock;

inline constexpr int kPlacementSize = 16;
inline constexpr int kGridPlacementSize = 80;
inline constexpr int kGridPlacementSlots = 32;
inline constexpr int kEdgeMargin = 25;
inline constexpr int kMaxStoredColumnWidth = 750;
inline constexpr int kRecentFileLimit = 6;

struct Placement {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool IsZero() const { return Left + Top + Width + Height == 0; }
};

struct GridPlacement {
    Placement form;
    std::array<uint16_t, kGridPlacementSlots> widths{}; // slot 1 first
};

// The stored records: little-endian, 16 and 80 bytes.
QByteArray EncodePlacement(const Placement& p);
Placement DecodePlacement(const QByteArray& bytes); // shorter -> zero-filled
QByteArray EncodeGridPlacement(const GridPlacement& g);
GridPlacement DecodeGridPlacement(const QByteArray& bytes);

// The value name of a form from its caption and hint.
QString PlacementValueName(const QString& caption, const QString& hint);
// The names a form's placement may be stored under (see above): the first is
// the one it is stored under, the others are read when nothing is stored
// under it.
QStringList PlacementValueNames(const QWidget& form);

// Moves a stored placement back onto a desktop of the given size: a top (left)
// lying fewer than 25 pixels from the bottom (right) edge or beyond it is
// centred, or set to 0 when the form is taller (wider) than the desktop.
Placement FitPlacementToDesktop(Placement p, int desktopWidth, int desktopHeight);
// The grid variant: the whole form must fit (top + height within the desktop).
Placement FitWholeFormToDesktop(Placement p, int desktopWidth, int desktopHeight);

// Puts a window's frame (the window manager's, around the form) at the
// point, whether the window shows or not, is framed yet or not, and whatever
// size it takes as it shows; a form inside another window moves there in
// it. The placements below store and give back the frame's position.
void MoveFrameTo(QWidget& form, const QPoint& frame);

void LoadPlacement(QWidget& form, const QString& key);
// Whether a placement of the form is stored under the key.
bool PlacementStored(const QWidget& form, const QString& key);
// Writes nothing for a form without a position of its own (below).
void SavePlacement(QWidget& form, const QString& key);
// Whether the form has a position of its own: restored from the settings,
// set by the program or shown once. One that never had any (nothing stored
// and never shown) would store the desktop's corner for its next start.
bool HasOwnPlacement(const QWidget& form);
// A form that keeps its placement: restored now (LoadPlacement) and stored
// each time the form hides, whichever way it closes (its close box, Escape,
// a button that accepts or rejects it, a command), from where its frame
// stands then, also where the window manager moved it; it shows again there
// while the program runs. (The form's destructor stores it once more, for a
// form that shows when the program ends.)
void KeepPlacement(QWidget& form, const QString& key);
// The same for a form whose placement its own routine stores (the grid
// placement): the routine is called each time the form hides.
void KeepPlacementWith(QWidget& form, std::function<void()> store);
// The same for a form whose placement is not stored: it shows again where
// its frame stood as it hid while the program runs (a dialog without a
// position of its own is placed anew over its owner at each showing).
void KeepPlacementWhileRunning(QWidget& form);
// A form without a position of its own opens clear of a control (a
// window's toolbars): at the right (or left) edge of the desktop's free
// area, its frame's top just below the control, at its size or, where the
// room below takes no more, shorter (down to its minimum height).
enum class DesktopEdge { Right, Left };
void PlaceClearOf(QWidget& form, const QWidget& keepClear, DesktopEdge edge = DesktopEdge::Right);
// With nothing stored, a form without a position of its own keeps none (the
// caller or the window manager places it; set here it stood in the
// desktop's corner), and the save stores nothing for it.
void LoadGridPlacement(QWidget& form, QTableWidget& grid, const QString& key);
void SaveGridPlacement(QWidget& form, QTableWidget& grid, const QString& key);
// The same under value names of the caller's (a window's objectName, which
// no language module changes): the load reads the first of the names that
// has a value.
void LoadGridPlacement(QWidget& form, QTableWidget& grid, const QString& key, const QStringList& valueNames);
void SaveGridPlacement(QWidget& form, QTableWidget& grid, const QString& key, const QString& valueName);
// Whether the form keeps its designed size (see above).
bool IsFixedSizeForm(const QWidget& form);

// The start check: false when another copy runs (after telling the user) or
// when the user declines the warning about fewer than 256 colours.
bool StartCheck(const QString& editionCode);
// The same with the lock, the colour depth and the program file name given.
bool StartCheck(const QString& editionCode, SingleInstanceLock& lock, int colorDepth,
                const QString& programFileName);

// Puts the file at the top of the list; drops entries whose file is gone,
// later duplicates (exact comparison) and entries beyond the sixth.
void UpdateRecentFiles(QStringList& list, const QString& fileName);

// Enables (disables) a control and, for edits, combo boxes and grids, gives it
// the colours of an editable (read-only) field.
// F1 help: the context number of the control or of its nearest parent that
// carries the dynamic property "HelpContext" (0 when none does), and the
// topic of that number in the edition's help file.
int HelpContextOf(const QWidget* control);
bool ShowContextHelp(const QWidget* control);
// Gives a window its help context and the key F1: the topic of the focused
// control inside it, or the window's own.
void InstallHelpKey(QWidget* window, int context);

void EnableControl(QWidget* control);
void DisableControl(QWidget* control);
// Sets the column's width to its widest text (title row not measured) + 5.
void FitColumnWidth(QTableWidget* grid, int column);
// Appends blanks until the text is at least as wide as the reference text.
QString PadToWidth(const QFontMetrics& metrics, const QString& text, const QString& reference);
// The bit grids of the field codecs under their older names.
void BitsToGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row, int bitCount,
                bool horizontal, bool reversed);
void GridToBits(std::span<uint8_t> image, int offset, QTableWidget* grid, int column, int row, int bitCount,
                bool horizontal, bool reversed);

} // namespace zel
