// Every form that is hidden and shown again while the program runs, under a
// window manager that frames its windows (the private X server with openbox
// of FramedPlacementTest), in Polish and in English: shown again and again,
// it comes back where its frame stood, also after the window manager moved
// it (as a user drags its title bar) and after another client moved the
// window (a configure request, as xdotool's windowmove sends). A position
// taken for the frame's and given back as the window's, or the window
// manager's own placement of a window mapped again, moved a window a
// frame's width and a title bar further at each showing.
//
// The child process (FramedReshowChild.OneRun) is one run of the program on
// that display and checks each form itself.
#include "framing_display.h"
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_trace_window.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "core/program_users_dialog.h"
#include "events/event_filter_dialog.h"
#include "modules/level_chart_window.h"
#include "platform/registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace zel;
using namespace zel::test;

namespace {

struct ShownAgainForm {
    const char* name;
    std::function<QWidget*()> form;
    std::function<void()> open;
    bool closeBox; // closed by its close box too (the session window has none)
};

std::vector<ShownAgainForm> ShownAgainForms()
{
    const auto shown = [](const char* name, QWidget* (*form)(), bool closeBox = true) {
        return ShownAgainForm{name, form, [form] { form()->show(); }, closeBox};
    };
    return {
        shown("FormKeypad", [] { return static_cast<QWidget*>(FormKeypad); }),
        shown("FormKeypadDax", [] { return static_cast<QWidget*>(FormKeypadDax); }),
        shown("FormKeypadZol", [] { return static_cast<QWidget*>(FormKeypadZol); }),
        shown("FormAwarie", [] { return static_cast<QWidget*>(FormAwarie); }),
        // Modal as the keypad's clock button shows it (exec's own loop
        // aside, which places it no differently).
        shown("FormZegar", [] { return static_cast<QWidget*>(FormZegar); }),
        shown("FormModProc", [] { return static_cast<QWidget*>(FormModProc); }, false),
        shown("FormLVLST", [] { return static_cast<QWidget*>(FormLVLST); }),
        {"FormTesty", [] { return static_cast<QWidget*>(FormTesty); }, ToolButton5Click, true},
        shown("FormEventSort", [] { return static_cast<QWidget*>(FormEventSort); }),
        shown("FormProgUser", [] { return static_cast<QWidget*>(FormProgUser); }),
    };
}

struct FramedReshowChild : LanguagesFixture {};

TEST_F(FramedReshowChild, OneRun)
{
    const QString state = qEnvironmentVariable("ZELMONT_RESHOW_STATE");
    if (state.isEmpty()) GTEST_SKIP() << "one run of FramedReshowTest";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XLink x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.Connected());

    DestroyPermanentForms();
    main = nullptr;
    const QString ownSettings = Registry::FilePath();
    Registry::SetFilePathForTests(state + QStringLiteral("/zelmont.ini"));
    auto qt = StartWithLanguage(qEnvironmentVariable("ZELMONT_RESHOW_LANGUAGE"));
    ShowMainWindow(main);
    const QRect screen = main->screen()->availableGeometry();
    // The main window, maximised at a first start, made smaller (its
    // frame then has the side edges the trace's frame is measured by).
    ASSERT_TRUE(ShowNormalAtHalfScreen(*main, x)) << "the main window made smaller";

    // Shown framed (there, when a spot is given): where.
    const auto framed = [&](QWidget* w, std::optional<QPoint> there) -> std::optional<QPoint> {
        if (!WaitFor([&] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }))
            return std::nullopt;
        const uint32_t id = uint32_t(w->winId());
        WaitFor(
            [&] {
                const std::optional<QPoint> f = x.Frame(id);
                return f && (!there || *f == *there);
            },
            there ? 3000 : 8000);
        // The program's own view of its frame caught up with the window
        // manager's, as it has by the time a user closes the window (a
        // close within the same instant is no user's).
        if (const std::optional<QPoint> f = x.Frame(id))
            WaitFor([&] { return w->frameGeometry().topLeft() == *f; }, 3000);
        return x.Frame(id);
    };
    int closings = 0;
    const auto close = [&](const ShownAgainForm& k, QWidget* w) {
        if (k.closeBox && ++closings % 2 == 0) x.CloseBox(uint32_t(w->winId()));
        else w->hide();
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << "closed";
    };
    // Closed and shown again three times: each time where it was.
    const auto showsAgainAt = [&](const ShownAgainForm& k, QWidget* w, QPoint spot, const char* what) {
        SCOPED_TRACE(what);
        for (int time = 1; time <= 3; ++time) {
            SCOPED_TRACE("shown again, time " + std::to_string(time));
            ASSERT_NO_FATAL_FAILURE(close(k, w));
            k.open();
            const std::optional<QPoint> again = framed(w, spot);
            ASSERT_TRUE(again.has_value()) << "framed";
            EXPECT_EQ(Text(*again), Text(spot));
        }
    };
    int n = 0;
    const auto freeSpot = [&](QWidget* w, QPoint now) {
        const QSize size = w->frameGeometry().size();
        const int roomX = std::max(1, screen.width() - size.width()),
                  roomY = std::max(1, screen.height() - size.height());
        ++n;
        QPoint spot = screen.topLeft() + QPoint((31 + 67 * n) % roomX, (19 + 43 * n) % roomY);
        if (spot == now) spot += QPoint(roomX > 7 ? 7 : 0, roomY > 5 ? 5 : 0);
        return spot;
    };

    for (const ShownAgainForm& k : ShownAgainForms()) {
        SCOPED_TRACE(k.name);
        k.open();
        QWidget* w = k.form();
        ASSERT_NE(w, nullptr);
        std::optional<QPoint> first = framed(w, std::nullopt);
        ASSERT_TRUE(first.has_value()) << "framed";
        // Until the window manager has put it where it stays.
        WaitFor([&] { return (first = x.Frame(uint32_t(w->winId()))) && *first == w->frameGeometry().topLeft(); }, 3000);
        ASSERT_TRUE(first.has_value()) << "framed";
        ASSERT_NO_FATAL_FAILURE(showsAgainAt(k, w, *first, "where it showed first"));

        // A move the window manager took no notice of (the window just
        // mapped) is asked again, to another spot.
        QPoint dragged;
        const uint32_t id = uint32_t(w->winId());
        bool draggedThere = false;
        for (int ask = 0; ask < 3 && !draggedThere; ++ask) {
            dragged = freeSpot(w, *first);
            x.MoveFrame(id, dragged);
            draggedThere =
                WaitFor([&] { return x.Frame(id) == dragged && w->frameGeometry().topLeft() == dragged; }, 3000);
        }
        ASSERT_TRUE(draggedThere) << "moved by the window manager";
        ASSERT_NO_FATAL_FAILURE(showsAgainAt(k, w, dragged, "where the window manager moved it"));

        // Where the window manager puts a window another client moved is
        // its own matter: the frame stands where it settles.
        const uint32_t shownId = uint32_t(w->winId());
        const std::optional<QPoint> before = x.Frame(shownId);
        ASSERT_TRUE(before.has_value()) << "framed, window " << id << " then " << shownId;
        bool movedAway = false;
        for (int ask = 0; ask < 3 && !movedAway; ++ask) {
            x.MoveWindow(shownId, freeSpot(w, *before));
            movedAway = WaitFor(
                [&] {
                    const std::optional<QPoint> f = x.Frame(shownId);
                    return f && *f != *before && w->frameGeometry().topLeft() == *f;
                },
                3000);
        }
        ASSERT_TRUE(movedAway) << "moved by another client: framed at " << Text(x.Frame(shownId).value_or(QPoint(-1, -1)))
            << ", the form's frame at " << Text(w->frameGeometry().topLeft()) << ", from " << Text(*before);
        const QPoint moved = *x.Frame(shownId);
        ASSERT_NO_FATAL_FAILURE(showsAgainAt(k, w, moved, "where another client moved it"));
        w->hide();
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    }
    {
        MessageRecorder yes(MsgResult::Yes);
        x.CloseBox(uint32_t(main->winId()));
        ASSERT_TRUE(WaitFor([&] { return !main->isVisible(); })) << "the main window closed";
    }
    DestroyPermanentForms();
    main = nullptr;
    qt.reset();
    Registry::SetFilePathForTests(ownSettings);
}

TEST(FramedReshowTest, EveryFormShownAgainInOneRunComesBackWhereItWasInEachLanguage)
{
    FramingDisplay display;
    const QString why = display.Start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    for (const char* language : {"", "zelmont.en"}) {
        SCOPED_TRACE(std::string("in ") + (*language ? language : "Polish"));
        QTemporaryDir state;
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZELMONT_RESHOW_STATE"), state.path());
        env.insert(QStringLiteral("ZELMONT_RESHOW_LANGUAGE"), QString::fromLatin1(language));
        QByteArray out;
        EXPECT_TRUE(display.RunChild(QStringLiteral("FramedReshowChild.OneRun"), env, &out)) << out.toStdString();
    }
}

} // namespace
