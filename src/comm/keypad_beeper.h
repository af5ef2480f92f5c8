#pragma once
// The buzzer of the Zol keypad: TLCDBip, a thread that plays one 24-bit beep
// pattern at a time. Bit 23 is the first 64 ms step, bit 0 the last; a set
// bit is a tone step (2800 Hz), a clear bit a silent step. The thread
// consumes the pattern by shifting it left one bit per step until it is 0.
// The keypad stores a whole new pattern at any time (a key click, an error
// beep, a pattern the panel sent), which replaces what is left of the one in
// play.
//
// The pattern is shared between the keypad (main thread) and the beeper
// thread as one atomic word: the thread's shift is a compare-and-swap, so a
// pattern stored while a step is taken is never lost; it plays from its
// start. Tones go out through the platform beep (there is no port access to
// a PC speaker here), a run of set bits as one tone of its whole length.
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zel {

inline constexpr unsigned kBeepToneHz = 2800;
inline constexpr unsigned kBeepStepMs = 64;
inline constexpr uint32_t kBeepPatternBits = 0xFFFFFF;
inline constexpr uint32_t kBeepFirstStep = 0x800000;
// Patterns of the keypad itself.
inline constexpr uint32_t kBeepKeyClick = 0xC00000;  // 128 ms
inline constexpr uint32_t kBeepError = 0xFCFC00;     // 384 ms tone, 128 ms pause, 384 ms tone
inline constexpr uint32_t kBeepThreeTones = 0xCCC000;

// Where the steps go: a tone or a silent step, each blocking for its time.
class BeepOutput {
public:
    virtual ~BeepOutput() = default;
    virtual void Tone(unsigned frequencyHz, unsigned durationMs) = 0;
    virtual void Silence(unsigned durationMs) = 0;
};
// The platform's: ToneBeep (platform/sounds.h) and a sleep.
BeepOutput& PlatformBeepOutput();

// Plays the pattern until it is 0: a run of set bits from bit 23 is shifted
// out and played as one tone of 64 ms a bit; a clear bit 23 is one silent
// step. Clear bits after the last set one are not waited out.
void PlayBeepPattern(std::atomic<uint32_t>& pattern, BeepOutput& out);

class TLCDBip final : public QThread {
public:
    // Plays the shared pattern; the thread starts running at once.
    explicit TLCDBip(std::atomic<uint32_t>& pattern, BeepOutput& output = PlatformBeepOutput());
    // Asks the thread to end (after the pattern in play), waits for it.
    ~TLCDBip() override;

    // A new pattern was stored: the thread wakes if it waits.
    void Wake();
    // Asks the thread to end after the pattern in play.
    void RequestEnd();

protected:
    void run() override { Execute(); }

private:
    void Execute();

    std::atomic<uint32_t>& BeepPattern;
    BeepOutput& output_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool end_ = false;
};

} // namespace zel
