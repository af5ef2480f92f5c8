// The keyboard over the program's windows as an installer types it: every
// key goes to the control that has the focus. Every page of the editors,
// of the GSM module window and of the dialogs with pages is reached from a
// field inside a page (Ctrl+PageDown and Ctrl+PageUp alone reach every page,
// the pages nested in a page among them, Ctrl+Tab and Ctrl+Shift+Tab turn
// the window's own pages), the last page followed by the first and the
// pages not shown passed over; a click on a tab gives its bar the focus;
// Tab leaves the information note.
// Alt with a letter that no menu or control takes types nothing into any
// field, in Polish and in the Russian module (whose menus take Cyrillic
// letters, so that Alt+F on a Latin layout is such a letter). The
// configuration dialog shows each of its pages at one size in each
// language, every text whole.
#include "layout_checks.h"
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/halk_keypad_window.h"
#include "comm/halk_rs_online.h"
#include "comm/link_trace_window.h"
#include "core/config.h"
#include "core/config_dialog.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "core/language_module.h"
#include "editors/common/string_grid.h"
#include "modules/gsm_module_window.h"
#include "modules/level_chart_window.h"
#include "modules/radio_device_table.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

// A key as the user types it: to the control that has the focus.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    if (text.isEmpty()) QTest::keyClick(focus, key, modifiers);
    else QTest::sendKeyEvent(QTest::Click, focus, key, text, modifiers);
    QCoreApplication::processEvents();
}

QString FocusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? Name(f) : QStringLiteral("<none>");
}

// The page controls of a window: its page controls' bars and the tab bars
// of their own (a tab control over the controls beside it).
QList<QTabBar*> PageBars(QWidget* window)
{
    QList<QTabBar*> bars;
    for (QTabBar* b : window->findChildren<QTabBar*>())
        if (!b->isHidden()) bars << b;
    return bars;
}

bool IsPageControl(QWidget* w)
{
    if (qobject_cast<QTabWidget*>(w)) return true;
    for (QObject* c : w->children())
        if (auto* b = qobject_cast<QTabBar*>(c); b && !b->isHidden() && !qobject_cast<QTabWidget*>(w)) return true;
    return false;
}

// What a bar's pages hold: a page control's stack, or the controls beside
// a tab bar of its own.
QWidget* BarHolder(QTabBar* bar) { return bar->parentWidget(); }

// The page in view of the bar (the widget whose fields belong to it).
QWidget* PageInView(QTabBar* bar)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget())) return tabs->currentWidget();
    return bar->parentWidget();
}

// A field the user can put the focus on inside the page in view of `bar`,
// with no page control between it and the bar; the page itself when it
// has none of its own.
QWidget* FieldOf(QTabBar* bar)
{
    QWidget* page = PageInView(bar);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        if (qobject_cast<QTabBar*>(w) || qobject_cast<QScrollArea*>(w)) continue;
        bool own = true;
        for (QWidget* p = w->parentWidget(); p && p != BarHolder(bar) && own; p = p->parentWidget())
            if (IsPageControl(p)) own = false;
        if (own) return w;
    }
    return page;
}

// The bar's pages a user reaches in turn from the current one: the shown,
// enabled ones in the step's direction, after the last the first, ending
// on the current one.
std::vector<int> Cycle(const QTabBar* bar, int step)
{
    std::vector<int> out;
    const int n = bar->count();
    int i = bar->currentIndex();
    for (int pass = 0; pass < n; ++pass) {
        i = (i + step + n) % n;
        if (bar->isTabEnabled(i) && bar->isTabVisible(i)) out.push_back(i);
    }
    return out;
}

// Shows the pages that hold `w` (of the page controls around it).
void ShowPagesHolding(QWidget* w, QWidget* window)
{
    std::vector<std::pair<QTabWidget*, QWidget*>> path;
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            tabs && tabs->indexOf(p) >= 0)
            path.emplace_back(tabs, p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) it->first->setCurrentWidget(it->second);
    QCoreApplication::processEvents();
}

// The window's own page control: the outermost one.
QTabBar* OutermostBar(QWidget* window)
{
    QTabBar* best = nullptr;
    int bestDepth = 1 << 30;
    for (QTabBar* b : PageBars(window)) {
        int depth = 0;
        for (QWidget* p = b; p && p != window; p = p->parentWidget()) ++depth;
        if (depth < bestDepth) {
            best = b;
            bestDepth = depth;
        }
    }
    return best;
}

// The page control that holds a bar's pages in one of its own pages: the
// bar of the nearest page control around it (a tab bar of its own being
// one of the widget that holds it); nullptr for the window's own.
QTabBar* HoldingBar(QTabBar* bar, QWidget* window)
{
    QWidget* from = qobject_cast<QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : bar;
    for (QWidget* p = from->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->tabBar();
        for (QTabBar* b : PageBars(window))
            if (b->parentWidget() == p && b != bar && !qobject_cast<QTabWidget*>(p)) return b;
        if (p == window) break;
    }
    return nullptr;
}

// A page as the user sees it: the page of each page control from the
// window's own down to the innermost one shown in it.
using PagePath = std::vector<std::pair<QTabBar*, int>>;

// The bars shown in page `i` of `bar`: those it holds, in that page of a
// page control (every page of a tab bar of its own holds them).
std::vector<QTabBar*> BarsInPage(QTabBar* bar, int i, QWidget* window)
{
    std::vector<QTabBar*> inner;
    auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget());
    for (QTabBar* b : PageBars(window))
        if (HoldingBar(b, window) == bar && (!tabs || tabs->widget(i)->isAncestorOf(b)) && b->count() > 0)
            inner.push_back(b);
    return inner;
}

// Every page the user can show, the pages nested in a page in their own
// order where that page stands.
void EveryPage(QTabBar* bar, QWidget* window, PagePath& path, std::vector<PagePath>& out)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabEnabled(i) || !bar->isTabVisible(i)) continue;
        path.emplace_back(bar, i);
        const std::vector<QTabBar*> inner = BarsInPage(bar, i, window);
        EXPECT_LE(inner.size(), 1u) << "two page controls side by side in one page";
        if (inner.empty()) out.push_back(path);
        else EveryPage(inner.front(), window, path, out);
        path.pop_back();
    }
}

std::vector<PagePath> EveryPage(QWidget* window)
{
    std::vector<PagePath> out;
    PagePath path;
    if (QTabBar* outer = OutermostBar(window)) EveryPage(outer, window, path, out);
    return out;
}

PagePath PageShown(QWidget* window)
{
    PagePath path;
    for (QTabBar* bar = OutermostBar(window); bar;) {
        path.emplace_back(bar, bar->currentIndex());
        const std::vector<QTabBar*> inner = BarsInPage(bar, bar->currentIndex(), window);
        bar = inner.empty() ? nullptr : inner.front();
    }
    return path;
}

std::string PageName(const PagePath& path)
{
    std::string out;
    for (const auto& [bar, i] : path) out += (out.empty() ? "" : " / ") + bar->tabText(i).trimmed().toStdString();
    return out;
}

// Shows the page as the user clicks its tabs, the outer one first.
void ShowByTabs(const PagePath& path)
{
    for (const auto& [bar, i] : path) bar->setCurrentIndex(i);
    QCoreApplication::processEvents();
}

struct Window {
    const char* what;
    std::function<QWidget*()> open; // shows it and gives it
    std::function<void()> close;
};

QWidget* FormWidget(ServiceWindow* w) { return w ? w->Widget() : nullptr; }

// Shown and active, as a window the user works in (the window below it
// may take the activation back as another goes: asked again then).
QWidget* ShowDialog(QWidget* dialog)
{
    dialog->show();
    for (int tries = 0; tries < 3; ++tries) {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() == dialog) break;
    }
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    return dialog;
}

std::vector<Window> WindowsWithPages()
{
    using Form = std::function<ServiceWindow*()>;
    const auto editor = [](const char* what, int type, Form form) {
        return Window{what,
                      [type, form] {
                          if (!NewDataSet(type)) return static_cast<QWidget*>(nullptr);
                          Dane1Click();
                          return FormWidget(form());
                      },
                      [form] { CloseServiceWindow(form()); }};
    };
    return {
        editor("Halk", 6, [] { return static_cast<ServiceWindow*>(FormDn); }),
        editor("Zol", 80, [] { return static_cast<ServiceWindow*>(FormZol); }),
        editor("Dax", 100, [] { return static_cast<ServiceWindow*>(FormDax); }),
        {"GSM module", [] { return ModuTrevo1Click() ? dynamic_cast<QWidget*>(FormTrevo) : nullptr; },
         [] {
             if (FormTrevo) FormTrevo->CloseWindow();
         }},
        {"configuration", [] { return ShowDialog(FormKonf); }, [] { FormKonf->hide(); }},
        {"link trace", [] { return ShowDialog(FormTesty); }, [] { FormTesty->hide(); }},
        // The level chart with a page for each device of the radio base.
        {"level chart",
         []() -> QWidget* {
             if (!Radiobaza1Click()) return nullptr;
             const std::span<uint8_t> names(LcdData[0].data(), LcdData[0].size());
             RegisterDevice(PanelData, names, 1, 1234567, 2, QStringLiteral("Door"), 1, 1);
             RegisterDevice(PanelData, names, 5, 7654321, 2, QStringLiteral("Gate"), 2, 2);
             FormLVLST->show();
             FormLVLST->FormShow();
             return ShowDialog(FormLVLST);
         },
         [] {
             FormLVLST->hide();
             CloseServiceWindow(FormRbz);
         }},
    };
}

struct PageKeysTest : LanguagesFixture {
    bool serviceMode_ = ServiceMode;
    void TearDown() override
    {
        ServiceMode = serviceMode_;
        LanguagesFixture::TearDown();
    }
    std::unique_ptr<QTranslator> Start(const QString& module)
    {
        auto qt = StartWithLanguage(module);
        main->resize(1280, 800);
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        return qt;
    }
    void Close(const Window& w)
    {
        w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// From a field inside a page, the keys walk the bar's pages in turn; each
// press leaves the focus in the page shown.
void ExpectKeysWalk(QTabBar* bar, QWidget* window, Qt::Key key, Qt::Key back, Qt::KeyboardModifiers backModifiers,
                    bool refocus)
{
    SCOPED_TRACE(Name(bar).toStdString() + " in " + Name(window).toStdString());
    for (const auto& [k, modifiers, step] :
         {std::tuple{key, Qt::KeyboardModifiers(Qt::ControlModifier), 1}, std::tuple{back, backModifiers, -1}}) {
        const int start = bar->currentIndex();
        const std::vector<int> cycle = Cycle(bar, step);
        ASSERT_FALSE(cycle.empty());
        FieldOf(bar)->setFocus();
        for (const int expected : cycle) {
            SCOPED_TRACE("from " + FocusName().toStdString());
            Type(k, modifiers);
            EXPECT_EQ(bar->currentIndex(), expected) << "step " << step;
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(window->isAncestorOf(focus)) << "the focus left the window: " << FocusName().toStdString();
            EXPECT_NE(focus, bar) << "the focus stays in the page";
            if (refocus) FieldOf(bar)->setFocus();
        }
        EXPECT_EQ(bar->currentIndex(), start) << "after the last page the first";
    }
}

// From a field of any page, Ctrl+PageDown shows the next page of all: the
// first inner page of a page that holds pages, through them, then the next
// outer page; Ctrl+PageUp the same way back; after the last the first.
// Each press leaves the focus in the window, on no bar, whether the user
// puts it in a field of the page shown or leaves it where the key left it.
void ExpectEveryPageWalked(QWidget* window)
{
    const std::vector<PagePath> pages = EveryPage(window);
    ASSERT_FALSE(pages.empty());
    const int n = int(pages.size());
    for (const bool refocus : {true, false}) {
        for (const auto& [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
            for (int start = 0; start < n; start += refocus ? 1 : n) {
                SCOPED_TRACE("from " + PageName(pages[size_t(start)]) + (step > 0 ? ", Ctrl+PageDown" : ", Ctrl+PageUp"));
                ShowByTabs(pages[size_t(start)]);
                ASSERT_EQ(PageShown(window), pages[size_t(start)]);
                FieldOf(pages[size_t(start)].back().first)->setFocus();
                // From each page the next; once round from the first.
                const int presses = refocus ? 1 : n;
                for (int p = 1; p <= presses; ++p) {
                    const PagePath& expected = pages[size_t(((start + p * step) % n + n) % n)];
                    Type(key, Qt::ControlModifier);
                    EXPECT_EQ(PageName(PageShown(window)), PageName(expected));
                    QWidget* focus = QApplication::focusWidget();
                    ASSERT_NE(focus, nullptr);
                    EXPECT_TRUE(window->isAncestorOf(focus)) << "the focus left the window: " << FocusName().toStdString();
                    EXPECT_EQ(qobject_cast<QTabBar*>(focus), nullptr) << "the focus stays in the page";
                }
            }
        }
    }
}

struct PageKeysInEachLanguage : PageKeysTest, ::testing::WithParamInterface<const char*> {};

TEST_P(PageKeysInEachLanguage, EveryPageOfEveryWindowIsReachedFromAFieldInsideAPage)
{
    const char* module = GetParam();
    const auto qt = Start(QString::fromLatin1(module));
    // The service views show the Halk editor's raw LCD page and its tab bar.
    for (const bool service : {false, true}) {
        ServiceMode = service;
        for (const Window& w : WindowsWithPages()) {
            SCOPED_TRACE(std::string(w.what) + (service ? " (service views)" : ""));
            QWidget* window = w.open();
            ASSERT_NE(window, nullptr);
            QCoreApplication::processEvents();
            // Ctrl+Tab and Ctrl+Shift+Tab: the window's own pages, from any
            // field the focus lands on (pages nested in them too).
            QTabBar* outer = OutermostBar(window);
            ASSERT_NE(outer, nullptr);
            ExpectKeysWalk(outer, window, Qt::Key_Tab, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
                           false);
            // Ctrl+PageDown and Ctrl+PageUp: every page, the inner
            // pages among them, by either key alone.
            ExpectEveryPageWalked(window);
            if (window->parentWidget() && qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                EXPECT_EQ(main->MdiArea()->activeSubWindow(), window->parentWidget()) << "the window stays active";
            }
            Close(w);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageKeysInEachLanguage, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

TEST_F(PageKeysTest, AClickOnATabGivesItsBarTheFocusAndTheKeysTurnItsPages)
{
    const auto qt = Start(QString());
    ServiceMode = true;
    for (const Window& w : WindowsWithPages()) {
        SCOPED_TRACE(w.what);
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        for (QTabBar* bar : PageBars(window)) {
            ShowPagesHolding(bar, window);
            if (!bar->isVisible()) continue;
            SCOPED_TRACE(Name(bar->parentWidget()).toStdString() + " " + std::to_string(bar->currentIndex()));
            const std::vector<int> next = Cycle(bar, 1);
            if (next.size() < 2) continue;
            FieldOf(bar)->setFocus();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(next[0]).center());
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->currentIndex(), next[0]);
            EXPECT_EQ(QApplication::focusWidget(), bar) << "the focus is on " << FocusName().toStdString();
            // From the bar both keys show the next and the previous page of
            // all, and the bar keeps the focus.
            const std::vector<PagePath> pages = EveryPage(window);
            const PagePath clicked = PageShown(window);
            const auto at = std::find(pages.begin(), pages.end(), clicked);
            ASSERT_NE(at, pages.end()) << PageName(clicked);
            const PagePath& after = at + 1 == pages.end() ? pages.front() : *(at + 1);
            Type(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(PageName(PageShown(window)), PageName(after));
            Type(Qt::Key_PageUp, Qt::ControlModifier);
            EXPECT_EQ(PageName(PageShown(window)), PageName(clicked));
            EXPECT_EQ(bar->currentIndex(), next[0]);
            // Ctrl+Tab and Ctrl+Shift+Tab turn the window's own pages.
            if (bar == OutermostBar(window)) {
                Type(Qt::Key_Tab, Qt::ControlModifier);
                EXPECT_EQ(bar->currentIndex(), next[1]);
                Type(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
                EXPECT_EQ(bar->currentIndex(), next[0]);
            }
            EXPECT_EQ(QApplication::focusWidget(), bar);
            // The arrows too, as on every tab bar (they stop at the last).
            Type(Qt::Key_Right);
            EXPECT_EQ(bar->currentIndex(), next[1] > next[0] ? next[1] : next[0]);
        }
        Close(w);
    }
}

// The keys fill only the page they show: Ctrl+PageUp from "Powiadamianie"
// to the last monitoring page shows no other monitoring page on its way
// (its fill stores the values its fields cannot show: the system codes'
// page, last shown before the panel was read again, rewrote its bytes).
TEST_F(PageKeysTest, TheKeysFillOnlyThePageTheyShow)
{
    const auto qt = Start(QString());
    ASSERT_TRUE(NewDataSet(6));
    Dane1Click();
    QWidget* editor = FormWidget(FormDn);
    ASSERT_NE(editor, nullptr);
    auto* pc1 = editor->findChild<QTabWidget*>(QStringLiteral("PC1"));
    auto* pc2 = editor->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_TRUE(pc1 && pc2);
    const auto page = [](QTabWidget* tabs, const char* name) {
        return tabs->indexOf(tabs->findChild<QWidget*>(QLatin1String(name)));
    };
    const int monitoring = page(pc1, "TabSheetMon"), notification = page(pc1, "TabSheetTel");
    const int systemCodes = page(pc2, "TabSheet16"), telim = page(pc2, "TabSheetTelim");
    ASSERT_GE(monitoring, 0);
    ASSERT_GE(systemCodes, 0);
    ASSERT_GE(telim, 0);
    // The system codes shown, then the notification page, by their tabs;
    // then the panel holds values no field shows.
    ShowByTabs({{pc1->tabBar(), monitoring}, {pc2->tabBar(), systemCodes}});
    ShowByTabs({{pc1->tabBar(), notification}});
    PanelData.fill(0x8B);
    PanelDataCopy = PanelData;
    const auto systemCodeBytes = [] { return std::vector<uint8_t>{PanelData[0x10], PanelData[0x11], PanelData[0xDE]}; };
    const std::vector<uint8_t> unshown(3, 0x8B);
    FieldOf(pc1->tabBar())->setFocus();
    Type(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(pc1->currentIndex(), monitoring);
    EXPECT_EQ(pc2->currentIndex(), telim);
    EXPECT_EQ(systemCodeBytes(), unshown) << "the system codes' page was filled on the way";
    // Shown by the keys, the system codes' page fills as it does by its tab.
    Type(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(pc2->currentIndex(), systemCodes);
    EXPECT_NE(systemCodeBytes(), unshown) << "the page's fill stores what its fields show";
    CloseServiceWindow(FormDn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PageKeysTest, TabLeavesTheInformationNote)
{
    const auto qt = Start(QString());
    for (const Window& w : WindowsWithPages()) {
        if (std::string(w.what) != "Halk" && std::string(w.what) != "Zol" && std::string(w.what) != "Dax") continue;
        SCOPED_TRACE(w.what);
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr);
        auto* note = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        ASSERT_NE(note, nullptr);
        ShowPagesHolding(note, window);
        auto* tabs = qobject_cast<QTabWidget*>(OutermostBar(window)->parentWidget());
        ASSERT_NE(tabs, nullptr);
        const int info = tabs->currentIndex();
        ASSERT_TRUE(note->isVisible());
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("Jan"));
        Type(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), note) << "Tab left the note";
        EXPECT_EQ(note->toPlainText(), QStringLiteral("Jan")) << "no tab character typed";
        note->setFocus();
        Type(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_NE(QApplication::focusWidget(), note) << "Shift+Tab left the note";
        note->setFocus();
        Type(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_NE(tabs->currentIndex(), info) << "Ctrl+Tab showed the next page";
        EXPECT_EQ(note->toPlainText(), QStringLiteral("Jan"));
        Close(w);
    }
}

// Ctrl+Tab in an editor turns its pages, not the MDI windows; Ctrl+F6 and
// Ctrl+Shift+F6 go to the next and the previous window of the area.
TEST_F(PageKeysTest, CtrlF6GoesToTheOtherWindowOfTheMainWindow)
{
    const auto qt = Start(QString());
    ServiceMode = true; // the hex view is a service view
    ASSERT_TRUE(NewDataSet(4));
    Dane1Click();
    QWidget* editor = FormWidget(FormDn);
    ASSERT_NE(editor, nullptr);
    ShowHexView(*main->MdiArea());
    QCoreApplication::processEvents();
    QMdiArea* area = main->MdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    QTabBar* pages = OutermostBar(editor);
    FieldOf(pages)->setFocus();
    const int page = pages->currentIndex();
    Type(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(pages->currentIndex(), page);
    EXPECT_EQ(area->activeSubWindow(), editor->parentWidget());
    Type(Qt::Key_F6, Qt::ControlModifier);
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_NE(area->activeSubWindow(), editor->parentWidget()) << "the hex view";
    Type(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow(), editor->parentWidget());
    for (QMdiSubWindow* sub : area->subWindowList()) sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PageKeysTest, TheConfigurationDialogShowsEveryPageAtOneSizeInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        // The permanent dialog and one made when it is asked for.
        for (const bool permanent : {true, false}) {
            SCOPED_TRACE(permanent ? "permanent" : "made later");
            std::unique_ptr<TFormKonf> own;
            TFormKonf* dialog = FormKonf;
            if (!permanent) {
                own = std::make_unique<TFormKonf>(main);
                dialog = own.get();
            }
            ShowDialog(dialog);
            QTabWidget* pages = dialog->Pages();
            const QSize size = dialog->size();
            const QRect ok(dialog->OkButton()->mapTo(dialog, QPoint(0, 0)), dialog->OkButton()->size());
            // Each page in turn, by the keys, twice round.
            FieldOf(pages->tabBar())->setFocus();
            for (int turn = 0; turn < 2 * pages->count(); ++turn) {
                Type(Qt::Key_PageDown, Qt::ControlModifier);
                SCOPED_TRACE(pages->tabText(pages->currentIndex()).toStdString());
                EXPECT_EQ(dialog->width(), size.width());
                EXPECT_EQ(dialog->height(), size.height());
                EXPECT_EQ(dialog->OkButton()->mapTo(dialog, QPoint(0, 0)).x(), ok.x()) << "the button stays";
                EXPECT_EQ(dialog->OkButton()->mapTo(dialog, QPoint(0, 0)).y(), ok.y()) << "the button stays";
                ExpectTextsFit(pages->currentWidget(), pages->tabText(pages->currentIndex()));
                // A list field shows its longest item.
                for (QComboBox* c : pages->currentWidget()->findChildren<QComboBox*>()) {
                    if (c->isVisible() && !c->isEditable()) {
                        EXPECT_GE(c->width(), c->sizeHint().width()) << Name(c).toStdString();
                    }
                }
            }
            // From the button below the pages too.
            dialog->OkButton()->setFocus();
            const int shown = pages->currentIndex();
            Type(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(pages->currentIndex(), (shown + 1) % pages->count());
            Type(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(pages->currentIndex(), shown);
            EXPECT_EQ(QApplication::focusWidget(), dialog->OkButton());
            dialog->hide();
            QCoreApplication::processEvents();
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        }
    }
}

// The configuration's path fields (the data folder, the RS-232 and the
// modem devices) holding paths too long for them, in each language: each
// shows its path's end with the whole path as its tooltip, shows the end
// again once the keyboard leaves it wherever the user left its cursor, and
// holds and edits the whole path.
TEST_F(PageKeysTest, ThePathFieldsShowTheEndOfAPathTooLongForThemAndTheWholePathAsTheirTooltip)
{
    const auto devices = ComDevicePaths;
    const QString rsName = RsPortSettings.PortName(), modemName = ModemPortSettings.PortName();
    const QString folderBefore = DataDirectory;
    // A folder as long as a file system's names allow, a device by its
    // maker's name.
    const QString folder = tmp.path() + u'/' + QString(200, u'd') + QStringLiteral("/Dane/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString rsDevice = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ9-if00-port0");
    const QString modemDevice = QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        DataDirectory = folder;
        RsPortSettings.SetPortName(QStringLiteral("Com1"));
        ModemPortSettings.SetPortName(QStringLiteral("Com2"));
        ComDevicePaths[0] = rsDevice;
        ComDevicePaths[1] = modemDevice;
        ShowDialog(FormKonf);
        struct Field {
            int page;
            const char* name;
            QString path;
        };
        const Field fields[] = {{0, "ComboBoxDevice", rsDevice}, {1, "ComboBoxModemDevice", modemDevice},
                                {2, "EditDataPath", folder}};
        for (const Field& f : fields) {
            SCOPED_TRACE(f.name);
            FormKonf->Pages()->setCurrentIndex(f.page);
            QCoreApplication::processEvents();
            auto* field = FormKonf->findChild<QWidget*>(QString::fromLatin1(f.name));
            ASSERT_NE(field, nullptr);
            auto* combo = qobject_cast<QComboBox*>(field);
            QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(field);
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->text(), f.path) << "the field holds the whole path";
            ASSERT_LT(LineEditRoom(edit), edit->fontMetrics().horizontalAdvance(f.path)) << "a path the field cannot hold";
            EXPECT_EQ(field->toolTip(), f.path) << "the whole path as the tooltip";
            EXPECT_EQ(edit->cursorPosition(), int(f.path.size())) << "its end in view";
            // The user looks at its start, and goes on to the next control.
            field->setFocus();
            Type(Qt::Key_Home);
            ASSERT_EQ(edit->cursorPosition(), 0);
            Type(Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), field);
            EXPECT_EQ(edit->cursorPosition(), int(f.path.size())) << "its end in view again";
            EXPECT_FALSE(edit->hasSelectedText());
            ExpectTextsFit(FormKonf->Pages()->currentWidget(), FormKonf->Pages()->tabText(f.page));
            // Typed at the end, the whole path and the letter.
            field->setFocus();
            Type(Qt::Key_End);
            Type(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            EXPECT_EQ(edit->text(), f.path + u'x');
            EXPECT_EQ(field->toolTip(), f.path + u'x');
            Type(Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), f.path);
        }
        EXPECT_EQ(ComDevicePaths[0], rsDevice) << "the device paths kept whole";
        EXPECT_EQ(ComDevicePaths[1], modemDevice);
        FormKonf->OkButton()->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(FormKonf->isVisible());
        EXPECT_EQ(DataDirectory, folder) << "the data folder kept whole";
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    }
    ComDevicePaths = devices;
    RsPortSettings.SetPortName(rsName);
    ModemPortSettings.SetPortName(modemName);
    DataDirectory = folderBefore;
}

// Turns the configuration's page the way the user does: a click on the tab,
// or Ctrl+Tab / Ctrl+PageDown from the control that has the focus (from the
// data page, the last, round to the first).
enum class PageTurn { Click, CtrlTab, CtrlPageDown };

void TurnToFirstPage(QTabWidget* pages, PageTurn how)
{
    switch (how) {
    case PageTurn::Click:
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
        QCoreApplication::processEvents();
        break;
    case PageTurn::CtrlTab: Type(Qt::Key_Tab, Qt::ControlModifier); break;
    case PageTurn::CtrlPageDown: Type(Qt::Key_PageDown, Qt::ControlModifier); break;
    }
}

// Answers the folder dialog that the data page's "..." opens with `folder`,
// as the user picks it there and presses its button.
void ChooseInFolderDialog(QPushButton* browse, const QString& folder)
{
    bool answered = false;
    QTimer::singleShot(0, browse, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        answered = true;
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(browse, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered) << "the folder dialog showed";
}

// A folder put into the configuration's data folder field, by the "..."
// button's folder dialog or by typing, is checked and kept as the user
// turns the page, however the page is turned and wherever the focus was or
// goes (the browse leaves it on the button; the page's hiding may hand it
// to "OK"): the refill of the field as the page changes never throws it
// away. A folder the check refuses is reported as a typed one is, on the
// data page, with the text left in the field to mend.
TEST_F(PageKeysTest, AFolderChosenOrTypedInTheConfigurationIsKeptWhenThePageTurns)
{
    const QString folderBefore = DataDirectory;
    const auto qt = Start(QString());
    struct Case {
        const char* what;
        bool browse;
        PageTurn turn;
    } const cases[] = {
        {"browsed, tab clicked", true, PageTurn::Click},   {"browsed, Ctrl+Tab", true, PageTurn::CtrlTab},
        {"browsed, Ctrl+PageDown", true, PageTurn::CtrlPageDown}, {"typed, tab clicked", false, PageTurn::Click},
        {"typed, Ctrl+Tab", false, PageTurn::CtrlTab},     {"typed, Ctrl+PageDown", false, PageTurn::CtrlPageDown},
    };
    ShowDialog(FormKonf);
    QTabWidget* pages = FormKonf->Pages();
    auto* edit = FormKonf->findChild<QLineEdit*>(QStringLiteral("EditDataPath"));
    auto* browse = FormKonf->findChild<QPushButton*>(QStringLiteral("BitBtnBrowse"));
    ASSERT_TRUE(edit && browse);
    const auto put = [&](const Case& c, const QString& folder) {
        if (c.browse) {
            ChooseInFolderDialog(browse, folder);
            ShowDialog(FormKonf);
            EXPECT_EQ(edit->text(), folder);
            EXPECT_EQ(QApplication::focusWidget(), browse) << "the focus stays on the button";
        } else {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, folder);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString chosen = tmp.path() + QStringLiteral("/%1").arg(int(&c - cases));
        ASSERT_TRUE(QDir().mkpath(chosen));
        pages->setCurrentIndex(2);
        QCoreApplication::processEvents();
        put(c, chosen);
        messages->Clear();
        TurnToFirstPage(pages, c.turn);
        EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(DataDirectory, chosen + u'/') << "the folder kept";
        pages->setCurrentIndex(2);
        EXPECT_EQ(edit->text(), chosen + u'/');

        // A folder gone by the time the page turns (browsed), or typed wrong.
        const QString gone = chosen + QStringLiteral("/gone");
        ASSERT_TRUE(QDir().mkpath(gone));
        const QString wrong = c.browse ? gone : chosen + QStringLiteral("/nie/ma");
        put(c, wrong);
        QDir().rmdir(gone);
        messages->Clear();
        TurnToFirstPage(pages, c.turn);
        EXPECT_EQ(messages->Texts(), QStringLiteral("Niepoprawna nazwa katalogu danych: ") + wrong + QStringLiteral("/\n"))
            << "told once";
        EXPECT_EQ(pages->currentIndex(), 2);
        EXPECT_EQ(edit->text(), wrong) << "left to mend";
        EXPECT_EQ(DataDirectory, chosen + u'/');
        edit->setText(DataDirectory);
    }
    FormKonf->OkButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FormKonf->isVisible());
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    DataDirectory = folderBefore;
}

// ---- Alt with a letter ---------------------------------------------------------

struct AltLettersTest : PageKeysTest {
    // The data set as the program keeps it.
    struct DataSet {
        std::array<uint8_t, kPanelDataSize> panel = PanelData;
        std::array<std::array<uint8_t, kKeypadImageSize>, 4> lcd = LcdData;
        std::array<uint8_t, kInfoTextSize> info = InfoText;
        bool operator==(const DataSet&) const = default;
    };
};

// The letters: Alt+F (Latin F, which in the Russian module's menus is no
// letter), Alt+Q, and in the Russian module a Cyrillic letter its menus
// and controls do not take either.
struct AltLetter {
    Qt::Key key;
    QString text;
};

TEST_F(AltLettersTest, AltWithALetterNoControlTakesTypesNothingIntoAField)
{
    for (const char* module : {"", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        std::vector<AltLetter> letters = {{Qt::Key_F, QStringLiteral("f")}, {Qt::Key_Q, QStringLiteral("q")}};
        if (*module) letters.push_back({Qt::Key(0x0429), QStringLiteral("щ")});
        ASSERT_TRUE(NewDataSet(6));
        Dane1Click();
        QWidget* editor = FormWidget(FormDn);
        ASSERT_NE(editor, nullptr);
        auto* pc1 = qobject_cast<QTabWidget*>(OutermostBar(editor)->parentWidget());
        ASSERT_NE(pc1, nullptr);

        // The fields: a line edit, a spin box, a grid's cell editor, the note.
        struct Field {
            const char* what;
            std::function<QWidget*()> focus; // puts the focus in it, gives what holds the text
            std::function<QString(QWidget*)> text;
        };
        const auto firstOnAPage = [pc1](auto accept) -> QWidget* {
            for (int i = 0; i < pc1->count(); ++i) {
                if (!pc1->isTabVisible(i)) continue;
                pc1->setCurrentIndex(i);
                QCoreApplication::processEvents();
                for (QWidget* w : pc1->widget(i)->findChildren<QWidget*>())
                    if (w->isVisible() && w->isEnabled() && accept(w)) return w;
            }
            return nullptr;
        };
        const std::vector<Field> fields = {
            {"line edit",
             [&] {
                 QWidget* e = firstOnAPage([](QWidget* w) {
                     auto* l = qobject_cast<QLineEdit*>(w);
                     return l && !l->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                            !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<TStringGrid*>(w->parentWidget()) &&
                            !(w->parentWidget() && qobject_cast<TStringGrid*>(w->parentWidget()->parentWidget()));
                 });
                 if (e) e->setFocus();
                 return e;
             },
             [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
            {"spin box",
             [&] {
                 QWidget* s = firstOnAPage([](QWidget* w) {
                     auto* b = qobject_cast<QAbstractSpinBox*>(w);
                     return b && !b->isReadOnly();
                 });
                 if (s) s->setFocus();
                 return s;
             },
             [](QWidget* w) { return static_cast<QAbstractSpinBox*>(w)->text(); }},
            {"grid cell editor",
             [&]() -> QWidget* {
                 TStringGrid* grid = nullptr;
                 QWidget* found = firstOnAPage([&grid](QWidget* w) {
                     auto* g = qobject_cast<TStringGrid*>(w);
                     if (!g) return false;
                     for (int r = 1; r < g->RowCount(); ++r)
                         for (int c = 1; c < g->ColCount(); ++c)
                             if (g->SelectCell(c, r) && g->EditCurrentCell() && g->CellEditor()) {
                                 grid = g;
                                 return true;
                             }
                     return false;
                 });
                 if (!found || !grid) return nullptr;
                 grid->CellEditor()->setFocus();
                 return grid->CellEditor();
             },
             [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
            {"note",
             [&]() -> QWidget* {
                 auto* note = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
                 if (!note) return nullptr;
                 ShowPagesHolding(note, editor);
                 note->setFocus();
                 return note;
             },
             [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        };
        for (const Field& f : fields) {
            SCOPED_TRACE(f.what);
            QWidget* field = f.focus();
            ASSERT_NE(field, nullptr);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), field) << FocusName().toStdString();
            for (const AltLetter& l : letters) {
                SCOPED_TRACE(l.text.toStdString());
                const DataSet before;
                const QString shown = f.text(field);
                Type(l.key, Qt::AltModifier, l.text);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu took the letter";
                EXPECT_EQ(QApplication::focusWidget(), field) << "a control took the letter";
                EXPECT_EQ(f.text(field), shown) << "the letter was typed";
                EXPECT_TRUE(DataSet() == before) << "the data set changed";
            }
            if (auto* grid = qobject_cast<TStringGrid*>(field->parentWidget() ? field->parentWidget()->parentWidget() : nullptr))
                grid->CloseCellEditor();
        }

        // A letter is still typed without Alt, and a dialog's field takes no
        // Alt letter either.
        ShowDialog(FormKonf);
        FormKonf->Pages()->setCurrentIndex(2);
        auto* path = FormKonf->findChild<QLineEdit*>(QStringLiteral("EditDataPath"));
        ASSERT_NE(path, nullptr);
        path->setFocus();
        const QString folder = path->text();
        for (const AltLetter& l : letters) Type(l.key, Qt::AltModifier, l.text);
        EXPECT_EQ(path->text(), folder);
        path->setCursorPosition(int(folder.size()));
        Type(Qt::Key_F, Qt::NoModifier, QStringLiteral("f"));
        EXPECT_EQ(path->text(), folder + u'f') << "without Alt the letter is typed";
        path->setText(folder);
        FormKonf->hide();

        // The Halk keypad takes a typed digit or zone letter as a key press
        // of its own: with Alt, none.
        for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
        const uint8_t zone = OnlineStatus.CurrentZone;
        ShowDialog(FormKeypad);
        FormKeypad->Edit1->setFocus();
        Type(Qt::Key_1, Qt::AltModifier, QStringLiteral("1"));
        Type(Qt::Key_B, Qt::AltModifier, QStringLiteral("b"));
        for (const AltLetter& l : letters) Type(l.key, Qt::AltModifier, l.text);
        EXPECT_TRUE(OnlineStatus.KeyQueues[zone & 3].IsEmpty()) << "a key queued";
        EXPECT_EQ(OnlineStatus.CurrentZone, zone) << "a zone chosen";
        Type(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        EXPECT_EQ(OnlineStatus.KeyQueues[zone & 3].Length(), 1) << "without Alt the key is queued";
        for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
        FormKeypad->hide();
        CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl and Alt together are AltGr on some systems (the Polish letters are
// typed with it): with a printable text such a key types its character
// wherever the key alone types it, through the same rules. In the hex
// view's grid, on a grid's cell (the space of a bit cell, a value cell's
// editor opened with the character), into an edit with a key rule (a full
// telephone number typed over, a letter upper-cased) and on the keypad.
TEST_F(AltLettersTest, CtrlAltWithAPrintableTextTypesWhatTheKeyAloneTypes)
{
    const auto qt = Start(QString());
    ServiceMode = true; // the hex view
    ASSERT_TRUE(NewDataSet(6));
    Dane1Click();
    QWidget* editor = FormWidget(FormDn);
    ASSERT_NE(editor, nullptr);
    auto* phones = editor->findChild<TStringGrid*>(QStringLiteral("SG_tel"));
    auto* number = editor->findChild<QLineEdit*>(QStringLiteral("EditTelDwnl"));
    ASSERT_TRUE(phones && number);
    const auto onCell = [&](int col, int row) -> QWidget* {
        ShowPagesHolding(phones, editor);
        phones->CloseCellEditor();
        phones->setFocus();
        return phones->SelectCell(col, row) ? phones : nullptr;
    };
    const auto cellState = [&](int col, int row) {
        QLineEdit* e = phones->CellEditor();
        return phones->Cells(col, row) + u'|' + (e && e->isVisible() ? e->text() : QStringLiteral("<closed>"));
    };
    struct Place {
        const char* what;
        Qt::Key key;
        QString text;
        std::function<QWidget*()> focus; // the place made ready, the focus put in it
        std::function<QString()> state;  // what the key may change there
    };
    const std::vector<Place> places = {
        {"a bit cell", Qt::Key_Space, QStringLiteral(" "), [&] { return onCell(0, 1); }, [&] { return cellState(0, 1); }},
        {"a value cell", Qt::Key_1, QStringLiteral("1"), [&] { return onCell(4, 1); }, [&] { return cellState(4, 1); }},
        {"a full telephone number", Qt::Key_5, QStringLiteral("5"),
         [&]() -> QWidget* {
             ShowPagesHolding(number, editor);
             number->setText(QStringLiteral("1234567890123456"));
             number->setFocus();
             number->setCursorPosition(2);
             return number;
         },
         [&] { return number->text(); }},
        {"a letter its rule upper-cases", Qt::Key_W, QStringLiteral("w"),
         [&]() -> QWidget* {
             ShowPagesHolding(number, editor);
             number->setText(QStringLiteral("12"));
             number->setFocus();
             number->end(false);
             return number;
         },
         [&] { return number->text(); }},
        {"the keypad", Qt::Key_1, QStringLiteral("1"),
         [&]() -> QWidget* {
             for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
             ShowDialog(FormKeypad);
             FormKeypad->Edit1->setFocus();
             return FormKeypad->Edit1;
         },
         [] { return QString::number(OnlineStatus.KeyQueues[OnlineStatus.CurrentZone & 3].Length()); }},
        {"the hex view's grid", Qt::Key_5, QStringLiteral("5"),
         [&]() -> QWidget* {
             if (!FormTbl) ShowHexView(*main->MdiArea());
             if (!FormTbl) return nullptr;
             PanelData[0x1B] = 0x77;
             FormTbl->SelectCell(5, 4);
             QTest::keyClick(FormTbl->CellEditor(), Qt::Key_Escape);
             return FormTbl->Grid();
         },
         [] {
             return QString::number(PanelData[0x1B], 16) + u'|' +
                    (FormTbl->CellEditor()->isVisible() ? FormTbl->CellEditor()->text() : QStringLiteral("<closed>"));
         }},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        QString alone, before;
        for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::ControlModifier | Qt::AltModifier}) {
            SCOPED_TRACE(m == Qt::NoModifier ? "alone" : "with Ctrl+Alt");
            QWidget* focus = p.focus();
            ASSERT_NE(focus, nullptr);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), focus) << FocusName().toStdString();
            const QString start = p.state();
            Type(p.key, m, p.text);
            const QString after = p.state();
            EXPECT_NE(after, start) << "nothing was typed";
            if (m == Qt::NoModifier) {
                alone = after;
                before = start;
            } else if (start == before) {
                EXPECT_EQ(after, alone) << "typed otherwise than the key alone";
            }
        }
    }
    for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
    FormKeypad->hide();
    if (FormTbl) FormTbl->parentWidget()->close();
    CloseServiceWindow(FormDn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
