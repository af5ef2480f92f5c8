// The string table's text form: its escapes, and the lines it refuses.
#include "core/string_table.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(StringTable, EscapesOfATableText)
{
    // The C++ literal halves the backslashes: "\\n" is the two characters backslash and n, as they
    // stand in a table file. Escapes are read from left to right, so a doubled backslash is used
    // up first and the n after it stays a letter.
    const struct {
        const char* raw;
        const char* text;
    } cases[] = {
        {"plain", "plain"},
        {"two\\nlines", "two\nlines"},
        {"a question\\rafter a carriage return", "a question\rafter a carriage return"},
        {"a\\tcolumn", "a\tcolumn"},
        {"a back\\\\slash", "a back\\slash"},
        {"a\\\\nnot a line feed", "a\\nnot a line feed"},
        {"an other \\x is the character", "an other x is the character"},
        {"a last \\", "a last \\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeTableText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.text)) << c.raw;
}

TEST(StringTable, ParsesNumberedLinesAndRefusesMalformedOnes)
{
    QHash<int, QString> table;
    QString why;
    // The real carriage return before the line feed belongs to the line end and is dropped, while
    // a written \r escape becomes part of the text.
    ASSERT_TRUE(ParseStringTable("# a comment\n64050\tsek.\r\n\n65020\tPlik \"%1\" już istnieje.\\rCzy zastąpić go?\n",
                                 table, &why))
        << why.toStdString();
    EXPECT_EQ(table.value(64050), QStringLiteral("sek."));
    EXPECT_EQ(table.value(65020), QStringLiteral("Plik \"%1\" już istnieje.\rCzy zastąpić go?"));

    for (const char* bad : {"no number here\n", "64050 no tab\n", "12\tout of the range\n", "64050\tone\n64050\tanother\n"}) {
        // A fresh table for each text, so that the last one is refused for its own repeated number
        // and not for one left by an earlier text.
        QHash<int, QString> t;
        EXPECT_FALSE(ParseStringTable(bad, t, &why)) << bad;
    }
}

} // namespace
} // namespace zel
