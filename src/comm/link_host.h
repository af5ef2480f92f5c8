#pragma once
// What the serial link needs of the program's shell above it: whether the
// main window exists, whether its local-connection waiting dialog shows, the
// repaint of its link indicators (the gauges G1, G2, G3 and the first
// status-bar panel) whenever LinkStatus has recomputed LinkIndicators, the
// two routines of the shell every read session ends with (making a data
// file the open data set, and the refresh after a load or read), and what
// the session window needs of the main window (the waiting dialog closed,
// the Modem command's check mark), and the windows the engines report to
// (the event list, the data-file choice, the session and trace windows).
// The shell implements it; the wiring routine binds it once at start-up.
#include <QString>
#include <cstdint>

namespace zel {

class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Received bytes are taken only while the main window exists.
    virtual bool MainWindowExists() const = 0;
    // The modal dialog shown while a local Dax or Zol connection is awaited.
    virtual bool LocalWaitDialogShowing() const = 0;
    // The panel answered: that dialog closes (as answered, not aborted).
    virtual void CloseLocalWaitDialog() = 0;
    // LinkIndicators changed: show them on the main window.
    virtual void LinkIndicatorsChanged() = 0;
    // Makes the data file at path the open data set (the file commands'
    // OpenDataFile); false, after its message, when it cannot be read.
    virtual bool OpenDataFile(const QString& path) = 0;
    // After a read or a load: the status bar's version text, the open
    // editor or module window refreshed, the windows of other families
    // closed, the editor for PanelType shown (RefreshAfterLoad).
    virtual void RefreshAfterLoad() = 0;
    // The session window closed the modem link: the Modem command's check
    // mark goes.
    virtual void ModemLinkClosed() = 0;
    // The session window opened the modem link again (its call after the
    // port came back): the check mark comes back.
    virtual void ModemLinkOpened() {}
    // The main window's Write command (ToolButtonWRClick): the new-codes
    // dialog writes the codes it stored to the panel.
    virtual void WriteCommand() = 0;

    // The windows the engines show what they did in, each reached while it
    // exists (the engines include no form):
    // The event read merged the panel's events into the open data set's
    // event file and loaded it: the event list, while it shows, shows them.
    virtual void EventListChanged() = 0;
    // A panel was read whose identifiers are not the open data set's: the
    // data files of the data directory that belong to it (PanelIdList
    // entries of that type, panel code and computer code) are offered in the
    // choice dialog "Wybierz"; the PanelIdList index of the one the user
    // opens, -1 when none matches or the user cancels.
    virtual int ChooseMatchingDataFile(uint8_t type, const QString& panelCode, const QString& computerCode) = 0;
    // The session window comes up in front (it shows, or was minimised).
    virtual void BringUpSessionWindow() = 0;
    // The link trace window: the response time-out stopped (its timer
    // status text clears); the write session chose its units (the write
    // table shows them) and a write window (the table's test step follows).
    virtual void LinkTimeoutStopped() = 0;
    virtual void ShowWriteTable() = 0;
    virtual void StepWriteTest() = 0;
};

// The program's wiring binds the host, and nothing else does (the serial
// tests bind a stand-in of their own).
void BindLinkHost(LinkHost* host);
// The bound host; nullptr, reported as a programming error, while unbound.
LinkHost* TheLinkHost();
bool LinkHostBound();

} // namespace zel
