// The windows inside the main window (the three panel editors, the hex view,
// the GSM module's, the radio base's and the radio receiver's), each opened
// by its command over the main window at 1280x800, maximised as they open,
// then restored with the restore button: the restored window shows every
// column of the grids it shows, on every page, as wide as they open in the
// program's language (in Polish and in the English and Russian language
// modules, where the texts and so the columns are wider), or it is as wide
// as the main window's room for it. What the user then makes of its size is
// what the next restore gives back.
#include "program_fixture.h"

#include "app/main_window.h"
#include "app/panel_commands.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "core/language_module.h"
#include "modules/radio_receiver_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>

#include <functional>
#include <map>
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
            QWidget* form = w.open();
            ASSERT_NE(form, nullptr);
            QCoreApplication::processEvents();
            auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
            ASSERT_NE(sub, nullptr);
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

} // namespace
