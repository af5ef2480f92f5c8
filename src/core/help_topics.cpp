/*
 * Keeps the table of help context numbers and opens help pages for them. HelpTopics and
 * HelpTopicOf only read the table, while ShowHelp hands its number straight to OpenHelpTopic
 * without looking it up there. So a number absent from the table is not stopped here, and each way
 * of failing ends in a message to the user and false.
 */
#include "core/help_topics.h"

#include "core/file_errors.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/help.h"

namespace zel {

namespace {

// The numbers stand in rising order for the reader only, since the lookup does not depend on it.
// The table lasts as long as the program, so spans and pointers into it stay valid.
constexpr HelpTopic kTopics[] = {
    {10, "main window, its menus, toolbar and status bar; the contents; also the event list's"},
    {101, "the monitoring import button of the panel editors"},
    // Zol editor
    {500, "Zol editor window and its pages"},
    {510, "Zol information page"},
    {520, "Zol options page"},
    {530, "Zol inputs and outputs page"},
    {535, "Zol output panel"},
    {540, "Zol monitoring page"},
    // Dax editor
    {600, "Dax editor window and its pages"},
    {610, "Dax information memos"},
    {615, "Dax options page"},
    {620, "Dax names grids"},
    {630, "Dax inputs grid and control input groups"},
    {635, "pick list of the inputs grids (Halk, Dax)"},
    {640, "Dax zones grid and zone options"},
    {650, "Dax outputs grids"},
    {655, "pick list of the Dax outputs grids"},
    {660, "Dax monitoring page"},
    {665, "Dax monitoring event codes"},
    {670, "Dax notification page"},
    // Halk editor
    {1000, "Halk editor window and its pages"},
    {1005, "information memos"},
    {1010, "Halk options page"},
    {1020, "Halk LCD keypad pages"},
    {1022, "LCD input display dialog, keypad style (the grids)"},
    {1024, "LCD input display dialog, panel style"},
    {1030, "Halk inputs grid"},
    {1040, "Halk zones page"},
    {1050, "Halk outputs page"},
    {1060, "Halk monitoring page"},
    {1065, "Halk monitoring event codes"},
    {1070, "Halk notification page"},
    // Dialogs of the main window
    {7002, "event filter dialog \"Wybierz\""},
    {7003, "event printout dialog \"Drukuj\""},
    // Communication configuration
    {9000, "configuration, modem page"},
    {9001, "configuration, RS-232 page"},
    {9003, "configuration, data page"},
};

} // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

// Goes through the table from the top and returns the first match: 1022 gives the keypad style
// topic, 1021 gives nullptr.
const HelpTopic* HelpTopicOf(int context)
{
    for (const HelpTopic& t : kTopics)
        if (t.context == context) return &t;
    return nullptr;
}

bool ShowHelp(const QString& helpFile, int context, const QString& language)
{
    // Filled in by OpenHelpTopic; both error messages name the file from it.
    QString path;
    switch (OpenHelpTopic(helpFile, context, language, &path)) {
    case HelpOpened::Shown: return true;
    case HelpOpened::FileMissing:
        ShowMessage(MsgKind::Error, FileErrorText(LoadStr(kHelpFileMissingText), path, 0, FileOperation::Read));
        return false;
    case HelpOpened::NoProgram: ShowMessage(MsgKind::Error, LoadStr(kHelpNoProgramText).arg(path)); return false;
    }
    // Reached only with a value outside the cases above; it counts as not shown.
    return false;
}

} // namespace zel
