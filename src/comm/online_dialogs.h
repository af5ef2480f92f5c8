#pragma once
// What the on-line engines ask of the dialogs of the on-line operation,
// without a widget header: the dialogs' units implement these on their
// permanent forms (each does nothing while its form does not exist).
namespace zel {

// The trouble list shows TroubleBits (a Halk or Dax trouble reply), or the
// Zol keypad's trouble words.
void ShowTroubles();
void ShowZolTroubles();

// The RS-232 connection dialog: whether it shows, its step (0..4), and its
// confirmation without sender (the panel's answer moves it on).
bool RsConnectionDialogShowing();
int RsConnectionDialogStep();
void RsConnectionDialogAdvance();

} // namespace zel
