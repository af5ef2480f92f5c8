#pragma once
// What the serial link needs of the panel editors above it: the LCD keypad
// link of the Halk editor (CommState 6 read, 7 write), which the receive
// dispatch hands its replies and the response time-out asks to repeat the
// current request. The Halk editor's library implements it
// (editors/halk/lcd_keypad_link.h); the wiring routine binds it once.
#include <cstdint>

namespace zel {

class EditorLink {
public:
    virtual ~EditorLink() = default;
    virtual void HandleLcdReply() = 0;
    virtual void SendLcdReadRequest(uint16_t address) = 0;
    virtual void SendLcdWriteRequest(uint16_t address) = 0;
};

void BindEditorLink(EditorLink* link);
// The bound link; nullptr, reported as a programming error, while unbound.
EditorLink* TheEditorLink();
bool EditorLinkBound();

} // namespace zel
