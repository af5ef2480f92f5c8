#pragma once
// The frame protocol of the Zol panels, spoken over the modem link and over
// a local RS-232 connection (LocalSession): 32-byte blocks, an 11-byte read
// request, a 43-byte write request, short replies with a check byte, and a
// scrambler whose keystream is the row of the format profile's
// zolVersionTable chosen by the panel's minor firmware version (ZolVersion).
//
// Requests (computer -> panel): 01 01 01, two letters, seed, body, XOR of
// the letters, seed and plain body, FF FF FF; the body is scrambled with the
// seed as key.
//   "RD" body: NB                                11 bytes
//   "WR" body: NB + 32 bytes of the block        43 bytes
// Replies (panel -> computer): 01, two letters, key, payload scrambled with
// the key, the XOR of letters, key and plain payload.
//   "rd" payload: NB + 32 data bytes             38 bytes
//   "wr" payload: NB written, or 255: send again  6 bytes
//   "st" "sd" "sp" "sz" "ng" payload: 8 bytes     13 bytes (session level)
//   "ol" payload: code + 8 bytes                 14 bytes (the keypad's)
//
// Blocks: 0..13 and 15 are the configuration read into PanelData (block NB
// is bytes NB * 32 .. NB * 32 + 31); a write sends blocks 0..13 only; block
// 14 is never read or written and block 15 is read but never written.
// Blocks 32..63 are the event memory (256 records of 4 bytes), 65, 67, 69
// and 71 the on-line status blocks of the keypad.
//
// The engine runs on the main thread, driven by the replies the session
// dispatch hands it (HandleZolSessionReply in comm/engines.h) and by the
// response time-out; its request entry points are comm/engines.h's
// SendZolReadRequest and SendZolWriteRequest.
#include "core/link_trace.h"
#include "core/panel_data_routines.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kZolBlockSize = 32;
inline constexpr int kZolReadRequestSize = 11;
inline constexpr int kZolWriteRequestSize = 43;
inline constexpr int kZolReadReplySize = 38;
inline constexpr int kZolWriteReplySize = 6;
inline constexpr int kZolSessionReplySize = 13;
inline constexpr int kZolOnlineReplySize = 14;
inline constexpr int kZolFirstEventBlock = 32;
inline constexpr int kZolLastEventBlock = 63;
inline constexpr int kZolBlockFlags = 48;
// A data write sends blocks up to this one (and so bytes 0..447).
inline constexpr int kZolLastWrittenBlock = 13;
inline constexpr int kZolReadTimeoutMs = 5000;
inline constexpr int kZolWriteTimeoutMs = 3000;
// Failures of one block in a row (a failed check, a refusal, a reply for
// another block, the panel asking for the block again) after which the
// session is given up with a message; a good block starts the count again.
inline constexpr int kZolMaxFailuresInRow = 12;

// ---- scrambler and check ------------------------------------------------
// Scrambles or unscrambles in place bytes keyPosition + 1 .. last with the
// key byte at keyPosition, through the row ZolVersion of the profile's
// zolVersionTable: byte i ^= row[k], k starting at the key and wrapping from
// 255 to 0. Only bytes inside the buffer are touched. False (nothing
// changed) when there is no such row.
bool ScrambleFrameZol(uint8_t* buffer, int size, int last, int keyPosition);
bool ScrambleFrameZol(QByteArray& buffer, int last, int keyPosition);
// XOR of bytes first .. last (inside the buffer); 0 when last < first.
uint8_t XorCheck(const uint8_t* data, int size, int first, int last);
uint8_t XorCheck(const QByteArray& data, int first, int last);

// The request frames, scrambled and ready to send (empty when the profile
// has no row for ZolVersion): any request (01 01 01, the letters, the seed,
// the body, the XOR of letters, seed and body, FF FF FF; the body scrambled
// with the seed), the read and the write request.
QByteArray ZolRequestFrame(const char* letters, uint8_t seed, const uint8_t* body, int bodySize);
QByteArray ZolReadRequestFrame(uint8_t seed, uint8_t nb);
QByteArray ZolWriteRequestFrame(uint8_t seed, uint8_t nb, const uint8_t* block32);

// ---- session state ------------------------------------------------------
// Read: the block asked for, and the raw event ring of an event read in the
// layout of EventBuffer, in panel-memory order (word i of the address words
// holds offset i).
extern uint16_t ZolReadBlock;
extern EventRing ZolRawEventRing;
// Write: the last block of the write in progress (13 for data, 63 while the
// event memory is cleared) and the blocks still to write.
extern uint16_t ZolLastBlock;
extern std::array<bool, kZolBlockFlags> ZolChangedBlocks;

// ---- replies ------------------------------------------------------------
// The 38-byte read reply at the read index: stored, checked, the next block
// asked for. Data and event blocks are acted on in CommState 10 only, the
// on-line status blocks in CommState 13 only; a reply in any other state is
// taken and dropped.
void ZolReadReply();
// "Powtarza..." in the session log and the block asked for again.
void ZolReadRetry();
// The 6-byte write reply at the read index (CommState 11 only; otherwise it
// is taken and dropped).
void ZolWriteReply();
// "Powtarzam." in the session log and the block sent again.
void ZolWriteRetry();

// The session dispatch of a Zol session (the body of HandleZolSessionReply):
// locates the replies among the unread bytes and hands them on.
void ZolSessionDispatch();

// ---- for the editor and the trace -----------------------------------------
// Whether the byte of the image at this offset reaches the panel on a write:
// true for blocks 0..13 (offsets 0..447). Block 14 (448..479) is never read
// or written and block 15 (480..511) is read but never written, nor is
// anything from 512 on: the Zol editor shows a field at such an offset as
// not sent to the panel (the input names OpisWe1 .. OpisWe4 lie there).
bool ZolOffsetWritten(int offset);

// The bytes of unread input (raw, as the panel sent them) that the trace
// must not show: everything but the first four bytes (SOH, letters, key) of
// each reply found among them. Data blocks carry identifiers and codes.
MaskedRanges ZolTraceMask(const QByteArray& unread);

// Back to a fresh start (ResetEngines).
void ResetZolProtocol();

} // namespace zel
