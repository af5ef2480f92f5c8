#pragma once
// Deferred messages: a session that ends leaves its result text or its error
// text here and calls ShowDeferredMessage; the main window shows one box on
// the next tick of TimerMSG.
#include <QString>

namespace zel {

extern QString PendingInfoMessage;
extern QString PendingErrorMessage;

// Message number the main window's handler answers (dispatched directly).
inline constexpr int kDeferredMessageId = 0x590;

// Hands message 0x590 to the main window's handler (through the shell host,
// core/shell_host.h).
void ShowDeferredMessage();
// The same with the message number; anything but 0x590 is ignored.
void ShowDeferredMessage(int msg);

// One tick of the deferred-message timer: shows the information text (with
// the "Ding" sound) when there is one, and clears both texts; otherwise the
// error text. An error text discarded by an information text goes to the link
// trace. Returns true when a box was shown.
bool DeferredMessageTick();

} // namespace zel
