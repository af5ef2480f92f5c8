// Every form that keeps its placement, under a window manager that frames
// its windows (a private X server with openbox, started by the test), over
// several starts of the program, each a process of its own, in Polish, in
// English twice and in Russian: each form shows where the window manager
// left its frame at the start before, whatever language that start had. A
// window manager frames a window only as it maps it, so a form shown a
// first time has no frame known to Qt; a resize as it shows (a fixed-size
// form fitting its texts, another language's longer captions) then took
// the stored frame's position for the form's own corner, and the form
// stood a title bar higher at each start.
//
// The child process (FramedPlacementChild.OneStart) is one start of the
// program on that display: it shows each form, reads where the window
// manager framed it, has the window manager move it (as a user drags its
// title bar) and closes it as a user does, and at the end closes the main
// window by its close box; the parent compares.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/comm_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/session_window.h"
#include "comm/zol_keypad_window.h"
#include "core/config_dialog.h"
#include "core/grid_printout.h"
#include "core/program_users_dialog.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "modules/level_chart_window.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include <poll.h>
#include <xcb/xcb.h>

using namespace zel;
using namespace zel::test;

namespace {

std::string Text(QPoint p) { return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")"; }

// An X connection of the test's own, beside the program's: what the window
// manager made of a window, as the X server has it.
class XLink {
public:
    explicit XLink(const QByteArray& display)
    {
        int screen = 0;
        c_ = xcb_connect(display.constData(), &screen);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
        root_ = it.data->root;
    }
    ~XLink() { xcb_disconnect(c_); }
    XLink(const XLink&) = delete;
    XLink& operator=(const XLink&) = delete;
    bool Connected() const { return root_ != 0; }

    // Waits until a window manager runs on the display (it names its check
    // window on the root), for the root's property changes.
    bool WaitForWindowManager(int limitMs)
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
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

    // The frame's top left corner once the window manager shows the window
    // framed: the window's corner on the screen less the frame's left and
    // top edges the window manager gives it.
    std::optional<QPoint> Frame(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        const std::optional<std::vector<uint32_t>> extents = Property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
        if (!viewable || !extents || extents->size() < 4) return std::nullopt;
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        if (!t) return std::nullopt;
        const QPoint corner(t->dst_x, t->dst_y);
        std::free(t);
        return corner - QPoint(int((*extents)[0]), int((*extents)[2]));
    }

    // The window manager moves the frame there, as a pager (or a drag of
    // the title bar) does: the point is the frame's (north-west gravity).
    void MoveFrame(xcb_window_t w, QPoint frame)
    {
        constexpr uint32_t kNorthWest = 1, kX = 1u << 8, kY = 1u << 9, kFromPager = 2u << 12;
        Send(w, "_NET_MOVERESIZE_WINDOW",
             {kNorthWest | kX | kY | kFromPager, uint32_t(frame.x()), uint32_t(frame.y()), 0, 0});
    }
    // The window's close box, as the window manager reports its click.
    void CloseBox(xcb_window_t w) { Send(w, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0}); }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return atom;
    }
    std::optional<std::vector<uint32_t>> Property(xcb_window_t w, const char* name, xcb_atom_t type, uint32_t count)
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
    void Send(xcb_window_t w, const char* message, std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = Atom(message);
        for (size_t i = 0; i < data.size(); ++i) e.data.data32[i] = data[i];
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

// A private X server of 1280x800 on a free display with openbox on it.
class FramingDisplay {
public:
    ~FramingDisplay()
    {
        for (QProcess* p : {&wm_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (p->waitForFinished(5000)) continue;
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // Empty when it runs, else why not.
    QString Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            return QStringLiteral("Xvfb and openbox are needed "
                                  "(scripts/install-deps.sh installs them)");
        // The server picks a free display and names it on its output once it
        // takes connections.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n')) {
            if (!server_.waitForReadyRead(20000))
                return QStringLiteral("Xvfb did not start: ") + server_.readAllStandardError();
            out += server_.readAllStandardOutput();
        }
        display_ = ':' + out.trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        wm_.setProcessEnvironment(env);
        wm_.start(openbox, {});
        XLink x(display_);
        if (!x.Connected()) return QStringLiteral("no connection to ") + QString::fromLatin1(display_);
        if (!x.WaitForWindowManager(20000)) return QStringLiteral("openbox did not start");
        return {};
    }
    QByteArray Display() const { return display_; }

private:
    QProcess server_, wm_;
    QByteArray display_;
};

// The forms that keep their placement, by the names they are stored under,
// each opened as the program opens it.
struct KeptForm {
    const char* name;
    std::function<QWidget*()> form;
    std::function<void()> open;
    bool closeBox; // closed by its close box (the session window has none)
};

std::vector<KeptForm> KeptForms()
{
    const auto shown = [](QWidget* (*form)()) { return [form] { form()->show(); }; };
    const auto dialog = [shown](const char* name, QWidget* (*form)()) {
        return KeptForm{name, form, shown(form), true};
    };
    return {
        dialog("FormKonf", [] { return static_cast<QWidget*>(FormKonf); }),
        dialog("FormProgUser", [] { return static_cast<QWidget*>(FormProgUser); }),
        dialog("FormModem", [] { return static_cast<QWidget*>(FormModem); }),
        {"FormModProc", [] { return static_cast<QWidget*>(FormModProc); }, [] { FormModProc->show(); }, false},
        // The two that open clear of the main window's toolbars the first
        // time, by their commands.
        {"FormTesty", [] { return static_cast<QWidget*>(FormTesty); }, ToolButton5Click, true},
        dialog("Manipulator Zol", [] { return static_cast<QWidget*>(FormKeypadZol); }),
        dialog("FormEventSort", [] { return static_cast<QWidget*>(FormEventSort); }),
        dialog("FormDrukSG", [] { return static_cast<QWidget*>(FormDrukSG); }),
        dialog("Kelvora", [] { return static_cast<QWidget*>(FormLVLST); }),
        {"FormEV", [] { return static_cast<QWidget*>(EventListWindow(Form1)); }, TB_eventsClick, true},
    };
}

constexpr const char* kMainWindow = "main window";

// "name<TAB>x y" lines.
std::map<std::string, QPoint> ReadSpots(const QString& path)
{
    std::map<std::string, QPoint> spots;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return spots;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 2) continue;
        const QList<QByteArray> xy = parts[1].split(' ');
        if (xy.size() == 2) spots[parts[0].toStdString()] = QPoint(xy[0].toInt(), xy[1].toInt());
    }
    return spots;
}

void WriteSpots(const QString& path, const std::map<std::string, QPoint>& spots)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    for (const auto& [name, p] : spots)
        f.write(QByteArray::fromStdString(name) + '\t' + QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) +
                '\n');
}

QString SeenFile(const QString& state, int start) { return state + QStringLiteral("/seen-%1.txt").arg(start); }
QString LeftFile(const QString& state, int start) { return state + QStringLiteral("/left-%1.txt").arg(start); }

struct FramedPlacementChild : LanguagesFixture {};

// One start of the program on the display the parent made (see above).
TEST_F(FramedPlacementChild, OneStart)
{
    const QString state = qEnvironmentVariable("ZELMONT_FRAMED_STATE");
    if (state.isEmpty()) GTEST_SKIP() << "one start of FramedPlacementTest";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const int start = qEnvironmentVariableIntValue("ZELMONT_FRAMED_START");
    const bool last = qEnvironmentVariableIsSet("ZELMONT_FRAMED_LAST");
    const std::map<std::string, QPoint> expected = ReadSpots(LeftFile(state, start - 1));
    XLink x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.Connected());

    // The program's settings are the ones its earlier starts left.
    DestroyPermanentForms();
    main = nullptr;
    const QString ownSettings = Registry::FilePath();
    Registry::SetFilePathForTests(state + QStringLiteral("/zelmont.ini"));
    auto qt = StartWithLanguage(qEnvironmentVariable("ZELMONT_FRAMED_LANGUAGE"));
    ShowMainWindow(main);

    std::map<std::string, QPoint> seen, left;
    const QRect screen = main->screen()->availableGeometry();
    int n = start * 16;
    // Shown: framed where it was left at the start before (when it was).
    const auto waitFramed = [&](QWidget* w, std::optional<QPoint> there) -> std::optional<QPoint> {
        if (!WaitFor([&] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }))
            return std::nullopt;
        const xcb_window_t id = xcb_window_t(w->winId());
        WaitFor(
            [&] {
                const std::optional<QPoint> f = x.Frame(id);
                return f && (!there || *f == *there);
            },
            there ? 3000 : 8000);
        return x.Frame(id);
    };
    // Seen, then moved by the window manager to a spot of its own.
    const auto visit = [&](const std::string& name, QWidget* w) {
        SCOPED_TRACE(name);
        const auto there = expected.find(name);
        const std::optional<QPoint> frame =
            waitFramed(w, there == expected.end() ? std::nullopt : std::optional<QPoint>(there->second));
        ASSERT_TRUE(frame.has_value()) << "framed";
        seen[name] = *frame;
        if (last) return;
        const QSize size = w->frameGeometry().size();
        const int roomX = std::max(1, screen.width() - size.width()),
                  roomY = std::max(1, screen.height() - size.height());
        ++n;
        QPoint spot = screen.topLeft() + QPoint((23 + 53 * n) % roomX, (17 + 41 * n) % roomY);
        if (spot == *frame) spot += QPoint(roomX > 7 ? 7 : 0, roomY > 5 ? 5 : 0);
        const xcb_window_t id = xcb_window_t(w->winId());
        x.MoveFrame(id, spot);
        ASSERT_TRUE(WaitFor([&] { return x.Frame(id) == spot && w->frameGeometry().topLeft() == spot; }))
            << "moved by the window manager";
        left[name] = spot;
    };

    // The main window: maximised at a first start (nothing stored); made
    // smaller there, then where it was left.
    if (main->isMaximized()) {
        main->showNormal();
        main->resize(screen.width() / 2, screen.height() / 2);
    }
    ASSERT_NO_FATAL_FAILURE(visit(kMainWindow, main));
    const QRect toolbars(main->Panel1->mapToGlobal(QPoint(0, 0)), main->Panel1->size());
    for (const KeptForm& k : KeptForms()) {
        SCOPED_TRACE(k.name);
        k.open();
        QWidget* w = k.form();
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(visit(k.name, w));
        if (start == 0 && (w == FormTesty || w == FormEV)) {
            // Opened the first time: the frame's top just below the toolbars,
            // at the screen's right (the trace) or left edge (the list).
            EXPECT_EQ(seen[k.name].y(), toolbars.bottom() + 1) << "clear of the toolbars";
            if (w == FormTesty)
                EXPECT_EQ(seen[k.name].x() + w->frameGeometry().width(), screen.right() + 1);
            else
                EXPECT_EQ(seen[k.name].x(), screen.left());
        }
        if (k.closeBox && start % 2 == 0)
            x.CloseBox(xcb_window_t(w->winId()));
        else
            w->hide();
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << "closed";
        if (last) continue;
        // Shown again in the same run.
        k.open();
        const std::optional<QPoint> again = waitFramed(w, left[k.name]);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(Text(*again), Text(left[k.name])) << "shown again where it was left";
        w->hide();
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    }
    {
        // The program ends by the main window's close box ("close the
        // program?" answered Yes), its forms go.
        MessageRecorder yes(MsgResult::Yes);
        x.CloseBox(xcb_window_t(main->winId()));
        ASSERT_TRUE(WaitFor([&] { return !main->isVisible(); })) << "the main window closed";
    }
    DestroyPermanentForms();
    main = nullptr;
    qt.reset();
    Registry::SetFilePathForTests(ownSettings);
    WriteSpots(SeenFile(state, start), seen);
    WriteSpots(LeftFile(state, start), left);
}

TEST(FramedPlacementTest, EveryFormComesBackWhereTheWindowManagerLeftItAtEachStartInEachLanguage)
{
    FramingDisplay display;
    const QString why = display.Start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    QTemporaryDir state;
    // A language change between two starts, and a start in the language of
    // the one before.
    const std::vector<const char*> languages = {"", "zelmont.en", "zelmont.en", "zelmont.ru", ""};
    std::map<std::string, QPoint> left;
    for (int start = 0; start < int(languages.size()); ++start) {
        const char* language = languages[size_t(start)];
        SCOPED_TRACE(std::string("start ") + std::to_string(start) + " in " + (*language ? language : "Polish"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"ZELMONT_TEST_SHARDS", "ZELMONT_TEST_SHARD_INDEX", "ZELMONT_TEST_TIMES", "GTEST_OUTPUT",
                              "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Display()));
        env.insert(QStringLiteral("ZELMONT_FRAMED_STATE"), state.path());
        env.insert(QStringLiteral("ZELMONT_FRAMED_START"), QString::number(start));
        env.insert(QStringLiteral("ZELMONT_FRAMED_LANGUAGE"), QString::fromLatin1(language));
        if (start + 1 == int(languages.size())) env.insert(QStringLiteral("ZELMONT_FRAMED_LAST"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FramedPlacementChild.OneStart")});
        ASSERT_TRUE(child.waitForFinished(60000)) << "the start did not end";
        const QByteArray out = child.readAll();
        ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
        ASSERT_FALSE(out.contains("[  SKIPPED ]")) << out.toStdString();

        const std::map<std::string, QPoint> seen = ReadSpots(SeenFile(state.path(), start));
        ASSERT_EQ(seen.size(), KeptForms().size() + 1) << out.toStdString();
        for (const auto& [name, frame] : seen) {
            const auto there = left.find(name);
            if (there != left.end()) EXPECT_EQ(Text(frame), Text(there->second)) << name << " shows where it was left";
        }
        left = ReadSpots(LeftFile(state.path(), start));
    }
}

} // namespace
