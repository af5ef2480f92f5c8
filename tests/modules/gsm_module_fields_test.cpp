// The field encodings of the GSM module image, as tables.
#include "core/globals.h"
#include "modules/gsm_module_fields.h"
#include "modules/gsm_page_fields.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Runs the GSM field encoders and decoders on fixed inputs and compares stored bytes, decoded text
// and field positions with literal values. Most cases depend on a version string, which selects
// the byte count, the fill or the marks offered. Two pieces of global state carry over between
// steps: PanelData, which the period functions read and write, and GsmModuleMap, which
// GsmLayoutFor changes as a side effect. A test that touches either has to put it back before it
// ends.
TEST(GsmFieldEncodings, PhoneDigits)
{
    // Each character takes one nibble: # is stored as A, * as B, + as C, and F fills the rest. In
    // the first row two bytes hold four characters, so the final * is dropped; in the second, #
    // and * are not allowed and are skipped, leaving 124 and one F.
    const struct {
        const char* text;
        const char* allowed;
        int bytes;
        const char* stored;
        const char* reads;
    } cases[] = {
        {"12#4*", "0123456789#*", 2, "12A4", "12#4"},
        {"12#4*", "0123456789", 2, "124F", "124"},
        {"", "0123456789", 4, "FFFFFFFF", ""},
        {"+48*", "0123456789#*+", 2, "C48B", "+48*"},
    };
    for (const auto& c : cases) {
        uint8_t field[8] = {};
        EncodePhoneDigits(QString::fromLatin1(c.text), QString::fromLatin1(c.allowed), std::span<uint8_t>(field, size_t(c.bytes)));
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), c.bytes), QByteArray::fromHex(c.stored)) << c.text;
        EXPECT_EQ(DecodePhoneDigits(std::span<const uint8_t>(field, size_t(c.bytes))), QString::fromLatin1(c.reads));
    }
    // A nibble of D ends the number just as F does, so the 5, 33 and 44 after it are not read.
    const uint8_t ended[] = {0x12, 0xD5, 0x33, 0x44};
    EXPECT_EQ(DecodePhoneDigits(ended), QStringLiteral("12"));
    const uint8_t empty[] = {0xF1, 0x23};
    EXPECT_EQ(DecodePhoneDigits(empty), QString());
}

TEST(GsmFieldEncodings, TextsAndMarks)
{
    // Left uninitialised, so the encoder itself must write all six bytes; the second call must
    // also replace the spaces left by the first.
    uint8_t field[6];
    EncodeGsmText(QStringLiteral("AB"), GsmTextPadded(QStringLiteral("4.05")), field);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 6), QByteArray("AB    "));
    EncodeGsmText(QStringLiteral("AB"), GsmTextPadded(QStringLiteral("4.09")), field);
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 6), QByteArray("AB\0\0\0\0", 6));
    EXPECT_EQ(DecodeGsmText(field, DefaultGsmTextChars(), false), QStringLiteral("AB"));
    EXPECT_FALSE(DefaultGsmTextChars().contains(u'?'));

    // Notification marks: value 1 is "c" only above 4.02.
    EXPECT_EQ(NotificationMarkText(0x01, 1, QStringLiteral("4.05")), QStringLiteral("c"));
    EXPECT_EQ(NotificationMarkText(0x01, 1, QStringLiteral("4.02")), QString());
    EXPECT_EQ(NotificationMarkText(0x20, 3, QStringLiteral("4.05")), QStringLiteral("s"));
    // Mark n occupies two bits from bit 2(n-1): mark 2 is bits 2 and 3, and clearing them for "v"
    // turns FF into F3.
    EXPECT_EQ(WithNotificationMark(0xFF, 2, QStringLiteral("v")), 0xF3);
    // Output-control marks by version.
    GsmLayout old = GsmLayoutFor(QStringLiteral("4.05"), {});
    // Making this layout also moves the test codes entry in GsmModuleMap to 955, while the marks
    // below still follow whichever layout is passed to them.
    GsmLayout neu = GsmLayoutFor(QStringLiteral("4.09"), {});
    EXPECT_EQ(OutputMarkText(0x00, 1, old), QStringLiteral("bm"));
    EXPECT_EQ(OutputMarkText(0x00, 1, neu), QString());
    EXPECT_EQ(WithOutputMark(0xFF, 2, QStringLiteral("bm"), old), 0xF3);
    EXPECT_EQ(WithOutputMark(0xFF, 2, QStringLiteral("b"), old), 0xF7);
    EXPECT_EQ(GsmModuleMap[kGsmTestCodesEntry], 955);
    // Called for its side effect: it returns the map entry to 918.
    GsmLayoutFor(QStringLiteral("4.05"), {});
    EXPECT_EQ(GsmModuleMap[kGsmTestCodesEntry], 918);
    // Sensitivity codes.
    EXPECT_EQ(SensitivityText(15), QStringLiteral("1275ms"));
    EXPECT_EQ(SensitivityCode(QStringLiteral(" 130ms")), 5);
    EXPECT_EQ(SensitivityCode(QStringLiteral("nic")), 0);
}

} // namespace
} // namespace zel

namespace zel {
namespace {

TEST(GsmTestPeriods, TextsOfTheStoredBytesAndTheirStores)
{
    // The whole array is copied because the steps below overwrite it; the checks are EXPECTs,
    // which do not leave the function, so a failed one still reaches the restore.
    const auto saved = PanelData;
    auto set = [](int at, std::initializer_list<uint8_t> bytes) {
        int i = at;
        for (uint8_t b : bytes) PanelData[size_t(i++)] = b;
    };
    // Bytes are read as digit pairs: 12 30 gives 1230, but 12 60 reads blank because its minutes
    // exceed 59. Two zero bytes are blank for the small module at 1.06, whereas three zeros at
    // 4.09 read as 000000.
    const struct {
        int at;
        std::initializer_list<uint8_t> bytes;
        const char* version;
        bool small;
        const char* text;
    } shown[] = {
        {916, {0x12, 0x30}, "4.05", false, "1230"},
        {916, {0x12, 0x60}, "4.05", false, ""},
        {916, {0xFF, 0xFF}, "4.05", false, ""},
        {916, {0x32, 0x00, 0x00}, "4.09", false, "000000"},
        {916, {0x31, 0x24, 0x59}, "4.09", false, "312459"},
        {37, {0x00, 0x00}, "1.06", true, ""},
        {37, {0xA0, 0x30}, "1.06", true, "99:30"},
        {37, {0x02, 0x23, 0x53}, "1.08", true, "022353"},
    };
    for (const auto& c : shown) {
        set(c.at, c.bytes);
        const QString v = QString::fromLatin1(c.version);
        EXPECT_EQ(c.small ? SmallTestPeriodText(v) : GsmTestPeriodText(v), QString::fromLatin1(c.text)) << c.version << " " << c.text;
    }
    // Empty text stores FF FF, the pair that the table above reads back as blank.
    StoreGsmTestPeriod(QString(), QStringLiteral("4.05"));
    EXPECT_EQ(PanelData[916], 0xFF);
    EXPECT_EQ(PanelData[917], 0xFF);
    StoreGsmTestPeriod(QStringLiteral("1275"), QStringLiteral("4.05"));
    EXPECT_EQ(PanelData[917], 0x59) << "minutes above 59 are limited";
    StoreGsmTestPeriod(QStringLiteral("010203"), QStringLiteral("4.09"));
    EXPECT_EQ(PanelData[918], 0x03);
    StoreSmallTestPeriod(QStringLiteral("12:45"), QStringLiteral("1.06"));
    EXPECT_EQ(PanelData[37], 0x12);
    EXPECT_EQ(PanelData[38], 0x45);
    // Byte 38 still holds 45 from the previous store, so the 0 expected there proves that the
    // missing pair is written, not skipped.
    StoreSmallTestPeriod(QStringLiteral("01"), QStringLiteral("1.09"));
    EXPECT_EQ(PanelData[37], 0x01);
    EXPECT_EQ(PanelData[38], 0x00) << "blank pairs store 0";
    PanelData = saved;
}

TEST(GsmCommandFields, TheLookupOfTheCommandTable)
{
    // -1 means there is no field for that pair of arguments: 19 has one only with 2, and 21 only
    // with 1. Positions do not rise with the first argument, as 11 lies below 1.
    EXPECT_EQ(GsmCommandField(1, 1), 672);
    EXPECT_EQ(GsmCommandField(11, 1), 624);
    EXPECT_EQ(GsmCommandField(21, 1), 732);
    EXPECT_EQ(GsmCommandField(19, 1), -1);
    EXPECT_EQ(GsmCommandField(19, 2), 834);
    EXPECT_EQ(GsmCommandField(20, 2), 852);
    EXPECT_EQ(GsmCommandField(21, 2), -1);
    // After "s" comes blank at 4.02 but "c" at 4.05, matching the versions in which "c" can be
    // read.
    EXPECT_EQ(NextNotificationMark(QStringLiteral("s"), QStringLiteral("4.02")), QString());
    EXPECT_EQ(NextNotificationMark(QStringLiteral("s"), QStringLiteral("4.05")), QStringLiteral("c"));
    const GsmLayout neu = GsmLayoutFor(QStringLiteral("4.09"), {});
    EXPECT_EQ(NextOutputMark(QStringLiteral("1"), neu), QString());
    // Puts the shared map back to its 4.05 state after the 4.09 layout above changed it.
    GsmLayoutFor(QStringLiteral("4.05"), {});
}

} // namespace
} // namespace zel
