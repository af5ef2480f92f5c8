#pragma once
// The LCD keypad link of the Halk editor (CommState 6 read, 7 write), as the
// serial link reaches it through comm/editor_link.h: the receive dispatch
// hands it the keypad's replies, the response time-out asks it to repeat
// the request that is due. The transfer itself is lcd_keypad_protocol.h;
// this class adds the refresh of the editor's LCD keypad page at the end of
// a transfer. The wiring routine binds the one object of this class.
#include "comm/editor_link.h"

namespace zel {

class HalkLcdKeypadLink : public EditorLink {
public:
    void HandleLcdReply() override;
    void SendLcdReadRequest(uint16_t address) override;
    void SendLcdWriteRequest(uint16_t address) override;
};

} // namespace zel
