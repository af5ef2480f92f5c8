#pragma once
// Help: each help file of the program is an HTML file in the "help" folder
// of the program folder (its contents) with one page per topic beside it in
// a folder of the same name: help/Zelmont.html, help/Zelmont/1030.html. The
// pages of a language module's language lie in a subfolder of "help" named
// for the language (help/ru/Zelmonte.html), where the edition's help file
// name is the same for several languages.
#include <QString>
#include <QUrl>
#include <functional>

namespace zel {

// The HTML file for a help file name ("Zelmont.hlp" -> <program folder>/help/Zelmont.html);
// with a language, help/<language>/<name>.html when that file exists.
QString HelpFilePath(const QString& helpFile, const QString& language = {});
// The page of one topic: <folder of the help file>/<name>/<context>.html.
QString HelpTopicPath(const QString& helpFile, int context, const QString& language = {});
// The address of a topic: its page when it exists, else the help file with
// "#<context>" (no anchor for context 0: the contents).
QUrl HelpTopicUrl(const QString& helpFile, int context, const QString& language = {});
// What opening a topic came to.
enum class HelpOpened {
    Shown,       // the desktop took the page
    FileMissing, // the page is not in the program folder
    NoProgram,   // it is, but the desktop has no program that shows it
};
// Opens the topic in the desktop's browser (no message: core/help_topics.h
// tells the user); *path gets the file asked for.
HelpOpened OpenHelpTopic(const QString& helpFile, int context, const QString& language = {}, QString* path = nullptr);

// Tests: the opener that receives the URL instead of the desktop.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpenerForTests(UrlOpener opener);

} // namespace zel
