#pragma once
// A display of the tests' own on which a window manager frames the windows
// (Qt's offscreen platform draws no frames): a private X server of
// 1280x800 on a free display with openbox on it, an X connection of the
// test's own beside the program's for what the server and the window
// manager made of a window, and the children that run one start of the
// program there (the test program itself on Qt's X11 platform).
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;
class QWidget;

namespace zel::test {

std::string Text(QPoint p); // "(x,y)"

// An X connection of the test's own, beside the program's: what the window
// manager made of a window, as the X server has it.
class XLink {
public:
    explicit XLink(const QByteArray& display);
    ~XLink();
    XLink(const XLink&) = delete;
    XLink& operator=(const XLink&) = delete;
    bool Connected() const { return root_ != 0; }

    // Waits until a window manager runs on the display (it names its check
    // window on the root), for the root's property changes.
    bool WaitForWindowManager(int limitMs);
    // The frame's top left corner once the window manager shows the window
    // framed: the window's corner on the screen less the frame's left and
    // top edges the window manager gives it.
    std::optional<QPoint> Frame(uint32_t window);
    // The whole frame, the window inside it.
    std::optional<QRect> FrameRect(uint32_t window);
    // The window manager moves the frame there, as a pager (or a drag of
    // the title bar) does: the point is the frame's (north-west gravity).
    void MoveFrame(uint32_t window, QPoint frame);
    // Another client moves the window itself (a configure request of its
    // position, as xdotool's windowmove sends): the window manager puts it
    // there as the window's gravity says.
    void MoveWindow(uint32_t window, QPoint to);
    // The window's close box, as the window manager reports its click.
    void CloseBox(uint32_t window);
    // The mouse pointer there (the screen shows it).
    void MovePointer(QPoint to);

private:
    uint32_t Atom(const char* name);
    std::optional<std::vector<uint32_t>> Property(uint32_t window, const char* name, uint32_t type, uint32_t count);
    void Send(uint32_t window, const char* message, std::array<uint32_t, 5> data);

    xcb_connection_t* c_ = nullptr;
    uint32_t root_ = 0;
};

// A window maximised (the main window at a first start, nothing stored)
// made normal at half the screen's size, as the window manager has it: false
// when it did not get there. (A window not maximised stays as it is.)
bool ShowNormalAtHalfScreen(QWidget& window, XLink& x);

// A private X server of 1280x800 on a free display with openbox on it; the
// server keeps its screen in a file, which is what the screen shows.
class FramingDisplay {
public:
    FramingDisplay();
    ~FramingDisplay();
    // Empty when it runs, else why not.
    QString Start();
    QByteArray Display() const { return display_; }
    // The file the server keeps its screen in (see ReadScreenFile).
    QString ScreenFile() const;

    // Runs one test of this test program (a child's, which the environment
    // values name) on the display, on Qt's X11 platform; false when it did
    // not end, or failed, or was skipped (then `output` says why).
    bool RunChild(const QString& test, const QProcessEnvironment& values, QByteArray* output) const;

private:
    QProcess server_, wm_;
    QTemporaryDir screenFolder_;
    QByteArray display_;
};

// What the screen of a FramingDisplay shows now, as its server keeps it in
// its screen file (the server's own image of its root window is not what
// the screen shows: it leaves Qt's windows black).
QImage ReadScreenFile(const QString& path);

} // namespace zel::test
