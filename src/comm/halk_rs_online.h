#pragma once
// On-line mode over RS-232 (CommState 5): while a keypad window shows, the
// program polls the Halk panel without pause. Each poll asks for the live
// status seen by one of the panel's four keypads and carries one key pressed
// on the virtual keypad of that zone; each status reply is stored in
// OnlineStatus and followed at once by the next poll. The trouble list and
// the clock dialog put their own request in place of a poll. The same reply
// handler serves the connection dialog, which detects the panel by its
// answers.
//
// OnlineStatus is the live status of a Halk or Dax panel that the keypad
// windows show and the trouble list reads; the on-line reply handlers of
// both links write it.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class QDateTime;

namespace zel {

// Pending key codes of one keypad (0..9 digits, 10 "#", 11 "*"): a
// length-prefixed byte string, appended to only while it holds fewer than 10
// codes; the request builders take the oldest.
class KeyQueue {
public:
    static constexpr int kLimit = 10;
    int Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    // Appends a code; false (and nothing kept) when the queue holds 10.
    bool Append(uint8_t code);
    // Takes the oldest code out; -1 when there is none.
    int TakeFirst();
    uint8_t At(int i) const { return codes_[size_t(i)]; }
    void Clear() { length_ = 0; }

private:
    uint8_t length_ = 0;
    std::array<uint8_t, 255> codes_{};
};

// The live status of the panel. Indexes are 0-based: InputState[0] is input
// 1, ZoneState[0] zone A, KeypadLedRows[k][0] row 1 of keypad k.
struct OnlineStatusData {
    std::array<uint8_t, 16> InputState{};  // bit 7 violation, 6 tamper, 5 alarm memory, 4 tamper memory, 3 bypassed
    std::array<uint8_t, 6> OutputState{};  // bit 4 on, bit 2 overload, bit 0 no load
    std::array<uint8_t, 4> ZoneState{};    // bit 7 exit delay, 6 armed, 5 entry delay, 4 armed silently, 3 alarm ...
    uint8_t PanelHour = 0;                 // BCD
    uint8_t PanelMinute = 0;               // BCD
    uint16_t TroubleBits = 0;              // flags of the last trouble reply
    std::array<std::array<uint8_t, 6>, 4> KeypadLedRows{};
    uint8_t CurrentZone = 0;               // 0..3: the zone (keypad) shown and sent keys
    std::array<KeyQueue, 4> KeyQueues{};
};
extern OnlineStatusData OnlineStatus;

// What the keypad window shows of the exchange: ONLN_ind's caption (it
// flickers between "." and " " with every reply) and its tag, the off-line
// countdown in half-second ticks; and the cells of the diagnostic grid SG1
// (4 columns, 16 rows) with the raw bit images of the last status reply.
struct OnlineIndicatorState {
    QString Caption = QStringLiteral(" ");
    int Countdown = 0;
    std::array<std::array<QString, 16>, 4> Diagnostics{}; // [column][row]
};
extern OnlineIndicatorState OnlineIndicator;

// The keypad of the last poll (0..3) and the refusals since the last good
// status reply.
extern uint8_t PolledKeypad;
extern int OnlineErrors;

// What the RS-232 link asked last: a reply is read as the answer to it.
enum class RsOnlineRequest { None, Poll, Trouble, Clock, Probe };
extern RsOnlineRequest LastRsOnlineRequest;

inline constexpr int kStatusReplySize = 42;
inline constexpr int kTroubleReplyTaken = 14;   // bytes of a trouble reply the handler takes
inline constexpr int kOfflineTicks = 10;        // countdown after an RS-232 reply
inline constexpr int kTroubleRefreshTicks = 5;  // trouble list refresh after an RS-232 trouble reply

// Frames: the poll SOH "ON.LN" k q CR (q 0..11 or 0xFF for no key), the
// trouble request SOH "RD.TRBL" CR, the clock setting SOH "WR.RTCK" CR and
// twelve BCD bytes (hour, minute, day, month, century, year, twice), the
// end of communication SOH "EX.DWNL" CR, stay on-line SOH "EX.ONLN" CR, the
// connection probe "?".
QByteArray RsPollFrame(int keypad, uint8_t key);
QByteArray RsTroubleRequestFrame();
QByteArray RsClockFrame(const QDateTime& time);
QByteArray RsEndOfCommunicationFrame();
QByteArray RsStayOnlineFrame();
QByteArray RsProbeFrame();

// ---- entry points (comm/engines.h forwards here) --------------------------------
// Keypad 0..3; PanelType outside 1..6 or a keypad above 3 ends the exchange
// (CommState 0) and sends nothing.
void SendRsOnlineRequest(int keypad);
// The receive handler in CommState 5 and while the connection dialog shows.
void ReceiveRsOnlineReply();

// The connection dialog's requests (outside the exchange).
void SendRsProbe();
void SendRsTroubleRequest();
// The leave-on-line dialog's commands.
void SendRsEndOfCommunication();
void SendRsStayOnline();

// Back to a fresh start (tests); the keypad window's showing clears only the
// key queues, the LED masks and CurrentZone.
void ResetHalkRsOnline();

} // namespace zel
