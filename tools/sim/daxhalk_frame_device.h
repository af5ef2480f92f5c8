#pragma once
// The panel side of the Dax/Halk modem-link frames (devices "dax" and
// "halk-modem"): the call header, the session start, keep-alive, disconnect
// and suspension, reads and writes of the memory in 16-byte units, the event
// memory and the on-line requests, with faults on request. The panel itself
// (memory, events, live model) is DaxHalkPanel (daxhalk_panel_model.h).
//
// Requests (from the program)
//   0: 01 01 01; 3: operation; 4: WB or the operation's byte; 5: NB or the
//   operation's byte; 6: seed (the key); 7-9: computer identifier; 10-16: a
//   copy of 3..9; 17: "=" with data, "!" without; 18..: data; then FF FF FF.
//   Bytes 7.. are scrambled with the key at byte 6: up to 16 for "u", "R",
//   "1", AA, "A" and "&" (their "!" travels plain), up to 17 for "Y" and "i",
//   up to the last data byte for A5, "Z" (16 * 2^WB bytes) and 96 (12 clock
//   bytes). The panel checks the copy of bytes 3..9, the "!" or "=" and the
//   end mark; a frame that fails any of them is not answered (the panel
//   resynchronises on the next 01 01 01), nor is any byte outside a frame
//   (the "!" of a local connection, the program's echo of the call header).
//
// Replies (to the program)
//   0: 01; 1-2: "ST", "OK" or "NG"; 3: the panel type; 4: the key (0..126,
//   or 0x80 + the error code in a refusal); 5-7: zero; 8: the operation
//   answered; 9, 10: bytes 4 and 5 of the request; 11-15: zero outside
//   on-line replies; data from 16. Bytes 5.. are scrambled with the key at
//   byte 4. Every reply ends with FF FF FF (plain): the program takes a
//   reply only once a byte past it has arrived.
//   "1" start: "ST" and the session is up ("OK" instead, and the panel hangs
//       up, when it is set to call back).
//   "u" read: "OK" + 16 * 2^WB bytes of units NB.. (0..LastUnit the
//       configuration, 64..127 the event memory).
//   A5 write: "OK"; the window is held, not stored.
//   "Z" commit: "OK" and the held window is stored, when WB, NB and the data
//       equal the write's (else refusal 3). For Halk the two adr_man bytes
//       keep the panel's own values, so a write that did not take them from
//       the panel first does not verify.
//   "R" end of a write: "OK".
//   "Y" status and key: 44 bytes + end mark: 9 keypad, 10 the key byte of
//       the request, 11 = byte 4, 12/13 hour/minute BCD, 16-31 inputs 1..16,
//       32-37 outputs 1..6, 38 the keypad's zone, 39-42 LED rows 1..4,
//       43 zero. The key (byte 5, FF none) goes to the keypad named in
//       byte 4 (Halk 0..3, Dax 0..1) before the status is taken.
//   "i" troubles: 18 bytes + end mark, 16/17 the trouble flags, low first.
//   96 clock: "OK" with 12/13 the new hour/minute, or refusal 9..14.
//   AA keep-alive: "OK". "A" disconnect: "OK" and the panel hangs up.
//   "&" suspend: "OK" and the panel hangs up, the session kept for a later
//       call (state "suspended").
//   Once hung up the panel answers nothing until it is told to call again
//   ("state handshake") or put back in session ("state session").
// Refusals ("NG", error code in the key byte): 1 unknown operation, 2 a
//   window outside the panel's memory (past LastUnit, between LastUnit and
//   unit 64, past 127, across a 16-unit boundary, writes to event units, a
//   keypad the panel lacks), 3 a commit that does not match the write,
//   4 wrong computer password (the identifier in bytes 7..9 is not the
//   panel's has_komp), 5 a request other than the start before the session
//   is up, 9..14 bad clock data (hour, minute, day, month, century, year).
//
// Call header (13 bytes, sent when the panel calls or answers): 0: 01;
//   1-2: "HI"; 3: the panel type; 4: the key; 5-7: the panel identifier;
//   8-10: zero; 11: the key again; 12: zero; bytes 5..12 scrambled with the
//   key. In state "handshake" the panel sends it at once and then every
//   header-every milliseconds (2000 unless set; 0: only on "header") until a
//   start frame is accepted.
//
// Options (command line of zelmont_sim)
//   --device dax | halk-modem   the family (Dax type 100, Halk type 4)
//   --type N                    the panel type (Dax 96..111, Halk 1..15)
//   --profile PATH              the format profile (default: next to the program)
//   --state session|handshake|offline   where it starts (default session)
//   --header-every MS           call header repetition in state handshake
//   --panel-id HEX6 --computer-id HEX6 --adr-man HEX4
//   --events N                  N events in the event memory at start
//   --wrong-password  --fail [CODE]  --callback  --key N (fixed reply key)
//
// Commands (the framework's first: drop, corrupt, delay, silence, load,
// dump, ...; answers "OK <command>", a line that begins with the command in
// upper case, or "ERROR <why>")
//   state [session|handshake|offline]   STATE session|handshake|offline|suspended
//   status                STATUS family=.. type=.. state=.. lastunit=.. requests=..
//   type N                the panel type (the image's version header follows)
//   header                sends the call header now
//   header-every MS
//   panel-id [HEX6]       PANEL-ID hex typed HEX;  computer-id [HEX6] (the
//   computer password)    COMPUTER-ID hex typed HEX (typed: the form the
//                         editor takes);  adr-man [HEX4]  ADR-MAN hex
//   peek ADDR N           PEEK hex (image bytes);  poke ADDR HEX
//   events                EVENTS count=N newest=OFFSET|-1
//   events clear | events dump PATH | events load PATH (1024 bytes)
//   event CLASS CODE      adds a record stamped with the panel clock
//   input N on|off|HEX    violation on/off, or the raw state byte
//   output N on|off       zone N arm|disarm (1-based, no exit delay)
//   troubles HEX4         service on|off   code DIGITS (the user code)
//   clock HH:MM [YYYY-MM-DD]
//   online                ONLINE clock=.. zones=.. inputs=.. outputs=.. troubles=.. leds=..
//   history [clear]       HISTORY op:WB:NB ... (the requests since the last clear)
//   ng N [CODE]           refuse the N-th request from now (code 1 by default)
//   fail on [CODE] | fail off   refuse every request
//   wrong-password on|off       refuse every request with code 4
//   verify-mismatch [N]   the N-th commit from now stores its first byte
//                         inverted (once), so its read-back differs
//   callback on|off       answer the start with "OK" and hang up
//   key N|random          the key byte of the replies and the header
#include "sim/daxhalk_panel_model.h"
#include "sim/sim_framework.h"

#include <QStringList>
#include <chrono>
#include <memory>
#include <random>

namespace zel::sim {

enum class SessionState { Handshake, Session, Offline, Suspended };

struct DaxHalkOptions {
    PanelFamily family = PanelFamily::Dax;
    int panelType = 100;
    SessionState start = SessionState::Session;
    int headerEveryMs = 2000;
    QByteArray panelId, computerId, adrMan; // empty: the panel's defaults
    int events = 0;
    bool wrongPassword = false;
    int failCode = -1; // refuse every request with this code (-1: no)
    bool callBack = false;
    int fixedKey = -1; // -1: a random key for every reply
    DaxHalkPanel::ClockSource now;
};

// Parses the options above ("dax" or "halk-modem" as the device name);
// false with a reason.
bool ParseDaxHalkOptions(const QString& deviceName, const QStringList& args, DaxHalkOptions* out, QString* why);

class DaxHalkFrameDevice : public Device {
public:
    DaxHalkFrameDevice(const DaxHalkOptions& options, const QByteArray& frameKeyTable);

    QByteArray OnBytes(const QByteArray& received) override;
    QByteArray Image() const override { return panel_.Image(); }
    void SetImage(const QByteArray& image) override { panel_.SetImage(image); }
    bool OnCommand(const QStringList& words, QString* answer, QByteArray* send) override;
    QString Help() const override;
    // The answer to a command line; empty when it is not the panel's.
    QString Command(const QStringList& words, QByteArray* send);
    int WakeInMs() const override;
    QStringList OwnOptions() const override
    {
        return {QStringLiteral("type"), QStringLiteral("profile"), QStringLiteral("state"), QStringLiteral("header-every"), QStringLiteral("panel-id"), QStringLiteral("computer-id"), QStringLiteral("adr-man"), QStringLiteral("events"), QStringLiteral("key"), QStringLiteral("wrong-password"), QStringLiteral("callback"), QStringLiteral("fail")};
    }
    QByteArray OnTime() override;

    DaxHalkPanel& Panel() { return panel_; }
    SessionState State() const { return state_; }
    void SetState(SessionState s);
    // The call header as the panel sends it.
    QByteArray CallHeader();

private:
    struct Request {
        uint8_t op = 0, b4 = 0, b5 = 0;
        QByteArray computerId;
        QByteArray data;
    };
    struct HeldWrite {
        bool valid = false;
        int wb = 0, nb = 0;
        QByteArray data;
    };

    // Takes the next whole request from rx_; false when none is complete.
    bool TakeRequest(Request* r);
    QByteArray Answer(const Request& r);
    QByteArray Reply(const char* tag, const Request& r, QByteArray body, int error = 0);
    QByteArray Refuse(const Request& r, int code) { return Reply("NG", r, {}, code); }
    QByteArray ReadReply(const Request& r);
    QByteArray StatusReply(const Request& r);
    uint8_t NextKey();
    int WindowError(int wb, int nb, bool forWrite) const;

    DaxHalkPanel panel_;
    QByteArray table_;
    QByteArray rx_;
    SessionState state_;
    int headerEveryMs_;
    std::chrono::steady_clock::time_point headerDue_;
    HeldWrite held_;
    std::mt19937 random_;
    int fixedKey_;
    bool wrongPassword_;
    int failCode_;
    bool callBack_;
    int ngCountdown_ = 0, ngCode_ = 1;
    int mismatchCountdown_ = 0;
    uint64_t requests_ = 0;
    QStringList history_;
};

// The device for zelmont_sim: options from the program's arguments, the
// table from the profile. Null with a reason when either is wrong.
std::unique_ptr<Device> MakeDaxHalkDevice(const QString& deviceName, const QStringList& args, QString* why);

} // namespace zel::sim
