// The Dax/Halk modem-link frames: the scrambler over the profile's keystream,
// the request frames, the window rules and the window choice.
#include "comm/daxhalk_frames.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <set>

namespace zel {
namespace {

// Byte keyPosition + d of a frame is combined with table entry (key + d) mod 128.
QByteArray Reference(QByteArray f, int last, int keyPosition)
{
    const QByteArray& table = Profile().frameKeyTable;
    // Bit 7 of the key byte is the error flag and takes no part in the keystream, so 0x84 and 0x04
    // start at the same table entry. With key 126 the first byte after the key uses entry 127 and
    // the next one wraps to entry 0.
    const int key = uint8_t(f[keyPosition]) & 0x7F;
    // `last` is inclusive and may lie past the end, so the size check cuts the span: a 16-byte
    // reply with last 16 stops at byte 15.
    for (int i = keyPosition + 1; i <= last && i < f.size(); ++i)
        f[i] = char(uint8_t(f[i]) ^ uint8_t(table[(key + i - keyPosition) % 128]));
    return f;
}

QByteArray Pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    // Repeatable filler: seed 0 gives 5, 42, 79. The factor 37 is odd, so no value comes back
    // within 256 bytes and a shifted byte shows in a comparison.
    for (int i = 0; i < n; ++i) b[i] = char((i * 37 + seed * 11 + 5) & 0xFF);
    return b;
}

TEST(LinkFrameScrambler, IsItsOwnInverseAndFollowsTheKeystream)
{
    // In the wrapping row, key 120 at byte 4 gives byte 12 the entry (120 + 8) mod 128 = 0. In the
    // last row the span would start at byte 7 but ends at 3, so it is empty.
    struct Case { int size, last, keyPosition, key; } cases[] = {
        {21, 16, 6, 0},   {21, 17, 6, 126}, {149, 145, 6, 64}, // requests
        {16, 16, 4, 0},   {44, 44, 4, 127}, {145, 144, 4, 5},  // replies (span one past the end)
        {200, 199, 4, 120},                                      // a span that wraps the table
        {8, 3, 6, 9},                                            // nothing after the key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " last " << c.last << " key " << c.key);
        QByteArray f = Pattern(c.size, c.key);
        // The key goes in after the pattern, which has filled its place. The keys here are below
        // 128, so no error code is expected.
        f[c.keyPosition] = char(c.key);
        const QByteArray plain = f;
        EXPECT_EQ(ScrambleFrame(f, c.last, c.keyPosition), 0);
        EXPECT_EQ(f, Reference(plain, c.last, c.keyPosition));
        if (c.last > c.keyPosition) EXPECT_NE(f, plain);
        EXPECT_EQ(f.left(c.keyPosition + 1), plain.left(c.keyPosition + 1)) << "the key and what comes before it stay";
        // The key byte was left plain, so the second pass starts at the same table entry and the
        // XOR undoes itself.
        ScrambleFrame(f, c.last, c.keyPosition);
        EXPECT_EQ(f, plain);
    }
}

TEST(LinkFrameScrambler, ErrorKeysGiveTheirCodeAndTextAndStillUnscramble)
{
    // Each code is its key without bit 7: 0x8A is 128 + 10.
    struct Case { uint8_t key; uint8_t code; const char* text; } cases[] = {
        {0x84, 4, "Hasło komputera niepoprawne!!!"},
        {0x8A, 10, "Błąd danych zegara (10)."},
        {0x89, 9, "Błąd danych zegara (9)."},
        {0x8E, 14, "Błąd danych zegara (14)."},
        {0x83, 3, "Błąd komunikacji (3)."},
        {0x8F, 15, "Błąd komunikacji (15)."},
    };
    for (const auto& c : cases) {
        // The trace is global and is compared below as a whole list, so a line left by the case
        // before would fail this one.
        ClearTrace();
        QByteArray f = Pattern(16, c.code);
        f[4] = char(c.key);
        const QByteArray plain = f;
        EXPECT_EQ(ScrambleFrame(f, 16, 4), c.code);
        EXPECT_EQ(TraceLines(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(f, Reference(plain, 16, 4)) << "bits 0..6 of the key still start the keystream";
    }
}

// The user reads one text for a refusal code, whether the panel refused a
// local start or one of the session's own exchanges; the trace keeps its
// own words (a clock code is a communication error to the user).
TEST(LinkFrameScrambler, ARefusalCodeHasOneTextForTheUser)
{
    struct Case { uint8_t code; const char* text; } cases[] = {
        {0, ""},
        {4, "Błędne hasło komputera."},
        {10, "Błąd komunikacji  (10)."},
        {3, "Błąd komunikacji  (3)."},
    };
    for (const auto& c : cases) EXPECT_EQ(PanelRefusalText(c.code), QString::fromUtf8(c.text)) << int(c.code);
}

TEST(LinkFrameScrambler, NeverWritesPastTheBuffer)
{
    // Four guard bytes, the buffer at 4 to 19, and four more guard bytes. The fill also serves as
    // the key: 0x5A has bit 7 clear, hence the 0 expected below.
    std::array<uint8_t, 24> mem{};
    mem.fill(0x5A);
    // A 16-byte buffer inside a larger block, asked for a span far past it.
    EXPECT_EQ(ScrambleFrame(mem.data() + 4, 16, 400, 4), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mem[size_t(i)], 0x5A);
    for (int i = 20; i < 24; ++i) EXPECT_EQ(mem[size_t(i)], 0x5A) << "byte " << i;
    EXPECT_EQ(ScrambleFrame(nullptr, 0, 16, 4), 0);
    EXPECT_EQ(ScrambleFrame(mem.data(), 4, 16, 4), 0) << "a key outside the buffer does nothing";
}

struct Frame {
    QByteArray wire, plain;
};

// The identifier is passed in, so these frames do not depend on PanelData. A seed of -1 leaves the
// choice of the key to BuildRequestFrame.
Frame Build(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data, BangForm bang, int seed)
{
    Frame f;
    f.wire = BuildRequestFrame(op, b4, b5, data, bang, seed, {0x12, 0x34, 0x56});
    f.plain = f.wire;
    // Data fill bytes 18 to 17 + size: 128 of them end at 145, and the three 0xFF stay outside the
    // span. Without data, the plain form ends at 16 to leave the '!' out. This must match the span
    // BuildRequestFrame scrambled, or f.plain keeps scrambled bytes.
    const int last = !data.isEmpty() ? 17 + int(data.size()) : bang == BangForm::Plain ? 16 : 17;
    ScrambleFrame(f.plain, last, 6);
    return f;
}

TEST(LinkRequestFrames, LayoutOfTheRequests)
{
    // Sizes are 18 + data + 3, so 128 data bytes make 149. In the rows with data, byte 17 is '='
    // and travels scrambled although they pass BangForm::Plain.
    struct Case { uint8_t op; uint8_t b4, b5; int dataBytes; BangForm bang; int size; bool bangPlain; } cases[] = {
        {dhop::Read, 3, 0x18, 0, BangForm::Plain, 21, true},
        {dhop::End, 0, 32, 0, BangForm::Plain, 21, true},
        {dhop::Start, '*', '*', 0, BangForm::Plain, 21, true},
        {dhop::Status, 1, 0xFF, 0, BangForm::Scrambled, 21, false},
        {dhop::Write, 3, 0, 128, BangForm::Plain, 149, false},
        {dhop::Commit, 0, 20, 16, BangForm::Plain, 37, false},
        {dhop::Clock, 0, 0xFF, 12, BangForm::Plain, 33, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "operation " << int(c.op));
        const QByteArray data = Pattern(c.dataBytes, c.op);
        // The fixed seed 77 at byte 6 combines byte 17 with table entry 77 + 11 = 88 in each row,
        // so the check of its wire value gives the same result on each run.
        const Frame f = Build(c.op, c.b4, c.b5, data, c.bang, 77);
        ASSERT_EQ(f.wire.size(), c.size);
        EXPECT_EQ(f.wire.left(3), QByteArray(3, '\x01'));
        EXPECT_EQ(f.wire.right(3), QByteArray(3, '\xFF'));
        EXPECT_EQ(uint8_t(f.wire[3]), c.op) << "bytes 3..6 travel plain";
        EXPECT_EQ(uint8_t(f.wire[4]), c.b4);
        EXPECT_EQ(uint8_t(f.wire[5]), c.b5);
        EXPECT_EQ(uint8_t(f.wire[6]), 77);
        EXPECT_EQ(f.plain.mid(7, 3), QByteArray::fromHex("123456"));
        EXPECT_EQ(f.plain.mid(10, 7), f.plain.mid(3, 7)) << "a copy of bytes 3..9";
        EXPECT_EQ(f.plain[17], c.dataBytes ? '=' : '!');
        EXPECT_EQ(f.wire[17] == '!', c.bangPlain);
        EXPECT_EQ(f.plain.mid(18, c.dataBytes), data);
        EXPECT_NE(f.wire.mid(7, 3), f.plain.mid(7, 3)) << "the identifier does not travel plain";
    }
}

TEST(LinkRequestFrames, EveryFrameDrawsAFreshSeed)
{
    std::set<int> seeds;
    std::set<QByteArray> wires;
    for (int i = 0; i < 40; ++i) {
        const Frame f = Build(dhop::Read, 3, 8, {}, BangForm::Plain, -1);
        const int seed = uint8_t(f.wire[6]);
        EXPECT_LE(seed, 126);
        seeds.insert(seed);
        wires.insert(f.wire);
        EXPECT_EQ(f.plain.mid(10, 7), f.plain.mid(3, 7));
    }
    // Forty draws may repeat a seed, so the bound is set well below 40.
    EXPECT_GT(seeds.size(), 10u) << "the same window asked again goes out with another key";
    // Apart from the seed the rounds ask for the same frame: equal seeds give equal frames, and
    // different seeds differ at least in byte 6.
    EXPECT_EQ(wires.size(), seeds.size());
}

TEST(LinkRequestFrames, TheComputerIdentifierComesFromTheImage)
{
    ResetGlobals();
    PanelType = 100;
    BuildDaxParamTable();
    PanelData[123] = 0xA1;
    PanelData[124] = 0xB2;
    PanelData[125] = 0xC3;
    // No identifier is passed, so it is read from PanelData at the place the dictionary gives; the
    // table has to be built before this call.
    QByteArray f = BuildRequestFrame(dhop::Read, 0, 0, {}, BangForm::Plain, 5);
    ScrambleFrame(f, 16, 6);
    EXPECT_EQ(f.mid(7, 3), QByteArray::fromHex("A1B2C3"));
    // The identifier is at bytes 7..9 and, as 3..9 are copied to 10..16, again at 14..16, which
    // makes six masked bytes.
    EXPECT_EQ(FrameTraceText(QString(), f.left(18), RequestTraceMask()).count(QStringLiteral("**")), 6)
        << "the identifier and its copy are masked in a trace";
    // A version whose dictionary lacks the identifier fails the bound.
    has_komp.a = kParamUndefined;
    EXPECT_THROW(BuildRequestFrame(dhop::Read, 0, 0), RangeError);
    // The dictionary and the image are global, so the spoilt entry must not stay for the tests
    // that follow.
    BuildHalkParamTable();
    ResetGlobals();
}

TEST(LinkFrameWindows, CapWindowKeepsWindowsInsideTheirBlockAndBelowUnit52)
{
    // Windows are powers of two: WB 3 is 8 units. From 12, 8 units would cross into unit 16, so 4
    // remain (12..15). From 48, 8 units stay in the block but pass unit 51, so again 4 remain.
    // From 64 on only the block limits the window, and a smaller WB is never raised.
    struct Case { int nb, wb, expected; } cases[] = {
        {15, 3, 0}, {12, 3, 2}, {24, 3, 3}, {48, 3, 2}, {50, 3, 1}, {49, 2, 1}, {51, 3, 0}, {51, 0, 0},
        {9, 3, 2},  {13, 3, 1}, {14, 2, 1}, {8, 3, 3},  {0, 3, 3},  {40, 1, 1}, {64, 3, 3}, {127, 3, 0},
        {121, 3, 2}, {48, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapWindow(uint16_t(c.nb), uint8_t(c.wb)), c.expected) << "NB " << c.nb << " WB " << c.wb;
        const int w = CapWindow(uint16_t(c.nb), uint8_t(c.wb));
        EXPECT_EQ(c.nb / 16, (c.nb + (1 << w) - 1) / 16) << "NB " << c.nb << ": inside its 16-unit block";
    }
}

TEST(LinkFrameWindows, ChooseWindowSizeByTheWorthOfEachWindow)
{
    // A window's worth is its marked units divided by its size plus 2, cut to a whole percent. For
    // 0x0D the first 4 units hold 3 marks, 3/6 = 50%, and all 8 also hold 3, 3/10 = 30%. With an
    // empty mask the single unit still counts as 33%, so window 0 wins.
    struct Case { uint8_t mask; int expected; const char* worths; } cases[] = {
        {0x01, 0, "1: 33% 2: 25% 4: 16% 8: 10%"},
        {0x03, 1, "1: 33% 2: 50% 4: 33% 8: 20%"},
        {0xFF, 3, "1: 33% 2: 50% 4: 66% 8: 80%"},
        {0x0F, 2, "1: 33% 2: 50% 4: 66% 8: 40%"},
        {0x05, 2, "1: 33% 2: 25% 4: 33% 8: 20%"},  // a tie goes to the larger window
        {0x0D, 2, "1: 33% 2: 25% 4: 50% 8: 30%"},
        {0x81, 0, "1: 33% 2: 25% 4: 16% 8: 20%"},
        {0x00, 0, "1: 33% 2: 0% 4: 0% 8: 0%"},     // nothing marked: the end request's window
    };
    for (const auto& c : cases) {
        QString worths;
        EXPECT_EQ(ChooseWindowSize(c.mask, &worths), c.expected) << int(c.mask);
        EXPECT_EQ(worths, QString::fromUtf8(c.worths));
    }
}

TEST(LinkFrameWindows, LastUnitByPanelType)
{
    // The limit does not rise steadily with the type: 6 and 15 give 51, while 80 gives 47 again.
    struct Case { int type, last; } cases[] = {
        {96, 31}, {98, 31}, {100, 31}, {111, 31}, {6, 51}, {15, 51}, {1, 47}, {2, 47}, {4, 47}, {5, 47}, {80, 47},
    };
    for (const auto& c : cases) EXPECT_EQ(LastUnitOf(c.type), c.last) << c.type;
}

} // namespace
} // namespace zel
