// Keys that type no character, pressed where the program's windows handle
// keys of their own, as an installer may press them by mistake: Ctrl with
// every letter (its text the control character a keyboard gives with it),
// Ctrl with every digit (its text the digit) and the function keys. In the
// hex view's grid and its cell editor, in every grid with cell editors of
// every editor family and module window (on the grid and in its open
// editor), in the LCD keypad page's grids, in the note and in the keypads,
// each key ends nothing, edits nothing but what a text field's own editing
// keys edit (cut, paste, undo, the deletions), and types no control
// character; what the main window's commands among them open is closed
// again.
#include "control_keys.h"
#include "program_fixture.h"

#include "app/file_commands.h"
#include "app/idle_handler.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/keypad_logic.h"
#include "comm/zol_keypad.h"
#include "comm/zol_keypad_window.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "editors/common/string_grid.h"
#include "platform/help.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace zel;
using namespace zel::test;

namespace {

// The data set as the program keeps it.
struct DataSet {
    std::array<uint8_t, kPanelDataSize> panel = PanelData;
    std::array<std::array<uint8_t, kKeypadImageSize>, 4> lcd = LcdData;
    std::array<uint8_t, kInfoTextSize> info = InfoText;
    bool operator==(const DataSet&) const = default;
};

// What the keypads keep of the keys typed: the queues and the zone chosen.
struct KeypadKeys {
    std::array<int, 4> halk{};
    int halkZone = OnlineStatus.CurrentZone;
    int dax = DaxKeyQueue.Length();
    int zol = ZolKeypad.ZolKeyQueue.Length();
    KeypadKeys()
    {
        for (size_t i = 0; i < halk.size(); ++i) halk[i] = OnlineStatus.KeyQueues[i].Length();
    }
    bool operator==(const KeypadKeys&) const = default;
};

QString Path(const QWidget* w)
{
    if (!w) return QStringLiteral("<none>");
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return w->parentWidget() ? Path(w->parentWidget()) + u'/' + n : n;
}

// A text field's own editing keys (the clipboard's, undo, the deletions)
// edit its text as they should.
bool EditsTheText(const QWidget* w, const SweptKey& k)
{
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* memo = qobject_cast<const QPlainTextEdit*>(w);
    if (!(line && !line->isReadOnly()) && !(memo && !memo->isReadOnly())) return false;
    const QKeyEvent e(QEvent::KeyPress, k.key, k.modifiers, k.text);
    for (const QKeySequence::StandardKey s :
         {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
          QKeySequence::Backspace, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord})
        if (e.matches(s)) return true;
    return false;
}

// What a field shows: a text field's text, a grid's cells.
QStringList Shown(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return {line->text()};
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return {memo->toPlainText()};
    QStringList cells;
    if (const auto* grid = qobject_cast<const TStringGrid*>(w))
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c) cells << grid->Cells(c, r);
    if (const auto* table = qobject_cast<const QTableWidget*>(w); table && cells.isEmpty())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

std::set<QWidget*> ShownWindows()
{
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out.insert(w);
    if (Form1)
        for (QMdiSubWindow* s : static_cast<TForm1*>(Form1)->MdiArea()->subWindowList())
            if (s->isVisible()) out.insert(s);
    return out;
}

// Shows the pages that hold `w`, outer first, as the user clicks their tabs.
void ShowPagesHolding(QWidget* w)
{
    std::vector<std::pair<QTabWidget*, QWidget*>> path;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            tabs && tabs->indexOf(p) >= 0)
            path.emplace_back(tabs, p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) it->first->setCurrentWidget(it->second);
    QCoreApplication::processEvents();
}

// A dialog that a command among the keys brings up is closed as it shows,
// as the user would leave it.
class ModalsClosed : public QObject {
public:
    ModalsClosed() { qApp->installEventFilter(this); }
    ~ModalsClosed() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !w->isModal()) return false;
        QMetaObject::invokeMethod(
            w,
            [w] {
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                else w->close();
            },
            Qt::QueuedConnection);
        return false;
    }
};

// Whether a key's press reached the widget (a shortcut takes it before).
class KeysSeen : public QObject {
public:
    KeysSeen(QWidget* w, Qt::Key key) : w_(w), key_(key) { w->installEventFilter(this); }
    ~KeysSeen() override
    {
        if (w_) w_->removeEventFilter(this);
    }
    bool Any() const { return seen_; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) seen_ = true;
        return false;
    }

private:
    QPointer<QWidget> w_;
    Qt::Key key_;
    bool seen_ = false;
};

// The keys that commands took at a window's places of one kind.
struct KeyRoute {
    bool known = false;
    std::set<std::string> taken;
};

// A window the keys are swept over: opened (or brought up) by the
// command the user gives, closed at the end.
struct Window {
    std::string what;
    std::function<QWidget*()> open;
    std::function<void()> close;
};

QWidget* Opened(ServiceWindow* w) { return w ? w->Widget() : nullptr; }

struct ControlKeysTest : ProgramFixture {
    QStringList helpShown;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ServiceMode = true; // the hex view and the raw LCD page
        SetUrlOpenerForTests([this](const QUrl& url) {
            helpShown << url.toString();
            return true;
        });
        main->resize(1280, 800);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override
    {
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::clipboard()->clear();
        SetUrlOpenerForTests({});
        ProgramFixture::TearDown();
    }

    // The window of `w` active, as the user clicks it (a key's command may
    // have brought up another); false when it was.
    static bool BringUp(QWidget* w)
    {
        bool brought = false;
        if (!w->window()->isActiveWindow()) {
            w->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
            brought = true;
        }
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p); sub && sub->mdiArea()->activeSubWindow() != sub) {
                sub->mdiArea()->setActiveSubWindow(sub);
                brought = true;
            }
        return brought || QApplication::focusWidget() != w;
    }

    // Each key at the place `focus` puts the focus on (it gives the widget
    // or null when it cannot). With `route`, the keys a command took at the
    // first place (a shortcut of the main window or of the window itself,
    // which the focused control never sees) are not pressed again at the
    // places of the same kind after it.
    void Sweep(const std::string& what, const std::function<QWidget*()>& focus, KeyRoute* route = nullptr)
    {
        for (const SweptKey& k : ControlAndFunctionKeys()) {
            if (route && route->known && route->taken.count(k.Name())) continue;
            SCOPED_TRACE(what + ": " + k.Name());
            QWidget* target = focus();
            ASSERT_NE(target, nullptr);
            if (BringUp(target)) target = focus(); // once more, in its window brought up
            ASSERT_NE(target, nullptr);
            QCoreApplication::processEvents();
            // The idle work the program does before the user types: the
            // commands enabled for the open data and the link.
            ApplicationIdle(*main);
            ASSERT_EQ(QApplication::focusWidget(), target) << Path(QApplication::focusWidget()).toStdString();
            QGuiApplication::clipboard()->clear();
            const DataSet data;
            const KeypadKeys keys;
            const QStringList before = Shown(target);
            const KeysSeen seen(target, k.key);
            const bool edits = EditsTheText(target, k);
            const auto windows = ShownWindows();
            QPointer<QWidget> field = target;
            const ModalsClosed modals;
            QTest::sendKeyEvent(QTest::Click, target, k.key, k.text, k.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            if (!edits) {
                EXPECT_TRUE(DataSet() == data) << "the data set changed";
                if (field) {
                    EXPECT_EQ(Shown(field), before) << "the field changed";
                }
            }
            EXPECT_TRUE(KeypadKeys() == keys) << "a keypad took the key";
            if (field && (qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field))) {
                EXPECT_TRUE(HoldsOnlyCharacters(Shown(field).value(0))) << "typed: " << Shown(field).value(0).toStdString();
            }
            // What the key opened goes again.
            for (QWidget* w : ShownWindows())
                if (!windows.count(w)) {
                    if (auto* s = qobject_cast<QMdiSubWindow*>(w)) s->close();
                    else w->hide();
                }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (route && !route->known && !seen.Any()) route->taken.insert(k.Name());
        }
        if (route) route->known = true;
        messages->Clear();
    }

    // The grids of a window with a cell the user can select: for each
    // column's first such cell, the keys on the grid and in the cell's
    // open editor. `open` opens the window again when a key (Ctrl+W)
    // closed it; the grid is found again by the names of its parents.
    void SweepGrids(const Window& w)
    {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr) << w.what;
        QStringList grids;
        for (TStringGrid* g : window->findChildren<TStringGrid*>()) grids << Path(g);
        int swept = 0;
        KeyRoute onGrids, inEditors;
        for (const QString& path : grids) {
            const auto grid = [&w, path]() -> TStringGrid* {
                QWidget* window = w.open();
                if (!window) return nullptr;
                for (TStringGrid* g : window->findChildren<TStringGrid*>())
                    if (Path(g) == path) {
                        ShowPagesHolding(g);
                        return g;
                    }
                return nullptr;
            };
            // A cell of each kind the grid has (edited in an editor or not,
            // with its edit mask), the first in its column the user can
            // select, and the last column's.
            std::vector<std::pair<int, int>> cells;
            {
                TStringGrid* g = grid();
                ASSERT_NE(g, nullptr);
                if (!g->isVisibleTo(g->window())) continue; // a grid this version does not show
                std::set<QString> kinds;
                for (int c = 0; c < g->ColCount(); ++c)
                    for (int r = 0; r < g->RowCount(); ++r)
                        if (g->SelectCell(c, r)) {
                            StringGridHandler* h = g->Handler();
                            const QString kind = h ? QString::number(h->CanEditCell(c, r)) + h->CellEditMask(c, r) : QString();
                            if (kinds.insert(kind).second || c == g->ColCount() - 1) cells.emplace_back(c, r);
                            break;
                        }
            }
            const std::string name = w.what + " " + path.section(u'/', -1).toStdString();
            for (const auto& [c, row] : cells) {
                ++swept;
                const std::string cell = name + " cell " + std::to_string(c) + "," + std::to_string(row);
                const auto onGrid = [grid, c = c, row = row]() -> QWidget* {
                    TStringGrid* g = grid();
                    if (!g) return nullptr;
                    g->CloseCellEditor();
                    g->setFocus();
                    if (!g->SelectCell(c, row)) return nullptr;
                    return g;
                };
                Sweep(cell + " on the grid", onGrid, &onGrids);
                TStringGrid* g = static_cast<TStringGrid*>(onGrid());
                if (!g || !g->EditCurrentCell() || !g->CellEditor()) continue;
                g->CloseCellEditor();
                Sweep(cell + " in its editor", [onGrid]() -> QWidget* {
                    auto* g = static_cast<TStringGrid*>(onGrid());
                    if (!g || !g->EditCurrentCell()) return nullptr;
                    QLineEdit* e = g->CellEditor();
                    if (e) e->setFocus();
                    return e;
                }, &inEditors);
                g = static_cast<TStringGrid*>(onGrid());
                if (g) g->CloseCellEditor();
            }
        }
        EXPECT_GT(swept, 0) << w.what << ": no grid cell swept";
        w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Window Editor(const char* what, int type, std::function<ServiceWindow*()> form)
{
    return {what,
            [type, form]() -> QWidget* {
                if (PanelType != type && !NewDataSet(type)) return nullptr;
                if (!Opened(form())) Dane1Click();
                return Opened(form());
            },
            [form] { CloseServiceWindow(form()); }};
}

// The editors (with the LCD keypad page and the raw LCD page of the
// service views) and the module windows.
std::vector<Window> WindowsWithGrids()
{
    return {
        Editor("HalkV2", 2, [] { return static_cast<ServiceWindow*>(FormDn); }),
        Editor("HalkV6", 6, [] { return static_cast<ServiceWindow*>(FormDn); }),
        Editor("Zol", 88, [] { return static_cast<ServiceWindow*>(FormZol); }),
        Editor("DaxV2", 98, [] { return static_cast<ServiceWindow*>(FormDax); }),
        Editor("Dax", 100, [] { return static_cast<ServiceWindow*>(FormDax); }),
        {"GSM_module",
         []() -> QWidget* {
             if (!FormTrevo && !ModuTrevo1Click()) return nullptr;
             return Opened(FormTrevo);
         },
         [] { CloseServiceWindow(FormTrevo); }},
        {"radio_base",
         []() -> QWidget* {
             if (!FormRbz && !Radiobaza1Click()) return nullptr;
             return Opened(FormRbz);
         },
         [] { CloseServiceWindow(FormRbz); }},
        {"receiver",
         []() -> QWidget* {
             if (!FormRadio) static_cast<TForm1*>(Form1)->ObdiornikradiowyVenlQuor1->trigger();
             return Opened(FormRadio);
         },
         [] { CloseServiceWindow(FormRadio); }},
    };
}

} // namespace

// The hex view: a control character typed into a byte's editor went to the
// grid and back to the editor without end, and the program ended.
TEST_F(ControlKeysTest, TheHexViewsGridAndCellEditor)
{
    ASSERT_TRUE(NewDataSet(6));
    for (size_t i = 0; i < PanelData.size(); ++i) PanelData[i] = uint8_t(i * 7 + 3);
    const auto view = [this](bool editor) -> QWidget* {
        if (!FormTbl) ShowHexView(*main->MdiArea());
        if (!FormTbl) return nullptr;
        FormTbl->SelectCell(5, 4);
        if (!editor) QTest::keyClick(FormTbl->CellEditor(), Qt::Key_Escape);
        return editor ? static_cast<QWidget*>(FormTbl->CellEditor()) : FormTbl->Grid();
    };
    Sweep("hex view's grid", [&] { return view(false); });
    Sweep("hex view's cell editor", [&] { return view(true); });
    // It edits still: a digit typed on the cell opens its editor with it.
    QTest::keyClick(view(false), Qt::Key_5);
    QTest::keyClicks(FormTbl->CellEditor(), QStringLiteral("a"));
    EXPECT_EQ(PanelData[0x1B], 0x5A);
}

struct ControlKeysInGrids : ControlKeysTest, ::testing::WithParamInterface<int> {};

TEST_P(ControlKeysInGrids, OnEveryGridAndInItsCellEditors) { SweepGrids(WindowsWithGrids()[size_t(GetParam())]); }

INSTANTIATE_TEST_SUITE_P(EveryWindow, ControlKeysInGrids, ::testing::Range(0, int(WindowsWithGrids().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return WindowsWithGrids()[size_t(info.param)].what;
                         });

TEST_F(ControlKeysTest, TheNoteOfEveryEditor)
{
    for (const Window& w : WindowsWithGrids()) {
        if (w.what.rfind("Halk", 0) != 0 && w.what.rfind("Zol", 0) != 0 && w.what.rfind("Dax", 0) != 0) continue;
        const auto note = [&w]() -> QWidget* {
            QWidget* window = w.open();
            auto* memo = window ? window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")) : nullptr;
            if (!memo) return nullptr;
            ShowPagesHolding(memo);
            memo->setFocus();
            return memo;
        };
        QWidget* memo = note();
        ASSERT_NE(memo, nullptr) << w.what;
        // A note typed and left: the data set holds it.
        QTest::keyClicks(memo, QStringLiteral("Ab 1"));
        w.open()->findChild<QTabBar*>()->setFocus();
        ASSERT_NE(QApplication::focusWidget(), memo);
        Sweep(w.what + " note", note);
        w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ControlKeysTest, TheKeypads)
{
    ASSERT_TRUE(NewDataSet(6));
    for (QDialog* keypad : std::initializer_list<QDialog*>{FormKeypad, FormKeypadDax, FormKeypadZol}) {
        ASSERT_NE(keypad, nullptr);
        // Its field and its first button (each passes its keys to the window).
        for (const char* field : {"Edit1", "BitBtn1"}) {
            const auto focus = [keypad, field]() -> QWidget* {
                if (!keypad->isVisible()) keypad->show();
                auto* w = keypad->findChild<QWidget*>(QLatin1String(field));
                if (!w) return nullptr;
                w->setFocus();
                return w;
            };
            ASSERT_NE(focus(), nullptr) << Path(keypad).toStdString() << " " << field;
            Sweep(Path(keypad).toStdString() + " " + field, focus);
        }
        keypad->hide();
    }
    for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
}
