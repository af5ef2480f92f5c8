#pragma once
// The link trace: every engine writes its plain text lines here, whether or
// not the trace window is shown. Memo1 is the main trace, M2 the radio
// base's level notes. Tests read the lines back. Never write a secret here.
#include <QString>
#include <QStringList>
#include <functional>

namespace zel {

enum class TraceMemo { Memo1, M2 };

void TraceLine(const QString& line);
void TraceLine2(const QString& line);
// Lines kept for a memo (the newest kTraceKeep of them).
QStringList TraceLines(TraceMemo memo = TraceMemo::Memo1);
void ClearTrace(TraceMemo memo = TraceMemo::Memo1);
inline constexpr int kTraceKeep = 20000;

// The trace window listens here to show the lines as they come.
using TraceListener = std::function<void(TraceMemo, const QString&)>;
void SetTraceListener(TraceListener listener);

} // namespace zel
