#pragma once
// TZShape: the drawing control of the virtual keypads: the keypad body, the
// oval keys with their digits, the LEDs and the detail indicators. A plain
// shape (pen, brush, a geometric figure) that can also draw a text inside
// its figure, a polygon through a point list and two triangles. The keypads
// colour its brush to light an LED or show a pressed key and keep each
// LED's blink mask (or a key's code) in its Tag.
#include "comm/keypad_shape_geometry.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QWidget>

namespace zel {

class TZShape : public QWidget {
    Q_OBJECT
public:
    explicit TZShape(QWidget* parent = nullptr);

    int PointCnt() const { return int(points_.size()); }
    const std::vector<QPoint>& Points() const { return points_; }
    // The point list (no operation of the keypads fills it).
    void AddPoint(QPoint p) { points_.push_back(p); }
    void ClearPoints() { points_.clear(); }

    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { color_ = c; } // stored only
    const QPen& Pen() const { return pen_; }
    void SetPen(const QPen& pen);
    const QBrush& Brush() const { return brush_; }
    void SetBrush(const QBrush& brush);
    // The brush and pen colours alone (the keypads' most frequent change);
    // nothing is repainted when the colour is already the same.
    void SetBrushColor(const QColor& c);
    void SetPenColor(const QColor& c);
    TZShapeType Shape() const { return shape_; }
    void SetShape(TZShapeType s);
    int OffSetX() const { return offX_; }
    int OffSetY() const { return offY_; }
    void SetOffSetX(int x);
    void SetOffSetY(int y);
    bool CenteredText() const { return centered_; }
    void SetCenteredText(bool on);
    QString Text() const { return text_; }
    void SetText(const QString& t);
    bool ShowText() const { return showText_; }
    void SetShowText(bool on);
    bool ShowPoints() const { return showPoints_; }
    void SetShowPoints(bool on);
    bool ShowRect() const { return showRect_; }
    void SetShowRect(bool on);
    bool EditDraw() const { return editDraw_; }
    void SetEditDraw(bool on);
    void SetTextColor(const QColor& c); // the font's colour
    QColor TextColor() const { return textColor_; }

    // The LED's blink mask, or the key's code.
    int Tag = 0;

    // Fits a polygon control to its points, then repaints.
    void Repaint();
    // Moves the text to the centre of the control (the canvas font's size).
    void CenterText();

signals:
    void MouseDown(TZShape* shape);
    void MouseUp(TZShape* shape);
    void DblClick(TZShape* shape);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitToPoints();
    QSize TextSize() const;

    std::vector<QPoint> points_;
    QColor color_;
    QPen pen_{Qt::black, 1};
    QBrush brush_{Qt::white, Qt::SolidPattern};
    TZShapeType shape_ = stRectangle;
    int offX_ = 10, offY_ = 10;
    bool centered_ = false;
    QString text_;
    bool showText_ = false, showPoints_ = false, showRect_ = false, editDraw_ = false;
    QColor textColor_{Qt::black};
};

} // namespace zel
