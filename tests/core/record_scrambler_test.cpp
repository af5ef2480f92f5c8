// Record scrambler: known answers under the shipped profile, round trips,
// detection of changed bytes and wrong keys, and the caller errors.
#include "core/record_scrambler.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace zel;

namespace {

// The same seed gives the same bytes in every run, so a failing case can be repeated. Each byte is
// the low eight bits of one draw.
std::vector<uint8_t> RandomBytes(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (auto& b : v) b = uint8_t(gen());
    return v;
}

std::vector<uint8_t> FromHex(const char* hex)
{
    // QByteArray holds plain chars, which may be signed; the conversion to uint8_t turns the byte
    // bb into 187 either way, so it compares equal to the packed record.
    const QByteArray b = QByteArray::fromHex(hex);
    return std::vector<uint8_t>(b.begin(), b.end());
}

} // namespace

// Stored files depend on these exact bytes: any change of the algorithm or
// of the profile's constants would make every existing data file unreadable.
TEST(RecordScrambler, KnownAnswersUnderShippedProfile)
{
    // The hexadecimal text covers the whole packed record, including its first four bytes.
    struct Case {
        std::vector<uint8_t> plain;
        QString key;
        const char* packed;
    };
    std::vector<uint8_t> counting(16);
    for (int i = 0; i < 16; ++i) counting[size_t(i)] = uint8_t(i);
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0x41}, QStringLiteral("ab"), "bb723fe858"},          // 5 bytes, even key
        {counting, QStringLiteral("Zelmont"), "eb79154adba3b69f0a3c69c2a4df7d26"}, // odd key
        {counting, QStringLiteral("7391"), "06e41944abff84409bbb45cf77017133"},    // even key
    };
    for (const auto& c : cases) {
        // Packing and unpacking both work in place, so each case needs its own copy of the plain
        // bytes.
        auto rec = c.plain;
        PackRecord(rec.data(), int(rec.size()), c.key);
        EXPECT_EQ(rec, FromHex(c.packed)) << c.key.toStdString();
        EXPECT_TRUE(UnpackRecord(rec.data(), int(rec.size()), c.key));
        // Packing replaces the first four bytes with the check, so unpacking cannot bring back
        // what the caller had there. Only the content from offset 4 on must return.
        EXPECT_TRUE(std::equal(rec.begin() + 4, rec.end(), c.plain.begin() + 4));
    }
}

TEST(RecordScrambler, RoundTripForSizesAndKeyLengths)
{
    // 5 is the smallest size that is accepted, with one content byte after the four check bytes;
    // 720 is the size of the stored user table.
    const std::vector<int> sizes = {5, 6, 720, 3124, 9730, 11754, 65535};
    // Both even and odd key lengths, the shortest (2) and longest (255) that are accepted, and a
    // key with letters outside Latin-1.
    const std::vector<QString> keys = {
        QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("7391"),
        QStringLiteral("Zażółć"), QString(255, QLatin1Char('k')), QString(254, QLatin1Char('q'))};
    unsigned seed = 1;
    for (int n : sizes) {
        for (const QString& key : keys) {
            // The seed moves on with each pair of size and key, so each of the 42 round trips gets
            // different data.
            const auto plain = RandomBytes(n, seed++);
            auto rec = plain;
            PackRecord(rec.data(), n, key);
            EXPECT_NE(rec, plain);
            ASSERT_TRUE(UnpackRecord(rec.data(), n, key)) << n << " " << key.size();
            EXPECT_TRUE(std::equal(rec.begin() + 4, rec.end(), plain.begin() + 4)) << n;
        }
    }
}

TEST(RecordScrambler, AnySingleChangedByteIsDetected)
{
    const int n = 720;
    const auto plain = RandomBytes(n, 42);
    // One key of odd and one of even length.
    for (const QString& key : {QStringLiteral("Kw8rTzp4Lmx"), QStringLiteral("5208")}) {
        auto packed = plain;
        PackRecord(packed.data(), n, key);
        for (int i = 0; i < n; ++i) {
            // The sum wraps at 256, so 0xFF lowers the byte by one and 0x80 flips only its top
            // bit: 0xF0 + 0x80 gives 0x70. None of the three can leave the byte as it was.
            for (uint8_t delta : {uint8_t(1), uint8_t(0x80), uint8_t(0xFF)}) {
                // Starts again from the packed bytes, since the previous UnpackRecord worked on
                // its copy in place and exactly one byte may differ.
                auto rec = packed;
                rec[size_t(i)] = uint8_t(rec[size_t(i)] + delta);
                EXPECT_FALSE(UnpackRecord(rec.data(), n, key)) << "byte " << i;
            }
        }
    }
}

TEST(RecordScrambler, WrongKeyIsRefused)
{
    const int n = 3124;
    const auto plain = RandomBytes(n, 7);
    auto packed = plain;
    PackRecord(packed.data(), n, QStringLiteral("tajne1"));
    // Near misses of the right key: another last character, another case, one character short, one
    // too many, another first character.
    for (const QString& wrong : {QStringLiteral("tajne2"), QStringLiteral("Tajne1"), QStringLiteral("tajne"),
                                 QStringLiteral("tajne11"), QStringLiteral("xajne1")}) {
        auto rec = packed;
        EXPECT_FALSE(UnpackRecord(rec.data(), n, wrong)) << wrong.toStdString();
    }
}

TEST(RecordScrambler, FiveByteRecordChecksItsOneContentByte)
{
    std::vector<uint8_t> a = {9, 9, 9, 9, 1};
    std::vector<uint8_t> b = {9, 9, 9, 9, 2};
    PackRecord(a.data(), 5, QStringLiteral("klucz"));
    PackRecord(b.data(), 5, QStringLiteral("klucz"));
    // The two records differ only in byte 4, so different leading bytes show that the check
    // depends on the content.
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 4, b.begin()));
    EXPECT_TRUE(UnpackRecord(a.data(), 5, QStringLiteral("klucz")));
    EXPECT_EQ(a[4], 1);
}

TEST(RecordScrambler, CallErrorsShowTheMessageAndTouchNothing)
{
    // n is the size passed to the call, not the size of the buffer. 4 and 256 are the first values
    // refused at their limits; 5 and 255 still work.
    struct Case {
        int n;
        QString key;
        QString text;
    };
    const std::vector<Case> cases = {
        {4, QStringLiteral("klucz"), QStringLiteral("CRCpack call error: Record size is not greater then 4 !")},
        {0, QStringLiteral("klucz"), QStringLiteral("CRCpack call error: Record size is not greater then 4 !")},
        {10, QStringLiteral("k"), QStringLiteral("CRCpack call error: Password length is not greater then 2 !")},
        {10, QString(), QStringLiteral("CRCpack call error: Password length is not greater then 2 !")},
        {10, QString(256, QLatin1Char('k')), QStringLiteral("CRCpack call error: Password length is greater then 255 !")},
    };
    for (const auto& c : cases) {
        test::MessageRecorder rec;
        // The buffer is larger than any n used here and filled with a known pattern, so a stray
        // write would show.
        std::vector<uint8_t> buf(16, 0x55);
        const auto before = buf;
        PackRecord(buf.data(), c.n, c.key);
        EXPECT_EQ(buf, before);
        EXPECT_FALSE(UnpackRecord(buf.data(), c.n, c.key));
        EXPECT_EQ(buf, before);
        // One message from PackRecord and one from UnpackRecord. The recorder is made anew for
        // each case, so earlier messages are not counted.
        ASSERT_EQ(rec.Messages().size(), 2u);
        EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Error);
        EXPECT_EQ(rec.Messages()[0].text, c.text);
    }
}
