#pragma once
// What the serial link needs of the program's shell above it: whether the
// main window exists, whether its local-connection waiting dialog shows, the
// repaint of its link indicators (the gauges G1, G2, G3 and the first
// status-bar panel) whenever LinkStatus has recomputed LinkIndicators, the
// two routines of the shell every read session ends with (making a data
// file the open data set, and the refresh after a load or read), and what
// the session window needs of the main window (the waiting dialog closed,
// the Modem command's check mark). The shell implements it; the wiring
// routine binds it once at start-up.
#include <QString>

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
    // The main window's Write command (ToolButtonWRClick): the new-codes
    // dialog writes the codes it stored to the panel.
    virtual void WriteCommand() = 0;
};

// The program's wiring binds the host, and nothing else does (the serial
// tests bind a stand-in of their own).
void BindLinkHost(LinkHost* host);
// The bound host; nullptr, reported as a programming error, while unbound.
LinkHost* TheLinkHost();
bool LinkHostBound();

} // namespace zel
