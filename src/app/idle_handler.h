#pragma once
// The idle work of the main window: command enabling by link state, panel
// type and the user's rights, window title and status, the on-line poll
// while a keypad shows, the new-codes dialog when a session asks for it.
// Also the opening handlers of the "Komunikacja" and "Centrala" menus.
#include "core/command_rights.h"

namespace zel {

class TForm1;

// Called whenever the event queue runs empty (every call after the login).
void ApplicationIdle(TForm1& form);
// The command enabling of ApplicationIdle's last step.
void ApplyUserRights(TForm1& form);
// Opening of the "Komunikacja" and "Centrala" menus.
void Komunikacja1Click(TForm1& form);
void System1Click(TForm1& form);

} // namespace zel
