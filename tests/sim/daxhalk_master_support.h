#pragma once
// The program's side of the Dax/Halk frames, as small as the simulator's
// tests need it: builds requests and opens replies with the profile's table.
#include "sim/daxhalk_frame_device.h"

#include <QByteArray>
#include <cstdint>

namespace zel::test {

// The frame table of the program's format profile (next to the test program).
const QByteArray& ProfileFrameTable();

// Bytes from spaced hexadecimal text ("01 4F 4B").
QByteArray Bytes(const char* spacedHex);

struct PanelReply {
    bool framed = false;   // one whole reply: 16 bytes or more and the FF FF FF end mark
    QByteArray plain;      // unscrambled, without the end mark
    int error = 0;         // the error code of the key byte
    QByteArray Tag() const { return plain.mid(1, 2); }
    uint8_t At(int i) const { return uint8_t(plain.at(i)); }
    uint8_t Op() const { return At(8); }
    QByteArray Data() const { return plain.mid(16); }
};

class FrameMaster {
public:
    explicit FrameMaster(QByteArray computerId = QByteArray::fromHex("931E6A")) : computerId_(std::move(computerId)) {}
    // A request as the program sends it; seed -1 draws one.
    QByteArray Request(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data = {}, int seed = -1) const;
    QByteArray Read(int nb, int wb) const { return Request('u', uint8_t(wb), uint8_t(nb)); }
    QByteArray Status(int keypad, uint8_t key = 0xFF) const { return Request('Y', uint8_t(keypad), key); }
    QByteArray Session(uint8_t op) const { return Request(op, '*', '*'); }
    void SetComputerId(const QByteArray& id) { computerId_ = id; }

private:
    QByteArray computerId_;
};

// Opens one reply (the whole of the bytes given).
PanelReply OpenReply(const QByteArray& wire);

// Options of a test panel: a fixed clock (2026-03-14 09:05), the given family
// and type.
sim::DaxHalkOptions TestPanel(sim::PanelFamily family, int type, sim::SessionState start = sim::SessionState::Session);

} // namespace zel::test
