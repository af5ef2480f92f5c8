/*
 * Passes the serial link's calls on to the free functions of the same names, hence the zel::
 * qualifiers, and refreshes the open editor's page once a transfer has finished.
 */
#include "editors/halk/lcd_keypad_link.h"

#include "editors/halk/halk_editor_window.h"
#include "editors/halk/lcd_keypad_protocol.h"

namespace zel {

void HalkLcdKeypadLink::HandleLcdReply()
{
    if (zel::HandleLcdReply() != LcdReplyOutcome::Finished) return;
    if (auto* editor = dynamic_cast<TFormDn*>(FormDn)) editor->PageControl1Change();
}

void HalkLcdKeypadLink::SendLcdReadRequest(uint16_t address) { zel::SendLcdReadRequest(address); }

void HalkLcdKeypadLink::SendLcdWriteRequest(uint16_t address) { zel::SendLcdWriteRequest(address); }

} // namespace zel
