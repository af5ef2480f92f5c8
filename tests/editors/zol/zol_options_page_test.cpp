// The Zol editor's window and its options page, through the real TFormZol:
// typed values land in their bytes for each firmware version, the shown
// texts and the marking follow the image, a box the version does not have
// stores nothing, and showing the page rewrites nothing.
#include "core/field_codecs.h"
#include "editors/zol/zol_options_fields.h"
#include "zol_editor_support.h"

#include <QPlainTextEdit>
#include <QToolButton>

using namespace zel;
using namespace zel::test;

namespace {

class ZolOptionsPageTest : public ZolEditorTest {
protected:
    void OpenOptions(int version)
    {
        UseVersion(version);
        Open(QStringLiteral("TabSheet2"));
    }
};

struct EditCase {
    int version;
    const char* control;
    const char* value; // check box: clicked; radio group, list: item; spin: value; edit: typed
    const ParamDef* param;
    int index;       // byte of the parameter
    int expected;    // the byte after the edit
    const char* shownAfterFill; // what the control shows once the page is filled again (null: not checked)
};

} // namespace

TEST_F(ZolOptionsPageTest, EditsStoreTheirBytesForEachVersion)
{
    const EditCase cases[] = {
        {7, "CB1_0", "", &iOpcje1, 0, 0x01, "1"},
        {7, "CB1_4", "", &iOpcje1, 0, 0x10, "1"},
        {7, "CB2_2", "", &iOpcje2, 0, 0x04, "1"},
        {7, "CB3_4", "", &iOpcje3, 0, 0x10, "1"},
        {7, "CB4_2", "", &iOpcjeT1, 0, 0x04, "1"},
        {7, "CB5_1", "", &iOpcjeT1, 1, 0x02, "1"},
        {7, "CB5_3", "", &iOpcjeT1, 1, 0x08, "1"},
        {7, "CB6_0", "", &iOpcje4, 0, 0x01, "1"},
        {7, "RG2_34", "2", &iOpcje2, 0, 0x10, "2"},
        {7, "RG_T1_4", "1", &iOpcjeT1, 0, 0x10, "1"},
        {7, "RG_T1_3", "1", &iOpcjeT1, 0, 0x08, "1"},
        {7, "SE_dz", "5", &IleDzwonk, 0, 5, "5"},
        {7, "SE_tdel", "25", &iMaxBrakTel, 0, 25, "25"},
        {7, "SE_TWY", "200", &iCzasNaWy, 0, 200, "200"},
        {7, "SE_TAL", "90", &iCzasAlMan, 0, 90, "90"},
        {7, "SpinEdit_kor", "-7", &kor_RTC, 0, 0x87, "-7"},
        {7, "SpinEdit_kor", "13", &kor_RTC, 0, 0x13, "13"},
        {7, "TelDwnlPC", "12BC", &NrKomp, 0, 0x12, "12BC"},
        {7, "TelDwnlPC", "12BC", &NrKomp, 1, 0xBC, "12BC"},
        {7, "TelDwnlPC", "12BC", &NrKomp, 2, 0xAA, "12BC"},
        {7, "Edit2", "0123456789ABCDEF", &HasCent, 0, 0x01, "0123456789ABCDEF"},
        {7, "Edit2", "0123456789ABCDEF", &HasCent, 7, 0xEF, "0123456789ABCDEF"},
        {7, "Edit3", "fedcba9876543210", &HasKomp, 0, 0xFE, "FEDCBA9876543210"},
        {8, "CB7_0", "", &iOpcje5, 0, 0x01, "1"},
        {8, "CB7_1", "", &iOpcje5, 0, 0x02, "1"},
        {8, "CB7_2", "", &iOpcje5, 0, 0x04, "1"},
        {9, "CB7_1", "", &iOpcje4, 0, 0x02, "1"},
        {9, "CB7_2", "", &iOpcje4, 0, 0x04, "1"},
        {9, "CB7_1n", "", &iOpcje5, 0, 0x02, "1"},
        {9, "CB7_0", "", &iOpcje5, 0, 0x01, "1"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZolVersion " << c.version << " " << c.control << " " << c.value);
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        OpenOptions(c.version);
        Edit(c.control, QString::fromLatin1(c.value));
        EXPECT_EQ(ParamByte(*c.param, c.index), c.expected);
        EXPECT_TRUE(Marked(Find<QWidget>(c.control)) || qstrncmp(c.control, "Edit", 4) == 0);
        form->PageControl1Change();
        if (c.shownAfterFill) {
            EXPECT_EQ(Shown(c.control), QString::fromLatin1(c.shownAfterFill));
        }
        // Taken as the reference: unmarked.
        PanelDataCopy = PanelData;
        form->PageControl1Change();
        EXPECT_FALSE(Marked(Find<QWidget>(c.control)));
    }
}

TEST_F(ZolOptionsPageTest, StoredValuesShowAsThePageShowsThem)
{
    OpenOptions(8);
    struct Shown {
        const ParamDef* param;
        int index;
        uint8_t byte;
        const char* control;
        const char* text;
    } cases[] = {
        {&kor_RTC, 0, 0x93, "SpinEdit_kor", "-13"},
        {&kor_RTC, 0, 0x1C, "SpinEdit_kor", "19"},
        {&kor_RTC, 0, 0x0B, "SpinEdit_kor", "0"},
        {&kor_RTC, 0, 0x93, "Edit1", "93"},
        {&IleDzwonk, 0, 0x0B, "SE_dz", "3"},
        {&iOpcje2, 0, 0x18, "RG2_34", "3"},
        {&HasloSerw, 0, 0x12, "Edit4", "123"}, // with 0x3A 0xAA below
    };
    ParamByte(HasloSerw, 1) = 0x3A;
    ParamByte(HasloSerw, 2) = 0xAA;
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.control);
        ParamByte(*c.param, c.index) = c.byte;
        form->PageControl1Change();
        EXPECT_EQ(this->Shown(c.control), QString::fromLatin1(c.text));
    }
    // Names of the inputs and users.
    WriteNameField(PanelData, OpisWe0.a, 2, QStringLiteral("Salon"));
    WriteNameField(PanelData, OpisUzM.a, 1, QStringLiteral("Szef"));
    form->PageControl1Change();
    EXPECT_EQ(Grid("SG_NazwyW")->Cells(1, 2).trimmed(), QStringLiteral("Salon"));
    EXPECT_EQ(Grid("SG_NazwyU")->Cells(1, 1).trimmed(), QStringLiteral("Szef"));
    EXPECT_TRUE(Marked(Grid("SG_NazwyW"), 1, 2));
    EXPECT_FALSE(Marked(Grid("SG_NazwyW"), 1, 1));
    Type(Grid("SG_NazwyU"), 1, 3, QStringLiteral("Anna"));
    EXPECT_EQ(NameFieldText(PanelData, OpisUz1.a, 2).trimmed(), QStringLiteral("Anna"));
}

TEST_F(ZolOptionsPageTest, KeysAndIncompleteCodesStoreNothingAmiss)
{
    OpenOptions(8);
    PanelData.fill(0);
    // "A" ends a stored number: it is refused as a key.
    TypeInto(Find<QLineEdit>("TelDwnlPC"), QStringLiteral("12A3"));
    EXPECT_EQ(Find<QLineEdit>("TelDwnlPC")->text(), QStringLiteral("123"));
    // A code of fewer than 16 digits is not stored.
    TypeInto(Find<QLineEdit>("Edit2"), QStringLiteral("0123456789ABCDE"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ParamByte(HasCent, i), 0) << i;
    // The panel's own number is kept with the data file, as typed.
    TypeInto(Find<QLineEdit>("EditTelDwnl"), QStringLiteral("0,22w1"));
    EXPECT_EQ(PanelPhoneNumber, QStringLiteral("0,22W1"));
}

TEST_F(ZolOptionsPageTest, CommunicationCodesFollowTheUsersRight)
{
    OpenOptions(8);
    EXPECT_TRUE(Find<QLineEdit>("Edit2")->isEnabled());
    LoggedUser = 2;
    form->PageControl1Change();
    EXPECT_FALSE(Find<QLineEdit>("Edit2")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("Edit3")->isEnabled());
    Open(QStringLiteral("TabSheet3"));
    Open(QStringLiteral("TabSheet2"));
    EXPECT_FALSE(Find<QLineEdit>("Edit3")->isEnabled());
    // The service password is shown in clear to the main user alone.
    ParamByte(HasloSerw, 0) = 0x12;
    ParamByte(HasloSerw, 1) = 0x3A;
    ParamByte(HasloSerw, 2) = 0xAA;
    form->PageControl1Change();
    auto* reveal = Find<QToolButton>("SpeedButton3");
    auto* password = Find<QLineEdit>("Edit4");
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    LoggedUser = 1;
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

// A box the version does not have is disabled and writes nothing, whatever
// state it was left in by data of another version.
TEST_F(ZolOptionsPageTest, BoxesTheVersionLacksStoreNothing)
{
    OpenOptions(9);
    PanelData.fill(0);
    PanelDataCopy.fill(0);
    form->PageControl1Change();
    Edit("CB7_1n", {}); // iOpcje5 bit 1 set, the box left checked
    ASSERT_EQ(ParamByte(iOpcje5), 0x02);
    // Data of version 8 with bit 1 of iOpcje5 clear.
    ZolVersion = 8;
    ParamByte(iOpcje5) = 0x00;
    form->PageControl1Change();
    auto* box = Find<QCheckBox>("CB7_1n");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(ParamByte(iOpcje5), 0x00);
    // CB7_1 uses that bit now.
    EXPECT_EQ(Find<QCheckBox>("CB7_1")->property("Tag").toInt(), 71);
    Edit("CB7_1", {});
    EXPECT_EQ(ParamByte(iOpcje5), 0x02);
    form->PageControl1Change();
    EXPECT_EQ(ParamByte(iOpcje5), 0x02);

    // Version 7: the three boxes of later versions are disabled, clicks store nothing.
    ZolVersion = 7;
    PanelData.fill(0);
    form->PageControl1Change();
    for (const char* name : {"CB7_0", "CB7_1", "CB7_2", "CB7_1n"}) {
        auto* b = Find<QCheckBox>(name);
        EXPECT_FALSE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(ParamByte(iOpcje5), 0x00);
    EXPECT_EQ(ParamByte(iOpcje4), 0x00);
}

TEST_F(ZolOptionsPageTest, VersionNineMovesTheBoxesBeforeTheFill)
{
    OpenOptions(8);
    EXPECT_EQ(Find<QCheckBox>("CB6_1")->property("Tag").toInt(), 61);
    ZolVersion = 9;
    form->PageControl1Change();
    const std::pair<const char*, int> tags[] = {{"CB7_1", 61}, {"CB7_2", 62}, {"CB6_3", 80}, {"CB7_3", 81},
                                                {"CB7_4", 82}, {"CB6_1", 83}, {"CB6_2", 84}, {"CB7_1n", 71}};
    for (auto [name, tag] : tags) EXPECT_EQ(Find<QCheckBox>(name)->property("Tag").toInt(), tag) << name;
    EXPECT_TRUE(Find<QCheckBox>("CB7_1n")->isEnabled());
}

TEST_F(ZolOptionsPageTest, InformationPageKeepsItsText)
{
    OpenOptions(8);
    Open(QStringLiteral("TabSheet1"));
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    memo->setPlainText(QStringLiteral("Biuro, drugie piętro"));
    form->Memo1Exit();
    EXPECT_EQ(InfoText[0], 0);
    EXPECT_EQ(InfoText[1], uint8_t('B'));
    memo->clear();
    form->FillInfoPage();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Biuro, drugie piętro"));
}

// A number that shows all its 16 digits is typed over from the cursor,
// on the options page and on the monitoring page alike; at the end of it
// a further digit is refused.
TEST_F(ZolOptionsPageTest, AFullPhoneNumberIsTypedOverFromTheCursor)
{
    struct Case {
        const char* page;
        const char* edit;
        const ParamDef* field; // nullptr: the panel's own number (PanelPhoneNumber)
    } cases[] = {
        {"TabSheet2", "TelDwnlPC", &NrKomp},
        {"TabSheet4", "TelS1", &NrStacji1},
        {"TabSheet4", "TelS2", &NrStacji2},
        {"TabSheet2", "EditTelDwnl", nullptr},
    };
    UseVersion(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        PanelData.fill(0); // all 16 digits "0"
        PanelPhoneNumber = QString(16, u'0');
        Open(QString::fromLatin1(c.page));
        auto* e = Find<QLineEdit>(c.edit);
        ASSERT_EQ(e->text(), QString(16, u'0'));
        e->setFocus();
        e->setCursorPosition(0);
        QTest::keyClicks(e, QStringLiteral("12"));
        EXPECT_EQ(e->text(), QStringLiteral("12") + QString(14, u'0'));
        e->setCursorPosition(15);
        QTest::keyClicks(e, QStringLiteral("9"));
        EXPECT_EQ(e->text(), QStringLiteral("12") + QString(13, u'0') + u'9');
        QTest::keyClicks(e, QStringLiteral("5")); // at the end of a full number: refused
        EXPECT_EQ(e->text().size(), 16);
        if (c.field) {
            EXPECT_EQ(ParamByte(*c.field, 0), 0x12); // high nibble first
            EXPECT_EQ(ParamByte(*c.field, 7), 0x09);
        } else {
            EXPECT_EQ(PanelPhoneNumber, e->text());
        }
    }
    PanelPhoneNumber.clear();
}
