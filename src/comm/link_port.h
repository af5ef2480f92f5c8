#pragma once
// The one door between a protocol engine and the serial link. An engine sends
// its request with SerialSend and reads the reply from the receive ring with
// the Rx operations, and nothing else; so the same engine runs over a real
// serial port (TSerialPort), a pseudo-terminal to a simulator, or the
// in-process MemoryLinkPort of a unit test.
#include "comm/receive_ring.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

namespace zel {

class LinkPort {
public:
    virtual ~LinkPort() = default;

    // Leaves one request (1..32767 bytes) for the transmit side; a request
    // not taken yet is replaced by the newer one. False for a bad length.
    virtual bool SerialSend(const QByteArray& bytes) = 0;
    bool SerialSend(const uint8_t* bytes, int length)
    {
        if (length < 0) return false;
        return SerialSend(QByteArray(reinterpret_cast<const char*>(bytes), length));
    }

    virtual ReceiveRing& Ring() = 0;
    const ReceiveRing& Ring() const { return const_cast<LinkPort*>(this)->Ring(); }

    // Whether the port is open, so that a request can go out at all.
    virtual bool PortIsOpen() const { return true; }
    // Whether the last request given to SerialSend has been written to the
    // port: bytes complete before that cannot be its answer (they answer an
    // earlier request).
    virtual bool LastRequestWritten() const { return true; }

    // The engine can act only when count more bytes than the ring holds
    // have come (the rest of a reply whose length it knows; 0: no such
    // count): the port then takes the last of them the moment it arrives
    // instead of gathering a stream. A request sent (SerialSend) ends it.
    virtual void RxAwait(int count) { (void)count; }

    uint16_t RxAvailable() const { return Ring().RxAvailable(); }
    bool RxRead(uint8_t* destination, int n) { return Ring().RxRead(destination, n); }
    bool RxRead(QByteArray& destination, int n) { return Ring().RxRead(destination, n); }
    bool RxPeek(uint8_t* destination, int n) const { return Ring().RxPeek(destination, n); }
    uint8_t RxPeekAt(int k) const { return Ring().RxPeekAt(k); }
    int RxFind(const QByteArray& pattern) const { return Ring().RxFind(pattern); }
    int RxFindOffset(const QByteArray& pattern) const { return Ring().RxFindOffset(pattern); }
    static uint16_t RxRingIndex(uint16_t start, int n) { return ReceiveRing::RxRingIndex(start, n); }
    uint16_t RxHead() const { return Ring().RxHead(); }
    uint16_t RxTail() const { return Ring().RxTail(); }
    void SetRxTail(uint16_t position) { Ring().SetRxTail(position); }
    void RxSkip(int n) { Ring().RxSkip(n); }
    void DropInput() { Ring().DropInput(); }
};

// The link the engines use: the program's TSerialPort, or whatever a test set.
LinkPort* ActiveLink();
void SetActiveLink(LinkPort* link);

// In-process link for unit tests of engines: requests are collected, replies
// are fed into the ring and handed to the receive callback.
class MemoryLinkPort : public LinkPort {
public:
    bool SerialSend(const QByteArray& bytes) override;
    ReceiveRing& Ring() override { return ring_; }
    // Requests are written at once unless a test says the last one is not yet.
    bool LastRequestWritten() const override { return !requestPending; }
    bool requestPending = false;
    // The last RxAwait (cleared by SerialSend, as the program's port does).
    void RxAwait(int count) override { awaited = count; }
    int awaited = 0;

    // Appends the bytes to the ring, then runs OnReceive (when set).
    void Feed(const QByteArray& bytes);
    std::function<void(MemoryLinkPort&)> OnReceive;

    const std::vector<QByteArray>& Sent() const { return sent_; }
    QByteArray LastSent() const { return sent_.empty() ? QByteArray() : sent_.back(); }
    void ClearSent() { sent_.clear(); }

private:
    ReceiveRing ring_;
    std::vector<QByteArray> sent_;
};

} // namespace zel
