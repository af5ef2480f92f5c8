#include "core/link_trace.h"

#include <deque>

namespace zel {

namespace {

std::deque<QString> g_memo1, g_memo2;
TraceListener g_listener;

std::deque<QString>& MemoOf(TraceMemo m) { return m == TraceMemo::Memo1 ? g_memo1 : g_memo2; }

void Add(TraceMemo m, const QString& line)
{
    auto& d = MemoOf(m);
    d.push_back(line);
    while (d.size() > size_t(kTraceKeep)) d.pop_front();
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

void ClearTrace(TraceMemo memo) { MemoOf(memo).clear(); }

void SetTraceListener(TraceListener listener) { g_listener = std::move(listener); }

} // namespace zel
