#include "comm/serial_port.h"
#include "comm/radio_base_link.h"

#include "comm/link_control.h"
#include "comm/editor_link.h"
#include "comm/engines.h"
#include "comm/link_host.h"
#include "comm/module_link.h"
#include "comm/link_client.h"
#include "comm/keypad_logic.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h" // LevelToPercent
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <sys/prctl.h>

namespace zel {

TSerialPort* SerialPort = nullptr;
LinkIndicatorState LinkIndicators;

namespace {

bool InModemStates(int s) { return s >= 8 && s <= 13; }

// The link indicators run after every receive event: their texts are made
// once and only rebuilt when what they show changes.
const QString& OperationText(int state, bool writeRequested)
{
    static QString read, write;
    static const QString none;
    static int table = -1;
    if (table != StringTableGeneration()) { // a language module loaded since
        table = StringTableGeneration();
        read = LoadStr(kGaugeReadText);
        write = LoadStr(kGaugeWriteText);
    }
    if (state == 1 || state == 3 || state == 10) return read;
    if (state == 2 || state == 11) return write;
    return writeRequested ? write : none;
}

const QString& PortText(bool modemOpen, const PortSettings& settings)
{
    static bool lastModem = false;
    static std::array<uint8_t, sizeof settings.Port> lastPort{};
    static QString text = QString();
    static bool made = false;
    static int lastTable = -1;
    if (!made || modemOpen != lastModem || lastTable != StringTableGeneration() ||
        std::memcmp(lastPort.data(), settings.Port, lastPort.size()) != 0) {
        made = true;
        lastTable = StringTableGeneration(); // a language module loaded since
        lastModem = modemOpen;
        std::memcpy(lastPort.data(), settings.Port, lastPort.size());
        // A record without a port (the first start) shows that none is chosen.
        const QString name = PortChosen(settings) ? settings.PortName() : LoadStr(kNoPortText);
        text = modemOpen ? LoadStr(kModemOnText) + name : name;
    }
    return text;
}

} // namespace

TSerialPort::TSerialPort(QObject* parent) : QObject(parent), txBuffer_(kTxBufferSize, 0), rxBuffer_(kRxReadMax, 0)
{
    comm_.OnRxCharSignal = [this](TComm64&, int count) { OnRxChars(count); };
    comm_.OnCTSSignal = [this](TComm64&, bool state) { OnCtsChange(state); };
    comm_.OnDeviceLost = [this](TComm64&) { OnDeviceLost(); };
    comm_.MonitorEvents = EventBit(evCTS) | EventBit(evRxChar) | EventBit(evRxFlag);
    comm_.ReadBufferSize = 1024;
    comm_.WriteBufferSize = 1024;
    thread_ = std::thread([this] {
        // The thread's sleeps end when they are due: the kernel's default
        // slack of 50 us would come on top of every request's pause.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        Execute();
    });
}

TSerialPort::~TSerialPort()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        terminate_ = true;
    }
    txEvent_.notify_all();
    if (thread_.joinable()) thread_.join();
    comm_.Close();
    if (SerialPort == this) SerialPort = nullptr;
    if (ActiveLink() == this) SetActiveLink(nullptr);
}

bool TSerialPort::SerialSend(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxRequest) return false;
    comm_.AwaitInput(0); // what the engine waited for is no longer the point
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::copy(bytes.begin(), bytes.end(), txBuffer_.begin() + 1);
        txCount_ = uint16_t(bytes.size());
        // The state the request was made in decides its pause.
        txModemDelay_ = InModemStates(CommState) && !LocalSession;
        txGiven_ = std::chrono::steady_clock::now();
        txOpening_ = opening_;
        txSeq_ = ++sendSeq_;
        signalled_ = true;
    }
    txEvent_.notify_one();
    return true;
}

void TSerialPort::HoldTransmit(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = hold;
        if (!hold) signalled_ = true;
    }
    txEvent_.notify_one();
}

void TSerialPort::Execute()
{
    std::vector<uint8_t> bytes;
    std::chrono::steady_clock::time_point lastWrite{};
    for (;;) {
        bool take = false;
        std::chrono::steady_clock::time_point due;
        uint64_t seq = 0;
        uint64_t opening = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            txEvent_.wait(lock, [this] { return signalled_ || terminate_; });
            signalled_ = false;
            if (terminate_) return;
            if (!hold_ && txCount_ > 0 && txOpening_ == opening_ && comm_.IsOpen()) {
                opening = txOpening_;
                bytes.assign(txBuffer_.begin() + 1, txBuffer_.begin() + 1 + txCount_);
                txCount_ = 0;
                // The pause runs from the moment the request was given, or
                // from the end of the previous write when that came later:
                // two writes are always the pause apart, and this thread's
                // own wake-up does not lengthen it.
                due = std::max(txGiven_, lastWrite) +
                      std::chrono::milliseconds((txModemDelay_ ? kModemSendDelayMs : 0) + kSendDelayMs);
                seq = txSeq_;
                take = true;
            }
        }
        if (take) {
            // The pause before the write: 50 ms, 300 ms more in the modem states.
            bool sameOpening = false;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (txEvent_.wait_until(lock, due, [this] { return terminate_; })) return;
                sameOpening = opening == opening_;
            }
            // A port closed in the pause (and perhaps opened again, on
            // another device) takes nothing of it: the request fails as a
            // write on the closed port does.
            const int result = sameOpening ? comm_.WriteBlock(bytes.data(), int(bytes.size())) : -1;
            lastWrite = std::chrono::steady_clock::now();
            PostToMain(seq, result, true);
        } else {
            PostToMain(0, 0, false);
        }
    }
}

namespace {

QEvent::Type TransmitEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct TransmitEvent : QEvent {
    TransmitEvent(uint64_t s, int r, bool w) : QEvent(TransmitEventType()), seq(s), result(r), wrote(w) {}
    uint64_t seq;
    int result;
    bool wrote; // false: only the link status is refreshed
};

} // namespace

void TSerialPort::PostToMain(uint64_t seq, int result, bool wrote)
{
    auto* e = new TransmitEvent(seq, result, wrote);
    posted_.fetch_add(1, std::memory_order_release);
    std::lock_guard<std::mutex> lock(postMutex_);
    QCoreApplication::postEvent(this, e);
}

void TSerialPort::customEvent(QEvent* e)
{
    // Before the event is looked at: its filling by the posting thread
    // happened before.
    posted_.load(std::memory_order_acquire);
    { std::lock_guard<std::mutex> lock(postMutex_); }
    if (e->type() != TransmitEventType()) {
        QObject::customEvent(e);
        return;
    }
    const auto* t = static_cast<const TransmitEvent*>(e);
    if (t->wrote) AfterWrite(t->seq, t->result, true);
    else LinkStatus();
}

void TSerialPort::AfterWrite(uint64_t seq, int result, bool wrote)
{
    if (wrote) {
        writtenSeq_ = std::max(writtenSeq_, seq);
        RequestWritten(seq);
        if (seq == sendSeq_ && result > 0)
            if (LinkClient* client = TheLinkClient()) client->LinkRequestWritten();
    }
    if (OnRequestWritten) OnRequestWritten(seq, result);
    LinkStatus();
}

// ---------------------------------------------------------------- port control

void TSerialPort::OpenPort(PortSettings& settings)
{
    ring_.Reset();
    CtsOn = true;
    bool ok = comm_.SetParity(TParity(std::min<int>(settings.Parity, paSpace)));
    ok = comm_.SetStopbits(TStopbits(std::min<int>(settings.StopBits, sb2_0))) && ok;
    ok = comm_.SetDatabits(TDatabits(std::min<int>(settings.DataBits, da8))) && ok;
    ok = comm_.SetBaudRate(TBaudRate(std::min<int>(settings.Speed, cbr921600))) && ok;
    if (!ok) TraceLine(comm_.LastError());
    comm_.DeviceName = settings.PortName();
    if (!comm_.IsOpen()) {
        NewOpening();
        if (!comm_.Open()) {
            TraceLine(QStringLiteral("Port %1: %2").arg(settings.PortName(), comm_.LastError()));
            return;
        }
    }
    settings.Open = 1;
    openSettings_ = &settings;
    const bool dtr = comm_.SetDtr(settings.DTR);
    const bool rts = comm_.SetRts(settings.RTS);
    if ((!dtr || !rts) && !comm_.HasModemLines())
        TraceLine(QStringLiteral("Port %1: urządzenie nie ma linii DTR i RTS").arg(comm_.DevicePath()));
}

void TSerialPort::ClosePort()
{
    const bool wasOpen = comm_.IsOpen();
    if (wasOpen) comm_.Close();
    NewOpening();
    openSettings_ = nullptr;
    if (!wasOpen) return;
    // What was live through the port is not current any more.
    if (LinkClient* client = TheLinkClient()) client->LinkClosed();
    KeypadsLinkGone();
}

void TSerialPort::NewOpening()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++opening_;
    txCount_ = 0;
}

void TSerialPort::OnDeviceLost()
{
    // The port has been closed under the link: its record says so, and the
    // operation in progress ends here rather than in a row of time-outs.
    const uint8_t cutState = CommState;
    const PortSettings* const lost = openSettings_;
    NewOpening();
    if (openSettings_) openSettings_->Open = 0;
    openSettings_ = nullptr;
    StopLinkTimeout();
    // A transfer cut off says so (a write: the device may hold part of it),
    // in this one message: nothing waits on the port any more to time out
    // later. A window that owns the link knows its own transfer; otherwise
    // the engine's state tells.
    QString cut;
    if (LinkClient* client = TheLinkClient()) cut = client->LinkLost();
    else cut = TransferCutText(cutState);
    CommState = csIdle;
    KeypadsLinkGone();
    // The session or the call on the lost port ends with it.
    SessionPortLost(lost);
    PendingErrorMessage = LoadStr(kPortUnpluggedText).arg(comm_.DeviceName);
    if (!cut.isEmpty()) PendingErrorMessage += u'\r' + cut;
    ShowDeferredMessage();
    LinkStatus();
}

void TSerialPort::HangUp()
{
    if (!comm_.IsOpen()) return;
    comm_.WriteBlock(QByteArrayLiteral("ATH\r"));
    QThread::msleep(100);
    comm_.SetDtr(0);
    QThread::msleep(500);
    comm_.SetDtr(1);
    comm_.PurgeInput();
}

void TSerialPort::SetPortParity(int parity)
{
    if (!comm_.SetParity(TParity(std::clamp(parity, 0, int(paSpace))))) TraceLine(comm_.LastError());
}

void TSerialPort::SetPortBaud(int speed)
{
    if (!comm_.SetBaudRate(TBaudRate(std::clamp(speed, 0, int(cbr921600))))) TraceLine(comm_.LastError());
}

// ---------------------------------------------------------------- receiving

void TSerialPort::OnRxChars(int count)
{
    LinkHost* host = TheLinkHost();
    if (!host || !host->MainWindowExists() || count <= 0) return;
    try {
        const int n = std::min(count, int(rxBuffer_.size()));
        uint8_t* const buf = rxBuffer_.data();
        const int got = comm_.ReadBlock(buf, n);
        if (got <= 0) {
            LinkStatus();
            return;
        }
        const int dropped = ring_.Append(buf, got);
        if (dropped > 0)
            TraceLine(QStringLiteral("Rx: bufor odbioru pełny, odrzucono %1 B").arg(dropped));

        // The client that owns the link takes the bytes, in its framing.
        LinkClient* const client = TheLinkClient();
        // Signal levels of the radio base stream in without framing.
        if (PanelType == 225 && client && client->LevelMonitoring()) {
            if (ModuleLink* modules = TheModuleLink()) {
                for (int i = 0; i < got; ++i) {
                    const uint8_t b = buf[i];
                    modules->AddLevelSample(50, LevelToPercent(b & 0x7F), false, (b & 0x80) != 0);
                }
                modules->ScrollLevelChart(got);
            }
            ring_.DropInput();
        }

        if (client && client->Framing() == LinkFraming::GsmFrames) {
            while (ring_.RxAvailable() > 0 && ring_.RxPeekAt(1) != 0x24) ring_.RxSkip(1);
            if (ring_.RxAvailable() >= 4) client->ReceiveLinkBytes();
            LinkStatus();
            return;
        }
        if (client && client->Framing() == LinkFraming::BaseFrames) {
            while (ring_.RxAvailable() > 2 && !(ring_.RxPeekAt(1) == 0xFF && ring_.RxPeekAt(2) == 0xFF))
                ring_.RxSkip(1);
            TraceFrame(QStringLiteral("Rx: "), ring_.Unread(), RadioBaseLink::FrameSecrets(ring_.Unread()));
            if (ring_.RxAvailable() > 4) client->ReceiveLinkBytes();
            LinkStatus();
            return;
        }

        bool dispatch = true;
        if (host->LocalWaitDialogShowing()) {
            if (ring_.RxAvailable() < 5) {
                dispatch = false;
            } else if (ring_.RxFindOffset(QByteArray(1, '\x01')) < 0) {
                DaxLocalBaud = DaxLocalBaud == 3 ? 4 : 3;
                RsPortSettings.Speed = DaxLocalBaud;
                SetPortBaud(DaxLocalBaud);
                ring_.DropInput();
                dispatch = false;
            } else {
                SerialSend(QByteArray(1, '!'));
            }
        }
        if (dispatch) {
            if (CommState != csLinkOpen) ring_.SyncToFrameStart();
            if ((CommState >= 9 && CommState <= 13) || CommState == 15) ring_.SyncToSohRun();
            if (ring_.RxAvailable() > 2) DispatchReply();
        }
    } catch (const RangeError& e) {
        // A reply that points outside the ring or the image ends the operation.
        TraceLine(QStringLiteral("Rx: ") + QString::fromUtf8(e.what()));
        EndOperationOnError();
        ShowError(QString::fromUtf8(e.what()));
    }
    LinkStatus();
}

void TSerialPort::DispatchReply()
{
    // The window that owns the link (the connection dialog, the radio
    // receiver) takes the reply in place of the engine of CommState.
    if (LinkClient* client = TheLinkClient()) {
        client->ReceiveLinkBytes();
        return;
    }
    const auto session = [&] {
        if (PanelType == 80) HandleZolSessionReply();
        else HandleSessionReply();
    };
    switch (CommState) {
    case 1: case 3: ReceiveRsReadReply(); break;
    case 2: ReceiveRsWriteReply(); break;
    case 5: ReceiveRsOnlineReply(); break;
    case 6: case 7:
        if (EditorLink* editors = TheEditorLink()) editors->HandleLcdReply();
        break;
    case 8: case 9:
        if (LinkKind == 1) {
            if (ModemInitStep() > 0) InitModemStep();
        } else if (LinkKind == 2) {
            HandleModemReply();
        } else if (LinkKind == 3) {
            session();
        }
        break;
    case 10: case 11: case 13: session(); break;
    case 15:
        SetModemState(2);
        HandlePanelHeader();
        break;
    default:
        if (ring_.RxAvailable() > 0) ring_.RxSkip(1);
        break;
    }
}

// ---------------------------------------------------------------- indicators

void LinkStatus()
{
    if (!SerialPort) return;
    ComputeLinkIndicators();
    if (LinkHost* host = TheLinkHost()) host->LinkIndicatorsChanged();
}

void ComputeLinkIndicators()
{
    if (!SerialPort) return;
    auto& g = LinkIndicators;
    const auto& ring = SerialPort->Ring();
    const bool modemOpen = ModemPortSettings.Open != 0;
    const bool writeRequested = WriteRequested;

    g.G2Max = RingSize / (7 * (modemOpen ? 1 : 0) + 1);
    g.G2Progress = ring.RxHead() % g.G2Max;
    g.G3Max = RingSize;
    g.G3Progress = ring.RxAvailable();

    const int s = CommState;
    // The texts are shared copies of the made ones: taken again only when
    // another one is shown.
    const QString& operation = OperationText(s, writeRequested);
    if (g.G1Text.constData() != operation.constData()) g.G1Text = operation;
    if (s == 0 || s == 5 || s == 8 || s == 9) {
        g.G1Tag = -1;
        g.G1Progress = 0;
        g.G1TextVisible = false;
    } else {
        g.G1TextVisible = true;
    }
    if (!writeRequested && g.G1Tag >= 0) {
        int d = ring.RxAvailable();
        if (s == 10) d = std::max(0, d - 16);
        d = std::min(d, ProgressBlocks);
        const int v = g.G1Progress + d;
        if (v > g.G1Max) g.G1Progress = g.G1Max;
        else if (v <= g.G1Tag) g.G1Progress = v;
    }

    const QString& port = PortText(modemOpen, modemOpen ? ModemPortSettings : RsPortSettings);
    if (g.StatusPortText.constData() != port.constData()) g.StatusPortText = port;
    if (modemOpen) {
        g.G2Background = QColor(0, 128, 0);
        g.G2Pie = QColor(255, 255, 0);
    } else {
        if (RsPortSettings.Open) {
            g.G2Background = RsPortSettings.Speed == 3 ? QColor(0, 0, 128) : QColor(0, 128, 0);
            g.G2Pie = (PanelType >= 4 && PanelType <= 73 && !SerialPort->CtsOn) ? QColor(255, 128, 64)
                                                                                  : QColor(255, 255, 0);
        } else {
            g.G2Background = g.G2Pie = QColor(128, 128, 128);
        }
    }
}

} // namespace zel
