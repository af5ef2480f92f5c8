/*
 * Turns sound requests into a call of the installed hook or, without one, the platform beep. Named
 * sounds and plain beeps both end in Emit, which makes that choice.
 */
#include "platform/sounds.h"

#include <QApplication>
#include <QThread>

namespace zel {

namespace {
SoundSink g_soundHook;

void Emit(const QString& name)
{
    if (g_soundHook) {
        g_soundHook(name);
        return;
    }
    // No sound player is part of this build: every sound is the beep.
    QApplication::beep();
}
} // namespace

QStringList SoundNames()
{
    return {QStringLiteral("DING"), QStringLiteral("RING"), QStringLiteral("TUDUDU"), QStringLiteral("WOP")};
}

void SetSoundSink(SoundSink hook) { g_soundHook = std::move(hook); }

bool PlayWaveResource(const QString& name)
{
    // "ding" is found, and reaches the hook, as "DING".
    const QString upper = name.toUpper();
    if (!SoundNames().contains(upper)) return false;
    Emit(upper);
    return true;
}

void PlaySoundOrBeep(const QString& name)
{
    if (!PlayWaveResource(name)) Beep();
}

void Beep() { Emit(QString()); }

void ToneBeep(unsigned, unsigned durationMs)
{
    // Queued, the beep runs in the application object's thread while the caller sleeps; without an
    // application only the sleep remains.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { Beep(); }, Qt::QueuedConnection);
    QThread::msleep(durationMs);
}

} // namespace zel
