#pragma once
// The windows inside the main window (the panel editors, the hex view and
// the module windows) open maximised. Their normal size, which the restore
// button gives them, shows every column of the grids they show, as the
// columns open in the program's language; once given, it is the user's: a
// later restore gives back what the user last made of it.
class QMdiSubWindow;

namespace zel {

// Gives the window, the first time it is restored from maximised, the width
// its grids need on every page (a grid's columns, its headings and frame
// against the part of it that the window and its scroll areas show; within
// the main window's room, moved back into it when it stood beyond its right
// edge); never narrower than it is.
void GiveGridsRoomWhenRestored(QMdiSubWindow& sub);

} // namespace zel
