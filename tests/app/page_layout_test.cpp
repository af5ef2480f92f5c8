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

#include "core/text_room.h"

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
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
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

bool Container(const QWidget* w)
{
    // Plain holders and group boxes hold controls; every other widget is a
    // control with its own insides.
    return qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject ||
           w->metaObject() == &QFrame::staticMetaObject;
}

// The controls shown inside `holder`, through the holders and groups.
void CollectControls(QWidget* holder, QList<QWidget*>& out)
{
    for (QWidget* w : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->isHidden()) continue;
        if (auto* s = qobject_cast<QScrollArea*>(w); s && s->widget()) {
            CollectControls(s->widget(), out);
            continue;
        }
        out << w;
        if (Container(w)) CollectControls(w, out);
    }
}

QString Name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QRect In(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

// The room a group box leaves below its title.
QRect BelowTitle(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return g->title().isEmpty() ? g->rect() : QRect(0, title.bottom() + 1, g->width(), g->height() - title.bottom() - 1);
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
    for (QWidget* w : controls) {
        const QRect r = In(w, sheet);
        EXPECT_TRUE(view.contains(r)) << Name(w).toStdString() << " at " << r.x() << "," << r.y() << " " << r.width()
                                      << "x" << r.height() << " lies outside the view";
        QWidget* parent = w->parentWidget();
        const auto* group = qobject_cast<const QGroupBox*>(parent);
        const QRect room = group ? BelowTitle(group) : parent->rect();
        EXPECT_TRUE(room.contains(w->geometry()))
            << Name(w).toStdString() << " is cut by " << Name(parent).toStdString();
        // A grid without scroll bars shows all its cells.
        if (auto* g = qobject_cast<TStringGrid*>(w)) {
            int cols = 0, rows = 0;
            for (int c = 0; c < g->ColCount(); ++c) cols += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            for (int r = 0; r < g->RowCount(); ++r) rows += g->isRowHidden(r) ? 0 : g->rowHeight(r);
            if (g->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                EXPECT_LE(cols, g->viewport()->width()) << Name(w).toStdString() << ": columns cut at its edge";
            if (g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                EXPECT_LE(rows, g->viewport()->height()) << Name(w).toStdString() << ": rows cut at its edge";
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            if (a->parentWidget() != b->parentWidget()) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << Name(a).toStdString() << " and " << Name(b).toStdString() << " overlap";
        }
}

// Every text on the page fits its room: a label's lines its width, a
// button's caption the button, a group's title the group, a grid's cells
// (headings and values, each in its cell's font) their columns and rows.
int ExpectTextsFit(QWidget* sheet, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    QList<QWidget*> controls;
    CollectControls(sheet, controls);
    int checked = 0;
    for (QWidget* w : controls) {
        const QFontMetrics fm(w->font());
        const std::string name = Name(w).toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) continue;
            const int room = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
            for (const QString& line : l->text().split(u'\n')) {
                EXPECT_GE(room, fm.horizontalAdvance(line)) << name << ": \"" << line.toStdString() << "\" is cut";
                ++checked;
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            // A push button needs its text and the style's margins (its size
            // hint adds the style's least button width, which a small button
            // beside a field does without); other buttons their size hint.
            auto* push = qobject_cast<QPushButton*>(b);
            const int need = push ? ButtonWidthForText(*push) : b->sizeHint().width();
            EXPECT_GE(b->width(), need) << name << ": \"" << b->text().toStdString() << "\" is cut";
            ++checked;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            EXPECT_GE(g->width(), fm.horizontalAdvance(g->title()) + 8)
                << name << ": \"" << g->title().toStdString() << "\" is cut";
            ++checked;
        } else if (auto* grid = qobject_cast<TStringGrid*>(w)) {
            for (int c = 0; c < grid->ColCount(); ++c)
                for (int r = 0; r < grid->RowCount(); ++r) {
                    if (grid->isColumnHidden(c) || grid->isRowHidden(r)) continue;
                    const QString text = grid->ShownText(c, r);
                    if (text.trimmed().isEmpty()) continue;
                    const QVariant f = grid->item(r, c) ? grid->item(r, c)->data(Qt::FontRole) : QVariant();
                    const QFontMetrics cell(f.isValid() ? f.value<QFont>() : grid->font());
                    // The text is drawn 2 pixels in from the cell's top-left corner.
                    EXPECT_GE(grid->columnWidth(c), cell.horizontalAdvance(text) + 4)
                        << name << " column " << c << " row " << r << ": \"" << text.toStdString() << "\" is cut";
                    // A separator line below a row takes its bottom 3 pixels.
                    const int line = grid->SeparatorRows().count(r) ? 3 : 0;
                    EXPECT_GE(grid->rowHeight(r), cell.height() + 2 + line)
                        << name << " row " << r << ": \"" << text.toStdString() << "\" is cut below";
                    ++checked;
                }
        }
    }
    return checked;
}

struct PageLayoutTest : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QDir().mkpath(prog + QStringLiteral("/lang"));
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/lang");
        for (const QString& f : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + u'/' + f, prog + QStringLiteral("/lang/") + f);
        helpFile = HelpFile;
        registryKey = RegistryKey;
        familyNames = StatusFamilyName;
    }
    void TearDown() override
    {
        ApplyFormTextsWhenShown(false);
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString());
        SetProgramLanguageModule(LanguageModule());
        QString why;
        LoadBuiltInStringTable(&why);
        ProgramFixture::TearDown();
        // What the main window took from the last module's edition.
        HelpFile = helpFile;
        RegistryKey = registryKey;
        StatusFamilyName = familyNames;
    }
    QString helpFile, registryKey;
    std::array<QString, 3> familyNames;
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
