#pragma once
// The keys an installer may press by mistake where a window handles keys
// of its own: Ctrl with every letter (its text the control character a
// keyboard gives with it), Ctrl with every digit (its text the digit, as a
// keyboard gives it) and the function keys; none types a character.
#include <QChar>
#include <QKeySequence>
#include <QString>

#include <string>
#include <vector>

namespace zel::test {

struct SweptKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::string Name() const { return QKeySequence(key | modifiers).toString().toStdString(); }
};

inline std::vector<SweptKey> ControlAndFunctionKeys()
{
    std::vector<SweptKey> keys;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back({Qt::Key(k), Qt::ControlModifier, QString(QChar(char16_t(k - Qt::Key_A + 1)))});
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.push_back({Qt::Key(k), Qt::ControlModifier, QString(QChar(char16_t(k)))});
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) keys.push_back({Qt::Key(k), Qt::NoModifier, QString()});
    return keys;
}

// A field's text holds nothing a key typed that is not a character (a
// memo's line ends aside).
inline bool HoldsOnlyCharacters(const QString& text)
{
    for (QChar c : text)
        if (!c.isPrint() && c != u'\n') return false;
    return true;
}

} // namespace zel::test
