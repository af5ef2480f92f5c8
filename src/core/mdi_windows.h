#pragma once
// The windows inside the main window (the panel editors, the hex view and
// the module windows) open maximised. Their normal size, which the restore
// button gives them, shows every column of the grids they show, as the
// columns open in the program's language, and every page across; once
// given, it is the user's: a later restore gives back what the user last
// made of it.
class QMdiSubWindow;

namespace zel {

// Gives the window, the first time it is restored from maximised, the width
// its grids and pages need on every page (a grid's columns, its headings and
// frame against the part of it that the window and its scroll areas show; a
// page that scrolls: its content, its frame and, when it scrolls down, its
// vertical scroll bar); never narrower than it is but never wider than the
// main window's room (a page wider than that scrolls sideways), moved back
// into the room when it stood beyond its right edge.
void GiveGridsRoomWhenRestored(QMdiSubWindow& sub);

} // namespace zel
