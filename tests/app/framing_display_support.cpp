/*
 * Runs a private virtual X server with a window manager on it, so that tests can drive real framed
 * windows and look at the resulting pixels. Start must succeed first: it launches the server,
 * learns its display number, launches openbox on it and waits for it to announce itself. An XLink
 * then talks to that display as a separate X client, asking where frames are and sending the
 * requests a pager or user would cause. RunChild runs one test of this same executable on the
 * display, and ReadScreenFile turns the server's screen file into an image.
 */
#include "framing_display.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <xcb/xcb.h>

namespace zel::test {

std::string Text(QPoint p) { return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")"; }

// On a failed connection root_ is not set here, so the other methods need a connected link. The
// loop steps to the screen named by the display string.
XLink::XLink(const QByteArray& display)
{
    int screen = 0;
    c_ = xcb_connect(display.constData(), &screen);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
}

XLink::~XLink() { xcb_disconnect(c_); }

// The property is looked at before the deadline, so one last look follows a wait that ran out.
// Events are only drained, never examined: they just wake the loop to read the property again.
bool XLink::WaitForWindowManager(int limitMs)
{
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Asked for before the property is first read, so a window manager that starts between the two
    // still causes an event.
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    QDeadlineTimer deadline(limitMs);
    while (!Property(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1).has_value()) {
        if (deadline.hasExpired()) return false;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&fd, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
    }
    return true;
}

std::optional<QPoint> XLink::Frame(uint32_t w)
{
    const std::optional<QRect> frame = FrameRect(w);
    return frame ? std::optional<QPoint>(frame->topLeft()) : std::nullopt;
}

// The outer rectangle of the window in root coordinates, or nothing until the window is viewable
// and its frame extents are set. A client of 640x400 at (101,120) with extents 1, 1, 20, 5 gives a
// frame of 642x425 at (100,100).
std::optional<QRect> XLink::FrameRect(uint32_t w)
{
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    const std::optional<std::vector<uint32_t>> extents = Property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    if (!viewable || !extents || extents->size() < 4) return std::nullopt;
    // The window's own x and y are relative to its parent, which may be the frame, so its origin
    // is translated to the root and the geometry reply serves for the size only.
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
    if (!t) return std::nullopt;
    const QPoint corner(t->dst_x, t->dst_y);
    std::free(t);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    if (!g) return std::nullopt;
    const QRect client(corner, QSize(g->width, g->height));
    std::free(g);
    const std::vector<uint32_t>& e = *extents; // left, right, top, bottom
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

void XLink::MoveFrame(uint32_t w, QPoint frame)
{
    // North-west gravity makes x and y the corner of the frame, not of the client. The two flags
    // mark only x and y as given, so the zero width and height are ignored.
    constexpr uint32_t kNorthWest = 1, kX = 1u << 8, kY = 1u << 9, kFromPager = 2u << 12;
    Send(w, "_NET_MOVERESIZE_WINDOW",
         {kNorthWest | kX | kY | kFromPager, uint32_t(frame.x()), uint32_t(frame.y()), 0, 0});
}

// Configures the window itself, as an application moving its own window does, where MoveFrame asks
// the window manager through a message.
void XLink::MoveWindow(uint32_t w, QPoint to)
{
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c_);
}

void XLink::CloseBox(uint32_t w) { Send(w, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0}); }

void XLink::MovePointer(QPoint to)
{
    // No source window makes the warp unconditional, and the root as destination makes the
    // coordinates absolute.
    xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(to.x()), int16_t(to.y()));
    xcb_flush(c_);
}

uint32_t XLink::Atom(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return atom;
}

// Count is in 32-bit units but the reply's length is in bytes, hence the division by 4. A missing
// property, one of another type and an empty one all give nothing.
std::optional<std::vector<uint32_t>> XLink::Property(uint32_t w, const char* name, uint32_t type, uint32_t count)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(name), type, 0, count), nullptr);
    std::optional<std::vector<uint32_t>> values;
    if (r && r->format == 32 && xcb_get_property_value_length(r) > 0) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        values.emplace(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

void XLink::Send(uint32_t w, const char* message, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom(message);
    for (size_t i = 0; i < data.size(); ++i) e.data.data32[i] = data[i];
    // Window manager requests go to the root with both substructure masks, which is how the window
    // manager receives them; the window meant travels inside the event.
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c_);
}

// A window that is not maximized is left at its size and counts as success. On an available area
// of 1280x800 the restored size is 640x400.
bool ShowNormalAtHalfScreen(QWidget& window, XLink& x)
{
    if (!window.isMaximized()) return true;
    const QRect screen = window.screen()->availableGeometry();
    const QSize half(screen.width() / 2, screen.height() / 2);
    const uint32_t id = uint32_t(window.winId());
    if (!WaitFor([&] { return x.Frame(id).has_value(); })) return false;
    window.showNormal();
    window.resize(half);
    // Until the window manager has given it its normal size (a late
    // restore would move it again).
    return WaitFor([&] { return !window.isMaximized() && window.size() == half && x.Frame(id); });
}

FramingDisplay::FramingDisplay() = default;

FramingDisplay::~FramingDisplay()
{
    // The window manager goes first because it is a client of the server. Each gets five seconds
    // to end by itself before it is killed.
    for (QProcess* p : {&wm_, &server_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (p->waitForFinished(5000)) continue;
        p->kill();
        p->waitForFinished(5000);
    }
}

// Returns an empty string on success, otherwise the reason for the failure.
QString FramingDisplay::Start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty())
        return QStringLiteral("Xvfb and openbox are needed (scripts/install-deps.sh installs them)");
    // The server picks a free display and names it on its output once it
    // takes connections.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-fbdir"),
                         screenFolder_.path(), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray out;
    // The number may arrive in pieces, so output is gathered up to the line end; "99" and a
    // newline become ":99".
    while (!out.contains('\n')) {
        if (!server_.waitForReadyRead(20000))
            return QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        out += server_.readAllStandardOutput();
    }
    display_ = ':' + out.trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
    wm_.setProcessEnvironment(env);
    wm_.start(openbox, {});
    XLink x(display_);
    if (!x.Connected()) return QStringLiteral("no connection to ") + QString::fromLatin1(display_);
    // The launch of openbox is not checked by itself: a failure there shows up as this wait
    // running out.
    if (!x.WaitForWindowManager(20000)) return QStringLiteral("openbox did not start");
    return {};
}

QString FramingDisplay::ScreenFile() const { return screenFolder_.path() + QStringLiteral("/Xvfb_screen0"); }

QImage ReadScreenFile(const QString& path)
{
    // The screen file is an X window dump: a header of big-endian 32-bit
    // fields (its length, ..., the colour map's entries), the colour map,
    // then the rows of 32-bit pixels in the server's byte order.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // The last field read, 19, ends at byte 80, so this length covers them all.
    if (bytes.size() < 100) return {};
    const auto field = [&bytes](int i) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData()) + 4 * i;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    const uint32_t headerSize = field(0), width = field(4), height = field(5), mostFirst = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    // A colour map entry takes 12 bytes: a header of 160 with 256 colours puts the first pixel at
    // 160 + 3072 = 3232. The sums are 64-bit so that large header values do not wrap.
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (bitsPerPixel != 32 || start + qint64(bytesPerLine) * height > bytes.size()) return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.constData() + start + qint64(bytesPerLine) * y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + 4 * x; // 0x00RRGGBB in the server's byte order
            line[x] = mostFirst ? qRgb(p[1], p[2], p[3]) : qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

// Succeeds only if the child ends normally with code 0 and skipped nothing; output is replaced
// with what it printed either way.
bool FramingDisplay::RunChild(const QString& test, const QProcessEnvironment& values, QByteArray* output) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs the one test it is given, whatever shard the parent is.
    for (const char* v : {"ZELMONT_TEST_SHARDS", "ZELMONT_TEST_SHARD_INDEX", "ZELMONT_TEST_TIMES", "GTEST_OUTPUT",
                          "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(v));
    // The caller's values override the inherited ones, but the platform and display set after them
    // always win.
    env.insert(values);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool ended = child.waitForFinished(60000);
    *output = child.readAll();
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
        output->append("\n(the child did not end)");
        return false;
    }
    // A skipped test also exits with code 0, so its marker is looked for in the output.
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && !output->contains("[  SKIPPED ]");
}

} // namespace zel::test
