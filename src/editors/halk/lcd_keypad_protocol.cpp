/*
 * Moves a keypad image over the serial line in blocks of four bytes, one request at a time.
 * StartLcdTransfer sends the first request; each accepted reply advances LcdTransferAddress and
 * sends the next one from within HandleLcdReply. A read runs from address 0 to kLcdLastRequest; a
 * write first reads block 0, then sends the blocks from 4 on and closes with a poll. CommState,
 * LcdTransferAddress and LcdKeypadNumber together are the whole state of a transfer, so they must
 * be set before a request goes out.
 */
#include "editors/halk/lcd_keypad_protocol.h"

#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <algorithm>

namespace zel {

// Keypad of the running transfer, kept apart from the tab selected on the page, so changing tabs
// does not redirect the blocks still to come.
uint16_t LcdKeypadNumber = 1;

// ---- Packets ----------------------------------------------------------------

uint8_t LcdCheck(const QByteArray& commandAndPayload)
{
    if (commandAndPayload.isEmpty()) return 0x59;
    // The low four bits of the command give the payload length. The sum runs from the last payload
    // byte back to the command, and a text shorter than announced is summed as far as it goes.
    const int n = uint8_t(commandAndPayload[0]) & 0x0F;
    const int last = std::min(n, int(commandAndPayload.size()) - 1);
    uint8_t acc = 0x59;
    for (int i = last; i >= 0; --i) {
        // Rotates left by one bit, then adds 13 and the byte, modulo 256. For the single byte
        // 0x10: 0x59 becomes 0xB2, then 0xBF, then 0xCF.
        acc = uint8_t((acc << 1) | (acc >> 7));
        acc = uint8_t(acc + 13 + uint8_t(commandAndPayload[i]));
    }
    return acc;
}

QByteArray BuildLcdPacket(uint8_t command, uint16_t address, const QByteArray& data)
{
    // An unknown command gives an empty packet. Otherwise the order is start byte, command,
    // address with the low byte first (0x0104 goes out as 04 01), data and check; the start byte
    // is not part of the check.
    if (command != kLcdRead && command != kLcdWrite && command != kLcdPoll) return {};
    QByteArray body(1, char(command));
    if (command != kLcdPoll) {
        body += char(address & 0xFF);
        body += char(address >> 8);
    }
    // Data is cut or padded with zeros to four bytes, so a write packet has nine bytes.
    if (command == kLcdWrite) body += data.left(4).leftJustified(4, '\0');
    return QByteArray(1, char(kLcdPacketStart)) + body + char(LcdCheck(body));
}

namespace {

bool IsReply(uint8_t command) { return command == kLcdData || command == kLcdAck || command == kLcdPoll; }

} // namespace

// Changes its argument: the text is cut to the capacity and everything up to the first start byte
// is removed, so that index 0 is the command afterwards. A text without a start byte is taken to
// begin with the command.
bool CheckLcdPacket(QByteArray& text, int capacity)
{
    text.truncate(std::max(0, capacity));
    const qsizetype start = text.indexOf(char(kLcdPacketStart));
    if (start >= 0) text.remove(0, start + 1);
    if (text.isEmpty() || !IsReply(uint8_t(text[0]))) return false;
    const int n = uint8_t(text[0]) & 0x0F;
    // Needed are the command, n payload bytes and the check byte.
    if (text.size() < n + 2) return false;
    return uint8_t(text[n + 1]) == LcdCheck(text.left(n + 1));
}

// ---- The transfer -----------------------------------------------------------

namespace {

void Send(const QByteArray& packet)
{
    LinkPort* link = ActiveLink();
    if (!link) {
        TraceLine(QStringLiteral("LCD: brak łącza"));
        return;
    }
    // Clears out what is still unread, so that an old reply is not taken for the answer to this
    // request.
    link->DropInput();
    TraceFrame(QStringLiteral("LCD Tx: "), packet);
    link->SerialSend(packet);
}

// The transfer ends: CommState 0, the result text, even parity again.
void EndTransfer(const QString& message)
{
    StopLinkTimeout();
    if (LinkPort* link = ActiveLink()) link->DropInput();
    CommState = csIdle;
    PendingInfoMessage = message;
    ShowDeferredMessage();
    SetParityEven();
}

// What the bytes at the read index hold.
struct Scan {
    enum Kind { Nothing, Partial, Packet } kind = Nothing;
    int skip = 0;        // bytes before the packet (or before what may become one)
    int length = 0;      // bytes of the packet
    uint8_t command = 0;
    QByteArray payload;
};

// Looks for the first valid reply without consuming anything. A start byte with no valid reply
// behind it is passed over and the search goes on at the next one, so a stray 0xFF does not hide a
// packet.
Scan ScanUnread(const QByteArray& text)
{
    Scan s;
    qsizetype at = 0;
    while ((at = text.indexOf(char(kLcdPacketStart), at)) >= 0) {
        s.skip = int(at);
        if (at + 1 >= text.size()) {
            s.kind = Scan::Partial;
            return s;
        }
        const uint8_t command = uint8_t(text[at + 1]);
        if (IsReply(command)) {
            const int n = command & 0x0F;
            // Start, command and check add three bytes to the payload: a reply with low nibble 4
            // needs 7, and with only 5 there it is partial.
            if (text.size() - at < n + 3) {
                s.kind = Scan::Partial; // the rest is on its way
                return s;
            }
            QByteArray candidate = text.mid(at, n + 3);
            if (CheckLcdPacket(candidate, kLcdTextCapacity)) {
                s.kind = Scan::Packet;
                s.length = n + 3;
                s.command = command;
                // CheckLcdPacket has removed the start byte, so the payload begins at index 1.
                s.payload = candidate.mid(1, n);
                return s;
            }
        }
        ++at; // no packet begins at this 0xFF
    }
    // With no candidate left all bytes are to be skipped, which lets the caller's loop move on.
    s.skip = int(text.size());
    return s;
}

void Gauge(uint16_t address)
{
    LinkIndicators.G1Progress = address;
}

// What a packet means to the transfer in its present step.
enum class Step { Take, Stray };

// Allows one kind of reply per step. A write expects data at address 0, an acknowledgement for
// each block up to kLcdLastRequest and a poll after that.
Step Classify(uint8_t command)
{
    if (CommState == csLcdRead) return command == kLcdData ? Step::Take : Step::Stray;
    if (LcdTransferAddress == 0) return command == kLcdData ? Step::Take : Step::Stray; // the version read
    if (LcdTransferAddress <= kLcdLastRequest) return command == kLcdAck ? Step::Take : Step::Stray;
    return command == kLcdPoll ? Step::Take : Step::Stray; // the closing poll
}

LcdReplyOutcome TakeReadBlock(LinkPort& link, const QByteArray& payload)
{
    const int k = LcdKeypadNumber;
    for (int i = 0; i < 4; ++i) LcdImageByte(k, LcdTransferAddress + i) = uint8_t(payload[i]);
    link.DropInput();
    Gauge(LcdTransferAddress);
    // Advanced before the next request is sent, so that the address names the request now due if
    // it has to be repeated.
    LcdTransferAddress = uint16_t(LcdTransferAddress + 4);
    StopLinkTimeout();
    if (LcdTransferAddress <= kLcdLastRequest) {
        SendLcdReadRequest(LcdTransferAddress);
        return LcdReplyOutcome::Accepted;
    }
    UnsavedKeypadRead = true;
    EndTransfer(LoadStr(kLcdKeypadReadText).arg(k) + u'\n' + LcdVersionText(k));
    return LcdReplyOutcome::Finished;
}

LcdReplyOutcome TakeWriteStep(LinkPort& link, uint8_t command, const QByteArray& payload)
{
    const int k = LcdKeypadNumber;
    if (LcdTransferAddress == 0) {
        // The version read that opens a write: bytes 1..3 take the keypad's own.
        for (int i = 1; i < 4; ++i) LcdImageByte(k, i) = uint8_t(payload[i]);
        link.DropInput();
        StopLinkTimeout();
        // Must leave 0 before the call, as SendLcdWriteRequest sends a read while the address is
        // 0. Writing starts at 4, so bytes 0..3 are not sent.
        LcdTransferAddress = 4;
        SendLcdWriteRequest(LcdTransferAddress);
        return LcdReplyOutcome::Accepted;
    }
    if (command == kLcdAck) {
        link.DropInput();
        Gauge(LcdTransferAddress);
        LcdTransferAddress = uint16_t(LcdTransferAddress + 4);
        StopLinkTimeout();
        SendLcdWriteRequest(LcdTransferAddress); // the next block, or the poll after the last
        return LcdReplyOutcome::Accepted;
    }
    // Data and acknowledgements are dealt with above, so only the closing poll arrives here.
    EndTransfer(LoadStr(kLcdKeypadWrittenText).arg(k));
    return LcdReplyOutcome::Finished;
}

} // namespace

void SendLcdReadRequest(uint16_t address) { Send(BuildLcdPacket(kLcdRead, address)); }

void SendLcdWriteRequest(uint16_t address)
{
    // A repeated request takes the same path, so the step is chosen from the state: a read at 0, a
    // poll beyond the last block, a write in between.
    if (LcdTransferAddress == 0) {
        SendLcdReadRequest(address);
        return;
    }
    if (address > kLcdLastRequest) {
        SendLcdPoll();
        return;
    }
    QByteArray data(4, '\0');
    // Taken from the image at the moment of sending, so a repeat carries its present contents.
    for (int i = 0; i < 4; ++i) data[i] = char(LcdImageByte(LcdKeypadNumber, address + i));
    Send(BuildLcdPacket(kLcdWrite, address, data));
}

void SendLcdPoll() { Send(BuildLcdPacket(kLcdPoll)); }

bool StartLcdTransfer(bool write, int keypad)
{
    if (CommState != csIdle) return false;
    LcdImage(keypad); // the keypad number is bounded before anything changes
    // The keypad is on the RS-232 line of the panel link.
    if (ModemPortSettings.Open) {
        ShowError(LoadStr(kLcdKeypadModemText));
        return false;
    }
    if (!RsPortSettings.Open) {
        // OpenLink reports through the Open flag, which is tested again before any transfer state
        // is changed.
        OpenLink(RsPortSettings, true);
        if (!RsPortSettings.Open) return false;
    }
    // The transfer runs without parity; EndTransfer sets even parity again.
    SetParityNone();
    CommState = write ? csLcdWrite : csLcdRead;
    LinkIndicators.G1Tag = -1;
    LinkIndicators.G1TextVisible = true;
    LinkIndicators.G1Max = kLcdGaugeEnd;
    LinkIndicators.G1Progress = 0;
    LcdTransferAddress = 0;
    LcdKeypadNumber = uint16_t(keypad);
    if (write) SendLcdWriteRequest(0);
    else SendLcdReadRequest(0);
    LinkStatus();
    return true;
}

LcdReplyOutcome HandleLcdReply()
{
    LinkPort* link = ActiveLink();
    if (!link || (CommState != csLcdRead && CommState != csLcdWrite)) return LcdReplyOutcome::Waiting;
    // Nothing that came before the request went out can answer it.
    if (!link->LastRequestWritten()) {
        link->DropInput();
        return LcdReplyOutcome::Waiting;
    }
    QByteArray passed;
    // Consumes n bytes and collects them, so that skipped bytes are traced as one frame.
    const auto pass = [&](int n) {
        QByteArray bytes(n, '\0');
        link->RxRead(reinterpret_cast<uint8_t*>(bytes.data()), n);
        passed += bytes;
    };
    const auto tracePassed = [&] {
        if (!passed.isEmpty()) TraceFrame(QStringLiteral("LCD Rx pominięte: "), passed);
    };
    for (;;) {
        const int available = link->RxAvailable();
        if (available == 0) break;
        QByteArray text(std::min(available, kLcdTextCapacity), '\0');
        // Only looks at the bytes; a partial reply stays in the buffer and is scanned again when
        // more has come.
        link->RxPeek(reinterpret_cast<uint8_t*>(text.data()), int(text.size()));
        const Scan s = ScanUnread(text);
        if (s.skip > 0) pass(s.skip);
        if (s.kind == Scan::Partial) break; // a short reply: wait for the rest, or the time-out repeats
        if (s.kind == Scan::Nothing) continue;
        const QByteArray packet = text.mid(s.skip, s.length);
        if (Classify(s.command) == Step::Stray) {
            // A frame of another kind never moves the transfer on.
            tracePassed();
            passed.clear();
            TraceFrame(QStringLiteral("LCD Rx obca ramka: "), packet);
            QByteArray dropped(s.length, '\0');
            link->RxRead(reinterpret_cast<uint8_t*>(dropped.data()), s.length);
            continue;
        }
        tracePassed();
        TraceFrame(QStringLiteral("LCD Rx: "), packet);
        // The accepted packet is still unread here: the step functions drop it together with
        // anything behind it, and work on the copied payload.
        return CommState == csLcdRead ? TakeReadBlock(*link, s.payload) : TakeWriteStep(*link, s.command, s.payload);
    }
    tracePassed();
    return LcdReplyOutcome::Waiting;
}

// Puts back the starting values only; CommState and the images are left as they are.
void ResetLcdKeypadTransfer()
{
    LcdKeypadNumber = 1;
    LcdTransferAddress = 0;
}

} // namespace zel
