#pragma once
// The Halk RS-232 command protocol: the panel on its service cable (4800
// baud 8E1) is read and written in blocks of 256 bytes with short ASCII
// commands. Blocks "0".."2" (PanelType 1..5) or "0".."3" (6 and above) hold
// the configuration, "4".."7" the event memory.
//
// The read (CommState 1) takes the configuration into PanelDataCopy and
// PanelData block by block, follows the panel's version from block 0 and
// ends by matching the panel's identifiers against the data directory. The
// event read (CommState 3) takes the four event blocks and merges them into
// the data set's event file. A write first reads block 0 again (CommState 1
// with WriteRequested) and compares the panel's version with the data's,
// then (CommState 2) sends every configuration block against the panel's
// acknowledgements and ends with the end-of-write command, after which the
// panel restarts with the new configuration.
//
// The engine talks to the link only through LinkPort (ActiveLink()), and
// is joined to the program in comm/engines.cpp.
#include "core/panel_data_routines.h"

#include <QByteArray>
#include <cstdint>

namespace zel {

// ---- frames ------------------------------------------------------------------
inline constexpr char kRsSoh = 0x01;
inline constexpr char kRsCr = 0x0D;
inline constexpr int kRsCommandSize = 9;
inline constexpr int kRsBlockSize = 256;
inline constexpr int kRsReadReplySize = 266;   // header 9, data 256, check byte
inline constexpr int kRsWriteDataSize = 257;   // data 256, check byte
inline constexpr int kRsAckSize = 9;
inline constexpr int kRsDataAt = 9;            // first data byte of a read reply

// SOH, the seven characters of a command, CR.
QByteArray RsCommandFrame(const char* seven);
// SOH "RD.PCF" d CR, SOH "WR.PCF" d CR for block 0..7 / 0..3.
QByteArray RsReadRequestFrame(int block);
QByteArray RsWriteCommandFrame(int block);
// The 256 bytes of PanelData of a block followed by their XOR.
QByteArray RsWriteDataFrame(int block);
// SOH "WM.RSTX" CR.
QByteArray RsEndWriteFrame();
// The header every good reply begins with (SOH "OK.PCF") and the refusal (SOH "NG.").
const QByteArray& RsReplyHeader();
const QByteArray& RsRefusal();
// XOR of the bytes.
uint8_t XorOf(const QByteArray& bytes, int from = 0, int count = -1);

// ---- engine state ------------------------------------------------------------
extern int RsReadBlock;   // block being read
extern int RsReadErrors;  // failures of that block
extern int RsWriteBlock;  // block being written; 8 the end command
extern int RsWriteErrors;
extern bool RsWriteStage; // false while a command awaits its acknowledgement
// Event memory as read (block 4 first), then 1024 address words (word i at
// byte 1024 + 2 i is the panel address i of byte i): UnrollEventRing's input.
extern EventRing RawEventRing;
// Revision byte of a Halk panel above version 3 (from block 2).
extern uint8_t HalkRevisionByte;

// Failures of one block before the operation is given up.
inline constexpr int kRsMaxErrors = 10;
// Pause with the gauge full before a read or a write reports its end.
inline constexpr int kRsEndPauseMs = 500;

// ---- entry points (comm/engines.h forwards here) --------------------------------
// Block 0..7 starts that block; 99 (any value from 8) repeats the current one.
void SendRsReadRequest(int block);
void ReceiveRsReadReply();
// Block 0..3 starts that block, 8 the end command; 99 (any value from 9)
// repeats the current one.
void SendRsWriteBlock(int block);
void SendRsEndWrite();
void ReceiveRsWriteReply();

// True while a finished read or write pauses before it reports.
bool RsTransferEnding();

// Back to a fresh start (tests).
void ResetHalkRsProtocol();

} // namespace zel
