#pragma once
// The simulators' reading of the format profile: the same file the program
// loads ("zelmont.profile" next to the simulator, or a path given to it).
// Errors name the file, the line or the key, never a value.
#include <QByteArray>
#include <QString>

namespace zel::sim {

// The profile next to the running program.
QString DefaultProfilePath();

// Reads the whole profile file; false with a reason.
bool ReadProfileText(const QString& path, QByteArray* text, QString* why);

// The value of "key = value" in [section] as a byte string written in
// hexadecimal digits, exactly `bytes` long. False with a reason when the
// section or key is missing, given twice, or not that many hex bytes, or when
// a line of the profile is malformed.
bool ProfileHexValue(const QByteArray& text, const QByteArray& section, const QByteArray& key, int bytes,
                     QByteArray* out, QString* why);

} // namespace zel::sim
