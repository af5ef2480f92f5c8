// Event filter: categories, the day range with its unreadable-date rule,
// the three text conditions, discontinuity records, and the caption summary.
#include "core/globals.h"
#include "events/event_filter.h"
#include "event_test_support.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

EventFileRecord R(int day, int month, uint8_t b2class, uint8_t code)
{
    EventFileRecord r;
    r.event = {uint8_t(month << 4 | 0x02), 0x10, uint8_t(b2class | day), code};
    return r;
}

class EventFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PanelType = 4;
        list = {
            R(5, 3, 0x00, 0x00),   // 0 alarm from an input
            R(10, 3, 0x20, 0x00),  // 1 arming
            R(31, 3, 0xA0, 3),     // 2 mains trouble
            R(0, 3, 0xA0, 3),      // 3 mains trouble, unreadable date
            R(1, 4, 0x20, 0xF2),   // 4 guard tour
            R(0, 4, 0xA0, 6),      // 5 battery trouble, unreadable date
            R(29, 2, 0xA0, 15),    // 6 service mode (function)
            R(15, 2, 0xA0, 5),     // 7 test call (system, blank letter)
            R(15, 3, 0xC0, 1),     // 8 undecodable
            EventFileRecord{},     // 9 the separator that begins the file
        };
    }
    EventRecordList Pick(std::initializer_list<int> idx) const
    {
        EventRecordList l;
        for (int i : idx) l.push_back(list[size_t(i)]);
        return l;
    }
    EventRecordList Run(const EventFilterOptions& o) const
    {
        EventRecordList out;
        EXPECT_EQ(FilterEvents(o, list, out), FilterOutcome::Done);
        return out;
    }
    EventRecordList list;
};

TEST_F(EventFilterTest, Categories)
{
    EventFilterOptions all;
    EXPECT_EQ(Run(all), Pick({0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(FilterSummary(all), QString());

    EventFilterOptions alarms;
    alarms.arming = alarms.troubles = alarms.tours = alarms.functions = alarms.system = false;
    EXPECT_EQ(Run(alarms), Pick({0, 9}));
    EXPECT_EQ(FilterSummary(alarms), QStringLiteral("alarmy, "));

    EventFilterOptions some;
    some.alarms = some.troubles = false;
    EXPECT_EQ(Run(some), Pick({1, 4, 6, 7, 9}));
    EXPECT_EQ(FilterSummary(some),
              QStringLiteral("załączenie i wył. czuwań, obchody wartowników, użyte funkcje, zdarzenia systemowe; "));

    EventFilterOptions none;
    none.alarms = none.arming = none.troubles = none.tours = none.functions = none.system = false;
    EXPECT_EQ(Run(none), Pick({9}));
}

TEST_F(EventFilterTest, DayRange)
{
    EventFilterOptions march;
    march.useRange = true;
    march.fromDay = QStringLiteral("01-03");
    march.toDay = QStringLiteral("31-03");
    // The unreadable date right after an in-range event passes, the one after
    // an out-of-range event does not; 29 February is a day like any other.
    EXPECT_EQ(Run(march), Pick({0, 1, 2, 3, 9}));
    EXPECT_EQ(FilterSummary(march), QStringLiteral("w okresie: 01-03 ÷ 31-03; "));

    EventFilterOptions feb = march;
    feb.fromDay = QStringLiteral("29-02");
    feb.toDay = QStringLiteral("01-04");
    EXPECT_EQ(Run(feb), Pick({0, 1, 2, 3, 4, 5, 6, 9}));

    for (auto [from, to] : {std::pair{"15-03", "01-03"}, std::pair{"31-02", "01-03"}, std::pair{"01-03", "__-__"}}) {
        EventFilterOptions bad = march;
        bad.fromDay = QString::fromLatin1(from);
        bad.toDay = QString::fromLatin1(to);
        EventRecordList out{list[0]};
        QDate first, last;
        EXPECT_EQ(FilterEvents(bad, list, out, &first, &last), FilterOutcome::BadDayRange) << from << " " << to;
        EXPECT_TRUE(out.empty());
        // An empty list never checks the range.
        EXPECT_EQ(FilterEvents(bad, {}, out), FilterOutcome::Done);
    }
    QDate first, last;
    EventRecordList out;
    FilterEvents(march, list, out, &first, &last);
    EXPECT_EQ(first, QDate(2000, 3, 1));
    EXPECT_EQ(last, QDate(2000, 3, 31));
}

TEST_F(EventFilterTest, TextConditions)
{
    EventFilterOptions only;
    only.useText = true;
    only.text = QStringLiteral("ZASILANIA");
    EXPECT_EQ(Run(only), Pick({2, 3, 9}));
    only.text = QStringLiteral("załączenie");
    EXPECT_EQ(Run(only), Pick({1, 9}));
    EXPECT_EQ(FilterSummary(only), QStringLiteral("tylko zawierające tekst: \"załączenie\""));

    EventFilterOptions orAlso;
    orAlso.arming = orAlso.troubles = orAlso.tours = orAlso.functions = orAlso.system = false;
    orAlso.useText = true;
    orAlso.condition = TextCondition::And;
    orAlso.text = QStringLiteral("Zasilania");
    EXPECT_EQ(Run(orAlso), Pick({0, 2, 3, 9}));
    EXPECT_EQ(FilterSummary(orAlso), QStringLiteral("alarmy, oraz zawierające tekst: \"Zasilania\""));

    EventFilterOptions except;
    except.useText = true;
    except.condition = TextCondition::Except;
    except.text = QStringLiteral("zasilania");
    EXPECT_EQ(Run(except), Pick({0, 1, 4, 5, 6, 7, 9}));
    EXPECT_EQ(FilterSummary(except), QStringLiteral("oprócz zawierających tekst: \"zasilania\""));

    // The text box unchecked, or empty, or blank: no text condition, no summary part.
    EventFilterOptions off = except;
    off.useText = false;
    EXPECT_EQ(Run(off), Run(EventFilterOptions{}));
    EXPECT_EQ(FilterSummary(off), QString());
    off.useText = true;
    off.text.clear();
    EXPECT_EQ(Run(off), Run(EventFilterOptions{}));
    off.text = QStringLiteral("   ");
    EXPECT_EQ(FilterSummary(off), QString());
}

TEST_F(EventFilterTest, EverythingTogether)
{
    EventFilterOptions o;
    o.tours = false;
    o.useRange = true;
    o.fromDay = QStringLiteral("10-03");
    o.toDay = QStringLiteral("31-03");
    o.useText = true;
    o.condition = TextCondition::And;
    o.text = QStringLiteral("akumulatora");
    // 1, 2 by range; 3 follows them; 5 joins through the text; the separator always.
    EXPECT_EQ(Run(o), Pick({1, 2, 3, 5, 9}));
    EXPECT_EQ(FilterSummary(o), QStringLiteral("alarmy, załączenie i wył. czuwań, diagnostyka (awarie/restarty), "
                                               "użyte funkcje, zdarzenia systemowe; w okresie: 10-03 ÷ 31-03; "
                                               "oraz zawierające tekst: \"akumulatora\""));
}

} // namespace
} // namespace zel
