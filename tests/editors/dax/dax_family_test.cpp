// The rows the Dax options page shares with the Halk page, with the Dax
// traits: the option tags find the Dax option bytes, the service password
// is one digit a byte, the download number is never escaped and the gates
// of the Halk versions do not apply; the same rows with the Halk traits
// keep the Halk codings.
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "editors/dax/dax_family.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

class DaxFamilyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PanelType = 100;
        BuildDaxParamTable();
        // The locations a Dax definition file gives.
        int at = 10;
        for (const char* name : {"ee_swtch1", "ee_swtch2", "ee_swtch3", "ee_swtch4", "opc_man", "sygn_man",
                                 "_OpcjeSystem5"})
            SetParamLocation(QString::fromLatin1(name), uint16_t(at++));
        SetParamLocation(QStringLiteral("haslo_serw"), 40);
        SetParamLocation(QStringLiteral("tel_dwnl"), 50);
        SetParamLocation(QStringLiteral("kor_RTC"), 60);
    }
    void TearDown() override
    {
        ResetGlobals();
        BuildHalkParamTable();
    }
    static const ControlRow& Row(const std::vector<ControlRow>& rows, const char* name)
    {
        for (const ControlRow& r : rows)
            if (r.control == QLatin1String(name)) return r;
        ADD_FAILURE() << name;
        return rows.front();
    }
    static const IntCodec& Int(const ControlRow& r) { return dynamic_cast<const IntCodec&>(*r.codec); }
    static const TextCodec& Text(const ControlRow& r) { return dynamic_cast<const TextCodec&>(*r.codec); }
};

} // namespace

TEST_F(DaxFamilyTest, OptionTagsFindTheDaxOptionBytes)
{
    struct Case {
        int tag;
        int location;
        uint8_t bit;
    } cases[] = {
        {14, 10, 0x10}, // CheckBox2 and CheckBox30: option byte 1 bit 4
        {27, 11, 0x80}, {35, 12, 0x20}, {44, 13, 0x10}, {50, 14, 0x01}, {67, 15, 0x80}, {76, 16, 0x40},
    };
    for (const Case& c : cases) {
        const ControlRow row = OptionBoxRow(DaxFamily(), QStringLiteral("CB"), c.tag);
        Int(row).Write(1);
        EXPECT_EQ(PanelData[size_t(c.location)], c.bit) << c.tag;
        EXPECT_TRUE(row.codec->Changed()) << c.tag;
        Int(row).Write(0);
        EXPECT_EQ(PanelData[size_t(c.location)], 0) << c.tag;
    }
    // A selector of no option byte is no field: nothing is stored.
    for (int tag : {4, 84, 97}) EXPECT_FALSE(OptionBoxRow(DaxFamily(), QStringLiteral("CB"), tag).codec->Present()) << tag;
}

TEST_F(DaxFamilyTest, SharedRowsTakeTheFamilysCodingsAndGates)
{
    const std::vector<ControlRow> dax = ClockAndCodeRows(DaxFamily());
    // Two digits: two bytes of digits and four of 10, on every version.
    Text(Row(dax, "Edit4")).Write(QStringLiteral("47"));
    EXPECT_EQ(std::vector<uint8_t>(PanelData.begin() + 40, PanelData.begin() + 46),
              (std::vector<uint8_t>{4, 7, 10, 10, 10, 10}));
    EXPECT_EQ(Text(Row(dax, "Edit4")).Read(), QStringLiteral("47"));
    EXPECT_FALSE(Row(dax, "SpinEdit_kor").enabled) << "the clock correction serves every Dax version";
    EXPECT_FALSE(Row(DialingRows(DaxFamily()), "RG_PRatio").enabled);

    // Traits as the Halk family's on the same rows: packed from PanelType 4,
    // gated below it.
    PanelType = 6;
    const PanelFamilyTraits halkLike{DaxOptionBit, [] { return false; }, [] { return PanelType >= 4; },
                                     [] { return PanelType >= 4; }, [] { return PanelType >= 4; }, {}};
    const std::vector<ControlRow> halk = ClockAndCodeRows(halkLike);
    Text(Row(halk, "Edit4")).Write(QStringLiteral("47"));
    EXPECT_EQ(PanelData[40], 0x47);
    EXPECT_EQ(PanelData[41], 0xAA);
    PanelType = 3;
    ASSERT_TRUE(Row(halk, "SpinEdit_kor").enabled);
    EXPECT_FALSE(Row(halk, "SpinEdit_kor").enabled());
}

TEST_F(DaxFamilyTest, TheDownloadNumberIsNeverEscaped)
{
    const std::vector<ControlRow> rows = DownloadNumberRows(DaxFamily());
    const TextCodec& pc = Text(Row(rows, "TelDwnlPC"));
    pc.Write(QStringLiteral("12#4"));
    const QString stored = pc.Read();
    EXPECT_EQ(stored, PhoneNumberText(PanelData, 50));
}
