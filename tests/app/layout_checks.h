#pragma once
// The checks of what a page or a dialog shows, as an installer sees it:
// every control lies inside what holds it and covers no other, and every
// text fits its room, each measured in its own widget's font against the
// room its widget gives it (no size is a constant, so the checks hold with
// any fonts installed and at any screen size).
#include <QList>
#include <QRect>
#include <QString>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace zel::test {

// The controls shown inside `holder`, through the plain holders, the group
// boxes and the scroll areas (a control with insides of its own, such as a
// page control, is one control).
void CollectControls(QWidget* holder, QList<QWidget*>& out);
// A control's name for a message: its objectName, else its class.
QString Name(const QWidget* w);
// The control's rectangle in an ancestor's coordinates.
QRect In(const QWidget* w, const QWidget* ancestor);
// The room a group box leaves below its title.
QRect BelowTitle(const QGroupBox* g);
// The room inside a group box's frame.
QRect InsideFrame(const QGroupBox* g);

// The room a line edit gives its text, inside its frame and margins.
int LineEditRoom(const QLineEdit* edit);

// Every control of `controls` lies inside `view` (in `top`'s coordinates)
// and inside what holds it (below a group's title), covers no other control
// of the same holder, and a grid without scroll bars shows all its cells.
void ExpectControlsHeld(const QList<QWidget*>& controls, const QWidget* top, const QRect& view);

// A list shows whole: it lies inside what holds it (inside a group box's
// frame), and its items fit its view or its scroll bars show to reach them.
// Returns the number of items checked.
int ExpectListWhole(const QListWidget* list);

// Every text of the controls inside `holder` fits its room: a label's lines
// its width, a field's text the field (a path too long for its field shows
// its end, with the whole path as its tooltip), a button's caption the
// button, a group's title the group, a grid's cells (headings and values,
// each in its cell's font) their columns and rows, a list's items its view
// (ExpectListWhole). Returns the number of texts checked.
int ExpectTextsFit(QWidget* holder, const QString& where);

// Shows every page of the page controls inside `holder` in turn (their
// sub-pages too) and checks each: every control inside the room it has (a
// scroll area's content, or `windowRoom` of `window`), none covering
// another, every text whole. Returns the number of texts checked.
int ExpectPagesWhole(QWidget* window, QWidget* holder, const QString& where, const QRect& windowRoom);

// The log's last line lies whole in its view, as laid out once the events
// waiting are handled.
bool ShowsLastLine(QPlainTextEdit* log);

} // namespace zel::test
