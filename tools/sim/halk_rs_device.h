#pragma once
// The Halk panel on its RS-232 service cable (device "halk-rs"), as the
// panel sees the command protocol: 4800 baud, 8 data bits, even parity, one
// stop bit. SOH is 0x01, CR 0x0D; every command is SOH, seven characters and
// CR (9 bytes), except the clock setting, which carries 12 bytes more.
//
// Requests and replies:
//   SOH "RD.PCF" d CR      read block d: "0".."2" (versions 1..5) or "0".."3"
//                          (6 and above) of configuration, "4".."7" of event
//                          memory -> SOH "OK.PCF" d CR, the 256 bytes, their
//                          XOR (266 bytes). Any other block -> SOH "NG.".
//   SOH "WR.PCF" d CR      write configuration block d -> SOH "OK.PCF" d CR;
//                          then the panel takes 256 data bytes and their XOR:
//                          a good check byte stores the block at once (a read
//                          shows it) and is acknowledged the same way, a bad
//                          one is refused (SOH "NG.") and the block keeps its
//                          old contents. Bytes 0..5 of block 0 (the firmware
//                          header "VER.nn") are the panel's own and stay.
//                          A block the version lacks -> SOH "NG.".
//   SOH "WM.RSTX" CR       end of write -> SOH "OK.PCF" "X" CR; when blocks
//                          were written the panel logs the end of the
//                          download and restarts with the new configuration
//                          (zones disarmed, memories cleared).
//   SOH "ON.LN" k q CR     keypad poll: k = "0".."3", q a key (0..9, 10 "#",
//                          11 "*") or 0xFF for none -> the 42-byte status of
//                          keypad k: SOH "OK.PCF", k, CR, clock hour, minute
//                          and second (BCD), inputs 1..16, outputs 1..6, the
//                          zone of keypad k, its LED rows 1..6, the XOR of
//                          bytes 9..40. Another k -> SOH "NG.".
//   SOH "RD.TRBL" CR       troubles -> SOH "OK.PCF" "L" CR, 0, 0, 0, the 16
//                          trouble flags (low byte first), "=", CR (16 bytes).
//   SOH "WR.RTCK" CR + 12  clock setting: hour, minute, day, month, century,
//                          year in BCD, twice -> the status of the keypad last
//                          polled, already showing the new time (so a program
//                          waiting to see its time there sees it at once);
//                          with "rtck-reply ack": SOH "OK.PCF" "K" CR. Copies
//                          that differ or a date that does not exist -> NG.
//   SOH "EX.DWNL" CR       end of the service communication: no reply (with
//                          "ex-reply ack": SOH "OK.PCF" "L" CR).
//   SOH "EX.ONLN" CR       stay in on-line mode: no reply (or SOH "OK.PCF" "N"
//                          CR). Both are only reported on the output.
//   "?"                    connection probe (a byte outside a frame) ->
//                          SOH "OK.PCF" "?" CR; "probe off" makes the panel
//                          ignore it (as when it was not started for service).
//   any other command with CR in its place -> SOH "NG.".
// Bytes outside a frame are skipped up to the next SOH; a frame without CR
// in its ninth byte loses its SOH and the search goes on from the next byte.
// A frame (or a write's data) left incomplete for 500 ms is dropped; the
// data of a write must begin within 1500 ms of its command, else the panel
// takes the next bytes as commands again.
//
// Faults of this protocol (besides the framework's): "ng N [COUNT]" refuses
// the N-th request from now (and COUNT - 1 after it) with SOH "NG." without
// acting on it; "stray N" gives the N-th block reply or acknowledgement
// another block's digit (a read: that block's whole reply); "stale N"
// answers the N-th answered request with the reply before it (the request
// itself is carried out); "duplicate N" sends the N-th reply twice.
#include "sim/halk_panel.h"
#include "sim/sim_framework.h"

#include <array>
#include <set>

namespace zel::sim {

class HalkRsDevice : public Device {
public:
    explicit HalkRsDevice(HalkPanel::MsClock nowMs = {});

    QByteArray OnBytes(const QByteArray& received) override;
    QByteArray Image() const override { return panel_.Memory(); }
    void SetImage(const QByteArray& image) override { panel_.SetMemory(image); }
    bool CheckImage(const QByteArray& image, QString* why) const override { return HalkPanel::CheckMemory(image, why); }
    LineSettings DefaultLine() const override;
    QString OnCommand(const QStringList& words) override;
    QString Help() const override;

    HalkPanel& Panel() { return panel_; }

    static constexpr int kFrameGapMs = 500;  // a frame begun and left this long is dropped
    static constexpr int kDataWaitMs = 1500; // a write's data must begin this soon

private:
    enum Kind { kRead, kWrite, kData, kEnd, kPoll, kTrouble, kClock, kEndComm, kStayOnline, kProbe, kUnknown, kKinds };
    int64_t Now() const;
    QByteArray Request(const QByteArray& frame);
    QByteArray Answer(Kind kind, const std::function<QByteArray()>& act);
    QByteArray ReadReply(int block);
    QByteArray WriteCommand(int block);
    QByteArray DataFrame(const QByteArray& frame);
    QByteArray EndWrite();
    QByteArray Poll(int keypad, int key);
    QByteArray StatusReply(int keypad);
    QByteArray TroubleReply() const;
    QByteArray ClockSetting(const QByteArray& frame);
    QByteArray Refuse(const QString& why);
    char StrayDigit(int block);
    QString RequestsText() const;

    HalkPanel::MsClock nowMs_;
    HalkPanel panel_;
    QByteArray pending_;
    bool dataStage_ = false;
    int dataBlock_ = 0;
    int64_t lastByteMs_ = 0;
    std::set<int> written_; // blocks written since the last end of write
    int lastKeypad_ = 0;
    QByteArray lastReply_;
    // Reply choices.
    bool probe_ = true;
    bool rtckAck_ = false;
    bool exAck_ = false;
    // Fault plan.
    int ngNth_ = 0, ngCount_ = 1, ngLeft_ = 0, strayNth_ = 0, staleNth_ = 0, duplicateNth_ = 0;
    std::array<int, kKinds> counts_{};
    int refused_ = 0, dropped_ = 0;
};

} // namespace zel::sim
