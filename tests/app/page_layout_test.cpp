// Every page of the three panel editors and of the three module windows as
// an installer meets it: the main window at 1280x800 with the window
// maximised in it, every tab walked (the sub-pages too), for the versions
// that change what a page shows, in Polish and in the English and Russian
// language modules. A page fits its view without scrolling and no control
// is cut by what holds it or covers another; every label's, caption's and
// grid cell's text fits its room; the times show their units. Every
// size but the main window's is taken from the widgets, so the checks hold
// with any fonts.
#include "program_fixture.h"
#include "layout_checks.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "core/edition.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/language_module.h"
#include "core/string_table.h"
#include "editors/common/edit_controls.h"
#include "editors/common/editor_window.h"
#include "editors/common/string_grid.h"
#include "modules/gsm_module_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

// The windows and the data each is shown with.
struct ShownWindow {
    const char* what;
    std::function<QWidget*()> open; // opens it and gives it
    std::function<void()> close;
};

QWidget* FormWidget(ServiceWindow* w) { return w ? w->Widget() : nullptr; }

std::vector<ShownWindow> Windows()
{
    std::vector<ShownWindow> windows;
    using Form = std::function<ServiceWindow*()>;
    const auto editor = [](const char* what, int type, std::function<void()> then, Form form) {
        return ShownWindow{what,
                           [type, then, form] {
                               if (!NewDataSet(type)) return static_cast<QWidget*>(nullptr);
                               if (then) then();
                               Dane1Click();
                               return FormWidget(form());
                           },
                           [form] { CloseServiceWindow(form()); }};
    };
    const Form zol = [] { return static_cast<ServiceWindow*>(FormZol); };
    const Form dax = [] { return static_cast<ServiceWindow*>(FormDax); };
    const Form halk = [] { return static_cast<ServiceWindow*>(FormDn); };
    windows.push_back(editor("Zol v1.07", 80, [] { ZolVersion = 7; }, zol));
    windows.push_back(editor("Zol v1.09", 80, [] { ZolVersion = 9; }, zol));
    windows.push_back(editor("Dax V2", 98, {}, dax));
    windows.push_back(editor("Dax V3.04", 100, {}, dax));
    windows.push_back(editor("HalkV4", 4, {}, halk));
    windows.push_back(editor("HalkV6", 6, {}, halk));
    for (const char* version : {"4.09", "4.05", "4.03", "1.09", "1.06", "1.01"})
        windows.push_back({version,
                           [v = QString::fromLatin1(version)] {
                               if (!ModuTrevo1Click()) return static_cast<QWidget*>(nullptr);
                               auto* gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
                               if (!gsm) return static_cast<QWidget*>(nullptr);
                               // The data of that version, no module connected.
                               gsm->SetConnectedVersion(QString());
                               gsm->SetDataVersion(v);
                               gsm->ApplyModuleVersion(v);
                               gsm->PageControl1Change();
                               return static_cast<QWidget*>(gsm);
                           },
                           [] {
                               if (FormTrevo) FormTrevo->CloseWindow();
                           }});
    windows.push_back({"radio receiver",
                       [] {
                           ObdiornikradiowyVenlQuor1Click();
                           return FormWidget(FormRadio);
                       },
                       [] { CloseServiceWindow(FormRadio); }});
    windows.push_back({"radio base",
                       [] { return Radiobaza1Click() ? FormWidget(FormRbz) : nullptr; },
                       [] { CloseServiceWindow(FormRbz); }});
    return windows;
}

// The page in view fits its view and nothing on it is cut or covered.
void ExpectPageFits(QWidget* sheet, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    QRect view = sheet->rect();
    for (QScrollArea* s : sheet->findChildren<QScrollArea*>()) {
        if (!s->isVisible()) continue;
        EXPECT_EQ(s->verticalScrollBar()->maximum(), 0)
            << "the page scrolls: content " << s->widget()->minimumSizeHint().height() << " px high in a "
            << s->viewport()->height() << " px view";
        EXPECT_EQ(s->horizontalScrollBar()->maximum(), 0)
            << "the page scrolls: content " << s->widget()->minimumSizeHint().width() << " px wide in a "
            << s->viewport()->width() << " px view";
        if (s->parentWidget() == sheet) view = In(s->viewport(), sheet);
    }
    QList<QWidget*> controls;
    CollectControls(sheet, controls);
    ASSERT_FALSE(controls.isEmpty());
    ExpectControlsHeld(controls, sheet, view);
}

struct PageLayoutTest : LanguagesFixture {
    // The program started again with a language module (empty: its own
    // Polish texts), its main window shown at 1280x800.
    std::unique_ptr<QTranslator> Start(const QString& module)
    {
        auto qt = StartWithLanguage(module);
        ApplyFormTextsWhenShown(true);
        main->resize(1280, 800);
        main->show();
        QCoreApplication::processEvents();
        return qt;
    }
    // Shows each page of the window's page controls in turn (the sub-pages
    // of a page too) and checks it.
    void WalkPages(QWidget* window, QTabWidget* tabs, const QString& where,
                   const std::function<void(QWidget*, const QString&)>& check)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QWidget* page = tabs->widget(i);
            const QString here = where + QStringLiteral(" / ") + tabs->tabText(i);
            check(page, here);
            for (QTabWidget* inner : page->findChildren<QTabWidget*>())
                if (inner->isVisible() && inner->parentWidget() && inner != tabs) WalkPages(window, inner, here, check);
        }
    }
    void EveryPage(const std::function<void(QWidget*, const QString&)>& check)
    {
        for (const ShownWindow& w : Windows()) {
            SCOPED_TRACE(w.what);
            QWidget* window = w.open();
            ASSERT_NE(window, nullptr) << w.what;
            QCoreApplication::processEvents();
            ASSERT_TRUE(window->isVisible());
            QTabWidget* tabs = nullptr;
            for (QTabWidget* t : window->findChildren<QTabWidget*>())
                if (t->isVisible()) {
                    tabs = t;
                    break;
                }
            if (tabs) WalkPages(window, tabs, QString::fromLatin1(w.what), check);
            else check(window, QString::fromLatin1(w.what));
            w.close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(PageLayoutTest, EveryPageFitsTheWindowAt1280x800InEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        EveryPage(ExpectPageFits);
    }
}

TEST_F(PageLayoutTest, EveryTextOfThePagesFitsItsRoomInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        int checked = 0;
        EveryPage([&checked](QWidget* page, const QString& where) { checked += ExpectTextsFit(page, where); });
        EXPECT_GT(checked, 1000) << "texts checked";
    }
}

// Every pick list of the pages, opened from the keyboard (Alt+Down) on each
// cell of its column (the first, middle and last rows of a long grid), in
// each language: whole inside what holds it (a group box's frame), every
// item in view or reached by its scroll bar; Escape closes it and the data
// stay as they were.
TEST_F(PageLayoutTest, EveryPickListOpensWholeInsideWhatHoldsItInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        int opened = 0;
        EveryPage([&opened](QWidget* page, const QString& where) {
            SCOPED_TRACE(where.toStdString());
            for (TStringGrid* grid : page->findChildren<TStringGrid*>()) {
                if (!grid->isVisible()) continue;
                std::vector<int> rows;
                const int first = grid->FixedRows(), last = grid->RowCount() - 1;
                for (int r = first; r <= last; ++r)
                    if (last - first < 16 || r == first || r == (first + last) / 2 || r == last) rows.push_back(r);
                for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
                    for (const int r : rows) {
                        if (grid->isColumnHidden(c) || grid->isRowHidden(r)) continue;
                        const auto panel = PanelData;
                        const auto lcd = LcdData;
                        grid->setFocus();
                        grid->setCurrentCell(r, c);
                        QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
                        QCoreApplication::processEvents();
                        QListWidget* list = nullptr;
                        for (QListWidget* l : grid->window()->findChildren<QListWidget*>())
                            if (l->isVisible() && l->objectName() != QStringLiteral("LB1")) list = l;
                        if (!list) continue;
                        SCOPED_TRACE(QStringLiteral("%1 column %2 row %3").arg(Name(grid)).arg(c).arg(r).toStdString());
                        ++opened;
                        ExpectListWhole(list);
                        QTest::keyClick(list, Qt::Key_Escape);
                        QCoreApplication::processEvents();
                        EXPECT_FALSE(list->isVisible()) << "Escape closes it";
                        EXPECT_TRUE(PanelData == panel && LcdData == lcd) << "the data changed";
                    }
            }
        });
        EXPECT_GT(opened, 20) << "pick lists opened";
    }
}

} // namespace

namespace {

// The label standing right after `field` on its line.
QLabel* LabelAfter(QWidget* field)
{
    QLabel* best = nullptr;
    const QRect f = field->geometry();
    for (QLabel* l : field->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        if (l->isHidden() || r.left() <= f.right() || std::abs(r.center().y() - f.center().y()) > f.height() / 2) continue;
        if (!best || r.left() < best->geometry().left()) best = l;
    }
    return best;
}

} // namespace

// The exit and alarm times, the suspension period and the mains failure
// delay show their units after their fields, in each language.
TEST_F(PageLayoutTest, TheTimesShowTheirUnitsAfterTheirFields)
{
    const struct {
        const char* module;
        const char* seconds;
        const char* minutes;
    } languages[] = {{"", "sek.", "min."}, {"zelmont.en", "sec.", "min."}, {"zelmont.ru", "сек.", "мин."}};
    for (const auto& language : languages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = Start(QString::fromLatin1(language.module));
        const auto expect = [](QWidget* window, const char* page, const char* field, const char* unit) {
            SCOPED_TRACE(field);
            QWidget* sheet = window->findChild<QWidget*>(QString::fromLatin1(page));
            ASSERT_NE(sheet, nullptr);
            auto* tabs = qobject_cast<QTabWidget*>(sheet->parentWidget()->parentWidget());
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentWidget(sheet);
            QCoreApplication::processEvents();
            auto* f = sheet->findChild<QWidget*>(QString::fromLatin1(field));
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(f->isVisible());
            QLabel* after = LabelAfter(f);
            ASSERT_NE(after, nullptr) << "no unit after the field";
            EXPECT_EQ(after->text(), QString::fromUtf8(unit));
        };
        ASSERT_TRUE(NewDataSet(80));
        Dane1Click();
        QWidget* zol = FormWidget(FormZol);
        ASSERT_NE(zol, nullptr);
        expect(zol, "TabSheet2", "SE_TWY", language.seconds);
        expect(zol, "TabSheet2", "SE_TAL", language.seconds);
        expect(zol, "TabSheet4", "SE_OkrZaw", language.minutes);
        expect(zol, "TabSheet4", "SE_ACdel", language.minutes);
        CloseServiceWindow(FormZol);
        ASSERT_TRUE(NewDataSet(100));
        Dane1Click();
        QWidget* dax = FormWidget(FormDax);
        ASSERT_NE(dax, nullptr);
        zel::TEditorWindow::ShowPage(dax->findChild<QTabWidget*>(QStringLiteral("PC1")), QStringLiteral("TabSheetMon"));
        expect(dax, "TabSheet16", "SE_ACdel", language.minutes);
        CloseServiceWindow(FormDax);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The GSM module's times: the units of their headings stand one under the
// other (the blanks in the texts mean that), in each language; each
// heading shows its own text's name and unit.
TEST_F(PageLayoutTest, TheGsmTimesShowTheirUnitsOneUnderTheOther)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = Start(QString::fromLatin1(module));
        ASSERT_TRUE(ModuTrevo1Click());
        auto* gsm = dynamic_cast<QWidget*>(FormTrevo);
        ASSERT_NE(gsm, nullptr);
        QCoreApplication::processEvents();
        auto* grid = gsm->findChild<TStringGrid*>(QStringLiteral("StringGrid1"));
        ASSERT_NE(grid, nullptr);
        const QFontMetrics fm(grid->font());
        std::vector<int> at;
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString shown = grid->ShownText(0, r), text = grid->Cells(0, r);
            const qsizetype unit = shown.lastIndexOf(u'(');
            ASSERT_GT(unit, 0) << shown.toStdString();
            EXPECT_EQ(shown.simplified(), text.simplified()) << "its own name and unit";
            at.push_back(fm.horizontalAdvance(shown.left(unit)));
        }
        const auto [least, most] = std::minmax_element(at.begin(), at.end());
        // As near as the finest blank of the font can bring them.
        const int hair = fm.horizontalAdvance(QChar(0x200A));
        EXPECT_LE(*most - *least, std::max(1, hair > 0 ? hair : fm.horizontalAdvance(u' ')))
            << "units at " << *least << " to " << *most << " px";
        FormTrevo->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
