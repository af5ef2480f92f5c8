/*
 * Keeps received bytes in a fixed circular array between a write index and a read index; equal
 * indices mean empty. Append advances the write index, reads, skips and synchronisation advance
 * the read index, and peeks and searches move neither. A count that does not fit makes RxRead and
 * RxPeek return false, while RxPeekAt, RxSkip and SetRxTail call ThrowRange.
 */
#include "comm/receive_ring.h"

#include "core/my_tools.h"
#include "core/range_error.h"

#include <algorithm>
#include <cstring>

namespace zel {

bool IsFrameStartByte(uint8_t b)
{
    switch (b) {
    case 0x01: case 0x0D: case 0xA2: case 0xA4: case 0xB2:
    case 0xB4: case 0xC2: case 0xC4: case 0xFF:
        return true;
    default:
        return false;
    }
}

uint16_t ReceiveRing::RxRingIndex(uint16_t start, int n)
{
    int v = (int(start) + n) % int(RingSize);
    // The remainder takes the sign of the dividend in C++: start 5 and n -10 give -5, which
    // becomes 507 here.
    if (v < 0) v += RingSize;
    return uint16_t(v);
}

uint16_t ReceiveRing::RxAvailable() const
{
    // Once the write index has wrapped, the two pieces are added: tail 510 and head 3 give 512 -
    // 510 + 3 = 5.
    return tail_ <= head_ ? uint16_t(head_ - tail_) : uint16_t(RingSize - tail_ + head_);
}

bool ReceiveRing::RxRead(uint8_t* destination, int n)
{
    if (n < 0 || n > RxAvailable()) return false;
    for (int i = 0; i < n; ++i) {
        destination[i] = ring_[tail_];
        tail_ = RxRingIndex(tail_, 1);
    }
    return true;
}

bool ReceiveRing::RxRead(QByteArray& destination, int n)
{
    // Checked before the resize, so a refused read leaves the destination as it was.
    if (n < 0 || n > RxAvailable()) return false;
    destination.resize(n);
    return RxRead(reinterpret_cast<uint8_t*>(destination.data()), n);
}

bool ReceiveRing::RxPeek(uint8_t* destination, int n) const
{
    // Unlike RxRead, a count of 0 is refused here.
    if (n <= 0 || n > RxAvailable()) return false;
    for (int i = 0; i < n; ++i) destination[i] = ring_[RxRingIndex(tail_, i)];
    return true;
}

uint8_t ReceiveRing::RxPeekAt(int k) const
{
    if (k < 1 || k > RxAvailable()) ThrowRange("receive ring: peek outside the unread bytes");
    return ring_[RxRingIndex(tail_, k - 1)];
}

QByteArray ReceiveRing::Unread() const
{
    const int n = RxAvailable();
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i) out[i] = char(ring_[RxRingIndex(tail_, i)]);
    return out;
}

int ReceiveRing::RxFindOffset(const QByteArray& pattern) const
{
    const int m = int(pattern.size());
    if (m < 1 || m > 255) return -1;
    const int n = RxAvailable();
    if (n < m) return -1;
    // A pattern may straddle the end of the array, so the search runs on a straight copy.
    const QByteArray linear = Unread();
    const uint16_t p = FindInBuffer(pattern, reinterpret_cast<const uint8_t*>(linear.constData()), uint16_t(n));
    // The search result is used as a position counted from 1, with 0 for absent; a match at the
    // read index gives 1 and so offset 0.
    return p == 0 ? -1 : int(p) - 1;
}

int ReceiveRing::RxFind(const QByteArray& pattern) const
{
    const int off = RxFindOffset(pattern);
    return off < 0 ? -1 : RxRingIndex(tail_, off);
}

void ReceiveRing::SetRxTail(uint16_t position)
{
    if (position >= RingSize) ThrowRange("receive ring: read index outside the ring");
    // The forward distance wraps too: from tail 510 to position 2 it is 4. A step backwards shows
    // up as a long forward distance, which the next check compares with the unread count.
    const int distance = RxRingIndex(position, -int(tail_));
    if (distance > RxAvailable()) ThrowRange("receive ring: read index beyond the unread bytes");
    tail_ = position;
}

void ReceiveRing::RxSkip(int n)
{
    if (n < 0 || n > RxAvailable()) ThrowRange("receive ring: skip beyond the unread bytes");
    tail_ = RxRingIndex(tail_, n);
}

void ReceiveRing::SetIndices(uint16_t head, uint16_t tail)
{
    if (head >= RingSize || tail >= RingSize) ThrowRange("receive ring: index outside the ring");
    head_ = head;
    tail_ = tail;
}

int ReceiveRing::Append(const uint8_t* bytes, int n)
{
    if (n <= 0) return 0;
    // The bytes that fit (one place always stays free) are copied in at
    // most two pieces; the rest are dropped.
    const int room = int(RingSize) - 1 - int(RxAvailable());
    const int taken = std::min(n, room);
    // With head 510 and 5 bytes to take, 2 go to the end of the array, 3 to its start, and head
    // becomes 3.
    const int first = std::min(taken, int(RingSize) - int(head_));
    std::memcpy(ring_.data() + head_, bytes, size_t(first));
    std::memcpy(ring_.data(), bytes + first, size_t(taken - first));
    head_ = RxRingIndex(head_, taken);
    const int dropped = n - taken;
    dropped_ += dropped;
    return dropped;
}

void ReceiveRing::SyncToFrameStart()
{
    while (tail_ != head_ && !IsFrameStartByte(ring_[tail_])) tail_ = RxRingIndex(tail_, 1);
}

void ReceiveRing::SyncToSohRun()
{
    for (;;) {
        while (tail_ != head_ && ring_[tail_] != 0x01) tail_ = RxRingIndex(tail_, 1);
        // Needs two unread bytes, so a lone 0x01 stays at the read index; 01 01 01 02 stops on the
        // third 01.
        if (RxAvailable() >= 2 && ring_[tail_] == 0x01 && ring_[RxRingIndex(tail_, 1)] == 0x01)
            tail_ = RxRingIndex(tail_, 1);
        else
            return;
    }
}

uint8_t ReceiveRing::Slot(uint16_t position) const
{
    if (position >= RingSize) ThrowRange("receive ring: slot outside the ring");
    return ring_[position];
}

} // namespace zel
