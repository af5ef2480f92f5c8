// The field encodings of the GSM module image, as tables.
#include "modules/gsm_module_fields.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(GsmFieldEncodings, PhoneDigits)
{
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
    const uint8_t ended[] = {0x12, 0xD5, 0x33, 0x44};
    EXPECT_EQ(DecodePhoneDigits(ended), QStringLiteral("12"));
    const uint8_t empty[] = {0xF1, 0x23};
    EXPECT_EQ(DecodePhoneDigits(empty), QString());
}

TEST(GsmFieldEncodings, TextsAndMarks)
{
    uint8_t field[6];
    EncodeGsmText(QStringLiteral("AB"), GsmTextPadded(QStringLiteral("4.05")), field);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 6), QByteArray("AB    "));
    EncodeGsmText(QStringLiteral("AB"), GsmTextPadded(QStringLiteral("4.09")), field);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 6), QByteArray("AB\0\0\0\0", 6));
    EXPECT_EQ(DecodeGsmText(field, DefaultGsmTextChars(), false), QStringLiteral("AB"));
    EXPECT_FALSE(DefaultGsmTextChars().contains(u'?'));

    // Notification marks: value 1 is "c" only above 4.02.
    EXPECT_EQ(NotificationMarkText(0x01, 1, QStringLiteral("4.05")), QStringLiteral("c"));
    EXPECT_EQ(NotificationMarkText(0x01, 1, QStringLiteral("4.02")), QString());
    EXPECT_EQ(NotificationMarkText(0x20, 3, QStringLiteral("4.05")), QStringLiteral("s"));
    EXPECT_EQ(WithNotificationMark(0xFF, 2, QStringLiteral("v")), 0xF3);
    // Output-control marks by version.
    GsmLayout old = GsmLayoutFor(QStringLiteral("4.05"), {});
    GsmLayout neu = GsmLayoutFor(QStringLiteral("4.09"), {});
    EXPECT_EQ(OutputMarkText(0x00, 1, old), QStringLiteral("bm"));
    EXPECT_EQ(OutputMarkText(0x00, 1, neu), QString());
    EXPECT_EQ(WithOutputMark(0xFF, 2, QStringLiteral("bm"), old), 0xF3);
    EXPECT_EQ(WithOutputMark(0xFF, 2, QStringLiteral("b"), old), 0xF7);
    EXPECT_EQ(GsmModuleMap[kGsmTestCodesEntry], 955);
    GsmLayoutFor(QStringLiteral("4.05"), {});
    EXPECT_EQ(GsmModuleMap[kGsmTestCodesEntry], 918);
    // Sensitivity codes.
    EXPECT_EQ(SensitivityText(15), QStringLiteral("1275ms"));
    EXPECT_EQ(SensitivityCode(QStringLiteral(" 130ms")), 5);
    EXPECT_EQ(SensitivityCode(QStringLiteral("nic")), 0);
}

} // namespace
} // namespace zel
