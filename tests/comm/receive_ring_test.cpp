// The receive ring: index arithmetic, reads, peeks, searches, the full-ring
// rule and the frame synchronisation.
#include "comm/link_port.h"
#include "comm/receive_ring.h"
#include "core/range_error.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Runs ReceiveRing through hand-built cases, many of them placed near slot 511 so that the unread
// bytes cross from the end of the 512-slot ring to its start. RingAt makes an empty ring at a
// chosen tail and appends the bytes. The tests then check head, tail and count and look at the
// content through reads, peeks and searches. The last test puts a MemoryLinkPort around the same
// kind of buffer and checks its callback and its send limits.
QByteArray B(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v) b.append(char(x));
    return b;
}

// A ring whose unread bytes start at `tail` (wrapping as they must).
ReceiveRing RingAt(uint16_t tail, const QByteArray& unread)
{
    // Equal indices mean an empty ring, so both are set to the tail before the append moves the
    // head on. With tail 509 and four bytes, slots 509, 510, 511 and 0 are filled and the head
    // ends at 1.
    ReceiveRing r;
    r.SetIndices(tail, tail);
    r.Append(unread);
    return r;
}

TEST(ReceiveRing, IndexArithmetic)
{
    // The result must stay in 0..511 for negative steps too: 3 - 5 is -2, which wraps to 510,
    // where a plain C++ remainder would stay at -2. More than one turn also folds back: 1023 is
    // 512 + 511, giving 511.
    struct Case { int start, n, expected; } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {511, 1, 0}, {510, 5, 3}, {3, -5, 510}, {100, 512, 100}, {0, 1023, 511},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceiveRing::RxRingIndex(uint16_t(c.start), c.n), c.expected) << c.start << "+" << c.n;
}

TEST(ReceiveRing, AvailableAcrossTheWrap)
{
    // The head is tail plus count modulo 512: 300 + 400 = 700, less 512 is 188. In the last case
    // 511 bytes from tail 1 bring the head to 0, just behind the tail. One more byte would make
    // the indices equal, which reads as empty.
    struct Case { int tail, count, head; } cases[] = {
        {0, 0, 0}, {0, 511, 511}, {510, 5, 3}, {511, 1, 0}, {300, 400, 188}, {1, 511, 0},
    };
    for (const auto& c : cases) {
        const ReceiveRing r = RingAt(uint16_t(c.tail), QByteArray(c.count, 'x'));
        EXPECT_EQ(r.RxAvailable(), c.count) << "tail " << c.tail;
        EXPECT_EQ(r.RxHead(), c.head) << "tail " << c.tail;
    }
}

TEST(ReceiveRing, PeekAtCountsFromOneAcrossTheWrap)
{
    // Tail 510, head 3: five unread bytes; the third sits at position 0.
    const ReceiveRing r = RingAt(510, B({10, 11, 12, 13, 14}));
    EXPECT_EQ(r.RxHead(), 3);
    EXPECT_EQ(r.RxAvailable(), 5);
    EXPECT_EQ(r.RxPeekAt(1), 10);
    EXPECT_EQ(r.RxPeekAt(3), 12);
    EXPECT_EQ(r.Slot(0), 12);
    EXPECT_EQ(r.RxPeekAt(5), 14);
    EXPECT_THROW(r.RxPeekAt(0), RangeError);
    EXPECT_THROW(r.RxPeekAt(6), RangeError);
}

TEST(ReceiveRing, ReadAndPeekTakeWholeCountsOnly)
{
    ReceiveRing r = RingAt(509, B({1, 2, 3, 4}));
    uint8_t out[8] = {};
    EXPECT_FALSE(r.RxRead(out, 5)) << "fewer unread bytes than asked: nothing taken";
    EXPECT_EQ(r.RxAvailable(), 4);
    // A count of zero is treated differently by the two calls: a read of nothing succeeds, a peek
    // of nothing fails. A caller with a computed length has to allow for that.
    EXPECT_TRUE(r.RxRead(out, 0));
    EXPECT_EQ(r.RxAvailable(), 4);
    EXPECT_FALSE(r.RxPeek(out, 0));
    EXPECT_FALSE(r.RxPeek(out, 5));
    ASSERT_TRUE(r.RxPeek(out, 4));
    EXPECT_EQ(r.RxAvailable(), 4) << "peek takes nothing";
    ASSERT_TRUE(r.RxRead(out, 3));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 3), B({1, 2, 3}));
    // Reading three bytes from 509 brings the tail to 512, which wraps to 0 and leaves the byte 4
    // unread.
    EXPECT_EQ(r.RxTail(), 0);
    EXPECT_EQ(r.RxAvailable(), 1);
}

TEST(ReceiveRing, FindGivesRingPositionAndOffset)
{
    struct Case { int tail; QByteArray unread, pattern; int offset; } cases[] = {
        {0, B({1, 2, 3}), B({2, 3}), 1},
        {510, B({9, 8, 7, 6, 5}), B({7, 6}), 2},   // pattern across the wrap
        {510, B({9, 8, 7, 6, 5}), B({9}), 0},
        {510, B({9, 8, 7, 6, 5}), B({5, 4}), -1},
        {0, B({1}), B({1, 2}), -1},                 // fewer unread bytes than the pattern
        {0, QByteArray(), B({1}), -1},
        {0, B({1, 1, 2}), B({1, 2}), 1},
    };
    for (const auto& c : cases) {
        const ReceiveRing r = RingAt(uint16_t(c.tail), c.unread);
        EXPECT_EQ(r.RxFindOffset(c.pattern), c.offset) << c.unread.toHex().constData();
        // The offset counts from the tail while RxFind gives a slot, so tail 510 and offset 2 mean
        // slot 0. The -1 has to be tested first: passed through RxRingIndex it would become 509,
        // which looks like a real position.
        EXPECT_EQ(r.RxFind(c.pattern), c.offset < 0 ? -1 : ReceiveRing::RxRingIndex(uint16_t(c.tail), c.offset));
    }
    const ReceiveRing r = RingAt(0, B({1, 2}));
    // An empty pattern counts as not found, not as a match at offset 0.
    EXPECT_EQ(r.RxFindOffset(QByteArray()), -1);
    EXPECT_EQ(r.RxFindOffset(QByteArray(256, '\x01')), -1);
}

TEST(ReceiveRing, NeverOverrunsAndCountsDrops)
{
    ReceiveRing r;
    r.SetIndices(200, 200);
    EXPECT_EQ(r.Append(QByteArray(511, 'a')), 0);
    EXPECT_EQ(r.RxAvailable(), 511) << "full at 511, never wrapping to 0";
    // Append returns how many bytes it had no room for, and the same number is kept until
    // TakeDropped returns and clears it.
    EXPECT_EQ(r.Append(QByteArray(3, 'b')), 3);
    EXPECT_EQ(r.RxAvailable(), 511);
    EXPECT_EQ(r.RxPeekAt(511), 'a') << "the unread bytes are kept, the new ones dropped";
    EXPECT_EQ(r.TakeDropped(), 3);
    EXPECT_EQ(r.TakeDropped(), 0);
    // Skipping one byte frees exactly one slot, so 'c' goes in as the new 511th byte and 'd' is
    // dropped.
    r.RxSkip(1);
    EXPECT_EQ(r.Append(B({'c', 'd'})), 1);
    EXPECT_EQ(r.RxPeekAt(511), 'c');

    // A batch that runs past the end of the ring goes on at its start, in order.
    ReceiveRing w;
    // From 500, twelve bytes fill the slots up to 511 and the other eight go to 0..7, so the head
    // stops at 8.
    w.SetIndices(500, 500);
    QByteArray batch;
    for (int i = 0; i < 20; ++i) batch.append(char(i));
    EXPECT_EQ(w.Append(batch), 0);
    EXPECT_EQ(w.RxHead(), 8);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(w.RxPeekAt(k), k - 1) << k;
}

TEST(ReceiveRing, ReadIndexMovesOnlyWithinTheUnreadBytes)
{
    ReceiveRing r = RingAt(510, B({1, 2, 3, 4}));
    EXPECT_THROW(r.SetRxTail(512), RangeError);
    // Slot 3 is a valid index, but the unread bytes lie in 510, 511, 0 and 1, so the tail may go
    // no further than the head at 2.
    EXPECT_THROW(r.SetRxTail(3), RangeError) << "beyond RxHead (2)";
    EXPECT_THROW(r.RxSkip(5), RangeError);
    r.SetRxTail(ReceiveRing::RxRingIndex(r.RxTail(), 3));
    EXPECT_EQ(r.RxTail(), 1);
    EXPECT_EQ(r.RxAvailable(), 1);
    r.DropInput();
    EXPECT_EQ(r.RxAvailable(), 0);
    EXPECT_EQ(r.RxTail(), r.RxHead());
}

TEST(ReceiveRing, FrameSynchronisation)
{
    struct Case { const char* what; QByteArray in; bool sohRun; QByteArray left; } cases[] = {
        {"state 1: up to a frame start", B({0x55, 0x01, 0x4F, 0x4B}), false, B({0x01, 0x4F, 0x4B})},
        {"every frame-start byte stops it", B({0x20, 0xC4, 0x01}), false, B({0xC4, 0x01})},
        {"0xFF is a frame start", B({0x00, 0xFF, 0x00}), false, B({0xFF, 0x00})},
        {"nothing to stand on empties it", B({0x02, 0x03, 0x55}), false, QByteArray()},
        {"session: last 0x01 of a run", B({0x01, 0x01, 0x01, 0x53}), true, B({0x01, 0x53})},
        {"session: skips to 0x01 first", B({0x0D, 0x55, 0x01, 0x01, 0x41}), true, B({0x01, 0x41})},
        {"session: run then gap", B({0x01, 0x01}), true, B({0x01})},
        {"session: no 0x01", B({0xA2, 0xB4}), true, QByteArray()},
    };
    for (const auto& c : cases) {
        // Tail 508 leaves four slots before the wrap, so the five-byte input is scanned across it.
        ReceiveRing r = RingAt(508, c.in);
        r.SyncToFrameStart();
        // The second step works on what the first one left. It keeps one 0x01 even when the run
        // ends the input, so bytes that come later can still complete the frame.
        if (c.sohRun) r.SyncToSohRun();
        EXPECT_EQ(r.Unread().toHex(), c.left.toHex()) << c.what;
    }
}

TEST(MemoryLinkPort, CollectsRequestsAndFeedsTheReceiveCallback)
{
    MemoryLinkPort port;
    int calls = 0;
    // The callback runs once for the whole feed and after the bytes are in the ring, so it sees
    // both of them at once.
    port.OnReceive = [&](MemoryLinkPort& p) {
        ++calls;
        EXPECT_EQ(p.RxAvailable(), 2);
    };
    EXPECT_FALSE(port.SerialSend(QByteArray()));
    EXPECT_FALSE(port.SerialSend(QByteArray(32768, 'x')));
    EXPECT_TRUE(port.SerialSend(B({1, 2, 3})));
    port.Feed(B({7, 8}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(port.LastSent(), B({1, 2, 3}));
}

} // namespace
} // namespace zel
