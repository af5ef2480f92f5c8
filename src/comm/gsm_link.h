#pragma once
// The GSM module link (Trevo, and the smaller Paskor): the "$" frames of
// hexadecimal digits with their check, identify, login, the status polls,
// block reads and writes, the 500 ms tick that paces and repeats every
// request, and the search for the module's serial speed. Widget-free: the
// engine talks to the port through LinkPort, keeps time through GsmLinkClock
// and tells the module window what it shows through GsmLinkView.
//
// Where this link is stricter than the module's own protocol:
// - a reply carries no address, so it is taken only for the request on the
//   line: a reply that comes before that request was written (or sooner
//   than the wire can carry it) answers an earlier sending and is dropped,
//   never stored as the next block or counted as its acknowledgement. The
//   next block goes out as soon as an answer is taken. When a sending was
//   left unanswered (an answer lost, or late) and one more answer comes in
//   the pause after the last block, a late answer may have been taken for
//   a later block: the transfer goes back to the block after the one that
//   was sent again (at most kGsmBlockRepeats times, then it ends with a
//   message). So it does, before it ends, when a frame is not taken (come
//   too soon, damaged) after such a block: that frame may have been the
//   block's own answer, the late one taken in its place. The answers are
//   told apart by what was sent and received, never by how soon the
//   program got to them;
// - a frame that had begun to arrive when a block request went out is no
//   answer to it; an answer that no sending owed (a reply sent twice),
//   coming while a block is asked for or in the pause after the last
//   block, means a later block may have taken an answer meant for the one
//   before: the whole transfer goes again (at most kGsmBlockRepeats times);
// - a block that stays unanswered is sent again at most kGsmBlockRepeats
//   times; then the module, silent at the speed it answered at, is
//   identified and logged in again and the transfer goes on at that block.
//   It ends with a message and CommState idle when the module has not
//   logged in again within kGsmReturnTicks ticks, or comes back with
//   another version. No speed search runs while a transfer waits;
// - data replies and acknowledgements are not taken while the module is
//   not logged in;
// - a "$" whose line end does not come within the longest frame is dropped,
//   and a reply shorter than its code needs is refused;
// - only a login-accepted reply logs the module in (a status reply does not);
// - the module is asked about a read at most once a login: a login accepted
//   while the question is open asks nothing more;
// - the login, every block that carries the communication code, the service
//   password, the SIM PIN or the programming code, go to the trace with
//   those bytes masked;
// - a reopening of the link by the main window (or a data file opened) ends
//   a transfer that runs, with a message, instead of resuming it later;
// - every speed is tried for four silent ticks (2 s), the first one as
//   long as the others.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <vector>

namespace zel {

class LinkPort;

// ---- frames ----------------------------------------------------------------

// The check byte of a frame: 255 minus the sum of the digits' codes.
uint8_t GsmCheckByte(const QByteArray& digits);
// "$", the payload in upper-case hex digits, the check byte, CR LF.
QByteArray GsmFrame(const QByteArray& payload);
// The longest frame a module sends: a 50-byte identification reply.
inline constexpr int kGsmLongestFrame = 1 + 2 * 50 + 2 + 2;

// Command and reply codes.
enum : uint8_t {
    kGsmIdentify = 0x00,
    kGsmLogin = 0x01,
    kGsmReadBlock = 0x03,
    kGsmWriteBlock = 0x04,
    kGsmShortStatus = 0x05,
    kGsmLongStatus = 0x0D,
    kGsmVersionReply = 0x80,
    kGsmLoginAccepted = 0x81,
    kGsmLoginAcceptedToo = 0xFF,
    kGsmLoginRefused = 0x82,
    kGsmDataReply = 0x83,
    kGsmWriteAck = 0x84,
    kGsmShortStatusReply = 0x85,
    kGsmLongStatusReply = 0x8D,
};

// The shortest payload (code included) each reply needs; 0 for a code
// the link does not know.
int GsmReplyMinimum(uint8_t code);

// ---- versions ----------------------------------------------------------------

// Versions compare as plain texts.
bool GsmVersionSupported(const QString& v);
bool IsSmallGsmVersion(const QString& v); // "1.xx" and below "4.00"
// Last block of a transfer for the version: 63, or 4, 6, 9.
int GsmLastBlockFor(const QString& v);

// Image bytes that are secrets of the module (codes, passwords, PIN) in the
// layout of a larger or smaller module.
struct GsmSecretRange {
    int offset, length;
};
const std::vector<GsmSecretRange>& GsmSecretBytes(bool smallModule);

// ---- the link ----------------------------------------------------------------

inline constexpr int kGsmTickMs = 500;
inline constexpr int kGsmBlockRepeats = 5;
inline constexpr int kGsmSpeedStepTicks = 4;
// Ticks a transfer waits for its module to be identified and logged in again.
inline constexpr int kGsmReturnTicks = 10;

// The window's 500 ms Timer1 and the pause at the end of a transfer.
class GsmLinkClock {
public:
    virtual ~GsmLinkClock() = default;
    // Timer1 (re)started: the next tick a full period from now.
    virtual void StartTick() = 0;
    virtual void StopTick() = 0;
    virtual bool TickRunning() const = 0;
    // The pause of 500 ms at the end of a transfer: EndOfTransferPause() of
    // the engine runs when it has passed.
    virtual void StartEndPause() = 0;
    virtual void StopEndPause() = 0;
};

// What the module window shows and decides for the link.
class GsmLinkView {
public:
    virtual ~GsmLinkView() = default;
    virtual void ApplyModuleVersion(const QString& version) = 0;
    virtual void ShowModuleStatus() = 0;
    virtual void ShowShortStatus(const QByteArray& payload) = 0;
    virtual void ShowLongStatus(const QByteArray& payload) = 0;
    // The six characters of the login (ModuleLoginCode).
    virtual QByteArray ModuleLoginCode() const = 0;
    // The module accepted the login: may the read of the whole module start
    // (the user's rights; the user is asked first when a data set he may be
    // about to write is open)?
    virtual bool MayReadAfterLogin() = 0;
    // A transfer ended: the page in view filled again (done) or a message
    // (failed, with its text).
    virtual void TransferDone(bool read) = 0;
    virtual void TransferFailed(const QString& message) = 0;
    // The 500 ms tick ran (the window's diagnostic text).
    virtual void Ticked() {}
};

class GsmLink {
public:
    GsmLink(GsmLinkClock& clock, GsmLinkView& view);

    // Link state (names of the module window, Part of the link).
    QString ModuleVersion;
    QString ModuleIdentity;
    bool ModuleLoggedIn = false;
    int ReadBlockIndex = -1;
    int WriteBlockIndex = -1;
    int SilentTicks = 0;
    QString DataVersion;
    int TimerTag = 0; // liveness count (the Tag of Timer1)
    int GsmLastBlock = 63;
    uint8_t GsmStatusToggle = 0;

    // The version whose layout the bytes on the line follow: the connected
    // module's, or while none is connected the data's.
    QString LayoutVersion() const { return ModuleVersion.isEmpty() ? DataVersion : ModuleVersion; }
    // The version whose layout the pages and codecs show the data in: the
    // data's own (a data file or a transfer gave it one), else the connected
    // module's. Data of another module stay in their layout until they are
    // read over.
    QString PagesVersion() const { return DataVersion.isEmpty() ? ModuleVersion : DataVersion; }
    // The port closed under the link: the module is no longer connected,
    // and a transfer in progress ends at once (the text the port's message
    // adds: it did not complete).
    QString PortLost();
    // The port closed by the program or the user: the module is no longer
    // connected (a transfer waits for it to log in again, as for a silent
    // module).
    void PortClosed();
    bool Transferring() const { return ReadBlockIndex >= 0 || WriteBlockIndex >= 0; }

    // Timer1Timer.
    void Tick();
    // Takes every complete frame of the receive ring (ReceiveGsmFrames).
    void ReceiveGsmFrames();
    // One good reply.
    void HandleGsmReply(const QByteArray& payload);

    // The transfer entry points (BBrdClick, BBwrClick, BitBtn3Click). Start
    // returns false when nothing starts (not logged in, a transfer runs, or
    // a write of data of another known version than the module's; that one
    // after the message). Data without a version are written to the module
    // and take its version.
    bool StartRead();
    bool StartWrite();
    void Cancel();
    // The link was opened anew (OpenLink): the module is unidentified; a
    // transfer that runs ends with a message.
    void LinkOpened();
    // The end-of-transfer pause has passed.
    void EndOfTransferPause();
    // The window goes: the transfer ends, CommState idle, timers off.
    void Shutdown();


private:
    void SendGsmFrame(const QByteArray& payload, int blockForMask);
    void SendIdentify();
    void SendLogin();
    void SendStatusRequest();
    void SendBlockRead(int block);
    void SendBlockWrite(int block);
    void FinishTransfer(bool read);
    void FailTransfer(const QString& message);
    // Ends the transfer under way (its end pause too), with a trace line.
    void EndTransfer(const QString& traceLine);
    // The reply (of replyChars on the wire) answers the block request on
    // the line (of requestChars).
    bool ReplyIsForRequestOnLine(int requestChars, int replyChars);
    // A frame that is not taken came (a bad check, too short, an answer of
    // an earlier sending): it was the answer of one sending.
    void NoteSpentFrame();
    // A good answer came that is not taken for the request on the line.
    void NoteRefusedAnswer();
    // The transfer goes back to block `from` (a late or doubled answer may
    // have been taken for a block from there on).
    void GoBackTo(int from, bool read);
    // A block request went out (its time and what the ring held then).
    void NoteRequestSent();
    // An answer came in the pause after the last block.
    void AnswerAfterLastBlock();
    void StartTransferCounters();
    int TransferBlock() const { return ReadBlockIndex >= 0 ? ReadBlockIndex : WriteBlockIndex; }
    LinkPort* Port() const;

    GsmLinkClock& clock_;
    GsmLinkView& view_;
    // Sendings of the transfer not answered by any frame yet (an answer
    // lost on the way stays counted); the first block whose answer may
    // have been a late one of an earlier sending (-1: none), and how often
    // the transfer went back to it.
    int unanswered_ = 0;
    int recheckFrom_ = -1;
    // A frame came that was not taken while a block from recheckFrom_ on
    // may have taken a late answer: those blocks go again before the end.
    bool doubtful_ = false;
    int rechecks_ = 0;
    int repeats_ = 0;
    // Ticks the transfer has waited for the module to log in again, and
    // the module version it runs with.
    int returnTicks_ = 0;
    QString transferVersion_;
    bool asking_ = false; // the question after a login is open
    QElapsedTimer sentAt_;
    // Unread bytes the ring held when the last block request went out: a
    // frame that begins among them came before that request and cannot
    // answer it (however late the program gets to it), and whether the
    // frame being handled is one of them.
    int bytesBeforeRequest_ = 0;
    bool frameBeforeRequest_ = false;
    bool ending_ = false; // the end-of-transfer pause runs
    bool endingRead_ = false;
};

} // namespace zel
