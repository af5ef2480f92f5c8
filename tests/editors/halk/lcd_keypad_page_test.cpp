// The Halk editor's LCD keypad page, its raw service page and the input
// display dialog: every control and grid cell lands at its offset of the
// selected keypad's image, the fills show (and, where no item can show a
// value, rewrite) the image, nothing is marked, and the transfer buttons
// check the user's rights when clicked.
#include "comm/link_port.h"
#include "core/field_codecs.h"
#include "core/my_tools.h"
#include "editors/halk/lcd_input_dialog.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "editors/halk/lcd_keypad_page.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "editors/common/edit_controls.h"
#include "core/config.h"
#include "halk_editor_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "core/language_module.h"
#include "core/runtime_text_ids.h"

using namespace zel;
using namespace zel::test;

namespace {

// Opens the LCD keypad page for panel version 4 ahead of the test body. Tests write bytes into
// LcdData, call PageControl1Change to refill the controls, act on a control and read the image
// back.
class LcdPageTest : public HalkEditorTest {
protected:
    void SetUp() override
    {
        HalkEditorTest::SetUp();
        UseVersion(4);
        Open(QStringLiteral("TabSheetLCD"));
        page = form->findChild<HalkLcdPage*>();
        ASSERT_TRUE(page);
    }
    void TearDown() override
    {
        // A test may have made its own local port the active link, and that object is gone by now,
        // so the global pointer is dropped before the base class's TearDown runs.
        SetActiveLink(nullptr);
        ResetLcdKeypadTransfer();
        ResetConfig();
        HalkEditorTest::TearDown();
    }
    // Keypads count from 1 here and in LcdImage, from 0 in the tab bar and in LcdData.
    void Keypad(int k) { Find<QTabBar>("TCNrLcd")->setCurrentIndex(k - 1); }
    void SubPage(int i) { Find<QTabWidget>("PageControl1")->setCurrentIndex(i); }
    uint8_t Byte(int k, int offset) const { return LcdData[size_t(k - 1)][size_t(offset)]; }
    QByteArray Bytes(int k, int offset, int n) const
    {
        return QByteArray(reinterpret_cast<const char*>(LcdData[size_t(k - 1)].data()) + offset, n);
    }
    // A name as WriteLcdName stores it.
    static QByteArray Stored(const QString& text)
    {
        // The field starts as zeros and goes through WriteLcdName, so the name tests compare the
        // place of a name against that writer instead of spelled-out bytes.
        std::array<uint8_t, 16> field{};
        WriteLcdName(field, 0, 1, text);
        return QByteArray(reinterpret_cast<const char*>(field.data()), 16);
    }
    HalkLcdPage* page = nullptr;
};

} // namespace

TEST_F(LcdPageTest, OptionControlsStoreTheirBitsInTheSelectedKeypadOnly)
{
    // The before values fill neighbouring bits, so that a control writing too much is noticed: RG2
    // owns bits 0 to 2 of byte 215, and item 5 turns 0xF8 into 0xFD; RG3 owns bit 3 of the same
    // byte, and item 0 turns 0xFE into 0xF6.
    const struct {
        const char* control;
        int item; // -1: a click on the check box
        int offset;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {"CB1", -1, 212, 0x00, 0x01}, {"CB4", -1, 212, 0x01, 0x09}, {"CB8", -1, 216, 0x00, 0x04},
        {"CB9", -1, 216, 0x00, 0x08}, {"CB10", -1, 216, 0x00, 0x10}, {"CB5", -1, 216, 0xFF, 0xDF},
        {"CB7", -1, 217, 0x00, 0x40}, {"CB6", -1, 217, 0x00, 0x80},
        {"RG1", 3, 216, 0xF0, 0xF3},  {"RG1", 0, 216, 0xF3, 0xF0}, {"RG2", 5, 215, 0xF8, 0xFD},
        {"RG3", 1, 215, 0x06, 0x0E},  {"RG3", 0, 215, 0xFE, 0xF6}, {"RG4", 2, 217, 0xC0, 0xC2},
        // "auto 1/2-1" sets bits 2, 4 and 5 and clears bit 3; "Brak" clears
        // 2..5 and keeps 0, 1, 6 and 7.
        {"RG5", 5, 217, 0xCA, 0xF6},  {"RG5", 0, 217, 0xF6, 0xC2}, {"RG5", 1, 217, 0x00, 0x08},
        {"RG5", 2, 217, 0x00, 0x28},  {"RG5", 3, 217, 0x00, 0x04}, {"RG5", 4, 217, 0x00, 0x24},
    };
    Keypad(3);
    // For RG5 item 5, 0xCA keeps bits 0, 1, 6 and 7 as 0xC2 and gains 0x34, which makes 0xF6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        LcdData[2][size_t(c.offset)] = c.before;
        // A marker in keypad 1 at the same offset shows a write that went to the wrong image.
        LcdData[0][size_t(c.offset)] = 0x5A;
        // Without the refill the controls would still show the previous case, and a click would
        // start from that state instead of the before value.
        page->PageControl1Change();
        if (c.item < 0) Find<QCheckBox>(c.control)->click();
        else Find<TRadioGroup>(c.control)->Click(c.item);
        EXPECT_EQ(Byte(3, c.offset), c.after);
        EXPECT_EQ(Byte(1, c.offset), 0x5A) << "the other keypads are untouched";
        EXPECT_NE(FieldBinder::MarkColour(Find<QWidget>(c.control)), ChangedColor) << "nothing is marked";
    }
}

TEST_F(LcdPageTest, FillShowsTheImageAndRewritesWhatNoItemCanShow)
{
    Keypad(2);
    LcdData[1][212] = 0x05; // GOTO 1 and 3
    // The low three bits are 7, one past item 6; bit 3 is the menu. The fill lowers the format and
    // keeps the menu, so 0x0F becomes 0x0E.
    LcdData[1][215] = 0x0F; // clock format 7, menu B
    LcdData[1][216] = 0x22; // inputs by Halk, sounds
    // 0x17 is 3 in bits 0 and 1 plus 0x14 in bits 2 to 5, and neither has an item of its own. The
    // fill writes item 0 and item 1 instead: 0 + 0x08 = 0x08.
    LcdData[1][217] = 0x17; // key backlight 3; LCD backlight mode 1, level 1
    page->PageControl1Change();
    EXPECT_TRUE(Find<QCheckBox>("CB1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CB2")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CB3")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CB5")->isChecked());
    EXPECT_EQ(Find<TRadioGroup>("RG1")->ItemIndex(), 2);
    EXPECT_EQ(Find<TRadioGroup>("RG2")->ItemIndex(), 6);
    EXPECT_EQ(Find<TRadioGroup>("RG3")->ItemIndex(), 1);
    EXPECT_EQ(Find<TRadioGroup>("RG4")->ItemIndex(), 0);
    EXPECT_EQ(Find<TRadioGroup>("RG5")->ItemIndex(), 1);
    EXPECT_EQ(Byte(2, 215), 0x0E) << "format 7 is stored as item 6";
    EXPECT_EQ(Byte(2, 217), 0x08) << "key backlight 3 as item 0, mode 1 level 1 as \"stałe 1/2\"";
    EXPECT_EQ(Byte(2, 212), 0x05);
    EXPECT_EQ(Byte(2, 216), 0x22);
    EXPECT_TRUE(Find<QPushButton>("BitBtn5")->isEnabled());

    // Version 3 keypads: bits 6 and 7 of byte 217 are backlight options.
    EXPECT_EQ(Find<QCheckBox>("CB6")->text(), U("dźwięki: głośniej"));
    EXPECT_EQ(Find<QCheckBox>("CB7")->text(), U("dźwięki: wyższy ton"));
    // Byte 1 of the image is a character, not a number; '3' switches both captions. Keypad 1 has
    // no '3' there, so going back to it brings the sound captions.
    LcdData[1][1] = '3';
    page->PageControl1Change();
    EXPECT_EQ(Find<QCheckBox>("CB6")->text(), U("stałe podświetlenie"));
    EXPECT_EQ(Find<QCheckBox>("CB7")->text(), U("długi czas podświetlania"));
    Keypad(1);
    EXPECT_EQ(Find<QCheckBox>("CB6")->text(), U("dźwięki: głośniej")) << "the tab switch refills";
}

TEST_F(LcdPageTest, TheInputDisplayButtonFollowsTheZoneStateMessage)
{
    auto* rg1 = Find<TRadioGroup>("RG1");
    auto* btn = Find<QPushButton>("BitBtn5");
    for (int item : {0, 1, 2, 3, 1}) {
        rg1->Click(item);
        EXPECT_EQ(btn->isEnabled(), item >= 2) << item;
    }
    LcdData[0][216] = 3;
    page->PageControl1Change();
    EXPECT_TRUE(btn->isEnabled());

    // It opens the dialog on the selected keypad.
    TFormLcdWe dialog;
    // The button reaches the dialog through this global. It points at a local object, so it is
    // cleared before the test ends.
    FormLcdWe = &dialog;
    Keypad(4);
    LcdData[3][216] = 2;
    page->PageControl1Change();
    // This has to exist before the click: the dialog is modal, and click() does not return until
    // something closes it.
    ModalCloser closer;
    btn->click();
    FormLcdWe = nullptr;
    EXPECT_EQ(closer.shown, QStringList{QStringLiteral("FormLcdWe")});
    EXPECT_EQ(dialog.Tag, 4);
    EXPECT_EQ(dialog.windowTitle(), U("Wyświetlanie wejść"));
    EXPECT_TRUE(dialog.PanelStyle());
}

TEST_F(LcdPageTest, NamesAndMessagesLandAtTheirOffsets)
{
    // A name takes 16 bytes, so row 16 of the inputs is 15 * 16 = 240 past 1174. The four user
    // grids are one run of 52 names, 13 to a grid: row 13 of SGU2 is index 13 + 12 = 25, at 262 +
    // 400. The rows of SGkom have offsets of their own with no such step.
    const struct {
        int subPage;
        const char* grid;
        int row;
        int offset;
    } cases[] = {
        {1, "SGwe", 1, 1174},  {1, "SGwe", 16, 1174 + 240}, {1, "SGstr", 4, 1094 + 48}, {1, "SGwy", 6, 1430 + 80},
        {1, "SGkom", 1, 4},    {1, "SGkom", 2, 246},        {1, "SGkom", 10, 1158},     {1, "SGkom", 15, 1532},
        {1, "SGkom", 17, 164}, {2, "SGU1", 1, 262},         {2, "SGU2", 13, 262 + 16 * 25},
        {2, "SGU3", 1, 262 + 416}, {2, "SGU4", 13, 262 + 16 * 51},
    };
    Keypad(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grid << " row " << c.row);
        SubPage(c.subPage);
        const QString text = QStringLiteral("Ab%1 x").arg(c.row);
        Type(Grid(c.grid), 1, c.row, text);
        EXPECT_EQ(Bytes(2, c.offset, 16), Stored(text));
        EXPECT_EQ(Grid(c.grid)->Cells(1, c.row), LcdNameText(LcdImage(2), c.offset, 1));
        EXPECT_EQ(Bytes(1, c.offset, 16), QByteArray(16, '\0')) << "only the selected keypad";
    }
    SubPage(1);
    EXPECT_EQ(Grid("SGkom")->Cells(0, 15), U("Są zablokowane wejścia"));
    EXPECT_EQ(Grid("SGkom")->Cells(0, 16), U("Stan awari"));
    EXPECT_EQ(Grid("SGstr")->Cells(0, 3), QStringLiteral(" C"));
    SubPage(2);
    EXPECT_EQ(Grid("SGU2")->Cells(0, 1), QStringLiteral(" M"));
    EXPECT_EQ(Grid("SGU2")->Cells(0, 13), QStringLiteral("12"));
}

TEST_F(LcdPageTest, SwitchingTheKeypadTabRefillsTheNamesFromThatImage)
{
    WriteLcdName(LcdImage(1), LcdInputNamesOffset, 1, QStringLiteral("Pierwsza"));
    WriteLcdName(LcdImage(3), LcdInputNamesOffset, 1, QStringLiteral("Trzecia"));
    SubPage(1);
    // Names come back filled up to 16 characters with blanks, so Pierwsza is followed by eight.
    EXPECT_EQ(Grid("SGwe")->Cells(1, 1), QStringLiteral("Pierwsza        "));
    Keypad(3);
    EXPECT_EQ(Grid("SGwe")->Cells(1, 1), QStringLiteral("Trzecia         "));
    // Typing after the switch must reach keypad 3; a page still tied to the former image would
    // overwrite Pierwsza.
    Type(Grid("SGwe"), 1, 1, QStringLiteral("Nowa"));
    EXPECT_EQ(LcdNameText(LcdImage(3), LcdInputNamesOffset, 1), QStringLiteral("Nowa            "));
    EXPECT_EQ(LcdNameText(LcdImage(1), LcdInputNamesOffset, 1), QStringLiteral("Pierwsza        "));
}

TEST_F(LcdPageTest, RawPageShowsEveryByteOfTheChosenKeypad)
{
    for (int i = 0; i < kKeypadImageSize; ++i) LcdData[3][size_t(i)] = uint8_t(i);
    LcdData[3][2047] = 'z';
    auto* raw = form->findChild<HalkLcdRawPage*>();
    ASSERT_TRUE(raw);
    Find<QTabBar>("TC1")->setCurrentIndex(3);
    TStringGrid* sg = Grid("SG1");
    // A heading row and 128 rows of 16 bytes; column 17 holds the same bytes as text. Cell (11, 2)
    // is offset 16 + 10 = 26 and cell (16, 128) is 127 * 16 + 15 = 2047, the z.
    EXPECT_EQ(sg->RowCount(), 129);
    EXPECT_EQ(sg->ColCount(), 18);
    EXPECT_EQ(sg->Cells(1, 1), QStringLiteral("00"));
    EXPECT_EQ(sg->Cells(11, 2), QStringLiteral("1A"));
    EXPECT_EQ(sg->Cells(16, 128), QStringLiteral("7A"));
    EXPECT_EQ(sg->Cells(17, 128), PrintableText(LcdData[3].data() + 2032, 16));
    EXPECT_TRUE(sg->Cells(17, 128).endsWith(u'z'));
    EXPECT_TRUE(sg->Cells(0, 5).isEmpty());
    EXPECT_FALSE(sg->CellEditor());
}

TEST_F(LcdPageTest, TransferButtonsCheckTheRightsAndTheLinkState)
{
    MemoryLinkPort port;
    SetActiveLink(&port);
    RsPortSettings.Open = 1;
    // User 3 may read, while user 4 has neither reading nor writing, so the two buttons can be
    // told apart by the right they ask for.
    UserTable[3] = ProgramUser{QStringLiteral("odczyt"), QStringLiteral("Odczyt"), uint16_t(rtRead)};
    UserTable[4] = ProgramUser{QStringLiteral("nic"), QStringLiteral("Nic"), uint16_t(rtAll & ~(rtRead | rtWrite))};
    const struct {
        int user;
        const char* button;
        bool starts;
    } cases[] = {
        {4, "BitBtn1", false}, {4, "BitBtn2", false}, {3, "BitBtn2", false}, {3, "BitBtn1", true}, {1, "BitBtn2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " user " << c.user);
        MessageRecorder rec;
        LoggedUser = c.user;
        port.ClearSent();
        CommState = csIdle;
        // click() on a disabled button does nothing, so without this a refused case could pass
        // with no check of the rights.
        Find<QPushButton>(c.button)->setEnabled(true); // whatever the idle handler set
        Find<QPushButton>(c.button)->click();
        EXPECT_EQ(CommState, c.starts ? (c.button[6] == '1' ? csLcdRead : csLcdWrite) : csIdle);
        EXPECT_EQ(port.Sent().size(), c.starts ? 1u : 0u);
        EXPECT_EQ(rec.Texts().trimmed(), c.starts ? QString() : U("Brak uprawnień do tej operacji.")) << qPrintable(rec.Texts());
    }
    // Only from the idle link; "Przerwij" ends only a keypad transfer.
    CommState = csRsRead;
    // A transfer of another kind holds the link, so the read button must neither send nor change
    // the state.
    port.ClearSent();
    Find<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(CommState, csRsRead);
    EXPECT_TRUE(port.Sent().empty());
    Find<QPushButton>("BitBtn3")->setEnabled(true);
    Find<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(CommState, csRsRead);
    CommState = csLcdWrite;
    Find<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(CommState, csIdle);
}

// ---- The input display dialog ------------------------------------------------

namespace {

class LcdInputDialogTest : public LcdPageTest {
protected:
    // The dialog is hidden first, because show() on a visible one would not run its showing again
    // for the new keypad and style. Tag and the style byte have to be set before show().
    void ShowDialog(int keypad, int style)
    {
        dialog.hide();
        LcdData[size_t(keypad - 1)][216] = uint8_t(style);
        dialog.Tag = keypad;
        dialog.show();
    }
    TStringGrid* DialogGrid(const char* name) { return dialog.findChild<TStringGrid*>(QString::fromLatin1(name)); }
    TFormLcdWe dialog;
};

} // namespace

// The style shown chooses the grids; the dialog has the style's designed
// size (230 x 250 for the panel's, 348 x 341 for the keypad's) or more where
// its texts and grids need it, holds them whole, and OK stands 113 pixels
// from its right edge and 60 from its bottom, covering none of them.
TEST_F(LcdInputDialogTest, TheStyleChoosesTheGridsAndTheSize)
{
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    // Run for both styles: the size is fixed and at least the designed one, the listed widgets lie
    // inside it, and OK covers none of them. At exactly 230 x 250, OK would stand at (117, 190).
    const auto expectHeld = [&](std::initializer_list<QWidget*> shown, QSize designed) {
        EXPECT_GE(dialog.width(), designed.width());
        EXPECT_GE(dialog.height(), designed.height());
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed size";
        for (QWidget* w : shown) {
            // A widget's own position counts from its parent's corner, which need not be the
            // dialog's, so the corner is mapped to the dialog before comparing.
            const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            EXPECT_TRUE(dialog.rect().contains(r)) << w->objectName().toStdString();
            EXPECT_FALSE(r.intersects(ok->geometry())) << w->objectName().toStdString() << " under OK";
        }
        EXPECT_EQ(ok->pos(), QPoint(dialog.width() - 113, dialog.height() - 60));
    };
    ShowDialog(1, 2);
    auto* panel = dialog.findChild<QWidget*>(QStringLiteral("Panel1"));
    EXPECT_TRUE(dialog.PanelStyle());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(DialogGrid("StringGrid1")->isVisible());
    EXPECT_FALSE(DialogGrid("StringGrid2")->isVisible());
    expectHeld({panel, DialogGrid("StringGrid3"), DialogGrid("StringGrid4")}, QSize(230, 250));
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 1024);

    // The same dialog is switched from style 2 to 3, so what the first showing made visible has to
    // be hidden again.
    ShowDialog(1, 3);
    EXPECT_FALSE(dialog.PanelStyle());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(DialogGrid("StringGrid1")->isVisible());
    EXPECT_TRUE(DialogGrid("StringGrid2")->isVisible());
    expectHeld({DialogGrid("StringGrid1"), DialogGrid("StringGrid2")}, QSize(348, 341));
    EXPECT_GT(DialogGrid("StringGrid2")->x(), DialogGrid("StringGrid1")->geometry().right()) << "the symbols beside the choice";
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 1022);
}

TEST_F(LcdInputDialogTest, InputChoiceAndSymbolsLandAtTheirOffsets)
{
    WriteLcdName(LcdImage(2), LcdInputNamesOffset, 9, QStringLiteral("Okno"));
    LcdData[1][1531] = '#';
    ShowDialog(2, 3);
    TStringGrid* g1 = DialogGrid("StringGrid1");
    EXPECT_EQ(g1->Cells(0, 9), QStringLiteral(" 9: Okno            "));
    EXPECT_EQ(g1->Cells(0, 0), QStringLiteral("      Dla strefy:"));
    Key(g1, 2, 9, Qt::Key_Space); // input 9 of zone 2
    // A zone's choice is two bytes with one bit for an input, and the column is the zone. Input 9
    // is bit 0 of the second byte, 225 for zone 2; input 16 is bit 7, and zone 4 lies two zones on
    // at 229.
    EXPECT_EQ(LcdData[1][225], 0x01);
    EXPECT_EQ(g1->Cells(2, 9), QStringLiteral(" X"));
    Key(g1, 4, 16, Qt::Key_Space);
    EXPECT_EQ(LcdData[1][229], 0x80);
    Key(g1, 2, 9, Qt::Key_Space);
    EXPECT_EQ(LcdData[1][225], 0x00);

    TStringGrid* g2 = DialogGrid("StringGrid2");
    EXPECT_EQ(g2->Cells(1, 6), QStringLiteral("#"));
    EXPECT_EQ(g2->Cells(0, 1), U("Wejście OK"));
    Type(g2, 1, 6, QStringLiteral("*"));
    // A symbol is stored as one character, row 1 at 1526 and so row 6 at 1526 + 5 = 1531.
    EXPECT_EQ(LcdData[1][1531], '*');
    Type(g2, 1, 1, QStringLiteral(" "));
    EXPECT_EQ(LcdData[1][1526], ' ') << "a blank is a symbol too";

    // Emptying a symbol cell stores nothing, and says nothing.
    MessageRecorder rec;
    Type(g2, 1, 6, QString());
    EXPECT_EQ(LcdData[1][1531], '*');
    EXPECT_TRUE(rec.Messages().empty()) << qPrintable(rec.Texts());
}

TEST_F(LcdInputDialogTest, PanelStyleCountsAndStateSymbols)
{
    WriteLcdName(LcdImage(1), LcdZoneNamesOffset, 2, QStringLiteral("Biuro"));
    ShowDialog(1, 2);
    TStringGrid* g3 = DialogGrid("StringGrid3");
    EXPECT_EQ(g3->Cells(0, 2), QStringLiteral(" 2: Biuro           "));
    // 12 is the most this count takes: 13 is stored as 12 and the cell shows the corrected number.
    Type(g3, 1, 1, QStringLiteral("13"));
    EXPECT_EQ(LcdData[0][218], 12);
    EXPECT_EQ(g3->Cells(1, 1), QStringLiteral("12"));
    Type(g3, 1, 2, QStringLiteral("7"));
    EXPECT_EQ(LcdData[0][219], 7);

    TStringGrid* g4 = DialogGrid("StringGrid4");
    EXPECT_EQ(g4->Cells(0, 0), QStringLiteral(" 0"));
    Type(g4, 1, 1, QStringLiteral("A"));
    // The two offsets run against the columns: state 1 is at 213 and state 0 at 214.
    EXPECT_EQ(LcdData[0][213], 'A') << "column \" 1\": the symbol of state 1";
    Type(g4, 0, 1, QStringLiteral("-"));
    EXPECT_EQ(LcdData[0][214], '-');
    MessageRecorder rec;
    Type(g4, 0, 1, QString());
    EXPECT_EQ(LcdData[0][214], '-');
    EXPECT_TRUE(rec.Messages().empty());
}

// The captions that follow the keypad's version are the string table's (a
// language module's), and the sub-pages take the module's captions.
TEST_F(LcdPageTest, TheVersionsCaptionsAndTheSubPagesSpeakTheLanguage)
{
    const StringOverride sounds(kLcdSoundsText, QStringLiteral("sounds"));
    const StringOverride louder(kLcdLouderText, QStringLiteral("louder"));
    const StringOverride higher(kLcdHigherToneText, QStringLiteral("higher tone"));
    const StringOverride steady(kLcdSteadyBacklightText, QStringLiteral("steady backlight"));
    const StringOverride longer(kLcdLongBacklightText, QStringLiteral("long backlight time"));
    LcdData[1][1] = '2';
    Keypad(2);
    page->PageControl1Change();
    // The caption is put together from two texts with a colon between them, whereas the backlight
    // captions below are one text each.
    EXPECT_EQ(Find<QCheckBox>("CB6")->text(), QStringLiteral("sounds: louder"));
    EXPECT_EQ(Find<QCheckBox>("CB7")->text(), QStringLiteral("sounds: higher tone"));
    LcdData[1][1] = '3';
    page->PageControl1Change();
    EXPECT_EQ(Find<QCheckBox>("CB6")->text(), QStringLiteral("steady backlight"));
    EXPECT_EQ(Find<QCheckBox>("CB7")->text(), QStringLiteral("long backlight time"));

    LanguageModule module;
    QString why;
    ASSERT_TRUE(module.Parse("[form FormDn]\nTabSheet6\tOptions\nTabSheet4\tNames and messages\nTabSheet5\tUser names\n", &why))
        << why.toStdString();
    EXPECT_EQ(module.ApplyFormTexts(form), 3);
    auto* tabs = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Options"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Names and messages"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("User names"));
}
