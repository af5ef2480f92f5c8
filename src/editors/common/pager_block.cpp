/*
 * Turns the six-byte pager block into hexadecimal text and back, and finds which entry of a fixed
 * operator table that text belongs to.
 */
#include "editors/common/pager_block.h"

#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <array>

namespace zel {

namespace {

// Table index i is list entry i + 1. The digits must stay upper case because PagerOperatorOf
// compares the texts exactly.
constexpr std::array<PagerOperator, 5> kOperators = {{
    {"POLPAGER   ", "3B420B0F017D"},
    {"METRO-BEEP ", "161A13170B0F"},
    {"Easy-Call  ", "373D070BB6C8"},
    {"TelePage   ", "2B2E0E14303A"},
    {"SMS - Trel ", "0E110C0E0E11"},
}};

} // namespace

std::span<const PagerOperator> KnownPagerOperators() { return kOperators; }

QString UserPagerName() { return LoadStr(kUserPagerText); }

QString PagerBlockText(const ParamDef& block)
{
    ParamLocation(block, kPagerBlockBytes - 1);
    QString text;
    for (int i = 0; i < kPagerBlockBytes; ++i) text += HexText(ParamByte(block, i));
    return text;
}

bool WritePagerBlock(const ParamDef& block, const QString& digits)
{
    // Twelve digits are the minimum: 3B420B0F017D makes byte 0 0x3B and byte 5 0x7D. Digits past
    // the twelfth are ignored.
    if (digits.size() <= 2 * kPagerBlockBytes - 1) return false;
    ParamLocation(block, kPagerBlockBytes - 1);
    for (int i = 0; i < kPagerBlockBytes; ++i) ParamByte(block, i) = uint8_t(HexValue(digits.mid(2 * i, 2)) & 0xFF);
    return true;
}

int PagerOperatorOf(const QString& parameters)
{
    int entry = 0;
    for (size_t i = 0; i < kOperators.size(); ++i)
        if (parameters == QLatin1String(kOperators[i].parameters)) entry = int(i) + 1;
    return entry;
}

} // namespace zel
