#pragma once
// The Zol virtual keypad (FormKeypadZol). Unlike the Halk and Dax keypads it
// keeps its own status and speaks its own frames (comm/zol_keypad.h); this
// window paints them, takes the keys and runs the beeper thread while it
// shows. Permanent form: created at start-up, lives to the end; a tool
// window that stays on top; its placement is kept under "\pos".
#include "comm/keypad_window_base.h"

namespace zel {

class TFormKeypadZol : public TKeypadWindow {
    Q_OBJECT
public:
    explicit TFormKeypadZol(QWidget* parent = nullptr);
    ~TFormKeypadZol() override;

    std::array<TZShape*, 5> InputLeds{}; // ZShape1..ZShape5
    TZShape* LedAl = nullptr;  // "ALARM"
    TZShape* LedCZ = nullptr;  // "DOZÓR", armed
    TZShape* LedZa = nullptr;  // "ZASILANIE", power
    TZShape* LedAw = nullptr;  // "AWARIA", trouble
    TZShape* LedPGM = nullptr; // "PROGRAM"
    std::vector<QLabel*> ST;   // ST0..ST5
    std::vector<QLabel*> SST;  // SST1..SST8
    std::vector<QLabel*> SW;   // SW1..SW3
    std::vector<std::vector<TZShape*>> InputDetail;
    std::vector<TZShape*> OutputDetail;

    void TimerLEDTimer();
    void Timer1Timer();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button2Click();
    void Refresh();

protected:
    bool FormKeyDown(int key) override;
    bool FormKeyPress(QChar c) override;
    void KeyClicked(int code) override;
    void FormShow() override;
    void FormClose() override;
    void FormDblClick() override;

private:
    void BuildLeds();
    void BuildDetails();
    void PaintLeds(uint8_t phase);
};

extern TFormKeypadZol* FormKeypadZol;

} // namespace zel
