#pragma once
// Small helpers of the codec tests: a cell grid in memory, byte lists.
#include "core/field_codecs.h"

#include <QMap>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zel::test {

inline QString U(const char* s) { return QString::fromUtf8(s); }

class MapGrid : public CellGrid {
public:
    QString CellText(int c, int r) const override { return cells.value({c, r}); }
    void SetCellText(int c, int r, const QString& t) override { cells[{c, r}] = t; }
    QMap<std::pair<int, int>, QString> cells;
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> r;
    for (int b : v) r.push_back(uint8_t(b));
    return r;
}

} // namespace zel::test
