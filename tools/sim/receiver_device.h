#pragma once
// A radio receiver of the Qv/Ub family (Venl: 2 channels, Quor: 4) in its
// computer-link mode, as it answers on the RS-232 line (1200 baud, 8 data
// bits, no parity, one stop bit).
//
// Its memory is 341 entries of 6 bytes: entry 0 the channel settings (bytes
// 0..3 the times of channels 4..1, byte 4 the modes, byte 5 kept), entries
// 1..340 the remotes (byte 0: channel offset in the high nibble, serial
// bits 24..27 in the low; bytes 1..3 the rest of the serial; bytes 4..5 the
// press counter). The image file is these 2046 bytes.
//
// Requests, each ended by the 8-bit sum of the bytes before it:
//   55 00 AH AL S            read the entry at address A (0, or n*6+2)
//   55 01 AH AL e0..e5 S     write the entry there; the answer is the entry
//   55 00 FF FF 53           read new: a learn status, or a learned code
// Answers: 10 bytes, the last the sum of the nine before it:
//   Cx AH AL e0..e5 S        an entry (x = 2 or 4, the channel count)
//   Bx FF|00 ...             learn status: a code waits / no code
//   Ax BB e0..e5 00 S        a code received (BB = FF on a low battery)
//
// This receiver (where the link leaves it open):
// - skips bytes up to a 0x55 and a 0x55 whose request has a wrong sum by
//   one byte; a partial request waits for its rest;
// - answers nothing for an address that is no entry (2048 and above,
//   except the read-new address, or one between entries);
// - in learn mode answers each read-new request with "a code waits"
//   followed at once by the code of the next queued press; with no press
//   due it answers a status of 01 (nothing yet), after "learn none" 00;
//   the second press of a remote comes 800 ms after the first was
//   reported, as a hand presses again.
//
// Commands (besides the framework's), answered with one line:
//   channels 2|4           the model
//   fill N                 remotes in entries 1..N (serials 1000 + 37 n,
//                          counters 0x0100 + n), the rest empty
//   zero-serial N          entry N keeps its counter, its serial becomes 0
//   set N HH HH HH HH HH HH  the entry's six bytes
//   entry N                ENTRY N HH HH HH HH HH HH
//   count                  COUNT N   (entries before the first empty one)
//   learn SERIAL [C1 [C2 [SERIAL2]]]  two presses of a remote (counters C1,
//                          C2; default C1 0x0010, C2 C1 + 1; the second
//                          from SERIAL2 when given)
//   learn none             the next read-new answer: no code
//   low-battery on|off     the learned codes report a low battery
//   wrong-echo N           the N-th write from now is stored (and echoed)
//                          with its last byte changed
//   late N MS              the N-th answer from now goes out MS late; the
//                          requests after it are answered meanwhile
//   state                  STATE channels= reads= writes= readnew= wrongechoes=
#include "sim/sim_framework.h"

#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>

namespace zel::sim {

inline constexpr int kReceiverEntries = 341;
inline constexpr int kReceiverImageSize = kReceiverEntries * 6;

class ReceiverDevice : public Device {
public:
    ReceiverDevice();
    LineSettings DefaultLine() const override;
    QByteArray OnBytes(const QByteArray& received) override;
    QString OnCommand(const QStringList& words) override;
    QString Help() const override;
    QByteArray OnTime() override;
    int WakeInMs() const override;
    bool CheckImage(const QByteArray& image, QString* why) const override;

private:
    QByteArray Answer(const QByteArray& request);
    QByteArray Reply(uint8_t kind, const QByteArray& payload) const;
    QByteArray EntryReply(int n) const;
    QString StateText() const;

    int channels_ = 2;
    QByteArray pending_;
    struct Press {
        std::array<uint8_t, 6> entry{};
    };
    std::deque<Press> presses_;
    std::chrono::steady_clock::time_point nextPressAt_{};
    bool noCode_ = false;
    bool lowBattery_ = false;
    int wrongEchoNth_ = 0;
    int lateNth_ = 0, lateMs_ = 0;
    QByteArray late_; // an answer held back
    std::chrono::steady_clock::time_point lateAt_{};
    int reads_ = 0, writes_ = 0, readNew_ = 0, wrongEchoes_ = 0;
};

} // namespace zel::sim
