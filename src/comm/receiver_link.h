#pragma once
// The radio receiver link (Venl 2-channel, Quor 4-channel): requests and
// replies, the list read, the list write checked by the receiver's echo of
// every entry, the channel times of entry 0, the idle poll T1 and the
// read-new request of the learning wizard. Widget-free: it talks to the
// receiver through LinkPort, to the response timer TmrRsTout through
// link_control, and to its window through ReceiverView.
//
// Requests (the last byte the 8-bit sum of the bytes before it):
//   read entry   0x55 0x00 address-high address-low sum
//   write entry  0x55 0x01 address-high address-low 6 entry bytes sum
//   read new     0x55 0x00 0xFF 0xFF 0x53
// Replies: 10 bytes, byte 9 the sum of bytes 0..8; byte 0 0xA2/0xA4 new
// code, 0xB2/0xB4 learn status, 0xC2/0xC4 entry (x4: a 4-channel receiver).
//
// Where this link is sounder than the receiver's old program:
// - a write sends only the write; the next request waits for its echo;
// - a partial or damaged reply leaves the idle poll running;
// - ten bytes whose sum is wrong drop only their first byte, and the next
//   reply is looked for from the next byte that can begin one: the end of a
//   reply that came in two parts, left before the repeat's whole reply,
//   does not take that reply with it;
// - the channel times are written only when the echo matches; a written
//   entry that keeps coming back different, and a receiver that does not
//   answer, end the transfer with a message after a bounded number of tries;
// - the list read ends at the first empty entry (six zero bytes), so a
//   remote whose serial is 0 but whose counter is not ends nothing; a read
//   through entry 340 ends as every read does (buttons back, CommState 0);
// - a transfer needs the user's read or write right;
// - the write's count (its gauge, the "no changes" question) takes only the
//   entries it sends: listed and not in sync, not those a cancelled read
//   never reached;
// - a list read that the receiver stops answering puts the list back as it
//   was before the read (its names and unwritten changes included);
// - the list closed up before a write moves a remote with its own notes
//   (learned, low battery) into the gap, and the entry it leaves stays in
//   the list as deleted and not yet written until the receiver holds it
//   empty; a written entry is no longer new or deleted. A write cut off
//   shows each row as the receiver stands, and the next write ends the job;
// - a list made for the other model (a ".QV4" file beside a 2-channel
//   receiver) is written only after a question that starts on No: its
//   channel offsets mean other channels there, or none.
//
// The window's presentation follows FourChannel (every reply sets it, and
// so does opening a file); ReceiverChannels is what the receiver said of
// itself, ListChannels the model the list in RemoteTable was made for.
#include "comm/receiver_records.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

namespace zel {

// The learning wizard's step (Part of the wizard): changed by its timer and
// by the replies this link parses.
extern uint8_t LearnStep;

inline constexpr int kReceiverReplySize = 10;
inline constexpr int kReceiverPollMs = 2000;
inline constexpr int kReceiverReadTimeoutMs = 200;
inline constexpr int kReceiverWriteTimeoutMs = 600;
// The pause between the full gauge and the end text of a list transfer.
inline constexpr int kReceiverEndPauseMs = 100;
// Unanswered requests repeated before a transfer gives up.
inline constexpr int kReceiverMaxRepeats = 10;
// Writes of one entry whose echo differs before a write gives up.
inline constexpr int kReceiverMaxRewrites = 5;

uint8_t FrameSum(const uint8_t* bytes, int n);
uint8_t FrameSum(const QByteArray& bytes);
// Address of entry n: 0 for entry 0, else n * 6 + 2.
int EntryAddress(int n);
// Entry number of an address: 0 for 0, else (address - 8) div 6 + 1.
int EntryNumber(int address);
QByteArray ReadEntryRequest(int n);
QByteArray WriteEntryRequest(int n, const std::array<uint8_t, 6>& entry);
QByteArray ReadNewCodeRequest();

// Channel r (1..4) of record 0: its time (byte 4 - r) and its mode text.
int ChannelTime(const RemoteRecord& settings, int channel);
QString ChannelModeText(const RemoteRecord& settings, int channel);

// What the link tells the receiver window (and its wizard).
class ReceiverView {
public:
    virtual ~ReceiverView() = default;
    virtual void FillRemoteGrid() = 0;
    virtual void FillChannelGrid() = 0;
    virtual void FillChannelModes() = 0;
    virtual void SetTraceLabel1(const QString& text) = 0;
    virtual void SetTraceLabel2(const QString& text) = 0;
    // The read and write buttons of the list.
    virtual void SetTransferButtonsEnabled(bool read, bool write) = 0;
    // The name dictionary's name of the record.
    virtual QString NameForRecord(int n) const = 0;
    // The wizard's hidden trace label.
    virtual void SetLearnTrace(const QString& text) { (void)text; }
    // A reply changed FourChannel: the channel offsets and the channels
    // shown follow the model.
    virtual void ReceiverModelChanged() {}
    // A transfer ended (completed, given up or cancelled), or the pause
    // after a list transfer's full gauge ran out.
    virtual void TransferEnded() {}
};

class ReceiverLink : public QObject {
public:
    explicit ReceiverLink(ReceiverView& view, QObject* parent = nullptr);
    ~ReceiverLink() override;

    bool WriteMode = false;
    bool TransferDone = true;
    bool FourChannel = false;
    // The Tag of SG_kan: a transfer of the channel settings alone runs.
    bool ChannelTransfer = false;
    // The model of the receiver that answered last (2 or 4 channels; 0
    // before any answer), and the model the list was made for (the
    // receiver it was read from or written to, the file it was opened from;
    // 0 while not known).
    int ReceiverChannels = 0;
    int ListChannels = 0;

    void RequestRemoteEntry(int n);
    void WriteRemoteEntry(int n);
    // One reply from the receive ring (called while more than 2 bytes wait
    // after the frame synchronisation).
    void ReceiveReceiverFrame();
    // The response time-out: repeats the request of a running transfer;
    // true (the link's time-out handling ends here).
    bool LinkTimedOut();
    // The port closed under a running transfer: it ends, a list read puts
    // back the list it cleared (the port's own message says why); the text
    // returned adds that it did not complete (a write: that the receiver
    // may hold part of it).
    QString LinkLost();
    // The transfer under way given up as one the receiver stopped answering
    // ("Odbiornik nie odpowiada."): a read's list back as it was, the
    // buttons back, CommState 0. Nothing when none runs.
    void GiveUpTransfer();

    // The window's commands.
    void BitBtnOdczytClick();                                   // "&Odczyt pilotów"
    void BitBtnZapisClick();                                    // "&Zapis pitotów"
    void BitBtnCancelClick();                                   // "&Przerwij"
    void BitBtnOdswClick();                                     // "O&dczyt czasów"
    void BitBtnTzapClick(const std::array<uint32_t, 4>& times); // "Z&apis czasów", channels 1..4
    void T1Timer();
    // The wizard's request; tag: the count shown in the trace label.
    void ReadNewRequest(int tag);

    int CountUnsynced() const;
    int CountWithSerial() const;
    void CompactTable();

    // The idle poll: on when the window shows.
    void StartPoll();
    void StopPoll();
    bool PollRunning() const { return t1_.isActive(); }
    // Good replies handled so far (the wizard tells an unanswered request by it).
    int RepliesSeen() const { return replies_; }
    // The end of a list transfer waits out its pause (the end text, idle).
    bool EndPending() const { return endPause_.isActive(); }

private:
    bool Send(const QByteArray& request);
    // Byte 0 of a reply names the model (x4: four channels).
    void TakeModel(uint8_t first);
    void HandleEntryReply(const uint8_t* b);
    // The entry reply answers no request under way: one answered already
    // (a late reply, the answer to its repeat), or an entry out of range.
    bool EntryReplyIsStale(const uint8_t* b) const;
    void HandleNewCode(const uint8_t* b);
    void HandleLearnStatus(const uint8_t* b);
    void EndOfTransfer(); // the full gauge, and after a pause the end text, CommState 0
    void EndAfterPause();
    // A transfer command while the pause runs: the end is shown first.
    void FinishPendingEnd();
    void GiveUp(const QString& text);
    // The transfer ends unfinished: a list read puts the list back.
    void EndUnfinished();
    void SetGauge(int progress, int max);
    void AdvanceGauge();

    ReceiverView& view_;
    // The list as it was when the list read started: a read given up for
    // want of answers puts it back (the user's cancel keeps what was read).
    std::unique_ptr<RemoteTableType> beforeRead_;
    int beforeReadChannels_ = 0;
    QTimer t1_;
    QTimer endPause_;
    int repeats_ = 0;
    int replies_ = 0;
    int askedEntry_ = -1; // the entry of the last read or write request
    int rewriteEntry_ = -1;
    int rewrites_ = 0;
};

} // namespace zel
