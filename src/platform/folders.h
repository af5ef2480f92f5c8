#pragma once
// Where the program finds its files on Linux.
#include <QString>

namespace zel {

// The program folder: definition files, templates, the format profile, help.
// ZELMONT_PROGRAM_DIR overrides it (tests, a copy run from elsewhere).
QString ProgramFolder();
// The user's configuration folder for Zelmont (settings, writable copies).
QString UserConfigFolder();
// The default data directory: the user's data folder + "/Dane".
QString DefaultDataFolder();

} // namespace zel
