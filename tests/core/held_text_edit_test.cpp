// An edit kept to a key rule: a text inserted whole (as a paste, a drop or a
// composed text inserts it) goes in as its keys would type it, or not at
// all; the text the program sets stands.
#include "core/held_text_edit.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zel;

namespace {

// The digits, ",", and "D" "E" "F" "W" in either case, upper-cased.
QChar NumberKey(QChar c)
{
    const QChar u = c.toUpper();
    return QStringLiteral(",0123456789DEFW").contains(u) ? u : QChar();
}

} // namespace

TEST(HeldTextEdit, AnInsertedTextGoesInAsItsKeysWouldTypeIt)
{
    for (const QLineEdit::EchoMode echo : {QLineEdit::Normal, QLineEdit::Password}) {
        SCOPED_TRACE(echo == QLineEdit::Normal ? "shown" : "a password");
        QLineEdit e;
        e.setEchoMode(echo);
        e.setText(QStringLiteral("ab,c")); // a number another program wrote
        KeepToChars(&e, {}, NumberKey);
        EXPECT_EQ(e.text(), QStringLiteral("ab,c")) << "the text it holds stands";
        e.end(false);
        const struct {
            QString inserted, held;
        } steps[] = {
            {QStringLiteral("x"), QStringLiteral("ab,c")},
            {QStringLiteral("1x"), QStringLiteral("ab,c")},
            {QStringLiteral("1\n"), QStringLiteral("ab,c")},
            {QStringLiteral("1\t"), QStringLiteral("ab,c")},
            {QStringLiteral("w"), QStringLiteral("ab,cW")},
            {QStringLiteral("1 2"), QStringLiteral("ab,cW")},
            {QStringLiteral("d2"), QStringLiteral("ab,cWD2")},
            {QStringLiteral("ł"), QStringLiteral("ab,cWD2")},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.inserted.toStdString());
            e.insert(step.inserted);
            EXPECT_EQ(e.text(), step.held);
        }
        // Inserted over a selection, and in the middle of the text.
        e.setSelection(0, 2);
        e.insert(QStringLiteral("zz"));
        EXPECT_EQ(e.text(), QStringLiteral("ab,cWD2"));
        e.insert(QStringLiteral("9e"));
        EXPECT_EQ(e.text(), QStringLiteral("9E,cWD2"));
        e.setCursorPosition(2);
        e.insert(QStringLiteral("f"));
        EXPECT_EQ(e.text(), QStringLiteral("9EF,cWD2"));
        // The program's own text stands again.
        e.setText(QStringLiteral("xyz"));
        EXPECT_EQ(e.text(), QStringLiteral("xyz"));
    }
}

TEST(HeldTextEdit, AMaskedEditJudgesOnlyTheCharactersInsertedIntoItsPositions)
{
    QLineEdit e;
    e.setInputMask(QStringLiteral("NN-NN;_"));
    KeepToChars(&e, {}, NumberKey);
    e.setCursorPosition(0);
    e.insert(QStringLiteral("1a"));
    EXPECT_EQ(e.text(), QStringLiteral("-")) << "a letter the rule refuses, though the mask takes it";
    e.insert(QStringLiteral("1d"));
    EXPECT_EQ(e.text(), QStringLiteral("1D-"));
    e.insert(QStringLiteral("23"));
    EXPECT_EQ(e.text(), QStringLiteral("1D-23")) << "the mask's literal is passed over";
}
