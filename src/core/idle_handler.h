#pragma once
// The idle work of the main window: command enabling by link state, panel
// type and the user's rights, window title and status, the on-line poll
// while a keypad shows, the new-codes dialog when a session asks for it.
namespace zel {

class TForm1;

// Called on the main window's idle timer and after state changes.
void ApplicationIdle(TForm1& form);

} // namespace zel
