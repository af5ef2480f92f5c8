/*
 * Finds the data files that belong to a panel by comparing the fixed-width fields at the front of
 * each directory entry. MatchIdList filters the list with IdListEntryMatches, then sorts the names
 * while keeping each one's index into the original list.
 */
#include "core/call_in_choice.h"

#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <algorithm>
#include <numeric>

namespace zel {

QString IdListEntryType(const QString& entry) { return entry.mid(0, 2); }
QString IdListEntryPanelCode(const QString& entry) { return entry.mid(2, 16); }
QString IdListEntryComputerCode(const QString& entry) { return entry.mid(18, 16); }
QString IdListEntryFileName(const QString& entry) { return entry.mid(34); }

bool IdListEntryMatches(const QString& entry, uint8_t type, const QString& panelCode, const QString& computerCode)
{
    if (IdListEntryType(entry) != HexText(type)) return false;
    if (!computerCode.isEmpty() && !IdListEntryComputerCode(entry).startsWith(computerCode)) return false;
    // The empty test is needed because every string starts with an empty one, which would make all
    // entries match.
    return !panelCode.isEmpty() && IdListEntryPanelCode(entry).startsWith(panelCode);
}

void MatchIdList(const QStringList& list, uint8_t type, const QString& panelCode, const QString& computerCode,
                 MatchingFiles& out)
{
    out.Clear();
    if (list.isEmpty()) return;
    QStringList names;
    std::vector<int> indices;
    for (int i = 0; i < list.size(); ++i) {
        if (!IdListEntryMatches(list[i], type, panelCode, computerCode)) continue;
        names << FileNameNoExt(IdListEntryFileName(list[i]));
        indices.push_back(i);
    }
    // Positions are sorted instead of the names, so names and indices can be reordered together.
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = names[a].compare(names[b], Qt::CaseInsensitive);
        // Names equal but for case fall back to an exact comparison, which fixes their order.
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    for (int k : order) {
        out.names << names[k];
        out.indices.push_back(indices[size_t(k)]);
    }
}

QString CallInHeading(uint8_t panelType)
{
    return LoadStr(panelType == 225 ? kCallInDeviceText : kCallInPanelText) + u':';
}

} // namespace zel
