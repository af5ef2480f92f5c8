#pragma once
// The geometry of the keypad shape control (TZShape, comm/keypad_shape.h)
// without a widget: where its figure lies in the control, where a centred
// text goes, and how a polygon control is moved and sized around its points.
// The control draws what these compute; the tests check them as tables.
#include <QPoint>
#include <QSize>
#include <array>
#include <vector>

namespace zel {

// The figures, in this order (0 to 8).
enum TZShapeType {
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle,
    stPolygon,
    stTriA,
    stTriV,
};

// The box a figure is drawn in: X, Y from the pen's half width, W and H the
// control's size less the pen, S the smaller of them; the square figures
// (square, round square, circle) are a centred S x S box.
struct ShapeBox {
    int x = 0, y = 0, w = 0, h = 0, s = 0;
};
ShapeBox ShapeFigureBox(TZShapeType shape, int width, int height, int penWidth);
// The corners of a triangle figure (stTriA points up, stTriV down) in that box.
std::array<QPoint, 3> TriangleCorners(TZShapeType shape, const ShapeBox& box);

// Where a text of that size is drawn when it is kept centred: (1, 1) when it
// is as high or as wide as the control or more; otherwise centred, a little
// lower in an upward triangle and higher in a downward one.
QPoint CenteredTextOffset(TZShapeType shape, int width, int height, int textWidth, int textHeight);

// A polygon control fitted to its points: the points moved so that the
// smallest x and y are 2 (the control moving by as much, never to a
// negative position), and the control sized to hold every point with a
// 2-pixel margin (from 100 x 100 with fewer than 3 points, else from 10 x 10).
struct FittedPolygon {
    QPoint topLeft;
    QSize size;
    std::vector<QPoint> points;
};
FittedPolygon FitPolygonToPoints(QPoint topLeft, std::vector<QPoint> points);

// At most this many points of the list are drawn.
inline constexpr int kShapeMaxDrawnPoints = 512;

} // namespace zel
