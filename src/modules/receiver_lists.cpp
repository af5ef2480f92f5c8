/*
 * Turns receiver records into an ordered list of record numbers and into row texts, and applies a
 * user's name, offset or delete to a single record. The functions hold no state: the records carry
 * it. The offset and delete edits clear InSync, which RemoteRowText then shows as a note.
 */
#include "modules/receiver_lists.h"

#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <algorithm>

namespace zel {

std::vector<int> RemoteOrder(const RemoteTableType& table, bool sortByNumber, bool sortByName)
{
    std::vector<std::pair<QString, int>> keys;
    for (int n = 1; n <= kLastRemote; ++n) {
        const RemoteRecord& r = table[size_t(n)];
        // A deleted remote has serial 0 as well, so IsDeleted is what keeps its row in the list.
        if (r.Serial == 0 && !r.IsDeleted) continue;
        QString key = sortByNumber ? Number5(uint32_t(n)) : sortByName ? r.Name : Number5(r.Serial);
        // Padding to 50 characters keeps the appended number out of the name comparison; it only
        // breaks ties, and as text: of two equal names, record 10 comes before record 2.
        key = key.leftJustified(50, QLatin1Char(' '), true) + QString::number(n);
        keys.emplace_back(key, n);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const auto& k : keys) order.push_back(k.second);
    return order;
}

RemoteRowTexts RemoteRowText(const RemoteRecord& r)
{
    RemoteRowTexts t;
    t.name = r.Name;
    if (!r.Listed) return t;
    t.channel = QString::number(r.Entry[0] >> 4);
    t.serial = Number5(r.Serial);
    if (!r.InSync) {
        t.note = LoadStr(r.IsNew ? kRemoteNewNoteText : r.IsDeleted ? kRemoteDeletedNoteText : kRemoteChangedNoteText);
        if (r.LowBattery) t.note += LoadStr(kRemoteLowBatteryNoteText);
    }
    if (t.name.isEmpty() || t.name == QStringLiteral(" - - -")) { // a deleted remote: only its note
        t.channel.clear();
        t.serial.clear();
    }
    return t;
}

QString ChannelOffsetText(int offset, bool fourChannel)
{
    const QString d = QString::number(offset) + QStringLiteral(": ");
    if (fourChannel) {
        switch (offset) {
        case 0: case 1: case 2: case 3: return d + LoadStr(kFourChannelOffsetText + offset);
        default: break;
        }
    } else {
        if (offset == 0 || offset == 1) return d + LoadStr(kTwoChannelOffsetText + offset);
    }
    return d + QStringLiteral("??????");
}

QStringList ChannelOffsetItems(bool fourChannel)
{
    QStringList items;
    for (int k = 0; k < (fourChannel ? 4 : 2); ++k) items << ChannelOffsetText(k, fourChannel);
    return items;
}

void SetRemoteName(RemoteRecord& r, const QString& text, RemoteNameDictionary& names)
{
    // An empty text keeps the old name.
    if (text.isEmpty()) return;
    r.Name = text.left(kRemoteNameLength);
    names.Update(r);
}

void SetRemoteOffset(RemoteRecord& r, uint32_t value, bool fourChannel)
{
    int offset = int(value & 3);
    if (!fourChannel) offset &= 1;
    const uint8_t before = r.Entry[0];
    // The offset sits in the high nibble and the low one is kept: 0x05 with offset 2 becomes 0x25.
    // With two channels, 3 is first masked to 1.
    r.Entry[0] = uint8_t((before & 0x0F) | (offset << 4));
    if (r.Entry[0] != before) r.InSync = false;
}

void DeleteRemote(RemoteRecord& r)
{
    r.Entry.fill(0);
    r.Serial = 0;
    // The empty name makes RemoteRowText blank channel and serial.
    r.Name.clear();
    r.InSync = false;
    r.IsDeleted = true;
}

} // namespace zel
