#pragma once
// The Zol keypad without its window: its own status (ZolStatus), read
// through the on-line status blocks of the Zol read protocol; the key
// sequences turned into keypad commands and sent in its own 19-byte "OL"
// frames; the panel's 14-byte "ol" replies with their beep patterns and key
// modes; the LED masks, the caption clock and what the detail panels show.
// It runs in the session states (CommState 9 and 13), over the modem link
// and a local RS-232 connection alike, and only while its window shows.
//
// "OL" request (19 bytes): 01 01 01, "OL", seed 0..126, nine command bytes,
//   the XOR of bytes 3..14 before scrambling, FF FF FF; the command bytes
//   are scrambled (comm/zol_frame_protocol.h) keyed by the seed. They come
//   from the command text: two hex digits a byte, padded with "A" (0xAA).
// "ol" reply (14 bytes): 01, "ol", key, reply code, eight data bytes, the
//   XOR of bytes 1..12; bytes 4..12 are scrambled with the key.
// Commands: "F7" + 4..8 digits ("#" ends a code), "FB" + digits ("*" ends
//   it), "FD" + three codes (a short sequence ended by "#"), "EF" ("#" or
//   "*" alone), "DF" + a key (key by key), "BF" + bits (the bypass choice),
//   and the clock dialog's "FF" command.
// Status blocks (32 data bytes d): 65 flags, outputs, troubles and memories;
//   67 the trouble memory; 69 the inputs and their entry delays; 71 the clock.
#include "comm/halk_rs_online.h"
#include "comm/keypad_logic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>

namespace zel {

class BeepOutput;

struct ZolStatusData {
    uint8_t ZolSystemFlags = 0;   // bit 0 service, 3 armed, 4 alarm memory, 5 fire memory, 6 armed silently
    uint8_t ZolOutput1State = 0;  // bit 0 fire signal, bit 1 on
    uint8_t ZolOutput23State = 0; // bit 1 output 2 on, bit 0 output 3 on
    uint16_t ZolTroubleMemoryPresent = 0; // the panel keeps a trouble memory (firmware 1.08 on)
    uint16_t ZolOutput1Mode = 0;  // output 1 shown as switched on rather than as alarm
    uint8_t ZolTamperMemory = 0;  // bit n-1: input n
    uint8_t ZolAlarmMemory = 0;   // bit n-1: input n
    uint8_t ZolFireFlag = 0;
    uint8_t ZolAlarmFlag = 0;
    uint8_t ZolExitDelay = 0;
    std::array<uint8_t, 5> ZolInputState{}; // bit 7 bypassed, 6 tamper, 5 violation
    std::array<uint8_t, 5> ZolEntryDelay{};
    uint8_t ZolHour = 0, ZolMinute = 0;     // BCD, as received
    uint8_t ZolDay = 0, ZolMonth = 0;       // BCD
    uint32_t ZolSecondsOfDay = 0;
    uint16_t ZolLastPcSecond = 0;
};
// The troubles and the trouble memory are ZolTroubles and ZolTroubleMemory
// (comm/online_requests.h), which the trouble list reads.
extern ZolStatusData ZolStatus;

// The LEDs: inputs 1..5, alarm, armed ("DOZÓR"), power, trouble, program.
struct ZolKeypadLedMasks {
    std::array<uint8_t, 5> Inputs{};
    uint8_t LedAl = 0, LedCZ = 0, LedZa = 0, LedAw = 0, LedPGM = 0;
    bool Service = false;
};
extern ZolKeypadLedMasks ZolLeds;

// The keypad's working state.
struct ZolKeypadWork {
    KeyQueue ZolKeyQueue;
    QByteArray ZolCommand;  // hex characters; empty when none waits
    uint8_t ZolKeyMode = 0; // 0 code entry, 1 key by key, 2 bit selection
    uint8_t ZolModeBits = 0;
    int ZolPollStep = 0;
    bool Shown = false;     // the window shows (its show and close set it)
    QString Caption;        // the window's caption: date and the running clock
    // ONLN_ind and the diagnostic grid SG1 (5 columns, 16 rows).
    QString IndicatorCaption = QStringLiteral(" ");
    int Countdown = 0;
    std::array<std::array<QString, 16>, 5> Diagnostics{};
};
extern ZolKeypadWork ZolKeypad;

// The 24-bit beep pattern shared with the beeper thread (comm/keypad_beeper.h).
extern std::atomic<uint32_t> BeepPattern;
void SetBeepPattern(uint32_t pattern);

inline constexpr int kZolOnlineFrameSize = 19;
inline constexpr int kZolOfflineTicks = 30;
inline constexpr int kZolCommandChars = 18;

// ---- the window's show and close ---------------------------------------------------
// Show: key mode 0, no command, poll step 0, the LEDs dark, the queue empty;
// in CommState 9 the first polling step; the beeper thread starts (on the
// given output); the status is cleared.
void ZolKeypadFormShow(BeepOutput& beeper);
// Close: CommState 13 becomes 9; the beeper thread ends.
void ZolKeypadFormClose();

// ---- keys and commands ---------------------------------------------------------------
// A key clicked (beep: the click and error beeps sound) or typed (the next
// polling step turns it into a command). False when the queue was full.
bool ZolKeyPressed(uint8_t code, bool beep);
// Turns the queued keys into a command when a sequence is complete; nothing
// while a command waits.
void ZolKeyCommand(bool beep);
// The nine command bytes of a command text (padded with 0xAA), and its frame.
QByteArray ZolCommandBytes(const QByteArray& command);
QByteArray ZolOnlineFrame(uint8_t seed, const QByteArray& command);
// Sends ZolCommand and empties it.
void SendZolOnlineFrame();

// ---- engine entry points (comm/engines.h declares them) ----------------------------
// void ZolOnlinePoll();                         one polling step
// void HandleZolOnlineReply();                  the "ol" reply at the read index
// void ZolStatusBlock(int block, const uint8_t* data);

// ---- status to LEDs, caption, details -------------------------------------------------
// LED masks and caption from ZolStatus.
void ZolKeypadState();
// "  MM/DD  hh:mm:ss" of the panel's date and running clock, or
// "  ??/??  ??:??:??" while the date is not valid.
QString ZolCaptionText(const ZolStatusData& s);
bool ZolDateValid(const ZolStatusData& s);
// The LED tick's clock: a new PC second advances the panel clock (once per
// second, wrapping at 86400); the caption follows. True when it changed.
bool ZolClockTick(int pcSecond);

// One input column (the head and six rows: violation, tamper, alarm memory,
// tamper memory, bypassed, entry delay) and the outputs.
struct ZolInputColumnView {
    bool grey = false;
    bool greyFont = false;
    KeypadColour head = KeypadColour::ButtonFace;
    std::array<KeypadColour, 6> rows{};
};
struct ZolOutputView {
    KeypadColour shape = KeypadColour::ButtonFace;
    bool greyPen = true;
    KeypadColour labelBackground = KeypadColour::ButtonFace;
    KeypadColour textColour = KeypadColour::Black;
    QString text;
};
struct ZolDetailView {
    std::array<ZolInputColumnView, 5> inputs{};
    std::array<KeypadColour, 6> inputLabels{};  // ST0..ST5
    std::array<KeypadColour, 8> systemLabels{}; // SST1..SST8
    std::array<ZolOutputView, 3> outputs{};
};
// inputTypes: the type of each input (0: not used).
ZolDetailView ZolDetails(const ZolStatusData& s, const std::array<uint8_t, 5>& inputTypes, bool online);
// Every text ZolDetails gives an output on-line (the room its label needs).
QStringList ZolOutputTexts();
// The types of the inputs from the image (bits 4..6 of each input's type byte).
std::array<uint8_t, 5> ZolInputTypes();
// The detail tick's own work: the power LED, the off-line countdown, the
// trouble list's refresh.
void ZolDetailTick(bool troubleListShowing);

// The link went (KeypadsLinkGone): the panel's status, LEDs and clock
// unknown, the keypad off-line, the beeper silent; the refresh is the
// caller's.
void ZolKeypadLinkGone();

// Back to a fresh start (ResetEngines): the beeper thread ended too.
void ResetZolKeypad();

} // namespace zel
