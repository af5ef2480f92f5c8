// Event files: the merge of freshly read event buffers into the stored file
// (overlap, ring wrap, end markers, duplicates, failed writes), the load
// newest first, and the event list grid's cells.
#include "core/config.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "events/event_files.h"
#include "core/globals.h"
#include "event_test_support.h"
#include "platform/private_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace zel {
namespace {

// Event n of a test log: 3 March, minute 1024 + n, day 1 + n % 28, system
// event n % 45; distinct for 256 neighbours.
uint32_t Event(int n)
{
    const uint32_t b0 = 0x34, b1 = uint32_t(n & 0xFF), b2 = 0xA0u | uint32_t(1 + n % 28), b3 = uint32_t(n % 45);
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}
uint16_t Address(int n) { return uint16_t(0x100 + 4 * (n % 256)); }

// An event buffer built newest first: record i with its address word.
struct Buffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kEventBufferBytes, 0);
    void Set(int i, uint32_t event, uint16_t address)
    {
        for (int b = 0; b < 4; ++b) bytes[size_t(4 * i + b)] = uint8_t(event >> (8 * b));
        bytes[size_t(1024 + 8 * i)] = uint8_t(address);
        bytes[size_t(1024 + 8 * i + 1)] = uint8_t(address >> 8);
    }
};

// A panel log: events numbered first..last (last newest), each with a
// distinct record value and an address that follows the ring.
Buffer PanelLog(int first, int last)
{
    Buffer b;
    int i = 0;
    for (int e = last; e >= first && i < 256; --e, ++i) b.Set(i, Event(e), Address(e));
    return b;
}

EventFileRecord Rec(int n)
{
    EventFileRecord r;
    const uint32_t e = Event(n);
    for (int b = 0; b < 4; ++b) r.event[size_t(b)] = uint8_t(e >> (8 * b));
    r.address = Address(n);
    return r;
}

EventFileRecord Sep() { return EventFileRecord{}; }

class EventFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ASSERT_TRUE(dir_.isValid());
        DataDirectory = dir_.path() + u'/';
        EventList.clear();
        ClearTrace();
    }
    void TearDown() override
    {
        DataDirectory.clear();
        ResetGlobals();
    }

    QString Path(const QString& name = QStringLiteral("obiekt.E04")) const { return dir_.path() + u'/' + name; }

    EventRecordList Stored(const QString& name = QStringLiteral("obiekt.E04")) const
    {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return ParseEventFile(f.readAll());
    }

    static EventRecordList Expect(std::initializer_list<EventFileRecord> recs) { return EventRecordList(recs); }
    static EventRecordList Run(int first, int last)
    {
        EventRecordList l;
        for (int e = first; e <= last; ++e) l.push_back(Rec(e));
        return l;
    }

    QTemporaryDir dir_;
};

EventRecordList Cat(EventRecordList a, const EventRecordList& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(EventFilesTest, MergeIntoMissingFileStartsWithSeparator)
{
    test::MessageRecorder boxes;
    const Buffer b = PanelLog(1, 5);
    {
        const test::NoUmask open; // the event file is private all the same
        ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("obiekt.E04"), b.bytes));
    }
    EXPECT_EQ(test::FileMode(Path()), 0600);
    EXPECT_EQ(Stored(), Cat({Sep()}, Run(1, 5)));
    EXPECT_EQ(QFile(Path()).size(), 6 * 6);
    EXPECT_TRUE(boxes.Messages().empty());
    const QStringList trace = TraceLines();
    ASSERT_GE(trace.size(), 2);
    EXPECT_EQ(trace.front(), QStringLiteral("ZDARZENIA: zapis do <") + Path() + u'>');
    EXPECT_EQ(trace.back(), QStringLiteral("ZDARZENIA: zapis OK. (4)"));
}

TEST_F(EventFilesTest, EndMarkersAndBufferLimits)
{
    // Record 1 all zero: only record 0 goes in.
    Buffer one;
    one.Set(0, Event(7), Address(7));
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("a.E04"), one.bytes));
    EXPECT_EQ(Stored(QStringLiteral("a.E04")), Expect({Sep(), Rec(7)}));

    // Four 0xFF bytes end the records as well.
    Buffer ff = PanelLog(1, 3);
    ff.Set(3, 0xFFFFFFFFu, 0xFFFF);
    ff.Set(4, Event(99), Address(99));
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("b.E04"), ff.bytes));
    EXPECT_EQ(Stored(QStringLiteral("b.E04")), Cat({Sep()}, Run(1, 3)));

    // A full buffer: records 254..0, never record 255.
    const Buffer full = PanelLog(1, 256);
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("c.E04"), full.bytes));
    EXPECT_EQ(Stored(QStringLiteral("c.E04")), Cat({Sep()}, Run(2, 256)));

    // An empty buffer still merges its record 0.
    const Buffer empty;
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("d.E04"), empty.bytes));
    EXPECT_EQ(Stored(QStringLiteral("d.E04")), Expect({Sep(), Sep()}));
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("d.E04"), empty.bytes));
    EXPECT_EQ(Stored(QStringLiteral("d.E04")), Expect({Sep(), Sep()}));
}

TEST_F(EventFilesTest, RoundTripsOverlapDuplicateAndWrap)
{
    const QString name = QStringLiteral("obiekt.E04");
    // First read, then the same log again: nothing duplicated.
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 10).bytes));
    const QByteArray first = [&] { QFile f(Path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 10).bytes));
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    f.close();

    // The panel logged five more and dropped its oldest: only the new ones come in.
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(4, 15).bytes));
    EXPECT_EQ(Stored(), Cat({Sep()}, Run(1, 15)));

    // The log wrapped past the stored tail: a separator, then the new records.
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(30, 40).bytes));
    EXPECT_EQ(Stored(), Cat(Cat(Cat({Sep()}, Run(1, 15)), {Sep()}), Run(30, 40)));

    // Loaded newest first: the separator that begins the file is the last item.
    ASSERT_TRUE(LoadEventFile(name));
    ASSERT_EQ(EventList.size(), 28u);
    EXPECT_EQ(EventList.front(), Rec(40));
    EXPECT_TRUE(EventList.back().IsSeparator());
    EXPECT_TRUE(EventList[11].IsSeparator());
    EXPECT_EQ(EventList[12], Rec(15));
}

TEST_F(EventFilesTest, OverlapNeedsAddressAndLiesInTheTail)
{
    const QString name = QStringLiteral("obiekt.E04");
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 5).bytes));
    // Same event bytes as stored event 3 but another address: no overlap.
    Buffer moved = PanelLog(3, 6);
    moved.Set(3, Event(3), 0x0777);
    ASSERT_TRUE(MergeEventsIntoFile(name, moved.bytes));
    EventRecordList expected = Cat(Cat({Sep()}, Run(1, 5)), {Sep()});
    EventFileRecord r3 = Rec(3);
    r3.address = 0x0777;
    expected.push_back(r3);
    expected = Cat(expected, Run(4, 6));
    EXPECT_EQ(Stored(), expected);

    // A match further back than p + 2 records is not looked at.
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("t.E04"), PanelLog(1, 20).bytes));
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("t.E04"), PanelLog(2, 3).bytes)); // p = 1, looks at the last 3 only
    EXPECT_EQ(Stored(QStringLiteral("t.E04")), Cat(Cat(Cat({Sep()}, Run(1, 20)), {Sep()}), Run(2, 3)));
}

TEST_F(EventFilesTest, EmptyAndTruncatedFiles)
{
    const QString name = QStringLiteral("obiekt.E04");
    { QFile f(Path()); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    ASSERT_TRUE(LoadEventFile(name));
    EXPECT_TRUE(EventList.empty());
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 2).bytes));
    EXPECT_EQ(Stored(), Cat({Sep()}, Run(1, 2)));

    // A torn last record is ignored when loading and dropped by the next merge.
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\x01\x02\x03", 3);
    }
    ASSERT_TRUE(LoadEventFile(name));
    EXPECT_EQ(EventList.size(), 3u);
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 4).bytes));
    EXPECT_EQ(Stored(), Cat({Sep()}, Run(1, 4)));
    EXPECT_EQ(QFile(Path()).size(), 5 * 6);
}

TEST_F(EventFilesTest, FailedWriteKeepsTheStoredEvents)
{
    const QString name = QStringLiteral("obiekt.E04");
    ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 10).bytes));
    const EventRecordList before = Stored();

    // Files may not grow past 100 bytes: the rewrite (187 records' worth) fails.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // As the program's start-up has it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeSignal();
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    test::MessageRecorder boxes;
    const bool ok = MergeEventsIntoFile(name, PanelLog(8, 40).bytes);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Messages()[0].text.toStdString(),
              (QStringLiteral("Nie udało się zapisać pliku zdarzeń \"") + Path() +
               QStringLiteral("\": plik przekracza dozwoloną wielkość."))
                  .toStdString());
    EXPECT_NE(TraceLines().back(), QStringLiteral("ZDARZENIA: zapis OK. (32)"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{name});
}

TEST_F(EventFilesTest, LoadSkipsUnnamedDataSetAndMissingFile)
{
    for (const QString& name : {QStringLiteral("tmp.ev"), QStringLiteral("xtmp.e5")}) {
        ASSERT_TRUE(MergeEventsIntoFile(name, PanelLog(1, 3).bytes));
        EventList.push_back(Rec(1));
        EXPECT_TRUE(LoadEventFile(name));
        EXPECT_TRUE(EventList.empty()) << name.toStdString();
    }
    EventList.push_back(Rec(1));
    ClearTrace();
    EXPECT_TRUE(LoadEventFile(QStringLiteral("brak.E04")));
    EXPECT_TRUE(EventList.empty());
    EXPECT_TRUE(TraceLines().isEmpty());
    EXPECT_EQ(EventListCaption, QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));

    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("obiekt.E04"), PanelLog(1, 3).bytes));
    ClearTrace();
    ASSERT_TRUE(LoadEventFile(QStringLiteral("obiekt.E04")));
    EXPECT_EQ(TraceLines(), QStringList({QStringLiteral("ZDARZENIA: odczyt z <") + Path() + u'>',
                                         QStringLiteral("ZDARZENIA: 4 zdarzeń z pliku"),
                                         QStringLiteral("ZDARZENIA: odczyt OK, zdarzeń: 4")}));
}

TEST_F(EventFilesTest, FileOutsideTheDataDirectory)
{
    QTemporaryDir other;
    ExternalDataFolder = other.path() + u'/';
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("obiekt.E04"), PanelLog(1, 2).bytes));
    EXPECT_TRUE(QFile::exists(other.path() + QStringLiteral("/obiekt.E04")));
    EXPECT_FALSE(QFile::exists(Path()));
    ASSERT_TRUE(LoadEventFile(QStringLiteral("obiekt.E04")));
    EXPECT_EQ(EventList.size(), 3u);
}

TEST_F(EventFilesTest, NewestAddressAndEventValue)
{
    EXPECT_EQ(NewestEventAddress(), -1);
    EXPECT_EQ(EventValue(0), 0);
    EventFileRecord r;
    r.event = {0x31, 0xE0, 0x45, 0xA5};
    r.address = 0x01AC;
    EventList = {r, Rec(2)};
    ClearTrace();
    EXPECT_EQ(NewestEventAddress(), 0x01AC);
    EXPECT_EQ(TraceLines(), QStringList{QStringLiteral("ZDARZENIA: adres z pliku: 01AC")});
    EXPECT_EQ(EventValue(0), int32_t(0xA545E031u));
    EXPECT_LT(EventValue(0), 0);
    EXPECT_EQ(EventValue(2), 0);
}

TEST_F(EventFilesTest, GridShowsStoredEventsNewestFirst)
{
    PanelType = 4;
    // One separator and nine events.
    ASSERT_TRUE(MergeEventsIntoFile(QStringLiteral("obiekt.E04"), PanelLog(1, 9).bytes));
    ASSERT_TRUE(LoadEventFile(QStringLiteral("obiekt.E04")));
    ASSERT_EQ(EventList.size(), 10u);
    EXPECT_EQ(EventGridRowCount(int(EventList.size())), 55);
    EXPECT_EQ(EventGridRowCount(54), 55);
    EXPECT_EQ(EventGridRowCount(53), 55);
    EXPECT_EQ(EventGridRowCount(10000), 10001);

    Buffer raw;
    raw.Set(0, 0, 0x12);
    const EventGridRow row1 = EventGridCells(EventList, 1, raw.bytes.data());
    EXPECT_EQ(row1.cells[0], QStringLiteral("1"));
    EXPECT_EQ(row1.cells[4], QStringLiteral("0012"));
    // Event 9: 10 March 17:13, system event 9, at 0x0124.
    EXPECT_EQ(row1.cells[1], QStringLiteral("10/03"));
    EXPECT_EQ(row1.cells[2], QStringLiteral("17:13"));
    EXPECT_EQ(row1.cells[5], QStringLiteral("0124 34 09 AA 09 "));
    EXPECT_EQ(row1.cells[6], QStringLiteral("T"));
    EXPECT_EQ(row1.cells[3], QStringLiteral("Wyjście OUT1 sprawne           - (S)"));
    EXPECT_EQ(EventGridCells(EventList, 9, nullptr).cells[3], QStringLiteral("Powrót linii telefonicznej     - (S)"));
    // Row 10 would be the separator: it gets no text.
    const EventGridRow row10 = EventGridCells(EventList, 10, nullptr);
    for (const QString& c : row10.cells) EXPECT_TRUE(c.isEmpty());

    // The service column of a record at 0x12 with bytes 31 E0 45 25.
    EventFileRecord r;
    r.event = {0x31, 0xE0, 0x45, 0x25};
    r.address = 0x12;
    EXPECT_EQ(EventGridCells({r, Sep()}, 1, nullptr).cells[5], QStringLiteral("0012 31 E0 45 25 "));
}

} // namespace
} // namespace zel
