#pragma once
// The folder that holds the open data set's event file.
#include <QString>

namespace zel {

// ExternalDataFolder when set (a data file opened outside the data
// directory), else DataDirectory.
QString EventFolderOfDataSet();

// STAND-IN until the data-directory globals are joined: tests and the
// program set the folder here.
void SetEventFolderStandIn(const QString& folder);

} // namespace zel
