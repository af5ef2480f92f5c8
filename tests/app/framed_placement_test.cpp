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
#include "framing_display.h"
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
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace zel;
using namespace zel::test;

namespace {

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
        const uint32_t id = uint32_t(w->winId());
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
        const uint32_t id = uint32_t(w->winId());
        x.MoveFrame(id, spot);
        ASSERT_TRUE(WaitFor([&] { return x.Frame(id) == spot && w->frameGeometry().topLeft() == spot; }))
            << "moved by the window manager";
        left[name] = spot;
    };

    // The main window: maximised at a first start (nothing stored); made
    // smaller there, then where it was left.
    ASSERT_TRUE(ShowNormalAtHalfScreen(*main, x)) << "the main window made smaller";
    ASSERT_NO_FATAL_FAILURE(visit(kMainWindow, main));
    for (const KeptForm& k : KeptForms()) {
        SCOPED_TRACE(k.name);
        k.open();
        QWidget* w = k.form();
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(visit(k.name, w));
        if (start == 0 && (w == FormTesty || w == FormEV)) {
            const QRect toolbars(main->Panel1->mapToGlobal(QPoint(0, 0)), main->Panel1->size());
            SCOPED_TRACE("main window " + Text(main->frameGeometry().topLeft()) + ", toolbars " +
                         Text(toolbars.topLeft()));
            // Opened the first time: the frame's top just below the toolbars,
            // at the screen's right (the trace) or left edge (the list).
            EXPECT_EQ(seen[k.name].y(), toolbars.bottom() + 1) << "clear of the toolbars";
            if (w == FormTesty)
                EXPECT_EQ(seen[k.name].x() + w->frameGeometry().width(), screen.right() + 1);
            else
                EXPECT_EQ(seen[k.name].x(), screen.left());
        }
        if (k.closeBox && start % 2 == 0)
            x.CloseBox(uint32_t(w->winId()));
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
        x.CloseBox(uint32_t(main->winId()));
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
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZELMONT_FRAMED_STATE"), state.path());
        env.insert(QStringLiteral("ZELMONT_FRAMED_START"), QString::number(start));
        env.insert(QStringLiteral("ZELMONT_FRAMED_LANGUAGE"), QString::fromLatin1(language));
        if (start + 1 == int(languages.size())) env.insert(QStringLiteral("ZELMONT_FRAMED_LAST"), QStringLiteral("1"));
        QByteArray out;
        ASSERT_TRUE(display.RunChild(QStringLiteral("FramedPlacementChild.OneStart"), env, &out)) << out.toStdString();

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
