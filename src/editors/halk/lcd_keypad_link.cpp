#include "editors/halk/lcd_keypad_link.h"

#include "core/link_trace.h"

namespace zel {

void HalkLcdKeypadLink::HandleLcdReply() { TraceLine(QStringLiteral("engine not built: HandleLcdReply()")); }

void HalkLcdKeypadLink::SendLcdReadRequest(uint16_t address)
{
    TraceLine(QStringLiteral("engine not built: SendLcdReadRequest(%1)").arg(address));
}

void HalkLcdKeypadLink::SendLcdWriteRequest(uint16_t address)
{
    TraceLine(QStringLiteral("engine not built: SendLcdWriteRequest(%1)").arg(address));
}

} // namespace zel
