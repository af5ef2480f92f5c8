/*
 * Sets up QTimers that aim at millisecond accuracy.
 */
#include "platform/precise_timer.h"

namespace zel {

QTimer* NewPreciseTimer(QObject* parent, const QString& name, int intervalMs, bool singleShot)
{
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setTimerType(Qt::PreciseTimer);
    t->setSingleShot(singleShot);
    t->setInterval(intervalMs);
    // Not started yet; with a null parent the caller must delete it.
    return t;
}

void MakePrecise(QTimer& timer) { timer.setTimerType(Qt::PreciseTimer); }

} // namespace zel
