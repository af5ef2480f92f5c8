/*
 * Writes the changed units of PanelData to the panel and verifies each window by reading it back.
 * StartWrite marks the units in ChangedUnits, NextWriteWindow picks the lowest marked ones, and
 * WritePhase leads a window through write, commit and read-back. Replies drive the sequence:
 * WriteReply sets the next phase and sends the next request, and VerifyReply clears the marks once
 * the data match. When no mark is left, an end request closes the write. SendModemWriteRequest(0)
 * starts it all, with CommState already at csSessionWrite so that replies are routed here.
 */
#include "comm/daxhalk_write_session.h"

#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstring>

namespace zel {

std::array<bool, 64> ChangedUnits{};
uint16_t WriteUnit = 0;
uint16_t WriteWindow = 3;
uint16_t MaxWriteWindow = 3;
uint16_t WriteErrorCount = 0;
uint8_t WritePhase = 1;

namespace {

inline constexpr int kWriteTimeoutMs = 15000;
inline constexpr int kGaugePerUnit = 48;
// Halk from type 6 on: two image bytes a full write sends as "3" "3".
inline constexpr int kFullWriteMarkAt = 826;

TransferBounds g_bounds(kWriteFailureLimit); // failures since the last verified window

void RefreshShell()
{
    if (LinkHost* host = TheLinkHost()) host->RefreshAfterLoad();
}

void ShowWriteTableIfAny()
{
    if (LinkHost* host = TheLinkHost()) host->ShowWriteTable();
}

void SetGauge(int tag)
{
    LinkIndicators.G1Tag = tag;
    LinkStatus();
}

// The gauge follows from the marks still set: with 10 units marked at the start the maximum is
// 480, and after a window of 4 is verified it stands at 480 - 48 * 6 = 192.
int UnitsDoneGauge() { return LinkIndicators.G1Max - kGaugePerUnit * CountChangedUnits(); }

void MarkAllUnits()
{
    for (int u = 0; u <= LastUnit && u < int(ChangedUnits.size()); ++u) ChangedUnits[size_t(u)] = true;
}

bool AskYes(const QString& question)
{
    return ShowMessage(MsgKind::Confirmation, question, MsgButtons::YesNo) == MsgResult::Yes;
}

// The start of a write; false when it does not go ahead (CommState 9).
bool StartWrite()
{
    if (!UnsavedRead) {
        // The state is idle while the question is open, so replies arriving meanwhile are not
        // given to the write engine. It goes back to csSessionWrite only after a yes.
        CommState = csSessionIdle;
        // The panel's own data are not known: all of them are replaced.
        if (AskBeforeDestroying(LoadStr(kWriteAllText)) != MsgResult::Yes) return false;
        CommState = csSessionWrite;
    }
    SessionAppend(LoadStr(kLogWriteStartText));
    SetLastUnitFromPanelType();
    if (PanelType >= 6 && PanelType <= 15 && !UnsavedRead) {
        // The marks go into PanelData itself, because WindowData sends from there and VerifyReply
        // compares against it.
        PanelByte(kFullWriteMarkAt) = '3';
        PanelByte(kFullWriteMarkAt + 1) = '3';
    }
    ChangedUnits.fill(false);
    // With the panel's contents known, only units that differ from PanelDataCopy are marked: a
    // difference at byte 250 marks unit 250 / 16 = 15. Otherwise the whole configuration is sent.
    if (UnsavedRead) {
        const int end = std::min((LastUnit + 1) * kUnitBytes, kPanelDataSize);
        for (int i = 0; i < end; ++i)
            if (PanelData[size_t(i)] != PanelDataCopy[size_t(i)]) ChangedUnits[size_t(i / kUnitBytes)] = true;
    } else {
        MarkAllUnits();
    }
    ShowWriteTableIfAny();
    WriteUnit = 0;
    // Has to be set before NextWriteWindow, which limits its choice to MaxWriteWindow.
    MaxWriteWindow = kLargestWindow;
    WriteWindow = kLargestWindow;
    NextWriteWindow(WriteWindow, WriteUnit);
    // No unit is marked, so the data are the same as the panel's. The user may still have
    // everything written; a no leaves the session idle.
    if (WriteUnit > LastUnit) {
        CommState = csSessionIdle;
        if (!AskYes(LoadStr(kSameDataText) + u'\r' + LoadStr(kWriteAllText)))
            return false;
        CommState = csSessionWrite;
        MarkAllUnits();
        ShowWriteTableIfAny();
        WriteUnit = 0;
        WriteWindow = kLargestWindow;
    }
    WritePhase = 1;
    WriteErrorCount = 0;
    g_bounds.Restart();
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Tag = 0;
    // Counted last, when the marks are final, since UnitsDoneGauge measures against this maximum.
    LinkIndicators.G1Max = kGaugePerUnit * CountChangedUnits();
    return true;
}

QByteArray WindowData()
{
    const int first = WriteUnit * kUnitBytes;
    const int n = WindowBytes(WriteWindow);
    PanelByte(first + n - 1); // the whole window lies inside the image
    return QByteArray(reinterpret_cast<const char*>(PanelData.data() + first), n);
}

void SendWriteRequest(int nb)
{
    // Only unit 0 starts a write. When the user declines, no frame is sent.
    if (nb == 0 && !StartWrite()) return;
    ProgressBlocks = kUnitBytes;
    // WritePhase indexes kOps, which has entries for 1..4; anything else falls back to the write
    // step.
    if (WritePhase == 0 || WritePhase > 4) WritePhase = 1;
    // Other values, such as 255 or the LastUnit + 1 of the end request, leave the current unit as
    // it is.
    if (nb >= 1 && nb <= LastUnit) WriteUnit = uint16_t(nb);
    static const uint8_t kOps[] = {0, dhop::Write, dhop::Commit, dhop::Read, dhop::End};
    // Both the write and the commit request carry the window's data; the read-back and the end
    // request carry none.
    const QByteArray data = WritePhase <= 2 ? WindowData() : QByteArray();
    SendRequestFrame(BuildRequestFrame(kOps[WritePhase], uint8_t(WriteWindow), uint8_t(WriteUnit), data),
                     kWriteTimeoutMs);
    TraceLine(QStringLiteral("ModemWr: ") + QString::number(WritePhase) + QStringLiteral(", NB=") + HexText(WriteUnit) +
              QStringLiteral(" WB=") + QString::number(WriteWindow));
    switch (WritePhase) {
    case 1: SessionLog(LoadStr(kLogWritingText) + QStringLiteral(" . . . . .          ")); break;
    case 2: SessionLog(LoadStr(kLogWritingText) + QStringLiteral(" . . . . . . . . . .")); break;
    case 3: SessionLog(LoadStr(kLogVerifyingText) + QStringLiteral(" . . . . .")); break;
    default: SessionLog(LoadStr(kLogWriteEndText) + QStringLiteral(". . . .")); break;
    }
}

void FinishWrite()
{
    CommState = csSessionIdle;
    PendingInfoMessage = LoadStr(kPanelWrittenText);
    // Each window sent was verified and copied to PanelDataCopy, so the next write can compare
    // against it and send only the differences.
    UnsavedRead = true;
    SessionClearMemo();
    SessionLog(PendingInfoMessage);
    ShowDeferredMessage();
    if (!IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Panel), IdentifierKind::Panel)) {
        KeepComputerCode = true;
        ProposeNewCodes = true;
    }
}

// An answer that names another window or unit belongs to some other request and must not advance
// this one.
bool SameWindow(const ReplyHeader& h) { return h.Wb() == WriteWindow && h.Nb() == WriteUnit; }

void VerifyReply(const ReplyHeader& h)
{
    if (!SameWindow(h)) {
        TraceLine(QStringLiteral("RxRD: bad WB or NB"));
        ModemWriteRetry();
        return;
    }
    const int n = WindowBytes(h.Wb());
    QByteArray reply;
    if (!TakeReply(n, &reply)) return;
    const int first = WriteUnit * kUnitBytes;
    PanelByte(first + n - 1);
    // Compared with the image as it is now, so a byte edited after it was sent also fails here and
    // the window is written again.
    if (std::memcmp(reply.constData() + kReplyHeaderBytes, PanelData.data() + first, size_t(n)) != 0) {
        TraceLine(QStringLiteral("RxRd: WR<>RD"));
        ModemWriteRetry();
        return;
    }
    SessionAppend(QStringLiteral("OK."));
    // The marks are cleared only after the comparison; until then a failure leaves the units due
    // for writing.
    ClearWrittenUnits(h.Wb(), h.Nb());
    // The copy now holds what the panel holds, so these units will not count as changed in a later
    // write.
    std::copy(PanelData.begin() + first, PanelData.begin() + first + n, PanelDataCopy.begin() + first);
    RefreshShell();
    if (WriteErrorCount > 0) --WriteErrorCount;
    g_bounds.Progress();
    WritePhase = 1;
    NextWriteWindow(WriteWindow, WriteUnit);
    // With no marks left NextWriteWindow returns LastUnit + 1, and the next request is the end.
    if (WriteUnit > LastUnit) WritePhase = 4;
    SetGauge(UnitsDoneGauge());
    // WriteUnit cannot be 0 here, which would restart the write: the lowest marked unit has just
    // been cleared, so the next one lies higher.
    SendModemWriteRequest(WriteUnit);
}

void WriteReply()
{
    ReplyHeader h;
    if (!PeekReplyHeader(&h)) return;
    g_bounds.Answered();
    switch (h.Op()) {
    case dhop::Write:
    case dhop::Commit: {
        const bool write = h.Op() == dhop::Write;
        if (!SameWindow(h)) {
            TraceLine(write ? QStringLiteral("RxWR1: bad WB or NB") : QStringLiteral("RxWR2: bad WB or NB"));
            ModemWriteRetry();
            return;
        }
        // The phase follows from the operation acknowledged: a write leads to the commit, a commit
        // to the read-back.
        WritePhase = write ? 2 : 3;
        SessionAppend(QStringLiteral("OK."));
        if (!write && WriteErrorCount > 0) --WriteErrorCount;
        SetGauge(UnitsDoneGauge() + WindowBytes(h.Wb()));
        SendModemWriteRequest(255);
        return;
    }
    case dhop::Read:
        VerifyReply(h);
        return;
    case dhop::End: {
        // Only the answer to the end request ends the write: a stray one
        // while windows are still to go must not report them written.
        if (WritePhase != 4) return;
        if (ActiveLink()) ActiveLink()->RxSkip(kReplyHeaderBytes);
        LinkIndicators.G1Progress = LinkIndicators.G1Max;
        LinkIndicators.G1Tag = LinkIndicators.G1Max;
        LinkStatus();
        // The finish runs after the pause, outside the guard around this reply, so it brings its
        // own GuardedStep.
        AfterSessionPause([] { GuardedStep(FinishWrite); });
        return;
    }
    default:
        return;
    }
}

} // namespace

// Returns the lowest marked unit in nb and a window exponent in wb; nb is LastUnit + 1 when
// nothing is marked, and callers test for that.
void NextWriteWindow(uint16_t& wb, uint16_t& nb)
{
    nb = uint16_t(LastUnit + 1);
    for (int u = 0; u <= LastUnit && u < int(ChangedUnits.size()); ++u)
        if (ChangedUnits[size_t(u)]) {
            nb = uint16_t(u);
            break;
        }
    // Past the 64-entry table there is nothing to choose, and wb keeps its value.
    if (nb == 64) return;
    // Bit j stands for unit nb + j: with units 5, 6 and 9 marked, nb is 5 and the mask is 1 + 2 +
    // 16 = 19. The size chosen from it is then capped for the unit and by MaxWriteWindow.
    uint8_t mask = 0;
    for (int j = 0; j < 8; ++j)
        if (nb + j < 64 && ChangedUnits[size_t(nb + j)]) mask |= uint8_t(1 << j);
    int w = ChooseWindowSize(mask, nullptr);
    if (LinkHost* host = TheLinkHost()) host->StepWriteTest();
    w = CapWindow(nb, uint8_t(w));
    wb = uint16_t(std::min<int>(w, MaxWriteWindow));
}

int CountChangedUnits()
{
    int c = 0;
    for (int u = 0; u <= LastUnit && u < int(ChangedUnits.size()); ++u) c += ChangedUnits[size_t(u)] ? 1 : 0;
    return c;
}

void ClearWrittenUnits(int wb, int nb)
{
    // Clears the whole window, changed or not: wb 2 at unit 8 clears units 8..11.
    for (int u = nb; u < nb + (1 << wb) && u < int(ChangedUnits.size()); ++u)
        if (u >= 0) ChangedUnits[size_t(u)] = false;
    ShowWriteTableIfAny();
}

bool UnitChanged(int unit) { return unit >= 0 && unit < int(ChangedUnits.size()) && ChangedUnits[size_t(unit)]; }

void SendModemWriteRequest(int nb)
{
    GuardedStep([&] { SendWriteRequest(nb); });
}

void ModemWriteReply()
{
    if (SessionPauseRunning()) return;
    GuardedStep(WriteReply);
}

void ModemWriteRetry()
{
    SessionLog(LoadStr(kLogRepeatText));
    CountFailure(WriteErrorCount, 3, MaxWriteWindow);
    // The lowered limit applies to the current window too. Units that no longer fit in it keep
    // their marks and are picked up later by NextWriteWindow.
    WriteWindow = std::min(WriteWindow, MaxWriteWindow);
    // A failed commit or read-back starts the window over from its write step; a failed end
    // request is only repeated, as the data are already verified.
    if (WritePhase != 4) WritePhase = 1;
    if (!g_bounds.Failure()) {
        AbandonSessionTransfer(LoadStr(kWriteAbandonedText));
        return;
    }
    // 255 repeats the current unit; passing WriteUnit would restart the whole write when it is 0.
    SendModemWriteRequest(255);
}

void ModemWriteRefused(uint8_t errorCode)
{
    // False means the session ends over the password; any other refusal is counted and retried
    // like a failed window.
    if (!g_bounds.Refusal(errorCode)) {
        AbandonSessionTransfer(PasswordRefusedText());
        return;
    }
    ModemWriteRetry();
}

// Clears the marks and counts only; PanelData and PanelDataCopy are not touched.
void ResetWriteSession()
{
    ChangedUnits.fill(false);
    WriteUnit = 0;
    WriteWindow = 3;
    MaxWriteWindow = 3;
    WriteErrorCount = 0;
    WritePhase = 1;
    g_bounds.Restart();
}

} // namespace zel
