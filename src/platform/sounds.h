#pragma once
// The program's sounds "Ding", "Ring", "Tududu" and "Wop", by name regardless
// of case. Without a sound player on the system each plays as the platform
// beep. Tests listen through the hook instead of hearing anything.
#include <QString>
#include <QStringList>
#include <functional>

namespace zel {

// The names of the program's sounds, upper case.
QStringList SoundNames();
// Starts the named sound without waiting; false (and nothing played) when
// there is no sound of that name.
bool PlayWaveResource(const QString& name);
// The named sound, or the platform beep when there is none of that name.
void PlaySoundOrBeep(const QString& name);
// The platform beep.
void Beep();
// A tone of a frequency for a time, blocking the calling thread for that
// time (the keypad beeper's thread calls it). There is no tone generator
// here: the tone is the platform beep, given on the main thread as the tone
// starts.
void ToneBeep(unsigned frequencyHz, unsigned durationMs);

// Tests: every sound and beep goes to the hook (name, or "" for a beep).
using SoundSink = std::function<void(const QString& name)>;
void SetSoundSink(SoundSink hook);

} // namespace zel
