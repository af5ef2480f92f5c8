#pragma once
// What the keypads' logic and the on-line engines ask of the keypad windows,
// without a widget header: the window units implement these on their
// permanent forms (each does nothing while its form does not exist). The
// windows read what to show from the logic (comm/keypad_logic.h,
// comm/zol_keypad.h); these only tell them that it changed.
namespace zel {

// The Halk keypad: LED masks, service label and caption changed; paintNow
// paints every LED with a mask lit at once (the RS-232 status reply).
void HalkKeypadRefresh(bool paintNow);
// The Halk keypad's caption alone (zone, zone name, panel clock).
void HalkKeypadCaptionRefresh();
// The Dax keypad: LED masks, service label and caption changed.
void DaxKeypadRefresh();
// The Zol keypad: LED masks, service label and caption changed.
void ZolKeypadRefresh();

} // namespace zel
