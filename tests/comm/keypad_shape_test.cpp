// The keypad shape control: where its figures and its centred text lie, how
// a polygon control fits its points, what its setters repaint; and the
// keypad beeper's playing of the 24-bit patterns.
#include "comm/keypad_beeper.h"
#include "comm/keypad_shape.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace zel {
namespace {

TEST(KeypadShapeGeometry, FigureBoxes)
{
    // The boxes follow one sum: x and y start at half the pen width, and each side is its length
    // minus the pen plus 1. For the 30 by 30 round square with pen 3 that gives 3 / 2 = 1 and 30 -
    // 3 + 1 = 28. The last value, s, is the shorter side, which circles and squares use for both
    // dimensions.
    struct Case {
        TZShapeType shape;
        int w, h, pen;
        ShapeBox box;
    } cases[] = {
        {stRectangle, 65, 65, 1, {0, 0, 65, 65, 65}},
        {stEllipse, 25, 25, 1, {0, 0, 25, 25, 25}},
        {stCircle, 41, 26, 1, {7, 0, 26, 26, 26}},   // diameter 26, centred across
        {stSquare, 20, 40, 1, {0, 10, 20, 20, 20}},  // centred down
        {stRoundSquare, 30, 30, 3, {1, 1, 28, 28, 28}},
        {stRectangle, 30, 20, 0, {0, 0, 30, 20, 20}}, // no pen: one less
        {stRoundRect, 41, 26, 2, {1, 1, 40, 25, 25}},
    };
    for (const Case& c : cases) {
        const ShapeBox b = ShapeFigureBox(c.shape, c.w, c.h, c.pen);
        // The fields are tied in the same order on both sides, so one failure covers the whole box
        // and the message names the case.
        EXPECT_EQ(std::tie(b.x, b.y, b.w, b.h, b.s), std::tie(c.box.x, c.box.y, c.box.w, c.box.h, c.box.s))
            << int(c.shape) << " " << c.w << "x" << c.h << " pen " << c.pen;
    }
    // The same 20 by 10 box serves both triangles. The corners are exact pixels: the base of the
    // upright one ends at x 19, while the top edge of the inverted one runs to 20.
    const ShapeBox b = ShapeFigureBox(stTriA, 20, 10, 1);
    const auto up = TriangleCorners(stTriA, b);
    EXPECT_EQ(up[0], QPoint(0, 9));
    EXPECT_EQ(up[1], QPoint(10, 0));
    EXPECT_EQ(up[2], QPoint(19, 9));
    const auto down = TriangleCorners(stTriV, b);
    EXPECT_EQ(down[0], QPoint(0, 0));
    EXPECT_EQ(down[1], QPoint(20, 0));
    EXPECT_EQ(down[2], QPoint(10, 9));
}

TEST(KeypadShapeGeometry, CentredTextOffsets)
{
    // Plain centring halves the space left over: (25 - 13) / 2 = 6 across and (25 - 15) / 2 = 5
    // down.
    EXPECT_EQ(CenteredTextOffset(stEllipse, 25, 25, 13, 15), QPoint(6, 5));
    // One dimension that does not fit is enough to give up centring in both: the height of 10
    // would fit here, yet y is 1 too.
    EXPECT_EQ(CenteredTextOffset(stEllipse, 25, 25, 25, 10), QPoint(1, 1)) << "as wide as the control";
    EXPECT_EQ(CenteredTextOffset(stEllipse, 25, 25, 8, 30), QPoint(1, 1)) << "higher than the control";
    // Plain centring would give y = (40 - 10) / 2 = 15. The text lies 7 lower in the upright
    // triangle and 7 higher in the inverted one, towards the wide side where there is room for it.
    EXPECT_EQ(CenteredTextOffset(stTriA, 30, 40, 10, 10), QPoint(10, 22));
    EXPECT_EQ(CenteredTextOffset(stTriV, 30, 40, 10, 10), QPoint(10, 8));
}

TEST(KeypadShapeGeometry, APolygonControlFitsItsPoints)
{
    // Points far from the corner: the control moves onto them.
    FittedPolygon f = FitPolygonToPoints(QPoint(50, 60), {QPoint(10, 20), QPoint(30, 25), QPoint(15, 40)});
    // The smallest coordinates, 10 and 20, must become the margin of 2, so the control moves by
    // (8, 18) and each point by the opposite amount, which keeps the figure in place on its
    // parent.
    EXPECT_EQ(f.topLeft, QPoint(58, 78));
    EXPECT_EQ(f.points, (std::vector<QPoint>{QPoint(2, 2), QPoint(22, 7), QPoint(7, 22)}));
    // The size is the largest shifted coordinate plus the same margin: 22 + 2 in both directions.
    EXPECT_EQ(f.size, QSize(24, 24));
    // A point left of the margin moves the control left, as far as it can go.
    f = FitPolygonToPoints(QPoint(1, 10), {QPoint(-3, 2), QPoint(4, 5)});
    EXPECT_EQ(f.topLeft, QPoint(1, 10)) << "the control cannot move 5 to the left";
    EXPECT_EQ(f.size, QSize(100, 100)) << "fewer than three points";
    // The smallest x is 0, so the control moves 2 left and the points 2 right. The largest become
    // 52 and 130, hence 54 by 132.
    f = FitPolygonToPoints(QPoint(10, 10), {QPoint(0, 2), QPoint(50, 2), QPoint(20, 130)});
    EXPECT_EQ(f.topLeft, QPoint(8, 10));
    EXPECT_EQ(f.points.front(), QPoint(2, 2));
    EXPECT_EQ(f.size, QSize(54, 132));
    EXPECT_TRUE(FitPolygonToPoints(QPoint(3, 4), {}).points.empty());
}

TEST(KeypadShape, ItsSettersAndTheCentredText)
{
    TZShape shape;
    EXPECT_EQ(shape.size(), QSize(65, 65));
    EXPECT_EQ(shape.OffSetX(), 10);
    EXPECT_FALSE(shape.CenteredText()) << "a new control starts without centring";
    shape.resize(25, 25);
    shape.SetShape(stEllipse);
    QFont f = shape.font();
    f.setPointSize(9);
    f.setBold(true);
    shape.setFont(f);
    shape.SetText(QStringLiteral("12"));
    shape.SetShowText(true);
    shape.SetCenteredText(true);
    // The expected offsets come from the metrics of the same font, because glyph sizes differ
    // between machines.
    const QFontMetrics fm(f);
    const int tw = fm.horizontalAdvance(QStringLiteral("12")), th = fm.height();
    // A line as high as the control would fall back to (1, 1), and the centring sums below would
    // not apply.
    ASSERT_LT(th, 25);
    EXPECT_EQ(shape.OffSetX(), (25 - tw) / 2);
    EXPECT_EQ(shape.OffSetY(), (25 - th) / 2);
    shape.SetOffSetX(3);
    EXPECT_FALSE(shape.CenteredText()) << "a position set by hand stops the centring";
    EXPECT_EQ(shape.OffSetX(), 3);

    // Text wider than the control goes to (1, 1).
    shape.SetText(QStringLiteral("a much too long text"));
    // Centring has to be switched on again, since setting the offset by hand ended it.
    shape.SetCenteredText(true);
    EXPECT_EQ(QPoint(shape.OffSetX(), shape.OffSetY()), QPoint(1, 1));
}

TEST(KeypadShape, PaintsItsBrushAndReportsTheMouse)
{
    TZShape shape;
    shape.resize(40, 40);
    shape.SetShape(stCircle);
    shape.SetBrushColor(QColor(255, 0, 0));
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Without the DrawWindowBackground flag Qt leaves the widget's background out, so pixels the
    // shape does not paint keep alpha 0.
    shape.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(img.pixelColor(20, 20), QColor(255, 0, 0)) << "the circle is filled with the brush";
    EXPECT_EQ(img.pixelColor(1, 1).alpha(), 0) << "outside the circle nothing is drawn";

    // A polygon without points draws only its frame and text.
    TZShape poly;
    poly.resize(30, 30);
    poly.SetShape(stPolygon);
    QImage empty(30, 30, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    poly.render(&empty, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(empty.pixelColor(15, 15).alpha(), 0);

    // The spies must exist before the click, as they record only signals emitted after their
    // creation.
    QSignalSpy down(&shape, &TZShape::MouseDown), up(&shape, &TZShape::MouseUp);
    shape.Tag = 7;
    QTest::mouseClick(&shape, Qt::LeftButton, {}, QPoint(20, 20));
    // Fatal on failure, because first() below must not be called on an empty list.
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.first().first().value<TZShape*>()->Tag, 7);
}

// ---- beeper ------------------------------------------------------------------

struct RecordedOutput : BeepOutput {
    // Positive: a tone of that length; negative: a silent step.
    std::vector<int> steps;
    // Runs inside Tone after the step is recorded, so a test can act in the middle of a pattern.
    std::function<void()> duringTone;
    void Tone(unsigned hz, unsigned ms) override
    {
        EXPECT_EQ(hz, kBeepToneHz);
        steps.push_back(int(ms));
        if (duringTone) duringTone();
    }
    void Silence(unsigned ms) override { steps.push_back(-int(ms)); }
};

TEST(KeypadBeeper, PatternsPlayAsTonesAndSilentSteps)
{
    // Bits are played from bit 23 down, 64 ms each. Neighbouring set bits join into one tone, so
    // 0xFFFFFF gives 24 * 64 = 1536, while each clear bit is a silent step of its own. Clear bits
    // after the last tone are not played.
    struct Case {
        uint32_t pattern;
        std::vector<int> steps;
    } cases[] = {
        {0, {}},
        {kBeepKeyClick, {128}},
        {kBeepError, {384, -64, -64, 384}},
        {kBeepThreeTones, {128, -64, -64, 128, -64, -64, 128}},
        {0xFFFFFF, {1536}},
        {0x400000, {-64, 64}},
    };
    for (const Case& c : cases) {
        std::atomic<uint32_t> pattern{c.pattern};
        RecordedOutput out;
        PlayBeepPattern(pattern, out);
        EXPECT_EQ(out.steps, c.steps) << std::hex << c.pattern;
        // Playing uses the pattern up: zero means nothing is left to play.
        EXPECT_EQ(pattern.load(), 0u);
    }
    // 0x800001: a beep, 22 silent steps, a beep; nothing waited after the last.
    std::atomic<uint32_t> pattern{0x800001};
    RecordedOutput out;
    PlayBeepPattern(pattern, out);
    std::vector<int> expected{64};
    expected.insert(expected.end(), 22, -64);
    expected.push_back(64);
    EXPECT_EQ(out.steps, expected);
}

TEST(KeypadBeeper, APatternStoredWhileOnePlaysReplacesItsRest)
{
    std::atomic<uint32_t> pattern{kBeepError};
    RecordedOutput out;
    bool stored = false;
    out.duringTone = [&] {
        // Without this guard the click's own tone would store the click again and the playing
        // would not end.
        if (stored) return;
        stored = true;
        pattern.store(kBeepKeyClick); // the keypad's store, between two steps
    };
    PlayBeepPattern(pattern, out);
    EXPECT_EQ(out.steps, (std::vector<int>{384, 128})) << "the click is not lost, the error's rest is";
}

TEST(KeypadBeeper, TheThreadPlaysWhatIsStoredAndEndsWhenAsked)
{
    // Tone runs on the beeper's thread while the test reads the count, hence the atomic.
    struct Waiting : BeepOutput {
        std::atomic<int> tones{0};
        void Tone(unsigned, unsigned) override { ++tones; }
        void Silence(unsigned) override {}
    } out;
    std::atomic<uint32_t> pattern{0};
    // The thread works on pattern and out, so both are declared before it and outlive it.
    auto thread = std::make_unique<TLCDBip>(pattern, out);
    EXPECT_TRUE(thread->isRunning());
    pattern.store(kBeepKeyClick);
    // The store comes first, so that the woken thread finds the pattern.
    thread->Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.tones.load() == 1; }, 5000));
    EXPECT_EQ(pattern.load(), 0u);
    thread->RequestEnd();
    // The thread must have finished before its object is destroyed, since Qt aborts when a running
    // QThread is deleted.
    EXPECT_TRUE(thread->wait(5000)) << "an idle thread ends at once";
}

} // namespace
} // namespace zel
