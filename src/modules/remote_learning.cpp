/*
 * Decides what becomes of two recorded button presses and writes the outcome into RemoteTable. The
 * presses wait in two buffer records of that table; CompareAndStore checks that they belong
 * together, then refreshes the record that has their serial or fills the first free one.
 * ApplyLearnedOffset comes afterwards, with the slot from that result. Byte 0 of an entry is
 * shared: its low four bits belong to the serial, bits 4 and 5 hold the channel offset.
 */
#include "modules/remote_learning.h"

#include "core/runtime_text_ids.h"
#include "core/string_table.h"

namespace zel {

bool PressesMatch(const std::array<uint8_t, 6>& first, const std::array<uint8_t, 6>& second)
{
    const unsigned c1 = unsigned(first[4]) * 256 + first[5];
    const unsigned c2 = unsigned(second[4]) * 256 + second[5];
    // The mask lets the counter wrap: 0xFFFE followed by 0x0003 gives 5, a match. The same press
    // received twice gives 0, no match.
    const unsigned d = (c2 - c1) & 0xFFFF;
    return d >= 1 && d <= 16;
}

int FindRemoteBySerial(const std::array<uint8_t, 6>& e)
{
    for (int n = 1; n <= kLastRemote; ++n) {
        const auto& r = RemoteTable[size_t(n)].Entry;
        if ((r[0] & 0x0F) == (e[0] & 0x0F) && r[1] == e[1] && r[2] == e[2] && r[3] == e[3]) return n;
    }
    return 0;
}

int FirstFreeSlot()
{
    for (int n = 1; n <= kLastRemote; ++n)
        if (IsEmptyEntry(RemoteTable[size_t(n)])) return n;
    return 0;
}

LearnResult CompareAndStore()
{
    const RemoteRecord& a = RemoteTable[kLearnBufferA];
    const RemoteRecord& b = RemoteTable[kLearnBufferB];
    LearnResult result;
    const bool sameRemote = ((a.Entry[0] ^ b.Entry[0]) & 0x0F) == 0 && a.Entry[1] == b.Entry[1] &&
                            a.Entry[2] == b.Entry[2] && a.Entry[3] == b.Entry[3];
    if (!sameRemote || !PressesMatch(a.Entry, b.Entry)) {
        result.message = LoadStr(kLearnCodesDifferText);
        return result;
    }
    // Looked up before a free slot, so a known remote gets no second record and is still refreshed
    // when the table is full.
    if (const int k = FindRemoteBySerial(a.Entry); k != 0) {
        RemoteRecord& r = RemoteTable[size_t(k)];
        const uint8_t offsetBits = r.Entry[0] & 0x30;
        r.Entry = b.Entry;
        // The second press replaces the whole entry, so the offset is put back: 0x2A stored and
        // 0x0A received give 0x2A.
        r.Entry[0] = uint8_t((r.Entry[0] & 0x0F) | offsetBits);
        ComputeSerial(r);
        r.LowBattery = a.LowBattery;
        r.InSync = false;
        result.outcome = LearnOutcome::AlreadyPresent;
        result.slot = k;
        result.message = LoadStr(kLearnAlreadyListedText);
        return result;
    }
    const int s = FirstFreeSlot();
    if (s == 0) {
        result.outcome = LearnOutcome::Full;
        result.message = LoadStr(kLearnMemoryFullText);
        return result;
    }
    RemoteRecord& r = RemoteTable[size_t(s)];
    r.Entry = a.Entry;
    r.Entry[0] &= 0x0F;
    r.LowBattery = a.LowBattery;
    r.Listed = true;
    r.InSync = false;
    r.IsDeleted = false;
    r.IsNew = true;
    ComputeSerial(r);
    result.outcome = LearnOutcome::Stored;
    result.slot = s;
    result.message = LoadStr(kLearnStoredText);
    return result;
}

void ApplyLearnedOffset(int slot, int offset)
{
    if (slot < 1 || slot > kLastRemote) return;
    RemoteRecord& r = RemoteTable[size_t(slot)];
    const uint8_t before = r.Entry[0];
    // Offset 2 turns 0x1A into 0x2A; the serial bits stay.
    r.Entry[0] = uint8_t((before & 0x0F) | ((offset & 3) << 4));
    if (r.Entry[0] != before) r.InSync = false;
}

} // namespace zel
