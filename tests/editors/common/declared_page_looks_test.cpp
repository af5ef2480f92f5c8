// A page made from its declaration: the looks a declaration states beyond
// a control's kind (headings over a grid's column groups, the user's
// column sizing, a control's help topic, an edit's mask, a span of the
// page's columns) and a gate that greys its control as a field that does
// not apply.
#include "editors/common/declared_page.h"
#include "editors/common/edit_masks.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "core/globals.h"
#include "test_support.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace zel;

namespace {

// The offset in PanelData that the gated edit reads and writes.
constexpr int kByte = 30;

class DeclaredPageTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override
    {
        // The page goes first, because its controls' functions read the globals that are reset
        // next.
        page.reset();
        ResetGlobals();
    }
    // Builds and shows the page.
    FieldBinder* Build(const PageDecl& decl)
    {
        page = std::make_unique<QWidget>();
        FieldBinder* binder = BuildDeclaredPage(page.get(), decl);
        page->resize(700, 400);
        page->show();
        // Positions and visibility are settled only once the window is exposed, so the tests can
        // measure as soon as this returns. It is an EXPECT because the function returns a value,
        // which rules out ASSERT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return binder;
    }
    // A missing control is reported by name here and returned as null.
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    std::unique_ptr<QWidget> page;
};

PageDecl GridPage()
{
    // Six columns, the first 60 wide and the others 30. The headings give their first and last
    // column, both included: 1 to 2 and 3 to 5, so column 0 has none.
    GridShape shape{6, 3, 1, 1, {60, 30, 30, 30, 30, 30}};
    shape.headings = {{QStringLiteral("HeadZones"), QStringLiteral("Strefy"), 1, 2},
                      {QStringLiteral("HeadOptions"), QStringLiteral("Opcje"), 3, 5}};
    shape.columnSizing = true;
    return {QStringLiteral("GridPage"), 0,
            {{.kind = ControlKind::Grid, .name = QStringLiteral("SG"), .grid = shape, .helpContext = 1030},
             {.kind = ControlKind::Label, .name = QStringLiteral("Wide"), .caption = QStringLiteral("over two"),
              .gridRow = 1, .columnSpan = 2},
             {.kind = ControlKind::Edit, .name = QStringLiteral("Time"), .gridRow = 2,
              .editMask = QStringLiteral("!99:99;1;_")}}};
}

} // namespace

TEST_F(DeclaredPageTest, HeadingsStandAboveTheirColumnsAndFollowThem)
{
    Build(GridPage());
    auto* grid = Find<TStringGrid>("SG");
    auto* zones = Find<QLabel>("HeadZones");
    auto* options = Find<QLabel>("HeadOptions");
    ASSERT_TRUE(grid && zones && options);
    EXPECT_EQ(zones->text(), QStringLiteral("Strefy"));
    EXPECT_EQ(zones->frameShape(), QFrame::Box);
    // Sharing a parent puts the heading and the grid in the same coordinates, which the
    // comparisons below rely on.
    EXPECT_EQ(zones->parentWidget(), grid->parentWidget());
    // Room is left above the grid: the heading is whole and just above it.
    EXPECT_GE(zones->y(), 0);
    // QRect's bottom() is the last row inside the rectangle, so one more is the first row below
    // the heading, where the grid must begin.
    EXPECT_EQ(zones->geometry().bottom() + 1, grid->y());
    EXPECT_TRUE(zones->isVisible());
    // Column positions are relative to the viewport, so the viewport's offset in the grid and the
    // grid's own in the page are added to compare them with a label's x.
    const int origin = grid->x() + grid->viewport()->x();
    EXPECT_EQ(zones->x(), origin + grid->columnViewportPosition(1) + 1);

    // The user drags the right edge of column 0 in the heading row: the
    // column widens and both headings move with it.
    const int zonesLeft = zones->x(), optionsLeft = options->x();
    // Column 0 starts the viewport and is 60 wide, so the drag begins at its right border and ends
    // 15 pixels further on, making it 75. Half the height of row 0 keeps the mouse in the heading
    // row.
    const int edge = grid->columnViewportPosition(0) + grid->columnWidth(0);
    const int y = grid->rowHeight(0) / 2;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(grid->viewport(), QPoint(edge + 15, y));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(edge + 15, y));
    EXPECT_EQ(grid->columnWidth(0), 75);
    EXPECT_EQ(zones->x(), zonesLeft + 15);
    // The second heading starts two columns further right, but widening column 0 shifts it by the
    // same 15 pixels.
    EXPECT_EQ(options->x(), optionsLeft + 15);
}

TEST_F(DeclaredPageTest, HelpTopicMaskAndColumnSpanOfAControl)
{
    Build(GridPage());
    EXPECT_EQ(Find<TStringGrid>("SG")->property("HelpContext").toInt(), 1030);
    EXPECT_FALSE(page->property("HelpContext").isValid()) << "the page keeps its parent's";
    // The declared mask is compared after translation by QtInputMask, since QLineEdit has a mask
    // syntax of its own.
    EXPECT_EQ(Find<QLineEdit>("Time")->inputMask(), QtInputMask(QStringLiteral("!99:99;1;_")));

    auto* layout = qobject_cast<QGridLayout*>(page->layout());
    ASSERT_TRUE(layout);
    // None of the starting values is an expected one, so a position that was never filled in fails
    // the checks.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(Find<QLabel>("Wide")), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(columnSpan, 2);
}

TEST_F(DeclaredPageTest, AGateThatGreysShowsTheFieldAsNotApplyingAndBackAgain)
{
    // Static, so that the gate functions can read it without a capture and still be valid after
    // this statement. A static keeps its value when the test is repeated in one process, hence the
    // reset that follows.
    static bool open = false;
    open = false;
    PanelData[kByte] = 7;
    // Equal images let the edit start as unchanged.
    PanelDataCopy = PanelData;
    // Both edits hang on the same gate and only the first has kGateGreys, so any difference in
    // their looks comes from that flag.
    PageDecl decl{QStringLiteral("GatedPage"), 0,
                  {{.kind = ControlKind::Edit,
                    .name = QStringLiteral("Gated"),
                    .row = {{},
                            CustomText([] { return QString::number(FieldRef::Fixed(kByte).Byte()); },
                                       [](const QString& t) { FieldRef::Fixed(kByte).SetByte(0, uint8_t(t.toInt())); },
                                       [] { return FieldRef::Fixed(kByte).BytesChanged(1); }),
                            [] { return open; }, kGateGreys}},
                   {.kind = ControlKind::Edit,
                    .name = QStringLiteral("Plain"),
                    .row = {{}, CustomText([] { return QStringLiteral("x"); }, [](const QString&) {}), [] { return open; }},
                    .gridRow = 1}}};
    FieldBinder* binder = Build(decl);
    auto* gated = Find<QLineEdit>("Gated");
    auto* plain = Find<QLineEdit>("Plain");
    // The application's palette is the reference: a greyed edit takes the button colour as its
    // background.
    const QPalette app = QApplication::palette();

    binder->Fill();
    EXPECT_FALSE(gated->isEnabled());
    EXPECT_TRUE(gated->isReadOnly());
    EXPECT_EQ(gated->palette().color(QPalette::Active, QPalette::Base), app.color(QPalette::Button));
    EXPECT_EQ(gated->text(), QString()) << "a closed gate does not fill";
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_NE(plain->palette().color(QPalette::Active, QPalette::Base), app.color(QPalette::Button)) << "a plain gate only disables";

    // The gate is read again at each Fill, so changing the variable shows only after the next
    // call. Reopening must undo all three effects: disabled, read-only and grey.
    open = true;
    binder->Fill();
    EXPECT_TRUE(gated->isEnabled());
    EXPECT_FALSE(gated->isReadOnly());
    EXPECT_EQ(gated->text(), QStringLiteral("7"));
    EXPECT_NE(gated->palette().color(QPalette::Active, QPalette::Base), app.color(QPalette::Button));
    EXPECT_EQ(PanelData[kByte], 7) << "the fill stores nothing without kFillStores";
}
