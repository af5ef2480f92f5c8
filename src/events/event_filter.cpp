/*
 * Decodes each record to its display text and tests that text: category letter first, then day,
 * then the text search, and last the discontinuity mark. Later tests can overturn earlier ones, so
 * their order is part of the result. FilterSummary puts the same options into words, using the two
 * caption functions that also label the dialog's controls.
 */
#include "events/event_filter.h"

#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/string_table.h"
#include "events/event_strings.h"
#include "events/event_texts.h"

#include <QLocale>

namespace zel {

namespace {

// The category is the letter at index 12 of the decoded text. A text shorter than 13 characters,
// or with another letter there, belongs to no category.
bool CategoryChosen(const EventFilterOptions& o, const QString& text)
{
    if (text.size() < 13) return false;
    switch (text[12].unicode()) {
    case u'A': return o.alarms;
    case u'C': return o.arming;
    case u'T': return o.troubles;
    case u'O': return o.tours;
    case u'F': return o.functions;
    case u' ': return o.system;
    default: return false;
    }
}

} // namespace

QString CategoryCaption(int box)
{
    switch (box) {
    case 1: return LoadStr(evstr::kAlarms).toLower();
    case 2: return LoadStr(evstr::kTours);
    case 3: return LoadStr(evstr::kArming);
    case 6: return LoadStr(evstr::kTroubles);
    case 7: return LoadStr(evstr::kFunctions);
    case 8: return LoadStr(evstr::kSystem);
    default: return QString();
    }
}

QString TextConditionCaption(TextCondition c)
{
    switch (c) {
    case TextCondition::Only: return LoadStr(evstr::kOnly);
    case TextCondition::And: return LoadStr(evstr::kAnd);
    case TextCondition::Except: return LoadStr(evstr::kExcept);
    }
    return QString();
}

FilterOutcome FilterEvents(const EventFilterOptions& o, const EventRecordList& list, EventRecordList& out,
                           QDate* firstDay, QDate* lastDay)
{
    out.clear();
    // An empty list is done before the days are parsed, so firstDay and lastDay stay as the caller
    // left them.
    if (list.empty()) return FilterOutcome::Done;

    QDate first, last;
    if (o.useRange) {
        first = DayMonthToDate(o.fromDay);
        last = DayMonthToDate(o.toDay);
        // Both days are handed back before the check, so the caller receives them, invalid ones
        // included, with BadDayRange too.
        if (firstDay) *firstDay = first;
        if (lastDay) *lastDay = last;
        if (!first.isValid() || !last.isValid() || first > last) return FilterOutcome::BadDayRange;
    }
    const QLocale locale = QLocale::system();
    const bool useText = o.useText && !o.text.isEmpty();
    const QString wanted = useText ? locale.toUpper(o.text) : QString();
    const QString discontinuity = DiscontinuityText();

    // Carries the last dated verdict over to texts whose first five characters give no date. For
    // 03-05 to 04-05 and rows 05-05, undated, 04-05, undated, 02-05, undated, the range test
    // passes the third and fourth.
    bool inRange = false;
    for (const EventFileRecord& r : list) {
        const QString text = EventTextForPanel(r.event.data());
        bool keep = CategoryChosen(o, text);
        if (o.useRange) {
            const QDate d = DayMonthToDate(text.left(5));
            const bool outside = d.isValid() && (d > last || d < first);
            if (!inRange) {
                if (!d.isValid() || outside)
                    keep = false;
                else
                    inRange = true;
            } else if (outside) {
                keep = false;
                inRange = false;
            }
        }
        if (useText) {
            const bool found = locale.toUpper(text).contains(wanted);
            switch (o.condition) {
            case TextCondition::Only: if (!found) keep = false; break;
            // A match adds the record even when its category or day was rejected; a miss changes
            // nothing.
            case TextCondition::And: if (found) keep = true; break;
            case TextCondition::Except: if (found) keep = false; break;
            }
        }
        // Stays last so that none of the tests above can drop such a record.
        if (text.contains(discontinuity)) keep = true;
        if (keep) out.push_back(r);
    }
    return FilterOutcome::Done;
}

QString FilterSummary(const EventFilterOptions& o)
{
    QString s;
    // With all six boxes on, the categories are not listed.
    if (!(o.alarms && o.arming && o.troubles && o.tours && o.functions && o.system)) {
        const std::pair<bool, int> boxes[] = {{o.alarms, 1}, {o.arming, 3}, {o.troubles, 6}, {o.tours, 2}, {o.functions, 7}};
        for (const auto& [on, box] : boxes)
            if (on) s += CategoryCaption(box) + QStringLiteral(", ");
        if (o.system) s += CategoryCaption(8) + QStringLiteral("; ");
    }
    if (o.useRange) s += LoadStr(evstr::kPeriod) + o.fromDay + QStringLiteral(" ÷ ") + o.toDay + QStringLiteral("; ");
    if (o.useText && HasVisibleText(o.text)) {
        s += TextConditionCaption(o.condition).toLower();
        s += LoadStr(o.condition == TextCondition::Except ? evstr::kContainingPl : evstr::kContaining) + u'"';
        s += o.text + u'"';
    }
    return s;
}

} // namespace zel
