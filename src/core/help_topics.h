#pragma once
// The help topics: every help context number a window, page or control of
// the program passes to the help (F1, "Pomoc"), and what the topic is about.
// Each has its page in every language's help: help/Zelmont/<number>.html
// (Polish), help/Zelmonte/<number>.html (English) and
// help/ru/Zelmonte/<number>.html (Russian). A window that passes a number
// missing here, or a number without its pages, fails the program's tests.
#include <QString>
#include <span>

namespace zel {

struct HelpTopic {
    int context;
    const char* about; // what the topic describes (for the developer)
};

std::span<const HelpTopic> HelpTopics();
// The topic of a context number; nullptr for a number no topic has.
const HelpTopic* HelpTopicOf(int context);

// The string resource of the message when a help file is there but the
// desktop has no program to show it ("%1" the file).
constexpr int kHelpNoProgramText = 65520;

// Opens a topic of a help file (platform/help.h) and tells the user what
// stopped it: the file missing (named), or no program of the desktop to
// show it. True when the page was handed to the desktop.
bool ShowHelp(const QString& helpFile, int context, const QString& language = {});

} // namespace zel
