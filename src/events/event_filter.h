#pragma once
// The event filter: keeps the events of the chosen categories, of a range
// of days and containing (or not) a piece of text, and describes the choice
// for the event list's caption.
#include "events/event_files.h"

#include <QDate>
#include <QString>

namespace zel {

enum class TextCondition { Only = 0, And = 1, Except = 2 };

struct EventFilterOptions {
    // The category boxes: "A", "C", "T", "O", "F" and blank.
    bool alarms = true;    // CheckBox1
    bool arming = true;    // CheckBox3
    bool troubles = true;  // CheckBox6
    bool tours = true;     // CheckBox2
    bool functions = true; // CheckBox7
    bool system = true;    // CheckBox8
    // The day range, each "d-mm" or "dd-mm" as typed.
    bool useRange = false;
    QString fromDay, toDay;
    // The text condition.
    bool useText = false;
    TextCondition condition = TextCondition::Only;
    QString text;
};

enum class FilterOutcome { Done, BadDayRange };

// Filters `list` (newest first) into `out`, in the same order. With the day
// range in use and a non-empty list, both days are parsed into firstDay and
// lastDay; an unreadable day or a first day after the last one gives
// BadDayRange and leaves `out` empty. Discontinuity records are always kept.
FilterOutcome FilterEvents(const EventFilterOptions& options, const EventRecordList& list, EventRecordList& out,
                           QDate* firstDay = nullptr, QDate* lastDay = nullptr);

// The choice as the caption shows it after "Zdarzenia wybrane: ".
QString FilterSummary(const EventFilterOptions& options);

// Captions of the category boxes and of the text condition's items.
QString CategoryCaption(int box); // 1, 2, 3, 6, 7, 8 (the boxes' numbers)
QString TextConditionCaption(TextCondition c);

} // namespace zel
