#pragma once
// String resources by number (64048..65535). The program's own table is
// compiled in (one file per subsystem under resources/strings, merged by
// number); a language module replaces the whole table at start-up.
#include <QHash>
#include <QLocale>
#include <QString>

namespace zel {

// The text of a string resource; an unknown number gives an empty text.
QString LoadStr(int id);

// Parses a table text: one "<number><TAB><text>" per line, "#" comments,
// "\n", "\r", "\t" and "\\" escapes in the text. Returns false on a malformed
// line or a number given twice with different texts.
bool ParseStringTable(const QByteArray& text, QHash<int, QString>& out, QString* error);

// A table text with its "\n", "\r", "\t" and "\\" escapes resolved.
QString UnescapeTableText(const QString& text);

// Loads the compiled-in table (done on first use).
bool LoadBuiltInStringTable(QString* error);
// Makes the given table the program's table (a language module).
void ReplaceStringTable(const QHash<int, QString>& table);
// Counts the table's replacements: a text made once from the table (a
// status-bar field) is made again when this changes.
int StringTableGeneration();
int StringTableSize();

// The locale of the program's language (Polish, the language of its texts):
// the dates and times its printouts write, whatever the system's locale.
QLocale ProgramLocale();

} // namespace zel
