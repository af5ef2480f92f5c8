#pragma once
// The display the program runs on.
#include <QRect>
#include <QString>

class QWidget;

namespace zel {

// Bits per pixel of the screen showing the window (the primary screen when
// the window is null or not shown); 0 when there is no screen.
int ColorDepth(const QWidget* window);
// The whole desktop (all screens together), in pixels.
QRect DesktopRect();

// The width a window needs for the window manager to show the whole title
// in its title bar: the title in the bar's font, bold as most window
// managers draw it, centred on the bar, with as much room at each end as
// the most buttons one end holds: the icon at one end and minimise,
// maximise and close at the other (openbox, KDE, xfwm), each about as wide
// as the bar is high (the frame's top once the window manager has framed
// the window, the style's title bar before).
int WindowWidthForTitle(const QWidget& window, const QString& title);
// Keeps the window at least that wide for its title, whatever title (a
// language module's) or font it is given later.
void KeepWideEnoughForTitle(QWidget& window);

// The window animation setting of this session: on at start, switched off
// by the main window and put back when it closes.
bool GetWindowAnimation();
void SetWindowAnimation(bool on);
// The wait cursor over every window for the length of a step that holds
// the user's input (a directory walk, a wait for a panel); nothing without
// a graphical application.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

// Windows 9x never applies here.
inline bool IsWindows9x() { return false; }

} // namespace zel
