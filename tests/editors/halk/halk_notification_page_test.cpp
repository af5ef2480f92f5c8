// The notification page and the pager dialog through the real editor
// window: queues and repetitions, phone numbers with zones and messages,
// pager messages in text and digit mode, the operator's parameters.
#include "editors/common/edit_controls.h"
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "editors/halk/halk_notification_fields.h"
#include "editors/common/pager_dialog.h"
#include "halk_editor_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

// Opens the notification page for a given version. Tests that need particular bytes on show write
// them to PanelData beforehand, since the opening itself does not clear the image.
class HalkNotificationTest : public HalkEditorTest {
protected:
    void OpenNotification(int panelType)
    {
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetTel"));
    }
};

} // namespace

TEST(HalkNotificationFields, MessageNumbers)
{
    // The low four bits select the message, the highest set bit winning: bit 3 is message 1, bit 2
    // message 2, bit 1 message 3 and bit 0 message 4. None set means 0, the synthesiser.
    EXPECT_EQ(PhoneMessageNumber(0x9A), 1) << "bit 3 wins over bit 1";
    EXPECT_EQ(PhoneMessageNumber(0x94), 2);
    EXPECT_EQ(PhoneMessageNumber(0x01), 4);
    EXPECT_EQ(PhoneMessageNumber(0xF0), 0);
    // Only the low half is replaced. 0x9A with message 3 keeps the zone bits 0x90 and sets bit 1,
    // giving 0x92.
    EXPECT_EQ(WithPhoneMessage(0x9A, 3), 0x92);
    EXPECT_EQ(WithPhoneMessage(0x9A, 0), 0x90);
    EXPECT_EQ(WithPhoneMessage(0x9A, 7), 0x90) << "outside 1..4: the synthesiser";
    EXPECT_EQ(PhoneMessageText(0), QStringLiteral("0: Syntezer"));
    EXPECT_EQ(PhoneMessageText(2), QStringLiteral("2: pager kom. 2"));
}

TEST_F(HalkNotificationTest, QueuesAndRepetitionsAreNormalisedAndMarkedOnShow)
{
    UseVersion(6);
    PanelData[223] = 0xCF; // 7 queues with bit 3 set, 12 repetitions
    // The reference keeps the raw 0xCF, so the byte rewritten when the page opens counts as a
    // change although the user has touched nothing.
    PanelDataCopy = PanelData;
    OpenNotification(6);
    auto* kol = Find<QSpinBox>("SE_kol");
    auto* powt = Find<QSpinBox>("SE_powt");
    EXPECT_EQ(kol->value(), 7);
    EXPECT_EQ(powt->value(), 9);
    EXPECT_EQ(PanelData[223], 0x97) << "bit 3 cleared, 9 repetitions stored back";
    // The queue count shows 7 before and after. The mark comes from the cleared bit 3, so it
    // follows the stored bits and not the displayed number.
    EXPECT_TRUE(Marked(kol)) << "the normalised value is marked";
    EXPECT_TRUE(Marked(powt));
    kol->setValue(3);
    // The two spin boxes share one byte, queues in the low half and repetitions in the high half,
    // and setting one must leave the other as it was: 0x97, then 0x93, then 0x23.
    EXPECT_EQ(PanelData[223], 0x93);
    powt->setValue(2);
    EXPECT_EQ(PanelData[223], 0x23);

    UseVersion(6);
    // 5 queues and 2 repetitions are within range, so showing the page rewrites nothing and leaves
    // both controls unmarked.
    PanelData[223] = 0x25;
    PanelDataCopy = PanelData;
    form->PC1Change();
    EXPECT_FALSE(Marked(kol));
    EXPECT_FALSE(Marked(powt));
}

TEST_F(HalkNotificationTest, PhoneNumbersZonesAndMessages)
{
    UseVersion(6);
    // Each number has one byte for zones and message, starting at 576, so this is row 2. The high
    // half of 0x9A has bits 7 and 4 set, zones A and D in columns 0 and 3. The low half selects
    // message 1.
    PanelData[576 + 1] = 0x9A;
    PanelDataCopy = PanelData;
    OpenNotification(6);
    TStringGrid* tel = Grid("SG_tel");
    EXPECT_EQ(tel->Cells(0, 2), kFlagCellText);
    EXPECT_EQ(tel->Cells(3, 2), kFlagCellText);
    EXPECT_EQ(tel->Cells(1, 2), QString());
    EXPECT_EQ(tel->ShownText(5, 2), QStringLiteral("1: pager kom. 1"));

    Type(tel, 5, 2, QStringLiteral("3"));
    EXPECT_EQ(PanelData[577], 0x92);
    EXPECT_EQ(tel->ShownText(5, 2), QStringLiteral("3: pager kom. 3"));
    EXPECT_TRUE(Marked(tel, 5, 2));
    // The refused 7 does not end the entry: the 2 after it is still taken, which stores bit 2.
    Type(tel, 5, 2, QStringLiteral("72")); // 7 is refused
    EXPECT_EQ(PanelData[577], 0x94);
    Type(tel, 5, 2, QStringLiteral("0"));
    EXPECT_EQ(PanelData[577], 0x90);
    EXPECT_EQ(tel->ShownText(5, 2), QStringLiteral("0: Syntezer"));

    Key(tel, 1, 2, Qt::Key_Space);
    EXPECT_EQ(PanelData[577], 0xD0) << "zone B is bit 6";
    EXPECT_TRUE(Marked(tel, 1, 2));
    // Zone C in the same row was not touched, so its cell keeps the ordinary light background
    // beside the marked one.
    EXPECT_EQ(tel->CellColor(2, 2), tel->palette().color(QPalette::Light));

    Type(tel, 4, 8, QStringLiteral("0*12#x3"));
    // A number occupies 8 bytes, so the eighth starts at 512 + 7 * 8. The letter x was dropped
    // while typing.
    EXPECT_EQ(PhoneNumberTextEscaped(PanelData, 512 + 56), QStringLiteral("0*12#3"));
    EXPECT_EQ(tel->Cells(4, 8), QStringLiteral("0*12#3"));
    EXPECT_TRUE(Marked(tel, 4, 8));
    Type(tel, 4, 7, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(tel->Cells(4, 7), QStringLiteral("1234567890123456")) << "16 characters at most";
    EXPECT_EQ(tel->Handler()->CellHint(2, 1), QStringLiteral("Przydział do strefy C"));
    // Four line breaks make five lines, one for each choice from 0 to 4.
    EXPECT_EQ(tel->Handler()->CellHint(5, 1).count(u'\n'), 4);
}

TEST_F(HalkNotificationTest, PagerMessagesInTextAndDigitMode)
{
    OpenNotification(6);
    TStringGrid* kom = Grid("SG_KomPg");
    auto* txt = Find<QCheckBox>("CB_txt");
    // The first expectations depend on text mode, so the test stops here if the page opens in
    // digit mode.
    ASSERT_TRUE(txt->isChecked());
    Type(kom, 1, 1, QStringLiteral("ab 1"));
    const QString digits = PagerTextToDigits(QStringLiteral("AB 1"));
    // The arguments 40 and 80 are the bytes and the digits of one message, two digits to a byte.
    // Messages lie 42 bytes apart: 584, 626 for the second and 710 for the fourth.
    EXPECT_EQ(PagerMessageText(PanelData, 584, 40, 80), digits) << "letters upper-cased, stored as keys";
    EXPECT_EQ(kom->Cells(1, 1), QStringLiteral("AB 1"));
    EXPECT_TRUE(Marked(kom, 1, 1));

    txt->click();
    EXPECT_EQ(kom->Cells(1, 1), digits) << "digit mode shows the raw digits";
    Type(kom, 1, 2, QStringLiteral("12e#*9x"));
    // In digit mode the E is accepted in either case and stored as a capital, while x is refused.
    EXPECT_EQ(PagerMessageText(PanelData, 626, 40, 80), QStringLiteral("12E#*9"));
    Type(kom, 1, 3, QString(70, u'5'));
    EXPECT_EQ(kom->Cells(1, 3), QString(60, u'5')) << "the 61st digit is refused";
    // Switching the mode only changes how the stored digits are shown, so the first message reads
    // as text again.
    txt->click();
    EXPECT_EQ(kom->Cells(1, 1), QStringLiteral("AB 1"));

    // A text whose keys are longer than 80 digits is stored cut to 80.
    Type(kom, 1, 4, QString(40, u'A'));
    EXPECT_EQ(PagerMessageText(PanelData, 710, 40, 80).size(), 80);
    // The digit 1 takes a single key, so here the limit on typed characters is reached and not the
    // cut made when storing.
    Type(kom, 1, 4, QString(90, u'1'));
    EXPECT_EQ(PagerMessageText(PanelData, 710, 40, 80), QString(80, u'1')) << "the 81st character is refused";
}

TEST_F(HalkNotificationTest, PagerDialogFillsChoosesAndStores)
{
    UseVersion(6);
    const uint8_t polpager[6] = {0x3B, 0x42, 0x0B, 0x0F, 0x01, 0x7D};
    std::copy(polpager, polpager + 6, PanelData.begin() + 244);
    TFormPager dialog;
    // Called directly, so the dialog is filled from the image without being shown.
    dialog.FormShow();
    auto* name = dialog.findChild<QComboBox*>(QStringLiteral("CBx_Name"));
    auto* par = dialog.findChild<QLineEdit*>(QStringLiteral("ME_par"));
    EXPECT_EQ(dialog.OperatorName(), QStringLiteral("POLPAGER   "));
    // The six bytes match a known operator, so they are shown but cannot be edited. The dashes
    // belong to the display and are absent from Parameters.
    EXPECT_FALSE(par->isEnabled());
    EXPECT_EQ(par->displayText(), QStringLiteral("3B-42-0B-0F-01-7D"));
    EXPECT_EQ(dialog.Parameters(), QStringLiteral("3B420B0F017D"));

    // Choosing an entry and confirming writes its six bytes to 244 to 249, replacing those put
    // there above.
    dialog.CBx_NameChange(5);
    dialog.BitBtn1Click();
    const uint8_t sms[6] = {0x0E, 0x11, 0x0C, 0x0E, 0x0E, 0x11};
    EXPECT_TRUE(std::equal(sms, sms + 6, PanelData.begin() + 244));

    // Data of no known operator: the user's own, editable.
    PanelData[244] = 0x12;
    dialog.FormShow();
    // With the first byte changed the image holds 12 11 0C 0E 0E 11, which matches no entry in the
    // list, so entry 0 is chosen.
    EXPECT_EQ(name->currentIndex(), 0);
    EXPECT_EQ(dialog.OperatorName(), QStringLiteral("Użytkownika"));
    ASSERT_TRUE(par->isEnabled());
    // The window is shown now so that the field can take the focus and receive the keys typed
    // below.
    dialog.show();
    par->setFocus();
    par->selectAll();
    QTest::keyClick(par, Qt::Key_Delete);
    par->home(false);
    QTest::keyClicks(par, QStringLiteral("g-a1b2c3d4e"));
    EXPECT_EQ(dialog.Parameters(), QStringLiteral("A1B2C3D4E")) << "g and - have no effect; letters upper-cased";
    const auto before = PanelData;
    dialog.BitBtn1Click();
    EXPECT_EQ(PanelData, before) << "fewer than twelve digits store nothing";
    // Three more digits complete A1B2C3D4E5F6, twelve in all, so confirming now stores six bytes.
    QTest::keyClicks(par, QStringLiteral("5f6"));
    dialog.BitBtn1Click();
    EXPECT_EQ(PanelData[244], 0xA1);
    EXPECT_EQ(PanelData[249], 0xF6);

    // Choosing entry 0 again shows what the data held when filled.
    dialog.CBx_NameChange(2);
    dialog.CBx_NameChange(0);
    // The expression amounts to 12110C0E0E11, the bytes present at the last FormShow. The image
    // has held A1B2C3D4E5F6 since then, so entry 0 restores the values remembered at filling and
    // does not read the image again.
    EXPECT_EQ(dialog.Parameters(), QStringLiteral("120E0C0E0E11").left(2) + QStringLiteral("110C0E0E11"));
    dialog.hide();
}

TEST_F(HalkNotificationTest, PagerCancelStoresNothing)
{
    UseVersion(6);
    TFormPager dialog;
    // The page's button reaches the dialog through this global, so it has to be set before the
    // click.
    FormPager = &dialog;
    OpenNotification(6);
    const auto before = PanelData;
    // Queued before the click, so it runs from the event loop while the dialog is open, chooses
    // another operator and cancels.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.CBx_NameChange(3);
        dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    Find<QPushButton>("BitBtn6")->click();
    EXPECT_EQ(PanelData, before);
    // The dialog is local to this test, and the global would be left pointing at a destroyed
    // object.
    FormPager = nullptr;
}
