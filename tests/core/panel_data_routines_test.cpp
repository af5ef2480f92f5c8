/*
 * Tests for unrolling the event ring into newest-first order, followed by tests for state names,
 * dial strings, panel types read from file images, nibble swaps and log lines. RingWith marks
 * every slot with its own number, and SourceSlot reads that number back from an unrolled ring,
 * which shows where each output slot came from. The panel type and the log folder are process-wide
 * settings, so the tests that change them reset them before they end.
 */
#include "core/globals.h"
#include "core/panel_data_routines.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace zel;

namespace {

// A ring whose non-empty slots hold records that tell the slots apart, and
// whose every slot's first word is the slot number.
EventRing RingWith(const std::set<int>& filled)
{
    // Zeroed at the start, so a slot that is not filled keeps four zero bytes as its record, which
    // is what marks it as empty.
    EventRing r{};
    for (int s = 0; s < kEventSlots; ++s) {
        // The words lie in a second area behind kEventWordsOffset, one block for each slot, apart
        // from the records.
        uint8_t* words = r.data() + kEventWordsOffset + s * kEventWordsSize;
        words[0] = uint8_t(s & 0xFF); // the address word of every slot names it
        words[1] = 0x80;
        words[6] = uint8_t(s);
        // Empty slots get their words all the same, so a test can follow where they are moved too.
        if (!filled.count(s)) continue;
        uint8_t* rec = r.data() + s * kEventRecordSize;
        rec[0] = uint8_t(s);
        // Constant non-zero bytes keep slot 0 from looking empty in its first byte alone, where
        // the slot number is 0.
        rec[1] = 0xA5;
        rec[2] = uint8_t(255 - s);
        rec[3] = 0x11;
    }
    return r;
}

// The slot whose words were moved into output slot d.
int SourceSlot(const EventRing& out, int d) { return out[size_t(kEventWordsOffset + d * kEventWordsSize)]; }

// Both ends are included, so Range(0, 255) is a full ring.
std::set<int> Range(int from, int to)
{
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

} // namespace

TEST(EventRing, UnrollsNewestFirstWithItsWordsAcrossTheWrap)
{
    struct Case {
        const char* what;
        std::set<int> filled;
        // The last filled slot before the gap of empty ones, which must land in output slot 0.
        int newest;
    };
    std::set<int> allButZero = Range(1, 255);
    std::set<int> allBut255 = Range(0, 254);
    // Wrapped: slots 200..255 and 0..9 hold records, 10..199 are empty.
    std::set<int> wrapped = Range(200, 255);
    for (int i = 0; i <= 9; ++i) wrapped.insert(i);
    const Case cases[] = {
        {"slots 0..9", Range(0, 9), 9},
        {"only slot 0 empty", allButZero, 255},
        {"only slot 255 empty", allBut255, 254},
        {"wrapped past slot 255", wrapped, 9},
        {"one record in slot 0", {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EventRing raw = RingWith(c.filled);
        EventRing out{};
        // A filler that differs from zero, so an output slot left unwritten does not pass for an
        // empty record.
        out.fill(0xEE);
        ASSERT_TRUE(UnrollEventRing(raw, out));
        for (int d = 0; d < kEventSlots; ++d) {
            // Going back one slot for each output slot, with kEventSlots added so the remainder is
            // not taken of a negative number. With newest 9, output slot 10 gives (9 - 10 + 256) %
            // 256 = 255.
            const int src = (c.newest - d + kEventSlots) % kEventSlots;
            // An assertion, so one misplaced slot ends the test instead of reporting every slot
            // after it.
            ASSERT_EQ(SourceSlot(out, d), src) << "output slot " << d;
            EXPECT_TRUE(SameEventRecord(out.data() + d * kEventRecordSize, raw.data() + src * kEventRecordSize));
            // Compares the whole block of words, since the slot number alone would not show that
            // the rest moved with it.
            EXPECT_EQ(0, std::memcmp(out.data() + kEventWordsOffset + d * kEventWordsSize,
                                     raw.data() + kEventWordsOffset + src * kEventWordsSize, kEventWordsSize));
        }
    }
}

TEST(EventRing, SlotsZeroToNineGiveNineDownToZeroThenTheEmptyOnesFrom255)
{
    const EventRing raw = RingWith(Range(0, 9));
    EventRing out{};
    ASSERT_TRUE(UnrollEventRing(raw, out));
    EXPECT_EQ(SourceSlot(out, 0), 9);
    EXPECT_EQ(SourceSlot(out, 9), 0);
    EXPECT_EQ(SourceSlot(out, 10), 255);
    EXPECT_EQ(SourceSlot(out, 255), 10);
    // The bytes are joined with OR, which gives 0 only when all four are 0.
    for (int d = 10; d < kEventSlots; ++d) {
        const uint8_t* rec = out.data() + d * kEventRecordSize;
        EXPECT_EQ(rec[0] | rec[1] | rec[2] | rec[3], 0);
    }
}

TEST(EventRing, EmptyOrFullRingIsRefusedAndLeavesTheBufferAlone)
{
    // Neither ring has a border between filled and empty slots from which the newest record could
    // be told, so the call returns false and must not have written anything.
    for (const auto& filled : {std::set<int>{}, Range(0, 255)}) {
        EventRing out{};
        out.fill(0x5A);
        EXPECT_FALSE(UnrollEventRing(RingWith(filled), out));
        for (uint8_t b : out) ASSERT_EQ(b, 0x5A);
    }
}

TEST(EventRing, UnrollsInPlace)
{
    EventRing ring = RingWith(Range(3, 7));
    // The ring is both source and target below, so the expected records have to come from a copy
    // taken first.
    const EventRing copy = ring;
    ASSERT_TRUE(UnrollEventRing(ring, ring));
    EXPECT_TRUE(SameEventRecord(ring.data(), copy.data() + 7 * kEventRecordSize));
    // The newest is slot 7, so output slot 4 comes from 7 - 4 = 3, the oldest record.
    EXPECT_EQ(SourceSlot(ring, 4), 3);
}

TEST(EventRing, SameEventRecordComparesAllFourBytesInOrder)
{
    const uint8_t a[4] = {1, 2, 3, 4};
    const uint8_t b[4] = {1, 2, 3, 4};
    // The same bytes as a in another order, so a comparison by sum or by set would fail here.
    const uint8_t c[4] = {1, 2, 4, 3};
    const uint8_t d[4] = {1, 2, 3, 5};
    EXPECT_TRUE(SameEventRecord(a, b));
    EXPECT_FALSE(SameEventRecord(a, c));
    EXPECT_FALSE(SameEventRecord(a, d));
}

TEST(StateNames, EveryValueWithTheTopBitIgnored)
{
    // The top bit is masked off before the lookup: 128 + 5 is read as 5, and 255 as 127, which has
    // no name.
    const std::pair<int, const char*> cases[] = {
        {0, "stop_"},          {1, "odczyt_"},       {2, "zapis_"},           {3, "zda_odczyt_"},
        {4, "zda_kas_"},       {5, "online_"},       {6, "LCDrd_"},           {7, "LCDwr_"},
        {8, "modem_"},         {9, "modem_ready_"},  {10, "modem_odczyt_"},   {11, "modem_zapis_"},
        {12, "modem_zda_odczyt_"}, {13, "modem_online_"}, {14, "???"},       {15, "Start RS dla Dax"},
        {16, "???"},           {127, "???"},         {128 + 5, "online_"},    {128 + 15, "Start RS dla Dax"},
        {128 + 14, "???"},     {255, "???"},
    };
    for (const auto& [state, name] : cases) EXPECT_EQ(StateName(uint8_t(state)), QString::fromLatin1(name)) << state;
}

TEST(DialString, KeepsDigitsAndPausesDropsTheRest)
{
    // D becomes "W", E one comma and F three, so "D0E22F1" gives "W0,22,,,1". Digits, commas and
    // "W" pass through; A, B, C, "*", "#" and blanks are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"D0E22F1", "W0,22,,,1"},
        {"0123456789", "0123456789"},
        {",W", ",W"},
        {"AB C*#12", "12"},
        {"", ""},
        {"FFF", ",,,,,,,,,"},
        {"d0e", "0"}, // lower-case letters are not codes
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DialString(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(VisibleText, BlanksAndControlsAreNotVisible)
{
    EXPECT_FALSE(HasVisibleText(QStringLiteral("   ")));
    EXPECT_TRUE(HasVisibleText(QStringLiteral(" a")));
    EXPECT_FALSE(HasVisibleText(QString()));
    // The literal is split because "\x01b" would be read as the single character 0x1B.
    EXPECT_TRUE(HasVisibleText(QStringLiteral("\x01" "b")));
    EXPECT_FALSE(HasVisibleText(QStringLiteral("\t\r\n \x1f")));
    EXPECT_TRUE(HasVisibleText(QStringLiteral("ż")));
}

TEST(FileImagePanelType, HeadersOfEveryFamily)
{
    // The two digits after "VER." are hex in either case, so 62 means 98. Only certain numbers are
    // accepted; the others give 255, as does a prefix in the wrong case.
    const std::pair<const char*, int> cases[] = {
        {"VER.05", 5},   {"VER.01", 255}, {"VER.02", 2},   {"VER.0F", 15},  {"VER.10", 255},
        {"VER.62", 98},  {"VER.64", 100}, {"VER.63", 255}, {"VER.0f", 15},  {"Zolv?0", 80},
        {"Zolv 8", 88},  {"zolv?0", 255}, {"VERX05", 255}, {"\0\0\0\0\0\0", 255},
    };
    for (const auto& [header, type] : cases) {
        QByteArray image(kDataFileImageSize, '\0');
        // The length is given explicitly, because the row of zero bytes would otherwise be taken
        // as an empty string.
        image.replace(kImagePanelDataOffset, 6, QByteArray(header, 6));
        EXPECT_EQ(FileImagePanelType(image), type) << header;
    }
    // The header is looked for at kImagePanelDataOffset, so six correct bytes at the start of a
    // short image are not enough.
    EXPECT_EQ(FileImagePanelType(QByteArray("VER.05")), 255) << "too short to hold the header";
    EXPECT_EQ(FileImagePanelType(nullptr, 0), 255);
}

TEST(SmallRoutines, NibblesAndGsmData)
{
    EXPECT_EQ(SwapNibbles(0x1A), 0xA1);
    EXPECT_EQ(SwapNibbles(0x00), 0x00);
    EXPECT_EQ(SwapNibbles(0xF0), 0x0F);
    EXPECT_EQ(SwappedHexText(0x1A2B), QStringLiteral("A1B2"));
    EXPECT_EQ(SwappedHexText(5), QStringLiteral("50"));
    EXPECT_EQ(SwappedHexText(0), QStringLiteral("00"));
    // The digits are first padded to an even count and then swapped in pairs: 0123 becomes 1032.
    EXPECT_EQ(SwappedHexText(0x123), QStringLiteral("1032"));
    ResetGlobals();
    PanelType = 244;
    EXPECT_TRUE(IsGsmModuleData());
    PanelType = 225;
    EXPECT_FALSE(IsGsmModuleData());
    // PanelType is global, so the value set above must not reach later tests.
    ResetGlobals();
}

TEST(LogLines, AppendsWithCrLfAndCreatesTheFile)
{
    const QString folder = test::TestHome() + QStringLiteral("/logs");
    SetLogFolder(folder);
    // A file left by an earlier run would be appended to, and neither its creation nor its exact
    // content could then be checked.
    QFile::remove(folder + QStringLiteral("/dev1.txt"));
    {
        // Lives only to the end of this block, so it covers the creation of the file and not the
        // second append.
        const test::NoUmask open; // the log is private all the same
        EXPECT_TRUE(AppendLogLine(QStringLiteral("dev1.txt"), QStringLiteral("pierwsza")));
    }
    EXPECT_EQ(test::FileMode(folder + QStringLiteral("/dev1.txt")), 0600);
    EXPECT_TRUE(AppendLogLine(QStringLiteral("dev1.txt"), QStringLiteral("żółw")));
    QFile f(folder + QStringLiteral("/dev1.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text is stored as Windows-1250, one byte a letter, and both lines are there, so the
    // second call appended instead of overwriting.
    EXPECT_EQ(f.readAll(), QByteArray("pierwsza\r\n\xBF\xF3\xB3w\r\n"));
    f.close();

    // Neither appendable nor creatable: a folder stands where the file should.
    QDir().mkpath(folder + QStringLiteral("/blocked"));
    EXPECT_FALSE(AppendLogLine(QStringLiteral("blocked"), QStringLiteral("x")));
    // Clears the folder set above, so later tests do not log into it.
    SetLogFolder(QString());
}
