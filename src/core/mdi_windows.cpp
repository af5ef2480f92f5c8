#include "core/mdi_windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace zel {

namespace {

constexpr const char* kRoomGiven = "zelGridsRoomGiven";

// The columns of the control that its window shows: its own extent across,
// within each of its parents' (a scroll area's view among them). (A grid
// below a scroll area's view is reached by scrolling down: its columns are
// not cut.)
int ShownWidth(const QWidget& control, const QWidget& window)
{
    int left = control.mapTo(&window, QPoint(0, 0)).x();
    int right = left + control.width();
    for (const QWidget* p = control.parentWidget(); p && p != &window; p = p->parentWidget()) {
        const int x = p->mapTo(&window, QPoint(0, 0)).x();
        left = std::max(left, x);
        right = std::min(right, x + p->width());
    }
    left = std::max(left, 0);
    right = std::min(right, window.width());
    return std::max(0, right - left);
}

// How much wider the grid would have to be shown.
int Lack(const QTableView& grid, const QWidget& window)
{
    // The columns in view, and around them the grid's frame, its row
    // heading and its scroll bar.
    const int needed = grid.horizontalHeader()->length() + grid.width() - grid.viewport()->width();
    return needed - ShownWidth(grid, window);
}

// Whether the user can bring the control into view as the window stands: no
// holder of it hidden, each page it lies on one he can turn to (its tab
// shown and enabled), whichever page shows now.
bool Reachable(const QWidget& control, const QWidget& window)
{
    for (const QWidget* w = &control; w && w != &window; w = w->parentWidget()) {
        if (w->isHidden()) return false;
        const QWidget* stack = w->parentWidget();
        if (const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr) {
            const int page = tabs->indexOf(const_cast<QWidget*>(w));
            if (page >= 0 && (!tabs->isTabVisible(page) || !tabs->isTabEnabled(page))) return false;
        }
    }
    return true;
}

bool Counts(const QTableView& grid, const QWidget& window)
{
    return Reachable(grid, window) && grid.model() && grid.model()->columnCount() > 0;
}

// The least size a scroll area gives its content, as the area itself sizes
// it: a content that follows the area is never made smaller than its least
// size (its size hint where its policy does not let it shrink, its own
// minimum above all); another keeps its size.
QSize LeastContentSize(const QScrollArea& area)
{
    const QWidget& content = *area.widget();
    if (!area.widgetResizable()) return content.size();
    const QSizePolicy policy = content.sizePolicy();
    const QSize hint = content.sizeHint(), least = content.minimumSizeHint();
    const auto one = [](QSizePolicy::Policy p, int hint, int least, int minimum, int maximum) {
        int v = p == QSizePolicy::Ignored ? 0 : (p & QSizePolicy::ShrinkFlag) ? least : std::max(hint, least);
        if (minimum > 0) v = minimum;
        return std::clamp(v, 0, maximum);
    };
    return {one(policy.horizontalPolicy(), hint.width(), least.width(), content.minimumWidth(), content.maximumWidth()),
            one(policy.verticalPolicy(), hint.height(), least.height(), content.minimumHeight(), content.maximumHeight())};
}

// How much wider a scroll area (a page that scrolls) would have to be shown
// to hold its content across: the content, the area's frame, and the
// vertical scroll bar when the content is taller than the area shows.
int Lack(const QScrollArea& area, const QWidget& window)
{
    const QSize content = LeastContentSize(area);
    const int frame = area.width() - area.maximumViewportSize().width(); // the frame, no scroll bar
    const int shownHigh = area.maximumViewportSize().height();
    const QScrollBar* down = area.verticalScrollBar();
    const bool scrollsDown = area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                             (area.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && content.height() > shownHigh);
    const int bar = scrollsDown ? down->sizeHint().width() : 0;
    return content.width() + frame + bar - ShownWidth(area, window);
}

bool Counts(const QScrollArea& area, const QWidget& window)
{
    return area.widget() && area.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && Reachable(area, window);
}

void LayOut()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

using Lacks = std::map<const QWidget*, int>;

// While it lives, every page of the window's page controls (of those on
// their pages too) is laid out in the room of the page that shows, as if
// it showed, so that the grids of all of them are measured at once. No page
// becomes the current one (none is filled: a page is filled as the user
// turns to it), and none is painted: the window is measured and its pages
// hidden again as they were before the program paints.
class EveryPageLaidOut {
public:
    explicit EveryPageLaidOut(QWidget& window)
    {
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
            for (QStackedWidget* stack : tabs->findChildren<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                auto* layout = qobject_cast<QStackedLayout*>(stack->layout());
                if (!layout || layout->stackingMode() != QStackedLayout::StackOne) continue;
                Stack s{layout, {}};
                for (int i = 0; i < layout->count(); ++i)
                    if (QWidget* page = layout->widget(i); page && page->isHidden()) s.hidden << page;
                layout->setStackingMode(QStackedLayout::StackAll);
                stacks_.push_back(std::move(s));
            }
        LayOut();
    }
    ~EveryPageLaidOut()
    {
        // The inner page controls first, as each stands on its outer page.
        for (auto it = stacks_.rbegin(); it != stacks_.rend(); ++it) {
            if (!it->layout) continue;
            it->layout->setStackingMode(QStackedLayout::StackOne);
            for (const QPointer<QWidget>& page : it->hidden)
                if (page) page->hide();
        }
    }
    EveryPageLaidOut(const EveryPageLaidOut&) = delete;
    EveryPageLaidOut& operator=(const EveryPageLaidOut&) = delete;

private:
    struct Stack {
        QPointer<QStackedLayout> layout;
        QList<QPointer<QWidget>> hidden; // the pages hidden before
    };
    std::vector<Stack> stacks_;
};

// What each grid and each page that scrolls of the window lacks, on
// whichever page it lies.
Lacks WindowLacks(const QWidget& window)
{
    Lacks lacks;
    for (const QTableView* grid : window.findChildren<QTableView*>())
        if (Counts(*grid, window)) lacks[grid] = Lack(*grid, window);
    for (const QScrollArea* page : window.findChildren<QScrollArea*>())
        if (Counts(*page, window)) lacks[page] = Lack(*page, window);
    return lacks;
}

// Gives the window the width its grids lack, as far as the room takes it.
// A grid lacks what it shows less than it would with all the room (one
// whose holder keeps it narrower asks for nothing beyond that); the window
// grows by the most a grid lacks until none lacks anything, or takes all the
// room when a page's layout does not follow so.
void Widen(QMdiSubWindow& sub, int room)
{
    QWidget& window = *sub.widget();
    const EveryPageLaidOut measured(window);
    const int start = sub.width();
    const auto lacksAt = [&](int width) {
        if (sub.width() != width) {
            sub.resize(width, sub.height());
            LayOut();
        }
        return WindowLacks(window);
    };
    const Lacks first = WindowLacks(window);
    if (std::none_of(first.begin(), first.end(), [](const auto& l) { return l.second > 0; })) return;
    const Lacks withAllTheRoom = lacksAt(room);
    const auto most = [&withAllTheRoom](const Lacks& lacks) {
        int m = 0;
        for (const auto& [grid, lack] : lacks) {
            const auto it = withAllTheRoom.find(grid);
            m = std::max(m, lack - std::max(0, it == withAllTheRoom.end() ? 0 : it->second));
        }
        return m;
    };
    int width = start;
    int more = most(first);
    for (int pass = 0; pass < 4 && more > 0 && width < room; ++pass) {
        width = std::min(width + more, room);
        more = most(lacksAt(width));
    }
    lacksAt(more > 0 ? room : width);
}

} // namespace

void GiveGridsRoomWhenRestored(QMdiSubWindow& sub)
{
    QObject::connect(&sub, &QMdiSubWindow::windowStateChanged, &sub,
                     [sub = &sub](Qt::WindowStates before, Qt::WindowStates now) {
                         if (!(before & Qt::WindowMaximized) || (now & (Qt::WindowMaximized | Qt::WindowMinimized)))
                             return;
                         if (sub->property(kRoomGiven).toBool() || !sub->widget()) return;
                         // The window the user restores, not one the area
                         // restores behind another it maximises: that one
                         // is no longer active, or (as the area makes
                         // another one active) the area holds its painting
                         // until the other is maximised.
                         const QMdiArea* area = sub->mdiArea();
                         if (area && (area->activeSubWindow() != sub || !area->updatesEnabled())) return;
                         sub->setProperty(kRoomGiven, true);
                         const int room = area ? area->viewport()->width() : QWIDGETSIZE_MAX;
                         LayOut();
                         Widen(*sub, room);
                         // Never beyond the room (a page wider than that
                         // scrolls sideways).
                         if (area && sub->width() > room) sub->resize(room, sub->height());
                         if (area && sub->geometry().right() >= room)
                             sub->move(std::max(0, room - sub->width()), sub->y());
                     });
}

} // namespace zel
