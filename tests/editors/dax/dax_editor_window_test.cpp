// The Dax editor window and its first pages (options, names, inputs,
// zones) through the real TFormDax, for the data of types 98 and 100, with
// a definition file that moves the zone-B words.
#include "core/field_codecs.h"
#include "core/value_texts.h"
#include "dax_editor_support.h"
#include "editors/common/edit_controls.h"
#include "double_click.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace zel;
using namespace zel::test;

namespace {

class DaxEditorWindowTest : public DaxEditorTest {};

const char* const kPages[] = {"TabSheetInfo", "TabSheetOpc", "TabSheetLCD", "TabSheetWe", "TabSheetStr", "TabSheetWy"};

} // namespace

TEST_F(DaxEditorWindowTest, OpensOnTheInformationPageWithThePagesInTabOrder)
{
    OpenAs(100, QStringLiteral("TabSheetInfo"));
    auto* pc1 = Find<QTabWidget>("PC1");
    EXPECT_EQ(FormDax, static_cast<DaxEditorServices*>(form));
    EXPECT_EQ(pc1->currentWidget()->objectName(), QStringLiteral("TabSheetInfo"));
    QStringList captions;
    for (int i = 0; i < pc1->count(); ++i) captions << pc1->tabText(i);
    EXPECT_EQ(captions.mid(0, 5), (QStringList{U("Informacje"), U("Opcje"), U("Nazwy"), U("Wejścia"), U("Strefy")}));
    // The information memo shows InfoText.
    const char text[] = "Sklep przy rynku";
    std::copy(text, text + sizeof text - 1, InfoText.begin() + 1);
    form->FillInfoPage();
    EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QString::fromLatin1(text));
}

TEST_F(DaxEditorWindowTest, VersionGatesOfTheOptionsPage)
{
    // Per version: CB_4_4 enabled, the ring count's range, a stored ring
    // byte and what the spin shows for it.
    struct Case {
        int type;
        bool moduleBox;
        int min, max;
        uint8_t stored;
        int shown;
    } cases[] = {{98, false, 0, 7, 0x0C, 4}, {100, true, 1, 15, 0x00, 1}, {100, true, 1, 15, 0x3C, 12}};
    for (const Case& c : cases) {
        CloseEditor();
        UseVersion(c.type);
        PanelData[ee_swtch4.a] = 0x10; // bit 4: CB_4_4
        PanelData[ee_ilrng.a] = c.stored;
        PanelDataCopy = PanelData;
        Open(QStringLiteral("TabSheetOpc"));
        auto* box = Find<QCheckBox>("CB_4_4");
        EXPECT_EQ(box->isEnabled(), c.moduleBox) << c.type;
        EXPECT_TRUE(box->isChecked()) << c.type;
        auto* dz = Find<QSpinBox>("SE_dz");
        EXPECT_EQ(dz->minimum(), c.min) << c.type;
        EXPECT_EQ(dz->maximum(), c.max) << c.type;
        EXPECT_EQ(dz->value(), c.shown) << c.type;
        // Shown, not stored: the byte stays until the user changes it.
        EXPECT_EQ(PanelData[ee_ilrng.a], c.stored) << c.type;
        EXPECT_FALSE(Marked(dz)) << c.type;
        dz->setValue(c.max);
        EXPECT_EQ(PanelData[ee_ilrng.a], c.max) << c.type;
        EXPECT_TRUE(Marked(dz)) << c.type;
        PanelData.fill(0);
        PanelDataCopy.fill(0);
    }
}

TEST_F(DaxEditorWindowTest, OptionControlsStoreAtTheirParametersAndMark)
{
    for (int type : {98, 100}) {
        CloseEditor();
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        OpenAs(type, QStringLiteral("TabSheetOpc"));
        struct Case {
            const char* control;
            int value; // check box: -1 click; radio group: item; spin: value
            const ParamDef* param;
            int expected;
        } cases[] = {
            {"CheckBox1", -1, &ee_swtch4, 0x80},  {"CheckBox3", -1, &ee_swtch1, 0x80},
            {"CheckBox11", -1, &ee_swtch2, 0x01}, {"CheckBox12", -1, &ee_swtch3, 0x20},
            {"CheckBox31", -1, &ee_swtch4, 0xC0}, {"CheckBox32", -1, &_OpcjeSystem5, 0x80},
            {"CheckBox33", -1, &_OpcjeSystem5, 0xC0}, {"RG_TP", 1, &ee_swtch2, 0x41},
            {"RG_PRatio", 1, &ee_swtch4, 0xE0},   {"RG_56", 2, &ee_swtch3, 0x22},
            {"SE_tdel", 25, &tawl_min, 0x25},     {"SpinEdit_kor", -5, &kor_RTC, 0x85},
        };
        for (const Case& c : cases) {
            QWidget* w = Find<QWidget>(c.control);
            if (auto* b = qobject_cast<QCheckBox*>(w)) b->click();
            else if (auto* g = qobject_cast<TRadioGroup*>(w)) g->Click(c.value);
            else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(c.value);
            EXPECT_EQ(PanelData[c.param->a], c.expected) << type << " " << c.control;
            EXPECT_TRUE(Marked(w)) << type << " " << c.control;
        }
        // "Format UA" sets option byte 2 bit 1 with byte 3 bit 1, byte 3
        // bit 0 left alone.
        EXPECT_EQ(PanelData[ee_swtch2.a] & 0x02, 0x02);
        PanelData[ee_swtch3.a] |= 0x01;
        Find<TRadioGroup>("RG_56")->Click(0);
        EXPECT_EQ(PanelData[ee_swtch3.a] & 0x03, 0x01) << type;
        EXPECT_EQ(PanelData[ee_swtch2.a] & 0x02, 0) << type;
    }
}

TEST_F(DaxEditorWindowTest, TimersOfferTheDaxFunctionsAndRefuseTheOnesItLacks)
{
    OpenAs(100, QStringLiteral("TabSheetOpc"));
    TStringGrid* tmr = Grid("SG_TMR");
    auto* list = Find<QListWidget>("ListBox1");
    Type(tmr, 1, 1, QStringLiteral("0730"));
    EXPECT_EQ(PanelData[timer_0.a], 0x07);
    EXPECT_EQ(PanelData[timer_0.a + 1], 0x30);
    EXPECT_TRUE(Marked(tmr, 1, 1));
    // Function 7: timers 1 and 2 name their zone, 3 and 4 have none.
    Type(tmr, 3, 1, QStringLiteral("7"));
    Type(tmr, 3, 3, QStringLiteral("7"));
    EXPECT_EQ(PanelData[tim_fun.a], 0x70);
    EXPECT_EQ(PanelData[tim_fun.a + 1], 0x70);
    EXPECT_EQ(tmr->Cells(3, 1), TimerFunctionTextDax(7, true) + QStringLiteral(" A"));
    EXPECT_EQ(tmr->Cells(3, 3), QStringLiteral("7: ------"));
    // B (11) and A (10) are no Dax timer functions: nothing is stored.
    Type(tmr, 3, 2, QStringLiteral("B"));
    Type(tmr, 3, 4, QStringLiteral("A"));
    EXPECT_EQ(PanelData[tim_fun.a], 0x70);
    EXPECT_EQ(PanelData[tim_fun.a + 1], 0x70);
    Pick(tmr, 3, 2, list, 9);
    EXPECT_EQ(PanelData[tim_fun.a], 0x79);
    Key(tmr, 3, 4, Qt::Key_Menu);
    EXPECT_EQ(list->count(), 10);
    QTest::keyClick(list, Qt::Key_Escape);
}

TEST_F(DaxEditorWindowTest, ServicePasswordAndCodesFollowTheRights)
{
    LoggedUser = 2; // no right to the communication codes
    OpenAs(100, QStringLiteral("TabSheetOpc"));
    EXPECT_FALSE(Find<QLineEdit>("Edit2")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("Edit3")->isEnabled());
    auto* password = Find<QLineEdit>("Edit4");
    TypeInto(password, QStringLiteral("4x7"));
    const uint8_t expected[6] = {4, 7, 10, 10, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PanelData[haslo_serw.a + i], expected[i]) << i;
    // Only the main user sees the service password in clear.
    auto* reveal = Find<QToolButton>("SpeedButton3");
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    LoggedUser = 1;
    form->PC1Change();
    EXPECT_TRUE(Find<QLineEdit>("Edit2")->isEnabled());
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(DaxEditorWindowTest, InputsGridStoresEachColumnAtItsParameter)
{
    for (int type : {98, 100}) {
        CloseEditor();
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        OpenAs(type, QStringLiteral("TabSheetWe"));
        TStringGrid* grid = Grid("SG_we");
        struct Case {
            int col, row;
            const char* typed; // nullptr: space on a bit cell
            const ParamDef* param;
            int offset;
            int expected;
            const char* shown;
        } cases[] = {
            {1, 3, nullptr, &we_strefy0, 0, 0x04, " X"},
            {2, 8, nullptr, &we_strefy1, 0, 0x80, " X"}, // the moved zone-B byte
            {3, 1, "100", &czulosc_we, 0, 6, "96 ms."},
            {4, 2, "9", &typ_czujnik, 1, 5, "5: 2EOL/NO"},
            {5, 3, "25", &typ_wejscia, 2, 0x19, nullptr},
            {6, 4, "45", &czas_na_we, 3, 0x45, "45 sek."},
            {7, 5, nullptr, &opcje_we, 4, 0x80, " X"},
            {14, 6, nullptr, &opcje_we, 5, 0x01, " X"},
        };
        for (const Case& c : cases) {
            if (c.typed) Type(grid, c.col, c.row, QString::fromLatin1(c.typed));
            else Key(grid, c.col, c.row, Qt::Key_Space);
            EXPECT_EQ(PanelData[c.param->a + c.offset], c.expected) << type << " " << c.col << "," << c.row;
            if (c.shown) {
                EXPECT_EQ(grid->Cells(c.col, c.row), U(c.shown)) << c.col << "," << c.row;
            }
            EXPECT_TRUE(Marked(grid, c.col, c.row)) << c.col << "," << c.row;
        }
        EXPECT_EQ(grid->Cells(5, 3), ReactionTypeText(19, true));
        // The byte after we_strefy0 is not zone B here: it stays.
        EXPECT_EQ(PanelData[we_strefy0.a + 1], 0) << type;
        // The reaction pick list offers 20 types on every version.
        auto* list = Find<QListWidget>("ChListBox");
        Key(grid, 5, 1, Qt::Key_Menu);
        EXPECT_EQ(list->count(), 20) << type;
        QTest::keyClick(list, Qt::Key_Escape);
    }
}

TEST_F(DaxEditorWindowTest, ControlInputGroupsKeepTheOtherBits)
{
    UseVersion(100);
    PanelData[fun_aux.a] = 0x8F;
    PanelDataCopy = PanelData;
    Open(QStringLiteral("TabSheetWe"));
    auto* function = Find<TRadioGroup>("RG_CTLf");
    auto* range = Find<TRadioGroup>("RG_CTLz");
    EXPECT_EQ(function->ItemIndex(), 0);
    EXPECT_EQ(range->ItemIndex(), 3);
    EXPECT_EQ(PanelData[fun_aux.a], 0x8F);
    EXPECT_FALSE(Marked(function));
    EXPECT_FALSE(Marked(range));
    function->Click(7); // "Kasuje alarm"
    EXPECT_EQ(PanelData[fun_aux.a], 0xFF);
    EXPECT_TRUE(Marked(function));
    EXPECT_FALSE(Marked(range));
    range->Click(1);
    EXPECT_EQ(PanelData[fun_aux.a], 0xFD);
}

TEST_F(DaxEditorWindowTest, ZonesGridRowsAreTheirOwnParameters)
{
    for (int type : {98, 100}) {
        CloseEditor();
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        OpenAs(type, QStringLiteral("TabSheetStr"));
        TStringGrid* grid = Grid("SG_Str");
        struct Case {
            int col, row;
            const ParamDef* param;
            int expected;
            const char* shown;
        } cases[] = {
            {1, 1, &we_strefy0, 0x01, " X"}, {2, 2, &we_blkc_s0, 0x02, " x"}, {3, 3, &we_blks_s0, 0x04, " x"},
            {8, 4, &we_strefy1, 0x80, " X"}, {5, 5, &we_blkc_s1, 0x10, " x"}, {6, 6, &we_blks_s1, 0x20, " x"},
        };
        for (const Case& c : cases) {
            Key(grid, c.col, c.row, Qt::Key_Space);
            EXPECT_EQ(PanelData[c.param->a], c.expected) << type << " row " << c.row;
            EXPECT_EQ(grid->ShownText(c.col, c.row), U(c.shown)) << type << " row " << c.row;
            EXPECT_TRUE(Marked(grid, c.col, c.row)) << type << " row " << c.row;
            EXPECT_FALSE(Marked(grid, c.col == 1 ? 2 : 1, c.row)) << type << " row " << c.row;
        }
        // Zone and keypad option boxes; the hidden box of bit 3 keeps it.
        PanelData[opc_man.a] = 0x08;
        PanelDataCopy[opc_man.a] = 0x08;
        form->PC1Change();
        Find<QCheckBox>("CheckBox21")->click();
        Find<QCheckBox>("CheckBox29")->click();
        EXPECT_EQ(PanelData[opc_man.a], 0x88) << type;
        EXPECT_EQ(PanelData[sygn_man.a], 0x80) << type;
        EXPECT_FALSE(Find<QCheckBox>("CheckBox17")->isVisible());
    }
}

TEST_F(DaxEditorWindowTest, NamesPageShowsDefaultNamesWithoutWritingThem)
{
    OpenAs(100, QStringLiteral("TabSheetLCD"));
    const auto lcd = LcdData[0];
    TStringGrid* inputs = Grid("SGwe");
    TStringGrid* outputs = Grid("SGwy");
    TStringGrid* zones = Grid("SGstr");
    TStringGrid* users = Grid("SGusr");
    EXPECT_EQ(inputs->Cells(1, 1), U("Wejście 1"));
    EXPECT_EQ(inputs->Cells(1, 8), U("Wejście 8"));
    EXPECT_EQ(outputs->Cells(1, 5), U("Wyjście 5"));
    EXPECT_EQ(zones->Cells(1, 2), U("Strefa  B"));
    EXPECT_EQ(users->Cells(1, 1), U("Użytkownik  M"));
    EXPECT_EQ(users->Cells(1, 10), U("Użytkownik  9"));
    EXPECT_EQ(users->Cells(1, 13), U("Użytkownik 12"));
    EXPECT_EQ(users->Cells(0, 11), U("10"));
    // Shown, not stored.
    EXPECT_EQ(LcdData[0], lcd);
    // A name typed by the user is stored in the first keypad image.
    Type(users, 1, 13, QStringLiteral("Kowalski"));
    EXPECT_EQ(LcdNameText(LcdData[0], LcdUserNamesOffset, 13).trimmed(), QStringLiteral("Kowalski"));
    EXPECT_EQ(LcdData[0][LcdUserNamesOffset + 192], 'K');
    // A one-character name stays as it is; the inputs page shows it.
    Type(inputs, 1, 2, QStringLiteral("Q"));
    form->ShowPage(QStringLiteral("TabSheetWe"));
    EXPECT_EQ(Grid("SG_we")->Cells(0, 2).trimmed(), QStringLiteral("2: Q"));
    form->ShowPage(QStringLiteral("TabSheetLCD"));
    EXPECT_EQ(inputs->Cells(1, 2).trimmed(), QStringLiteral("Q"));
}

TEST_F(DaxEditorWindowTest, ShowingEveryPageChangesNoByte)
{
    for (int type : {98, 100}) {
        CloseEditor();
        UseVersion(type);
        // Bytes that no control shows in their own form: a ring count
        // beyond the range, a delay and a clock correction that are no
        // BCD, a service password with a stray byte, odd option bits.
        for (int i = 0; i < kPanelDataSize; ++i) PanelData[size_t(i)] = uint8_t(i * 37 + 11);
        PanelData[ee_ilrng.a] = 0x00;
        PanelData[tawl_min.a] = 0xAB;
        PanelData[kor_RTC.a] = 0x7F;
        PanelData[haslo_serw.a + 1] = 0x0E;
        PanelData[tel_dwnl.a] = 0xA1;
        PanelDataCopy = PanelData;
        for (int i = 0; i < 3; ++i) LcdData[0][size_t(LcdInputNamesOffset + i)] = uint8_t('a' + i);
        const auto image = PanelData;
        const auto lcd = LcdData;
        for (const char* page : kPages) {
            Open(QString::fromLatin1(page));
            EXPECT_EQ(PanelData, image) << type << " " << page;
            EXPECT_EQ(LcdData, lcd) << type << " " << page;
        }
        // Nothing is marked where nothing changed.
        form->ShowPage(QStringLiteral("TabSheetStr"));
        EXPECT_FALSE(Marked(Grid("SG_Str"), 1, 1));
        form->ShowPage(QStringLiteral("TabSheetOpc"));
        EXPECT_FALSE(Marked(Find<QSpinBox>("SE_dz")));
    }
}

TEST_F(DaxEditorWindowTest, AParameterTheDefinitionFileLacksIsNeverReadOrWrittenAtTheLastByte)
{
    UseVersion(100);
    fun_aux.a = kParamUndefined;
    we_blks_s1.a = kParamUndefined;
    PanelData[kPanelDataSize - 1] = 0x33;
    PanelDataCopy = PanelData;
    MessageRecorder boxes;
    Open(QStringLiteral("TabSheetWe"));
    auto* function = Find<TRadioGroup>("RG_CTLf");
    EXPECT_FALSE(function->isEnabled());
    function->Click(5);
    form->ShowPage(QStringLiteral("TabSheetStr"));
    TStringGrid* zones = Grid("SG_Str");
    EXPECT_FALSE(zones->SelectCell(1, 6));
    QTest::keyClick(zones, Qt::Key_Space);
    EXPECT_EQ(PanelData[kPanelDataSize - 1], 0x33);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DaxEditorWindowTest, OutputsAreReachedThroughTheirOwnParameters)
{
    for (int type : {98, 100}) {
        CloseEditor();
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        UseVersion(type);
        // Output 3's fields are the parameters of output 3, wherever the
        // definition file puts them.
        typ_wy3.a = 200;
        lista_lwy3.a = 201;
        czas_wy3.a = 202;
        opcje_wy3.a = 203;
        Open(QStringLiteral("TabSheetWy"));
        TStringGrid* wy = Grid("SG_wy");
        TStringGrid* wzw = Grid("SG_wzw");
        EXPECT_EQ(wy->RowCount(), 6);
        EXPECT_EQ(wzw->RowCount(), 2);
        Type(wy, 1, 3, QStringLiteral("23")); // a function triggered by anything
        EXPECT_EQ(PanelData[200], 0x23) << type;
        Type(wy, 2, 3, QStringLiteral("45"));
        EXPECT_EQ(PanelData[202], 0x45) << type;
        Key(wy, 5, 3, Qt::Key_Space); // "min."
        EXPECT_EQ(PanelData[203], 0x20) << type;
        // Inputs 1 and 5 mark the one-byte input list.
        Select(wy, 1, 3);
        Find<QRadioButton>("RadioButton3")->click();
        Key(wzw, 0, 0, Qt::Key_Space);
        Key(wzw, 0, 1, Qt::Key_Space);
        EXPECT_EQ(PanelData[201], 0x11) << type;
        EXPECT_TRUE(wy->Cells(7, 3).startsWith(U("Wejścia:"))) << qPrintable(wy->Cells(7, 3));
        EXPECT_TRUE(Marked(wy, 7, 3));
        EXPECT_FALSE(Marked(wy, 7, 2));
        // Selecting another row and coming back keeps the list.
        Select(wy, 1, 1);
        Select(wy, 1, 3);
        EXPECT_EQ(PanelData[201], 0x11) << type;
        // The pick list offers all 42 functions.
        auto* list = Find<QListWidget>("ListBox2");
        Key(wy, 1, 2, Qt::Key_Menu);
        EXPECT_EQ(list->count(), 42);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_EQ(PanelData[typ_wy1.a + 2], 0) << "no arithmetic from output 1";
    }
}

TEST_F(DaxEditorWindowTest, UnderStrefyTheTriggerGridOffersTheTwoZonesOnly)
{
    UseVersion(100);
    FieldRef::Param(typ_wy1).SetByte(0, 0x01); // every kind of trigger
    PanelDataCopy = PanelData;
    Open(QStringLiteral("TabSheetWy"));
    TStringGrid* wzw = Grid("SG_wzw");
    Find<QRadioButton>("RadioButton2")->click();
    Key(wzw, 0, 0, Qt::Key_Space);
    Key(wzw, 1, 0, Qt::Key_Space);
    EXPECT_EQ(FieldRef::Param(opcje_wy1).Byte(), 0x03);
    // Zone cells end at B: the arrow key stays on B, the space toggles B.
    QTest::keyClick(wzw, Qt::Key_Right);
    QTest::keyClick(wzw, Qt::Key_Space);
    EXPECT_EQ(FieldRef::Param(opcje_wy1).Byte(), 0x01);
    EXPECT_EQ(Grid("SG_wy")->Cells(7, 1).trimmed(), QStringLiteral("Strefy:1"));
    const QColor face = wzw->palette().color(QPalette::Button);
    for (int c = 2; c <= 3; ++c) {
        EXPECT_FALSE(wzw->SelectCell(c, 0)) << c;
        EXPECT_EQ(wzw->CellColor(c, 0), face) << c;
    }
    EXPECT_FALSE(wzw->SelectCell(0, 1));
    EXPECT_EQ(wzw->CellColor(0, 0), QColor(255, 157, 15));
    EXPECT_EQ(wzw->CellColor(1, 0), wzw->palette().color(QPalette::Base));
}

TEST_F(DaxEditorWindowTest, HeadingsFollowTheirColumnsAndF1FindsEachTopic)
{
    OpenAs(100, QStringLiteral("TabSheetWe"));
    QApplication::processEvents();
    TStringGrid* grid = Grid("SG_we");
    auto* zones = Find<QLabel>("StaticText5");
    auto* options = Find<QLabel>("StaticText6");
    EXPECT_TRUE(zones->isVisible());
    EXPECT_TRUE(options->isVisible());
    EXPECT_LE(zones->geometry().bottom(), grid->geometry().top());
    EXPECT_GE(zones->geometry().top(), 0);
    EXPECT_LT(zones->geometry().right(), options->geometry().left());
    // Each framed heading spans its own columns of its grid, from 1 pixel
    // right of the first one's left edge to the last one's right edge.
    const struct {
        const char* page;
        const char* grid;
        const char* heading;
        int first, last;
    } spans[] = {{"TabSheetWe", "SG_we", "StaticText5", 1, 2},
                 {"TabSheetWe", "SG_we", "StaticText6", 7, 14},
                 {"TabSheetTel", "SG_tel", "StaticTextTel", 0, 1}};
    for (const auto& h : spans) {
        SCOPED_TRACE(h.heading);
        Open(QString::fromLatin1(h.page));
        QApplication::processEvents();
        TStringGrid* g = Grid(h.grid);
        auto* label = Find<QLabel>(h.heading);
        ASSERT_TRUE(g && label);
        ASSERT_TRUE(label->isVisible());
        EXPECT_EQ(label->parentWidget(), g->parentWidget());
        const int origin = g->x() + g->viewport()->x();
        EXPECT_EQ(label->x(), origin + g->columnViewportPosition(h.first) + 1);
        EXPECT_EQ(label->x() + label->width(),
                  origin + g->columnViewportPosition(h.last) + g->columnWidth(h.last) + 2);
        EXPECT_EQ(label->geometry().bottom() + 1, g->y()) << "just above the grid";
    }
    struct Case {
        const char* control;
        int context;
    } cases[] = {{"PC1", 600}, {"ChListBox", 635}, {"ListBox2", 655}, {"BitBtn7", 101}, {"DaxOptionsPage", 615},
                 {"DaxNamesPage", 620}, {"DaxInputsPage", 630}, {"DaxZonesPage", 640}, {"TabSheetMon", 660},
                 {"DaxCodesPage", 665}, {"DaxNotificationPage", 670}};
    for (const Case& c : cases) EXPECT_EQ(Find<QWidget>(c.control)->property("HelpContext").toInt(), c.context) << c.control;
}

TEST_F(DaxEditorWindowTest, InputsGridColumnsWidenToTheirTextsAndTheGridShowsThemAll)
{
    PanelData.fill(0);
    PanelDataCopy.fill(0);
    UseVersion(100);
    PanelData[typ_wejscia.a + 2] = 0x19; // the longest reaction text
    PanelData[czulosc_we.a] = 255;       // 4080 ms
    PanelDataCopy = PanelData;
    Open(QStringLiteral("TabSheetWe"));
    TStringGrid* grid = Grid("SG_we");
    const QFontMetrics fm(grid->font());
    const auto fits = [&] {
        int width = 2 * grid->frameWidth();
        for (int c = 0; c < grid->ColCount(); ++c) width += grid->columnWidth(c);
        return grid->width() == width;
    };
    // Every text is shown whole: no column is narrower than its widest
    // text, the zone columns share what their heading "Strefa" needs, and
    // the option bit columns keep their designed 20 pixels.
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString shown = grid->ShownText(c, r);
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(shown) + 2) << c << "," << r;
        }
    auto* zones = Find<QLabel>("StaticText5");
    EXPECT_GE(grid->columnWidth(1), std::max(17, fm.horizontalAdvance(QStringLiteral("A")) + 8));
    EXPECT_LE(std::abs(grid->columnWidth(1) - grid->columnWidth(2)), 1) << "the zone columns widen alike";
    EXPECT_GE(zones->contentsRect().width(), zones->fontMetrics().horizontalAdvance(zones->text()))
        << "the zone heading is whole";
    EXPECT_EQ(grid->columnWidth(14), std::max(20, fm.horizontalAdvance(QStringLiteral("RD")) + 8));
    EXPECT_TRUE(fits()) << "the grid grows with its columns";
    const QByteArray before(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);

    // A double click on a value column's heading fits it to its texts; on
    // a bit column's heading it changes nothing.
    const int y = grid->rowHeight(0) / 2;
    grid->setColumnWidth(3, 200);
    DoubleClick(grid->viewport(), QPoint(grid->columnViewportPosition(3) + 10, y));
    EXPECT_EQ(grid->columnWidth(3), fm.horizontalAdvance(grid->ShownText(3, 1)) + 5);
    const int bitWidth = grid->columnWidth(2);
    DoubleClick(grid->viewport(), QPoint(grid->columnViewportPosition(2) + 5, y));
    EXPECT_EQ(grid->columnWidth(2), bitWidth);
    EXPECT_TRUE(fits());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize), before);
}

TEST_F(DaxEditorWindowTest, ZonesGridDrawsTheLineBetweenZoneAAndZoneB)
{
    OpenAs(100, QStringLiteral("TabSheetStr"));
    TStringGrid* grid = Grid("SG_Str");
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const QPalette& pal = grid->palette();
    const int x = grid->columnViewportPosition(2) + grid->columnWidth(2) / 2;
    const auto at = [&](int y) { return image.pixel(x, y); };
    const QRgb white = QColor(Qt::white).rgb(), face = pal.color(QPalette::Button).rgb(),
               shadow = pal.color(QPalette::Dark).rgb();
    // The cell's own bottom, above the grid line.
    const auto bottom = [&](int row) { return grid->rowViewportPosition(row) + grid->rowHeight(row) - 2; };
    // Row 3 (the last of zone A): a white line at bottom - 2 and a
    // button-face band below it; row 4 starts with a shadow line.
    EXPECT_EQ(at(bottom(3) - 2), white);
    EXPECT_EQ(at(bottom(3) - 1), face);
    EXPECT_EQ(at(bottom(3)), face);
    EXPECT_EQ(at(grid->rowViewportPosition(4)), shadow);
    // The other rows have no such line.
    for (int row : {1, 2, 5}) {
        EXPECT_NE(at(bottom(row) - 1), face) << row;
        EXPECT_NE(at(grid->rowViewportPosition(row + 1)), shadow) << row;
    }
}
