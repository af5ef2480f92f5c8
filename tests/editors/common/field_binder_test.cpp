// The binder shared by the editors, tested once on a page of its own: every
// kind of control and cell it binds, the marking against PanelDataCopy, the
// store of every edit, the keys and pick lists of the grids, and the
// bound failures; and one binder over every kind of image (the panel, a
// keypad of LcdData, a module table).
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/value_texts.h"
#include "editors/common/lcd_name_cells.h"
#include "test_support.h"
#include "double_click.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>

using namespace zel;

namespace {

constexpr int kFlags = 10, kChoice = 11, kCount = 12, kPhone = 20, kBits = 40, kValues = 50;

class BinderPage : public QWidget {
public:
    BinderPage()
    {
        box = new QCheckBox(QStringLiteral("bit 3"), this);
        box->setObjectName(QStringLiteral("CB"));
        group = new TRadioGroup(QStringLiteral("RG"), QStringLiteral("Parity"),
                                {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")}, this);
        spin = new QSpinBox(this);
        spin->setObjectName(QStringLiteral("SE"));
        spin->setRange(0, 7);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ED"));
        gated = new QCheckBox(this);
        gated->setObjectName(QStringLiteral("CBgated"));
        missing = new QLineEdit(this);
        missing->setObjectName(QStringLiteral("EDmissing"));
        grid = new TStringGrid(3, 9, 1, 1, this);
        grid->setObjectName(QStringLiteral("SG"));
        grid->setGeometry(0, 100, 300, 200);
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("LB"));
    }
    QCheckBox* box;
    TRadioGroup* group;
    QSpinBox* spin;
    QLineEdit* edit;
    QCheckBox* gated;
    QLineEdit* missing;
    TStringGrid* grid;
    QListWidget* list;
};

class FieldBinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        outside.a = kOutside;
        page = std::make_unique<BinderPage>();
        page->resize(400, 400);

        ByteFormat line;
        line.mask = QStringLiteral("0");
        line.show = [](uint8_t b) { return LineTypeText(b, true); };
        line.parse = [](const QString& t) { return uint8_t(std::min<uint32_t>(NumberValue(t), 5)); };
        line.numberEditText = true;
        line.accepts = [](const QString& t) { return NumberValue(t) <= 5; };
        line.pickItems = [] { return NumberedItems(0, 5, LineTypeText); };
        CellCodec bits = BitCells([](GridCell c) { return BitRef{FieldRef::Fixed(kBits), c.row - 1}; });
        bits.usable = [](GridCell c) { return c.row != 4; };
        CellCodec values = ValueCells([](GridCell c) { return FieldRef::Fixed(kValues + c.row - 1); }, line);
        values.hint = [](GridCell) { return QStringLiteral("line types"); };

        binder = new FieldBinder(
            page.get(),
            {
                {QStringLiteral("CB"), BitFlag(FieldRef::Fixed(kFlags), 3)},
                {QStringLiteral("RG"), MaskedChoice(FieldRef::Fixed(kChoice), 0x03, {0, 2, 3}), {}, kFillStores},
                {QStringLiteral("SE"), NumberBits(FieldRef::Fixed(kCount), 0, 0x07, 0xFF, 0xFF), {}, kFillStores},
                {QStringLiteral("ED"), PhoneNumber(FieldRef::Fixed(kPhone), [] { return true; }), {}, kFillStores},
                {QStringLiteral("CBgated"), BitFlag(FieldRef::Fixed(kFlags), 0), [] { return gateOpen; }},
                {QStringLiteral("EDmissing"), PhoneNumber(FieldRef::Param(outside, 0), {})},
            },
            {GridRows{QStringLiteral("SG"),
                      {{1, 1, 1, 8, bits}, {2, 2, 1, 8, values}},
                      QStringLiteral("LB"),
                      [this](GridCell c) { edits.push_back(c); }}});
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        ResetGlobals();
    }
    // Fills with one error box expected for the field that runs out of the image.
    void Fill()
    {
        test::MessageRecorder boxes;
        binder->Fill();
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
        EXPECT_TRUE(boxes.Messages()[0].text.startsWith(RangeErrorText()));
    }
    static bool Marked(QWidget* w) { return FieldBinder::MarkColour(w) == ChangedColor; }
    bool CellMarked(int c, int r) const { return page->grid->CellColor(c, r) == ChangedColor; }
    void KeyOnCell(int c, int r, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        page->grid->setFocus();
        ASSERT_TRUE(page->grid->SelectCell(c, r));
        QTest::keyClick(page->grid, key, mods);
    }

    static inline bool gateOpen = true;
    // A telephone number of 8 bytes from byte 1020 on: it runs out of the image.
    static constexpr uint16_t kOutside = kPanelDataSize - 4;
    ParamDef outside{QStringLiteral("outside_param"), kOutside};
    std::unique_ptr<BinderPage> page;
    FieldBinder* binder = nullptr;
    std::vector<GridCell> edits;
};

} // namespace

TEST_F(FieldBinderTest, FillShowsTheImageAndMarksWhatDiffersFromTheCopy)
{
    PanelData[kFlags] = PanelDataCopy[kFlags] = 0x08;
    PanelData[kChoice] = 0x02; // "odd"; the copy holds "none"
    PanelData[kCount] = PanelDataCopy[kCount] = 5;
    PanelData[kBits] = 0x01;
    PanelDataCopy[kBits] = 0x03;
    PanelData[kValues + 2] = PanelDataCopy[kValues + 2] = 3;
    Fill();

    EXPECT_TRUE(page->box->isChecked());
    EXPECT_FALSE(Marked(page->box));
    EXPECT_EQ(FieldBinder::MarkColour(page->box), QApplication::palette(page->box).color(QPalette::Window));
    EXPECT_EQ(page->group->ItemIndex(), 1);
    EXPECT_TRUE(Marked(page->group));
    EXPECT_EQ(page->spin->value(), 5);
    EXPECT_FALSE(Marked(page->spin));
    EXPECT_EQ(page->grid->Cells(1, 1), kFlagCellText);
    EXPECT_EQ(page->grid->Cells(1, 2), QString());
    EXPECT_FALSE(CellMarked(1, 1));
    EXPECT_TRUE(CellMarked(1, 2)); // bit 1 only in the copy
    EXPECT_EQ(page->grid->Cells(2, 3), LineTypeText(3, true));
    EXPECT_EQ(page->missing->text(), kFieldPlaceholder);
}

TEST_F(FieldBinderTest, EveryEditIsStoredAtOnceAndEditedBackIsUnmarked)
{
    for (int i = 0; i < 8; ++i) PanelData[kPhone + i] = PanelDataCopy[kPhone + i] = 0xAA; // no number
    Fill();
    page->box->click();
    EXPECT_EQ(PanelData[kFlags], 0x08);
    EXPECT_TRUE(Marked(page->box));
    page->box->click();
    EXPECT_EQ(PanelData[kFlags], 0x00);
    EXPECT_FALSE(Marked(page->box));

    page->group->Click(2);
    EXPECT_EQ(PanelData[kChoice], 0x03);
    EXPECT_TRUE(Marked(page->group));
    page->group->Click(0);
    EXPECT_EQ(PanelData[kChoice], 0x00);
    EXPECT_FALSE(Marked(page->group));

    page->spin->setValue(6); // a spin edit stores on every change
    EXPECT_EQ(PanelData[kCount], 6);
    EXPECT_TRUE(Marked(page->spin));

    page->edit->setFocus();
    page->edit->selectAll();
    QTest::keyClicks(page->edit, QStringLiteral("12*"));
    EXPECT_EQ(PanelData[kPhone], 0x21);
    EXPECT_EQ(PanelData[kPhone + 1], 0x0A); // "*" is A0, low nibble first
    EXPECT_TRUE(Marked(page->edit));
    QTest::keyClick(page->edit, Qt::Key_Backspace);
    QTest::keyClick(page->edit, Qt::Key_Backspace);
    QTest::keyClick(page->edit, Qt::Key_Backspace);
    EXPECT_FALSE(Marked(page->edit)); // back to the copy's empty number
}

TEST_F(FieldBinderTest, FillStoresOnlyWhereTheRowSaysAndDisabledControlsKeepTheirState)
{
    PanelData[kChoice] = PanelDataCopy[kChoice] = 0x01; // bit 0 alone shows "none"
    PanelData[kCount] = PanelDataCopy[kCount] = 0xF3;
    PanelData[kFlags] = PanelDataCopy[kFlags] = 0x01;
    gateOpen = false;
    page->gated->setChecked(false);
    Fill();
    gateOpen = true;

    EXPECT_EQ(PanelData[kChoice], 0x00);
    EXPECT_TRUE(Marked(page->group));
    EXPECT_EQ(PanelData[kCount], 0x03); // the spin keeps the low three bits
    EXPECT_EQ(page->spin->value(), 3);
    EXPECT_TRUE(Marked(page->spin));
    EXPECT_FALSE(page->gated->isEnabled());
    EXPECT_FALSE(page->gated->isChecked()); // not filled while disabled
    EXPECT_EQ(PanelData[kFlags], 0x01);
}

TEST_F(FieldBinderTest, AFieldOutsideTheImageShowsAPlaceholderOnceAndTakesNoEdit)
{
    for (int i = kOutside; i < kPanelDataSize; ++i) PanelData[size_t(i)] = 0x5A;
    Fill(); // one box for the fill, whatever fails
    EXPECT_EQ(binder->FillFailures(), 1);
    EXPECT_TRUE(page->missing->isEnabled());

    test::MessageRecorder boxes;
    binder->Refresh();
    page->missing->setFocus();
    QTest::keyClicks(page->missing, QStringLiteral("123"));
    EXPECT_TRUE(boxes.Messages().empty());
    for (int i = kOutside; i < kPanelDataSize; ++i) EXPECT_EQ(PanelData[size_t(i)], 0x5A) << i; // left alone
}

TEST(FieldBinderAbsent, AFieldTheVersionDoesNotDefineIsShownAbsentWithoutABox)
{
    ResetGlobals();
    ParamDef param{QStringLiteral("later_param"), kParamUndefined};
    QWidget page;
    auto* edit = new QLineEdit(QStringLiteral("old"), &page);
    edit->setObjectName(QStringLiteral("ED"));
    auto* box = new QCheckBox(&page);
    box->setObjectName(QStringLiteral("CB"));
    box->setChecked(true);
    auto* grid = new TStringGrid(2, 3, 1, 1, &page);
    grid->setObjectName(QStringLiteral("SG"));
    CellCodec values = ValueCells([&param](GridCell c) { return FieldRef::Param(param, c.row - 1); },
                                  DecimalFormat(QStringLiteral("990"), 255));
    CellCodec bits = BitCells([&param](GridCell) { return BitRef{FieldRef::Param(param), 0}; });
    auto* binder = new FieldBinder(&page,
                                   {{QStringLiteral("ED"), PhoneNumber(FieldRef::Param(param), {}), {}, kFillStores},
                                    {QStringLiteral("CB"), BitFlag(FieldRef::Param(param), 1), {}, kFillStores}},
                                   {GridRows{QStringLiteral("SG"), {{1, 1, 1, 1, values}, {1, 1, 2, 2, bits}}}});
    page.show();
    PanelData[kPanelDataSize - 1] = 0x5A;
    const auto before = PanelData;
    {
        test::MessageRecorder boxes;
        binder->Fill();
        binder->Fill();
        EXPECT_TRUE(boxes.Messages().empty());
    }
    EXPECT_EQ(binder->FillFailures(), 0);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    for (int r : {1, 2}) {
        EXPECT_EQ(grid->Cells(1, r), QString()) << r;
        EXPECT_EQ(grid->CellColor(1, r), grid->palette().color(QPalette::Button)) << r;
        EXPECT_FALSE(grid->SelectCell(1, r)) << r;
    }
    EXPECT_EQ(PanelData, before); // nothing stored, not even at offset 1023

    // Data of a version that has the field: shown and edited again.
    param.a = 100;
    PanelData[100] = 7;
    PanelData[101] = 9;
    binder->Fill();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("7"));
    EXPECT_EQ(grid->Cells(1, 2), kFlagCellText);
    EXPECT_TRUE(grid->SelectCell(1, 1));
    ResetGlobals();
}

TEST_F(FieldBinderTest, SpaceAndDoubleClickToggleABitCell)
{
    Fill();
    KeyOnCell(1, 2, Qt::Key_Space);
    EXPECT_EQ(PanelData[kBits], 0x02);
    EXPECT_EQ(page->grid->Cells(1, 2), kFlagCellText);
    EXPECT_TRUE(CellMarked(1, 2));
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), (GridCell{1, 2}));

    const QPoint centre = page->grid->visualRect(page->grid->model()->index(2, 1)).center();
    test::DoubleClick(page->grid->viewport(), centre);
    EXPECT_EQ(PanelData[kBits], 0x00);
    EXPECT_FALSE(CellMarked(1, 2));

    // A cell that cannot be selected is passed over by the arrows and a
    // double click on it toggles nothing.
    KeyOnCell(1, 3, Qt::Key_Down);
    EXPECT_EQ(page->grid->Row(), 5);
    const QPoint blocked = page->grid->visualRect(page->grid->model()->index(4, 1)).center();
    test::DoubleClick(page->grid->viewport(), blocked);
    EXPECT_EQ(PanelData[kBits], 0x00);
    EXPECT_EQ(page->grid->Row(), 5);
}

TEST_F(FieldBinderTest, TypedValuesAreStoredAsTypedAndRefusedValuesStayOut)
{
    Fill();
    KeyOnCell(2, 1, Qt::Key_F2);
    QLineEdit* e = page->grid->CellEditor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("3"));
    EXPECT_EQ(PanelData[kValues], 3);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("8")); // above the list: refused
    EXPECT_EQ(PanelData[kValues], 3);
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents(); // the editor closes from the event loop
    EXPECT_EQ(page->grid->CellEditor(), nullptr);
    EXPECT_EQ(page->grid->Cells(2, 1), LineTypeText(3, true));
    EXPECT_TRUE(CellMarked(2, 1));
}

TEST_F(FieldBinderTest, PickListOpensFromKeysAndStoresOnlyOnEnter)
{
    PanelData[kValues + 1] = 2;
    Fill();
    KeyOnCell(2, 2, Qt::Key_Menu);
    ASSERT_TRUE(page->list->isVisible());
    EXPECT_EQ(page->list->count(), 6);
    EXPECT_EQ(page->list->currentRow(), 2);
    QTest::keyClick(page->list, Qt::Key_Down);
    QTest::keyClick(page->list, Qt::Key_Escape);
    EXPECT_FALSE(page->list->isVisible());
    EXPECT_EQ(PanelData[kValues + 1], 2);

    KeyOnCell(2, 2, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(page->list->isVisible());
    QTest::keyClick(page->list, Qt::Key_Down);
    QTest::keyClick(page->list, Qt::Key_Return);
    EXPECT_FALSE(page->list->isVisible());
    EXPECT_EQ(PanelData[kValues + 1], 3);
    EXPECT_EQ(page->grid->Cells(2, 2), LineTypeText(3, true));

    // A bit column has no list; a right click on a value cell opens it.
    KeyOnCell(1, 2, Qt::Key_Menu);
    EXPECT_FALSE(page->list->isVisible());
    const QPoint cell = page->grid->visualRect(page->grid->model()->index(5, 2)).center();
    QTest::mouseClick(page->grid->viewport(), Qt::RightButton, {}, cell);
    EXPECT_TRUE(page->list->isVisible());
    EXPECT_EQ(page->grid->Row(), 5);
    EXPECT_EQ(page->grid->Handler()->CellHint(2, 5), QStringLiteral("line types"));
}

TEST_F(FieldBinderTest, AGridCellOutsideTheImageShowsAPlaceholderAndTheBoxComesOnce)
{
    auto grid = std::make_unique<TStringGrid>(2, 3, 1, 1, page.get());
    grid->setObjectName(QStringLiteral("SGfar"));
    FieldBinder far(page.get(), {},
                    {GridRows{QStringLiteral("SGfar"),
                              {{1, 1, 1, 2, BitCells([](GridCell c) {
                                    return BitRef{FieldRef::Fixed(kPanelDataSize - 3 + c.row), 0, true};
                                })}}}});
    test::MessageRecorder boxes;
    far.Fill();
    EXPECT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(grid->Cells(1, 1), QString()); // the word at 1022..1023
    EXPECT_EQ(grid->Cells(1, 2), kFieldPlaceholder);
    far.Refresh();
    grid->setFocus();
    grid->SelectCell(1, 2);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(boxes.Messages().size(), 1u);
}

namespace {

// A module's table with the copy it keeps, as a module window would hold them.
struct ModuleTable {
    std::array<uint8_t, 52 * 2> bytes{};
    std::array<uint8_t, 52 * 2> copy{};
    FieldImage Image()
    {
        return FieldImage::Table([this] { return std::span<uint8_t>(bytes); },
                                 [this] { return std::span<const uint8_t>(copy); });
    }
};

} // namespace

// The same rows, codecs and binder serve the panel image, a keypad of
// LcdData and a module's table: each edit lands in its own image only, and
// marking follows each image's reference copy (LcdData has none, so a
// keypad field is never marked; with a keypad named as its copy, it is).
TEST_F(FieldBinderTest, OneBinderServesEveryImageAndMarksAgainstItsOwnCopy)
{
    ModuleTable table;
    int keypad = 2;
    auto boxes = std::make_unique<QWidget>();
    for (const char* name : {"CBpanel", "CBkeypad", "CBtable", "CBnamed"}) {
        auto* b = new QCheckBox(boxes.get());
        b->setObjectName(QString::fromLatin1(name));
    }
    auto* spin = new QSpinBox(boxes.get());
    spin->setObjectName(QStringLiteral("SEtable"));
    spin->setRange(0, 255);
    auto* sg = new TStringGrid(2, 2, 1, 1, boxes.get());
    sg->setObjectName(QStringLiteral("SGtable"));
    const FieldImage keypadWithCopy = FieldImage::Keypad([] { return 1; }, [] { return 2; });
    FieldBinder binder(boxes.get(),
                       {
                           {QStringLiteral("CBpanel"), BitFlag(FieldRef::Fixed(kFlags), 5)},
                           {QStringLiteral("CBkeypad"), BitFlag(FieldRef::Keypad([&] { return keypad; }, 216), 5)},
                           {QStringLiteral("CBtable"), BitFlag(FieldRef::In(table.Image(), 52 + 7), 1)},
                           {QStringLiteral("CBnamed"), BitFlag(FieldRef::In(keypadWithCopy, 100), 0)},
                           {QStringLiteral("SEtable"), ByteNumber(FieldRef::In(table.Image(), 52)), {}, 0, {},
                            {QStringLiteral("SGtable")}},
                       },
                       {GridRows{QStringLiteral("SGtable"),
                                 {{1, 1, 1, 1, ValueCells([&](GridCell) { return FieldRef::In(table.Image(), 52); },
                                                          DecimalFormat(QStringLiteral("990"), 255))}}}});
    table.bytes[52] = 7;
    table.copy[52] = 7;
    binder.Fill();
    EXPECT_EQ(spin->value(), 7);
    EXPECT_EQ(sg->Cells(1, 1), QStringLiteral("7"));

    const std::array<uint8_t, kPanelDataSize> panelBefore = PanelData;
    struct Case {
        const char* box;
        std::function<uint8_t()> stored;
        uint8_t expected;
        bool marked;
    } cases[] = {
        {"CBpanel", [] { return PanelData[kFlags]; }, 0x20, true},
        {"CBkeypad", [] { return LcdData[1][216]; }, 0x20, false},
        {"CBtable", [&] { return table.bytes[52 + 7]; }, 0x02, true},
        {"CBnamed", [] { return LcdData[0][100]; }, 0x01, true},
    };
    for (const Case& c : cases) {
        auto* box = boxes->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        box->click();
        EXPECT_EQ(c.stored(), c.expected) << c.box;
        EXPECT_EQ(Marked(box), c.marked) << c.box;
        box->click();
        EXPECT_EQ(c.stored(), 0) << c.box;
        EXPECT_FALSE(Marked(box)) << c.box << ": changed back";
    }
    // Nothing of the other images moved with them: the table's edits and
    // the keypad's stayed out of PanelData, and keypad 1 of the first case.
    EXPECT_EQ(PanelData, panelBefore);
    EXPECT_EQ(LcdData[0][216], 0);
    EXPECT_EQ(table.copy[52 + 7], 0);

    // The keypad a row works on is asked on each use.
    keypad = 3;
    boxes->findChild<QCheckBox*>(QStringLiteral("CBkeypad"))->click();
    EXPECT_EQ(LcdData[2][216], 0x20);
    EXPECT_EQ(LcdData[1][216], 0x00);

    // An edit of the table's byte marks against the table's copy and
    // refreshes the grid the row names as depending on it.
    spin->setValue(9);
    EXPECT_EQ(table.bytes[52], 9);
    EXPECT_TRUE(Marked(spin));
    EXPECT_EQ(sg->Cells(1, 1), QStringLiteral("9"));
    EXPECT_EQ(sg->CellColor(1, 1), ChangedColor);

    // A keypad outside 1..4 fails the bound: one error box, no store.
    keypad = 5;
    test::MessageRecorder errors;
    binder.Fill();
    EXPECT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(boxes->findChild<QCheckBox*>(QStringLiteral("CBkeypad"))->isChecked(), false);
}

// Keys a cell declares: a mark cell's letters set the value the codec names
// (others empty it), a stepped value takes "+" and "-", a plain bit cell
// takes no letter, and the control a grid names as depending on it is
// filled again after a key.
TEST(FieldBinderKeys, LettersAndStepKeysSetWhatTheCellDeclares)
{
    ResetGlobals();
    constexpr int kMark = 60, kStep = 61, kPlain = 62;
    QWidget page;
    page.resize(300, 200);
    auto* grid = new TStringGrid(3, 3, 1, 1, &page);
    grid->setObjectName(QStringLiteral("SGkeys"));
    grid->setGeometry(0, 0, 250, 120);
    auto* spin = new QSpinBox(&page);
    spin->setObjectName(QStringLiteral("SEstep"));
    spin->setRange(0, 5);
    spin->move(0, 150);

    CellCodec mark;
    mark.kind = CellKind::Bit;
    mark.text = [](GridCell) { return PanelData[kMark] == 1 ? QStringLiteral("a") : PanelData[kMark] == 2 ? QStringLiteral("b") : QString(); };
    mark.changed = [](GridCell) { return PanelData[kMark] != PanelDataCopy[kMark]; };
    mark.toggle = [](GridCell) { PanelData[kMark] = uint8_t((PanelData[kMark] + 1) % 3); };
    mark.typed = LetterKeys([](GridCell) { return std::vector<CellLetter>{{u'A', QStringLiteral("a")}, {u'B', QStringLiteral("b")}}; }, true);
    mark.setText = [](GridCell, const QString& t) { PanelData[kMark] = t == QLatin1String("a") ? 1 : t == QLatin1String("b") ? 2 : 0; };
    CellCodec step;
    step.kind = CellKind::Value;
    step.text = [](GridCell) { return QString::number(PanelData[kStep]); };
    step.typed = [](GridCell, QChar key, const QString& t) -> std::optional<QString> {
        if (key == u'+') return QString::number(std::min<uint32_t>(NumberValue(t) + 1, 5));
        if (key == u'-') return QString::number(NumberValue(t) == 0 ? 0 : NumberValue(t) - 1);
        return std::nullopt;
    };
    step.setText = [](GridCell, const QString& t) { PanelData[kStep] = uint8_t(NumberValue(t)); };
    step.editMask = [](GridCell) { return QStringLiteral("9"); };
    step.store = [](GridCell, const QString& t) { PanelData[kStep] = uint8_t(std::min<uint32_t>(NumberValue(t), 5)); };
    CellCodec plain = BitCells([](GridCell) { return BitRef{FieldRef::Fixed(kPlain), 0}; });

    FieldBinder binder(&page, {{QStringLiteral("SEstep"), ByteNumber(FieldRef::Fixed(kStep))}},
                       {GridRows{QStringLiteral("SGkeys"),
                                 {{1, 1, 1, 1, mark}, {2, 2, 1, 1, step}, {1, 1, 2, 2, plain}},
                                 {},
                                 {},
                                 {QStringLiteral("SEstep")}}});
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    binder.Fill();
    grid->setFocus();
    const auto keyOn = [&](int c, int r, char key) {
        ASSERT_TRUE(grid->SelectCell(c, r));
        QTest::keyClick(grid, key);
    };

    keyOn(1, 1, 'a');
    EXPECT_EQ(PanelData[kMark], 1);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid->CellColor(1, 1), ChangedColor);
    keyOn(1, 1, 'B'); // either case
    EXPECT_EQ(PanelData[kMark], 2);
    keyOn(1, 1, 'x'); // not one of the cell's letters: empties it
    EXPECT_EQ(PanelData[kMark], 0);
    EXPECT_EQ(grid->Cells(1, 1), QString());
    keyOn(1, 1, ' '); // the space still steps the mark
    EXPECT_EQ(PanelData[kMark], 1);

    keyOn(2, 1, '+');
    keyOn(2, 1, '+');
    EXPECT_EQ(PanelData[kStep], 2);
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("2"));
    EXPECT_EQ(spin->value(), 2) << "the control the grid names is filled again";
    keyOn(2, 1, '-');
    EXPECT_EQ(PanelData[kStep], 1);
    EXPECT_EQ(grid->CellEditor(), nullptr) << "a step key opens no editor";
    // Typed into the open editor, a key the cell takes ends the editing
    // with what was typed stored, then acts.
    ASSERT_TRUE(grid->SelectCell(2, 1));
    ASSERT_TRUE(grid->EditCurrentCell());
    ASSERT_TRUE(grid->CellEditor());
    grid->CellEditor()->selectAll();
    QTest::keyClick(grid->CellEditor(), '3');
    EXPECT_EQ(PanelData[kStep], 3);
    QTest::keyClick(grid->CellEditor(), '+');
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->CellEditor(), nullptr);
    EXPECT_EQ(PanelData[kStep], 4);
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("4"));

    keyOn(1, 2, 'a'); // a bit cell without letters takes none
    EXPECT_EQ(PanelData[kPlain], 0);
    keyOn(1, 2, ' ');
    EXPECT_EQ(PanelData[kPlain], 1);
    ResetGlobals();
}

// A fill makes a pick-list column as wide as its longest line and a name
// column as wide as a name of 16 of the widest letters, in the grid's font,
// whatever the cells show now; a column of plain values as wide as what
// its cells show.
TEST(FieldBinderColumns, AFillWidensEachColumnToTheLongestTextItCanShow)
{
    ResetGlobals();
    QWidget page;
    auto* grid = new TStringGrid(4, 3, 1, 1, &page);
    grid->setObjectName(QStringLiteral("SG"));
    grid->SetColWidths({20, 40, 40, 40});
    grid->FitToCells();
    auto* list = new QListWidget(&page);
    list->setObjectName(QStringLiteral("LB"));
    const QStringList lines = {QStringLiteral("0: Brak"), QStringLiteral("1: Zał. czuwanie z blokadą wejść")};
    ByteFormat pick;
    pick.mask = QStringLiteral("0");
    pick.show = [lines](uint8_t b) { return lines.value(b & 1); };
    pick.parse = [](const QString& t) { return uint8_t(NumberValue(t) & 1); };
    pick.pickItems = [lines] { return lines; };
    ByteFormat plain = DecimalFormat(QStringLiteral("990"), 255, QStringLiteral("sekund opóźnienia"));
    CellCodec names = NameCells(FieldImage::Keypad([] { return 1; }), [](GridCell) { return 0; },
                                [](GridCell g) { return g.row; });
    FieldBinder binder(&page, {},
                       {GridRows{QStringLiteral("SG"),
                                 {{1, 1, 1, 2, ValueCells([](GridCell g) { return FieldRef::Fixed(g.row); }, pick)},
                                  {2, 2, 1, 2, names},
                                  {3, 3, 1, 2, ValueCells([](GridCell g) { return FieldRef::Fixed(10 + g.row); }, plain)}},
                                 QStringLiteral("LB")}});
    WriteLcdName(LcdData[0], 0, 1, QStringLiteral("Ala"));
    page.show();
    binder.Fill();
    const QFontMetrics fm(grid->font());
    // The text stands 2 pixels in and is not cut by the grid line.
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance(lines[1]) + 4) << "the longest line, not the one shown";
    int letter = 0;
    for (QChar ch : NameLetters()) letter = std::max(letter, fm.horizontalAdvance(ch));
    EXPECT_GE(letter, fm.horizontalAdvance(u'W'));
    EXPECT_GE(grid->columnWidth(2), 16 * letter + 4) << "16 of the widest letters";
    EXPECT_GE(grid->columnWidth(3), fm.horizontalAdvance(grid->ShownText(3, 1)) + 4) << "what the cell shows";
    EXPECT_EQ(grid->columnWidth(0), 20) << "a column whose texts fit keeps its width";
    int cells = 2 * grid->frameWidth();
    for (int c = 0; c < grid->ColCount(); ++c) cells += grid->columnWidth(c);
    EXPECT_EQ(grid->width(), cells) << "the grid shows all its columns";
    // A name typed of the widest letters shows whole.
    WriteLcdName(LcdData[0], 0, 2, QString(16, u'W'));
    binder.Fill();
    EXPECT_GE(grid->columnWidth(2), fm.horizontalAdvance(grid->Cells(2, 2)) + 4);
    ResetGlobals();
}
