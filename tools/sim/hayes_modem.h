#pragma once
// A Hayes-compatible modem on the simulator's line. In command mode it
// takes AT command lines (echo, result words or numbers, S-registers, the
// stored profile); it dials, rings and answers; once connected it passes the
// bytes to and from a remote device played in-process (a panel simulator, an
// echo by default) until the escape sequence, a hang-up, a DTR drop or the
// far end ends the call. DCD and RI go through the side channel; DTR comes
// from it. Failures of the next call are planned on the command channel.
#include "sim/hayes_profile.h"
#include "sim/sim_framework.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel::sim {

class HayesModem : public Device {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The clock defaults to the steady clock.
    explicit HayesModem(std::function<TimePoint()> clock = {});
    ~HayesModem() override;

    QByteArray OnBytes(const QByteArray& received) override;
    QByteArray OnTime() override;
    int WakeInMs() const override;
    // "ring [N]" / "call [N]" (N rings, 0 = until answered), "ring off",
    // "fail busy|nodialtone|noanswer|nocarrier|off" (the next call),
    // "hangup [now]" (the far end drops the call), "state", "dialled",
    // "sregs", "remote NAME", "remote-cmd COMMAND...", "local on|off",
    // "ata-offhook ok|error", "dial-delay MS", "connect-delay MS",
    // "ring-period MS", "carrier SPEED", "double-call on|off".
    QString OnCommand(const QStringList& words) override;
    QString Help() const override;
    void OnLines(ModemLines& lines) override;
    // The image is the remote device's (also one loaded before the remote is chosen).
    QByteArray Image() const override;
    void SetImage(const QByteArray& image) override;

    // The device behind the line (nullptr: an echo).
    void SetRemote(std::unique_ptr<Device> remote, const QString& name);

private:
    enum class Mode {
        Command,       // on hook (or off hook without a call), taking commands
        Dialling,      // dialling and waiting for the call's outcome
        Held,          // dialled with ';': off hook in command mode, the call held
        Connecting,    // answering (or dialling without a number): waiting for the carrier
        Online,        // data mode
        OnlineCommand, // command mode with the carrier up (after the escape)
    };
    enum class Failure { None, Busy, NoDialtone, NoAnswer, NoCarrier };

    QByteArray CommandByte(char c);
    QByteArray DataBytes(const QByteArray& data);
    QByteArray RunLine(const QByteArray& line);
    QByteArray Result(HayesResult r);
    QByteArray Dial(const QByteArray& dialString);
    QByteArray Answer();
    void StartConnecting(CallEvent role, Failure failure);
    QByteArray Connect();
    void EndCall();
    void StopRinging();
    void NoteFarEnd();
    void DtrDropped();
    void ResetToStored();
    bool CarrierUp() const { return mode_ == Mode::Online || mode_ == Mode::OnlineCommand; }
    bool DcdOn() const { return profile_.dcdMode == 0 || CarrierUp(); }
    QString ModeName() const;
    TimePoint Now() const { return clock_(); }

    std::function<TimePoint()> clock_;
    HayesProfile profile_, stored_;
    Mode mode_ = Mode::Command;

    // The command line being received.
    bool afterA_ = false;
    bool inLine_ = false;
    bool overflow_ = false;
    QByteArray line_, lastLine_;

    // The call being set up: its outcome and when it comes.
    TimePoint due_{};
    HayesResult outcome_ = HayesResult::Ok;
    CallEvent role_ = CallEvent::PlacedByProgram;
    Failure heldFailure_ = Failure::None;
    Failure plannedFailure_ = Failure::None;
    QByteArray lastDial_;
    bool offHook_ = false;

    // Incoming rings.
    bool ringing_ = false;
    int ringsLeft_ = -1; // rings still to come; -1: until answered
    TimePoint nextRing_{}, riOff_{};
    bool riOn_ = false;

    // Data mode: escape detection and the far end's hang-up.
    TimePoint lastData_{};
    int pluses_ = 0;
    bool carrierLost_ = false;
    TimePoint carrierLostAt_{};
    QByteArray heldForProgram_; // the remote's bytes while in online command mode

    // The program's DTR: on until the side channel has reported it.
    bool dtrSeen_ = false, dtrLow_ = false;
    QByteArray pending_; // results that wait for the next turn
    QByteArray farCommandBytes_; // what a far-end command sends on the line

    // Settings of the simulated line.
    int dialDelayMs_ = 1000, connectDelayMs_ = 2000, ringPeriodMs_ = 4000;
    int farSpeed_ = 2400;     // the far end's top speed; CONNECT gives the lower of it and +MS
    bool local_ = false;      // a panel wired to the line: ATA with no call reaches it
    bool ataOffhookError_ = false;
    // A far end that answers only the second of two calls close together.
    bool doubleCall_ = false;
    std::optional<TimePoint> firstCallAt_;

    std::unique_ptr<Device> remote_;
    QString remoteName_;
};

} // namespace zel::sim
