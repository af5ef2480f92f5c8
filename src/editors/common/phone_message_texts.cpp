/*
 * Converts a phone's message byte into a message number and builds the texts that the grid and the
 * printout show for it.
 */
#include "editors/common/phone_message_texts.h"

#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

namespace zel {

namespace {

QString SynthesiserWord() { return LoadStr(kPhoneSynthesiserText); }
QString PagerMessageWord() { return LoadStr(kPhonePagerMessageText); }

} // namespace

int PhoneMessageOf(uint8_t b, int count)
{
    // The lowest number wins when several bits are set: 0x0C gives 1. 0x02 gives 3 with a count of
    // 4, but 0 with a count of 2.
    for (int n = 1; n <= count; ++n)
        if (b & (0x08 >> (n - 1))) return n;
    return 0;
}

QString PhoneMessageTextOf(int number, int count)
{
    if (number < 1 || number > count) return QStringLiteral("0: ") + SynthesiserWord();
    return QString::number(number) + QStringLiteral(": ") + PagerMessageWord() + u' ' + QString::number(number);
}

QString PhoneMessagePrintTextOf(const QString& cellText, int count)
{
    const uint32_t n = NumberValue(cellText);
    if (n == 0) return QStringLiteral("0: ") + SynthesiserWord();
    // With a count of 2, a cell starting with 2 is rebuilt here and one starting with 3 falls
    // through unchanged.
    if (n <= uint32_t(count)) return QString::number(n) + QStringLiteral(": ") + PagerMessageWord() + QString::number(n);
    return cellText;
}

} // namespace zel
