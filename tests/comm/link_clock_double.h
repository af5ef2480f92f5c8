#pragma once
// A clock for the link's response time-out whose time moves only when the
// test moves it: installed while it lives, the program's own Qt clock again
// afterwards. Five repeats and a give-up take no real time, and a time-out
// never fires on its own under a loaded machine.
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "test_support.h"

#include <cstdint>

namespace zel::test {

class ManualLinkClock : public LinkClock {
public:
    ManualLinkClock() { UseLinkClock(this); }
    ~ManualLinkClock() override { UseLinkClock(nullptr); }
    ManualLinkClock(const ManualLinkClock&) = delete;
    ManualLinkClock& operator=(const ManualLinkClock&) = delete;

    void Arm(int periodMs) override
    {
        period_ = periodMs > 0 ? periodMs : 1;
        due_ = now_ + period_;
        armed_ = true;
    }
    void Disarm() override { armed_ = false; }
    bool Armed() const override { return armed_; }
    int RemainingMs() const override { return armed_ ? int(due_ - now_) : -1; }

    // Time moves on by ms: every period that ends meanwhile expires, each
    // at its own moment (what the handler arms anew counts from there).
    void Advance(int64_t ms)
    {
        const int64_t until = now_ + ms;
        while (armed_ && due_ <= until) {
            now_ = due_;
            due_ += period_;
            ++expiries_;
            LinkClockExpired();
        }
        now_ = until;
    }
    // The time-out's period ends now (the clock armed or not).
    void Expire()
    {
        if (armed_) Advance(due_ - now_);
    }
    // What a device that never answers leaves the program to: waits (in
    // real time, the event loop running) until the link's last request is on
    // the wire and the time-out armed, then lets its period end. False when
    // nothing armed it.
    bool ExpireOnceWritten(int limitMs = 8000)
    {
        const bool ready = WaitFor(
            [this] {
                const LinkPort* link = ActiveLink();
                return armed_ && (!link || link->LastRequestWritten());
            },
            limitMs);
        if (!ready) return false;
        Expire();
        return true;
    }

    int Expiries() const { return expiries_; }
    int Period() const { return period_; }
    int64_t Now() const { return now_; }

private:
    int64_t now_ = 0;
    int64_t due_ = 0;
    int period_ = 1;
    bool armed_ = false;
    int expiries_ = 0;
};

} // namespace zel::test
