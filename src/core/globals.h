#pragma once
// The program's shared state: the panel data image and what names it. Every
// other unit uses these; tests reset them with ResetGlobals().
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kPanelDataSize = 1024;
inline constexpr int kKeypadImageSize = 2048;
inline constexpr int kInfoTextSize = 510;

// The data image of the panel or module being edited, and its copy as last
// read, written or loaded.
extern std::array<uint8_t, kPanelDataSize> PanelData;
extern std::array<uint8_t, kPanelDataSize> PanelDataCopy;
// LCD keypad data of Halk; the name tables of Dax and of the radio base.
extern std::array<std::array<uint8_t, kKeypadImageSize>, 4> LcdData;
// Free information text of the data set.
extern std::array<uint8_t, kInfoTextSize> InfoText;

// 1..15 Halk, 80..95 Zol, 96..111 Dax, 225..239 radio base, 244 GSM module.
extern uint8_t PanelType;
// Minor firmware version of Zol, 0..9.
extern uint8_t ZolVersion;

enum CommStates : uint8_t {
    csIdle = 0,
    csRsRead = 1,
    csRsWrite = 2,
    csRsEvents = 3,
    csRsOnline = 5,
    csLcdRead = 6,
    csLcdWrite = 7,
    csLinkOpen = 8,
    csSessionIdle = 9,
    csSessionRead = 10,
    csSessionWrite = 11,
    csSessionOnline = 13,
    csReceiverTransfer = 14,
    csWaitLocal = 15,
};
extern uint8_t CommState;
// A Zol or Dax panel connected locally over RS-232 and spoken to with the
// modem-link frames.
extern bool LocalSession;

// The string that scrambles data files (the main user's password).
extern QString DataFileKey;
// Index of the logged-in program user, -1 before login.
extern int LoggedUser;
// "/serw" on the command line: service views.
extern bool ServiceMode;

// The open data set.
// Name of the open data file without folder; empty for a new data set.
extern QString DataFileName;
// Folder (with a final "/") of a data set opened or saved outside the data
// directory; empty when it lives in the data directory.
extern QString ExternalDataFolder;
// Event file of the open data set: name + ".E" + PanelType in two hex digits.
extern QString EventFileName;
// Data read from a panel and not yet saved.
extern bool UnsavedRead;
// Data read from an LCD keypad into the data set and not yet saved (the
// closing's question; the panel's writes never look at it).
extern bool UnsavedKeypadRead;

// The link's shared flags.
// Set while a write starts with a read of the panel (RS-232 block 0, or the
// frame-protocol read of a Halk panel in a session).
extern bool WriteRequested;
// A modem or local session has identified its panel.
extern bool SessionConnected;
// A session asks for the new-codes dialog; the idle handler shows it once
// and clears the request first.
extern bool ProposeNewCodes;
// The new-codes dialog then keeps the image's computer identifier (set with
// ProposeNewCodes when a session finds the panel identifier refused).
extern bool KeepComputerCode;

// Background of values that differ from PanelDataCopy (red 255, green 157, blue 157).
inline const QColor ChangedColor{255, 157, 157};

// Bounds-checked access to the image: a location outside 0..1023 throws
// RangeError, which ends the current operation with an error box.
uint8_t& PanelByte(int location);
uint8_t PanelCopyByte(int location);
uint16_t PanelWord(int location); // little-endian, both bytes inside the image
void SetPanelWord(int location, uint16_t value);

// Family tests on PanelType.
inline bool IsHalkType(int t) { return t >= 1 && t <= 15; }
inline bool IsZolType(int t) { return t >= 80 && t <= 95; }
inline bool IsDaxType(int t) { return t >= 96 && t <= 111; }
inline bool IsRadioBaseType(int t) { return t >= 225 && t <= 239; }
inline bool IsGsmType(int t) { return t == 244; }

// Back to the state of a fresh start (tests, and nothing else).
void ResetGlobals();

} // namespace zel
