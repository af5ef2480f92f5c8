/*
 * Exercises the options page through its real controls: each action is followed by a look at the
 * byte in PanelData, the text shown and the change mark. Tests open the page for a version with
 * OpenOptions, or with Reopen when they change version midway, and the image carries over between
 * openings unless a test clears it. Marks compare the image with PanelDataCopy, so stored values
 * that the page rewrites on opening appear as changes. Other tests check which controls a version
 * or the logged user may use, and how changes look in the drawn pixels.
 */
#include "core/data_files.h"
#include "core/edit_controls.h"
#include "core/field_codecs.h"
#include "core/value_texts.h"
#include "editors/halk/halk_options_fields.h"
#include "halk_editor_support.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

using namespace zel;
using namespace zel::test;

namespace {

// Adds opening, reopening and typing helpers for the options page. Pointers to controls must be
// looked up again after Reopen, since the former window has been closed.
class HalkOptionsPageTest : public HalkEditorTest {
protected:
    void OpenOptions(int panelType)
    {
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetOpc"));
    }
    void Reopen(int panelType)
    {
        // The old window is closed before the version changes, so the new one is built entirely
        // for the new version.
        CloseEditor();
        OpenOptions(panelType);
    }
    static void TypeInto(QLineEdit* e, const QString& text)
    {
        // Replaces the text by key strokes instead of setting it, so the field's own filtering and
        // storing take part as they would for a user.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
};

} // namespace

TEST(HalkOptionFields, ClockCorrectionAndTransmissionItems)
{
    // Bit 7 is the sign and the rest is BCD, so 0x99 reads as -19. In 0x1F the low digit is 15,
    // which would make 25 and is limited to 19.
    EXPECT_EQ(ClockCorrectionValue(0x99), -19);
    EXPECT_EQ(ClockCorrectionValue(0x07), 7);
    EXPECT_EQ(ClockCorrectionValue(0x1F), 19);
    EXPECT_EQ(ClockCorrectionByte(-5), 0x85);
    EXPECT_EQ(ClockCorrectionByte(19), 0x19);
    EXPECT_EQ(ClockCorrectionByte(0), 0x00);
    // The first byte decides by its bit 1 whether there is any choice at all. When that bit is
    // set, the low bits of the second byte pick item 1, 2 or 3.
    EXPECT_EQ(OutputTransmissionItem(0x00, 0x03), 0);
    EXPECT_EQ(OutputTransmissionItem(0x02, 0x00), 1);
    EXPECT_EQ(OutputTransmissionItem(0x02, 0x03), 2);
    EXPECT_EQ(OutputTransmissionItem(0x02, 0x01), 3);
    EXPECT_EQ(HalkOptionBoxes().size(), 28u);
}

TEST_F(HalkOptionsPageTest, ControlsStoreTheirBitsAndMarkWhatDiffers)
{
    OpenOptions(6);
    // The cases build on each other, so their order matters. Location 11 goes from 0x10 to 0x12
    // and 0x13 as RG_PA moves to items 1 and 2, then to 0x17 when RG_BPS adds bit 2. Location 13
    // becomes 0x82 because CheckBox12 left 0x80 there. SE_tdel stores BCD, 25 as 0x25, and
    // SpinEdit_kor a sign bit with BCD, -5 as 0x85.
    struct Case {
        const char* control;
        int value; // check box: -1 click; radio group: item; spin: value
        int location;
        int expected;
    } cases[] = {
        {"CheckBox1", -1, 11, 0x10},  // option byte 1, bit 4
        {"CheckBox6", -1, 12, 0x80},  // option byte 2, bit 7
        {"CheckBox12", -1, 13, 0x80}, // option byte 3, bit 7
        {"CheckBox18", -1, 14, 0x10}, // option byte 4, bit 4
        {"CheckBox27", -1, 816, 0x02},
        {"CB_vis", -1, 816, 0x03},
        {"RG_PA", 1, 11, 0x12},
        {"RG_PA", 2, 11, 0x13},
        {"RG_BPS", 1, 11, 0x17},
        {"RG_TP", 1, 12, 0xC0},
        {"RG_PRatio", 1, 14, 0x30},
        {"RG_56", 2, 13, 0x82},
        {"SE_dz", 5, 224, 5},
        {"SE_tdel", 25, 752, 0x25},
        {"SpinEdit_kor", -5, 15, 0x85},
    };
    for (const Case& c : cases) {
        QWidget* w = Find<QWidget>(c.control);
        // The kind of control decides how the case's value is used: a check box ignores it, a
        // radio group takes it as an item and a spin box as a number.
        if (auto* b = qobject_cast<QCheckBox*>(w)) b->click();
        else if (auto* g = qobject_cast<TRadioGroup*>(w)) g->Click(c.value);
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(c.value);
        EXPECT_EQ(PanelData[c.location], c.expected) << c.control;
        EXPECT_TRUE(Marked(w)) << c.control;
    }
    EXPECT_EQ(PanelData[12] & 0x02, 0x02); // RG_56 item 2 also sets option byte 2 bit 1
    // Edit1 shows the stored correction byte in hexadecimal, not the signed number of the spin
    // box.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("85"));

    // Changed back, unmarked.
    auto* box = Find<QCheckBox>("CheckBox1");
    box->click();
    EXPECT_EQ(PanelData[11] & 0x10, 0);
    // The radio groups have left other changes in the same byte, yet this box is unmarked: it
    // compares its own bit alone.
    EXPECT_FALSE(Marked(box));
    // Item 0 has to clear the group's bits in both option bytes, or the group would still read as
    // another item and stay marked.
    Find<TRadioGroup>("RG_56")->Click(0);
    EXPECT_EQ(PanelData[13] & 0x03, 0);
    EXPECT_EQ(PanelData[12] & 0x02, 0);
    EXPECT_FALSE(Marked(Find<QWidget>("RG_56")));
}

TEST_F(HalkOptionsPageTest, OptionByteFiveFollowsTheVersion)
{
    for (int type : {4, 5, 6}) {
        Reopen(type);
        // Taken after opening, so that anything the page rewrites as it is shown does not count as
        // an effect of the click.
        const std::array<uint8_t, kPanelDataSize> before = PanelData;
        auto* vis = Find<QCheckBox>("CB_vis");
        const QColor colour = FieldBinder::MarkColour(vis);
        vis->click();
        if (type == 4) {
            // Version 4 has no such option byte, so the click must neither write anywhere in the
            // image nor colour the box.
            EXPECT_EQ(PanelData, before);
            EXPECT_EQ(FieldBinder::MarkColour(vis), colour);
            EXPECT_FALSE(Find<QCheckBox>("CheckBox21")->isEnabled());
        } else {
            // The same bit lives at a different place in each version: behind _zd_str0 in version
            // 5, at 816 in version 6.
            const int at = type == 5 ? _zd_str0.a + 5 : 816;
            EXPECT_EQ(PanelData[at], 0x01) << type;
            EXPECT_TRUE(Marked(vis));
            EXPECT_TRUE(Find<QCheckBox>("CheckBox21")->isEnabled());
            EXPECT_EQ(Find<QCheckBox>("CheckBox25")->isEnabled(), type >= 6);
        }
        // Reopening does not clear the image, so the bit set in this pass is removed before the
        // next version is opened.
        PanelData.fill(0);
    }
}

TEST_F(HalkOptionsPageTest, ShowingThePageRewritesWhatItsControlsCannotShow)
{
    UseVersion(6);
    // Only the low half fits the control, so 0xF3 is written back as 0x03 and marked, because the
    // reference still holds 0xF3.
    PanelData[ee_ilrng.a] = 0xF3;
    PanelData[kor_RTC.a] = 0x1F;
    PanelData[ee_swtch1.a] = 0x01; // parity bit 0 without bit 1
    PanelData[tawl_min.a] = 0x45;
    PanelDataCopy = PanelData;
    OpenOptions(6);
    EXPECT_EQ(PanelData[ee_ilrng.a], 0x03);
    EXPECT_TRUE(Marked(Find<QWidget>("SE_dz")));
    EXPECT_EQ(Find<QSpinBox>("SpinEdit_kor")->value(), 19);
    // The limited value 19 is written back as 0x19, so the image agrees with what the spin box
    // shows.
    EXPECT_EQ(PanelData[kor_RTC.a], 0x19);
    EXPECT_EQ(PanelData[ee_swtch1.a], 0x00);
    EXPECT_EQ(Find<TRadioGroup>("RG_PA")->ItemIndex(), 0);
    EXPECT_EQ(Find<QSpinBox>("SE_tdel")->value(), 45);
    // 0x45 is valid BCD and comes back unchanged, so the rewriting leaves no mark here.
    EXPECT_EQ(PanelData[tawl_min.a], 0x45);
    EXPECT_FALSE(Marked(Find<QWidget>("SE_tdel")));

    // Image and reference are changed together, so the refresh shows a new value without making it
    // a user's change.
    PanelData[kor_RTC.a] = PanelDataCopy[kor_RTC.a] = 0x99;
    form->PC1Change();
    EXPECT_EQ(Find<QSpinBox>("SpinEdit_kor")->value(), -19);
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("99"));
}

TEST_F(HalkOptionsPageTest, GridsOfTimesCountersAndTimers)
{
    UseVersion(6);
    // The high half belongs to the first row of the address grid and the low half to the second.
    // The value 15 shows dashes in all four columns, while 9, binary 1001, marks the two outer
    // ones.
    PanelData[adr_man.a] = 0xF9; // CLK 1: 15 (no marks), CLK 2: 9 = A and D
    PanelDataCopy = PanelData;
    OpenOptions(6);
    TStringGrid* t = Grid("SG_T");
    Type(t, 1, 1, QStringLiteral("45"));
    // Times are BCD. Row 1 counts seconds and row 3 minutes, each with its own parameter and unit
    // text.
    EXPECT_EQ(PanelData[ee_gt_wy.a], 0x45);
    EXPECT_EQ(t->Cells(1, 1), U("45 sek."));
    EXPECT_TRUE(Marked(t, 1, 1));
    Type(t, 1, 3, QStringLiteral("12"));
    EXPECT_EQ(PanelData[ac_trdel.a], 0x12);
    EXPECT_EQ(t->Cells(1, 3), U("12 min."));

    TStringGrid* l = Grid("SG_L");
    Type(l, 2, 1, QStringLiteral("9"));
    // Column c of this grid is offset c - 1 of the row's parameter. Row 1 limits the typed 9 to 7,
    // row 2 limits 300 to 255.
    EXPECT_EQ(PanelData[licz_ll1.a + 1], 7);
    Type(l, 3, 2, QStringLiteral("300"));
    EXPECT_EQ(PanelData[twd_lc1.a + 2], 255);
    EXPECT_TRUE(Marked(l, 3, 2));

    TStringGrid* tmr = Grid("SG_TMR");
    Type(tmr, 1, 1, QStringLiteral("0730"));
    // A time takes two BCD bytes, hours then minutes: 0730 becomes 0x07 and 0x30. The time in
    // column 2 follows at offset 2.
    EXPECT_EQ(PanelData[timer_0.a], 0x07);
    EXPECT_EQ(PanelData[timer_0.a + 1], 0x30);
    Type(tmr, 2, 3, QStringLiteral("2561")); // no such time
    // An impossible time is not kept in part: both bytes become 0x99.
    EXPECT_EQ(PanelData[timer_2.a + 2], 0x99);
    EXPECT_EQ(PanelData[timer_2.a + 3], 0x99);
    EXPECT_TRUE(Marked(tmr, 1, 1));
    Type(tmr, 3, 1, QStringLiteral("C")); // above 11: function 0
    // Timers 1 and 2 share this byte, timer 1 in the high half and timer 2 in the low half. C is
    // 12, above the highest function, and falls back to 0.
    EXPECT_EQ(PanelData[tim_fun.a] >> 4, 0);
    Pick(tmr, 3, 2, Find<QListWidget>("ListBox1"), 7);
    EXPECT_EQ(PanelData[tim_fun.a] & 0x0F, 7);
    // The cell appends a suffix to the function's own text, here B for function 7.
    EXPECT_EQ(tmr->Cells(3, 2), TimerFunctionText(7, true) + QStringLiteral(" B"));
    EXPECT_TRUE(Marked(tmr, 3, 2));
    Key(tmr, 4, 3, Qt::Key_Space);
    EXPECT_EQ(PanelData[ee_swtch4.a], 0x02); // timer 3 mode: bit 1
    EXPECT_TRUE(Marked(tmr, 4, 3));

    TStringGrid* adr = Grid("SG_ADR");
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(adr->Cells(c, 1), QStringLiteral("  -"));
    EXPECT_EQ(adr->Cells(1, 2), kFlagCellText);
    EXPECT_EQ(adr->Cells(2, 2), QString());
    EXPECT_EQ(adr->Cells(4, 2), kFlagCellText);
    // The addresses are for display only, so the whole grid is disabled.
    EXPECT_FALSE(adr->isEnabled());
}

TEST_F(HalkOptionsPageTest, TimerModesNeedVersionFour)
{
    UseVersion(3);
    // All mode bits are set on purpose: had the cells been drawn normally, every one would show
    // its mark.
    PanelData[ee_swtch4.a] = 0x0F;
    PanelDataCopy = PanelData;
    OpenOptions(3);
    TStringGrid* tmr = Grid("SG_TMR");
    EXPECT_FALSE(tmr->SelectCell(4, 1));
    // The text takes the colour of the cell behind it, which hides the mark although the bit is
    // set in the image.
    EXPECT_EQ(tmr->CellTextColor(4, 1), tmr->CellColor(4, 1)); // no mark shows
    EXPECT_FALSE(Find<QWidget>("RG_PRatio")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("SpinEdit_kor")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("CheckBox12")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("CheckBox17")->isEnabled());
}

TEST_F(HalkOptionsPageTest, DownloadNumbersCodesAndServicePassword)
{
    OpenOptions(6);
    auto* pc = Find<QLineEdit>("TelDwnlPC");
    TypeInto(pc, QStringLiteral("12A*x#"));
    EXPECT_EQ(pc->text(), QStringLiteral("12*#")); // A and x are not let in
    // The low half of a byte comes first, so 12 is stored as 0x21. The star and the hash take two
    // halves each, A followed by 0 or 1, which gives 0x0A and 0x1A.
    EXPECT_EQ(PanelData[tel_dwnl.a], 0x21);
    EXPECT_EQ(PanelData[tel_dwnl.a + 1], 0x0A);
    EXPECT_EQ(PanelData[tel_dwnl.a + 2], 0x1A);
    EXPECT_TRUE(Marked(pc));

    auto* panel = Find<QLineEdit>("EditTelDwnl");
    TypeInto(panel, QStringLiteral("0w,12a"));
    // This number is kept in the string PanelPhoneNumber and not in the image. It also accepts W,
    // turned into a capital, and the comma, while the a is dropped.
    EXPECT_EQ(PanelPhoneNumber, QStringLiteral("0W,12"));

    auto* code = Find<QLineEdit>("Edit2");
    TypeInto(code, QStringLiteral("12ab5"));
    EXPECT_EQ(PanelData[has_cent.a], 0x00); // five characters store nothing
    QTest::keyClicks(code, QStringLiteral("6"));
    // Only the sixth character completes the code. It is then stored low half first: 12AB56
    // becomes 21 BA 65.
    EXPECT_EQ(PanelData[has_cent.a], 0x21);
    EXPECT_EQ(PanelData[has_cent.a + 1], 0xBA);
    EXPECT_EQ(PanelData[has_cent.a + 2], 0x65);
    EXPECT_EQ(CommunicationCodeText(has_cent), QStringLiteral("12AB56"));
    EXPECT_FALSE(Marked(code)); // codes are never marked

    auto* password = Find<QLineEdit>("Edit4");
    TypeInto(password, QStringLiteral("4x7"));
    EXPECT_EQ(password->text(), QStringLiteral("47"));
    // Unlike the phone numbers and codes, the password is packed high half first, so 47 is 0x47.
    // Unused places are filled with A, which the field leaves out when it shows the password
    // again.
    EXPECT_EQ(PanelData[haslo_serw.a], 0x47);
    EXPECT_EQ(PanelData[haslo_serw.a + 1], 0xAA);
    EXPECT_EQ(PanelData[haslo_serw.a + 2], 0xAA);
    form->PC1Change();
    EXPECT_EQ(password->text(), QStringLiteral("47"));

    Reopen(3);
    TypeInto(Find<QLineEdit>("Edit4"), QStringLiteral("47"));
    // Version 3 keeps one digit in each of six bytes, with 10 as the filler, instead of packing
    // two to a byte.
    const uint8_t expected[6] = {4, 7, 10, 10, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PanelData[haslo_serw.a + i], expected[i]) << i;
    EXPECT_EQ(ServicePasswordText(), QStringLiteral("47"));
}

TEST_F(HalkOptionsPageTest, CodesAreRevealedAndEditedOnlyWithTheRight)
{
    // Set before the page opens, so the rights of this user apply from the first display.
    LoggedUser = 2; // without the right to the communication codes
    OpenOptions(6);
    auto* code = Find<QLineEdit>("Edit2");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("Edit3")->isEnabled());
    auto* reveal = Find<QToolButton>("SpeedButton1");
    // The button reveals a code only while it is held down, so the press and the release are
    // checked separately. Without the right, the press must change nothing.
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    auto* service = Find<QToolButton>("SpeedButton3");
    QTest::mousePress(service, Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("Edit4")->echoMode(), QLineEdit::Password); // only the main user sees it
    QTest::mouseRelease(service, Qt::LeftButton);
    // Every page change keeps them disabled.
    form->ShowPage(QStringLiteral("TabSheetWe"));
    form->ShowPage(QStringLiteral("TabSheetOpc"));
    // Leaving the page and coming back fills it again, which must not enable the field by
    // accident.
    EXPECT_FALSE(code->isEnabled());

    LoggedUser = 1;
    // The refresh reads the logged user again, so the same window follows the new rights without
    // being reopened.
    form->PC1Change();
    EXPECT_TRUE(code->isEnabled());
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    QTest::mousePress(service, Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("Edit4")->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(service, Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("Edit4")->echoMode(), QLineEdit::Password);
}

namespace {

// The share of a control's pixels on a grab of its page that are drawn in
// ChangedColor.
double ChangedShare(QWidget* page, QWidget* control)
{
    const QImage image = page->grab().toImage();
    const QRect r(control->mapTo(page, QPoint(0, 0)), control->size());
    // The control's rectangle is in logical units while the grabbed image may have more pixels on
    // a scaled screen, so the coordinates are multiplied by this ratio.
    const qreal dpr = image.devicePixelRatio();
    int changed = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            ++all;
            if (image.pixelColor(int(x * dpr), int(y * dpr)) == ChangedColor) ++changed;
        }
    // A control of no size gives 0 instead of a division by zero.
    return all ? double(changed) / all : 0.0;
}

} // namespace

TEST_F(HalkOptionsPageTest, ChangedBoxesAndGroupsAreDrawnInTheChangedColour)
{
    OpenOptions(6);
    QWidget* page = Find<QWidget>("HalkOptionsPage");
    auto* box = Find<QCheckBox>("CheckBox1");
    auto* group = Find<TRadioGroup>("RG_BPS");
    auto* spin = Find<QSpinBox>("SE_dz");
    // The share has to be exactly zero at first, so the colour found after the changes can only
    // come from the marks.
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(group), static_cast<QWidget*>(spin)})
        EXPECT_EQ(ChangedShare(page, w), 0.0) << qPrintable(w->objectName());
    box->click();
    group->Click(1);
    spin->setValue(5);
    // Text, frames and indicators are drawn in other colours, so only a good part of each control,
    // over 30 percent, is expected to be coloured.
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(group), static_cast<QWidget*>(spin)})
        EXPECT_GT(ChangedShare(page, w), 0.3) << qPrintable(w->objectName());
    // Restoring the values must remove every pixel of the colour, not just the mark kept by the
    // page.
    box->click();
    group->Click(0);
    EXPECT_EQ(ChangedShare(page, box), 0.0);
    EXPECT_EQ(ChangedShare(page, group), 0.0);
}

TEST_F(HalkOptionsPageTest, AFullPhoneNumberIsTypedOverFromTheCursor)
{
    // A zeroed image shows all 16 digits of a number: typing where the user
    // clicks replaces digits instead of being refused.
    struct Case {
        const char* page; // nullptr: the stations sub-page of the monitoring page
        const char* edit;
        const ParamDef* field;
    } cases[] = {
        {"TabSheetOpc", "TelDwnlPC", &tel_dwnl},
        {nullptr, "EditTS1", &nr_tel_s1},
    };
    for (const Case& c : cases) {
        if (c.page) OpenOptions(6);
        else OpenMonitoring(6, "TabSheet13");
        auto* e = Find<QLineEdit>(c.edit);
        // A zero half byte is the digit 0 and not an empty place, so 8 zeroed bytes read as a full
        // number of 16 zeros.
        ASSERT_EQ(e->text(), QString(16, u'0')) << c.edit;
        e->setFocus();
        e->setCursorPosition(0);
        QTest::keyClicks(e, QStringLiteral("12"));
        EXPECT_EQ(e->text(), QStringLiteral("12") + QString(14, u'0')) << c.edit;
        // The two typed digits replace the first two, low half first, and the next byte remains
        // zero.
        EXPECT_EQ(PanelData[c.field->a], 0x21) << c.edit;
        EXPECT_EQ(PanelData[c.field->a + 1], 0x00) << c.edit;
        e->setCursorPosition(15);
        QTest::keyClicks(e, QStringLiteral("9x"));
        EXPECT_EQ(e->text(), QStringLiteral("12") + QString(13, u'0') + u'9') << c.edit;
        // The sixteenth digit is the high half of the eighth byte, so a 9 there gives 0x90. The x
        // typed after it is refused.
        EXPECT_EQ(PanelData[c.field->a + 7], 0x90) << c.edit;
        QTest::keyClicks(e, QStringLiteral("5")); // at the end of a full number: refused
        EXPECT_EQ(e->text().size(), 16) << c.edit;
        EXPECT_TRUE(Marked(e)) << c.edit;
    }

    // The panel's own number (kept with the data file) likewise.
    PanelPhoneNumber = QString(16, u'0');
    // Showing the page again fills the field from the string assigned above.
    form->ShowPage(QStringLiteral("TabSheetOpc"));
    auto* panel = Find<QLineEdit>("EditTelDwnl");
    ASSERT_EQ(panel->text(), QString(16, u'0'));
    panel->setFocus();
    panel->setCursorPosition(2);
    QTest::keyClicks(panel, QStringLiteral("w5"));
    // Typing over works for the letter too: w replaces the third character as a capital and 5 the
    // fourth, so the length stays 16.
    EXPECT_EQ(PanelPhoneNumber, QStringLiteral("00W5") + QString(12, u'0'));
    // The number is global and outside the image, so it is emptied here to keep it from reaching
    // other tests.
    PanelPhoneNumber.clear();
}
