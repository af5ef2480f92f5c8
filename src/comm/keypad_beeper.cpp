/*
 * Sounds a 24-bit beep pattern on a separate thread, so that tones don't hold up the thread that
 * stores the pattern. The worker sleeps on a condition variable until the shared atomic word has a
 * bit set, then takes one run of steps off it at a time and plays that run. A store alone doesn't
 * wake a sleeping worker: Wake has to follow it. The mutex guards the end flag, not the pattern.
 */
#include "comm/keypad_beeper.h"

#include "platform/sounds.h"

namespace zel {

namespace {

class PlatformOutput : public BeepOutput {
public:
    void Tone(unsigned hz, unsigned ms) override { ToneBeep(hz, ms); }
    void Silence(unsigned ms) override { QThread::msleep(ms); }
};

uint32_t Shifted(uint32_t p, int steps) { return (p << steps) & kBeepPatternBits; }

} // namespace

BeepOutput& PlatformBeepOutput()
{
    static PlatformOutput output;
    return output;
}

void PlayBeepPattern(std::atomic<uint32_t>& pattern, BeepOutput& out)
{
    for (;;) {
        uint32_t p = pattern.load() & kBeepPatternBits;
        if (p == 0) return;
        int steps = 0;
        while (steps < 24 && (Shifted(p, steps) & kBeepFirstStep)) ++steps;
        const bool tone = steps > 0;
        // 0xFCFC00 begins with six set bits: 384 ms of tone, and 0x3F0000 is left to play.
        const uint32_t rest = Shifted(p, tone ? steps : 1);
        // A pattern stored since the load replaces this one: it plays from
        // its own first step.
        if (!pattern.compare_exchange_strong(p, rest)) continue;
        if (tone) out.Tone(kBeepToneHz, unsigned(steps) * kBeepStepMs);
        else out.Silence(kBeepStepMs);
    }
}

TLCDBip::TLCDBip(std::atomic<uint32_t>& pattern, BeepOutput& output) : BeepPattern(pattern), output_(output)
{
    setObjectName(QStringLiteral("TLCDBip"));
    start();
}

TLCDBip::~TLCDBip()
{
    RequestEnd();
    wait();
}

void TLCDBip::Wake()
{
    {
        // Holding the mutex for a moment keeps the notify from falling between the waiter's test
        // and its sleep, where it would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
    }
    wake_.notify_all();
}

void TLCDBip::RequestEnd()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        end_ = true;
    }
    wake_.notify_all();
}

void TLCDBip::Execute()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return end_ || (BeepPattern.load() & kBeepPatternBits) != 0; });
        }
        // A pattern in play is not cut short by the end request.
        PlayBeepPattern(BeepPattern, output_);
        std::lock_guard<std::mutex> lock(mutex_);
        if (end_) return;
    }
}

} // namespace zel
