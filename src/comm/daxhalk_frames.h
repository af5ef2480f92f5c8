#pragma once
// The modem-link frames of Dax and Halk panels (also spoken by a Dax panel
// wired locally): the request frame with its operation codes and per-frame
// seed, the frame scrambler over the profile's keystream, the 16-byte reply
// header with its key and error byte, the panel memory in 16-byte units and
// windows of 2^WB units, and the rules that bound a window. The read and
// write sessions, the on-line requests and the session window build every
// frame here and read every reply through here.
//
// Request (21 bytes, or 21 + n with n data bytes):
//   0-2  01 01 01          3  operation       4  WB (or the operation's byte)
//   5    NB (or its byte)  6  seed 0..126     7-9  computer identifier
//   10-16 a copy of 3..9   17 "=" data follow / "!" none
//   18.. data              then FF FF FF
//   Bytes 7.. are scrambled with the seed as key: up to 16 for the window,
//   end and session requests (their "!" travels plain), up to 17 for the
//   on-line requests, up to the last data byte with data.
// Reply header (16 bytes, data from 16): 0 01; 1-2 "ST" "OK" "NG"; 4 key
//   (bit 7: error, bits 0..6 the code); 8 operation answered; 9 WB; 10 NB.
//   Bytes 5.. are scrambled with the key at 4.
#include "core/link_trace.h"
#include "core/range_error.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace zel {

// Operation codes.
namespace dhop {
inline constexpr uint8_t Write = 0xA5;      // write a window
inline constexpr uint8_t Commit = 'Z';      // commit the window just written
inline constexpr uint8_t Read = 'u';        // read a window (also the verify step)
inline constexpr uint8_t End = 'R';         // end of a write
inline constexpr uint8_t Status = 'Y';      // on-line status and key
inline constexpr uint8_t Troubles = 'i';    // on-line trouble list
inline constexpr uint8_t Clock = 0x96;      // set the panel clock
inline constexpr uint8_t Start = '1';       // start of a session
inline constexpr uint8_t KeepAlive = 0xAA;  // keep the connection alive
inline constexpr uint8_t Disconnect = 'A';
inline constexpr uint8_t Suspend = '&';
} // namespace dhop

inline constexpr int kUnitBytes = 16;
inline constexpr int kFirstEventUnit = 64;
inline constexpr int kLastEventUnit = 127;
inline constexpr int kEventMemoryBytes = 1024;
inline constexpr int kReplyHeaderBytes = 16;
inline constexpr int kLargestWindow = 3;
inline constexpr int kLargestWindowBytes = kUnitBytes << kLargestWindow; // 128
inline constexpr int kRequestOverhead = 21;
// A reply is descrambled over a span that ends one byte past it; the buffers
// that hold replies have room for that byte.
inline constexpr int kReplySpanSlack = 1;

// Bytes of a window of 2^wb units (wb 0..3).
inline int WindowBytes(int wb) { return kUnitBytes << wb; }

// The last configuration unit of the transfer: 31 for Dax, 51 for Halk from
// type 6 on, 47 for every other type. Shared by the read and write sessions;
// each session start sets it from PanelType.
extern uint16_t LastUnit;
uint16_t LastUnitOf(int panelType);
void SetLastUnitFromPanelType();

// Scrambles or unscrambles in place (its own inverse) bytes keyPosition + 1
// .. last with the byte at keyPosition as key: the first byte takes table
// entry (key + 1) mod 128, each next one the following entry. Returns the
// error code of the key (bits 0..6 when bit 7 is set, else 0) and writes the
// panel's error text to the trace. Nothing past the buffer is touched: the
// span is cut at its end.
uint8_t ScrambleFrame(uint8_t* frame, int size, int last, int keyPosition);
uint8_t ScrambleFrame(QByteArray& frame, int last, int keyPosition);
// The trace text of a panel error code: 4 the computer password, 9..14 the
// clock data, any other a communication error.
QString PanelErrorText(uint8_t code);

// The window exponent after the position rules: a window never crosses a
// 16-unit boundary and never reaches past unit 51.
uint8_t CapWindow(uint16_t nb, uint8_t wb);
// The largest worthwhile window for a run of changed units: bit j of the mask
// is unit NB + j (bit 0 is NB). The worths text ("1: 33% 2: ..") in *worths.
int ChooseWindowSize(uint8_t changedMask, QString* worths);

// A request frame as it goes on the wire. seed < 0 draws a fresh one
// (0..126). The computer identifier comes from the image (has_komp); a
// location outside the image throws RangeError.
enum class BangForm { Plain, Scrambled };
QByteArray BuildRequestFrame(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data = {},
                             BangForm bang = BangForm::Plain, int seed = -1);
// The same with a given identifier (tests and the frame examples).
QByteArray BuildRequestFrame(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data, BangForm bang, int seed,
                             const std::array<uint8_t, 3>& computerId);
// Drops all unread input, sets the response time-out and sends the frame.
void SendRequestFrame(const QByteArray& frame, int timeoutMs);

// The trace mask of a request (the computer identifier and its copy) and of
// a reply (bytes 5..7, where a panel's call header carries its identifier).
MaskedRanges RequestTraceMask();
MaskedRanges ReplyTraceMask();
// The mask of what is left of a reply when its time runs out: bytes 5..7
// and the memory data from byte 16 on (identifiers, codes, passwords).
MaskedRanges PartialReplyTraceMask();

// A reply header descrambled (with the byte past it).
struct ReplyHeader {
    std::array<uint8_t, kReplyHeaderBytes + kReplySpanSlack> b{};
    uint8_t error = 0; // error code of the key byte
    uint8_t Op() const { return b[8]; }
    uint8_t Wb() const { return b[9]; }
    uint8_t Nb() const { return b[10]; }
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char*>(b.data()), kReplyHeaderBytes); }
};
// Copies the 16 header bytes at the read index without taking them and
// descrambles them; false when fewer are waiting.
bool PeekReplyHeader(ReplyHeader* header);
// Takes a reply of 16 + dataBytes at the read index and descrambles it;
// false (nothing taken) when fewer are waiting. out gets the 16 + dataBytes
// bytes, *error the error code of its key byte.
bool TakeReply(int dataBytes, QByteArray* out, uint8_t* error = nullptr);

// The end of a session operation: the prescribed 500 ms pause (the window
// stays live) and then the finish. While the pause runs no reply is taken
// for the session that ends. When CommState has changed by the end of the
// pause (the line dropped, the session closed), the finish does not run.
void AfterSessionPause(std::function<void()> finish);
bool SessionPauseRunning();
inline constexpr int kSessionEndPauseMs = 500;

// Every retry of the sessions is bounded: once the failures have shrunk the
// window to one unit, this many more without progress end the read or the
// write with a message. A run of refusals for the computer password ends it
// sooner, with the password's message.
inline constexpr int kFailuresAtSmallestWindow = 6;
inline constexpr int kPasswordRefusalsToEnd = 3;
// What bounds a session's retries: the failures since the last window that
// moved the transfer on (its limit is the session's), and the refusals for
// the computer password in a row.
class TransferBounds {
public:
    explicit TransferBounds(int failureLimit) : limit_(failureLimit) {}
    void Restart() { failures_ = passwords_ = 0; }
    void Progress() { failures_ = 0; }
    void Answered() { passwords_ = 0; }
    // One more failure; false when it is the one that ends the transfer.
    bool Failure() { return ++failures_ < limit_; }
    // A refusal with the panel's error code; false when the computer
    // password has now been refused too often.
    bool Refusal(uint8_t code)
    {
        if (code != 4) {
            passwords_ = 0;
            return true;
        }
        return ++passwords_ < kPasswordRefusalsToEnd;
    }
    int Failures() const { return failures_; }

private:
    int limit_;
    int failures_ = 0;
    int passwords_ = 0;
};
// The sessions' own count of failures in a row: every (countLimit + 1)-th
// lowers the largest window by one, down to a single unit.
void CountFailure(uint16_t& errorCount, uint16_t countLimit, uint16_t& maxWindow);

// Ends the read or write under way for good: the response time-out stops,
// the session is idle again (CommState 9) and the error text is the deferred
// message (and the session log's last line).
void AbandonSessionTransfer(const QString& error);
QString PasswordRefusedText();
// What a panel's refusal code says, in the user's words (the trace keeps its
// own fixed texts, PanelErrorText): 4 the computer password, any other a
// communication error with its code; nothing for 0.
QString PanelRefusalText(uint8_t code);

// Runs one step of a session. A failed bound (an identifier the open version
// does not define, a window outside the image) ends the operation with its
// error box, as a failed bound does everywhere; nothing is sent.
void EndTransferOnRangeError(const char* what);
template <typename F>
void GuardedStep(F&& step)
{
    try {
        step();
    } catch (const RangeError& e) {
        EndTransferOnRangeError(e.what());
    }
}

// Back to a fresh start (tests): LastUnit 47, no pause running.
void ResetDaxHalkFrames();

} // namespace zel
