#pragma once
// What the serial link needs of the program's shell above it: whether the
// main window exists, whether its local-connection waiting dialog shows, and
// the repaint of its link indicators (the gauges G1, G2, G3 and the first
// status-bar panel) whenever LinkStatus has recomputed LinkIndicators. The
// shell implements it; the wiring routine binds it once at start-up.
namespace zel {

class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Received bytes are taken only while the main window exists.
    virtual bool MainWindowExists() const = 0;
    // The modal dialog shown while a local Dax or Zol connection is awaited.
    virtual bool LocalWaitDialogShowing() const = 0;
    // LinkIndicators changed: show them on the main window.
    virtual void LinkIndicatorsChanged() = 0;
};

// The program's wiring binds the host, and nothing else does (the serial
// tests bind a stand-in of their own).
void BindLinkHost(LinkHost* host);
// The bound host; nullptr, reported as a programming error, while unbound.
LinkHost* TheLinkHost();
bool LinkHostBound();

} // namespace zel
