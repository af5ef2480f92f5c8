/*
 * Keeps two bounded lists of trace lines in memory and turns frames into text with chosen bytes
 * hidden. TraceLine, TraceLine2 and TraceFrame all end in Add, which stores the line, drops the
 * oldest beyond kTraceKeep and then tells the listener. The lists and both listeners are file-wide
 * state without a lock, so calls must not overlap between threads.
 */
#include "core/link_trace.h"

#include "core/my_tools.h"

#include <algorithm>
#include <deque>

namespace zel {

namespace {

std::deque<QString> g_memo1, g_memo2;
TraceListener g_listener;
TraceClearedListener g_cleared;

std::deque<QString>& MemoOf(TraceMemo m) { return m == TraceMemo::Memo1 ? g_memo1 : g_memo2; }

void Add(TraceMemo m, const QString& line)
{
    auto& d = MemoOf(m);
    d.push_back(line);
    while (d.size() > size_t(kTraceKeep)) d.pop_front();
    // Told after the line is stored, so a listener that reads TraceLines finds it there.
    if (g_listener) g_listener(m, line);
}

} // namespace

void TraceLine(const QString& line) { Add(TraceMemo::Memo1, line); }
void TraceLine2(const QString& line) { Add(TraceMemo::M2, line); }

QStringList TraceLines(TraceMemo memo)
{
    const auto& d = MemoOf(memo);
    return QStringList(d.begin(), d.end());
}

void ClearTrace(TraceMemo memo)
{
    MemoOf(memo).clear();
    if (g_cleared) g_cleared(memo);
}

QString FrameTraceText(const QString& prefix, const QByteArray& frame, const MaskedRanges& masked, FrameForm form)
{
    const int n = int(frame.size());
    std::vector<bool> hidden(size_t(n), false);
    for (const MaskedBytes& r : masked) {
        if (r.length <= 0) continue;
        const int from = std::max(0, r.offset);
        // The end counts from the unclamped offset, in 64 bits so that the sum cannot overflow:
        // offset -2 with length 5 hides bytes 0 to 2.
        const int to = int(std::min<qint64>(n, qint64(r.offset) + r.length));
        for (int i = from; i < to; ++i) hidden[size_t(i)] = true;
    }
    QString line = prefix;
    line.reserve(prefix.size() + n * (form == FrameForm::Hex ? 3 : 4));
    for (int i = 0; i < n; ++i) {
        const auto b = uint8_t(frame[i]);
        if (form == FrameForm::Hex) {
            line += hidden[size_t(i)] ? QStringLiteral("**") : HexText(b);
            line += u' ';
        } else if (hidden[size_t(i)]) {
            line += QStringLiteral("[**]");
        } else {
            line += EscapedText(&b, 1);
        }
    }
    return line;
}

void TraceFrame(const QString& prefix, const QByteArray& frame, const MaskedRanges& masked, FrameForm form)
{
    TraceLine(FrameTraceText(prefix, frame, masked, form));
}

void SetTraceListener(TraceListener listener, TraceClearedListener cleared)
{
    g_listener = std::move(listener);
    g_cleared = std::move(cleared);
}

} // namespace zel
