// Frames in the trace: the bytes of identifiers, codes and passwords are
// written "**", in both forms, whatever ranges the engine gives.
#include "core/link_trace.h"

#include <gtest/gtest.h>

using namespace zel;

// Runs one seven-byte frame through FrameTraceText() with different masked ranges and compares the
// hex and the text form, then sends a short frame through TraceFrame() and reads it back from the
// trace. The trace is shared, so it is cleared before and after.
TEST(TraceFrame, MaskedRangesAreWrittenAsStars)
{
    const QByteArray frame = QByteArray::fromHex("01A2123456FF0D");
    // A range is a start and a length, cut to the frame: {-2, 3} covers -2..0 and masks byte 0
    // only, {5, 10} masks bytes 5 and 6. Overlaps join: {1, 3} with {2, 3} masks bytes 1..4.
    const struct {
        const char* what;
        MaskedRanges masked;
        const char* hex;
        const char* text;
    } cases[] = {
        {"nothing secret", {}, "01 A2 12 34 56 FF 0D ", "[01][A2][12]4V[FF][0D]"},
        {"a code in the middle", {{2, 3}}, "01 A2 ** ** ** FF 0D ", "[01][A2][**][**][**][FF][0D]"},
        {"two ranges", {{0, 1}, {5, 1}}, "** A2 12 34 56 ** 0D ", "[**][A2][12]4V[**][0D]"},
        {"overlapping ranges", {{1, 3}, {2, 3}}, "01 ** ** ** ** FF 0D ", "[01][**][**][**][**][FF][0D]"},
        {"past the end", {{5, 10}}, "01 A2 12 34 56 ** ** ", "[01][A2][12]4V[**][**]"},
        {"from before the start", {{-2, 3}}, "** A2 12 34 56 FF 0D ", "[**][A2][12]4V[FF][0D]"},
        {"the whole frame", {{0, 7}}, "** ** ** ** ** ** ** ", "[**][**][**][**][**][**][**]"},
        {"empty and negative lengths", {{1, 0}, {2, -4}}, "01 A2 12 34 56 FF 0D ", "[01][A2][12]4V[FF][0D]"},
        {"wholly outside", {{7, 2}, {-5, 2}}, "01 A2 12 34 56 FF 0D ", "[01][A2][12]4V[FF][0D]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameTraceText(QStringLiteral("Rx: "), frame, c.masked), QStringLiteral("Rx: ") + QString::fromLatin1(c.hex))
            << c.what;
        // Here printable bytes stand bare, 0x34 0x56 as 4V, and the others in brackets; a masked
        // byte is bracketed too.
        EXPECT_EQ(FrameTraceText(QString(), frame, c.masked, FrameForm::Text), QString::fromLatin1(c.text)) << c.what;
    }
    // A range over an empty frame adds no stars.
    EXPECT_EQ(FrameTraceText(QStringLiteral("Tx: "), QByteArray(), {{0, 4}}), QStringLiteral("Tx: "));

    // The line goes to the trace as it was built.
    ClearTrace();
    TraceFrame(QStringLiteral("Rx: "), QByteArray::fromHex("0102"), {{1, 1}});
    EXPECT_EQ(TraceLines(), QStringList{QStringLiteral("Rx: 01 ** ")});
    ClearTrace();
}
