/*
 * Turns a key event into the one character it types, with keys that act as commands or type
 * nothing giving null.
 */
#include "core/typed_keys.h"

#include <QKeyEvent>

namespace zel {

QChar TypedCharacter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers m = key.modifiers();
    const bool control = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    if ((m & Qt::MetaModifier) || control != alt) return {};
    const QString text = key.text();
    return text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

} // namespace zel
