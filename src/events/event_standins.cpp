/*
 * Keeps the event log's file names, folder and version text as globals, beeps for any sound name
 * and leaves window placement untouched; EventFolderOfDataSet falls back to DataDirectory.
 */
#include "events/event_standins.h"

#include "core/config.h"

#include <QApplication>

namespace zel {

QString EventsExternalDataFolder;
QString EventsDataFileName;
QString EventsEventFileName = QStringLiteral("tmp.ev");
QString EventsStatusVersionText;

void PlayEventSound(const QString&) { QApplication::beep(); }
void LoadEventWindowPlacement(QWidget*, QTableWidget*) {}
void SaveEventWindowPlacement(QWidget*, QTableWidget*) {}

QString EventFolderOfDataSet()
{
    return EventsExternalDataFolder.isEmpty() ? DataDirectory : EventsExternalDataFolder;
}

} // namespace zel
