#pragma once
// The idle work of the main window: command enabling by link state, panel
// type and the user's rights, window title and status, the on-line poll
// while a keypad shows, the new-codes dialog when a session asks for it.
// Also the opening handlers of the "Komunikacja" and "Centrala" menus.
#include "core/command_rights.h"

#include <functional>

namespace zel {

class TForm1;
struct PortSettings;

// Called on the main window's idle timer and after state changes (every
// call after the login).
void ApplicationIdle(TForm1& form);
// The command enabling of ApplicationIdle's last step.
void ApplyUserRights(TForm1& form);
// Opening of the "Komunikacja" and "Centrala" menus.
void Komunikacja1Click(TForm1& form);
void System1Click(TForm1& form);

// What the idle work and the configuration command use of the link units.
// Each is filled by the unit that owns it; an empty one skips its step.
struct IdleHooks {
    // Opens a link with its settings record; report: show an error box on failure.
    std::function<bool(PortSettings&, bool report)> OpenLink;
    std::function<void(PortSettings&)> CloseLink;
    std::function<void()> StartLinkTimeout;
    std::function<void()> SetParityEven;
    std::function<void()> LinkStatus;
    // On-line polls.
    std::function<void(int zone)> SendRsOnlineRequest;
    std::function<void(int zone)> SendModemOnlineRequest;
    std::function<void()> ZolOnlinePoll;
    // The zone shown by the Halk keypad window (CurrentZone) and by the Dax one.
    std::function<int()> CurrentZone;
    std::function<int()> DaxKeypadZone;
    // The session window's LinkKind and SessionConnected.
    std::function<int()> LinkKind;
    std::function<bool()> SessionConnected;
    // The session's request for the new-codes dialog (owned by the sessions).
    bool* ProposeNewCodes = nullptr;
};
IdleHooks& IdleServices();
// The hooks joined to the link units (what IdleServices() starts with).
IdleHooks DefaultIdleServices();

// Fills the main window's joining points that belong to users, login and
// configuration. The program entry calls it once before the main window is
// made; tests that want the login call it themselves.
void InstallUserHooks();

} // namespace zel
