#pragma once
// Help: each help file of the program is an HTML file in the "help" folder
// of the program folder; a context number is the anchor of its topic.
#include <QString>
#include <QUrl>
#include <functional>

namespace zel {

// The HTML file for a help file name ("Zelmont.hlp" -> <program folder>/help/Zelmont.html).
QString HelpFilePath(const QString& helpFile);
// The address of a topic: file URL with "#<context>" (no anchor for context 0).
QUrl HelpTopicUrl(const QString& helpFile, int context);
// Opens the topic in the desktop's browser; a missing file gives a message
// naming it and returns false.
bool ShowHelp(const QString& helpFile, int context);

// Tests: the opener that receives the URL instead of the desktop.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpenerForTests(UrlOpener opener);

} // namespace zel
