/*
 * Keeps one folder path for the process, empty until set.
 */
#include "events/event_folder.h"

namespace zel {

namespace {
QString g_folder;
}

QString EventFolderOfDataSet() { return g_folder; }
void SetEventFolderStandIn(const QString& folder) { g_folder = folder; }

} // namespace zel
