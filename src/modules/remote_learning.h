#pragma once
// What the remote learning wizard decides, without its widgets: whether two
// presses come from one remote pressed twice, where a learned remote goes
// in RemoteTable, and the channel offset it keeps.
#include "comm/receiver_records.h"

#include <QString>
#include <array>

namespace zel {

// c1, c2: bytes 4 and 5 of each press; true when (c2 - c1) mod 65536 is 1..16.
bool PressesMatch(const std::array<uint8_t, 6>& first, const std::array<uint8_t, 6>& second);
// The first record 1..340 with the entry's 28-bit serial (whatever its
// channel offset); 0 when none.
int FindRemoteBySerial(const std::array<uint8_t, 6>& entry);
// The first record 1..340 with an empty entry; 0 when none.
int FirstFreeSlot();

enum class LearnOutcome { NoMatch, AlreadyPresent, Stored, Full };
struct LearnResult {
    LearnOutcome outcome = LearnOutcome::NoMatch;
    int slot = -1;   // the record learned into (NewSlot), -1 when none
    QString message; // the line for Memo1
};
// Compare the two presses (learn buffers A and B) and store the remote.
// A remote already in the table is refreshed with the second press and
// keeps the channel offset it has (the wizard then offers that offset).
LearnResult CompareAndStore();
// "Następny" / "Koniec": the chosen offset into byte 0 of the slot.
void ApplyLearnedOffset(int slot, int offset);

} // namespace zel
