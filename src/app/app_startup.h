#pragma once
// The program's start: the program entry in its order (format profile,
// texts, start check, the wiring, splash, the permanent forms, the message
// loop) and the permanent forms themselves. The edition settings are
// core/edition.h.
#include "core/config.h"       // RecentFiles, ReadConfig, WriteConfig
#include "core/edition.h"

#include <QString>
#include <QStringList>
#include <array>

namespace zel {

class TForm1;

// Build time of the program, "yyyy-MM-dd hh:mm:ss".
QString BuildStamp();

// "/serw" as the first command-line parameter (exact comparison).
bool IsServiceSwitch(const QStringList& arguments);

// ---- Program entry -----------------------------------------------------------
// Creates the permanent forms in their order (the main window first) and sets
// their global pointers. Returns the main window.
TForm1* CreatePermanentForms();
// Deletes them again (end of the program, tests).
void DestroyPermanentForms();
// Names of the permanent forms' classes in their creation order.
QStringList PermanentFormClasses();

// The whole program: format profile, start check, language module, splash,
// forms, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace zel
