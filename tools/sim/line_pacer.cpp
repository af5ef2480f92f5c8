/*
 * Turns a burst's start time and its count of taken bytes into due times, and back. Start opens a
 * burst, DueBy tells how many bytes may move, Take advances taken_, and NextDue and WakeAt read it
 * to time the next move. With no rate or no burst, the times fall back to start_ or now.
 */
#include "sim/line_pacer.h"

#include <algorithm>
#include <limits>

namespace zel::sim {

namespace {
constexpr int64_t kNsPerSecond = 1000000000;
}

int64_t LinePacer::WireNs(int64_t chars, int baud, int bitsPerChar)
{
    if (baud <= 0 || chars <= 0) return 0;
    const __int128 bits = __int128(chars) * bitsPerChar;
    // Adding baud - 1 rounds up: one 10-bit character at 9600 baud takes 1041667 ns, not 1041666.
    const __int128 ns = (bits * kNsPerSecond + baud - 1) / baud;
    return ns > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max() : int64_t(ns);
}

void LinePacer::SetLine(int baud, int bitsPerChar, Clock::time_point now)
{
    baud = baud > 0 ? baud : 0;
    bitsPerChar = bitsPerChar > 0 ? bitsPerChar : 10;
    // Setting the same line again must leave a running burst alone: a restart would zero taken_
    // and shift the schedule.
    if (baud == baud_ && bitsPerChar == bits_) return;
    baud_ = baud;
    bits_ = bitsPerChar;
    if (busy_) Start(now);
}

void LinePacer::Start(Clock::time_point t)
{
    busy_ = true;
    start_ = t;
    taken_ = 0;
}

int64_t LinePacer::DueBy(Clock::time_point t) const
{
    if (!Paced()) return std::numeric_limits<int32_t>::max();
    if (!busy_ || t <= start_) return 0;
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count();
    // Largest k with WireNs(k) <= elapsed, that is k * bits * 1e9 / baud <= elapsed.
    const __int128 k = __int128(elapsed) * baud_ / (__int128(bits_) * kNsPerSecond);
    const __int128 due = k - taken_;
    return due <= 0 ? 0 : due > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int64_t(due);
}

LinePacer::Clock::time_point LinePacer::TakenDue() const
{
    if (!Paced() || !busy_) return start_;
    return start_ + std::chrono::nanoseconds(WireNs(taken_, baud_, bits_));
}

LinePacer::Clock::time_point LinePacer::NextDue() const
{
    if (!Paced() || !busy_) return start_;
    return start_ + std::chrono::nanoseconds(WireNs(taken_ + 1, baud_, bits_));
}

LinePacer::Clock::time_point LinePacer::WakeAt(int64_t queued, Clock::time_point now, std::chrono::nanoseconds quantum) const
{
    if (!Paced() || !busy_ || queued <= 0) return now;
    const Clock::time_point next = NextDue();
    const Clock::time_point last = start_ + std::chrono::nanoseconds(WireNs(taken_ + queued, baud_, bits_));
    // With 1 ms characters and a 3 ms quantum, at the burst's start 5 queued bytes give 3 ms, 2
    // queued bytes give 2 ms.
    return std::max(next, std::min(now + quantum, last));
}

} // namespace zel::sim
