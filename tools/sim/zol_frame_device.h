#pragma once
// Device "zol": a Zol panel on its modem-link frames (zol_frames.h) over the
// simulator's pseudo-terminal, with the panel of zol_panel.h behind them.
//
// Session. While no session is up the panel takes only a start frame ("ST");
// every other frame is refused ("ng", no session). A start frame whose
// computer identifier matches bytes 144..151 brings the session up and is
// answered "st" ("sd" instead when call-back is set: the panel will call back
// and no session comes up). The frames that carry the computer identifier
// ("ST" start and keep-alive, "SP", "SZ") are refused ("ng") when it is
// wrong, and after three wrong ones in a row the panel ends its session and
// locks out for the lock time (60 s unless "lock-time" sets it; "lock on"
// locks it until "lock off"): it answers nothing then but a start, which it
// refuses as locked out whatever identifier it carries (what comes meanwhile
// neither counts nor lengthens the lock), and its call header reads "b5".
// When the lock time is over it takes a start again.
// In session: "ST" (keep-alive) gets "st", "SP" gets "sp" and "SZ" gets "sz"
// (both end the session), "RD" gets "rd" with the block (memory blocks 0..63,
// status blocks 65, 67, 69, 71), "WR" gets "wr" echoing the block (0..63),
// "OL" gets "ol" from the keypad. The session replies carry the panel
// identifier as their 8 bytes. The panel keeps a session until it is ended by
// a frame, by its lock-out or by the command channel; it has no idle time-out.
// Refusals: "ng", whose first byte says why (1 failed XOR, 2 wrong computer
// identifier, 3 locked out, 4 no such block, 5 refused on request, 6 no
// session) and whose other bytes are 0; a refused write is answered "wr" with
// block 255 (send again). A frame whose XOR fails is refused with 1, a start
// frame also while no session is up.
// Call header (command "call"): SOH, "c5" ("a5" when armed, "b5" when locked
// out), a key, the panel identifier scrambled from the key on, a check making
// the XOR of bytes 1..12 zero. The key is chosen so that no row below the
// panel's own also fits the check: the computer finds the version by trying
// the rows in turn.
// Every frame, both ways, is scrambled with the row of the panel's minor
// version; replies use a random key 0..126 unless "key" fixes one.
//
// Options of the simulator program: --profile PATH (the format profile with
// the rows; default: next to the program), --zol-version N (0..9, default
// 8), --zol-start session|handshake (default session: the panel behaves as
// after an accepted start frame), --zol-seed N (repeatable keys).
//
// Commands (besides the framework's):
//   state                      "STATE session=.. version=.. ..." and the panel's state
//   version N                  the minor version (takes effect with the next frame)
//   session up|down
//   call [c5|a5|b5|newer|badcheck]  sends the call header (ends a session);
//                              "newer": scrambled with a row none of the ten
//                              is; "badcheck": a check that fits no row
//   key N|random               the key of the following replies
//   get OFFSET [COUNT]         "GET OFFSET <hex>" of the memory
//   set OFFSET HEX             writes the memory (the version text too)
//   block NB                   "BLOCK NB <hex>" as the panel would send it
//   input N viol|tamper|bypass|entry on|off
//   arm [silent] | disarm      as the master user would
//   fire N | fire off          a fire alarm from input N
//   trouble HEX | troublemem HEX
//   service on|off | out1mode on|off
//   clock yyyy-MM-ddThh:mm:ss  the panel's clock
//   event HEX                  appends a 4-byte event record
//   events clear|fill N|noend|end   noend: a full memory without end marker
//   refuse N [ng]              refuses the N-th answered frame from now
//                              (a write with block 255 unless "ng")
//   fail off|refuse|check      a panel that refuses every frame, or whose
//                              every reply fails its check
//   callback on|off            start frames answered "sd"
//   lock on|off                the wrong-identifier lock-out (on: until "lock off")
//   lock-time S                how long the lock-out after three wrong identifiers lasts
//   olnext CODE HEX            the next "OL" is answered with this code and
//                              up to 8 data bytes
//   last                       "LAST <tag> <first body byte> seed=.. check=0|1"
//   count                      "COUNT rd=.. wr=.. ol=.. st=.. sp=.. sz=.. bad=.."
#include "sim/sim_framework.h"
#include "sim/zol_frames.h"
#include "sim/zol_panel.h"

#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <random>

namespace zel::sim {

struct ZolDeviceOptions {
    ZolRows rows;
    int version = 8;
    bool inSession = true;
    std::optional<uint32_t> seed; // none: random keys from the system
};

// From the simulator program's arguments (see above); nothing with a reason
// when they are wrong or the profile cannot be read.
std::unique_ptr<Device> MakeZolFrameDevice(const QStringList& arguments, QString* why);

class ZolFrameDevice : public Device {
public:
    explicit ZolFrameDevice(const ZolDeviceOptions& options);

    QByteArray OnBytes(const QByteArray& received) override;
    // The panel's 2048-byte memory; a load takes 1024 bytes (configuration)
    // or 2048 (with the event memory).
    QByteArray Image() const override { return panel_.Memory(); }
    void SetImage(const QByteArray& image) override;
    bool OnCommand(const QStringList& words, QString* answer, QByteArray* send) override;
    QString Help() const override;
    QStringList OwnOptions() const override
    {
        return {QStringLiteral("profile"), QStringLiteral("zol-version"), QStringLiteral("zol-start"), QStringLiteral("zol-seed")};
    }

    ZolPanel& Panel() { return panel_; }
    bool InSession() const { return session_; }
    const ZolRow& Row() const { return rows_.row[size_t(panel_.Version())]; }
    // The call header the panel sends ("" picks it by the panel's state).
    QByteArray CallHeader(const QString& kind = QString());

    enum Refusal : uint8_t { kBadCheck = 1, kWrongComputer = 2, kLockedOut = 3, kNoBlock = 4, kRefused = 5, kNoSession = 6 };
    static constexpr int kWrongComputerLimit = 3;
    static constexpr int kLockSeconds = 60;

private:
    enum class Fail { Off, Refuse, Check };
    QByteArray Answer(const ZolRequest& request);
    QByteArray Reply(const char* tag, const QByteArray& payload);
    QByteArray Ng(Refusal why);
    QByteArray SessionFrame(const ZolRequest& request);
    uint8_t NextKey();
    bool Fits(const QByteArray& header, const ZolRow& row) const;
    bool RunCommand(const QStringList& w, QString* answer, QByteArray* send);
    // The lock-out after wrong computer identifiers: the session ends, and
    // the panel stays locked for the lock time (for good: until "lock off").
    void Lock(bool forGood);
    bool Locked();

    ZolRows rows_;
    ZolPanel panel_;
    QByteArray pending_;
    bool session_ = true;
    std::mt19937 random_;
    std::optional<uint8_t> fixedKey_;
    int wrongComputer_ = 0;
    bool locked_ = false;
    bool lockedForGood_ = false;
    int lockSeconds_ = kLockSeconds;
    std::chrono::steady_clock::time_point lockedUntil_{};
    bool callback_ = false;
    int refuseNth_ = 0;
    bool refuseWithNg_ = false;
    Fail fail_ = Fail::Off;
    std::optional<ZolPanel::KeypadReply> olNext_;
    QString last_;
    std::map<QByteArray, int> counts_;
};

} // namespace zel::sim
