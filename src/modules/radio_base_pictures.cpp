/*
 * Draws two square icons at whatever size the caller asks for, deriving positions and line widths
 * from that size, with lower limits that keep strokes and lettering visible when small.
 */
#include "modules/radio_base_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

namespace zel {

QPixmap TestModePicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the outline inside the pixmap: at size 32 the inset is 1.92, while the 2 pixel pen
    // reaches only 1 pixel beyond the path.
    const qreal m = size * 0.06;
    QPainterPath sign;
    sign.moveTo(size / 2.0, m);
    sign.lineTo(size - m, size - m);
    sign.lineTo(m, size - m);
    sign.closeSubpath();
    p.setPen(QPen(QColor(128, 0, 0), std::max(1.0, size / 16.0)));
    p.setBrush(QColor(255, 255, 0));
    p.drawPath(sign);
    QFont f;
    f.setBold(true);
    f.setPixelSize(std::max(6, size / 2));
    p.setFont(f);
    p.setPen(Qt::black);
    // The box starts at 30% of the height, which puts the letter in the triangle's broad lower
    // part.
    p.drawText(QRectF(0, size * 0.3, size, size * 0.65), Qt::AlignCenter, QStringLiteral("T"));
    return pm;
}

QPixmap LevelChartPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QRect screen(1, 1, size - 2, size - 2);
    p.fillRect(screen, Qt::black);
    p.setPen(QColor(0, 128, 0));
    // Drawn before antialiasing is switched on, so the grid stays sharp; at size 24 the lines fall
    // at 7, 13 and 19.
    for (int x = screen.left() + size / 4; x < screen.right(); x += size / 4) p.drawLine(x, screen.top(), x, screen.bottom());
    for (int y = screen.top() + size / 4; y < screen.bottom(); y += size / 4) p.drawLine(screen.left(), y, screen.right(), y);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 255, 0), std::max(1.0, size / 12.0)));
    const QPointF line[] = {{screen.left() + 1.0, size * 0.75}, {size * 0.3, size * 0.45}, {size * 0.5, size * 0.6},
                            {size * 0.7, size * 0.25}, {screen.right() - 1.0, size * 0.35}};
    p.drawPolyline(line, int(std::size(line)));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws a rectangle one pixel wider and higher than given, hence the - 1.
    // Coming last, the frame covers the ends of the grid lines.
    p.drawRect(screen.adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace zel
