// What a declaration makes beyond the controls every page has: the framed
// headings over a grid's column groups, a check box ticked as made, an
// edit with its mask and key rule, a tab control, a grid that fills the
// room the page leaves in the font it names, a caption that follows the
// data, and the captions of fields standing beside them with what stands
// after a field.
#include "core/language_module.h"
#include "editors/common/declared_page.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "editors/common/key_rules.h"
#include "editors/common/string_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace zel;

namespace {

PageDecl KitPage()
{
    PageDecl page{QStringLiteral("KitPage"), 0, {}};
    auto& c = page.controls;
    GridShape headed{5, 3, 1, 1, {30, 40, 40, 40, 60}, {{1, 0, QStringLiteral("a")}}};
    headed.headings = {{QStringLiteral("HeadZones"), QStringLiteral("Strefy"), 1, 2},
                       {QStringLiteral("HeadLast"), QStringLiteral("Opcje"), 4, 4}};
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SGh"), .grid = headed});
    c.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CBon"), .caption = QStringLiteral("on"),
                 .gridRow = 1, .style = kChecked});
    c.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CBoff"), .caption = QStringLiteral("off"),
                 .gridRow = 2});
    c.push_back({.kind = ControlKind::Edit, .name = QStringLiteral("MEhex"), .gridRow = 3,
                 .keys = KeepOnly(QStringLiteral("0123456789ABCDEFabcdef"), false),
                 .editMask = QStringLiteral(">AA\\-AA\\-AA;0;_")});
    c.push_back({.kind = ControlKind::TabBar, .name = QStringLiteral("TB"), .gridRow = 4,
                 .items = {QStringLiteral(" one "), QStringLiteral(" two ")}});
    GridShape filling{3, 200, 1, 1, {20, 30, 30}};
    filling.fills = true;
    filling.fontFamily = QStringLiteral("Courier");
    filling.boldFont = true;
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SGf"), .gridRow = 5, .grid = filling});
    return page;
}

struct DeclaredKitPageTest : ::testing::Test {
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        BuildDeclaredPage(page.get(), KitPage());
        page->resize(600, 500);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override { page.reset(); }
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::unique_ptr<QWidget> page;
};

} // namespace

// The headings stand just above the grid, over exactly their columns, and
// inside what holds the grid (a heading outside it is never seen).
TEST_F(DeclaredKitPageTest, GridHeadingsStandAboveTheirColumns)
{
    auto* grid = Find<TStringGrid>("SGh");
    for (const auto& [name, first, last, text] :
         {std::tuple{"HeadZones", 1, 2, "Strefy"}, std::tuple{"HeadLast", 4, 4, "Opcje"}}) {
        SCOPED_TRACE(name);
        auto* label = Find<QLabel>(name);
        ASSERT_TRUE(label && grid);
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
        EXPECT_EQ(label->parentWidget(), grid->parentWidget());
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(label->y(), 0) << "the heading lies inside the grid's holder";
        EXPECT_LE(label->geometry().bottom(), grid->y()) << "the heading does not cover the grid";
        const int origin = grid->x() + grid->viewport()->x();
        EXPECT_EQ(label->x(), origin + grid->columnViewportPosition(first) + 1);
        EXPECT_EQ(label->geometry().right() + 1,
                  origin + grid->columnViewportPosition(last) + grid->columnWidth(last) + 2);
    }
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("a"));
}

TEST_F(DeclaredKitPageTest, CheckBoxesEditsAndTabsAreMadeAsDeclared)
{
    EXPECT_TRUE(Find<QCheckBox>("CBon")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CBoff")->isChecked());

    auto* edit = Find<QLineEdit>("MEhex");
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, QStringLiteral("g-a1b2c"));
    EXPECT_EQ(edit->displayText(), QStringLiteral("A1-B2-C_")) << "the key rule drops g and -, the mask upper-cases";
    EXPECT_EQ(EditValue(edit), QStringLiteral("A1B2C"));

    auto* tabs = Find<QTabBar>("TB");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral(" two "));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// A filling grid grows with the page and scrolls the rows that do not fit;
// a grid that fits its cells keeps their size.
TEST_F(DeclaredKitPageTest, AFillingGridGrowsWithThePageInItsFont)
{
    auto* fills = Find<TStringGrid>("SGf");
    auto* fitted = Find<TStringGrid>("SGh");
    ASSERT_TRUE(fills && fitted);
    EXPECT_TRUE(fills->font().bold());
    EXPECT_EQ(fills->font().family(), QStringLiteral("Courier"));
    EXPECT_NE(fills->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QSize fittedSize = fitted->size();
    const int before = fills->height();
    page->resize(700, 900);
    QApplication::processEvents();
    EXPECT_GT(fills->height(), before + 300);
    EXPECT_GT(fills->width(), 600);
    EXPECT_EQ(fitted->size(), fittedSize);
}

// A page in columns: each column's controls stand one below the other in
// the order of their rows; a control declared beside the one before it
// stands after it, their tops in line, and what follows in the column
// stands below them both (whatever the other column holds).
TEST(DeclaredColumnsPage, AControlBesideTheOneBeforeItStandsAfterItInItsColumn)
{
    PageDecl decl{QStringLiteral("ColumnsPage"), 0, {}};
    decl.columns = true;
    const auto grid = [](const char* name, int rows, int column, int row, unsigned style) {
        return ControlDecl{.kind = ControlKind::Grid, .name = QString::fromLatin1(name), .gridRow = row,
                           .gridColumn = column, .style = style, .grid = GridShape{3, rows, 1, 1, {40, 30, 30}}};
    };
    decl.controls = {grid("Left", 20, 0, 0, 0),   grid("Top", 3, 1, 0, 0),     grid("Under", 6, 1, 1, 0),
                     grid("Beside", 9, 1, 1, kBeside), grid("Below", 2, 1, 2, 0), grid("Next", 2, 2, 0, kBeside)};
    QWidget page;
    BuildDeclaredPage(&page, decl);
    page.resize(page.sizeHint());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const auto at = [&page](const char* name) {
        auto* w = page.findChild<TStringGrid*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w ? w->geometry() : QRect();
    };
    const QRect left = at("Left"), top = at("Top"), under = at("Under"), beside = at("Beside"), below = at("Below"),
                next = at("Next");
    EXPECT_GT(top.left(), left.right());
    EXPECT_EQ(under.left(), top.left());
    EXPECT_GT(under.top(), top.bottom());
    EXPECT_EQ(beside.top(), under.top()) << "the tops in line";
    EXPECT_GT(beside.left(), under.right()) << "after the one declared before it";
    EXPECT_EQ(below.left(), top.left());
    EXPECT_GT(below.top(), std::max(under.bottom(), beside.bottom())) << "below the taller of the two";
    // Beside nothing of its own column: the first of a column of its own.
    EXPECT_EQ(next.top(), top.top());
    EXPECT_GT(next.left(), std::max({top.right(), beside.right(), below.right()}));
}

// A row's caption is set on every fill from what the data say; a row
// without one keeps the declared caption.
TEST(DeclaredPageCaption, ACaptionFollowsTheDataOnEveryFill)
{
    int bits = 0;
    bool version3 = false;
    const auto value = CustomInt([&bits] { return bits; }, [&bits](int v) { bits = v; }, [] { return false; });
    PageDecl decl{QStringLiteral("CaptionPage"), 0, {}};
    decl.controls.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CBv"), .caption = QStringLiteral("sounds"),
                             .row = {{}, value, {}, 0, {}, {}, [&version3] {
                                         return version3 ? QStringLiteral("backlight") : QStringLiteral("louder");
                                     }}});
    decl.controls.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("CBfixed"),
                             .caption = QStringLiteral("fixed"), .row = {{}, value}, .gridRow = 1});
    QWidget page;
    FieldBinder* binder = BuildDeclaredPage(&page, decl);
    auto* box = page.findChild<QCheckBox*>(QStringLiteral("CBv"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("sounds")) << "as declared until the first fill";
    binder->Fill();
    EXPECT_EQ(box->text(), QStringLiteral("louder"));
    version3 = true;
    binder->Fill();
    EXPECT_EQ(box->text(), QStringLiteral("backlight"));
    EXPECT_EQ(page.findChild<QCheckBox*>(QStringLiteral("CBfixed"))->text(), QStringLiteral("fixed"));
}

// Heading cells a page's fill writes (titles a version or the data name)
// show the language module's heading of their cell where it gives one:
// the grid named within its page or alone, an empty entry keeping the
// program's own text; the printouts take the same.
TEST(DeclaredPageHeadings, FilledHeadingsKeepTheLanguageModulesTexts)
{
    LanguageModule module;
    QString why;
    ASSERT_TRUE(module.Parse("[form FormX]\n"
                             "HeadPage.SG_a.headings\tCodes|First\n"
                             "SG_a.rowheadings\tRow one||Row three\n"
                             "SG_b.headings\t|Other\n",
                             &why))
        << why.toStdString();
    SetProgramLanguageModule(module);
    const auto own = [](GridCell g) { return QStringLiteral("w%1,%2").arg(g.col).arg(g.row); };
    const QString form = QStringLiteral("FormX"), page = QStringLiteral("HeadPage");
    const struct {
        const char* grid;
        GridCell cell;
        const char* shown;
    } cases[] = {
        {"SG_a", {0, 0}, "Codes"},      {"SG_a", {1, 0}, "First"},  {"SG_a", {2, 0}, "w2,0"},
        {"SG_a", {0, 1}, "Row one"},    {"SG_a", {0, 2}, "w0,2"},   {"SG_a", {0, 3}, "Row three"},
        {"SG_a", {1, 1}, "w1,1"},       {"SG_b", {0, 0}, "w0,0"},   {"SG_b", {1, 0}, "Other"},
        {"SG_c", {1, 0}, "w1,0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclaredHeading(page, QString::fromLatin1(c.grid), c.cell, form, own(c.cell)), QString::fromLatin1(c.shown))
            << c.grid << " " << c.cell.col << "," << c.cell.row;
        EXPECT_EQ(HeadingCells(page, QString::fromLatin1(c.grid), form, own).text(c.cell), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(DeclaredHeading(QStringLiteral("OtherPage"), QStringLiteral("SG_a"), {1, 0}, form, QStringLiteral("own")),
              QStringLiteral("own")) << "named within another page";
    EXPECT_EQ(DeclaredHeading(page, QStringLiteral("SG_a"), {1, 0}, QStringLiteral("FormY"), QStringLiteral("own")),
              QStringLiteral("own")) << "another form";
    SetProgramLanguageModule(LanguageModule());
    EXPECT_EQ(DeclaredHeading(page, QStringLiteral("SG_a"), {1, 0}, form, QStringLiteral("own")), QStringLiteral("own"));
}

namespace {

// A group whose fields have their captions in every declared way: a label
// declared right before a field, a field's own caption (its label named or
// not), a reveal button and a unit after a field, a control declared beside
// a field, and a field without a caption below another.
PageDecl CaptionedPage()
{
    PageDecl page{QStringLiteral("CaptionedPage"), 0, {}};
    auto& c = page.controls;
    const QString g = QStringLiteral("GroupCaptions");
    c.push_back({.kind = ControlKind::Group, .name = g, .caption = QStringLiteral("Hasła")});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("LabelBefore"), .caption = QStringLiteral("Czas na wyjście:"),
                 .group = g});
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SpinAfterLabel"), .group = g, .max = 255});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("UnitSec"), .caption = QStringLiteral("sek."), .group = g,
                 .style = kUnit});
    c.push_back({.kind = ControlKind::Edit, .name = QStringLiteral("EditOwn"), .caption = QStringLiteral("Hasło DWNL:"),
                 .group = g, .maxLength = 6, .style = kPasswordChars, .label = QStringLiteral("LabelNamed")});
    c.push_back({.kind = ControlKind::RevealButton, .name = QStringLiteral("Reveal"), .group = g,
                 .revealFor = QStringLiteral("EditOwn")});
    c.push_back({.kind = ControlKind::Edit, .name = QStringLiteral("EditPhone"), .caption = QStringLiteral("Tel.1"), .group = g,
                 .maxLength = 16});
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SpinBeside"), .caption = QStringLiteral("P"),
                 .group = g, .min = 1, .max = 15, .style = kBeside});
    c.push_back({.kind = ControlKind::CheckBox, .name = QStringLiteral("BoxBeside"), .caption = QStringLiteral("Wymagaj"),
                 .group = g, .style = kBeside});
    c.push_back({.kind = ControlKind::ComboBox, .name = QStringLiteral("ComboBelow"), .group = g,
                 .items = {QStringLiteral("auto")}});
    return page;
}

struct CaptionedPageTest : ::testing::Test {
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        BuildDeclaredPage(page.get(), CaptionedPage());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override { page.reset(); }
    QWidget* W(const char* name) const
    {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QRect At(const QWidget* w) const { return QRect(w->mapTo(page.get(), QPoint(0, 0)), w->size()); }
    // `b` stands on the line of `a`, after it.
    void ExpectAfter(const QWidget* a, const QWidget* b) const
    {
        const QRect ra = At(a), rb = At(b);
        EXPECT_LE(std::abs(ra.center().y() - rb.center().y()), std::max(ra.height(), rb.height()) / 2)
            << qPrintable(b->objectName()) << " is not on the line of " << qPrintable(a->objectName());
        EXPECT_LT(ra.right(), rb.left()) << qPrintable(b->objectName()) << " is not after " << qPrintable(a->objectName());
    }
    std::unique_ptr<QWidget> page;
};

} // namespace

// Every caption stands beside its field as a label that names it: the
// label's buddy is the field, and the accessibility tree names the field by
// the label's text.
TEST_F(CaptionedPageTest, EveryFieldsCaptionStandsBesideItAndNamesIt)
{
    const struct {
        const char* field;
        const char* label;
        const char* text;
    } fields[] = {{"SpinAfterLabel", "LabelBefore", "Czas na wyjście:"},
                  {"EditOwn", "LabelNamed", "Hasło DWNL:"},
                  {"EditPhone", "EditPhoneLabel", "Tel.1"},
                  {"SpinBeside", "SpinBesideLabel", "P"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        QWidget* field = W(f.field);
        auto* label = qobject_cast<QLabel*>(W(f.label));
        ASSERT_TRUE(field && label);
        EXPECT_EQ(label->text(), QString::fromUtf8(f.text));
        EXPECT_EQ(label->buddy(), field);
        EXPECT_TRUE(label->isVisible());
        ExpectAfter(label, field);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(f.text));
    }
    // What stands after a field: its unit, its reveal button, the controls
    // declared beside it; a field without a caption stands below the one
    // before it, in the column of the fields.
    ExpectAfter(W("SpinAfterLabel"), W("UnitSec"));
    ExpectAfter(W("EditOwn"), W("Reveal"));
    ExpectAfter(W("EditPhone"), W("SpinBesideLabel"));
    ExpectAfter(W("SpinBeside"), W("BoxBeside"));
    EXPECT_EQ(At(W("ComboBelow")).left(), At(W("EditPhone")).left());
    EXPECT_GT(At(W("ComboBelow")).top(), At(W("EditPhone")).bottom());
    // A field holds its longest text.
    auto* phone = qobject_cast<QLineEdit*>(W("EditPhone"));
    phone->setText(QString(16, u'0'));
    EXPECT_GE(phone->width(), phone->fontMetrics().horizontalAdvance(phone->text()) + 4);
}

// A field's caption and unit are shown and hidden with the field, and a
// caption given to the field (as a language module gives a control's
// caption) is the label's text and the field's name.
TEST_F(CaptionedPageTest, ACaptionFollowsItsFieldsVisibilityAndCaption)
{
    W("SpinAfterLabel")->hide();
    EXPECT_TRUE(W("LabelBefore")->isHidden());
    EXPECT_TRUE(W("UnitSec")->isHidden());
    W("SpinAfterLabel")->show();
    EXPECT_FALSE(W("LabelBefore")->isHidden());
    EXPECT_FALSE(W("UnitSec")->isHidden());
    W("EditOwn")->setWindowTitle(QStringLiteral("DWNL password:"));
    EXPECT_EQ(qobject_cast<QLabel*>(W("LabelNamed"))->text(), QStringLiteral("DWNL password:"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(W("EditOwn"))->text(QAccessible::Name), QStringLiteral("DWNL password:"));
}
