#pragma once
// The panel handshake and the session window's own frames. Once the modem
// reports the carrier, or a Zol or Dax panel on the RS-232 cable starts its
// service function (CommState 15), the panel sends a 13-byte header naming
// its family, version and identifier. The handshake (TModemProc::
// HandlePanelHeader) checks it, matches the caller to the open data set or
// to a data file of the data directory, and starts the session with a start
// frame; the keep-alive, disconnect and suspend frames have the same shapes.
//
// Headers (panel -> computer), 13 bytes:
//   SOH "c5" / "a5" / "b5" (Zol: calling, armed, locked out after three wrong
//       computer identifiers): 3 key; 4-11 panel identifier scrambled with a
//       Zol row from the key; 12 check (XOR of the plain bytes 1..12 is 0).
//       The row that fits gives the panel's minor version (ZolVersion).
//   SOH "HI" (Dax, Halk): 3 the caller's PanelType; 4 key; 5.. scrambled with
//       the Dax/Halk frame scrambler; 5-7 panel identifier; 11 the key again.
//   SOH "hi": a panel of the larger family this program does not serve.
// Session frames (computer -> panel):
//   Dax/Halk, 21 bytes: 01 01 01, operation, "*" "*", seed, computer
//       identifier (3), a copy of bytes 3..9, "!", FF FF FF; bytes 7..16
//       scrambled with the seed. Operations "1" start, AA keep-alive, "A"
//       disconnect, "&" suspend (comm/daxhalk_frames.h builds it).
//   Zol, 18 bytes: 01 01 01, two letters, seed, computer identifier (8), XOR
//       of bytes 3..13 taken before scrambling, FF FF FF; bytes 6..13
//       scrambled with the seed. "ST" start and keep-alive, "SP" disconnect,
//       "SZ" suspend.
// The computer identifier is the image's (has_komp, HasKomp); only a start
// frame to a panel whose one data file was found in the data directory
// carries that file's (CallInComputerCode). The trace never shows it.
#include "core/link_trace.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kPanelHeaderSize = 13;
inline constexpr int kDaxHalkSessionFrameSize = 21;
inline constexpr int kZolSessionFrameSize = 18;
inline constexpr int kDaxHalkReplyHeader = 16;

inline constexpr uint8_t kOpStart = '1';
inline constexpr uint8_t kOpKeepAlive = 0xAA;
inline constexpr uint8_t kOpDisconnect = 'A';
inline constexpr uint8_t kOpSuspend = '&';

// The frames as they go on the wire (seed 0..126).
QByteArray DaxHalkSessionFrame(uint8_t op, uint8_t seed, const std::array<uint8_t, 3>& computerId);
QByteArray ZolSessionFrame(const char* letters, uint8_t seed, const std::array<uint8_t, 8>& computerId);
// Builds and sends one (all unread input dropped first); the start frame
// may carry CallInComputerCode. Nothing goes out when the identifier has no
// place in the open version's dictionary (the trace says so).
void SendDaxHalkSessionFrame(uint8_t op, bool start);
void SendZolCommand(const char* letters, bool start = false);

// A 16-byte Dax/Halk reply header descrambled in place (key at byte 4, the
// frame scrambler of comm/daxhalk_frames.h); the error code of its key.
uint8_t DescrambleDaxHalkReply(QByteArray& reply);
// The identifier bytes of every panel header found among the bytes.
MaskedRanges PanelHeaderMask(const QByteArray& bytes);

// The key-set trial of a Zol header: ZolVersion from 0 up to the row whose
// descrambling makes the check hold; true when one does (the header is left
// descrambled with it). None: false, ZolVersion 9.
bool ZolHeaderKeyTrial(QByteArray& header);
// "Halkv4", "Zolv1.08", "Daxv2" ... of a caller's type.
QString CallerVersionText(uint8_t type);
// A caller type the program serves: Halk 2..6, Zol 80, Dax 98 and 100.
bool ServedCallerType(uint8_t type);

} // namespace zel
