#pragma once
// The radio base Kelvora's link: its frames and checksum, the image layout
// RadioBaseMap and the device record, the request senders, the reply
// handling (ReceiveBaseFrame), the read of the 177 blocks, the write of the
// changed blocks, the poll cycle and the connection watch. Widget-free: it
// talks to the port through LinkPort and to the radio base window through
// RadioBaseLinkHost (the window owns one RadioBaseLink and implements the
// host); its poll tick is driven by the window's Timer1.
#include "comm/link_port.h"
#include "core/link_trace.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

// ---- RadioBaseMap: PanelData of PanelType 225..239 ----------------------
namespace RadioBaseMap {
inline constexpr int PollPeriod = 0;         // 0 = 12 s, 1 = 24 s, 2 = 36 s
inline constexpr int OutputsNc = 1;          // bit 0
inline constexpr int ProblemSignal = 2;      // bit 0 LED, bit 1 sound
inline constexpr int BusAddressBits = 4;     // bits 0..4
inline constexpr int InputPolarity = 5;      // 5..7, bit set = NC
inline constexpr int Filters = 16;           // 16..63
inline constexpr int Config = 64;            // 64..111
inline constexpr int RadioStatus = 112;      // bits 3 sync running, 4 impossible, 5 problem, 6 jamming
inline constexpr int JamAmplitude = 113;
inline constexpr int JamCounter = 114;
inline constexpr int ModuleTamperMemory = 116;
inline constexpr int Types = 128;            // 128..175
inline constexpr int AccessId = 224;         // 224..231
inline constexpr int AlwaysWritten = 232;    // block 29
inline constexpr int LinkTestStart = 240;    // 240..247, IEEE double
inline constexpr int Devices = 256;          // 48 records of 8 bytes
inline constexpr int NameCopy = 648;         // 648..1007
} // namespace RadioBaseMap

inline constexpr int kRadioSlots = 48;
inline constexpr int kBaseLastBlock = 176;
inline constexpr int kBaseFirstNameBlock = 81;
inline constexpr int kBaseIdBlock = 28;
inline constexpr int kBaseStatusBlock = 14;
inline constexpr uint8_t kBaseNoBlock = 255;
// Offset of the as-read name copy (the second KeypadImage of LcdData).
inline constexpr int kBaseNameCopyImage = 1;

// Low 8 bits of the sum of every byte of the frame.
uint8_t BaseFrameChecksum(const QByteArray& frame);
// FF FF L code args checksum.
QByteArray BuildBaseFrame(uint8_t code, const QByteArray& args = {});
// The smallest L a reply with this code must carry to be taken (for 0x05
// by its group); 0 for a code that is ignored.
int BaseReplyMinLength(uint8_t code, uint8_t firstDataByte);

// ---- RadioDeviceRecord (slot 1..48 at 256 + 8 (slot - 1)) ----------------
int DeviceRecordOffset(int slot);
uint32_t SlotSerial(const std::array<uint8_t, 1024>& image, int slot); // 24 bits
bool SlotUsed(const std::array<uint8_t, 1024>& image, int slot);
// A byte the link's poll fills from the base's live state, into the image
// and its reference copy alike: the status and counter bytes of the device
// records and the radio status block (block 14). No edit makes them.
bool RadioBaseLiveByte(int offset);
inline uint32_t Serial20(uint32_t serial) { return serial & 0xFFFFF; }

// Version texts compare as texts ("1.01" .. "1.05").
bool BaseVersionSupported(const QString& version);

// ---- what the link asks of the radio base window ------------------------
class RadioBaseLinkHost {
public:
    virtual ~RadioBaseLinkHost() = default;
    // Timer1, the poll tick (200 ms); Start restarts its interval.
    virtual void PollTimerStart() = 0;
    virtual void PollTimerStop() = 0;
    virtual bool PollTimerRunning() const = 0;
    // The transfer's last reply came: after ms the window calls
    // RadioBaseLink::FinishTransfer (the poll timer is stopped meanwhile).
    virtual void ScheduleTransferEnd(int ms) = 0;
    // Block 28 of a read went into PanelDataCopy: CheckAccessIdentifier.
    virtual bool CheckAccessIdentifier() = 0;
    // The read was stopped by the identifier check: the error box, refills.
    virtual void IdentifierRefused() = 0;
    // A transfer completed (read: true) or was cancelled: refills.
    virtual void TransferEnded(bool read) = 0;
    // The connection was lost; transfer: 1 read, 2 write, 0 none was running.
    virtual void ConnectionLost(int transfer) = 0;
    // A new base version connected while the open data has unsaved edits:
    // may the read overwrite them?
    virtual bool ConfirmReadOverEdits() = 0;
    // Whether the logged-in user may read (the read a connection starts).
    virtual bool ReadAllowed() const = 0;
    // The registration window shows (the tick sends nothing then).
    virtual bool RegistrationShowing() const = 0;
    // Reply 0x06 while the registration window shows.
    virtual void NewDeviceHeard(uint32_t serial, uint8_t type) = 0;
    // Live displays.
    virtual void DeviceStatusChanged() = 0;    // 0x02, 0x0B
    virtual void OutputsChanged() = 0;         // 0x03
    virtual void InputsChanged() = 0;          // 0x07
    virtual void LevelsChanged() = 0;          // 0x05
    virtual void VersionReported() = 0;        // 0x08 of the connected version
    virtual void VersionUnsupported(const QString& version) = 0;
    virtual void DeviceCountReported(int a, int b, int c, int n) = 0; // 0x0D
    virtual void ConnectionChanged() = 0;      // BaseVersion set or cleared
};

class RadioBaseLink {
public:
    RadioBaseLink(LinkPort* port, RadioBaseLinkHost* host);

    // ---- link state (the Parts' names) ----
    uint8_t RdBlock = kBaseNoBlock;
    uint8_t WrBlock = kBaseNoBlock;
    uint8_t LastBlock = 0;
    std::array<uint8_t, 1024> SavedImage{};
    bool WriteChangedOnly = true;
    QString AccessId;
    QString BaseVersion;
    uint8_t BusMode = 0;
    uint8_t BusAddress = 0;
    int LinkAlive = 0;
    bool TestModeOn = false;
    bool TestModeRequest = false;
    bool SyncRequest = false;
    bool ClearRequest = false;
    uint8_t ClearArgument = 0;
    bool DiagMode = false;
    uint8_t PollStep = 0;
    uint8_t StatusReadCount = 0;
    std::array<uint8_t, 50> DeviceLevels{};
    std::array<uint8_t, 48> DeviceCounters{};
    std::array<uint8_t, 6> OutputStates{};
    std::array<uint8_t, 3> InputStates{};
    std::array<uint8_t, 6> ViolationBits{};
    uint8_t ExpanderTamper = 0;
    // Version reply of the connected base: supply byte and test-mode
    // indicator (with the bus mode and address); SupplyKnown from the first
    // such reply of a connection until the connection is lost.
    double SupplyVolts = 0;
    bool SupplyKnown = false;
    bool TestModeShown = false;
    int TestButtonTag = 0; // BitBtn2's tag, counted down by version replies

    // The port closed under the link: the connection is lost at once, as
    // when the base stops answering (a transfer ends, a read leaves the data
    // as they were).
    void PortLost();

    // ---- request senders ----
    void SendReadBlock(int block);
    void SendWriteBlock(int block);
    void SendStatusRequest(int group);
    void SendOutputsRequest();
    void SendTestMode(bool toggle);
    void SendMeasurementRequest(int group);
    void SendNewDevicePoll();
    void SendInputsRequest();
    void SendVersionRequest();
    void SendViolationsRequest();
    void SendClearRequest(int argument);
    void SendCountersRequest(int group);
    void SendSyncRequest();
    void SendDeviceCountRequest();
    void SendStartDiagnostics();

    // Parses one reply from the receive ring (at least 5 bytes unread,
    // the ring synchronised on FF FF).
    void ReceiveBaseFrame();
    // Timer1.
    void PollTick();
    // The last request has gone on the wire (the link's client hears it).
    void RequestWritten();

    // Read and write transfers; Cancel (Button2Click's part).
    // False when a transfer runs already.
    bool StartRead();
    // With WriteChangedOnly chosen by the caller.
    bool StartWrite();
    void Cancel();
    // The pause after the last block has passed.
    void FinishTransfer();
    bool TransferRunning() const { return RdBlock != kBaseNoBlock || WrBlock != kBaseNoBlock; }
    bool ReadRunning() const { return RdBlock != kBaseNoBlock; }
    bool Connected() const { return !BaseVersion.isEmpty(); }
    // Whether block b differs from its reference.
    static bool BlockChanged(int block);
    // Whether any block differs (the write check).
    static bool AnyBlockChanged();
    // Whether the open data hold edits a read would overwrite.
    static bool DataEdited();
    // Leaves the level stream (the chart left its live tab or closed).
    void StopDiagnostics();

    // The trace masks the access identifier (block 28) of a frame.
    static MaskedRanges FrameSecrets(const QByteArray& frame);

private:
    void Send(uint8_t code, const QByteArray& args, bool restartTimer = true);
    void HandleFrame(const QByteArray& frame);
    void HandleBlockReply(const QByteArray& frame);
    void HandleAckReply(const QByteArray& frame);
    void HandleVersionReply(const QByteArray& frame);
    void StoreBlock(int block, const uint8_t* data);
    void ReadAdvanced(int block);
    void EndTransferSoon();
    void PollCycle();
    void ConnectionWatch();
    // The connection lost: the base's reported state back to unknown.
    void ForgetLiveState();

    LinkPort* Port() const { return port_ ? port_ : ActiveLink(); }
    LinkPort* port_;
    RadioBaseLinkHost* host_;
    int askedBlock_ = -1;    // the block of the last read request
    int askedWrite_ = -1;    // the block of the last write request
    bool ending_ = false;    // the pause after a transfer's last reply
    int endingTransfer_ = 0; // 1 read, 2 write
    // The data set as it was when the read started: restored when the
    // read cannot complete.
    std::array<uint8_t, 1024> savedCopy_{};
    std::array<uint8_t, 2048> savedNames_{};
    std::array<uint8_t, 2048> savedNameCopy_{};
};

} // namespace zel
