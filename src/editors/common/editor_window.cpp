/*
 * Builds tabbed pages from a table, fills the one that is showing and manages the window as an MDI
 * subwindow or on its own. MakePages runs each page's factory at once and stores the fill function
 * it returns; the caller's dispatcher later runs on a tab change and can call FillActivePage,
 * which looks the fill up by the current sheet. Pages are found by the objectName of their sheet,
 * so those names must be unique within a page control.
 */
#include "editors/common/editor_window.h"

#include "core/language_module.h"
#include "core/mdi_windows.h"
#include "core/window_tools.h"
#include "editors/common/info_page.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

TEditorWindow::TEditorWindow(const QString& name, int helpContext, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setProperty("HelpContext", helpContext);
    setWindowTitle(QString());
    // F1: the topic of the focused control or of its nearest parent.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The shortcut works only while the focus is in this window or its children, so several
    // editors in one main window can each have F1 without making the key ambiguous.
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(focus && isAncestorOf(focus) ? focus : this);
    });
}

void TEditorWindow::ApplyLanguageTexts() { ProgramLanguageModule().ApplyFormTexts(this); }

QTabWidget* TEditorWindow::MakePages(QWidget* parent, const QString& name, const std::vector<EditorPageEntry>& pages,
                                     std::function<void()> dispatcher)
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    auto* lay = new QVBoxLayout(parent);
    if (parent == this) lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tabs);
    for (const EditorPageEntry& p : pages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(p.tab);
        if (p.helpContext) sheet->setProperty("HelpContext", p.helpContext);
        tabs->addTab(sheet, p.caption);
        fills_.push_back({sheet, p.make ? p.make(sheet) : std::function<void()>()});
    }
    // The first page is chosen before the signal is connected, so building the tabs does not run
    // the dispatcher. The first page's fill is therefore left to the caller.
    tabs->setCurrentIndex(0);
    connect(tabs, &QTabWidget::currentChanged, this, [d = std::move(dispatcher)] {
        if (d) d();
    });
    return tabs;
}

void TEditorWindow::FillActivePage(QTabWidget* pages) const
{
    const QWidget* active = pages->currentWidget();
    // The list covers the sheets of every page control made by this window, so the match is by
    // sheet pointer, not by tab index. A page without a fill ends the search too.
    for (const PageFill& f : fills_)
        if (f.sheet == active) {
            if (f.fill) f.fill();
            return;
        }
}

QWidget* TEditorWindow::Sheet(QTabWidget* pages, const QString& tab)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == tab) return pages->widget(i);
    return nullptr;
}

void TEditorWindow::ShowPage(QTabWidget* pages, const QString& tab)
{
    if (QWidget* w = Sheet(pages, tab)) pages->setCurrentWidget(w);
}

QString TEditorWindow::PageCaption(QTabWidget* pages, const QString& tab)
{
    QWidget* w = Sheet(pages, tab);
    return w ? pages->tabText(pages->indexOf(w)) : QString();
}

EditorPageEntry TEditorWindow::InfoPage(const QString& tab, const QString& caption, int helpContext)
{
    return {tab, caption, helpContext, [this, helpContext](QWidget* sheet) -> std::function<void()> {
                // This runs when MakePages builds the page; until then Info() gives nullptr.
                info_ = new TInfoPage(helpContext, sheet);
                auto* lay = new QVBoxLayout(sheet);
                lay->addWidget(info_);
                return [this] { info_->ShowInfoText(); };
            }};
}

QWidget* ScrolledSheet(QWidget* sheet, QWidget* content)
{
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll);
    scroll->setWidget(content);
    // setWidget has moved the content under the viewport, so that is its parent now, not the
    // sheet.
    return scroll->viewport();
}

bool TEditorWindow::WindowShowing() const
{
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    return sub ? sub->isVisible() : isVisible();
}

void TEditorWindow::ShowMaximisedInArea()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
}

void PlaceEditorInArea(QMdiArea* area, TEditorWindow* form)
{
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QString());
    GiveGridsRoomWhenRestored(*sub);
    // The subwindow is the context object, so the connection ends with it and the lambda cannot
    // meet a deleted pointer.
    QObject::connect(area, &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* active) {
        if (active == sub && !sub->isMaximized()) sub->showMaximized();
    });
    sub->showMaximized();
    area->setActiveSubWindow(sub);
}

void TEditorWindow::CloseInArea()
{
    // The subwindow is closed rather than the form, since it carries the delete-on-close attribute
    // and would otherwise stay behind as an empty frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

} // namespace zel
