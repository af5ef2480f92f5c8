#pragma once
// What the keypads' logic and the on-line engines ask of the keypad windows,
// without a widget header. The windows read what to show from the logic
// (comm/keypad_logic.h, comm/zol_keypad.h); these only tell them that it
// changed. comm owns the interface; the program's wiring binds the windows'
// side (KeypadWindows) once at start-up.
namespace zel {

class KeypadViews {
public:
    virtual ~KeypadViews() = default;
    // The Halk keypad: LED masks, service label and caption changed;
    // paintNow paints every LED with a mask lit at once (the RS-232 status
    // reply).
    virtual void HalkKeypadRefresh(bool paintNow) = 0;
    // The Halk keypad's caption alone (zone, zone name, panel clock).
    virtual void HalkKeypadCaptionRefresh() = 0;
    // The Dax keypad: LED masks, service label and caption changed.
    virtual void DaxKeypadRefresh() = 0;
    // The Zol keypad: LED masks, service label and caption changed.
    virtual void ZolKeypadRefresh() = 0;
};

// The program's permanent keypad windows, each refreshed while its form
// exists: the Halk part is in comm/halk_keypad_window.cpp, the Dax part in
// comm/dax_keypad_window.cpp, the Zol part in comm/zol_keypad_window.cpp.
class KeypadWindows final : public KeypadViews {
public:
    void HalkKeypadRefresh(bool paintNow) override;
    void HalkKeypadCaptionRefresh() override;
    void DaxKeypadRefresh() override;
    void ZolKeypadRefresh() override;
};

void BindKeypadViews(KeypadViews* views);
// The bound views; nullptr, reported as a programming error, while unbound.
KeypadViews* TheKeypadViews();
bool KeypadViewsBound();

} // namespace zel
