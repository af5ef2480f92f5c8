// The inputs and outputs page of the Zol editor, through the real TFormZol:
// the input grid's typed values, option bits and hints, the output times,
// types and option boxes, for ZolVersion 7, 8 and 9.
#include "test_support.h"

#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/zol/zol_inout_fields.h"
#include "zol_editor_support.h"

#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>

using namespace zel;
using namespace zel::test;

namespace {

class ZolInOutPageTest : public ZolEditorTest {
protected:
    // Both the image and its reference copy are zeroed before the page opens. A cell or control
    // therefore starts unmarked, and a byte found nonzero after an edit got its value from that
    // edit.
    void OpenInOut(int version)
    {
        UseVersion(version);
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        Open(QStringLiteral("TabSheet3"));
    }
};

} // namespace

TEST(ZolInOutFields, OutputTimesRoundToFourSecondUnits)
{
    // One unit is four seconds, and a value halfway between two units goes to the even one: 6 s is
    // 1.5 units and gives 2, 10 s is 2.5 and also gives 2, 14 s is 3.5 and gives 4. The exception
    // is 2 s, half a unit, which gives 1 so that a short time does not become none. Anything above
    // 1020 s is held at 255.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 1}, {4, 1}, {6, 2}, {10, 2}, {14, 4}, {1020, 255}, {2000, 255}};
    for (auto [seconds, byte] : cases) EXPECT_EQ(ZolOutputTimeByte(seconds), byte) << seconds;
}

TEST_F(ZolInOutPageTest, InputGridCellsStoreTheirBitsAndShowTheirTexts)
{
    // TypCzWe0 keeps four bytes an input, so row r starts at index 4 * (r - 1). The first byte has
    // the line type in its high nibble and the reaction type in its low one, the second the entry
    // time in seconds, the third and fourth the option bits, with column 6 at bit 0 of the third
    // and column 11 at bit 0 of the fourth. Column 15 of row 5 is thus index 16 + 3, bit 4.
    // FltrWe0 has one byte an input, in units of 16 ms: 24 ms rounds to 2, 23 ms to 1.
    struct Case {
        int version;
        int col, row;
        const char* typed; // " " toggles an option cell
        const ParamDef* param;
        int index;
        // A type number the version does not accept leaves the zero that was there (7 as a line
        // type, 9 as a reaction type in version 7), while times too large are held at 255.
        int expected;
        QString shown;
    } cases[] = {
        {7, 2, 1, "3", &TypCzWe0, 0, 0x30, LineTypeText(3, true)},
        {8, 2, 2, "7", &TypCzWe0, 4, 0x00, LineTypeText(0, true)},
        {7, 3, 1, "25", &FltrWe0, 0, 2, QStringLiteral("32 ms.")},
        {8, 3, 2, "24", &FltrWe0, 1, 2, QStringLiteral("32 ms.")},
        {9, 3, 3, "23", &FltrWe0, 2, 1, QStringLiteral("16 ms.")},
        {9, 3, 4, "9000", &FltrWe0, 3, 255, QStringLiteral("4080 ms.")},
        {7, 4, 1, "8", &TypCzWe0, 0, 0x08, ReactionTypeTextZol(8, true)},
        {7, 4, 2, "9", &TypCzWe0, 4, 0x00, ReactionTypeTextZol(0, true)},
        {8, 4, 3, "10", &TypCzWe0, 8, 0x0A, ReactionTypeTextZol(10, true)},
        {9, 5, 5, "300", &TypCzWe0, 17, 255, QStringLiteral("255 sek.")},
        {8, 5, 1, "45", &TypCzWe0, 1, 45, QStringLiteral("45 sek.")},
        {7, 6, 1, " ", &TypCzWe0, 2, 0x01, QStringLiteral(" X")},
        {8, 10, 2, " ", &TypCzWe0, 6, 0x10, QStringLiteral(" X")},
        {9, 11, 3, " ", &TypCzWe0, 11, 0x01, QStringLiteral(" X")},
        {9, 15, 5, " ", &TypCzWe0, 19, 0x10, QStringLiteral(" X")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZolVersion " << c.version << " cell " << c.col << "," << c.row);
        OpenInOut(c.version);
        TStringGrid* g = Grid("SG_WeZol");
        if (QString::fromLatin1(c.typed) == QStringLiteral(" ")) {
            Select(g, c.col, c.row);
            QTest::keyClick(g, Qt::Key_Space);
        } else {
            Type(g, c.col, c.row, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(ParamByte(*c.param, c.index), c.expected);
        // The refill makes the grid write its cell from the stored byte, so the text compared next
        // is that of the value kept, not of the keys typed: "25" comes back as "32 ms.".
        form->PageControl1Change();
        EXPECT_EQ(g->Cells(c.col, c.row), c.shown);
        // The copy is all zero, so a cell is marked exactly when its byte ended up nonzero; a
        // refused entry must leave no mark.
        EXPECT_EQ(Marked(g, c.col, c.row), c.expected != 0);
    }
}

TEST_F(ZolInOutPageTest, ReactionTypesAndOutputTypesFollowTheVersion)
{
    OpenInOut(5);
    Type(Grid("SG_WeZol"), 4, 1, QStringLiteral("8"));
    // Only the low nibble is the reaction type; the high nibble of the same byte belongs to the
    // line type.
    EXPECT_EQ(ParamByte(TypCzWe0) & 0x0F, 0); // above the version's highest
    // One line a type: 0 to 7 here, 0 to 10 once the version is 8.
    EXPECT_EQ(ZolInputColumnHint(4).split(u'\n').size(), 8);
    EXPECT_EQ(Find<QComboBox>("ComboBox_O2")->count(), 16);
    EXPECT_EQ(Grid("SG_WeZol")->Handler()->CellHint(15, 3), U("Wyzwala wyjście OUT1"));
    EXPECT_EQ(Grid("SG_WeZol")->Handler()->CellHint(2, 1).split(u'\n').size(), 6);
    ZolVersion = 8;
    // Changing ZolVersion does not touch an open page by itself. The refill has to rebuild the
    // output lists and the accepted range before the next entry is typed.
    form->PageControl1Change();
    Type(Grid("SG_WeZol"), 4, 1, QStringLiteral("8"));
    EXPECT_EQ(ParamByte(TypCzWe0) & 0x0F, 8);
    EXPECT_EQ(ZolInputColumnHint(4).split(u'\n').size(), 11);
    EXPECT_EQ(Find<QComboBox>("ComboBox_O2")->count(), 17);
    // A stored type beyond the list leaves it without a selection.
    ParamByte(TypOut3) = 30;
    form->PageControl1Change();
    EXPECT_EQ(Find<QComboBox>("ComboBox_O3")->currentIndex(), -1);
    // Losing the selection must not be taken for a choice by the user, or merely showing the page
    // would overwrite the 30.
    EXPECT_EQ(ParamByte(TypOut3), 30);
}

TEST_F(ZolInOutPageTest, OutputControlsStoreTheirBytesForEachVersion)
{
    // The output times use four-second units, so what is shown after the fill can differ from what
    // was typed: 10 s is stored as 2 and comes back as 8. Below version 9 the boxes use bits of
    // iOpcje4 and iOpcje5; in version 9 these five share the byte just before iOpcje4, in another
    // bit order, hence the index of -1.
    struct Case {
        int version;
        const char* control;
        const char* value;
        const ParamDef* param;
        int index;
        int expected;
        const char* shownAfterFill;
    } cases[] = {
        {7, "SE_TA1", "2", &iCzasAlSygn, 0, 1, "4"},
        {7, "SE_TO1", "6", &iCzasOpSygn, 0, 2, "8"},
        {8, "SE_TA2", "10", &CzasOut2, 0, 2, "8"},
        {9, "SE_TA3", "1020", &CzasOut3, 0, 255, "1020"},
        {8, "SE_TO2", "40", &OpznOut2, 0, 10, "40"},
        {9, "SE_TO3", "100", &OpznOut3, 0, 25, "100"},
        {7, "ComboBox_O2", "5", &TypOut2, 0, 5, "5"},
        {9, "ComboBox_O3", "16", &TypOut3, 0, 16, "16"},
        {7, "CB6_1", "", &iOpcje4, 0, 0x02, "1"},
        {8, "CB6_2", "", &iOpcje4, 0, 0x04, "1"},
        {8, "CB6_3", "", &iOpcje4, 0, 0x08, "1"},
        {8, "CB7_3", "", &iOpcje5, 0, 0x08, "1"},
        {8, "CB7_4", "", &iOpcje5, 0, 0x10, "1"},
        {9, "CB6_3", "", &iOpcje4, -1, 0x01, "1"},
        {9, "CB7_3", "", &iOpcje4, -1, 0x02, "1"},
        {9, "CB7_4", "", &iOpcje4, -1, 0x04, "1"},
        {9, "CB6_1", "", &iOpcje4, -1, 0x08, "1"},
        {9, "CB6_2", "", &iOpcje4, -1, 0x10, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZolVersion " << c.version << " " << c.control << " " << c.value);
        OpenInOut(c.version);
        Edit(c.control, QString::fromLatin1(c.value));
        // The offset is added up before the cast, so that an index of -1 reaches the byte in front
        // of the parameter.
        EXPECT_EQ(PanelData[size_t(c.param->a + c.index)], c.expected);
        EXPECT_TRUE(Marked(Find<QWidget>(c.control)));
        form->PageControl1Change();
        EXPECT_EQ(Shown(c.control), QString::fromLatin1(c.shownAfterFill));
    }
}

// The OUT2 and OUT3 delays and polarity boxes come with ZolVersion 8: below
// it they are disabled, and what they hold from other data stores nothing.
TEST_F(ZolInOutPageTest, OutputsTheVersionLacksStoreNothing)
{
    OpenInOut(8);
    Edit("SE_TO2", QStringLiteral("200"));
    Edit("CB7_3", {});
    ASSERT_EQ(ParamByte(OpznOut2), 50);
    // The window stays open across the change, so the spin box still holds 200 and the check box
    // its tick when the version 7 data are filled in. Neither may reach the cleared image.
    ZolVersion = 7;
    PanelData.fill(0);
    form->PageControl1Change();
    for (const char* name : {"SE_TO2", "SE_TO3", "CB7_3", "CB7_4"}) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(ParamByte(OpznOut2), 0);
    EXPECT_EQ(ParamByte(OpznOut3), 0);
    EXPECT_EQ(ParamByte(iOpcje5), 0);
    // A fresh window at version 7: the untouched delays store nothing either.
    CloseEditor();
    // Open is used directly because OpenInOut would zero the image again and hide a byte stored
    // while the window was closed or opened.
    Open(QStringLiteral("TabSheet3"));
    EXPECT_EQ(ParamByte(OpznOut2), 0);
    EXPECT_EQ(ParamByte(OpznOut3), 0);
}

TEST_F(ZolInOutPageTest, TheOptionsHeadingStandsOverTheOptionColumns)
{
    OpenInOut(8);
    // Pending layout events must run first, or the positions read below would not be final.
    QApplication::processEvents();
    TStringGrid* g = Grid("SG_WeZol");
    auto* heading = Find<QWidget>("StaticText6");
    // Column positions are relative to the grid's viewport, while the heading's are relative to
    // its parent; the origin converts one to the other.
    const int origin = g->x() + g->viewport()->x();
    EXPECT_EQ(heading->x(), origin + g->columnViewportPosition(6) + 1);
    EXPECT_EQ(heading->x() + heading->width(), origin + g->columnViewportPosition(15) + g->columnWidth(15) + 2);
    EXPECT_EQ(heading->y() + heading->height(), g->y());
    g->setColumnWidth(3, g->columnWidth(3) + 30); // a column resized moves it along
    // No events are processed in between: the heading has to move within the resize itself.
    EXPECT_EQ(heading->x(), origin + g->columnViewportPosition(6) + 1);
    // Only the frame and the sixteen columns are counted, so the grid must leave no room for a
    // scroll bar or row header.
    int width = 2 * g->frameWidth();
    for (int c = 0; c < 16; ++c) width += g->columnWidth(c);
    EXPECT_EQ(g->width(), width) << "the grid grows with its columns";
    // With ZOL_GRAB set, pictures of three pages are saved for viewing by eye; nothing is checked
    // on them.
    if (qEnvironmentVariableIsSet("ZOL_GRAB")) {
        for (const char* page : {"TabSheet2", "TabSheet3", "TabSheet4"}) {
            Open(QString::fromLatin1(page));
            QApplication::processEvents();
            form->grab().save(QStringLiteral("/tmp/zol_%1.png").arg(QString::fromLatin1(page)));
        }
    }
}

namespace {


} // namespace

TEST_F(ZolInOutPageTest, TheEditionNamesTwoOptionColumnsAndTheTestPeriodsDays)
{
    {
        // The replaced string lasts until the closing brace, so each window is opened and closed
        // inside its block and no window lives through two editions.
        const test::StringOverride edition(65272, QStringLiteral("EN"));
        OpenInOut(8);
        EXPECT_EQ(Grid("SG_WeZol")->Cells(7, 0), QStringLiteral("AE"));
        EXPECT_EQ(Grid("SG_WeZol")->Cells(8, 0), QStringLiteral("BE"));
        EXPECT_EQ(Grid("SG_WeZol")->Handler()->CellHint(7, 0), ZolInputColumnHint(7));
        CloseEditor();
    }
    {
        const test::StringOverride edition(65272, QStringLiteral("GE"));
        Open(QStringLiteral("TabSheet4"));
        EXPECT_EQ(Find<QLineEdit>("ME_OMtest")->displayText().left(8), QStringLiteral("00 tage "));
        CloseEditor();
    }
    Open(QStringLiteral("TabSheet3"));
    EXPECT_EQ(Grid("SG_WeZol")->Cells(7, 0), QStringLiteral("AW"));
}

namespace {

// The hint the grid shows over a cell, as the desktop shows it.
QLabel* ShownHint(TStringGrid* g, int col, int row)
{
    const QPoint at = g->visualRect(g->model()->index(row, col)).center();
    QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(g->viewport(), &help);
    // Qt offers no access to the label it shows tooltips in, so it is looked up among the
    // top-level windows by its internal object name. Null means no hint appeared.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) return qobject_cast<QLabel*>(w);
    return nullptr;
}

} // namespace

// A column's hint breaks its lines where its texts do: the reaction types
// one a line, a bit's description with its English name below it.
TEST_F(ZolInOutPageTest, AColumnsHintShowsOneItemALine)
{
    OpenInOut(8);
    TStringGrid* g = Grid("SG_WeZol");
    QLabel* tip = ShownHint(g, 4, 1);
    ASSERT_NE(tip, nullptr);
    const QFontMetrics fm(tip->font());
    int widest = 0;
    for (int t = 0; t <= ZolHighestReactionType(); ++t)
        widest = std::max(widest, fm.horizontalAdvance(ReactionTypeTextZol(uint8_t(t), true)));
    EXPECT_GE(tip->height(), (ZolHighestReactionType() + 1) * fm.lineSpacing()) << "one reaction type a line";
    EXPECT_LT(tip->width(), 2 * widest) << "not all on one line";
    EXPECT_LE(tip->width(), g->screen()->availableGeometry().width()) << "not cut at the screen's edge";
    tip = ShownHint(g, 6, 1);
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->height(), 2 * fm.lineSpacing());
    // The right-hand side is the width of the whole text set on a single line, so a narrower label
    // proves that the line break was kept.
    EXPECT_LT(tip->width(), fm.horizontalAdvance(ZolInputColumnHint(6)));
    // A hint left visible could be found by a later search for the label.
    QToolTip::hideText();
}
