#pragma once
// TSerialPort: the one serial link of the program. A transmit thread writes
// the one pending request to the port; received bytes go into the 512-byte
// receive ring on the main thread, are synchronised on frame starts and
// handed to the engine that waits for them, by the window that is showing
// and then by CommState. LinkStatus keeps the link indicators.
#include "comm/link_port.h"
#include "comm/serial_component.h"

#include <QColor>
#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zel {

struct PortSettings;

// What the main window shows of the link: the operation gauge G1 (engines
// keep its tag, full scale and progress here), the link gauge G2, the buffer
// gauge G3 (service views) and the first status-bar panel.
struct LinkIndicatorState {
    int G1Max = 100;
    int G1Progress = 0;
    int G1Tag = -1;
    QString G1Text;
    bool G1TextVisible = false;
    int G2Max = 512;
    int G2Progress = 0;
    QColor G2Background{128, 128, 128};
    QColor G2Pie{128, 128, 128};
    int G3Max = 512;
    int G3Progress = 0;
    QString StatusPortText;
};
extern LinkIndicatorState LinkIndicators;

class TSerialPort : public QObject, public LinkPort {
    Q_OBJECT
public:
    static constexpr int kTxBufferSize = 32768;
    static constexpr int kMaxRequest = 32767;
    static constexpr int kSendDelayMs = 50;
    static constexpr int kModemSendDelayMs = 300;
    // At most this many received bytes are taken per receive event.
    static constexpr int kRxReadMax = 32768;

    explicit TSerialPort(QObject* parent = nullptr);
    ~TSerialPort() override;

    bool SerialSend(const QByteArray& bytes) override;
    using LinkPort::SerialSend;
    ReceiveRing& Ring() override { return ring_; }
    bool PortIsOpen() const override { return comm_.IsOpen(); }
    bool LastRequestWritten() const override { return writtenSeq_ >= sendSeq_; }
    void RxAwait(int count) override { comm_.AwaitInput(count); }

    TComm64& Comm() { return comm_; }
    bool CtsOn = true;

    void OpenPort(PortSettings& settings);
    void ClosePort();
    void HangUp();
    void SetPortParity(int parity);
    void SetPortBaud(int speed);
    void OnCtsChange(bool state) { CtsOn = state; }
    // The device went away: the link ends with "Port <name> został odłączony."
    void OnDeviceLost();

    // Received-characters handler and the dispatch to the engines.
    void OnRxChars(int count);
    void DispatchReply();

    // Number of the last request given to SerialSend (1, 2, ...).
    uint64_t LastRequestSeq() const { return sendSeq_; }
    // Written requests, told on the main thread: (request number, bytes
    // written or -1).
    std::function<void(uint64_t seq, int result)> OnRequestWritten;

    // Tests: while held, the transmit thread leaves the pending request.
    void HoldTransmit(bool hold);

protected:
    // What the transmit thread tells the main thread (a request written, the
    // link status to refresh), one event object each, which the main thread
    // alone reads and deletes.
    void customEvent(QEvent* e) override;

private:
    void Execute();
    void AfterWrite(uint64_t seq, int result, bool wrote);
    // The transmit thread's side of customEvent.
    void PostToMain(uint64_t seq, int result, bool wrote);
    // The port opens or closes: a request given or taken before is never
    // written (to the next device on the port).
    void NewOpening();

    TComm64 comm_;
    ReceiveRing ring_;

    // Shared with the transmit thread, under mutex_ (held only for the copy).
    std::mutex mutex_;
    std::condition_variable txEvent_;
    bool signalled_ = false;
    bool terminate_ = false;
    bool hold_ = false;
    std::vector<uint8_t> txBuffer_;
    uint16_t txCount_ = 0;
    bool txModemDelay_ = false;
    uint64_t txSeq_ = 0;
    // When the pending request was given to SerialSend (its pause runs from
    // then, or from the previous write's end when that is later).
    std::chrono::steady_clock::time_point txGiven_{};
    // The port's openings and closings counted, and the one the pending
    // request was given in: a request goes out only in the opening it was
    // given in.
    uint64_t opening_ = 0;
    uint64_t txOpening_ = 0;

    uint64_t sendSeq_ = 0;
    std::vector<uint8_t> rxBuffer_; // the bytes of one receive event
    uint64_t writtenSeq_ = 0; // the last request written (or given up as unwritable)
    PortSettings* openSettings_ = nullptr; // the record of the open port
    // Release by the transmit thread before a post, acquire by the main
    // thread before it reads the event (Qt's queue is not seen by the
    // thread sanitizer).
    std::atomic<uint64_t> posted_{0};
    // Held around the post and taken by customEvent before it looks at the
    // event: the thread sanitizer then sees Qt's own queue (which it cannot
    // see into) written by the posting thread before the main thread goes on.
    std::mutex postMutex_;
    std::thread thread_;
};

// The program's serial link (created with the main window).
extern TSerialPort* SerialPort;

// Refreshes the link indicators (after every transmission, every receive
// event and from the idle handler).
void LinkStatus();
// LinkIndicators recomputed from the link's state, without showing them
// (LinkStatus then has the shell show them).
void ComputeLinkIndicators();

} // namespace zel
