#pragma once
// On-line mode of Halk and Dax panels in the modem-link frames (CommState
// 13): over a modem session, and over a local Dax connection. While a Halk
// or Dax keypad window shows, one on-line request is outstanding at a time:
// a status poll that also carries the next key pressed on the virtual
// keypad, or, when the trouble list or the clock dialog asks for it, a
// trouble request or a clock setting. Each reply is answered at once by the
// next request, so the panel is polled without pause; the replies fill
// OnlineStatus (comm/halk_rs_online.h) and wake the keypads.
//
// Requests (frames of comm/daxhalk_frames.h, bytes 7..17 scrambled, or
// 7..29 with the clock's twelve bytes):
//   "Y"  status and key: 4 the keypad, 5 the key code (0xFF none), 17 "!"
//   "i"  troubles:       4 the keypad the caller passed, 5 0xFF, 17 "!"
//   0x96 clock setting:  4 the keypad the caller passed, 5 0xFF, 17 "=",
//        18..29 hour, minute, day, month, century, year (BCD) twice
// Replies (after the 16-byte header, byte 8 the operation):
//   "Y"  44 bytes: 9 the keypad (0..3), 11 = the key byte 4, 12 hour,
//        13 minute (BCD), 16..31 inputs 1..16, 32..37 outputs 1..6, 38 the
//        keypad's zone, 39..42 LED rows 1..4 of that keypad
//   "i"  18 bytes: 16, 17 the trouble flags, low byte first
//   0x96 16 bytes: 12 hour, 13 minute
#include "comm/halk_rs_online.h"

#include <cstdint>

namespace zel {

// The Dax keypad's index and key queue are comm/keypad_logic.h's.
//
// The keypad the last on-line request named (0..3), and the polls that stay
// on a keypad after a key was sent for it (2 after a key, counted down).
extern uint8_t ModemPolledKeypad;
extern uint8_t KeyFollowPolls;

inline constexpr int kModemOfflineTicks = 30;        // countdown after a modem-link status reply
inline constexpr int kModemTroubleRefreshTicks = 15; // trouble list refresh after a modem-link trouble reply

// ---- entry points (comm/engines.h declares them) ----------------------------------
// void SendModemOnlineRequest(int keypad);   keypad 4 or more: CommState 9, nothing sent
// void OnlineStatusReply();                  the "Y" reply at the read index
// void OnlineTroubleReply();                 the "i" reply
// void OnlineClockReply();                   the 0x96 reply

// Back to a fresh start (ResetEngines).
void ResetDaxHalkOnline();

} // namespace zel
