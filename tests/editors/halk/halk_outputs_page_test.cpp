/*
 * Drives the outputs page of the Halk editor through its real window and checks what reaches
 * PanelData, the grid's texts and the marks. The fixture opens the page and keeps pointers to its
 * two grids, the function list and three radio buttons; a test then types, presses keys or clicks,
 * and reads bytes back through At. Preset values are written and copied to PanelDataCopy before
 * the page opens, because a mark shows a difference between the two.
 */
#include "core/value_texts.h"
#include "editors/halk/halk_outputs_fields.h"
#include "editors/halk/halk_outputs_page.h"
#include "halk_editor_support.h"

#include <QRadioButton>

using namespace zel;
using namespace zel::test;

namespace {

class HalkOutputsPageTest : public HalkEditorTest {
protected:
    void OpenOutputs(int panelType = 6)
    {
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetWy"));
        wy = Grid("SG_wy");
        wzw = Grid("SG_wzw");
        list = Find<QListWidget>("ListBox2");
        for (int i = 0; i < 3; ++i) buttons[i] = Find<QRadioButton>(qPrintable(QStringLiteral("RadioButton%1").arg(i + 1)));
    }
    // Output n's record: function, input list (2), time, options.
    static int At(int n, int field) { return typ_wy1.a + 5 * (n - 1) + field; }
    TStringGrid* wy = nullptr;
    TStringGrid* wzw = nullptr;
    QListWidget* list = nullptr;
    QRadioButton* buttons[3] = {};
};

} // namespace

TEST(HalkOutputFields, TriggerModesAndButtons)
{
    EXPECT_EQ(OutputTriggerModes(0), 0);
    EXPECT_EQ(OutputTriggerModes(12), 107);
    EXPECT_EQ(OutputTriggerModes(28), 235);
    EXPECT_EQ(OutputTriggerModes(41), 2);
    EXPECT_EQ(OutputTriggerModes(42), 255);
    const TriggerButtons none = TriggerButtonsFor(0);
    EXPECT_FALSE(none.everything || none.zones || none.inputs);
    EXPECT_EQ(none.select, int(OutputTrigger::Everything));
    // 127 has bits 0 to 6 and gives the zones button; 0x80 is bit 7 alone and gives the inputs
    // button. Either one also enables the everything button.
    const TriggerButtons zones = TriggerButtonsFor(127);
    EXPECT_TRUE(zones.everything && zones.zones && !zones.inputs);
    EXPECT_EQ(zones.select, int(OutputTrigger::Zones));
    const TriggerButtons inputs = TriggerButtonsFor(0x80);
    EXPECT_TRUE(inputs.everything && !inputs.zones && inputs.inputs);
    EXPECT_EQ(inputs.select, -1);
    // The number's decimal digits become the byte's two hex digits: 25 is stored as 0x25, which is
    // 37, not as 0x19.
    EXPECT_EQ(OutputFunctionByte(25), 0x25);
}

TEST_F(HalkOutputsPageTest, EditsOfTheOutputsGrid)
{
    // Columns 3 and 6 are bits 7 and 4 of the same options byte, field 4. Output 4's options lie
    // at 5 * 3 + 4 = 19 bytes past the start of the records.
    struct Case {
        int col, row;
        const char* typed; // nullptr: space on a bit cell
        int field;
        int expected;
        bool marked = true;
    } cases[] = {
        {1, 1, "25", 0, 0x25},
        {1, 2, "45", 0, 0x00, false}, // 45 is no function: none, as the copy holds
        {2, 3, "99", 3, 0x99},
        {3, 4, nullptr, 4, 0x80},
        {6, 5, nullptr, 4, 0x10},
    };
    OpenOutputs(6);
    for (const Case& c : cases) {
        if (c.typed) {
            Type(wy, c.col, c.row, QString::fromLatin1(c.typed));
        } else {
            Key(wy, c.col, c.row, Qt::Key_Space);
        }
        EXPECT_EQ(PanelData[At(c.row, c.field)], c.expected) << c.col << "," << c.row;
        EXPECT_EQ(Marked(wy, c.col, c.row), c.marked) << c.col << "," << c.row;
    }
    EXPECT_EQ(wy->Cells(1, 1), OutputFunctionText(25, true));

    // The time's unit follows the "min." option.
    EXPECT_EQ(wy->Cells(2, 3), U("99 sek."));
    Key(wy, 5, 3, Qt::Key_Space);
    EXPECT_EQ(PanelData[At(3, 4)], 0x20);
    EXPECT_EQ(wy->Cells(2, 3), U("99 min."));
}

TEST_F(HalkOutputsPageTest, PickListEndsAtTheVersionsLastFunction)
{
    for (auto [type, last] : {std::pair{1, 30}, std::pair{2, 38}, std::pair{6, 41}}) {
        CloseEditor();
        OpenOutputs(type);
        Key(wy, 1, 1, Qt::Key_Menu);
        ASSERT_TRUE(list->isVisible());
        // The list starts with function 0, so a row's index is its function number and the count
        // is one more than the last: 31 items for version 1.
        EXPECT_EQ(list->count(), last + 1) << type;
        list->setCurrentRow(last);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(PanelData[At(1, 0)], OutputFunctionByte(last));
        EXPECT_EQ(wy->Cells(1, 1), OutputFunctionText(uint8_t(last), true));
    }
    // A code beyond the version's list may still be typed.
    CloseEditor();
    OpenOutputs(1);
    Type(wy, 1, 2, QStringLiteral("35"));
    EXPECT_EQ(PanelData[At(2, 0)], 0x35);
}

TEST_F(HalkOutputsPageTest, ShowingOrSelectingAnOutputKeepsItsInputList)
{
    UseVersion(6);
    PanelData[At(2, 0)] = 0x04; // a keypad alarm: only zones may trigger it
    PanelData[At(2, 1)] = 0x01;
    PanelData[At(2, 2)] = 0x01;
    PanelDataCopy = PanelData;
    OpenOutputs(6);
    Select(wy, 1, 2);
    EXPECT_EQ(PanelData[At(2, 1)], 0x01);
    EXPECT_EQ(PanelData[At(2, 2)], 0x01);
    // Field 1 holds inputs 1 to 8 and field 2 inputs 9 to 16, so bit 0 of both reads as 1 and 9.
    EXPECT_EQ(wy->Cells(7, 2).trimmed(), QStringLiteral("Wejścia:1,9"));
    EXPECT_FALSE(Marked(wy, 7, 2));
    // Function 4 allows no inputs, yet the stored list must survive; a disabled button is no
    // reason to clear the data.
    EXPECT_FALSE(buttons[2]->isEnabled());
    EXPECT_TRUE(buttons[1]->isEnabled());
    form->PC1Change();
    EXPECT_EQ(PanelData[At(2, 1)], 0x01);

    // The user's choice of "Strefy" clears the list and keeps the zones.
    PanelData[At(2, 4)] = 0x05;
    // 0x05 has bits 0 and 2, zones 1 and 3, which column 7 shows once the input list is empty.
    buttons[1]->click();
    EXPECT_EQ(PanelData[At(2, 1)], 0x00);
    EXPECT_EQ(PanelData[At(2, 2)], 0x00);
    EXPECT_EQ(PanelData[At(2, 4)], 0x05);
    EXPECT_EQ(wy->Cells(7, 2).trimmed(), QStringLiteral("Strefy:1,3"));
    EXPECT_TRUE(Marked(wy, 7, 2));
    // "Wszystko" clears the zones too.
    buttons[0]->click();
    EXPECT_EQ(PanelData[At(2, 4)], 0x00);
    EXPECT_EQ(wy->Cells(7, 2), QStringLiteral("Wszystko"));
}

TEST_F(HalkOutputsPageTest, FunctionZeroAllowsNoTriggerAndGreysItsSettings)
{
    OpenOutputs(6);
    EXPECT_TRUE(buttons[0]->isChecked());
    for (QRadioButton* b : buttons) EXPECT_FALSE(b->isEnabled());
    const QColor face = wy->palette().color(QPalette::Button);
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(wy->CellTextColor(c, 1), face) << c;
    EXPECT_NE(wy->CellTextColor(1, 1), face);
    EXPECT_EQ(wy->Handler()->CellHint(4, 1), QStringLiteral("Zatrz."));
}

TEST_F(HalkOutputsPageTest, TriggerInputsAreMarkedInTheTriggerGrid)
{
    UseVersion(6);
    PanelData[At(1, 0)] = 0x01; // burglary alarm: every kind of trigger
    PanelDataCopy = PanelData;
    OpenOutputs(6);
    for (QRadioButton* b : buttons) EXPECT_TRUE(b->isEnabled());
    // Column 7 follows the stored bits and not the checked button: with no input marked yet it
    // still reads as everything.
    buttons[2]->click(); // "Wejścia" clears nothing
    EXPECT_EQ(wy->Cells(7, 1), QStringLiteral("Wszystko"));
    // The trigger grid has four inputs to a row, so a cell is input 4 * row + col + 1: column 0 of
    // row 2 is 9 and column 3 of row 3 is 16.
    Key(wzw, 0, 0, Qt::Key_Space); // input 1
    Key(wzw, 0, 2, Qt::Key_Space); // input 9
    EXPECT_EQ(PanelData[At(1, 1)], 0x01);
    EXPECT_EQ(PanelData[At(1, 2)], 0x01);
    EXPECT_EQ(wy->Cells(7, 1).trimmed(), QStringLiteral("Wejścia:1,9"));
    EXPECT_EQ(wzw->CellColor(0, 2), QColor(255, 157, 15));
    EXPECT_EQ(wzw->Cells(3, 3), QStringLiteral("16"));

    // With "Strefy" only the first row is selectable and it toggles zones.
    buttons[1]->click();
    EXPECT_FALSE(wzw->SelectCell(0, 1));
    // Column 1 of row 0 is now zone 2, bit 1 of the options byte. Adding zone 4, bit 3, gives 0x02
    // + 0x08 = 0x0A.
    Key(wzw, 1, 0, Qt::Key_Space);
    EXPECT_EQ(PanelData[At(1, 4)], 0x02);
    EXPECT_EQ(wy->Cells(7, 1).trimmed(), QStringLiteral("Strefy:2"));
    EXPECT_EQ(wzw->CellColor(1, 0), QColor(255, 157, 15));
    EXPECT_EQ(wzw->CellColor(1, 1), wzw->palette().color(QPalette::Button));
    // The Halk has four zones: the whole first row.
    Key(wzw, 3, 0, Qt::Key_Space);
    EXPECT_EQ(PanelData[At(1, 4)], 0x0A);
    EXPECT_EQ(wy->Cells(7, 1).trimmed(), QStringLiteral("Strefy:2,4"));
}

TEST_F(HalkOutputsPageTest, ClosingTheEditorWhileTheFunctionListIsOpen)
{
    // The list goes with its page while it holds the focus: its last events
    // come from a widget that is no list any more, and nothing acts on them.
    OpenOutputs();
    Key(wy, 1, 2, Qt::Key_Menu);
    ASSERT_TRUE(list->isVisible());
    list->setFocus();
    const auto before = PanelData;
    // The recorder is in place before the close, so that a message box raised while the page goes
    // away is caught. Afterwards just globals are read, because wy and list pointed into the
    // closed window.
    MessageRecorder boxes;
    CloseEditor();
    QApplication::processEvents();
    EXPECT_EQ(FormDn, nullptr);
    EXPECT_EQ(PanelData, before);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(HalkOutputsPageTest, TypedFunctionsAreStoredAsTheirWholeNumber)
{
    // A typed number is judged against 41, the end of version 6's list, and not against the
    // version's own: version 2's list ends at 38 but takes 41, while 42 becomes 0 even in version
    // 6.
    struct Case {
        int type;
        const char* typed;
        int expected;
    } cases[] = {
        {6, "45", 0x00}, // no such function: none
        {6, "25", 0x25},
        {1, "35", 0x35}, // above the version's list, still typed
        {2, "41", 0x41},
        {6, "42", 0x00},
    };
    for (const Case& c : cases) {
        CloseEditor();
        OpenOutputs(c.type);
        Type(wy, 1, 3, QString::fromLatin1(c.typed));
        EXPECT_EQ(PanelData[At(3, 0)], c.expected) << c.type << ": " << c.typed;
        // PanelData outlives the window, so a case would otherwise start from the function the one
        // before it stored.
        PanelData.fill(0);
    }
}
