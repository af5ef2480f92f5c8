#pragma once
// Call-in data-file choice: which data files of the directory list belong to
// a panel (or radio controller) that called or was just read. The dialog
// TFormIdList shows the result; this unit holds the matching.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zel {

// The files of PanelIdList that match, as the dialog lists them: names
// without folder and extension in alphabetical order, each with the index
// of its PanelIdList entry.
struct MatchingFiles {
    QStringList names;
    std::vector<int> indices;
    int Count() const { return int(names.size()); }
    void Clear()
    {
        names.clear();
        indices.clear();
    }
};

// Entry fields of a PanelIdList text.
QString IdListEntryType(const QString& entry);          // characters 1-2
QString IdListEntryPanelCode(const QString& entry);     // characters 3-18
QString IdListEntryComputerCode(const QString& entry);  // characters 19-34
QString IdListEntryFileName(const QString& entry);      // characters 35 on

// An entry matches when its type is HexText(type), its computer code begins
// with the given one (when one is given) and its panel code begins with the
// given panel code; an empty panel code matches nothing.
bool IdListEntryMatches(const QString& entry, uint8_t type, const QString& panelCode, const QString& computerCode);
// Fills out from the list (in practice PanelIdList).
void MatchIdList(const QStringList& list, uint8_t type, const QString& panelCode, const QString& computerCode,
                 MatchingFiles& out);

// The heading of the choice dialog for the open PanelType.
QString CallInHeading(uint8_t panelType);

} // namespace zel
