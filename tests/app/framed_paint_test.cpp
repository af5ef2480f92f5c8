// The event list paints while a window that stays on top shows over part of
// it (the session window after an event read, the link trace, a keypad),
// under a window manager, as the screen shows it: its rows, its headings and
// its "Wybierz" and "Drukuj" buttons, also after the list is read again and
// clicked while that window shows. The screen is the X server's screen file
// (the server's own image of its root window leaves Qt's windows black, and
// a window's own image is that black wherever another window overlaps it:
// a screenshot made from those showed the list black under such a window).
//
// The child process (FramedPaintChild.EventListUnderWindowsOnTop) runs the
// program on the parent's display and compares the screen with what the
// list draws.
#include "framing_display.h"
#include "program_fixture.h"

#include "app/comm_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/link_trace_window.h"
#include "comm/session_window.h"
#include "comm/zol_keypad_window.h"
#include "core/globals.h"
#include "core/window_tools.h"
#include "events/event_files.h"
#include "events/event_list_window.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace zel;
using namespace zel::test;

namespace {

// The pixels of the window's client area that the other window's frame
// leaves in view and that the screen shows otherwise than the window draws
// them (with the box round them).
struct Unlike {
    int count = 0;
    QRect box;
};
Unlike ScreenUnlikeWindow(const QImage& screen, QWidget* w, const QRect& covered)
{
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    Unlike u;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (covered.contains(p) || !screen.rect().contains(p)) continue;
            if ((screen.pixel(p) & 0xFFFFFF) == (drawn.pixel(x, y) & 0xFFFFFF)) continue;
            ++u.count;
            u.box |= QRect(p, QSize(1, 1));
        }
    return u;
}

struct FramedPaintChild : ProgramFixture {};

TEST_F(FramedPaintChild, EventListUnderWindowsOnTop)
{
    const QString screenFile = qEnvironmentVariable("ZELMONT_SCREEN_FILE");
    if (screenFile.isEmpty()) GTEST_SKIP() << "the program of FramedPaintTest";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XLink x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.Connected());
    // The pointer, which the screen shows, away from the windows.
    const QRect screen = main->screen()->geometry();
    x.MovePointer(screen.bottomRight());

    PanelType = 4;
    EventFileName = QStringLiteral("Dom.E04");
    ASSERT_TRUE(MergeEventsIntoFile(EventFileName, SystemEventBuffer(1, 20)));
    ShowMainWindow(main);
    TB_eventsClick();
    TFormEV* list = FormEV;
    ASSERT_NE(list, nullptr);
    const auto framed = [&x](QWidget* w) {
        return WaitFor([&] {
            return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
                   x.Frame(uint32_t(w->winId())).has_value();
        });
    };
    ASSERT_TRUE(framed(list));

    struct OnTop {
        const char* what;
        std::function<QWidget*()> show;
    };
    const std::vector<OnTop> windows = {
        {"session window",
         [] {
             FormModProc->show();
             return static_cast<QWidget*>(FormModProc);
         }},
        {"link trace",
         [] {
             ToolButton5Click();
             return static_cast<QWidget*>(FormTesty);
         }},
        {"Zol keypad",
         [] {
             FormKeypadZol->show();
             return static_cast<QWidget*>(FormKeypadZol);
         }},
    };
    int read = 20;
    for (const OnTop& on : windows) {
        SCOPED_TRACE(on.what);
        QWidget* top = on.show();
        // Over the right part of the list, its buttons in view.
        const QRect listFrame = list->frameGeometry();
        MoveFrameTo(*top, listFrame.topLeft() + QPoint(listFrame.width() * 2 / 3, listFrame.height() / 5));
        ASSERT_TRUE(framed(top));
        ASSERT_TRUE(WaitFor([&] { return top->windowHandle()->framePosition().y() > listFrame.top(); }));
        ASSERT_TRUE(top->windowHandle()->frameGeometry().intersects(list->frameGeometry())) << "over the list";

        // The list read again as the session's event read leaves it, and a
        // row clicked, while that window shows.
        ASSERT_TRUE(MergeEventsIntoFile(EventFileName, SystemEventBuffer(read + 1, read + 5)));
        read += 5;
        TB_eventsClick();
        top->raise();
        QWidget* rows = list->SGEV->viewport();
        const QRect row3 = list->SGEV->visualRect(list->SGEV->model()->index(2, 1));
        QTest::mouseClick(rows, Qt::LeftButton, {}, row3.center());
        ASSERT_EQ(list->SGEV->currentRow(), 2);

        // Where the window manager shows the window on top.
        QRect covered;
        Unlike unlike;
        const bool painted = WaitFor(
            [&] {
                const std::optional<QRect> frame = x.FrameRect(uint32_t(top->winId()));
                covered = frame.value_or(QRect());
                unlike = ScreenUnlikeWindow(ReadScreenFile(screenFile), list, covered);
                return unlike.count == 0;
            },
            5000);
        EXPECT_TRUE(painted) << unlike.count << " pixels of the list are not as it draws them, within "
                             << Text(unlike.box.topLeft()) << " to " << Text(unlike.box.bottomRight())
                             << "; the window on top from " << Text(covered.topLeft()) << " to "
                             << Text(covered.bottomRight())
                             << " (Qt: " << Text(top->windowHandle()->frameGeometry().topLeft()) << ")";
        // The buttons are among what the screen shows.
        for (QWidget* b : {static_cast<QWidget*>(list->BitBtn1), static_cast<QWidget*>(list->BitBtn2)})
            EXPECT_FALSE(covered.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << "in view";
        top->hide();
        ASSERT_TRUE(WaitFor([&] { return !top->isVisible(); }));
    }
    list->hide();
}

TEST(FramedPaintTest, TheEventListPaintsUnderWindowsThatStayOnTop)
{
    FramingDisplay display;
    const QString why = display.Start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZELMONT_SCREEN_FILE"), display.ScreenFile());
    QByteArray out;
    EXPECT_TRUE(display.RunChild(QStringLiteral("FramedPaintChild.EventListUnderWindowsOnTop"), env, &out))
        << out.toStdString();
}

} // namespace
