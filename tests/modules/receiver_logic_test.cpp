// What the receiver window and the learning wizard decide without their
// widgets: the two presses of a remote, where a learned remote goes and the
// channel offset it keeps, the order and texts of the remote list, and the
// edits of a remote.
#include "modules/receiver_lists.h"
#include "modules/remote_learning.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Builds the six bytes of an entry: the offset in the high half of byte 0, the top four bits of a
// 28-bit serial in its low half, the rest of the serial in bytes 1 to 3 and the counter, high byte
// first, in bytes 4 and 5. Serial 4242 (0x1092), counter 0x0203 and offset 2 give 20 00 10 92 02
// 03.
std::array<uint8_t, 6> Remote(uint32_t serial, int counter, int offset = 0)
{
    return {uint8_t(((serial >> 24) & 0x0F) | (offset << 4)), uint8_t(serial >> 16), uint8_t(serial >> 8),
            uint8_t(serial), uint8_t(counter >> 8), uint8_t(counter)};
}

// RemoteTable is shared by all these tests, so it is reset on both sides of each one. Put fills a
// slot as a remote already stored, and Presses fills the two learning buffers that CompareAndStore
// then reads.
class ReceiverLogic : public ::testing::Test {
protected:
    void SetUp() override { ResetRemoteTable(); }
    void TearDown() override { ResetRemoteTable(); }
    static void Put(int n, uint32_t serial, int counter, int offset = 0)
    {
        RemoteRecord& r = RemoteTable[size_t(n)];
        r.Entry = Remote(serial, counter, offset);
        // Serial is a field of its own beside the entry bytes, so it is computed again once Entry
        // is set.
        ComputeSerial(r);
        r.Listed = true;
        // Starts in sync, so that a test can see an edit or a new learning clear the flag.
        r.InSync = true;
    }
    static void Presses(uint32_t serialA, int c1, uint32_t serialB, int c2)
    {
        // Only the entry bytes are replaced; flags set on a buffer beforehand, such as LowBattery,
        // stay.
        RemoteTable[kLearnBufferA].Entry = Remote(serialA, c1);
        RemoteTable[kLearnBufferB].Entry = Remote(serialB, c2);
    }
};

TEST_F(ReceiverLogic, TwoPressesMatchWithinSixteenCounts)
{
    // The second counter must be 1 to 16 ahead of the first, counted modulo 65536. 0xFFF0 to
    // 0x0000 is 16 steps and matches, 0xFFEF to 0x0000 is 17 and does not; an equal counter or one
    // step back is refused too.
    const struct {
        int c1, c2;
        bool match;
    } cases[] = {
        {0x0010, 0x0011, true},  {0x0010, 0x0020, true},  {0x0010, 0x0021, false}, {0x0010, 0x0010, false},
        {0xFFFF, 0x0000, true},  {0xFFF0, 0x0000, true},  {0xFFEF, 0x0000, false}, {0x0011, 0x0010, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PressesMatch(Remote(7, c.c1), Remote(7, c.c2)), c.match) << std::hex << c.c1 << " " << c.c2;
}

TEST_F(ReceiverLogic, ANewRemoteGoesIntoTheLowestEmptySlotWithOffsetZero)
{
    // Slots 1 and 3 are taken, so the gap at 2 must be chosen before slot 4.
    Put(1, 100, 1);
    Put(3, 300, 1);
    RemoteTable[kLearnBufferA].LowBattery = true;
    Presses(555, 0x10, 555, 0x11);
    // Only the first press gets these bits, so the comparison must ignore them as well as the
    // stored record.
    RemoteTable[kLearnBufferA].Entry[0] |= 0x30; // whatever the receiver reports in the offset bits
    const LearnResult r = CompareAndStore();
    EXPECT_EQ(r.outcome, LearnOutcome::Stored);
    EXPECT_EQ(r.slot, 2);
    EXPECT_EQ(r.message, QStringLiteral("Pilot wczytany."));
    const RemoteRecord& s = RemoteTable[2];
    EXPECT_EQ(s.Serial, 555u);
    EXPECT_EQ(ChannelOffset(s), 0);
    EXPECT_TRUE(s.IsNew && s.Listed && !s.InSync && s.LowBattery);
    EXPECT_EQ(RemoteRowText(s).note, QStringLiteral("Nowy, do zapisania UWAGA: słaba bateria!"));
    ApplyLearnedOffset(2, 3);
    EXPECT_EQ(ChannelOffset(RemoteTable[2]), 3);
}

TEST_F(ReceiverLogic, ARemoteLearnedAgainIsRefreshedAndKeepsItsOffset)
{
    Put(12, 4242, 0x0100, 2);
    // The counters are 3 apart and so match each other. The stored 0x0100 lies 256 counts behind,
    // which does not matter: the limit of sixteen holds between the two presses only.
    Presses(4242, 0x0200, 4242, 0x0203);
    const LearnResult r = CompareAndStore();
    EXPECT_EQ(r.outcome, LearnOutcome::AlreadyPresent);
    EXPECT_EQ(r.slot, 12);
    EXPECT_EQ(r.message, QStringLiteral("Pilot już obecny liście."));
    // Byte 5 is the low byte of the counter: 0x03 from the second press, where the first has 0x00.
    EXPECT_EQ(RemoteTable[12].Entry[5], 0x03) << "the second press's entry";
    EXPECT_EQ(ChannelOffset(RemoteTable[12]), 2) << "the channels it had";
    EXPECT_FALSE(RemoteTable[12].InSync);
    // Slot 1 is still free, so the remote was not stored a second time.
    EXPECT_EQ(FirstFreeSlot(), 1);
}

TEST_F(ReceiverLogic, RefusedPressesAndAFullListChangeNoRecord)
{
    // Fills every slot a remote can be learned into; they are numbered from 1.
    for (int n = 1; n <= 340; ++n) Put(n, uint32_t(n), n);
    const auto before = RemoteTable;
    // Different serials, then counters 17 apart, then a good pair with no slot left. The first two
    // are refused as not matching although the list is full as well, so the presses are judged
    // before the space.
    const struct {
        uint32_t a;
        int c1;
        uint32_t b;
        int c2;
        LearnOutcome outcome;
        const char* message;
    } cases[] = {
        {9000, 0x10, 9001, 0x11, LearnOutcome::NoMatch, "Niezgodne kody pilota, spróbuj jeszcze raz."},
        {9000, 0x10, 9000, 0x21, LearnOutcome::NoMatch, "Niezgodne kody pilota, spróbuj jeszcze raz."},
        {9000, 0x10, 9000, 0x11, LearnOutcome::Full, "Pamięć pilotów pełna. Nie można wpisać nowego."},
    };
    for (const auto& c : cases) {
        Presses(c.a, c.c1, c.b, c.c2);
        const LearnResult r = CompareAndStore();
        EXPECT_EQ(r.outcome, c.outcome) << c.message;
        EXPECT_EQ(r.slot, -1);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        for (int n = 1; n <= 340; ++n) ASSERT_EQ(RemoteTable[size_t(n)].Entry, before[size_t(n)].Entry) << n;
    }
}

TEST_F(ReceiverLogic, TheListOrderAndItsRows)
{
    // The serials tell numeric order from text order, in which 100000 would come before 5.
    Put(1, 100000, 1);
    Put(2, 5, 1);
    Put(3, 70, 1);
    RemoteTable[1].Name = QStringLiteral("beta");
    RemoteTable[2].Name = QStringLiteral("Alfa");
    RemoteTable[3].Name = QStringLiteral("gamma");
    Put(4, 900, 1);
    // A deleted remote keeps its row until the deletion is written. With its name and serial blank
    // it comes first in both of those orders, but stays fourth by slot.
    DeleteRemote(RemoteTable[4]);
    EXPECT_EQ(RemoteOrder(RemoteTable, true, false), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(RemoteOrder(RemoteTable, false, true), (std::vector<int>{4, 2, 1, 3})) << "names without case";
    EXPECT_EQ(RemoteOrder(RemoteTable, false, false), (std::vector<int>{4, 2, 3, 1})) << "serials 5, 70, 100000";

    const RemoteRowTexts deleted = RemoteRowText(RemoteTable[4]);
    EXPECT_TRUE(deleted.name.isEmpty() && deleted.channel.isEmpty() && deleted.serial.isEmpty());
    EXPECT_EQ(deleted.note, QStringLiteral("Skasowany, do zapisania"));
    // The serial is padded with spaces to five characters.
    EXPECT_EQ(RemoteRowText(RemoteTable[2]).serial, QStringLiteral("    5"));
    EXPECT_EQ(RemoteRowText(RemoteTable[2]).note, QString());
    RemoteTable[5].Name = QStringLiteral("x");
    EXPECT_EQ(RemoteRowText(RemoteTable[5]).channel, QString()) << "not listed: no channel, serial or note";
}

TEST_F(ReceiverLogic, OffsetTextsAndEdits)
{
    // With four channels the offset is the number of channels skipped, so offset 1 starts at
    // channel 2. With two channels only 0 and 1 have a meaning, and the list of choices has just
    // these two.
    const struct {
        int offset;
        bool four;
        const char* text;
    } texts[] = {
        {0, true, "0: kanały 1..4"}, {1, true, "1: kanały 2..4"}, {2, true, "2: kanały 3 i 4"}, {3, true, "3: kanał 4"},
        {0, false, "0: kanały 1 i 2"}, {1, false, "1: kanał 2"}, {2, false, "2: ??????"}, {3, false, "3: ??????"},
    };
    for (const auto& t : texts) EXPECT_EQ(ChannelOffsetText(t.offset, t.four), QString::fromUtf8(t.text));
    EXPECT_EQ(ChannelOffsetItems(false).size(), 2);

    Put(1, 77, 1);
    SetRemoteOffset(RemoteTable[1], 7, false);
    EXPECT_EQ(ChannelOffset(RemoteTable[1]), 1) << "7 and 3 = 3, bit 0 kept for 2 channels";
    EXPECT_FALSE(RemoteTable[1].InSync);
    // Set back by hand, since the edit above cleared it and the next call must be seen to leave it
    // alone.
    RemoteTable[1].InSync = true;
    SetRemoteOffset(RemoteTable[1], 1, true);
    EXPECT_TRUE(RemoteTable[1].InSync) << "no change, still in sync";
    // The offset shares byte 0 with the top bits of the serial, which an edit must not disturb.
    EXPECT_EQ(RemoteTable[1].Serial, 77u);

    RemoteNameDictionary names;
    SetRemoteName(RemoteTable[1], QString(40, u'n'), names);
    EXPECT_EQ(RemoteTable[1].Name.size(), 32);
    // The dictionary is keyed by serial and gets the name already cut to 32 characters.
    EXPECT_EQ(names.NameOf(77), QString(32, u'n'));
    EXPECT_TRUE(RemoteTable[1].InSync) << "names stay in the program";
    SetRemoteName(RemoteTable[1], QString(), names);
    EXPECT_EQ(RemoteTable[1].Name.size(), 32) << "an empty text is ignored";
}

} // namespace
} // namespace zel
