/*
 * Writes the trace line before asserting, so the interface's name is on record even when a debug
 * build stops.
 */
#include "core/host_binding.h"

#include "core/link_trace.h"

#include <QString>
#include <QtGlobal>

namespace zel {

void ReportUnbound(const char* interfaceName)
{
    TraceLine(QString::fromLatin1(interfaceName) + QStringLiteral(" is not bound"));
    Q_ASSERT_X(false, interfaceName, "called before the program's wiring bound it");
}

} // namespace zel
