#pragma once
// The LCD keypad link: a keypad's packets and check byte (the layout of its
// 2048-byte image, one KeypadImage block of LcdData, is the kit's
// editors/common/lcd_image.h), and the
// transfer that reads a keypad's image into LcdData or writes it back, four
// bytes a packet, over the RS-232 line of the panel link switched to 8 data
// bits without parity (CommState 6 read, 7 write). Widget-free: the engine
// talks to the link through ActiveLink() (comm/link_port.h) only.
//
// Packets, both directions: 0xFF, a command whose low nibble n is the count
// of payload bytes, the n payload bytes, the check byte LcdCheck over the
// command and the payload.
//   requests  '"' read (address, low byte first)   replies  '$' data (4 bytes)
//             '6' write (address, 4 bytes)                   '0' acknowledge
//             '@' poll                                       '@' poll reply
//
// A read asks for 0, 4, ..., 1548 and fills image bytes 0..1551; a write
// reads block 0 first (the keypad's version into bytes 1..3), writes 4, 8,
// ..., 1548 and ends with the poll. A reply is matched only against the
// request on the line: bytes that arrive before it was written, frames of
// another kind (a data packet while a write waits for its acknowledgement,
// an early poll reply) and bytes that form no packet are passed over and
// never move the transfer on; every address is acknowledged before the
// next one is sent, so a write is reported done only when the keypad took
// every block.
#include "editors/common/lcd_image.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace zel {

// ---- Packets ----------------------------------------------------------------

inline constexpr uint8_t kLcdPacketStart = 0xFF;
inline constexpr uint8_t kLcdRead = 0x22;    // '"'
inline constexpr uint8_t kLcdWrite = 0x36;   // '6'
inline constexpr uint8_t kLcdPoll = 0x40;    // '@', also the poll reply
inline constexpr uint8_t kLcdData = 0x24;    // '$'
inline constexpr uint8_t kLcdAck = 0x30;     // '0'
// The longest text a reply is looked for in.
inline constexpr int kLcdTextCapacity = 255;

// The check byte over a command followed by its payload.
uint8_t LcdCheck(const QByteArray& commandAndPayload);
// The request packet ('"', '6' or '@'); `data` (4 bytes) for a write only.
// Another command gives an empty packet.
QByteArray BuildLcdPacket(uint8_t command, uint16_t address = 0, const QByteArray& data = QByteArray());
// The text (at most `capacity` bytes of it) cut to what follows its first
// 0xFF (the whole text when there is none); true when it then begins with a
// reply ('$', '0', '@'), holds its payload and its check byte, and the check
// byte is right. Bytes after the check byte are ignored.
bool CheckLcdPacket(QByteArray& text, int capacity);

// ---- The transfer -----------------------------------------------------------

// Last address of a block on the link; a transfer goes on while its
// address is at most kLcdLastRequest.
inline constexpr uint16_t kLcdLastBlock = 1548;
inline constexpr uint16_t kLcdLastRequest = 1550;
inline constexpr int kLcdGaugeEnd = 1546;

// Which keypad (1..4) the transfer serves. LcdTransferAddress, the image
// address of the packet in progress, is core's (the response time-out
// repeats the request with it).
extern uint16_t LcdKeypadNumber;

// Drops every unread byte and sends the read request for the address.
void SendLcdReadRequest(uint16_t address);
// The request that is due in a write: the version read while
// LcdTransferAddress is 0, the poll once every block is acknowledged
// (LcdTransferAddress past the last block), else the write of the 4 image
// bytes at the address.
void SendLcdWriteRequest(uint16_t address);
void SendLcdPoll();

// Starts a transfer of keypad k (1..4) when the link is idle (CommState
// 0): parity None, CommState 6 (read) or 7 (write), the gauge, the address
// 0, the first request. The keypad is on the RS-232 line: a closed RS-232
// port is opened first (its failure is shown), and nothing starts while the
// modem port is open (with a message). False when nothing started.
bool StartLcdTransfer(bool write, int keypad);

enum class LcdReplyOutcome {
    Waiting,  // nothing complete yet (or only bytes passed over)
    Accepted, // a packet was taken and the next request sent
    Finished, // the transfer ended: CommState 0, the message, parity Even
};
// Takes what the keypad answered (CommState 6 or 7); see the header's
// rules. Leaves what may still become the reply unread.
LcdReplyOutcome HandleLcdReply();

// Back to a fresh start (tests).
void ResetLcdKeypadTransfer();

} // namespace zel
