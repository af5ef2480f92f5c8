#pragma once
// The radio base's device table without its grid: the device types and the
// slots each takes, the per-type codecs of the configuration byte, the link
// quality figure, free slots and registered serials, registration into
// slots and deletion of a device. Widget-free; works on the image and the
// name table it is given (PanelData and the first KeypadImage of LcdData
// in the program).
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

using BaseImage = std::array<uint8_t, 1024>;

QString RadioDeviceTypeName(int type);
// Slots a device of this type takes (2 for 3, 6, 10; 4 for 5; else 1).
int SlotsOfType(int type);
// The type byte of the slot, a continuing slot of a type-10 device counted
// as type 10.
int SlotType(const BaseImage& image, int slot);
// The type byte of the first slot (from slot 1 on) holding this 24-bit
// serial with a type byte that is not 0; 0 when none does.
int TypeOfSerial(const BaseImage& image, uint32_t serial);
// Whether the slot is an input of an expander (its shown serial, the low
// 20 bits, belongs to a type-5 device).
bool IsExpanderInput(const BaseImage& image, int slot);

inline constexpr std::array<int, 32> ResponseTimes = {
    20,   40,   60,   80,   100,  120,  140,  300,  500,  700,  900,  1100, 1300, 1500, 1700, 1900,
    2100, 2300, 2500, 2700, 2900, 3100, 3300, 3500, 3700, 3900, 4100, 4300, 4500, 4700, 4900, 5100};
int ResponseTimeIndex(int ms);

// How the configuration byte of a slot is shown and typed.
enum class ConfigKind { None, Sensitivity, Mode, Sounder, Signaller, Plain, ExpanderInput };
ConfigKind SlotConfigKind(const BaseImage& image, int slot);
// The byte as drawing and filling show it: types 1 and 7 above 2 in their
// low 7 bits as 2, type 6 its low 4 bits (bit 7 kept each time).
uint8_t NormalisedConfig(ConfigKind kind, uint8_t n);
QString ConfigCellText(ConfigKind kind, uint8_t n);  // "-" when not editable
QString ConfigDrawnText(ConfigKind kind, uint8_t n);
QString ConfigEditMask(ConfigKind kind);
// The byte a typed text stores (bit 7 of the old byte kept where the type
// keeps it); the old byte for a kind that stores nothing.
uint8_t ConfigFromText(ConfigKind kind, const QString& text, uint8_t old);

// 0..100, or 255 when there is no figure.
int LinkQuality(int counter, int periodSeconds, const QDateTime& testStart, const QDateTime& now);
// The link test start kept in bytes 240..247 (invalid: no date).
QDateTime LinkTestStart(const BaseImage& image);
void SetLinkTestStart(BaseImage& image, const QDateTime& when);

// Registration.
inline constexpr int kNoSlot = 0;
int FreeSlot(const BaseImage& image, int type);
bool IsSerialFree(const BaseImage& image, uint32_t serial);
// Writes the device's slots from `slot` on: records, names, configuration,
// filter, type. The further slots of a multi-slot device keep the low 20
// bits of the serial and their names the first 13 characters of `name`, a
// blank and their slot number.
void RegisterDevice(BaseImage& image, std::span<uint8_t> names, int slot, uint32_t serial, int type,
                    const QString& name, int output, int input);
// The default name for the next device: "Urządzenie " padded to 13, a
// blank and the slot ("" for the number when the table is full).
QString DefaultDeviceName(int slot);

// Deletion: the slots of the device the selected slot belongs to (the
// first slot and its continuing slots, serials compared on the 20 bits
// every slot of it holds); they are cleared and the selected slot's name
// blanked. Returns the cleared slots.
std::vector<int> DeviceSlots(const BaseImage& image, int slot);
std::vector<int> DeleteDevice(BaseImage& image, std::span<uint8_t> names, int slot);

// OutputCount / InputCount by BusMode.
int OutputCount(int busMode);
int InputCount(int busMode);
// Whether output k (0-based) is usable in the bus mode.
bool OutputUsable(int busMode, int k);

// The device count line (reply 0x0D).
QString DeviceCountLine(int a, int b, int c, int n, int pollPeriodIndex);

} // namespace zel
