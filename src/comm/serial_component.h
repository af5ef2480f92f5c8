#pragma once
// TComm64: the program's serial-port component on POSIX termios and poll().
// It opens a named device, applies speed, parity, stop bits and data bits,
// runs a line-event thread (TC32Thread) for the modem lines while the port
// is open and hands every line event to the main thread through a queued
// call; received characters are read on the main thread, which waits for
// them in its event loop and gathers a stream (RxGatherTime). Modem lines
// (CTS, DTR, RTS ...) go through a LineControl, so that a pseudo-terminal,
// which has none, and a test double can stand in for a real port.
#include <QBasicTimer>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>


namespace zel {

enum TBaudRate : uint8_t {
    cbr110, cbr300, cbr1200, cbr2400, cbr4800, cbr9600, cbr19200,
    cbr38400, cbr57600, cbr115200, cbr230400, cbr460800, cbr921600
};
enum TParity : uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits : uint8_t { sb1_0, sb1_5, sb2_0 };
enum TDatabits : uint8_t { da4, da5, da6, da7, da8 };
enum TC32EventState : uint8_t {
    evBreak, evCTS, evDSR, evError, evRing, evRlsd, evRxChar, evRxFlag, evTxEmpty
};
// A set of TC32EventState: bit n = ordinal n.
using TC32EventType = uint16_t;
inline constexpr TC32EventType EventBit(TC32EventState s) { return TC32EventType(1u << s); }
inline constexpr TC32EventType kAllEvents = 0x1FF;

// Line-event bits as the event masks carry them.
inline constexpr uint32_t kEvRxChar = 0x01, kEvRxFlag = 0x02, kEvTxEmpty = 0x04, kEvCts = 0x08,
                          kEvDsr = 0x10, kEvRlsd = 0x20, kEvBreak = 0x40, kEvErr = 0x80,
                          kEvRing = 0x100;
// Line-error bits of the error word.
inline constexpr int kCeOverrun = 0x02, kCeRxParity = 0x04, kCeFrame = 0x08, kCeBreak = 0x10;

uint32_t PlatformEventMask(TC32EventType events);
int BaudRateBps(int ordinal);           // 0 when the ordinal is outside the table
int DataBitsOf(int ordinal);            // ordinal + 4
// Bits of one character on the wire: start bit, data bits, parity bit, stop bits.
double BitsPerCharacter(TParity parity, TStopbits stopbits, TDatabits databits);

// How long the main thread gathers the bytes of a line that streams before
// it takes them and tells the handler: two characters at the
// line's speed and frame, rounded up to whole milliseconds, so that every
// wake-up takes at least two bytes; not under 2 ms, so that a fast line is
// not woken for every few bytes, and not over 20 ms, so that the last byte
// of a reply on a slow line is taken at most that long after it came (the
// first byte after a quiet line is taken at once).
std::chrono::nanoseconds RxGatherTime(int bitsPerSecond, double bitsPerChar);

// How long the main thread rests after a batch while the handler still needs
// `awaited` bytes before it can act (AwaitInput; 0 = no count known): the
// gathering time, but no longer than until the next-to-last of them is due
// (perChar: one character on the wire), so that the last one is not left
// waiting for the end of a rest. Zero: no rest, the device is watched and
// the next byte taken the moment it comes.
std::chrono::nanoseconds RxRestTime(int awaited, std::chrono::nanoseconds gather, std::chrono::nanoseconds perChar);

// Modem lines of an open device. The standard one uses the tty ioctls; a
// pseudo-terminal refuses them (no modem-status lines at all).
class LineControl {
public:
    virtual ~LineControl() = default;
    // Modem-status bits (TIOCM_CTS, TIOCM_DSR, TIOCM_CD, TIOCM_RI ...), or
    // nothing when the device has no modem-status lines.
    virtual std::optional<int> ModemStatus(int fd) = 0;
    // Raises or drops one output line (TIOCM_DTR or TIOCM_RTS).
    virtual bool SetLine(int fd, int line, bool on) = 0;
};
LineControl& TtyLineControl();

// Port names "Com1".."Com6" name device paths set in the configuration; a
// path (beginning with "/") is used as it is. A resolver set here (tests)
// goes before the configuration.
using DevicePathResolver = std::function<QString(const QString& portName)>;
void SetDevicePathResolver(DevicePathResolver resolver);
QString DevicePathOf(const QString& portName);

struct PortHandle;
class TC32Thread;

class TComm64 : public QObject {
    Q_OBJECT
public:
    explicit TComm64(QObject* owner = nullptr);
    ~TComm64() override;

    QString DeviceName = QStringLiteral("COM2");
    TC32EventType MonitorEvents = kAllEvents;
    int ReadBufferSize = 1024;
    int WriteBufferSize = 1024;

    TBaudRate BaudRate() const { return baud_; }
    TParity Parity() const { return parity_; }
    TStopbits Stopbits() const { return stopbits_; }
    TDatabits Databits() const { return databits_; }
    // Store the setting; when open, apply only that item to the device at
    // once. False when the device refused it or termios cannot express it
    // (1.5 stop bits, 4 data bits): LastError() says why.
    bool SetBaudRate(TBaudRate v);
    bool SetParity(TParity v);
    bool SetStopbits(TStopbits v);
    bool SetDatabits(TDatabits v);

    bool IsOpen() const;
    bool Open();
    void Close();
    QString LastError() const { return lastError_; }
    // The line setting the device cannot take ("1,5 bitu stopu ..."), when
    // that is why the last Open or setting failed; empty otherwise.
    QString UnsupportedSetting() const { return unsupported_; }
    QString DevicePath() const { return path_; }

    bool SetDtr(int on);
    bool SetRts(int on);
    // The CTS line. A device without modem-status lines (a pseudo-terminal)
    // reports it on; a closed port reports it off.
    bool CtsState();
    // True when the open device has modem-status lines.
    bool HasModemLines();
    void PurgeInput();
    // Blocking transfers, each limited to 2000 ms: bytes moved, -1 when the
    // port is closed, the transfer failed or the time ran out.
    int WriteBlock(const uint8_t* buffer, int count);
    int ReadBlock(uint8_t* buffer, int count);
    int WriteBlock(const QByteArray& b) { return WriteBlock(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size())); }

    // Line events, run on the main thread (in this order within one event).
    std::function<void(TComm64&, int count)> OnRxCharSignal;
    std::function<void(TComm64&)> OnRxFlagSignal;
    std::function<void(TComm64&, bool state)> OnCTSSignal;
    std::function<void(TComm64&)> OnBreakSignal;
    std::function<void(TComm64&, bool state)> OnDSRSignal;
    std::function<void(TComm64&, int errors)> OnErrorSignal;
    std::function<void(TComm64&)> OnRingSignal;
    std::function<void(TComm64&)> OnRLSDSignal;
    std::function<void(TComm64&)> OnTxEmptySignal;
    // The device went away (unplugged, its far end closed): the port has
    // been closed when this runs.
    std::function<void(TComm64&)> OnDeviceLost;

    // The handler can act only when count more bytes than the input queue
    // holds have come (a reply of known length): the rests between batches
    // are shortened so that the last of them is taken as it comes
    // (RxRestTime). Counted down by the bytes read; 0 clears it (a plain
    // stream, gathered as always). Open, Close and PurgeInput clear it.
    void AwaitInput(int count);
    int AwaitedInput() const { return awaited_; }
    // The receive side's state now: resting on the gathering timer (for how
    // long it was started), or watching the device for its next byte.
    bool RxResting() const { return rxGather_.isActive(); }
    int RxRestMs() const { return restMs_; }
    bool RxWatching() const { return rxWatch_.isEnabled(); }

    // Event mask of the last dispatched line event.
    uint32_t Tag = 0;
    void DispatchCommEvents(uint32_t mask);
    // Line events dispatched since the component was made, and whether the
    // line-event thread runs (tests and benchmarks).
    uint64_t DispatchedEvents() const { return dispatchedEvents_; }
    bool EventThreadRunning() const { return waitThread_ != nullptr; }

    // Modem lines through another control (tests; nullptr = the tty ioctls).
    void SetLineControl(LineControl* control);
    // A line control that learns of a change tells the event thread here.
    void NotifyLineChange();

protected:
    // The line events the thread posted (PostEvent), on the main thread.
    void customEvent(QEvent* e) override;
    // The end of a gathering rest (rxGather_).
    void timerEvent(QTimerEvent* e) override;

private:
    bool ApplySetting(int which);
    void UpdateGatherTime();
    // Received characters, on the main thread: the first byte after a quiet
    // line wakes it at once (rxWatch_); while bytes keep coming it rests for
    // the gathering time (rxGather_) and then takes all that came
    // meanwhile, in one read of the device and one line event. An input
    // queue without room stops both until the handler takes bytes.
    void TakeInput(bool woken);
    void ResumeInput();
    // A rest of ms on the gathering timer.
    void StartRest(int ms);
    // No rest: the device is watched for its next byte.
    void Watch();
    // After a batch of got bytes: the rest before the next read (RxRestTime
    // of what is still awaited), or the watch on the device.
    void RestAfterBatch(const PortHandle& h, int got);
    void Rest(const PortHandle& h);
    // Any thread: the line event goes to the main thread's queue as one
    // event object that the main thread alone reads and deletes.
    void PostEvent(uint64_t generation, uint32_t mask);
    std::shared_ptr<PortHandle> Handle() const;
    // The main thread's own copy, without the lock: only the main thread
    // changes handle_ (Open, Close), so its own read races with nothing.
    std::shared_ptr<PortHandle> OwnHandle() const { return handle_; }
    LineControl& Lines() const { return lines_ ? *lines_ : TtyLineControl(); }

    TBaudRate baud_ = cbr2400;
    TParity parity_ = paNone;
    TStopbits stopbits_ = sb1_0;
    TDatabits databits_ = da8;
    QString lastError_;
    QString unsupported_;
    QString path_;
    LineControl* lines_ = nullptr;
    mutable std::mutex handleMutex_;
    std::shared_ptr<PortHandle> handle_;
    std::unique_ptr<TC32Thread> waitThread_;
    QSocketNotifier rxWatch_{QSocketNotifier::Read, this};
    QBasicTimer rxGather_; // single rests, restarted for every batch
    uint64_t generation_ = 0;
    int awaited_ = 0; // AwaitInput: bytes still to come before the handler can act
    int restMs_ = 0;  // the last rest's length
    uint64_t dispatchedEvents_ = 0;
    // Counts the events posted; the posting thread's increment (release) and
    // the main thread's read of it (acquire) order the event's filling
    // before its use, which Qt's own queue does not show the thread
    // sanitizer (Qt is not built with it).
    std::atomic<uint64_t> posted_{0};
    // Held around the post and taken by customEvent first: the sanitizer
    // then sees Qt's queue written by the posting thread before the main
    // thread goes on.
    std::mutex postMutex_;
    bool hasErrorCounts_ = false;
    std::optional<int> lastModemStatus_;
    int lastErrorCounts_[4] = {0, 0, 0, 0};
};

} // namespace zel
