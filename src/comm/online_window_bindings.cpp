// The slots of the on-line engines' upward interfaces to the dialogs and
// keypad windows (online_dialogs.h, keypad_windows.h).
#include "comm/keypad_windows.h"
#include "comm/online_dialogs.h"
#include "core/host_binding.h"

namespace zel {

namespace {
HostSlot<OnlineDialogs> g_dialogs("OnlineDialogs");
HostSlot<KeypadViews> g_keypads("KeypadViews");
} // namespace

void BindOnlineDialogs(OnlineDialogs* dialogs) { g_dialogs.Bind(dialogs); }
OnlineDialogs* TheOnlineDialogs() { return g_dialogs.Get(); }
bool OnlineDialogsBound() { return g_dialogs.Bound(); }

void BindKeypadViews(KeypadViews* views) { g_keypads.Bind(views); }
KeypadViews* TheKeypadViews() { return g_keypads.Get(); }
bool KeypadViewsBound() { return g_keypads.Bound(); }

} // namespace zel
