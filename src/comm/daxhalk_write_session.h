#pragma once
// The write session of Dax and Halk panels over the modem-link frames (and of
// a Dax panel wired locally). When the panel's contents are known (the data
// were read from or written to it in this session, UnsavedRead) only the
// 16-byte units that differ from PanelDataCopy are sent; otherwise the user
// must agree to a write of everything. Each window goes through write (A5),
// commit ("Z") and verify (a read-back compared with the image) before the
// next one is chosen; a final end request ("R") closes the write. A verified
// window is copied into PanelDataCopy at once, so an interrupted write
// leaves only the rest to send.
//
// Failures (an echo for another window, a read-back that differs, a
// refusal) send the window again from the write step, and every fourth in a
// row lowers the window: twelve shrink it from 8 units to one. The write
// gives up, with a message, after six more, that is after kWriteFailureLimit
// failures without a verified window (counted from the last verified one, so
// that a panel that acknowledges every commit but never verifies ends too).
// Three refusals in a row for the computer password end it at once.
#include "comm/daxhalk_frames.h"

#include <array>
#include <cstdint>

namespace zel {

// One flag per unit still to write; a write sets and clears 0..LastUnit and
// starts with every flag clear.
extern std::array<bool, 64> ChangedUnits;
extern uint16_t WriteUnit;
extern uint16_t WriteWindow;
// 3 at the start of a write, one lower after every fourth failure in a row.
extern uint16_t MaxWriteWindow;
extern uint16_t WriteErrorCount; // 0..3
// 1 write (A5), 2 commit ("Z"), 3 verify ("u"), 4 end ("R").
extern uint8_t WritePhase;

inline constexpr int kWriteFailureLimit = 12 + kFailuresAtSmallestWindow;

// nb 0 starts a write (with its questions); 1..LastUnit makes nb the
// current unit; any other (255) repeats the current step. Always ends by
// sending the request of the current phase (unless the write did not start).
void SendModemWriteRequest(int nb);
// A reply to a write-session request at the read index ("OK" to A5, "Z" or
// "R" with its header; to "u" with its data).
void ModemWriteReply();
// A failure: counts it and sends the window again from the write step.
void ModemWriteRetry();
// A refusal ("NG") of a write-session request with the panel's error code.
void ModemWriteRefused(uint8_t errorCode);

// The first marked unit and the window to write from it.
void NextWriteWindow(uint16_t& wb, uint16_t& nb);
int CountChangedUnits();
void ClearWrittenUnits(int wb, int nb);
// Whether a unit is still to be written (the trace window's write table).
bool UnitChanged(int unit);

void ResetWriteSession();

} // namespace zel
