#pragma once
// Words the Halk editor puts after values and into edit masks.
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/edit_masks.h"

#include <QString>

namespace zel {

inline QString HalkUnitMs() { return QStringLiteral("ms."); }
inline QString HalkUnitSeconds() { return LoadStr(kUnitSecondsText); }
inline QString HalkUnitMinutes() { return LoadStr(kUnitMinutesText); }
inline QString HalkUnitHours() { return LoadStr(kUnitHoursText); }
inline QString HalkUnitDays() { return LoadStr(kUnitDaysText); }

} // namespace zel

namespace zel {

// Edit masks (panel notation) of the radio test period MaskEdit2 and the
// test transmission period ME_OMtest, by edition.
inline QString HalkRadioTestPeriodMask(const QString& edition)
{
    if (edition == QLatin1String("CZ")) return QStringLiteral("!99 hod. 99 min.;0;_");
    return QStringLiteral("!99 ") + PanelMaskLiteral(HalkUnitHours()) + QStringLiteral(" 99 ") +
           PanelMaskLiteral(HalkUnitMinutes()) + QStringLiteral(";0;_");
}

inline QString HalkTestPeriodMask(const QString& edition)
{
    if (edition == QLatin1String("CZ")) return QStringLiteral("!99 dny 99 hod. 99 min.;0;_");
    const QString tail = QStringLiteral(" 99 ") + PanelMaskLiteral(HalkUnitHours()) + QStringLiteral(" 99 ") +
                         PanelMaskLiteral(HalkUnitMinutes()) + QStringLiteral(";0;_");
    if (edition == QLatin1String("GE")) return QStringLiteral("!99 t\\age") + tail;
    return QStringLiteral("!99 ") + PanelMaskLiteral(HalkUnitDays()) + tail;
}

} // namespace zel
