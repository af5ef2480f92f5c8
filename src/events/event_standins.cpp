#include "events/event_standins.h"

#include "core/config.h"

#include <QApplication>

namespace zel {

QString EventsExternalDataFolder;
QString EventsDataFileName;
QString EventsEventFileName = QStringLiteral("tmp.ev");
QString EventsStatusVersionText;
std::array<uint8_t, 3072> EventsEventBuffer{};

bool HasVisibleTextForEvents(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 32) return true;
    return false;
}

int ZolInputNamesBase() { return 432; }
int ZolUserNamesBase() { return 336; }

void PlayEventSound(const QString&) { QApplication::beep(); }
void LoadEventWindowPlacement(QWidget*, QTableWidget*) {}
void SaveEventWindowPlacement(QWidget*, QTableWidget*) {}

QString EventFolderOfDataSet()
{
    return EventsExternalDataFolder.isEmpty() ? DataDirectory : EventsExternalDataFolder;
}

} // namespace zel
