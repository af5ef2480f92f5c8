/*
 * Paints one figure with an optional text and turns mouse events into signals that carry the
 * widget itself. The setters store a value and call update(), so several changes made in one turn
 * of the event loop end in a single paintEvent(). That method takes its box and corners from the
 * geometry functions and draws the figure first, the text last. Adding points asks for no paint;
 * Repaint() fits the control to them and paints at once.
 */
#include "comm/keypad_shape.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace zel {

TZShape::TZShape(QWidget* parent) : QWidget(parent)
{
    resize(65, 65);
    points_.reserve(32);
}

void TZShape::SetPen(const QPen& pen)
{
    pen_ = pen;
    update();
}

void TZShape::SetBrush(const QBrush& brush)
{
    brush_ = brush;
    update();
}

void TZShape::SetBrushColor(const QColor& c)
{
    // The style counts too: a hatched or empty brush of the same colour must still become solid.
    if (brush_.color() == c && brush_.style() == Qt::SolidPattern) return;
    brush_ = QBrush(c, Qt::SolidPattern);
    update();
}

void TZShape::SetPenColor(const QColor& c)
{
    if (pen_.color() == c) return;
    pen_.setColor(c);
    update();
}

void TZShape::SetTextColor(const QColor& c)
{
    if (textColor_ == c) return;
    textColor_ = c;
    update();
}

namespace {
// Stores a different value; false when it is the same.
template <typename T>
bool Change(T& member, const T& value)
{
    if (member == value) return false;
    member = value;
    return true;
}
} // namespace

void TZShape::SetShape(TZShapeType s)
{
    if (Change(shape_, s)) update();
}
void TZShape::SetShowText(bool on)
{
    if (Change(showText_, on)) update();
}
void TZShape::SetShowPoints(bool on)
{
    if (Change(showPoints_, on)) update();
}
void TZShape::SetShowRect(bool on)
{
    if (Change(showRect_, on)) update();
}
void TZShape::SetEditDraw(bool on)
{
    if (Change(editDraw_, on)) update();
}

void TZShape::SetText(const QString& t)
{
    if (Change(text_, t)) update();
}

void TZShape::SetOffSetX(int x)
{
    // An offset given by hand ends the centring, since the next paint would otherwise overwrite
    // it. Passing the current value returns here and leaves the centring on.
    if (offX_ == x) return;
    centered_ = false;
    offX_ = x;
    update();
}

void TZShape::SetOffSetY(int y)
{
    if (offY_ == y) return;
    centered_ = false;
    offY_ = y;
    update();
}

void TZShape::SetCenteredText(bool on)
{
    if (centered_ == on) return;
    centered_ = on;
    // Computed here as well as at paint time, so OffSetX() and OffSetY() give the centred place at
    // once.
    if (on) CenterText();
    update();
}

QSize TZShape::TextSize() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text_), fm.height()};
}

void TZShape::CenterText()
{
    const QSize t = TextSize();
    const QPoint at = CenteredTextOffset(shape_, width(), height(), t.width(), t.height());
    offX_ = at.x();
    offY_ = at.y();
}

void TZShape::FitToPoints()
{
    if (shape_ != stPolygon || editDraw_ || points_.empty()) {
        update();
        return;
    }
    // The points move by the opposite of the control's move, so the polygon keeps its place in the
    // parent. Points and geometry have to be taken over together, or the drawing would jump.
    const FittedPolygon f = FitPolygonToPoints(pos(), points_);
    points_ = f.points;
    setGeometry(QRect(f.topLeft, f.size));
    if (centered_) CenterText();
    update();
}

void TZShape::Repaint()
{
    FitToPoints();
    repaint();
}

void TZShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(pen_);
    p.setBrush(brush_);
    // A 65 x 65 control with a pen of 1 gets the box 0, 0, 65, 65; less one it is 64 x 64, whose
    // outline covers pixels 0 to 64.
    const ShapeBox b = ShapeFigureBox(shape_, width(), height(), pen_.width());
    // The box spans W x H pixels, the pen drawn inside its edge.
    const QRect box(b.x, b.y, std::max(b.w - 1, 0), std::max(b.h - 1, 0));
    switch (shape_) {
    case stRectangle:
    case stSquare: p.drawRect(box); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(box, b.s / 8.0, b.s / 8.0); break;
    case stEllipse:
    case stCircle: p.drawEllipse(box); break;
    case stTriA:
    case stTriV: {
        const auto c = TriangleCorners(shape_, b);
        const QPoint pts[3] = {c[0], c[1], c[2]};
        p.drawPolygon(pts, 3);
        break;
    }
    case stPolygon: {
        if (showRect_) {
            QPen dotted(QGuiApplication::palette().color(QPalette::Button), 1, Qt::DotLine);
            p.setPen(dotted);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            p.setPen(pen_);
            p.setBrush(brush_);
        }
        const int n = std::min(int(points_.size()), kShapeMaxDrawnPoints);
        const QPolygon poly(QList<QPoint>(points_.begin(), points_.begin() + n));
        // While editing, the points make an open line in the brush's colour; otherwise the polygon
        // is closed and filled.
        if (editDraw_) {
            p.setPen(QPen(brush_.color(), 2, Qt::SolidLine));
            p.drawPolyline(poly);
            p.setPen(pen_);
        } else if (n > 0) {
            p.drawPolygon(poly);
        }
        if (showPoints_) {
            p.setBrush(pen_.color());
            for (int i = 0; i < n; ++i) p.drawRect(QRect(points_[size_t(i)] - QPoint(2, 2), QSize(4, 4)));
        }
        break;
    }
    }
    if (editDraw_ || !showText_) return;
    // Done at each paint because size, font, text or figure may have changed since. CenterText()
    // only sets the offsets, so it does not ask for another paint.
    if (centered_) CenterText();
    p.setBrush(Qt::NoBrush);
    p.setPen(textColor_);
    // drawText() takes the baseline, while offY_ is the top of the text, hence the ascent.
    p.drawText(QPoint(offX_, offY_ + QFontMetrics(font()).ascent()), text_);
}

void TZShape::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit MouseDown(this);
    QWidget::mousePressEvent(event);
}

void TZShape::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit MouseUp(this);
    QWidget::mouseReleaseEvent(event);
}

void TZShape::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's own double-click handler calls mousePressEvent(), so a left double click emits
    // DblClick and then MouseDown. Two quick clicks on a key thus give two MouseDown signals.
    emit DblClick(this);
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace zel
