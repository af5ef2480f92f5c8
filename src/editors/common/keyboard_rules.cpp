#include "editors/common/keyboard_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <vector>

namespace zel {

namespace {

// The tab bar that turns the pages `w` holds: a page control's own bar, or
// a tab bar of its own among the widget's direct children (a tab control
// over the controls beside it), `except` passed over; nullptr when `w`
// holds no pages.
QTabBar* PagesBar(QWidget* w, const QTabBar* except = nullptr)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs->tabBar();
    // The main window's and the MDI area's own tab bars (docked windows,
    // the tabbed view) turn no pages.
    if (qobject_cast<QMainWindow*>(w) || qobject_cast<QMdiArea*>(w)) return nullptr;
    for (QObject* child : w->children())
        if (auto* bar = qobject_cast<QTabBar*>(child); bar && bar != except && !bar->isHidden()) return bar;
    return nullptr;
}

// The tab bars of the page controls that hold `w`, the innermost first, up
// to its window (an MDI window being one).
std::vector<QTabBar*> HoldingBars(QWidget* w)
{
    std::vector<QTabBar*> bars;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (QTabBar* bar = PagesBar(p); bar && bar != w) bars.push_back(bar);
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) break;
    }
    return bars;
}

// The window's own page control for a focus that no page control holds (a
// button below the pages): the shallowest one shown in the window (an MDI
// window being one); none in the main window, which holds the MDI windows.
QTabBar* WindowPages(QWidget* w)
{
    QWidget* window = w;
    while (!window->isWindow() && !qobject_cast<QMdiSubWindow*>(window)) window = window->parentWidget();
    if (qobject_cast<QMainWindow*>(window)) return nullptr;
    QTabBar* best = nullptr;
    int bestDepth = 0;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        int depth = 0;
        for (QWidget* p = tabs; p != window; p = p->parentWidget()) ++depth;
        if (!best || depth < bestDepth) {
            best = tabs->tabBar();
            bestDepth = depth;
        }
    }
    return best;
}

// A page the user can turn to: enabled and shown.
bool Shown(const QTabBar* bar, int i) { return bar->isTabEnabled(i) && bar->isTabVisible(i); }

// The next (step 1) or previous (step -1) enabled, shown page, after the
// last the first.
void Turn(QTabBar* bar, int step)
{
    const int n = bar->count();
    int i = bar->currentIndex();
    if (i < 0) i = step > 0 ? n - 1 : 0;
    for (int pass = 0; pass < n; ++pass) {
        i = (i + step + n) % n;
        if (Shown(bar, i)) {
            bar->setCurrentIndex(i);
            return;
        }
    }
}

enum class PageKey { None, NextOuter, PreviousOuter, NextOfAll, PreviousOfAll };

PageKey PageKeyOf(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    switch (k->key()) {
    case Qt::Key_Tab:
        if (m == Qt::ControlModifier) return PageKey::NextOuter;
        if (m == (Qt::ControlModifier | Qt::ShiftModifier)) return PageKey::PreviousOuter;
        return PageKey::None;
    case Qt::Key_Backtab:
        return m == (Qt::ControlModifier | Qt::ShiftModifier) ? PageKey::PreviousOuter : PageKey::None;
    case Qt::Key_PageDown: return m == Qt::ControlModifier ? PageKey::NextOfAll : PageKey::None;
    case Qt::Key_PageUp: return m == Qt::ControlModifier ? PageKey::PreviousOfAll : PageKey::None;
    default: return PageKey::None;
    }
}

// The page control nearest inside `w` (w itself included), not going into
// page controls: a page control's bar, or a tab bar of its own among a
// widget's children; `except` (a tab bar of its own whose pages are being
// looked into) is passed over. Hidden widgets hold none.
QTabBar* NearestBarIn(QWidget* w, const QTabBar* except)
{
    if (QTabBar* bar = PagesBar(w, except)) return bar;
    for (QObject* child : w->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c->isWindow() || c->isHidden() || qobject_cast<QTabBar*>(c)) continue;
        if (QTabBar* bar = NearestBarIn(c, except)) return bar;
    }
    return nullptr;
}

// The page control inside page `i` of the bar (a tab bar of its own has
// the controls beside it as each of its pages).
QTabBar* InnerBar(QTabBar* bar, int i)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget())) {
        QWidget* page = tabs->widget(i);
        return page ? NearestBarIn(page, nullptr) : nullptr;
    }
    QWidget* holder = bar->parentWidget();
    for (QObject* child : holder->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c == bar || c->isWindow() || c->isHidden() || qobject_cast<QTabBar*>(c)) continue;
        if (QTabBar* inner = NearestBarIn(c, bar)) return inner;
    }
    return nullptr;
}

// A page as the keys reach it: the page of each page control from the
// window's own down to the innermost.
using PagePath = std::vector<std::pair<QTabBar*, int>>;

bool HasShownPage(const QTabBar* bar)
{
    for (int i = 0; i < bar->count(); ++i)
        if (Shown(bar, i)) return true;
    return false;
}

// Every page in the order Ctrl+PageDown reaches them: a page that holds
// pages of its own is reached as its inner pages, one after the other.
void CollectPages(QTabBar* bar, PagePath& path, std::vector<PagePath>& out, int depth)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!Shown(bar, i)) continue;
        path.emplace_back(bar, i);
        QTabBar* inner = depth < 8 ? InnerBar(bar, i) : nullptr;
        if (inner && HasShownPage(inner)) CollectPages(inner, path, out, depth + 1);
        else out.push_back(path);
        path.pop_back();
    }
}

PagePath CurrentPage(QTabBar* bar)
{
    PagePath path;
    for (int depth = 0; bar && depth < 9; ++depth) {
        const int i = bar->currentIndex();
        if (i < 0) break;
        path.emplace_back(bar, i);
        bar = InnerBar(bar, i);
    }
    return path;
}

// The page shown: the inner page controls first, quietly, then the
// outermost one that changes, whose change fills the page now shown in
// it (a page shown on the way would be filled for nobody).
void ShowPage(const PagePath& from, const PagePath& to)
{
    size_t first = 0;
    while (first < to.size() && first < from.size() && from[first] == to[first]) ++first;
    for (size_t level = to.size(); level-- > first;) {
        QTabBar* bar = to[level].first;
        if (level == first) {
            bar->setCurrentIndex(to[level].second);
        } else {
            // A page control's change is told by its own signal, a tab
            // bar of its own's by the bar's.
            QObject* teller = qobject_cast<QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : bar;
            const QSignalBlocker quiet(teller);
            bar->setCurrentIndex(to[level].second);
        }
    }
}

// The first control of page `i` of the bar that takes the focus by Tab, in
// the window's focus order; the focus stays where it is when it has none.
void FocusInto(QTabBar* bar, int i)
{
    auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget());
    QWidget* page = tabs ? tabs->widget(i) : bar->parentWidget();
    if (!page) return;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || qobject_cast<QTabBar*>(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The next (step 1) or previous page of every page in the window's own
// page control and in the pages nested in it, after the last the first.
void TurnAll(QTabBar* outer, int step)
{
    std::vector<PagePath> pages;
    PagePath path;
    CollectPages(outer, path, pages, 0);
    if (pages.empty()) return;
    const PagePath now = CurrentPage(outer);
    const int n = int(pages.size());
    int next = step > 0 ? 0 : n - 1;
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
        if (pages[size_t(i)] == now) {
            next = ((i + step) % n + n) % n;
            found = true;
        }
    // A page shown that the keys pass over (hidden in its version): the
    // first page of its outer page going on, the one before going back.
    for (int i = 0; i < n && !found && !now.empty(); ++i)
        if (pages[size_t(i)].front() == now.front()) {
            next = step > 0 ? i : (i - 1 + n) % n;
            found = true;
        }
    const bool fromBar = qobject_cast<QTabBar*>(QApplication::focusWidget()) != nullptr;
    ShowPage(now, pages[size_t(next)]);
    // The focus that went from a field of the page left to the bar of the
    // inner pages shown goes on into the page shown, as it does between
    // pages of one bar.
    if (!fromBar && qobject_cast<QTabBar*>(QApplication::focusWidget()))
        FocusInto(pages[size_t(next)].back().first, pages[size_t(next)].back().second);
}

bool TurnPages(QWidget* w, PageKey key)
{
    // The page controls around the focus, the innermost first (a tab bar
    // with the focus being one); the keys turn the outermost's pages.
    std::vector<QTabBar*> bars;
    if (auto* bar = qobject_cast<QTabBar*>(w)) bars.push_back(bar);
    for (QTabBar* bar : HoldingBars(w))
        if (bars.empty() || bar != bars.front()) bars.push_back(bar);
    if (bars.empty())
        if (QTabBar* bar = WindowPages(w)) bars.push_back(bar);
    if (bars.empty()) return false;
    const int step = key == PageKey::NextOuter || key == PageKey::NextOfAll ? 1 : -1;
    if (key == PageKey::NextOfAll || key == PageKey::PreviousOfAll) TurnAll(bars.back(), step);
    else Turn(bars.back(), step);
    return true;
}

bool SwitchMdiWindow(QWidget* w, const QKeyEvent* k)
{
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() != Qt::Key_F6 || (m != Qt::ControlModifier && m != (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    QMdiArea* area = nullptr;
    for (QWidget* p = w; p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea*>(p);
    if (!area) area = w->window()->findChild<QMdiArea*>();
    if (!area) return false;
    if (m & Qt::ShiftModifier) area->activatePreviousSubWindow();
    else area->activateNextSubWindow();
    return true;
}

// Alt with a character: a shortcut would have taken it before the key
// reached any widget.
bool UnclaimedAltCharacter(const QObject* receiver, const QKeyEvent* k)
{
    if (!(k->modifiers() & Qt::AltModifier) || (k->modifiers() & Qt::ControlModifier)) return false;
    // Ctrl+Alt is AltGr on some systems: it types the letters of a layout.
    const QString text = k->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    // An open menu chooses its item by the letter, Alt held or not.
    return !qobject_cast<const QMenu*>(receiver) && !qobject_cast<const QMenuBar*>(receiver);
}

void ApplyWidgetRules(QWidget* w)
{
    if (auto* bar = qobject_cast<QTabBar*>(w)) {
        if (bar->focusPolicy() == Qt::TabFocus) bar->setFocusPolicy(Qt::StrongFocus);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setTabChangesFocus(true);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setTabChangesFocus(true);
    }
}

class ProgramKeyboard : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (watched->isWidgetType()) ApplyWidgetRules(static_cast<QWidget*>(watched));
            return false;
        case QEvent::KeyPress: {
            if (!watched->isWidgetType()) return false;
            auto* w = static_cast<QWidget*>(watched);
            const auto* k = static_cast<const QKeyEvent*>(event);
            if (const PageKey key = PageKeyOf(k); key != PageKey::None) return TurnPages(w, key);
            if (SwitchMdiWindow(w, k)) return true;
            return UnclaimedAltCharacter(watched, k);
        }
        default: return false;
        }
    }
};

ProgramKeyboard* g_keyboard = nullptr;

} // namespace

void UseProgramKeyboardRules(bool on)
{
    if (on && QCoreApplication::instance()) {
        if (!g_keyboard) {
            g_keyboard = new ProgramKeyboard;
            for (QWidget* w : QApplication::allWidgets()) ApplyWidgetRules(w);
        }
        // Installed again it goes in front of the filters installed since
        // (the MDI area's takes Ctrl+Tab for its windows).
        QCoreApplication::instance()->installEventFilter(g_keyboard);
    } else if (!on && g_keyboard) {
        delete g_keyboard; // an event filter removes itself when it goes
        g_keyboard = nullptr;
    }
}

} // namespace zel
