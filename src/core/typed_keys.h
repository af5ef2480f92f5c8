#pragma once
// What a key types. Every place that takes typed characters of its own (the
// edits' key rules, the grids' cells, the hex view, the keypads) asks here,
// so that a key types the same character everywhere. No widgets here.
#include <QChar>
#include <functional>

class QKeyEvent;

namespace zel {

// The character a key types, or a null QChar when it types none: its text
// must be one printable character, and the key no command (Ctrl or Alt
// alone, or the system key, makes it one; Ctrl with a letter gives a control
// character as its text, Ctrl with a digit the digit). Ctrl and Alt together
// are AltGr on some systems, where the Polish letters (ą, ł ...) are typed
// with them: with a printable text such a key types it.
QChar TypedCharacter(const QKeyEvent& key);

// A key rule of an edit: what a typed character becomes (the character to
// insert), or a null QChar where the field refuses it.
using KeyRule = std::function<QChar(QChar)>;

} // namespace zel
