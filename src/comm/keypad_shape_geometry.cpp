/*
 * Computes where a figure, its corners and its centred text lie, and fits a polygon to its points,
 * in whole pixels and without a widget. The functions keep no state. TriangleCorners() expects the
 * box that ShapeFigureBox() returns; the other two work on their arguments alone.
 */
#include "comm/keypad_shape_geometry.h"

#include <algorithm>

namespace zel {

ShapeBox ShapeFigureBox(TZShapeType shape, int width, int height, int penWidth)
{
    ShapeBox b;
    b.x = b.y = penWidth / 2;
    b.w = width - penWidth + 1;
    b.h = height - penWidth + 1;
    // A pen of 0 is still drawn one pixel wide, so it gets the box of a pen of 1: 65 wide in a
    // 65-pixel control, not 66.
    if (penWidth == 0) {
        --b.w;
        --b.h;
    }
    b.s = std::min(b.w, b.h);
    if (shape == stSquare || shape == stRoundSquare || shape == stCircle) {
        b.x += (b.w - b.s) / 2;
        b.y += (b.h - b.s) / 2;
        b.w = b.h = b.s;
    }
    return b;
}

std::array<QPoint, 3> TriangleCorners(TZShapeType shape, const ShapeBox& b)
{
    if (shape == stTriV) return {QPoint(b.x, b.y), QPoint(b.x + b.w, b.y), QPoint(b.x + b.w / 2, b.y + b.h - 1)};
    return {QPoint(b.x, b.y + b.h - 1), QPoint(b.x + b.w / 2, b.y), QPoint(b.x + b.w - 1, b.y + b.h - 1)};
}

QPoint CenteredTextOffset(TZShapeType shape, int width, int height, int tw, int th)
{
    if (th >= height || tw >= width) return {1, 1};
    int y = (height - th) / 2;
    // With 50 pixels to spare the plain y is 25, the upward triangle gives 16 * 2 + 2 = 34 and the
    // downward one 16 - 2 = 14.
    if (shape == stTriA) y = ((height - th) / 3) * 2 + 2;
    else if (shape == stTriV) y = (height - th) / 3 - 2;
    return {(width - tw) / 2, y};
}

FittedPolygon FitPolygonToPoints(QPoint topLeft, std::vector<QPoint> points)
{
    FittedPolygon f{topLeft, QSize(), std::move(points)};
    auto& pts = f.points;
    if (pts.empty()) return f;
    const auto shiftAll = [&](int dx, int dy) {
        for (QPoint& p : pts) p += QPoint(dx, dy);
    };
    // The first point holding the minimum wins (any of them gives the same value).
    int mx = pts.front().x(), my = pts.front().y();
    for (const QPoint& p : pts) {
        mx = std::min(mx, p.x());
        my = std::min(my, p.y());
    }
    if (mx > 2) {
        f.topLeft.rx() += mx - 2;
        shiftAll(-(mx - 2), 0);
    }
    if (my > 2) {
        f.topLeft.ry() += my - 2;
        shiftAll(0, -(my - 2));
    }
    // Points below 2 pull the control back, one point at a time, but only where it has room: a
    // point at x = -3 needs 5, so with the control at x = 4 both stay where they are.
    for (size_t i = 0; i < pts.size(); ++i) {
        const int x = pts[i].x();
        if (x < 2 && f.topLeft.x() >= 2 - x) {
            f.topLeft.rx() -= 2 - x;
            shiftAll(2 - x, 0);
        }
        const int y = pts[i].y();
        if (y < 2 && f.topLeft.y() >= 2 - y) {
            f.topLeft.ry() -= 2 - y;
            shiftAll(0, 2 - y);
        }
    }
    const int start = pts.size() < 3 ? 100 : 10;
    int w = start, h = start;
    for (const QPoint& p : pts) {
        w = std::max(w, p.x() + 2);
        h = std::max(h, p.y() + 2);
    }
    f.size = QSize(w, h);
    return f;
}

} // namespace zel
