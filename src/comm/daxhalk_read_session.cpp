/*
 * Reads a panel's configuration or event memory window by window over the modem link.
 * SendReadRequest asks for a window and ReadReply takes the answer, which asks for the same window
 * again or moves on, so after the first request the replies drive the transfer. ReadUnit,
 * ReadWindow and FirstReadPending carry the position between the two. Configuration units gather
 * in g_read and reach the data set when the read completes; event bytes gather in
 * ModemRawEventRing and are merged into the event file at the end. CommState must be csSessionRead
 * for the dispatcher to bring read replies here.
 */
#include "comm/daxhalk_read_session.h"

#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/panel_read_image.h"
#include "comm/serial_port.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "events/event_files.h"

#include <algorithm>
#include <cstring>

namespace zel {

uint16_t ReadUnit = 0;
uint16_t ReadWindow = 0;
uint16_t MaxReadWindow = 3;
uint16_t ReadErrorCount = 0;
uint8_t FirstReadPending = 1;
QByteArray FirstReadData;
uint16_t EventStopUnit = 255;
int32_t NewestStoredEvent = -1;
std::array<uint8_t, 3072> ModemRawEventRing{};

namespace {

inline constexpr int kReadTimeoutMs = 8000;
inline constexpr int kDataStopUnit = 255;
// One past the last event unit, 127, so a read that starts at unit 64 stops once unit 127 is in.
inline constexpr int kWholeRingStop = 128;
inline constexpr int kAdrManUnitStart = 15 * kUnitBytes;

TransferBounds g_bounds(kReadFailureLimit); // failures since the last agreed window
// The configuration units of the running read: the data set takes them when
// the last one is in.
PanelReadImage g_read;

bool IsEventUnit(int nb) { return nb >= kFirstEventUnit && nb <= kLastEventUnit; }

QString ReadPass() { return QString::number(FirstReadPending ? 1 : 2); }

// Where the gauge stands before the window at ReadUnit.
int ProgressBeforeWindow()
{
    // A unit is worth 32 steps, 16 bytes for each of its two reads. An event read may start in
    // mid-ring, so its distance is counted from the stop unit and across the wrap: with stop 100
    // and ReadUnit 70, units 100..127 and 64..69 are done, (64 - 100 + 70) * 32 = 1088.
    if (!IsEventUnit(ReadUnit)) return ReadUnit * 32;
    if (ReadUnit >= EventStopUnit) return (ReadUnit - EventStopUnit) * 32;
    return (kFirstEventUnit - EventStopUnit + ReadUnit) * 32;
}

void SetGauge(int tag)
{
    LinkIndicators.G1Tag = tag;
    LinkStatus();
}

void GaugeFull()
{
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    LinkIndicators.G1Tag = LinkIndicators.G1Max;
    LinkStatus();
}

void RefreshShell()
{
    if (LinkHost* host = TheLinkHost()) host->RefreshAfterLoad();
}

// The newest stored event's address as this link records it: an offset in
// the 1024-byte event memory, at the start of a record. Anything else (an
// event file filled by another link, a damaged file) would send the read
// outside the event memory and never meet its stop unit: it is refused and
// the whole ring is read.
int32_t StoredNewestEventOffset()
{
    const int a = NewestEventAddress();
    if (a < 0) return -1;
    if (a > kEventMemoryBytes - kEventRecordSize || a % kEventRecordSize != 0) {
        TraceLine(QStringLiteral("ZDARZENIA - adres z pliku poza pamięcią zdarzeń: ") + HexText(uint32_t(a)) +
                  QStringLiteral(", odczyt całej pamięci"));
        SessionLog(LoadStr(kLogEventAddressText).arg(HexText(uint32_t(a))));
        return -1;
    }
    return a;
}

void StartDataRead()
{
    SetLastUnitFromPanelType();
    ReadUnit = 0;
    MaxReadWindow = kLargestWindow;
    FirstReadPending = 1;
    ReadErrorCount = 0;
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Tag = 0;
    LinkIndicators.G1Max = (LastUnit + 1) * 32;
    EventStopUnit = kDataStopUnit;
    NewestStoredEvent = -1;
    g_bounds.Restart();
    g_read.Begin();
}

// With a usable stored event the read starts in the unit that holds it, so that the first window
// can prove continuity: offset 512 gives 512 / 16 + 64 = unit 96. The stop unit is then the start
// unit, which means one turn of the ring; without such an event the read runs from 64 to 127.
void StartEventRead()
{
    MaxReadWindow = kLargestWindow;
    ModemRawEventRing.fill(0xFF);
    FirstReadPending = 1;
    EventStopUnit = kWholeRingStop;
    NewestStoredEvent = StoredNewestEventOffset();
    if (NewestStoredEvent >= 0) {
        ReadUnit = uint16_t(NewestStoredEvent / kUnitBytes + kFirstEventUnit);
        EventStopUnit = ReadUnit;
    } else {
        ReadUnit = kFirstEventUnit;
    }
    ReadErrorCount = 0;
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Tag = 0;
    LinkIndicators.G1Max = 2048;
    g_bounds.Restart();
}

void SendReadRequest(int nb, int wb)
{
    // Units 0 and 64 restart the whole read, so a repeat or a continuation passes 255 even when
    // ReadUnit itself is 0 or 64. The start also sets MaxReadWindow, which is why it comes before
    // the window is chosen.
    if (nb == 0) StartDataRead();
    else if (nb == kFirstEventUnit) StartEventRead();
    ReadWindow = MaxReadWindow;
    if ((nb >= 1 && nb <= LastUnit) || (nb > kFirstEventUnit && nb <= kLastEventUnit)) ReadUnit = uint16_t(nb);
    if (wb >= 0 && wb < 4) ReadWindow = uint16_t(wb);
    // The cap depends on the unit and is applied last, so even a forced window may come out
    // smaller; ReadReply compares the answer with this final value.
    ReadWindow = CapWindow(ReadUnit, uint8_t(ReadWindow));
    ProgressBlocks = WindowBytes(ReadWindow);

    SendRequestFrame(BuildRequestFrame(dhop::Read, uint8_t(ReadWindow), uint8_t(ReadUnit)), kReadTimeoutMs);
    TraceLine(QStringLiteral("ODCZYT ") + ReadPass() + QStringLiteral(", NB=") + HexText(ReadUnit) +
              QStringLiteral(" WB=") + QString::number(ReadWindow));
    if (ReadUnit < kFirstEventUnit)
        SessionLog(LoadStr(kLogReadingText) +
                   (FirstReadPending ? QStringLiteral(". . . . .          ") : QStringLiteral(" . . . . . . . . . ")));
    else
        SessionLog(LoadStr(kLogReadingEventsText) +
                   (FirstReadPending ? QStringLiteral(" . .       ") : QStringLiteral(" . . . . . ")));
}

// The merge comes before LoadEventFile so that the list shown already holds the new events. A
// failed merge still reloads the file, but reports an error in place of the success message.
void FinishEventRead()
{
    CommState = csSessionIdle;
    // A ring without an end marker gives nothing to merge: the event file
    // keeps what it holds rather than taking a stale buffer.
    bool stored = true;
    if (UnrollEventRing(ModemRawEventRing, EventBuffer)) stored = MergeEventsIntoFile(EventFileName, EventBuffer);
    LoadEventFile(EventFileName);
    if (LinkHost* host = TheLinkHost()) host->EventListChanged();
    SessionClearMemo();
    if (stored) {
        PendingInfoMessage = LoadStr(kEventListReadText);
        SessionLog(PendingInfoMessage);
    } else {
        // The panel was read but its events could not be kept.
        PendingErrorMessage = LoadStr(kReadEventsNotStoredText).arg(EventFileName);
        SessionLog(PendingErrorMessage);
    }
    ShowDeferredMessage();
}

void FinishDataRead()
{
    CommState = csSessionIdle;
    // PanelData receives the new units here; the identifier check below reads PanelData and so has
    // to follow.
    g_read.Apply();
    PendingInfoMessage = LoadStr(kPanelReadText);
    SessionClearMemo();
    SessionLog(PendingInfoMessage);
    // From here PanelDataCopy serves as the panel's known contents: a later write with this flag
    // set sends only the units that differ from it.
    UnsavedRead = true;
    RefreshShell();
    ShowDeferredMessage();
    if (!IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Panel), IdentifierKind::Panel)) {
        KeepComputerCode = true;
        ProposeNewCodes = true;
    }
}

// The two adr_man bytes of the confirmed unit 15 go into the image, and the
// write starts.
void StartHalkWriteFrom(const QByteArray& unit15)
{
    // Offset of adr_man inside unit 15, whose bytes start at 15 * 16 = 240 in the image. Both
    // bytes must fall inside the unit, or the copy would take them from beyond the data read.
    const int at = ParamLocation(adr_man) - kAdrManUnitStart;
    if (at < 0 || at + 1 >= kUnitBytes || unit15.size() < kUnitBytes)
        ThrowRange("adr_man lies outside unit 15");
    for (int i = 0; i < 2; ++i) {
        // Both images get the panel's value, so the two bytes do not count as a change when the
        // write compares them.
        PanelByte(kAdrManUnitStart + at + i) = uint8_t(unit15[at + i]);
        PanelDataCopy[size_t(kAdrManUnitStart + at + i)] = uint8_t(unit15[at + i]);
    }
    WriteRequested = false;
    RefreshShell();
    // The state changes before the request goes out, since the dispatcher hands replies to the
    // write engine only in csSessionWrite.
    CommState = csSessionWrite;
    SendModemWriteRequest(0);
}

void StoreEventData(const QByteArray& data)
{
    const int n = int(data.size());
    for (int i = 0; i < n; ++i) {
        // Offset in the event memory: byte 5 of a window at unit 66 lands at 2 * 16 + 5 = 37. Its
        // address word goes to 1024 + 2 * 37 = 1098, low byte first.
        const int a = (ReadUnit - kFirstEventUnit) * kUnitBytes + i;
        if (a < 0 || a >= kEventMemoryBytes) break;
        ModemRawEventRing[size_t(a)] = uint8_t(data[i]);
        ModemRawEventRing[size_t(kEventMemoryBytes + 2 * a)] = uint8_t(a & 0xFF);
        ModemRawEventRing[size_t(kEventMemoryBytes + 2 * a + 1)] = uint8_t(a >> 8);
        // The panel must still hold, at the same address, the newest event of the file. If the
        // value differs, -1 turns off the early stop at the end marker in ReadReply, and the read
        // goes on to its stop unit.
        if (a == NewestStoredEvent && i + kEventRecordSize <= n) {
            int32_t v = 0;
            std::memcpy(&v, data.constData() + i, sizeof v); // little-endian, as the file keeps it
            if (v != EventValue(0)) {
                TraceLine(QStringLiteral("ZDARZENIA - brak ciągłości"));
                NewestStoredEvent = -1;
            }
        }
    }
}

void StoreConfigurationData(const QByteArray& data)
{
    const int first = ReadUnit * kUnitBytes;
    const int end = std::min(int(LastUnit + 1) * kUnitBytes, kPanelDataSize);
    // A window may reach past LastUnit; the bytes beyond the configuration are cut off.
    const int n = std::min(int(data.size()), end - first);
    if (n > 0) g_read.Store(first, reinterpret_cast<const uint8_t*>(data.constData()), n);
}

void ReadReply()
{
    ReplyHeader h;
    // An incomplete header leaves the input untouched for a later call.
    if (!PeekReplyHeader(&h) || h.Wb() > kLargestWindow) return;
    const int n = WindowBytes(h.Wb());
    QByteArray reply;
    if (!TakeReply(n, &reply)) return;
    g_bounds.Answered();
    if (h.Wb() != ReadWindow) {
        // A reply for another window than the one asked cannot be taken.
        TraceLine(QStringLiteral("ODCZYT ") + ReadPass() + QStringLiteral(" - inne okno w odpowiedzi: WB=") +
                  QString::number(h.Wb()));
        ModemReadRetry();
        return;
    }
    const QByteArray data = reply.mid(kReplyHeaderBytes, n);
    TraceLine(QStringLiteral("ODCZYT ") + ReadPass() + QStringLiteral(" OK"));
    // Taken before ReadUnit moves on, because both gauge updates below count from the start of
    // this window.
    const int before = ProgressBeforeWindow();

    // The first read is only kept for comparison. The same unit is asked for again, and nothing is
    // stored until that second read agrees.
    if (FirstReadPending) {
        FirstReadData = data;
        SetGauge(before + n);
        FirstReadPending = 0;
        SessionAppend(QStringLiteral("OK."));
        SendModemReadRequest(255, 15);
        return;
    }
    // After a mismatch the newer data become the reference and FirstReadPending stays 0, so the
    // next read is compared with this one. Comparing only the first n bytes lets a longer earlier
    // read confirm a window that has since been made smaller.
    if (data != FirstReadData.left(n) || FirstReadData.size() < n) {
        FirstReadData = data;
        TraceLine(QStringLiteral("RD2<>RD1 !!!"));
        ModemReadRetry();
        return;
    }
    SessionAppend(QStringLiteral("OK."));
    g_bounds.Progress();

    // The confirmed unit 15 was read for a Halk write: it goes to the write engine and is not
    // stored as part of a read.
    if (PanelType < 80 && ReadUnit == 15 && ReadWindow == 0 && WriteRequested) {
        StartHalkWriteFrom(data);
        return;
    }
    if (ReadUnit <= LastUnit) StoreConfigurationData(data);
    if (IsEventUnit(ReadUnit)) StoreEventData(data);

    // An agreed window takes one failure off instead of clearing the count, so a line that fails
    // often still moves towards smaller windows.
    if (ReadErrorCount > 0) --ReadErrorCount;
    SetGauge(before + 2 * n);
    FirstReadPending = 1;
    const uint16_t windowStart = ReadUnit;
    TraceLine(QStringLiteral("ODCZYT - odczytano: ") + HexText(ReadUnit) + u'+' + QString::number(1 << ReadWindow));
    // A window of exponent w covers 2^w units: from unit 16 with window 3 the next is 24.
    ReadUnit = uint16_t(ReadUnit + (1 << ReadWindow));
    TraceLine(QStringLiteral("ODCZYT - następny: ") + HexText(ReadUnit) + QStringLiteral(" (last:") +
              HexText(EventStopUnit) + u')');

    // While continuity holds, the ring is tested after each agreed window. Once it can be unrolled
    // the end marker is in, and moving the stop to the next unit makes the test below end the
    // read. The ordered copy is dropped, as FinishEventRead unrolls again.
    if (NewestStoredEvent >= 0) {
        EventRing ordered{};
        if (UnrollEventRing(ModemRawEventRing, ordered)) {
            EventStopUnit = ReadUnit;
            TraceLine(QStringLiteral("ZDARZENIA - jast znacznik, koniec odczytu"));
        }
    }
    // The window must cross the stop unit from below, so a read that starts at its stop unit does
    // not end with its first window. This has to precede the wrap below: a ReadUnit of 128 turned
    // into 64 would never meet the stop at 128.
    if (IsEventUnit(windowStart) && windowStart < EventStopUnit && ReadUnit >= EventStopUnit) {
        GaugeFull();
        AfterSessionPause([] { GuardedStep(FinishEventRead); });
        return;
    }
    if (ReadUnit > kLastEventUnit) ReadUnit = kFirstEventUnit;
    if (ReadUnit > LastUnit && ReadUnit < kFirstEventUnit) {
        GaugeFull();
        AfterSessionPause([] { GuardedStep(FinishDataRead); });
        return;
    }
    SendModemReadRequest(255, 15);
}

} // namespace

void SendModemReadRequest(int nb, int wb)
{
    GuardedStep([&] { SendReadRequest(nb, wb); });
}

void MarkFirstReadPending()
{
    // Without this the first reply would be compared with data left from an earlier window.
    FirstReadPending = 1;
    g_bounds.Restart();
}

void ModemReadReply()
{
    // During the pause before a finish step replies are not processed, so a late one cannot
    // restart the transfer.
    if (SessionPauseRunning()) return;
    GuardedStep(ReadReply);
}

void ModemReadRetry()
{
    SessionLog(LoadStr(kLogRepeatText));
    // May lower MaxReadWindow, which the request below then uses. FirstReadPending is left alone,
    // so a failed confirming read does not discard the first one.
    CountFailure(ReadErrorCount, 2, MaxReadWindow);
    if (!g_bounds.Failure()) {
        AbandonSessionTransfer(LoadStr(kReadAbandonedText));
        return;
    }
    SendModemReadRequest(255, MaxReadWindow);
}

void ModemReadRefused(uint8_t errorCode)
{
    // Refusal returns false when the session has to end over the password; other refusals count as
    // ordinary failures through ModemReadRetry.
    if (!g_bounds.Refusal(errorCode)) {
        AbandonSessionTransfer(PasswordRefusedText());
        return;
    }
    ModemReadRetry();
}

// Forgets the transfer's position, counts and gathered data; nothing is sent, and the data set and
// event file stay as they are.
void ResetReadSession()
{
    ReadUnit = 0;
    ReadWindow = 0;
    MaxReadWindow = 3;
    ReadErrorCount = 0;
    FirstReadPending = 1;
    FirstReadData.clear();
    EventStopUnit = 255;
    NewestStoredEvent = -1;
    ModemRawEventRing.fill(0);
    g_bounds.Restart();
    g_read.Begin();
}

} // namespace zel
