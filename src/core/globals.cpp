/*
 * Holds the program's shared state and the bounds-checked access to the panel data image. Other
 * units use the variables directly, while the byte and word functions refuse a location outside
 * the image through ThrowRange. ResetGlobals puts back the starting values given here and also
 * clears state that belongs to other units; a variable added here needs a line there too.
 */
#include "core/globals.h"

#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/language_module.h"
#include "core/panel_data_routines.h"
#include "core/range_error.h"

namespace zel {

std::array<uint8_t, kPanelDataSize> PanelData{};
std::array<uint8_t, kPanelDataSize> PanelDataCopy{};
std::array<std::array<uint8_t, kKeypadImageSize>, 4> LcdData{};
std::array<uint8_t, kInfoTextSize> InfoText{};
uint8_t PanelType = 4;
uint8_t ZolVersion = 0;
uint8_t CommState = csIdle;
bool LocalSession = false;
QString DataFileKey;
int LoggedUser = -1;
bool ServiceMode = false;
QString DataFileName;
QString ExternalDataFolder;
QString EventFileName = QStringLiteral("tmp.ev");
bool UnsavedRead = false;
bool UnsavedKeypadRead = false;
bool WriteRequested = false;
bool SessionConnected = false;
bool ProposeNewCodes = false;
bool KeepComputerCode = false;

// Returns a reference, so callers assign through it; the check comes before the reference is
// formed.
uint8_t& PanelByte(int location)
{
    if (location < 0 || location >= kPanelDataSize) ThrowRange("location outside the data image");
    return PanelData[size_t(location)];
}

uint8_t PanelCopyByte(int location)
{
    if (location < 0 || location >= kPanelDataSize) ThrowRange("location outside the data image");
    return PanelDataCopy[size_t(location)];
}

uint16_t PanelWord(int location)
{
    // Bytes 0x34 and 0x12 in this order give 0x1234. Location 1023 throws, because its high byte
    // would lie at 1024.
    return uint16_t(PanelByte(location) | (PanelByte(location + 1) << 8));
}

void SetPanelWord(int location, uint16_t value)
{
    PanelByte(location + 1); // both bytes must lie inside before either is written
    // Location -1 passes the check above, which looks at byte 0, but throws here before anything
    // is stored.
    PanelByte(location) = uint8_t(value & 0xFF);
    PanelByte(location + 1) = uint8_t(value >> 8);
}

void ResetGlobals()
{
    PanelData.fill(0);
    PanelDataCopy.fill(0);
    for (auto& b : LcdData) b.fill(0);
    InfoText.fill(0);
    EventBuffer.fill(0);
    PanelType = 4;
    ZolVersion = 0;
    CommState = csIdle;
    LocalSession = false;
    DataFileKey.clear();
    LoggedUser = -1;
    ServiceMode = false;
    DataFileName.clear();
    ExternalDataFolder.clear();
    EventFileName = QStringLiteral("tmp.ev");
    UnsavedRead = false;
    UnsavedKeypadRead = false;
    ForgetNewDataSetImage();
    WriteRequested = false;
    SessionConnected = false;
    ProposeNewCodes = false;
    KeepComputerCode = false;
    PendingInfoMessage.clear();
    PendingErrorMessage.clear();
    SetProgramLanguageModule(LanguageModule());
}

} // namespace zel
