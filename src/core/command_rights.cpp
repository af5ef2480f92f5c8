/*
 * Decides which commands a user may start, in two separate ways. CurrentCommandContext takes a
 * snapshot of the globals, and ComputeCommandEnabling turns it into the state of the controls
 * without reading a global itself. When a command runs, CheckUserMayRun goes through UserMayRun,
 * RightsAllow and RightsNeeded, which look at the rights and the service switch but not at the
 * link or the ports.
 */
#include "core/command_rights.h"

#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "platform/dialogs.h"

namespace zel {

CommandEnabling ComputeCommandEnabling(const CommandContext& c)
{
    CommandEnabling e;
    const int s = c.commState;
    const int t = c.panelType;
    const bool gsm = IsGsmType(t);
    const bool linkIdle = s == csIdle || s == csSessionIdle;
    auto has = [&](uint16_t bit) { return (c.rights & bit) != 0; };

    e.read = has(rtRead) && linkIdle;
    e.onLine = e.read && !gsm && t != 225;
    // Building on e.read makes a write need an idle link and both rights, the same pair
    // RightsNeeded asks for.
    e.write = e.read && has(rtWrite);
    e.events = has(rtEvents) && !gsm && linkIdle;
    e.modem = has(rtPhone) && !gsm && !c.localSession;
    e.save = has(rtSave);
    // Stricter than linkIdle: an idle session still blocks the configuration, whose dialog writes
    // straight into the port records.
    e.configuration = has(rtConfig) && s == csIdle;
    e.print = has(rtPrint) && !gsm && t != 225;

    // A list of exceptions: a link state not named here, including one added later, enables
    // Cancel.
    e.cancel = !(s == csIdle || s == csLcdRead || s == csLcdWrite || s == csLinkOpen || s == csReceiverTransfer);
    // The RS-232 command opens the port for the panels on the cable, and for
    // the modules, whose windows talk over that port too: the GSM module's
    // and the radio base's data, and the receiver's window whatever data
    // are open (the port gets the module's line).
    e.rs232 = IsHalkType(t) || (t >= 100 && t <= 111) || gsm || IsRadioBaseType(t) || c.receiverWindow;
    e.editorAbort = s == csLcdRead || s == csLcdWrite;
    e.localHalk = IsHalkType(t) && c.rsPortOpen && s == csIdle;
    e.localFrames = !c.modemPortOpen;
    e.panelMenus = !c.receiverWindow;
    // Has to follow the assignments above, because it overrides their results.
    if (c.receiverWindow) { // the panel commands wait until the receiver window closes
        e.read = e.write = e.onLine = e.events = e.modem = e.print = false;
        e.localHalk = e.localFrames = false;
    }
    return e;
}

CommandContext CurrentCommandContext()
{
    CommandContext c;
    c.commState = CommState;
    c.panelType = PanelType;
    c.rights = LoggedUserRights();
    c.localSession = LocalSession;
    c.rsPortOpen = RsPortSettings.Open != 0;
    c.modemPortOpen = ModemPortSettings.Open != 0;
    c.receiverWindow = FormRadio && FormRadio->IsShowing();
    return c;
}

uint16_t RightsNeeded(UserCommand command)
{
    switch (command) {
    case UserCommand::Read: return rtRead;
    case UserCommand::Write: return rtRead | rtWrite;
    case UserCommand::Events: return rtEvents;
    case UserCommand::OnLine: return rtRead;
    case UserCommand::Modem: return rtPhone;
    case UserCommand::Save: return rtSave;
    case UserCommand::Print: return rtPrint;
    case UserCommand::Configuration: return rtConfig;
    case UserCommand::PanelCodes: return rtCodes;
    case UserCommand::HexView: return rtCodes;
    }
    return rtAll;
}

bool RightsAllow(uint16_t rights, UserCommand command, bool serviceMode)
{
    if (command == UserCommand::HexView && !serviceMode) return false;
    const uint16_t need = RightsNeeded(command);
    // All needed bits must be held: with rtWrite alone, Write also needs rtRead, so the masked
    // value differs from need.
    return (rights & need) == need;
}

bool UserMayRun(UserCommand command)
{
    // Users count from 1; a number outside the range is refused before any rights are looked up.
    if (LoggedUser < 1 || LoggedUser > kUserCount) return false;
    return RightsAllow(LoggedUserRights(), command, ServiceMode);
}

bool CheckUserMayRun(UserCommand command)
{
    if (UserMayRun(command)) return true;
    ShowError(LoadStr(kNoRightText));
    return false;
}

} // namespace zel
