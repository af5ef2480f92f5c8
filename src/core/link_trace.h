#pragma once
// The link trace: every engine writes its plain text lines here, whether or
// not the trace window is shown. Memo1 is the main trace, M2 the radio
// base's level notes. Tests read the lines back. Never write a secret here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

namespace zel {

enum class TraceMemo { Memo1, M2 };

void TraceLine(const QString& line);
void TraceLine2(const QString& line);
// Lines kept for a memo (the newest kTraceKeep of them).
QStringList TraceLines(TraceMemo memo = TraceMemo::Memo1);
void ClearTrace(TraceMemo memo = TraceMemo::Memo1);
inline constexpr int kTraceKeep = 20000;

// ---- frames in the trace ------------------------------------------------
// THE way every engine writes the bytes of a frame (sent or received) to the
// trace. A frame that carries identifiers, codes or passwords (panel and
// computer identifiers, download codes, login codes, user codes) names the
// byte ranges that hold them, and those bytes are written as "**" in place
// of their digits, so that no secret reaches the trace; the length and the
// rest of the frame stay readable. Never write a frame's bytes to the trace
// any other way. A frame in which nothing is known to be secret passes no
// ranges.
struct MaskedBytes {
    int offset = 0; // from the first byte of the frame
    int length = 0;
};
using MaskedRanges = std::vector<MaskedBytes>;
enum class FrameForm {
    Hex,  // each byte as two upper-case hexadecimal digits and a blank: "01 A2 ** "
    Text, // bytes of the display set as characters, others "[0D]"; a masked byte "[**]"
};
// prefix + the frame in the chosen form. Ranges may overlap or reach past
// the frame's end (the part inside counts); empty or negative ones mask
// nothing.
QString FrameTraceText(const QString& prefix, const QByteArray& frame, const MaskedRanges& masked = {},
                       FrameForm form = FrameForm::Hex);
// Adds that line to the trace.
void TraceFrame(const QString& prefix, const QByteArray& frame, const MaskedRanges& masked = {},
                FrameForm form = FrameForm::Hex);

// The trace window listens here to show the lines as they come, and to
// empty a memo when its lines are cleared (the dictionary listing of M2 is
// replaced at every load, not appended to).
using TraceListener = std::function<void(TraceMemo, const QString&)>;
using TraceClearedListener = std::function<void(TraceMemo)>;
void SetTraceListener(TraceListener listener, TraceClearedListener cleared = {});

} // namespace zel
