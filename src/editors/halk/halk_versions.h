#pragma once
// What the open Halk version (PanelType 1..15) has: every page of the
// editor asks these instead of testing PanelType itself, so the version
// gates stand in one place.
#include "core/globals.h"

namespace zel {

// Output functions offered: codes 0..30 for type 1, 0..38 for type 2,
// 0..41 from type 3.
inline int HalkLastOutputFunction() { return PanelType == 1 ? 30 : PanelType == 2 ? 38 : 41; }
// Reaction types offered: 0..19, and 20 ("final entry/exit") from type 6.
inline int HalkLastReactionType() { return PanelType > 5 ? 20 : 19; }
// Zone rows "blocked when no exit follows arming" (type 3 on).
inline bool HalkHasNoExitBlocking() { return PanelType >= 3; }
// Option bytes 3, 4 and 5 (the last at different places, see the options page).
inline bool HalkHasOptionByte3() { return PanelType >= 3; }
inline bool HalkHasOptionByte4() { return PanelType >= 4; }
inline bool HalkHasOptionByte5() { return PanelType >= 5; }
// Timer modes, pulse ratio and clock correction come with option byte 4.
inline bool HalkHasTimerModes() { return HalkHasOptionByte4(); }
// The service password is packed, two digits a byte, from type 4.
inline bool HalkPackedServicePassword() { return PanelType >= 4; }
// Versions above 5: Telim, radio monitoring, escaped phone numbers, the
// fixed block at 768..825.
inline bool HalkAboveVersion5() { return PanelType > 5; }
inline bool HalkEscapedPhoneNumbers() { return HalkAboveVersion5(); }
// Test transmission period edit (version 5 on); system code rows of output
// 4 (version 4 on); the zone code row "disarm and alarm" (up to version 4).
inline bool HalkHasTestPeriod() { return PanelType >= 5; }
inline bool HalkHasOutput4Codes() { return PanelType >= 4; }
inline bool HalkHasDisarmAlarmCodes() { return PanelType < 5; }

// The fixed block of versions above 5, outside the parameter dictionary.
inline constexpr int kHalkTelimSlots = 768;       // 16 message slots, nibbles exchanged
inline constexpr int kHalkLineBlockCodes = 784;   // 16 inputs
inline constexpr int kHalkLineUnblockCodes = 800; // 16 inputs
inline constexpr int kHalkOptionByte5 = 816;
inline constexpr int kHalkTestPeriod = 817;       // days, hours, minutes
inline constexpr int kHalkRadioAddress = 820;
inline constexpr int kHalkRadioTestPeriod = 821;  // hours, minutes
inline constexpr int kHalkTelimPrefix1 = 824;     // station 1, 825 station 2
inline constexpr int kHalkTelimSlotCount = 16;

} // namespace zel
