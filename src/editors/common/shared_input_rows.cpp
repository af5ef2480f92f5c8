/*
 * Builds the byte formats of shared input cells: show turns a stored byte into text, parse limits
 * a typed number and encodes it, and pickValue encodes a chosen list index.
 */
#include "editors/common/shared_input_rows.h"

#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"

#include <algorithm>

namespace zel {

uint8_t SensitivityFromText(const QString& typed)
{
    // Adding 8 rounds to the nearest step of 16 ms: 100 gives 108 / 16 = 6, shown as 96. The
    // limits keep the result in 1..255, so 0 is never stored from typed text.
    const uint32_t ms = std::clamp<uint32_t>(NumberValue(typed), 16, 4080);
    return uint8_t((ms + 8) / 16);
}

QString SensitivityText(uint8_t stored) { return QString::number((stored ? stored : 1) * 16); }

QString InputOptionHint(int bit)
{
    // The string table holds them bit 7 first, each as its two lines.
    if (bit < 0 || bit > 7) return {};
    // This relies on eight consecutive string ids: bit 7 is offset 0 and bit 0 is offset 7.
    return LoadStr(kInputOptionHintText + 7 - bit);
}

ByteFormat SensitivityFormat()
{
    ByteFormat f;
    f.mask = QStringLiteral("9990");
    f.show = [](uint8_t b) { return SensitivityText(b) + u' ' + LoadStr(kUnitMillisecondsText); };
    f.parse = SensitivityFromText;
    f.numberEditText = true;
    return f;
}

ByteFormat LineTypeFormat()
{
    ByteFormat f;
    f.mask = QStringLiteral("0");
    f.show = [](uint8_t b) { return LineTypeText(b, true); };
    // The limited number is stored without a BCD step, which agrees with pickValue because 0..5
    // are the same in binary and BCD.
    f.parse = [](const QString& t) { return uint8_t(std::min<uint32_t>(NumberValue(t), 5)); };
    f.numberEditText = true;
    f.pickItems = [] { return NumberedItems(0, 5, LineTypeText); };
    f.pickValue = [](int i) { return ByteToBcd(unsigned(i)); };
    return f;
}

ByteFormat ReactionFormat(std::function<int()> lastListed, uint32_t maxTyped)
{
    ByteFormat f;
    f.mask = QStringLiteral("90");
    f.show = [](uint8_t b) { return ReactionTypeText(uint8_t(std::min(BcdToByte(b), 255u)), true); };
    // A typed 12 is stored as 0x12, provided maxTyped is at least 12.
    f.parse = [maxTyped](const QString& t) { return ByteToBcd(std::min<uint32_t>(NumberValue(t), maxTyped)); };
    f.numberEditText = true;
    // lastListed is asked each time the items are built, so the list's length can change, while
    // maxTyped is fixed when the format is made.
    f.pickItems = [lastListed] { return NumberedItems(0, lastListed(), ReactionTypeText); };
    f.pickValue = [](int i) { return ByteToBcd(unsigned(i)); };
    return f;
}

QString PickListHint(const QStringList& items) { return items.join(u'\n'); }

} // namespace zel
