/*
 * Answers a panel that announces itself on the link, and builds the frames that open a session
 * with it. HandlePanelHeader takes a header from the receive ring, checks its key and type, and
 * compares its identifier with the open data set, or lets the user open a matching file. Only an
 * accepted caller gets as far as the session start, after which StartFrameTimedOut repeats the
 * start frame or gives up. PanelType selects the frame family, and CallInComputerCode temporarily
 * overrides the computer identifier of start frames, so both must be right before SendStart is
 * called.
 */
#include "comm/panel_handshake.h"

#include "comm/daxhalk_frames.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/link_port.h"
#include "comm/modem_session.h"
#include "comm/zol_frame_protocol.h"
#include "core/call_in_choice.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"

#include <QRandomGenerator>

namespace zel {

namespace {

constexpr char kSoh = 0x01;
const QString kMaker = QStringLiteral("http://www.dravo.pl");

// The upper bound is exclusive, so seeds run from 0 to 126.
uint8_t Seed() { return uint8_t(QRandomGenerator::global()->bounded(127)); }

// The computer identifier of a frame: the image's, or for a start frame the
// code of the caller's one data file. False (and a trace line) when the open
// version's dictionary has no place for it.
template <size_t N>
bool ComputerId(bool start, std::array<uint8_t, N>* id)
{
    // The code is text with two hexadecimal digits per byte: "A1B2C3" fills a three-byte
    // identifier with A1, B2, C3. Other frames ignore it and read the image.
    if (start && !CallInComputerCode.isEmpty()) {
        for (size_t i = 0; i < N; ++i) (*id)[i] = uint8_t(HexValue(CallInComputerCode.mid(int(2 * i), 2)));
        return true;
    }
    // The array length selects the record: eight bytes for the Zol frames, three for Dax and Halk.
    const ParamDef& record = N == 8 ? HasKomp : has_komp;
    try {
        for (size_t i = 0; i < N; ++i) (*id)[i] = PanelData[size_t(ParamLocation(record, int(i)))];
    } catch (const RangeError& e) {
        TraceLine(QStringLiteral("Brak hasła komputera w danych: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void SendFrame(const QByteArray& frame)
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    // Old input goes before the send, so that bytes received earlier are not taken for the answer
    // to this frame.
    link->DropInput();
    link->SerialSend(frame);
}

QString HexOf(const QByteArray& bytes, int from, int count)
{
    QString t;
    for (int i = from; i < from + count && i < bytes.size(); ++i) t += HexText(uint8_t(bytes[i]));
    return t;
}

QString Cr() { return QStringLiteral("\r"); }

} // namespace

// ---------------------------------------------------------------- frames

QByteArray DaxHalkSessionFrame(uint8_t op, uint8_t seed, const std::array<uint8_t, 3>& id)
{
    return BuildRequestFrame(op, '*', '*', {}, BangForm::Plain, seed, id);
}

// The frame is 18 bytes: three SOH, two letters, the seed at index 5, the identifier at 6 to 13,
// the check byte at 14 and three 0xFF. The check must be computed before scrambling, because it
// covers the plain bytes.
QByteArray ZolSessionFrame(const char* letters, uint8_t seed, const std::array<uint8_t, 8>& id)
{
    QByteArray f(3, kSoh);
    f.append(letters, 2);
    f.append(char(seed));
    for (uint8_t b : id) f.append(char(b));
    f.append(char(XorCheck(f, 3, 13)));
    ScrambleFrameZol(f, 13, 5);
    f.append(QByteArray(3, '\xFF'));
    return f;
}

void SendDaxHalkSessionFrame(uint8_t op, bool start)
{
    std::array<uint8_t, 3> id{};
    if (!ComputerId(start, &id)) return;
    const QByteArray frame = DaxHalkSessionFrame(op, Seed(), id);
    if (start) {
        QByteArray plain = frame;
        // Scrambling a second time restores the plain bytes, so this is done on a copy for the
        // trace; the frame that is sent stays scrambled.
        ScrambleFrame(plain, 16, 6);
        TraceFrame(QStringLiteral("send: "), plain.left(16), RequestTraceMask(), FrameForm::Text);
    }
    SendFrame(frame);
}

void SendZolCommand(const char* letters, bool start)
{
    std::array<uint8_t, 8> id{};
    if (!ComputerId(start, &id)) return;
    const QByteArray frame = ZolSessionFrame(letters, Seed(), id);
    // The mask starts at index 6 and spans 8 bytes, which is exactly the computer identifier.
    TraceFrame(QStringLiteral("Tx: "), frame, {{6, 8}}, FrameForm::Text);
    SendFrame(frame);
}

uint8_t DescrambleDaxHalkReply(QByteArray& reply) { return ScrambleFrame(reply, int(reply.size()), 4); }

// Scans the whole buffer, since unread input may hold noise or several headers. An SOH at position
// 10 followed by "c5" masks positions 14 to 21.
MaskedRanges PanelHeaderMask(const QByteArray& bytes)
{
    MaskedRanges masked;
    for (int p = 0; p + 2 < bytes.size(); ++p) {
        if (bytes[p] != kSoh) continue;
        const QByteArray tag = bytes.mid(p + 1, 2);
        if (tag == "c5" || tag == "a5" || tag == "b5") masked.push_back({p + 4, 8});
        else if (tag == "HI") masked.push_back({p + 5, 8});
    }
    return masked;
}

// Finds the caller's version by trying keys 0 to 9, as the scrambling depends on the global
// ZolVersion. On success h is left descrambled and ZolVersion holds the matching key; on failure
// it stays at 9. A caller of version 3 fails the check three times, and each time the bytes are
// restored before the next key.
bool ZolHeaderKeyTrial(QByteArray& h)
{
    ZolVersion = 0;
    ScrambleFrameZol(h, 11, 3);
    while (XorCheck(h, 1, 12) != 0 && ZolVersion < 9) {
        ScrambleFrameZol(h, 11, 3); // back to what came
        ++ZolVersion;
        ScrambleFrameZol(h, 11, 3);
    }
    return XorCheck(h, 1, 12) == 0;
}

// The last hexadecimal digit of a Halk or Dax type is its version: 4 gives "Halkv4", and 98, which
// is 0x62, gives "Daxv2". For Zol the digits come from the profile row of the current ZolVersion,
// so the key trial must have run first.
QString CallerVersionText(uint8_t type)
{
    const QString hex = HexText(type);
    if (type < 16) return QStringLiteral("Halkv") + hex.right(1);
    if (type >= 80 && type <= 95) {
        QString t = QStringLiteral("Zolv");
        if (FormatProfileLoaded() && ZolVersion < Profile().zolVersionTable.size()) {
            const QByteArray& row = Profile().zolVersionTable[ZolVersion];
            // The size check covers indices 24 to 26; with a shorter row the text stays at "Zolv".
            if (row.size() > 26) t += QString(QLatin1Char(row[24])) + u'.' + QLatin1Char(row[25]) + QLatin1Char(row[26]);
        }
        return t;
    }
    if (type >= 96 && type <= 111) return QStringLiteral("Daxv") + hex.right(1);
    return hex;
}

bool ServedCallerType(uint8_t t) { return (t >= 2 && t <= 6) || t == 80 || t == 98 || t == 100; }

// ---------------------------------------------------------------- the handshake

void TModemProc::SendStart()
{
    TraceLine(QStringLiteral("SENDING START"));
    // The open PanelType decides here, not the caller's type, which is why HandlePanelHeader
    // switches it briefly when answering for a file that is not open yet.
    if (PanelType == 80) SendZolCommand("ST", true);
    else SendDaxHalkSessionFrame(kOpStart, true);
}

void TModemProc::HandlePanelHeader()
{
    // Message boxes let events through while they show, so this method can be entered again before
    // the first pass has finished.
    if (HandshakeBusy) return; // a box or the call-in list of this handshake shows
    LinkPort* link = ActiveLink();
    if (!link) return;
    TraceLine(QStringLiteral("RXMODEM - Wait For HI"));
    const QByteArray unread = link->Ring().Unread();
    TraceFrame(QString(), unread, PanelHeaderMask(unread), FrameForm::Text);
    SessionConnected = false;

    // 2. To the last SOH of a run.
    while (link->RxAvailable() > 0 &&
           !(link->RxPeekAt(1) == kSoh && (link->RxAvailable() < 2 || link->RxPeekAt(2) != kSoh)))
        link->RxSkip(1);
    // Nothing more is consumed here, so a header that arrives in pieces stays in the ring for a
    // later call.
    if (link->RxAvailable() < kPanelHeaderSize) return;

    // 4. The header.
    int at = -1;
    for (const char* tag : {"c5", "a5", "b5", "HI", "hi"}) {
        const int p = link->RxFindOffset(QByteArray(1, kSoh) + tag);
        // The nearest tag wins, whatever its place in the list, so that an earlier header is not
        // skipped.
        if (p >= 0 && (at < 0 || p < at)) at = p;
    }
    if (at < 0) {
        // Dropping the SOH and the byte after it lets the next call search further on instead of
        // stopping at the same place.
        link->RxSkip(2);
        return;
    }
    link->RxSkip(at);
    if (link->RxAvailable() < kPanelHeaderSize) return; // the rest of it is still coming
    QByteArray h;
    link->RxRead(h, kPanelHeaderSize);
    TraceFrame(QStringLiteral("Rx: "), h, PanelHeaderMask(h), FrameForm::Text);
    const QByteArray tag = h.mid(1, 2);
    const bool local = CommState == csWaitLocal;
    LinkHost* host = TheLinkHost();

    // A refused caller: the line is dropped and the reason shown. (A local
    // connection has no line: it ends there.)
    const auto refuse = [&](const QString& text, bool ding) {
        if (local) {
            if (host) host->CloseLocalWaitDialog();
            CommState = csIdle;
        } else {
            CommState = csLinkOpen;
            BitBtnNieClick();
        }
        if (ding) PlaySoundOrBeep(QStringLiteral("Ding"));
        PendingErrorMessage = text;
        ShowDeferredMessage();
        Changed();
    };

    uint8_t callerType = 0;
    QString idText;
    const ParamDef* idRecord = nullptr;
    if (tag == "c5" || tag == "a5" || tag == "b5") {
        if (!ZolHeaderKeyTrial(h)) {
            AddLine(QStringLiteral("Zol - ") + LoadStr(kWrongHeaderText));
            if (host) host->CloseLocalWaitDialog();
            CommState = csIdle;
            // After a failed trial ZolVersion is 9, so the text names ZolV1.09 as the caller.
            PendingErrorMessage = LoadStr(kCallerNewerText).arg(QStringLiteral("ZolV1.0") + QString::number(ZolVersion)) +
                                  Cr() + LoadStr(kVersionUnservedText) + Cr() + LoadStr(kNoFurtherLinkText) + Cr() +
                                  LoadStr(kLatestVersionsText) + QStringLiteral("  ") + kMaker;
            ShowDeferredMessage();
            Changed();
            return;
        }
        // The header time-out stops only once the check has passed; a damaged Dax or Halk header
        // leaves it running.
        StopLinkTimeout();
        idText = HexOf(h, 4, 8);
        callerType = 80;
        idRecord = &HasCent;
        // Both refusals come after the key trial, so a damaged header cannot produce these
        // messages.
        if (tag == "a5") {
            refuse(LoadStr(kZolArmedText), false);
            return;
        }
        if (tag == "b5") {
            refuse(LoadStr(kZolWrongCodesText), false);
            return;
        }
    } else if (tag == "HI") {
        ScrambleFrame(h, kPanelHeaderSize - 1, 4);
        TraceFrame(QStringLiteral("Rx: "), h, {{5, 8}}, FrameForm::Text);
        // After descrambling, byte 11 must equal byte 4. Otherwise callerType stays 0 and the
        // header is dropped further down.
        if (h[11] == h[4]) {
            StopLinkTimeout();
            idText = HexOf(h, 5, 3);
            callerType = uint8_t(h[3]);
            idRecord = &has_cent;
        } else {
            AddLine(QStringLiteral("Dax/Halk - ") + LoadStr(kWrongHeaderText));
        }
    } else { // "hi"
        refuse(LoadStr(kCallerText).arg(QStringLiteral("Morv")) + Cr() + LoadStr(kUseSiblingProgramText), false);
        return;
    }

    if (callerType == 0) {
        TraceLine(QStringLiteral("Niepoprawny nagłowek (CRC lub klucz)"));
        Changed();
        return; // the header's time-out keeps running
    }
    const QString version = CallerVersionText(callerType);
    // Comes before the data set is compared, so an unserved version is refused even when its
    // identifier matches.
    if (!ServedCallerType(callerType)) {
        refuse(LoadStr(kCallerText).arg(QString()) + Cr() + LoadStr(kCallerVersionText).arg(version) + Cr() +
                   LoadStr(kVersionUnservedText) + Cr() + LoadStr(kNoFurtherLinkText),
               true);
        return;
    }

    // 10. The open data set.
    bool idMatches = true;
    // Every identifier byte must agree; idText holds two digits per byte, so a Zol identifier
    // takes eight rounds and a Dax or Halk one three.
    try {
        for (int i = 0; i < idText.size() / 2; ++i)
            if (PanelData[size_t(ParamLocation(*idRecord, i))] != uint8_t(HexValue(idText.mid(2 * i, 2))))
                idMatches = false;
    } catch (const RangeError&) {
        idMatches = false; // the open version keeps no panel identifier there
    }
    bool accepted = PanelType == callerType && idMatches;
    // A code left from an earlier call would otherwise replace the image's identifier in the start
    // frames below.
    CallInComputerCode.clear();

    // 11. A Dax wired to the modem locally.
    if (PanelType >= 96 && PanelType <= 100 && PanelType == callerType && W.choice != ConnectChoice::Remote) {
        accepted = true;
        // Sent before the box, because the box holds this method up until the user closes it and
        // the panel would wait unanswered.
        SendStart();
        PlayWaveResource(QStringLiteral("TuDuDu"));
        HandshakeBusy = true;
        ShowMessage(MsgKind::Information, LoadStr(kDaxLocalText));
        HandshakeBusy = false;
    }

    // 12.
    if (host) host->CloseLocalWaitDialog();

    // 13. The data directory.
    bool saveCancelled = false;
    if (!accepted) {
        MatchingFiles matches;
        MatchIdList(PanelIdList, callerType, idText, QString(), matches);
        if (matches.Count() > 0) {
            // PanelType belongs to the open data set, so it is borrowed only for the answer and
            // put back before the user is asked anything.
            const uint8_t openType = PanelType;
            PanelType = callerType;
            if (matches.Count() == 1) {
                // Its one data file: the panel is answered with that file's computer code.
                CallInComputerCode = IdListEntryComputerCode(PanelIdList.value(matches.indices.front()));
                SendStart();
            } else {
                // Several files: no computer identifier goes out before the
                // user has chosen one; the panel gets a frame of zeros meanwhile.
                if (LinkPort* l = ActiveLink()) l->SerialSend(QByteArray(kDaxHalkSessionFrameSize, '\0'));
            }
            PanelType = openType;
            // Loading a file can change ZolVersion, so the version found by the key trial is kept
            // aside and restored after the choice.
            const uint8_t panelVersion = ZolVersion;
            HandshakeBusy = true;
            // The user is asked even when a single file matches. The result is an index into
            // PanelIdList, and a value outside the list counts as no choice.
            const int chosen = ChooseCallInFile(callerType, idText);
            // A file chosen, and then the question about the open data set's
            // changes cancelled: the user, not the data directory, refused.
            if (chosen >= 0 && chosen < PanelIdList.size() && AskSaveChanges(DataFileName) == MsgResult::Cancel) {
                saveCancelled = true;
            } else if (chosen >= 0 && chosen < PanelIdList.size()) {
                const QString path = DataDirectoryPath() + IdListEntryFileName(PanelIdList[chosen]);
                if (host && host->OpenDataFile(path)) {
                    // The type is compared again after loading, since the opened file may hold
                    // another panel type than its list entry suggested.
                    accepted = PanelType == callerType;
                    UpdateRecentFiles(RecentFiles, path);
                }
            }
            HandshakeBusy = false;
            // The panel's own version decides its frames, whatever its file last saw.
            if (callerType == 80) ZolVersion = panelVersion;
            // The chosen file is now the image, so the session's start frames must take the
            // identifier from there.
            CallInComputerCode.clear();
        }
    }

    // 14. Not found.
    if (!accepted) {
        if (!local) BitBtnNieClick();
        CommState = local ? csIdle : csLinkOpen;
        PlaySoundOrBeep(QStringLiteral("Ding"));
        const QString called = LoadStr(kCallerText).arg(QString()) + Cr() + LoadStr(kCallerVersionText).arg(version) +
                               u'.' + Cr() + Cr();
        if (saveCancelled)
            PendingErrorMessage = called + LoadStr(kCallerOpenCancelledText) + Cr() + LoadStr(kNoFurtherLinkText);
        else
            PendingErrorMessage = called + LoadStr(kCallerNotInFolderText) + Cr() + LoadStr(kCallerSameIdText) + Cr() +
                                  LoadStr(kNoFurtherLinkText);
        // idMatches still describes the data set that was open when the call came in. If it is
        // true here, the identifier was right and the panel type differed.
        if (idMatches && !saveCancelled) PendingErrorMessage += Cr() + Cr() + LoadStr(kCallerIdRightText);
        ShowDeferredMessage();
        Changed();
        return;
    }

    // 15. The session starts.
    link->DropInput();
    ModemState = msStartSent;
    AddLine(LoadStr(kSessionStartText));
    // Set before the first start frame, so that StartFrameTimedOut counts only the repeats.
    StartRetries = 0;
    SendStart();
    LinkKind = 3;
    // LocalSession must be set before the time-out interval is chosen below, as it selects between
    // the local and the modem timing.
    if (local) {
        UnsavedRead = false;
        DisconnectSent = false;
        LocalSession = true;
    }
    CommState = csLinkOpen;
    StopLinkTimeout();
    if (host) host->RefreshAfterLoad();
    SetLinkTimeoutInterval(LocalSession ? ModemTimings.startReplyLocal : ModemTimings.startReply);
    if (LocalSession) {
        PendingInfoMessage = LoadStr(kCallInPanelText);
        ShowDeferredMessage();
    }
    StartLinkTimeout();
    Changed();
}

void TModemProc::StartFrameTimedOut()
{
    // The first frame went out from HandlePanelHeader, so only kStartFrames - 1 repeats are left.
    // If the constant were 3, the first two time-outs would resend and the third would end the
    // attempt.
    if (StartRetries < kStartFrames - 1) {
        SetLinkTimeoutInterval(LocalSession ? ModemTimings.startReplyLocal : ModemTimings.startReply);
        SendStart();
        ++StartRetries;
        return;
    }
    // A modem session goes back to ready with a message; a local one has no line to return to and
    // ends in csIdle below.
    if (!LocalSession) {
        ReturnToReady(LoadStr(kNoPanelReplyText));
        return;
    }
    if (LinkPort* link = ActiveLink()) link->DropInput();
    CommState = csIdle;
    LocalSession = false;
    QString text;
    // For types 100 to 111 the reason comes from the last error the panel reported. An empty text
    // shows no box.
    if (PanelType >= 100 && PanelType <= 111) {
        text = PanelRefusalText(LastPanelError);
    } else {
        text = LoadStr(kCheckComputerCodeText);
    }
    if (!text.isEmpty()) ShowMessage(MsgKind::Error, text);
}

} // namespace zel
