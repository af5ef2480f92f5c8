#pragma once
// The zones page of the Halk editor as rows: SG_Str (per zone, the inputs
// that belong to it, are blocked on arming, are blocked when no exit
// follows arming, and are shown on its LED keypads) and SG_SO (the 16
// option bits of each zone and its keypads). Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/page_decl.h"

#include <cstdint>

namespace zel {

// The input's position (1-based) among the inputs of the LED mask: empty
// when input n (1..16) is not shown, " ?" above 12, else the number (one
// digit with a blank in front).
QString LedPosition(uint16_t mask, int n);

// Row r (1..16) of SG_Str: zone (r - 1) div 4, group (r - 1) mod 4.
enum class ZoneRowGroup { Member, AutoBlocked, NoExitBlocked, LedShown };
ZoneRowGroup ZoneRowGroupOf(int row);
// The letter of the other zone that row k (1..3) of zone column z + 1
// stands for in SG_SO.
QChar OtherZoneLetter(int zoneColumn, int k);

QStringList HalkZoneRowTitles();   // the four titles, repeated for each zone
QStringList HalkZoneOptionTitles(); // SG_SO rows 1..16

GridRows HalkZonesGrid();
GridRows HalkZoneOptionsGrid();

// The zones page as one declaration: the framed zone labels StaticText7..10,
// SG_Str and SG_SO with their headings and rows.
PageDecl HalkZonesPageDecl();

} // namespace zel
