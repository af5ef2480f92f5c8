#include "core/mdi_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <map>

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

bool Counts(const QTableView& grid, const QWidget& window)
{
    return grid.isVisibleTo(&window) && grid.model() && grid.model()->columnCount() > 0;
}

void LayOut()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

using Lacks = std::map<const QTableView*, int>;

void NoteLacks(const QWidget& window, Lacks& lacks)
{
    for (const QTableView* grid : window.findChildren<QTableView*>())
        if (Counts(*grid, window)) lacks[grid] = std::max(lacks[grid], Lack(*grid, window));
}

// Each page of the page control (and of the page controls on its pages)
// shown in turn, as the user shows it (the window fills it), and the one
// that showed at the end again.
void NotePagesLacks(QWidget& window, QTabWidget& tabs, Lacks& lacks)
{
    const int shown = tabs.currentIndex();
    for (int i = 0; i < tabs.count(); ++i) {
        if (!tabs.isTabVisible(i) || !tabs.isTabEnabled(i)) continue;
        tabs.setCurrentIndex(i);
        LayOut();
        NoteLacks(window, lacks);
        for (QTabWidget* inner : tabs.widget(i)->findChildren<QTabWidget*>())
            if (inner->isVisibleTo(&window) && inner->parentWidget() && inner != &tabs) {
                // Only those standing on this page directly (not on a page
                // of another inner one).
                bool direct = true;
                for (const QWidget* p = inner->parentWidget(); p && p != tabs.widget(i); p = p->parentWidget())
                    if (qobject_cast<const QTabWidget*>(p)) direct = false;
                if (direct) NotePagesLacks(window, *inner, lacks);
            }
    }
    if (tabs.currentIndex() != shown) {
        tabs.setCurrentIndex(shown);
        LayOut();
    }
}

// What each grid of the window lacks on any of its pages.
Lacks WindowLacks(QWidget& window)
{
    Lacks lacks;
    NoteLacks(window, lacks);
    QList<QTabWidget*> outer;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window)) continue;
        bool nested = false;
        for (const QWidget* p = tabs->parentWidget(); p && p != &window && !nested; p = p->parentWidget())
            nested = qobject_cast<const QTabWidget*>(p) != nullptr;
        if (!nested) outer << tabs;
    }
    if (outer.isEmpty()) return lacks;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    for (QTabWidget* tabs : outer) NotePagesLacks(window, *tabs, lacks);
    if (focus && focus->isVisible() && QApplication::focusWidget() != focus) focus->setFocus();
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
                         // The window the user restores (not one the area
                         // restores behind another it maximises).
                         const QMdiArea* area = sub->mdiArea();
                         if (area && area->activeSubWindow() != sub) return;
                         sub->setProperty(kRoomGiven, true);
                         const int room = area ? area->viewport()->width() : QWIDGETSIZE_MAX;
                         LayOut();
                         Widen(*sub, room);
                         if (area && sub->geometry().right() >= room)
                             sub->move(std::max(0, room - sub->width()), sub->y());
                     });
}

} // namespace zel
