#pragma once
// The monitoring import of the three panel editors ("Wczytaj dane
// monitorowania"): the monitoring part of another data file of the same
// family (typically an installed monitoring-code file ".prd") is copied
// into the open PanelData at the same offsets, as far as the family's
// parameter ranges reach; the Halk family also converts the system codes
// of a type 1..3 source into the places of type 4 on. PanelDataCopy is not
// touched, so what differs from the panel as last read shows as changed.
//
// Every range is worked out and bounded before the first byte is copied: a
// refused or failed import leaves the image as it was. Widget-free; the
// file is asked for and the editor refreshed through the shell.
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

// `count` bytes from `source` of the source image to `destination` of PanelData.
struct ImportCopy {
    int destination;
    int source;
    int count;
    bool operator==(const ImportCopy&) const = default;
};

// The copies for data of the open type from a source of its own type, in
// the order they are made. Throws RangeError when a range leaves the image
// (a range ending after an undefined parameter); empty when the open type
// has nothing to import (a Halk type 1, a type of no panel family).
std::vector<ImportCopy> MonitoringImportCopies(uint8_t openType, uint16_t sourceType);
// Whether a source of that type may be imported into data of the open type
// (the same family; an unknown source type never).
bool SameImportFamily(uint8_t openType, uint16_t sourceType);
// Makes the copies from a source's panel data (1024 bytes) into PanelData.
void ApplyMonitoringImport(const std::vector<ImportCopy>& copies, std::span<const uint8_t> sourcePanelData);

// The open dialog's filter for the open type ("Dane ... |*.c0?;*.prd").
QString MonitoringImportFilter(uint8_t panelType);

enum class ImportResult {
    Declined,        // the confirmation was not answered Yes
    Cancelled,       // no file chosen
    Unreadable,      // "Nie odczytano danych."
    OtherFamily,     // the version message
    NothingImported, // the open type imports nothing
    BoundFailed,     // a range left the image (the range error box)
    Imported,        // "Wczytano dane monitorowania.", then the refresh
};

// ImportMonitoringData: the confirmation, the file, the checks, the copy,
// the message and the refresh.
ImportResult ImportMonitoringData();

} // namespace zel
