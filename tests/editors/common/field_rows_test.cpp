// The widget-free side of the editors' framework: bounded field access,
// the control codecs, the key rules and the information memo.
#include "editors/common/edit_controls.h"
#include "editors/common/field_rows.h"
#include "core/globals.h"
#include "core/info_memo.h"
#include "core/range_error.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

class FieldRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    const IntCodec& Int(const FieldCodecPtr& c) { return dynamic_cast<const IntCodec&>(*c); }
};

} // namespace

TEST_F(FieldRowsTest, FieldsAreBoundedToTheImage)
{
    ParamDef p{QStringLiteral("p"), 1000};
    EXPECT_EQ(FieldRef::Param(p, 23).Location(), 1023);
    EXPECT_THROW(FieldRef::Param(p, 24).Location(), RangeError);
    EXPECT_THROW(FieldRef::Param(p, 23).Word(), RangeError); // its second byte lies outside
    EXPECT_THROW(FieldRef::Param(p, -1001).Location(), RangeError);

    // A parameter the version leaves undefined is never read or written,
    // not even at its first element (the image's last byte).
    PanelData[1023] = 0x77;
    ParamDef undefined{QStringLiteral("u"), kParamUndefined};
    EXPECT_TRUE(FieldRef::Param(undefined).Present());
    EXPECT_THROW(FieldRef::Param(undefined).SetByte(0, 1), RangeError);
    EXPECT_THROW(Int(BitFlag(FieldRef::Param(undefined), 0)).Write(0), RangeError);
    EXPECT_EQ(PanelData[1023], 0x77);

    // A word is written only when both of its bytes lie inside.
    EXPECT_THROW(FieldRef::Fixed(1023).SetWord(0, 0xFFFF), RangeError);
    EXPECT_EQ(PanelData[1023], 0x77);
}

TEST_F(FieldRowsTest, AResolvedFieldFollowsTheOpenData)
{
    int where = 0;
    const FieldRef f = FieldRef::Resolved([&where] { return where ? FieldRef::Fixed(where) : FieldRef(); });
    EXPECT_FALSE(f.Present());
    EXPECT_FALSE(BitFlag(f, 1)->Present());
    where = 100;
    EXPECT_TRUE(f.Present());
    f.At(2).SetByte(0, 9);
    EXPECT_EQ(PanelData[102], 9);
}

TEST_F(FieldRowsTest, ControlCodecsReadWriteAndCompareOnlyTheirBits)
{
    const FieldRef f = FieldRef::Fixed(5);
    PanelData[5] = 0xF1;
    PanelDataCopy[5] = 0xF1;
    const auto choice = MaskedChoice(f, 0x03, {0, 2, 3});
    EXPECT_EQ(Int(choice).Read(), 0); // bits 01 match no item
    Int(choice).Write(2);
    EXPECT_EQ(PanelData[5], 0xF3);
    EXPECT_TRUE(choice->Changed());
    Int(choice).Write(-1); // no item chosen: nothing stored
    EXPECT_EQ(PanelData[5], 0xF3);

    const auto high = NumberBits(f, 4, 0xF0, 0xF0, 0xF0);
    PanelData[5] = 0x93;
    PanelDataCopy[5] = 0x90;
    EXPECT_EQ(Int(high).Read(), 9);
    EXPECT_FALSE(high->Changed()); // only the low bits differ
    Int(high).Write(4);
    EXPECT_EQ(PanelData[5], 0x43);
    EXPECT_THROW(Int(high).Write(16), RangeError);

    const auto bcd = BcdNumber(f);
    PanelData[5] = 0x45;
    EXPECT_EQ(Int(bcd).Read(), 45);
    Int(bcd).Write(25);
    EXPECT_EQ(PanelData[5], 0x25);
}

TEST_F(FieldRowsTest, ATaggedBoxFollowsItsTagAndItsFamilysRule)
{
    // A rule like the middle family's: Tag div 10 selects byte 100 + n, Tag
    // mod 10 the bit; selector 9 names a byte the data do not have.
    auto place = [](int tag) {
        const int selector = tag / 10;
        return BitRef{selector == 9 ? FieldRef() : FieldRef::Fixed(100 + selector), tag % 10};
    };
    int tag = 13;
    const auto box = TaggedFlag([&tag] { return tag; }, place);
    Int(box).Write(1);
    EXPECT_EQ(PanelData[101], 0x08);
    EXPECT_TRUE(box->Changed());
    tag = 21; // re-tagged by the version
    EXPECT_EQ(Int(box).Read(), 0);
    Int(box).Write(1);
    EXPECT_EQ(PanelData[102], 0x02);
    tag = 95;
    EXPECT_FALSE(box->Present());
}

TEST(KeyRules, KeepAndPhoneKeys)
{
    const KeyRule hex = KeepOnly(QStringLiteral("0123456789ABCDEF"), true);
    EXPECT_EQ(hex(u'a'), QChar(u'A'));
    EXPECT_TRUE(hex(u'g').isNull());
    const KeyRule phone = PhoneNumberKeys();
    for (QChar c : QStringLiteral("0189#*BFabcd{~")) EXPECT_EQ(phone(c), c) << int(c.unicode());
    for (QChar c : QStringLiteral("Aeg -,")) EXPECT_TRUE(phone(c).isNull()) << int(c.unicode());
}

TEST_F(FieldRowsTest, InformationMemo)
{
    // Text from byte 1 up to the first zero, CR LF line ends.
    const QByteArray stored = "Nazwa\r\nAdres";
    std::copy(stored.begin(), stored.end(), InfoText.begin() + 1);
    EXPECT_EQ(InfoMemoText(QStringLiteral("/d/OBIEKT.C04")), QStringLiteral("Nazwa\nAdres"));

    // Ten length-prefixed lines for data of the oldest format, whatever the case.
    InfoText.fill(0);
    for (int k = 0; k < 10; ++k) {
        InfoText[size_t(51 * k)] = 2;
        InfoText[size_t(51 * k + 1)] = uint8_t('0' + k);
        InfoText[size_t(51 * k + 2)] = 'x';
    }
    const QString ten = InfoMemoText(QStringLiteral("/d/stary.vdf"));
    EXPECT_EQ(ten.split(u'\n').size(), 10);
    EXPECT_TRUE(ten.startsWith(QStringLiteral("0x\n1x\n")));

    // More than 500 characters store the first 500; an empty memo leaves
    // InfoText all zero.
    StoreInfoMemo(QString(600, u'q'));
    EXPECT_EQ(InfoText[0], 0);
    EXPECT_EQ(InfoText[500], 'q');
    EXPECT_EQ(InfoText[501], 0);
    StoreInfoMemo(QString());
    EXPECT_TRUE(std::all_of(InfoText.begin(), InfoText.end(), [](uint8_t b) { return b == 0; }));
    StoreInfoMemo(QStringLiteral("ą\nb"));
    EXPECT_EQ(InfoText[1], 0xB9); // Windows-1250
    EXPECT_EQ(InfoText[2], '\r');
    EXPECT_EQ(InfoText[3], '\n');

    // Typing stops at 500 counting a line end as two characters.
    const QString full(499, u'a');
    EXPECT_EQ(FitInfoMemoEdit(full, full + QStringLiteral("bc")), full + QStringLiteral("b"));
    EXPECT_EQ(FitInfoMemoEdit(full, full + QStringLiteral("\n")), full);
    EXPECT_EQ(FitInfoMemoEdit(QString(600, u'a'), QString(599, u'a')), QString(599, u'a'));

    // InfoText is Windows-1250: an insertion with a character it cannot hold
    // is refused whole, wherever it goes and whatever comes with it.
    const QString note = QStringLiteral("Obiekt\nul. ") + QString::fromUtf8("Łąkowa");
    EXPECT_EQ(FitInfoMemoEdit(note, note + QString::fromUtf8("Ж")), note);
    EXPECT_EQ(FitInfoMemoEdit(note, QString::fromUtf8("Sklep Ж\n") + note), note);
    EXPECT_EQ(FitInfoMemoEdit(note, note.left(3) + QString::fromUtf8("中") + note.mid(5)), note) << "over a selection";
    EXPECT_EQ(FitInfoMemoEdit(note, note + QString::fromUtf8(" 5€")), note + QString::fromUtf8(" 5€"));
}
