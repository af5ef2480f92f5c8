#include "platform/screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zel {

int ColorDepth(const QWidget* window)
{
    QScreen* s = window ? window->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 0;
}

QRect DesktopRect()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

bool GetWindowAnimation() { return QApplication::isEffectEnabled(Qt::UI_General); }

void SetWindowAnimation(bool on) { QApplication::setEffectEnabled(Qt::UI_General, on); }

} // namespace zel
