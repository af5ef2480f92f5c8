#pragma once
// The display the program runs on.
#include <QRect>

class QWidget;

namespace zel {

// Bits per pixel of the screen showing the window (the primary screen when
// the window is null or not shown); 0 when there is no screen.
int ColorDepth(const QWidget* window);
// The whole desktop (all screens together), in pixels.
QRect DesktopRect();

// The window animation setting of this session: on at start, switched off
// by the main window and put back when it closes.
bool GetWindowAnimation();
void SetWindowAnimation(bool on);
// Windows 9x never applies here.
inline bool IsWindows9x() { return false; }

} // namespace zel
