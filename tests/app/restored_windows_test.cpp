// The windows inside the main window (the three panel editors, the hex view,
// the GSM module's, the radio base's and the radio receiver's), each opened
// by its command over the main window at 1280x800, maximised as they open,
// then restored with the restore button: the restored window shows every
// column of the grids it shows, on every page, as wide as they open in the
// program's language (in Polish and in the English and Russian language
// modules, where the texts and so the columns are wider), or it is as wide
// as the main window's room for it. What the user then makes of its size is
// what the next restore gives back.
//
// What the program does by itself with these windows (the measure of a
// restored window, the area restoring the window behind one it opens
// maximised, making a window active again) makes no page current, fills no
// page and changes no byte: a data set whose every field holds what its
// control cannot show comes out of every window action as it went in, and a
// window restored and maximised again has the layout it had.
#include "program_fixture.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/receiver_records.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "core/info_memo.h"
#include "core/language_module.h"
#include "modules/radio_receiver_window.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>

#include <functional>
#include <map>
#include <random>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

struct MdiWindow {
    const char* what;
    std::function<QWidget*()> open; // opens it by its command and gives it
    std::function<void()> close;
};

QWidget* FormWidget(ServiceWindow* w) { return w ? w->Widget() : nullptr; }

std::vector<MdiWindow> MdiWindows()
{
    using Form = std::function<ServiceWindow*()>;
    const auto editor = [](const char* what, int type, Form form) {
        return MdiWindow{what,
                         [type, form] {
                             if (!NewDataSet(type)) return static_cast<QWidget*>(nullptr);
                             Dane1Click();
                             return FormWidget(form());
                         },
                         [form] { CloseServiceWindow(form()); }};
    };
    return {
        editor("Zol editor", 80, [] { return static_cast<ServiceWindow*>(FormZol); }),
        editor("Dax editor", 100, [] { return static_cast<ServiceWindow*>(FormDax); }),
        editor("Halk editor", 4, [] { return static_cast<ServiceWindow*>(FormDn); }),
        editor("Halk V6 editor", 6, [] { return static_cast<ServiceWindow*>(FormDn); }),
        {"hex view",
         [] {
             if (!NewDataSet(4)) return static_cast<QWidget*>(nullptr);
             ToolButton2Click();
             return static_cast<QWidget*>(FormTbl);
         },
         [] {
             if (FormTbl) FormTbl->close();
         }},
        {"GSM module",
         [] { return ModuTrevo1Click() ? FormWidget(FormTrevo) : nullptr; },
         [] { CloseServiceWindow(FormTrevo); }},
        {"radio base",
         [] { return Radiobaza1Click() ? FormWidget(FormRbz) : nullptr; },
         [] { CloseServiceWindow(FormRbz); }},
        {"radio receiver",
         [] {
             ObdiornikradiowyVenlQuor1Click();
             return FormWidget(FormRadio);
         },
         [] { CloseServiceWindow(FormRadio); }},
    };
}

// The windows of MdiWindows and the editors of the other versions (each
// version has pages of its own).
std::vector<MdiWindow> MdiWindowsOfEveryVersion()
{
    using Form = std::function<ServiceWindow*()>;
    const auto editor = [](const char* what, int type, int zolVersion, Form form) {
        return MdiWindow{what,
                         [type, zolVersion, form] {
                             if (!NewDataSet(type)) return static_cast<QWidget*>(nullptr);
                             if (zolVersion >= 0) ZolVersion = uint8_t(zolVersion);
                             Dane1Click();
                             return FormWidget(form());
                         },
                         [form] { CloseServiceWindow(form()); }};
    };
    const Form halk = [] { return static_cast<ServiceWindow*>(FormDn); };
    const Form zol = [] { return static_cast<ServiceWindow*>(FormZol); };
    const Form dax = [] { return static_cast<ServiceWindow*>(FormDax); };
    std::vector<MdiWindow> all = MdiWindows();
    for (const MdiWindow& w : {editor("Halk V2 editor", 2, -1, halk), editor("Halk V3 editor", 3, -1, halk),
                               editor("Halk V5 editor", 5, -1, halk), editor("Zol v1.01 editor", 80, 1, zol),
                               editor("Zol v1.07 editor", 80, 7, zol), editor("Zol v1.08 editor", 80, 8, zol),
                               editor("Dax V2 editor", 98, -1, dax)})
        all.push_back(w);
    for (const char* version : {"1.09", "4.00", "4.09"})
        all.push_back({version,
                       [v = QString::fromLatin1(version)] {
                           if (!ModuTrevo1Click() || !FormTrevo) return static_cast<QWidget*>(nullptr);
                           FormTrevo->SetDataVersion(v);
                           FormTrevo->ApplyModuleVersion(v);
                           return FormWidget(FormTrevo);
                       },
                       [] { CloseServiceWindow(FormTrevo); }});
    return all;
}

// How much of a widget's width its window shows (within each of its
// holders; a grid below a scroll area's view is reached by scrolling down).
int ShownWidth(const QWidget* w, const QWidget* window)
{
    int left = w->mapTo(window, QPoint(0, 0)).x(), right = left + w->width();
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const int x = p->mapTo(window, QPoint(0, 0)).x();
        left = std::max(left, x);
        right = std::min(right, x + p->width());
    }
    return std::max(0, std::min(right, window->width()) - std::max(left, 0));
}

// The window opened by its command, as the area shows it.
QMdiSubWindow* OpenByItsCommand(const MdiWindow& w)
{
    QWidget* form = w.open();
    QCoreApplication::processEvents();
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

struct Opened; // a data set's window, below

struct RestoredWindowsTest : LanguagesFixture {
    void SetUp() override
    {
        LanguagesFixture::SetUp();
        ServiceMode = true; // the hex view's command
    }
    void TearDown() override
    {
        ServiceMode = false;
        LanguagesFixture::TearDown();
    }
    std::unique_ptr<QTranslator> Start(const QString& module)
    {
        auto qt = StartWithLanguage(module);
        ApplyFormTextsWhenShown(true);
        main->resize(1280, 800);
        main->show();
        QCoreApplication::processEvents();
        return qt;
    }

    // What each grid shows of its columns on each page: maximised (as the
    // window opens), then restored.
    using Shown = std::map<QString, int>;
    static QString Key(const QString& where, const QTableView* grid) { return where + u'|' + grid->objectName(); }
    void Note(QMdiSubWindow* sub, const QString& where, Shown& shown)
    {
        QWidget* form = sub->widget();
        for (const QTableView* grid : form->findChildren<QTableView*>())
            if (grid->isVisibleTo(form) && grid->model()->columnCount() > 0)
                shown[Key(where, grid)] = ShownWidth(grid, form);
    }
    // Every grid the restored window shows has its columns in view as far
    // as the maximised window showed them, or the window has all the room
    // the main window gives it.
    void ExpectColumnsInView(QMdiSubWindow* sub, const QString& where, const Shown& maximised)
    {
        SCOPED_TRACE(where.toStdString());
        QWidget* form = sub->widget();
        const int room = sub->mdiArea()->viewport()->width();
        for (const QTableView* grid : form->findChildren<QTableView*>()) {
            if (!grid->isVisibleTo(form) || grid->model()->columnCount() == 0) continue;
            SCOPED_TRACE(grid->objectName().toStdString());
            const int columns = grid->horizontalHeader()->length() + grid->width() - grid->viewport()->width();
            const auto before = maximised.find(Key(where, grid));
            ASSERT_NE(before, maximised.end());
            const int wanted = std::min(columns, before->second);
            const int shown = ShownWidth(grid, form);
            if (sub->width() < room) {
                EXPECT_GE(shown, wanted) << "the columns take " << columns << " px (maximised " << before->second
                                         << " px shown), the window " << sub->width() << " px shows " << shown;
            }
            ++grids;
        }
    }
    void WalkPages(QMdiSubWindow* sub, QTabWidget* tabs, const QString& where,
                   const std::function<void(const QString&)>& check)
    {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString here = where + QStringLiteral(" / ") + tabs->tabText(i);
            check(here);
            for (QTabWidget* inner : tabs->widget(i)->findChildren<QTabWidget*>())
                if (inner->isVisible()) WalkPages(sub, inner, here, check);
        }
        tabs->setCurrentIndex(shown);
        QCoreApplication::processEvents();
    }
    void EveryPage(QMdiSubWindow* sub, const QString& what, const std::function<void(const QString&)>& check)
    {
        QTabWidget* tabs = nullptr;
        for (QTabWidget* t : sub->widget()->findChildren<QTabWidget*>())
            if (t->isVisible() && !tabs) tabs = t;
        if (tabs) WalkPages(sub, tabs, what, check);
        else check(what);
    }
    int ExpectTheWindowActionsKeepEveryByte(const std::vector<Opened>& sets);
    int grids = 0;
};

TEST_F(RestoredWindowsTest, ARestoredWindowShowsEveryColumnOfItsGridsInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        grids = 0;
        for (const MdiWindow& w : MdiWindows()) {
            SCOPED_TRACE(w.what);
            QMdiSubWindow* sub = OpenByItsCommand(w);
            ASSERT_NE(sub, nullptr);
            QWidget* form = sub->widget();
            ASSERT_TRUE(sub->isMaximized()) << "it opens maximised";
            const QString what = QString::fromLatin1(w.what);
            Shown maximised;
            EveryPage(sub, what, [&](const QString& where) { Note(sub, where, maximised); });
            sub->showNormal(); // the restore button
            QCoreApplication::processEvents();
            ASSERT_FALSE(sub->isMaximized());
            EXPECT_TRUE(sub->mdiArea()->viewport()->rect().contains(sub->geometry())) << "within the main window";
            EveryPage(sub, what, [&](const QString& where) { ExpectColumnsInView(sub, where, maximised); });
            // The size the user gives it is what the next restore gives back.
            // (Not below the least the window takes, as the mouse cannot either.)
            sub->resize((sub->size() - QSize(sub->width() / 5, sub->height() / 5)).expandedTo(sub->minimumSizeHint()));
            const QSize given = sub->size();
            sub->showMaximized();
            QCoreApplication::processEvents();
            sub->showNormal();
            QCoreApplication::processEvents();
            EXPECT_EQ(sub->size(), given) << "the user's size";
            w.close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_GT(grids, 20) << "grids checked";
    }
}

// The restored window (the first restore widens it for its pages) holds
// each page's content across, the vertical scroll bar of a page that
// scrolls down beside it: no page of it scrolls sideways while the window
// is narrower than the main window's room for it, and it never stands
// beyond that room (then a page wider than the room scrolls sideways). At
// the main window's two usual sizes, in each language.
TEST_F(RestoredWindowsTest, ARestoredWindowHoldsEveryPageAcrossWithinTheRoomInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        for (const QSize mainSize : {QSize(1280, 800), QSize(980, 664)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(mainSize.width()).arg(mainSize.height()).toStdString());
            main->resize(mainSize);
            QCoreApplication::processEvents();
            int scrolled = 0;
            for (const MdiWindow& w : MdiWindowsOfEveryVersion()) {
                SCOPED_TRACE(w.what);
                QMdiSubWindow* sub = OpenByItsCommand(w);
                ASSERT_NE(sub, nullptr);
                QWidget* form = sub->widget();
                sub->showNormal(); // the restore button
                QCoreApplication::processEvents();
                const QRect room = sub->mdiArea()->viewport()->rect();
                EXPECT_TRUE(room.contains(sub->geometry()))
                    << "the window " << sub->width() << " px wide, the room " << room.width() << " px";
                EveryPage(sub, QString::fromLatin1(w.what), [&](const QString& where) {
                    for (QScrollArea* area : form->findChildren<QScrollArea*>()) {
                        if (!area->isVisible() || !area->widget()) continue;
                        ++scrolled;
                        if (sub->width() >= room.width()) continue;
                        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                            << where.toStdString() << ": " << area->objectName().toStdString() << " holds "
                            << area->widget()->minimumSizeHint().width() << " px in " << area->viewport()->width()
                            << " px, the window " << sub->width() << " px of " << room.width();
                    }
                });
                w.close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            EXPECT_GT(scrolled, 10) << "pages that scroll checked";
        }
    }
}

// A window the main window's area restores behind another it opens
// maximised (the hex view over an editor) is not widened: the user's
// restore of it later gives it its grids' room.
TEST_F(RestoredWindowsTest, AWindowRestoredBehindAnotherIsNotWidened)
{
    const auto qt = Start(QString());
    ASSERT_TRUE(NewDataSet(6));
    Dane1Click();
    QCoreApplication::processEvents();
    ASSERT_NE(FormDn, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(FormDn->Widget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    ToolButton2Click();
    QCoreApplication::processEvents();
    ASSERT_NE(FormTbl, nullptr);
    ASSERT_FALSE(sub->isMaximized()) << "restored behind the hex view";
    const int behind = sub->width();
    qobject_cast<QMdiSubWindow*>(FormTbl->parentWidget())->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(sub->isMaximized()) << "active again";
    sub->showNormal();
    QCoreApplication::processEvents();
    EXPECT_GT(sub->width(), behind) << "widened by the user's restore, not before";
    CloseServiceWindow(FormDn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- What the program does by itself changes nothing ----

// The window's layout settled as the event loop settles it: a change of a
// control's size goes up its holders one round of posted layout requests
// at a time.
void LaidOut()
{
    for (int round = 0; round < 8; ++round) QCoreApplication::processEvents();
}

void Settle()
{
    LaidOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QMdiSubWindow* SubOf(QWidget* form) { return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr; }

// The page a user turns to: each page control on the way (by its name,
// within the page before it), its page and the page's name.
struct PageStep {
    QString tabs;
    int page;
    QString sheet;
};
using PagePath = std::vector<PageStep>;

QString PathText(const PagePath& path)
{
    QStringList steps;
    for (const PageStep& s : path) steps << QStringLiteral("%1:%2 %3").arg(s.tabs).arg(s.page).arg(s.sheet);
    return steps.join(u'/');
}

// Every page the user can turn to in the window, the pages of the page
// controls standing on a page included (found by turning to each in turn,
// as the user does).
void CollectPages(QWidget* holder, const PagePath& before, std::vector<PagePath>& pages)
{
    for (QTabWidget* tabs : holder->findChildren<QTabWidget*>()) {
        bool direct = true; // on this holder, not on a page of another page control within it
        for (QWidget* p = tabs->parentWidget(); p && p != holder; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p)) direct = false;
        if (!direct || !tabs->isVisible()) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            PagePath path = before;
            path.push_back({tabs->objectName(), i, tabs->widget(i)->objectName()});
            pages.push_back(path);
            CollectPages(tabs->widget(i), path, pages);
        }
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
}

// Turns to the page as the user does (a click on each tab on the way).
void TurnTo(QWidget* form, const PagePath& path)
{
    QWidget* holder = form;
    for (const PageStep& s : path) {
        auto* tabs = holder->findChild<QTabWidget*>(s.tabs);
        ASSERT_NE(tabs, nullptr) << s.tabs.toStdString();
        tabs->tabBar()->setCurrentIndex(s.page);
        QCoreApplication::processEvents();
        holder = tabs->widget(s.page);
    }
}

// The page each page control and tab row of the window has current.
std::vector<int> CurrentPages(const QWidget* form)
{
    std::vector<int> pages;
    for (const QTabBar* bar : form->findChildren<QTabBar*>()) pages.push_back(bar->currentIndex());
    return pages;
}

// The widgets the window shows and where.
std::map<const QWidget*, QRect> Layout(QWidget* form)
{
    std::map<const QWidget*, QRect> shown;
    for (const QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisible()) shown[w] = QRect(w->mapTo(form, QPoint(0, 0)), w->size());
    return shown;
}

void ExpectSameLayout(const std::map<const QWidget*, QRect>& before, const std::map<const QWidget*, QRect>& after)
{
    QStringList differ;
    const auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    for (const auto& [w, at] : before) {
        const auto it = after.find(w);
        if (it == after.end()) differ << QStringLiteral("%1 %2 hidden").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        else if (it->second != at)
            differ << QStringLiteral("%1 %2 %3 -> %4").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text(at), text(it->second));
    }
    for (const auto& [w, at] : after)
        if (!before.count(w)) differ << QStringLiteral("%1 %2 shown at %3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text(at));
    EXPECT_TRUE(differ.isEmpty()) << differ.mid(0, 12).join(u'\n').toStdString();
}

// A main window smaller than the screen (not maximised): every window
// inside it, on each of its pages as the user turned to them, restored with
// the restore button (the first time: widened for its grids) and maximised
// again shows what it showed, where it showed it (the "Manipulatory LCD"
// page came back wider than the window, with a scroll bar, once the measure
// had filled the page of keypad user names).
TEST_F(RestoredWindowsTest, ARestoredWindowMaximisedAgainHasTheLayoutItHadOnEveryPageInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        main->resize(980, 664);
        QCoreApplication::processEvents();
        int checked = 0;
        for (const MdiWindow& w : MdiWindows()) {
            SCOPED_TRACE(w.what);
            std::vector<PagePath> pages{{}};
            {
                QWidget* form = w.open();
                ASSERT_NE(form, nullptr);
                QCoreApplication::processEvents();
                CollectPages(form, {}, pages);
                w.close();
                Settle();
            }
            if (pages.size() > 1) pages.erase(pages.begin()); // a window with pages is on one of them
            for (const PagePath& page : pages) {
                SCOPED_TRACE(PathText(page).toStdString());
                QWidget* form = w.open();
                ASSERT_NE(form, nullptr);
                QMdiSubWindow* sub = SubOf(form);
                ASSERT_NE(sub, nullptr);
                QCoreApplication::processEvents();
                TurnTo(form, page);
                LaidOut();
                ASSERT_TRUE(sub->isMaximized());
                const auto maximised = Layout(form);
                sub->showNormal(); // the restore button
                LaidOut();
                ASSERT_FALSE(sub->isMaximized());
                sub->showMaximized();
                LaidOut();
                ExpectSameLayout(maximised, Layout(form));
                ++checked;
                w.close();
                Settle();
            }
        }
        EXPECT_GT(checked, 40) << "pages checked";
    }
}

// The images a read may bring: every field holds a value its control
// cannot show (every byte value in turn; 0x8B everywhere, a value out of
// every list; random bytes).
enum class Image { EveryValue, All8B, Random };

void FillBytes(uint8_t* bytes, size_t from, size_t to, Image image, std::mt19937& random)
{
    for (size_t i = from; i < to; ++i)
        bytes[i] = image == Image::EveryValue ? uint8_t(i) : image == Image::All8B ? uint8_t(0x8B) : uint8_t(random());
}

// The data set as a read leaves it: the image past its header and the
// keypad images given, the copy the same, the window refreshed and shown as
// the end of a read does it.
void GiveImage(Image image, uint32_t seed)
{
    std::mt19937 random(seed);
    FillBytes(PanelData.data(), 16, PanelData.size(), image, random);
    for (auto& block : LcdData) FillBytes(block.data(), 0, block.size(), image, random);
    StoreInfoMemo(QStringLiteral("Odczyt z centrali"));
    PanelDataCopy = PanelData;
    RefreshAfterLoad();
}

struct Kept {
    std::array<uint8_t, kPanelDataSize> data, copy;
    std::array<std::array<uint8_t, kKeypadImageSize>, 4> keypads;
    std::array<uint8_t, kInfoTextSize> info;
    static Kept Now() { return {PanelData, PanelDataCopy, LcdData, InfoText}; }
};

// The bytes that differ ("000A 7D -> 7A"), the first of them.
template <size_t N>
QString Differences(const std::array<uint8_t, N>& before, const std::array<uint8_t, N>& after)
{
    QStringList d;
    for (size_t i = 0; i < N; ++i)
        if (before[i] != after[i])
            d << QStringLiteral("%1 %2 -> %3")
                     .arg(i, 4, 16, QLatin1Char('0'))
                     .arg(before[i], 2, 16, QLatin1Char('0'))
                     .arg(after[i], 2, 16, QLatin1Char('0'))
                     .toUpper();
    return d.mid(0, 16).join(QStringLiteral(", "));
}

void ExpectUnchanged(const Kept& before)
{
    const Kept now = Kept::Now();
    EXPECT_TRUE(now.data == before.data) << "PanelData: " << Differences(before.data, now.data).toStdString();
    EXPECT_TRUE(now.copy == before.copy) << "PanelDataCopy: " << Differences(before.copy, now.copy).toStdString();
    for (size_t k = 0; k < now.keypads.size(); ++k)
        EXPECT_TRUE(now.keypads[k] == before.keypads[k])
            << "LcdData " << k << ": " << Differences(before.keypads[k], now.keypads[k]).toStdString();
    EXPECT_TRUE(now.info == before.info) << "InfoText";
}

struct Opened {
    const char* what;
    std::function<bool()> open; // the command, before the read
    std::function<ServiceWindow*()> window;
};

std::function<bool()> NewPanelDataSet(int type, int zolVersion = -1)
{
    return [type, zolVersion] {
        if (!NewDataSet(type)) return false;
        if (zolVersion >= 0) ZolVersion = uint8_t(zolVersion);
        return true;
    };
}

std::vector<Opened> HalkDataSets()
{
    const auto halk = [] { return static_cast<ServiceWindow*>(FormDn); };
    return {{"Halk V2", NewPanelDataSet(2), halk},
            {"Halk V3", NewPanelDataSet(3), halk},
            {"Halk V4", NewPanelDataSet(4), halk},
            {"Halk V5", NewPanelDataSet(5), halk},
            {"Halk V6", NewPanelDataSet(6), halk}};
}

std::vector<Opened> ZolAndDaxDataSets()
{
    const auto zol = [] { return static_cast<ServiceWindow*>(FormZol); };
    const auto dax = [] { return static_cast<ServiceWindow*>(FormDax); };
    return {{"Zol v1.01", NewPanelDataSet(80, 1), zol},
            {"Zol v1.07", NewPanelDataSet(80, 7), zol},
            {"Zol v1.08", NewPanelDataSet(80, 8), zol},
            {"Zol v1.09", NewPanelDataSet(80, 9), zol},
            {"Dax V2", NewPanelDataSet(98), dax},
            {"Dax V3.04", NewPanelDataSet(100), dax}};
}

std::vector<Opened> ModuleDataSets()
{
    std::vector<Opened> all;
    for (const char* version : {"1.09", "4.00", "4.09"})
        all.push_back({version,
                       [v = QString::fromLatin1(version)] {
                           if (!ModuTrevo1Click() || !FormTrevo) return false;
                           FormTrevo->SetDataVersion(v);
                           FormTrevo->ApplyModuleVersion(v);
                           return true;
                       },
                       [] { return static_cast<ServiceWindow*>(FormTrevo); }});
    all.push_back({"radio base", [] { return Radiobaza1Click(); }, [] { return static_cast<ServiceWindow*>(FormRbz); }});
    return all;
}

// What the program does with the window by itself, and what the user does
// with the windows over it: the hex view opened over it (maximised: the
// area restores this one behind it), restored and maximised, closed (this
// one active and maximised again); this one restored and maximised again
// with the restore button, minimised and back; the receiver's window over
// it, restored and maximised, closed.
void ActOnTheWindows(QMdiSubWindow* sub, bool receiverOver)
{
    ToolButton2Click();
    QCoreApplication::processEvents();
    ASSERT_NE(FormTbl, nullptr);
    QMdiSubWindow* hex = SubOf(FormTbl);
    ASSERT_NE(hex, nullptr);
    hex->showNormal();
    QCoreApplication::processEvents();
    hex->showMaximized();
    QCoreApplication::processEvents();
    hex->close(); // its close button
    Settle();
    ASSERT_TRUE(sub->isMaximized());
    sub->showNormal();
    QCoreApplication::processEvents();
    sub->showMaximized();
    QCoreApplication::processEvents();
    sub->showMinimized();
    QCoreApplication::processEvents();
    sub->showMaximized();
    QCoreApplication::processEvents();
    if (!receiverOver) return;
    ObdiornikradiowyVenlQuor1Click();
    QCoreApplication::processEvents();
    ASSERT_NE(FormRadio, nullptr);
    QMdiSubWindow* radio = SubOf(FormRadio->Widget());
    ASSERT_NE(radio, nullptr);
    radio->showNormal();
    QCoreApplication::processEvents();
    radio->showMaximized();
    QCoreApplication::processEvents();
    CloseServiceWindow(FormRadio);
    Settle();
    ASSERT_EQ(FormRadio, nullptr);
    ASSERT_TRUE(sub->isMaximized());
}

// Each window of the data sets, filled by a read of an image whose every
// field holds what its control cannot show and saved, on each of its pages
// as the user turned to it (with one image; with the others the page it
// opens on and the LCD keypad page): the window actions leave the image,
// its copy, the keypad images and the information text byte for byte as
// they were and the pages as the user left them, and the data set is not
// changed against its file ("Nowy" asks nothing). Gives the pages checked.
int RestoredWindowsTest::ExpectTheWindowActionsKeepEveryByte(const std::vector<Opened>& sets)
{
    int checked = 0;
    for (const Opened& o : sets) {
        // Its pages, found in a window of its own (turning to them fills
        // them).
        std::vector<PagePath> pages{{}};
        EXPECT_TRUE(o.open());
        RefreshAfterLoad();
        if (!o.window()) return ADD_FAILURE() << o.what, checked;
        QCoreApplication::processEvents();
        CollectPages(o.window()->Widget(), {}, pages);
        o.window()->CloseWindow();
        Settle();
        for (const Image image : {Image::EveryValue, Image::All8B, Image::Random}) {
            SCOPED_TRACE(QStringLiteral("%1, image %2").arg(QLatin1String(o.what)).arg(int(image)).toStdString());
            EXPECT_TRUE(o.open());
            GiveImage(image, 58u + uint32_t(checked));
            if (!o.window()) return ADD_FAILURE() << "no window", checked;
            QCoreApplication::processEvents();
            std::vector<PagePath> turned;
            for (const PagePath& page : pages)
                if (image == Image::EveryValue || page.empty() || page.back().sheet == QLatin1String("TabSheetLCD"))
                    turned.push_back(page);
            messages->Clear();
            SaveDialogReturns(data + QStringLiteral("read%1").arg(checked));
            if (!SaveAsCommand()) return ADD_FAILURE() << messages->Texts().toStdString(), checked;
            const QString file = OpenDataSetFolder() + DataFileName;
            const bool panel = !IsGsmType(PanelType) && !IsRadioBaseType(PanelType);
            for (const PagePath& page : turned) {
                SCOPED_TRACE(PathText(page).toStdString());
                if (!o.window()) Dane1Click(); // open again: its first restore widens it
                QWidget* form = o.window() ? o.window()->Widget() : nullptr;
                QMdiSubWindow* sub = SubOf(form);
                if (!sub) return ADD_FAILURE() << "no window", checked;
                QCoreApplication::processEvents();
                TurnTo(form, page); // the user's page: its fill is the user's
                EXPECT_TRUE(SaveCommand()) << messages->Texts().toStdString();
                const Kept kept = Kept::Now();
                const std::vector<int> current = CurrentPages(form);
                ActOnTheWindows(sub, panel);
                ExpectUnchanged(kept);
                EXPECT_EQ(CurrentPages(form), current) << "the pages the user left";
                EXPECT_FALSE(IsDataModified(file)) << "the data set against its file";
                messages->Clear();
                EXPECT_EQ(AskSaveChanges(DataFileName), MsgResult::Yes);
                EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
                ++checked;
                if (o.window()) o.window()->CloseWindow();
                Settle();
            }
        }
    }
    return checked;
}

// (The hex view's opening restored the editor behind it, whose widening
// turned to every page and filled it: a Halk V6 image of every byte value
// lost its bytes 00DE..00E0 and 02F0, one of 0x8B everywhere 0010, 0011,
// 00DE..00E0 and 02F0, and the keypad images bytes of the LCD keypad page.)
TEST_F(RestoredWindowsTest, TheWindowActionsChangeNoByteOfAHalkDataSetOnAnyPage)
{
    const auto qt = Start(QString());
    EXPECT_GT(ExpectTheWindowActionsKeepEveryByte(HalkDataSets()), 80) << "pages checked";
}

// (The Zol editor, restored, turned to its information page.)
TEST_F(RestoredWindowsTest, TheWindowActionsChangeNoByteOfAZolOrDaxDataSetOnAnyPage)
{
    const auto qt = Start(QString());
    EXPECT_GT(ExpectTheWindowActionsKeepEveryByte(ZolAndDaxDataSets()), 30) << "pages checked";
}

TEST_F(RestoredWindowsTest, TheWindowActionsChangeNoByteOfAModuleDataSetOnAnyPage)
{
    const auto qt = Start(QString());
    EXPECT_GT(ExpectTheWindowActionsKeepEveryByte(ModuleDataSets()), 10) << "pages checked";
}

// The receiver's window filled from a receiver file (a list of remotes
// with bytes of every value), under the same actions: the list stays as it
// was and nothing is asked as it goes.
TEST_F(RestoredWindowsTest, TheWindowActionsChangeNothingInTheReceiversList)
{
    const auto qt = Start(QString());
    QFile::remove(TFormRadio::NameListPath());
    std::mt19937 random(59);
    RemoteTableType list{};
    for (int n = 1; n <= kLastRemote; ++n) {
        RemoteRecord& r = list[size_t(n)];
        for (uint8_t& b : r.Entry) b = uint8_t(random());
        ComputeSerial(r);
        r.Name = QStringLiteral("Pilot %1").arg(n);
    }
    const QString path = data + QStringLiteral("list.QV4");
    QString why;
    ASSERT_TRUE(WriteReceiverFile(path, list, &why)) << why.toStdString();
    ObdiornikradiowyVenlQuor1Click();
    ASSERT_NE(FormRadio, nullptr);
    ASSERT_TRUE(FormRadio->LoadReceiverFile(path)) << messages->Texts().toStdString();
    Settle();
    messages->Clear();
    const auto records = [] {
        QByteArray all;
        for (int n = 0; n < kReceiverFileRecords; ++n) all += PackRemoteRecord(RemoteTable[size_t(n)]);
        return all;
    };
    const QByteArray before = records();
    const Kept kept = Kept::Now();
    ActOnTheWindows(SubOf(FormRadio->Widget()), false);
    EXPECT_EQ(records(), before);
    ExpectUnchanged(kept);
    EXPECT_TRUE(FormRadio->AskBeforeListGoes());
    EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
    CloseServiceWindow(FormRadio);
    Settle();
    QFile::remove(TFormRadio::NameListPath());
}

} // namespace
