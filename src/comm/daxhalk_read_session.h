#pragma once
// The read session of Dax and Halk panels over the modem-link frames (and of
// a Dax panel wired locally): the configuration units 0..LastUnit into
// PanelData and PanelDataCopy, or the event memory (units 64..127) into the
// data set's event file. Every window is read twice and taken only when two
// reads in a row agree. An event read starts at the unit of the newest event
// the event file holds, checks that the panel still holds it, and stops at
// the panel's end marker or after one turn of the ring. The same machinery
// reads unit 15 before a Halk write (its adr_man bytes).
//
// The session gives up, with a message, when a window keeps failing: every
// third failure in a row lowers the window, so nine failures shrink it from
// 8 units to one; six more without an agreed window end the read (15 in
// all). Three refusals in a row for the computer password end it at once
// with their own message.
#include "comm/daxhalk_frames.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace zel {

// The window under way.
extern uint16_t ReadUnit;
extern uint16_t ReadWindow;
// 3 at the start of a read, one lower after every third failure in a row.
extern uint16_t MaxReadWindow;
extern uint16_t ReadErrorCount; // 0..2
// 1 while the first read of the window is awaited, 0 while the confirming one.
extern uint8_t FirstReadPending;
// The data of the last read of the window.
extern QByteArray FirstReadData;
// 255 during a data read; during an event read the unit at which it stops.
extern uint16_t EventStopUnit;
// Event-memory offset of the newest event of the event file at the start of
// an event read; -1 when there is none or continuity was lost.
extern int32_t NewestStoredEvent;
// The event memory as read (1024 bytes), then the address word of each byte.
extern std::array<uint8_t, 3072> ModemRawEventRing;

// The read's limit of failures without an agreed window.
inline constexpr int kReadFailureLimit = 9 + kFailuresAtSmallestWindow;

// nb 0 starts a data read, 64 an event read; 1..LastUnit or 65..127 name the
// unit; any other (255) reads the current unit again. wb < 4 forces the
// window exponent, 15 takes MaxReadWindow. Sends one read request.
void SendModemReadRequest(int nb, int wb);
// The read that starts a Halk write: the first read of unit 15 is pending
// and the session's counts start afresh.
void MarkFirstReadPending();
// A read reply ("OK" to "u") at the read index, whole.
void ModemReadReply();
// A failure of the current window: counts it and reads the unit again.
void ModemReadRetry();
// A refusal ("NG") of a read with the panel's error code.
void ModemReadRefused(uint8_t errorCode);

void ResetReadSession();

} // namespace zel
