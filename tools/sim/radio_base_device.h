#pragma once
// The radio base Kelvora (device "radio-base") on its RS-232 link: 9600
// baud, 8N1. Frames both ways: FF FF L code data... checksum, L = the bytes
// after it (code, data, checksum), the checksum the low 8 bits of the sum of
// every byte before it. The base keeps 177 blocks of 8 bytes (blocks 0..80:
// its configuration, 81..176: the names of its 48 device slots, 16
// characters each) and the live state of its devices.
//
// Requests (code, arguments) and replies:
//   00 b        read block b (0..176)   -> 00 b + 8 bytes
//   01 b d*8    write block b           -> 01 b
//   02 g        statuses of slots 8g+1..8g+8 -> 02 g + 8 status bytes
//   03          outputs                 -> 03 + 6 output bytes + module tampers
//   04 t        test mode t             -> 04
//   05 m        levels of group m (0..5 -> 8 bytes; 6 -> the 2 reference levels)
//   06          last new device heard   -> 06 serial (3 bytes, low first) type;
//                                          06 alone while none was heard
//   07          control inputs          -> 07 + 3 bytes
//   08          version                 -> 08 major, tens, units, supply, bus mode,
//                                          bus address, test mode
//   09          violations              -> 09 + 6 bytes
//   0A a        clear (1 link test, 2 tamper memory) -> 0A
//   0B g        counters of group g     -> 0B g + 8 bytes
//   0C          synchronise             -> 0C
//   0D          counts                  -> 0D A B C (16 bits, high first) n
//   0F          start the level stream: a level byte every 20 ms from now on
//               (bit 7 on every 50th), until the next request arrives
// Frames with a bad checksum or a length outside 2..11 are dropped unanswered.
//
// Commands of the device (besides the framework's faults):
//   get OFFSET N / set OFFSET HEX   the block memory (177 x 8 bytes)
//   version TEXT                    the version it reports ("1.05")
//   offer SERIAL TYPE               a new device transmits (until taken by
//                                   a 06 request, then forgotten)
//   level SLOT VALUE                a slot's level byte (slot 49, 50: references)
//   status SLOT VALUE               a slot's status byte
//   counter SLOT VALUE              a slot's counter (the counters reply's byte)
//   short N                         the N-th reply from now is cut short (its
//                                   L and checksum made to fit)
//   otherblock N                    the N-th block reply names the next block
//   lateblock N MS                  the N-th block reply goes out MS late; the
//                                   requests after it are answered meanwhile
//   stream                          answers "STREAM on|off"
#include "sim/sim_framework.h"

#include <array>

namespace zel::sim {

class RadioBaseDevice : public Device {
public:
    RadioBaseDevice();
    static constexpr int kBlocks = 177;
    static constexpr int kMemory = kBlocks * 8;

    QByteArray OnBytes(const QByteArray& received) override;
    QByteArray Image() const override;
    void SetImage(const QByteArray& image) override;
    bool CheckImage(const QByteArray& image, QString* why) const override;
    LineSettings DefaultLine() const override { return {9600, 8, 'N', 1}; }
    QString OnCommand(const QStringList& words) override;
    QByteArray OnTime() override;
    int WakeInMs() const override;
    QString Help() const override;

    static QByteArray Frame(uint8_t code, const QByteArray& data);

private:
    QByteArray Answer(uint8_t code, const QByteArray& args);
    void Register(int slot, uint32_t serial, int type, const char* name, uint8_t config);
    QByteArray Faulted(QByteArray reply, bool blockReply);

    std::array<uint8_t, kMemory> memory_{};
    std::array<uint8_t, 50> levels_{};
    std::array<uint8_t, 48> counters_{};
    std::array<uint8_t, 6> outputs_{};
    std::array<uint8_t, 3> inputs_{};
    std::array<uint8_t, 6> violations_{};
    uint8_t moduleTamper_ = 0;
    QString version_ = QStringLiteral("1.05");
    uint8_t supply_ = 221; // 13.5 V
    uint8_t busMode_ = 0;
    uint8_t busAddress_ = 0;
    bool testMode_ = false;
    uint32_t offeredSerial_ = 0;
    uint8_t offeredType_ = 0;
    bool streaming_ = false;
    qint64 nextLevelMs_ = 0;
    int streamCount_ = 0;
    int shortNth_ = 0;
    int otherBlockNth_ = 0;
    int lateBlockNth_ = 0;
    int lateBlockMs_ = 0;
    QByteArray late_; // a block reply held back
    qint64 lateAtMs_ = 0;
    QByteArray pending_;
};

} // namespace zel::sim
