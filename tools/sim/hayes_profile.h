#pragma once
// The settings of the Hayes modem (one profile: the active one, the stored
// one and the factory one share this shape), the parameter commands it
// accepts and the texts of its result codes.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace zel::sim {

enum class HayesResult {
    Ok = 0,
    Connect = 1,
    Ring = 2,
    NoCarrier = 3,
    Error = 4,
    NoDialtone = 6,
    Busy = 7,
    NoAnswer = 8,
};

struct HayesProfile {
    HayesProfile(); // the factory settings

    std::array<uint8_t, 256> s{}; // S-registers
    std::array<bool, 256> sWritten{}; // registers set by a command (for the dump)
    int echo = 1;     // E: echo of the command characters
    int verbose = 1;  // V: result words (1) or numbers (0)
    int quiet = 0;    // Q: no result codes at all
    int x = 4;        // X: which result codes, dial-tone and busy detection
    int speaker = 1;  // M
    int volume = 2;   // L
    int dcdMode = 1;  // &C: 0 DCD always on, 1 DCD follows the carrier
    int dtrMode = 2;  // &D: 0 ignored, 1 to command mode, 2 hang up, 3 hang up and reset
    // Commands accepted and kept without a behaviour here ("B", "&K", "\N" ...).
    std::map<QByteArray, int> kept;
    // The modulation of +MS and the carrier speed it gives.
    QByteArray modulation = "V34,1,300,33600";
    int carrier = 33600;

    int GuardMs() const { return s[12] * 20; }         // escape guard time, S12 in 1/50 s
    int CarrierWaitMs() const { return s[7] * 1000; }  // S7 in seconds
    int LostCarrierMs() const { return s[10] * 100; }  // S10 in 1/10 s
    int CommaMs() const { return s[8] * 1000; }        // S8 in seconds
    bool DetectsDialTone() const { return x == 2 || x == 4; }
    bool DetectsBusy() const { return x >= 3; }

    // A parameter command ("E", "&D", "\N", "%C"): stores the value; false
    // when the command is unknown or the value outside its range.
    bool Set(const QByteArray& name, int value);
    // An S-register write; false when the register refuses the value.
    bool SetRegister(int index, int value);
    // +MS=<modulation>[,<automode>[,<min>[,<max>]]]; false when it makes no sense.
    bool SetModulation(const QByteArray& args);
    // The active profile as &V shows it.
    QByteArray Listing() const;
};

// A result code as the profile formats it (nothing under Q1). The speed
// goes with CONNECT where V1 and X1 or higher allow it.
QByteArray HayesResultText(const HayesProfile& p, HayesResult r, int speed = 0);
// An information text (ATI, ATSn?, &V, +MS?): CR LF text CR LF in V1, text CR LF in V0.
QByteArray HayesInfoText(const HayesProfile& p, const QByteArray& text);

} // namespace zel::sim
