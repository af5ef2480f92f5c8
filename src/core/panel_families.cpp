/*
 * Holds the one bound table of family rows and finds rows in it by linear scan. BindPanelFamilies
 * has to run first: until then the scans see an empty span and return nullptr.
 */
#include "core/panel_families.h"

#include "core/host_binding.h"

#include <algorithm>

namespace zel {

namespace {

struct Table {
    std::span<const PanelFamilyRow> rows;
};
Table g_table;
HostSlot<Table> g_slot("PanelFamilies");

} // namespace

bool PanelFamilyRow::Prints(PrintSection s) const
{
    return std::find(printSections.begin(), printSections.end(), s) != printSections.end();
}

void BindPanelFamilies(std::span<const PanelFamilyRow> rows)
{
    // The span does not own the rows, so the caller's array must outlive the binding.
    g_table.rows = rows;
    g_slot.Bind(rows.empty() ? nullptr : &g_table);
}

bool PanelFamiliesBound() { return g_slot.Bound(); }

std::span<const PanelFamilyRow> PanelFamilies()
{
    const Table* t = g_slot.Get();
    return t ? t->rows : std::span<const PanelFamilyRow>();
}

const PanelFamilyRow* FamilyOf(int panelType)
{
    // Were ranges to overlap, the earlier row would win.
    for (const PanelFamilyRow& r : PanelFamilies())
        if (r.Contains(panelType)) return &r;
    return nullptr;
}

const PanelFamilyRow* FamilyRow(FamilyKey key)
{
    for (const PanelFamilyRow& r : PanelFamilies())
        if (r.key == key) return &r;
    return nullptr;
}

} // namespace zel
