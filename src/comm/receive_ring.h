#pragma once
// The 512-byte receive ring of the serial link. Bytes are appended at RxHead
// by the receive handler and taken at RxTail by the protocol parsers. The
// ring holds at most 511 unread bytes; what arrives while it is full is
// dropped and counted, so RxHead never overtakes RxTail. Every access is
// bounds-checked: a bad index or count throws RangeError.
#include <QByteArray>
#include <array>
#include <cstdint>

namespace zel {

inline constexpr uint16_t RingSize = 512;

// Bytes that may begin a frame; the synchronisation drops input up to one.
bool IsFrameStartByte(uint8_t b);

class ReceiveRing {
public:
    // (start + n) modulo RingSize; n may be negative.
    static uint16_t RxRingIndex(uint16_t start, int n);

    uint16_t RxAvailable() const;
    bool RxRead(uint8_t* destination, int n);
    bool RxRead(QByteArray& destination, int n);
    bool RxPeek(uint8_t* destination, int n) const;
    // The k-th unread byte, k from 1 to RxAvailable().
    uint8_t RxPeekAt(int k) const;
    // Ring position of the first occurrence among the unread bytes, -1 when absent.
    int RxFind(const QByteArray& pattern) const;
    // The same search as a distance from RxTail (0 = at the read index), -1 when absent.
    int RxFindOffset(const QByteArray& pattern) const;

    uint16_t RxHead() const { return head_; }
    uint16_t RxTail() const { return tail_; }
    // Moves the read index forward, within the unread bytes only.
    void SetRxTail(uint16_t position);
    // Drops n unread bytes (n up to RxAvailable()).
    void RxSkip(int n);
    // Drops all unread input (RxTail := RxHead).
    void DropInput() { tail_ = head_; }
    // Both indices back to 0 (at every port opening).
    void Reset() { head_ = tail_ = 0; }
    // Test set-up: places both indices (the ring is then empty).
    void SetIndices(uint16_t head, uint16_t tail);

    // Appends what fits; returns the number of bytes dropped because the ring was full.
    int Append(const uint8_t* bytes, int n);
    int Append(const QByteArray& bytes) { return Append(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size())); }
    // Bytes dropped on a full ring since the last TakeDropped().
    int TakeDropped() { const int d = dropped_; dropped_ = 0; return d; }
    // Unread bytes in order (for traces and searches).
    QByteArray Unread() const;

    // Frame synchronisation: drop bytes until a frame-start byte is at the
    // read index or the ring is empty.
    void SyncToFrameStart();
    // Drop bytes until a 0x01 is at the read index, then stand on the last
    // 0x01 of a run of 0x01 bytes.
    void SyncToSohRun();

    // Raw slot access for tests of the index arithmetic.
    uint8_t Slot(uint16_t position) const;

private:
    std::array<uint8_t, RingSize> ring_{};
    uint16_t head_ = 0;
    uint16_t tail_ = 0;
    int dropped_ = 0;
};

} // namespace zel
