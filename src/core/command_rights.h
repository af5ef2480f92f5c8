#pragma once
// Which commands of the main window are open to the user: one pure function
// of the link state, the open data's type, the user's right bits and the
// ports, and the check that every command makes where it runs.
#include <cstdint>

namespace zel {

// What the enabling depends on.
struct CommandContext {
    uint8_t commState = 0;
    uint8_t panelType = 0;
    uint16_t rights = 0;      // right bits of the logged-in user
    bool localSession = false;
    bool rsPortOpen = false;
    bool modemPortOpen = false;
    bool receiverWindow = false; // the radio receiver window shows: it owns the RS-232 link
};

// The enabled state of each command (and of the controls that share it).
struct CommandEnabling {
    bool read = false;          // Odczyt1, ToolButtonRd, the editor's BitBtn1
    bool write = false;         // Zapis1, ToolButtonWR, the editor's BitBtn2
    bool onLine = false;        // ToolButtonOnLn
    bool events = false;        // Odczytzdarze1, Zdarzenia1, ToolButtonRdEv (and TB_events)
    bool modem = false;         // ToolButtonModem, Modem1
    bool save = false;          // Zapisz1, Zapiszjako1
    bool configuration = false; // ToolButtonKonf, Konfiguracja2
    bool print = false;         // ToolButton7
    bool cancel = false;        // ToolButtonCancel
    bool rs232 = false;         // RS2321 (the panels on the cable, the modules' data and the receiver window)
    bool editorAbort = false;   // the editor's BitBtn3 "Przerwij"
    bool localHalk = false;     // Pol_HalkH
    bool localFrames = false;   // Daxv4RS2321, Zolv1RS2321
    bool panelMenus = false;    // the menus System1 "Centrala", Polacz_z and ToolButton1 (not while the receiver window shows)

    bool operator==(const CommandEnabling&) const = default;
};

CommandEnabling ComputeCommandEnabling(const CommandContext& c);

// The context of the running program (globals, the logged user, the ports).
CommandContext CurrentCommandContext();

// Commands whose right is checked where they run.
enum class UserCommand {
    Read,          // read data from the panel (right bit 2)
    Write,         // write data to the panel (bits 2 and 3)
    Events,        // read the event memory (bit 4)
    OnLine,        // on-line mode (bit 2)
    Modem,         // telephone link (bit 5)
    Save,          // save data to disk (bit 6)
    Print,         // printouts (bit 7)
    Configuration, // port and modem configuration (bit 15)
    PanelCodes,    // see the panel communication codes (bit 1)
    HexView,       // the hex view: bit 1 and the service switch
};

// The right bits a command needs.
uint16_t RightsNeeded(UserCommand command);
// True when the logged-in user holds the rights of the command (and, for
// the hex view, the program runs with the service switch). Handlers call
// this before they act, whatever the state of their buttons.
bool UserMayRun(UserCommand command);
// UserMayRun, and when the user lacks the rights the error box "Brak
// uprawnień do tej operacji." (the check every command handler makes).
bool CheckUserMayRun(UserCommand command);
// The same against given rights (tests, and callers that hold them).
bool RightsAllow(uint16_t rights, UserCommand command, bool serviceMode);

} // namespace zel
