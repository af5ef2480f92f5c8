#include "comm/link_control.h"

#include "comm/editor_link.h"
#include "comm/engines.h"
#include "comm/halk_rs_online.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_host.h"
#include "comm/link_client.h"
#include "comm/module_link.h"
#include "comm/serial_port.h"
#include "platform/sounds.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h" // LcdTransferAddress, GsmModuleBaud, FormRadio
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/precise_timer.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

namespace zel {

uint8_t LinkKind = 0;
bool DisconnectSent = false;
uint8_t LastPanelError = 0;
uint8_t DaxLocalBaud = 4;
int TmrRsToutTag = 0;

namespace {

// The number of the last request whose reply stopped the time-out.
uint64_t g_answeredSeq = 0;

} // namespace

namespace {

// The program's own clock: a Qt timer of the application.
class QtLinkClock : public LinkClock {
public:
    void Arm(int periodMs) override { Timer().start(periodMs); }
    void Disarm() override
    {
        if (timer_) timer_->stop();
    }
    bool Armed() const override { return timer_ && timer_->isActive(); }
    int RemainingMs() const override { return timer_ ? timer_->remainingTime() : -1; }

private:
    QTimer& Timer()
    {
        if (!timer_) {
            timer_ = NewPreciseTimer(QCoreApplication::instance(), QStringLiteral("TmrRsTout"), kDefaultLinkTimeoutMs);
            QObject::connect(timer_, &QTimer::timeout, [] { LinkClockExpired(); });
        }
        return *timer_;
    }
    QTimer* timer_ = nullptr;
};

QtLinkClock g_qtClock;
LinkClock* g_clock = &g_qtClock;

} // namespace

void UseLinkClock(LinkClock* clock)
{
    // A running time-out goes on on the new clock, with a full period.
    const bool armed = g_clock->Armed();
    g_clock->Disarm();
    g_clock = clock ? clock : &g_qtClock;
    if (armed) g_clock->Arm(TmrRsTout().interval());
}

void LinkClockExpired() { TmrRsToutTimer(true); }

bool LinkTimer::isActive() const { return g_clock->Armed(); }

void LinkTimer::setInterval(int ms)
{
    intervalMs_ = ms;
    if (g_clock->Armed()) g_clock->Arm(intervalMs_);
}

void LinkTimer::start() { g_clock->Arm(intervalMs_); }

void LinkTimer::stop() { g_clock->Disarm(); }

int LinkTimer::remainingTime() const { return g_clock->Armed() ? g_clock->RemainingMs() : -1; }

LinkTimer& TmrRsTout()
{
    static LinkTimer timer;
    return timer;
}

void StartLinkTimeout()
{
    if (!TmrRsTout().isActive()) TmrRsTout().start();
}

void StopLinkTimeout()
{
    TmrRsToutTag = 0;
    // The trace window's timer status; the engines' own tests stop the
    // time-out with no shell above them, which is no fault here.
    if (LinkHostBound()) TheLinkHost()->LinkTimeoutStopped();
    TmrRsTout().stop();
    if (SerialPort) g_answeredSeq = SerialPort->LastRequestSeq();
}

void RestartLinkTimeout()
{
    TmrRsTout().stop();
    TmrRsToutTag = 0;
    TmrRsTout().start();
}

void SetLinkTimeoutInterval(int ms) { TmrRsTout().setInterval(ms > 0 ? ms : kDefaultLinkTimeoutMs); }

void RequestWritten(uint64_t seq)
{
    if (seq <= g_answeredSeq) return; // answered before this call came
    StartLinkTimeout();
}

void EndOperationOnError()
{
    TmrRsToutTag = 0;
    TmrRsTout().stop();
    CommState = (CommState >= 8 && CommState <= 13) ? csLinkOpen : csIdle;
}

QString WriteCutText(uint8_t state)
{
    switch (state) {
    case csRsWrite:
    case csSessionWrite: return LoadStr(kWriteCutPanelText);
    case csLcdWrite: return LoadStr(kWriteCutLcdText);
    default: return {};
    }
}

QString TransferCutText(uint8_t state)
{
    switch (state) {
    case csRsRead:
    case csRsEvents:
    case csSessionRead:
    case csLcdRead: return LoadStr(kReadCutText);
    default: return WriteCutText(state);
    }
}

void SetFamilyLinkSettings(PortSettings& settings)
{
    if (IsRadioBaseType(PanelType)) {
        settings.Speed = 5;
        settings.Parity = 0;
        if (SerialPort) {
            SerialPort->SetPortBaud(5);
            SerialPort->SetPortParity(0);
        }
    } else if (IsGsmType(PanelType)) {
        RsPortSettings.Speed = uint8_t(GsmModuleBaud);
        RsPortSettings.Parity = 0;
        if (SerialPort) {
            SerialPort->SetPortBaud(RsPortSettings.Speed);
            SerialPort->SetPortParity(0);
        }
    } else if (PanelType >= 100 && PanelType <= 111) {
        RsPortSettings.Speed = DaxLocalBaud;
        if (SerialPort) SerialPort->SetPortBaud(DaxLocalBaud);
    } else {
        RsPortSettings.Speed = 4;
        if (SerialPort) SerialPort->SetPortBaud(4);
    }
}

void OpenLink(PortSettings& settings, bool report)
{
    if (!SerialPort) return;
    if (IsGsmType(PanelType))
        if (ModuleLink* modules = TheModuleLink()) modules->GsmLinkOpening();
    // While the receiver's window shows, the RS-232 line is the receiver's,
    // whatever data are open (the modem record keeps its own line).
    if (&settings == &RsPortSettings && FormRadio && FormRadio->IsShowing())
        SetReceiverLinkSettings();
    else
        SetFamilyLinkSettings(settings);
    CommState = csIdle;
    SetLinkTimeoutInterval(kDefaultLinkTimeoutMs);
    if (PortChosen(settings))
        SerialPort->OpenPort(settings);
    if (!settings.Open && report) {
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Error, PortOpenFailureText(settings, SerialPort->Comm().UnsupportedSetting()));
    }
    LinkStatus();
}

namespace {

QString NoPortText(const PortSettings& settings)
{
    const int text = &settings == &ModemPortSettings ? kNoModemPortText : kNoRsPortText;
    return LoadStr(text).arg(MenuCaptionText(65078), MenuCaptionText(64829));
}

} // namespace

QString MenuCaptionText(int id) { return LoadStr(id).remove(QLatin1Char('&')).trimmed(); }

bool PortChosen(const PortSettings& settings) { return !settings.PortName().trimmed().isEmpty(); }

QString PortClosedText(const PortSettings& settings)
{
    if (!PortChosen(settings)) return NoPortText(settings);
    // A text never sends the user to a command that is closed to him: where
    // the RS-232 command is closed for the open data, the status bar's port
    // field opens the port.
    if (&settings == &RsPortSettings && !ComputeCommandEnabling(CurrentCommandContext()).rs232)
        return LoadStr(kPortClosedFieldText).arg(settings.PortName());
    const int command = &settings == &ModemPortSettings ? 65079 : 64806;
    return LoadStr(kPortClosedText).arg(settings.PortName(), MenuCaptionText(command), MenuCaptionText(64829));
}

QString PortOpenFailureText(const PortSettings& settings, const QString& unsupportedSetting)
{
    const QString name = settings.PortName();
    if (!PortChosen(settings)) return NoPortText(settings);
    if (!unsupportedSetting.isEmpty()) return LoadStr(kPortNotOpenedText).arg(name, unsupportedSetting);
    return LoadStr(kPortUnavailableText).arg(name);
}

void CloseLink(PortSettings& settings)
{
    if (SerialPort) {
        SerialPort->HangUp();
        SerialPort->ClosePort();
    }
    settings.Open = 0;
    LinkStatus();
}

void PollRsOnline()
{
    // A panel that refused the polls more often in a row than the on-line
    // exchange bears ("Błędy transmisji" said so) is not polled again by
    // the idle work: it would refuse them without end. The keypad shown
    // anew asks again.
    if (CommState == csIdle && OnlineErrors > kRsMaxErrors) return;
    SendRsOnlineRequest(HalkKeypadZone());
}

void PollSessionOnline()
{
    if (PanelType == 80) ZolOnlinePoll();
    else if (IsDaxType(PanelType)) SendModemOnlineRequest(DaxKeypadZone());
    else SendModemOnlineRequest(HalkKeypadZone());
}

void TmrRsToutTimer(bool fromTimer)
{
    if (IsRadioBaseType(PanelType) || IsGsmType(PanelType)) return;
    ModuleLink* modules = TheModuleLink();
    if (modules && modules->NewRemoteDialogShowing()) return;
    if (fromTimer) LastPanelError = 0;
    // A window that owns the link (the radio receiver) repeats its own request.
    if (LinkClient* client = TheLinkClient(); client && client->LinkTimedOut()) return;
    if (CommState == csIdle || CommState == csSessionIdle || CommState == csWaitLocal) {
        StopLinkTimeout();
        TmrRsToutTag = 0;
        return;
    }
    if (SerialPort && (RsPortSettings.Open || ModemPortSettings.Open))
        SerialPort->CtsOn = SerialPort->Comm().CtsState();
    const bool ctsOn = SerialPort ? SerialPort->CtsOn : true;
    TraceLine(QStringLiteral("Rs Timeout, cnt=%1 ").arg(TmrRsToutTag) + StateName(CommState));
    // The end of a session counts every time-out, CTS or not: a command
    // that replaces the data set waits for the end with the user's input
    // held, so the end's repeats must come to their bound by themselves.
    const bool ending = CommState >= 8 && CommState <= 13 && DisconnectSent;
    if (ending || (PanelType >= 4 && PanelType <= 73) || ctsOn) ++TmrRsToutTag;

    if (ending && TmrRsToutTag > kEndRepeats) {
        // Repeated as often as any request and still not taken: the line is
        // hung up on, as a second "Zakończ" hangs up.
        TmrRsToutTag = 0;
        EndNotTaken();
        return;
    }
    if (TmrRsToutTag >= kMaxCountedTimeouts) {
        const uint8_t given = CommState;
        TmrRsToutTag = 0;
        TmrRsTout().stop();
        CommState = (CommState >= 8 && CommState <= 13) ? csLinkOpen : csIdle;
        PendingErrorMessage = LoadStr(kPanelNoAnswerText);
        if (const QString cut = WriteCutText(given); !cut.isEmpty()) PendingErrorMessage += u'\r' + cut;
        ShowDeferredMessage();
        return;
    }

    const auto noReply = [&] {
        if (SerialPort && SerialPort->RxAvailable() > 0) {
            // What came of a reply may hold identifiers and codes.
            const QByteArray unread = SerialPort->Ring().Unread();
            TraceFrame(QString(), unread, PanelType == 80 ? ZolTraceMask(unread) : PartialReplyTraceMask(),
                       FrameForm::Text);
        }
        SessionLog(LoadStr(kLogNoAnswerText));
    };
    if (ending) {
        // A repeat of the end, not a new request: its count goes on.
        const int count = TmrRsToutTag;
        SendDisconnect();
        TmrRsToutTag = count;
        return;
    }
    switch (CommState) {
    case csRsRead: case csRsEvents: SendRsReadRequest(99); break;
    case csRsWrite: SendRsWriteBlock(99); break;
    case csRsOnline:
        PollRsOnline();
        TmrRsToutTag = 0;
        break;
    case csLcdRead:
        if (EditorLink* editors = TheEditorLink()) editors->SendLcdReadRequest(LcdTransferAddress);
        break;
    case csLcdWrite:
        if (EditorLink* editors = TheEditorLink()) editors->SendLcdWriteRequest(LcdTransferAddress);
        break;
    case csLinkOpen: HandleModemTimeout(); break;
    case csSessionRead:
        noReply();
        if (PanelType == 80) SendZolReadRequest(255);
        else SendModemReadRequest(255, 15);
        break;
    case csSessionWrite:
        noReply();
        if (PanelType == 80) SendZolWriteRequest(255);
        else SendModemWriteRequest(255);
        break;
    case csSessionOnline:
        PollSessionOnline();
        TmrRsToutTag = 0;
        break;
    default: // 4, 12, 14: nothing is sent
        break;
    }
}

void SetParityNone()
{
    RsPortSettings.Parity = 0;
    if (SerialPort) SerialPort->SetPortParity(0);
}

void SetParityEven()
{
    RsPortSettings.Parity = 2;
    if (SerialPort) SerialPort->SetPortParity(2);
}

void SetReceiverLinkSettings()
{
    RsPortSettings.Parity = 0;
    RsPortSettings.Speed = 2;
    if (SerialPort) {
        SerialPort->SetPortParity(0);
        SerialPort->SetPortBaud(2);
    }
}

void SetPanelLinkSettings()
{
    TmrRsTout().setInterval(kDefaultLinkTimeoutMs);
    // A panel's line has even parity, which an opening leaves as it is; the
    // modules' lines have none, which their opening sets.
    if (!IsRadioBaseType(PanelType) && !IsGsmType(PanelType)) SetParityEven();
    SetFamilyLinkSettings(RsPortSettings);
}

void ShStanMouseUp()
{
    LinkIndicators.G2Background = QGuiApplication::palette().color(QPalette::Button);
    if (LinkHost* host = TheLinkHost()) host->LinkIndicatorsChanged();
}

void ResetLinkControl()
{
    LinkKind = 0;
    DisconnectSent = false;
    LastPanelError = 0;
    DaxLocalBaud = 4;
    TmrRsToutTag = 0;
    g_answeredSeq = 0;
    TmrRsTout().stop();
    TmrRsTout().setInterval(kDefaultLinkTimeoutMs);
    LinkIndicators = LinkIndicatorState{};
}

} // namespace zel
