#pragma once
// The layout of an LCD keypad's 2048-byte image (one KeypadImage block of
// LcdData) and its bounded access: the Halk keypads' options and texts,
// and the name tables the Dax names page and the radio base edit at the
// same places. The fields of a page reach it through
// FieldRef::Keypad (field_rows.h).
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace zel {

// ---- The keypad image -------------------------------------------------------

inline constexpr uint16_t LcdGotoZonesOffset = 212;    // bit z - 1: zone z served here (GOTO z)
inline constexpr uint16_t LcdStateSymbolOffset = 213;  // symbol of input state 1; + 1: of state 0
inline constexpr uint16_t LcdClockMenuOffset = 215;    // bits 0..2 clock format, bit 3 menu type
inline constexpr uint16_t LcdOptionsOffset = 216;      // zone-state message mode, exit time, priority, sounds
inline constexpr uint16_t LcdBacklightOffset = 217;    // key and LCD backlight, tone, loudness
inline constexpr uint16_t LcdInputLimitsOffset = 218;  // per zone: inputs shown, 0..12
inline constexpr uint16_t LcdInputMasksOffset = 222;   // per zone: 16-bit mask of inputs shown
inline constexpr uint16_t LcdInputSymbolsOffset = 1526; // six input-state symbols
// LcdUserNamesOffset, LcdZoneNamesOffset, LcdInputNamesOffset and
// LcdOutputNamesOffset are core's (core/editor_services.h).
extern const std::array<uint16_t, 12> LcdMap;

// Bytes 1..3: the keypad's firmware version, three characters.
inline constexpr int kLcdVersionOffset = 1;
inline constexpr int kLcdInputCountLimit = 12;

// The bounded image of keypad k (1..4) of LcdData; another number throws
// RangeError.
std::span<uint8_t> LcdImage(int keypad);
// Byte `address` (0..2047) of keypad k; outside, RangeError.
uint8_t& LcdImageByte(int keypad, int address);
// "LCD v." + version character 1 + "." + characters 2 and 3.
QString LcdVersionText(int keypad);
// The keypad's version begins with "3" (bits 6 and 7 of byte 217 mean the
// backlight time and the steady backlight).
bool LcdIsVersion3(int keypad);

} // namespace zel
