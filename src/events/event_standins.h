#pragma once
// STAND-INS for what other units of the program own and have not joined
// the event log yet. Each is named apart so that joining is a rename:
//   EventsExternalDataFolder -> ExternalDataFolder (file commands)
//   EventsDataFileName       -> DataFileName (file commands)
//   EventsEventFileName      -> EventFileName (file commands)
//   EventsStatusVersionText  -> the version text of the main window's status bar
//   PlayEventSound           -> PlayWaveResource (window tools)
//   Load/SaveEventWindowPlacement -> LoadGridPlacement/SaveGridPlacement, LoadPlacement (window tools)
#include <QString>
#include <array>
#include <cstdint>

class QWidget;
class QTableWidget;

namespace zel {

extern QString EventsExternalDataFolder;
extern QString EventsDataFileName;
extern QString EventsEventFileName;
extern QString EventsStatusVersionText;
void PlayEventSound(const QString& name);
void LoadEventWindowPlacement(QWidget* form, QTableWidget* grid);
void SaveEventWindowPlacement(QWidget* form, QTableWidget* grid);

// The folder of a data file opened outside the data directory, when set,
// else DataDirectory.
QString EventFolderOfDataSet();

} // namespace zel
