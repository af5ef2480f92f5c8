// The one rule of what a key types, which the edits' key rules, the grids,
// the hex view and the keypads all follow.
#include "core/typed_keys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace zel;

// The text of the event decides, not the key code: Key_L with the text ł types U+0142. The
// modifiers can only veto it. Ctrl or Alt alone makes a command even of a printable text, but both
// together count as AltGr and let a printable character through. The system key vetoes in every
// combination listed.
TEST(TypedKeys, AKeyTypesItsPrintableTextUnlessItIsACommand)
{
    // A null QChar in the last column means that the key types nothing. This holds for an empty
    // text, for control characters such as 8, 13 and 127, and for a text of two characters, which
    // is refused whole rather than cut to its first.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QChar typed;
    } cases[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), u'a'},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), u'A'},
        {"a digit of the keypad", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), u'5'},
        {"a blank", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), u' '},
        {"a Polish letter as X11 gives AltGr", Qt::Key_L, Qt::NoModifier, QString::fromUtf8("ł"), QChar(0x142)},
        {"AltGr as Ctrl+Alt", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, QString::fromUtf8("ą"), QChar(0x105)},
        {"AltGr as Ctrl+Alt with Shift", Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         QString::fromUtf8("Ł"), QChar(0x141)},
        {"AltGr as Ctrl+Alt with a sign", Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"), u'@'},
        {"Ctrl+Alt with a control character", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, QString(QChar(1)), QChar()},
        {"Ctrl+Alt without a text", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, QString(), QChar()},
        {"Ctrl with a letter", Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), QChar()},
        {"Ctrl with a digit", Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"), QChar()},
        {"Ctrl+Shift with a letter", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("A"), QChar()},
        {"Alt with a letter", Qt::Key_F, Qt::AltModifier, QStringLiteral("f"), QChar()},
        {"the system key", Qt::Key_E, Qt::MetaModifier, QStringLiteral("e"), QChar()},
        {"the system key with Ctrl+Alt", Qt::Key_E, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier,
         QStringLiteral("e"), QChar()},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)), QChar()},
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QChar()},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), QChar()},
        {"a function key", Qt::Key_F2, Qt::NoModifier, QString(), QChar()},
        {"a text of two characters", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ab"), QChar()},
    };
    for (const auto& c : cases) {
        // Adds the description to a failure message, since the characters alone would not tell
        // which modifiers were set.
        SCOPED_TRACE(c.what);
        // The event is built by hand and passed straight to the function, so no widget, focus or
        // keyboard layout plays a part.
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(TypedCharacter(key), c.typed);
    }
}
