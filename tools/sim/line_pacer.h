#pragma once
// The wire schedule of one direction of a simulated serial line. A
// pseudo-terminal moves bytes at once; the simulator holds each byte back
// until the real line would have carried it. A burst starts at a point in
// time; byte k (counted from 0) of the burst is complete on the wire at
//     start + ceil((k + 1) * bitsPerChar * 1e9 / baud) nanoseconds,
// computed from the start for every byte (an absolute schedule: no rounding
// error adds up, so a long transfer is never faster than the wire). To cost
// little, the bytes may be moved in groups, as a USB serial adapter delivers
// them: a byte may wait up to a quantum after its time, never less than its
// time, and the last byte of what is queued goes exactly at its time.
#include <chrono>
#include <cstdint>

namespace zel::sim {

class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Nanoseconds the wire needs for n characters, rounded up.
    static int64_t WireNs(int64_t chars, int baud, int bitsPerChar);

    // baud 0: unpaced (every byte is due at once). A burst under way when the
    // rate changes goes on from now at the new rate.
    void SetLine(int baud, int bitsPerChar, Clock::time_point now);
    bool Paced() const { return baud_ > 0; }
    int Baud() const { return baud_; }
    int BitsPerChar() const { return bits_; }
    // Time of one character on the wire, rounded up.
    int64_t CharNs() const { return Paced() ? WireNs(1, baud_, bits_) : 0; }

    bool Busy() const { return busy_; }
    // A new burst whose first byte starts on the wire at t.
    void Start(Clock::time_point t);
    void End() { busy_ = false; }
    // Bytes of the burst complete by t and not taken yet (unpaced: "many").
    int64_t DueBy(Clock::time_point t) const;
    // Marks n more bytes of the burst as moved.
    void Take(int64_t n) { taken_ += n; }
    // When the next byte of the burst is complete.
    Clock::time_point NextDue() const;
    // When the last byte taken was complete (the burst's start before any).
    Clock::time_point TakenDue() const;
    // When to move bytes next, with `queued` bytes of the burst not taken
    // yet: the next byte's time, or up to a quantum later, but never after
    // the last queued byte's time.
    Clock::time_point WakeAt(int64_t queued, Clock::time_point now, std::chrono::nanoseconds quantum) const;

private:
    int baud_ = 0;
    int bits_ = 10;
    bool busy_ = false;
    Clock::time_point start_;
    int64_t taken_ = 0;
};

} // namespace zel::sim
