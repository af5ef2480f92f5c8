/*
 * Turns a keypad number and an address into a reference into LcdData, testing the number first and
 * the address second. The version readers use the same byte access, so a bad keypad number throws
 * from them too.
 */
#include "editors/common/lcd_image.h"

#include "core/editor_services.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"

namespace zel {

const std::array<uint16_t, 12> LcdMap = {
    LcdGotoZonesOffset,   LcdStateSymbolOffset, LcdClockMenuOffset, LcdOptionsOffset,
    LcdBacklightOffset,   LcdInputLimitsOffset, LcdInputMasksOffset, LcdUserNamesOffset,
    LcdZoneNamesOffset,   LcdInputNamesOffset,  LcdOutputNamesOffset, LcdInputSymbolsOffset,
};

std::span<uint8_t> LcdImage(int keypad)
{
    // Keypads count from 1 and LcdData from 0, so keypad 1 is LcdData[0].
    if (keypad < 1 || keypad > int(LcdData.size())) ThrowRange("keypad number outside 1..4");
    return std::span<uint8_t>(LcdData[size_t(keypad - 1)]);
}

uint8_t& LcdImageByte(int keypad, int address)
{
    const std::span<uint8_t> image = LcdImage(keypad);
    if (address < 0 || address >= int(image.size())) ThrowRange("address outside the keypad image");
    return image[size_t(address)];
}

QString LcdVersionText(int keypad)
{
    QString text = QStringLiteral("LCD v.");
    // Version bytes '3', '1', '2' give "LCD v.3.12".
    text += Cp1250ToChar(LcdImageByte(keypad, kLcdVersionOffset));
    text += u'.';
    text += Cp1250ToChar(LcdImageByte(keypad, kLcdVersionOffset + 1));
    text += Cp1250ToChar(LcdImageByte(keypad, kLcdVersionOffset + 2));
    return text;
}

bool LcdIsVersion3(int keypad) { return LcdImageByte(keypad, kLcdVersionOffset) == '3'; }

} // namespace zel
