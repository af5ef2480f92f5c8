#pragma once
// The LCD keypad link of the Halk editor (CommState 6 read, 7 write): the
// transfer of the keypad images in LcdData, started from the editor's LCD
// page. The serial link reaches it through comm/editor_link.h; the wiring
// routine binds the one object of this class.
//
// The transfer itself is not built yet: these are its entry points, which
// write one trace line ("engine not built: ...") until it is.
#include "comm/editor_link.h"

namespace zel {

class HalkLcdKeypadLink : public EditorLink {
public:
    void HandleLcdReply() override;
    void SendLcdReadRequest(uint16_t address) override;
    void SendLcdWriteRequest(uint16_t address) override;
};

} // namespace zel
