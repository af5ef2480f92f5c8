#pragma once
// The timers of the program's delays and time-outs. A QTimer of the default
// (coarse) kind may fire up to 5 % of its interval early or late, so that a
// 500 ms pause ends 25 ms early and a 10 s keep-alive anywhere from 9.5 s to
// 10.5 s; the timers made here are precise: never early, and late only by
// the time the event loop takes to come round.
#include <QBasicTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <utility>

namespace zel {

// A precise timer owned by the parent (nothing is started). Name is its
// objectName (tests find it by that).
QTimer* NewPreciseTimer(QObject* parent, const QString& name, int intervalMs, bool singleShot = false);
// Makes an existing timer precise (a running timer takes it at its next start).
void MakePrecise(QTimer& timer);

// Starts (or restarts) an object's own precise timer: the object's
// timerEvent gets it. For a rest taken again and again at a stream's pace,
// where a QTimer's stop, restart and signal cost more than the work it
// wakes for.
inline void StartPrecise(QBasicTimer& timer, int intervalMs, QObject* receiver)
{
    timer.start(intervalMs, Qt::PreciseTimer, receiver);
}

// A one-off precise call after ms (a functor or a member of the context),
// dropped when the context goes first.
template <typename Context, typename Functor>
void PreciseSingleShot(int ms, const Context* context, Functor&& f)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::forward<Functor>(f));
}

} // namespace zel
