#pragma once
// The Halk virtual keypad (FormKeypad): the LEDs of one of the panel's four
// keypads (one per zone A to D), key presses by mouse and keyboard into the
// per-keypad key queues, and, widened, the live state of the 16 inputs, the
// 4 zones and the 6 outputs. It shows OnlineStatus (comm/halk_rs_online.h),
// which the on-line reply handlers of both links fill. Permanent form:
// created at start-up, lives to the end; a tool window that stays on top.
#include "comm/keypad_window_base.h"

class QToolButton;

namespace zel {

class TFormKeypad : public TKeypadWindow {
    Q_OBJECT
public:
    explicit TFormKeypad(QWidget* parent = nullptr);

    // KeypadLeds 1..20 at [0..19]: ZShape1..ZShape16 (inputs), ZShape21..ZShape24 (zones A..D).
    std::array<TZShape*, 20> KeypadLeds{};
    TZShape* LedAl = nullptr; // alarm
    TZShape* LedAw = nullptr; // trouble
    std::array<QToolButton*, 4> SpeedButtons{}; // SpeedButton1..4, "A".."D"
    QLabel* Label1 = nullptr; // "ALARM"
    QLabel* Label2 = nullptr; // "AWARIA"
    QLabel* Label3 = nullptr; // "STREFY"
    QLabel* Label4 = nullptr; // "WEJŚCIA"
    QLabel* Label6 = nullptr; // outputs
    QLabel* Label7 = nullptr; // "STREFY"
    std::vector<QLabel*> ST;  // ST0..ST4
    std::vector<QLabel*> SST; // SST1..SST8
    std::vector<QLabel*> SW;  // SW1..SW6
    // Detail indicators: [input][row 0..5], [zone][row 0..8], [output].
    std::vector<std::vector<TZShape*>> InputDetail, ZoneDetail;
    std::vector<TZShape*> OutputDetail;

    // A speed button clicked (the zone it names is shown), or, with none,
    // the caption refreshed from CurrentZone, its name and the panel clock.
    void SpeedButton1Click(QToolButton* sender = nullptr);
    void PaintKeypadLeds(uint8_t phase);
    void TimerLEDTimer();
    void Timer1Timer();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button2Click();
    // The logic's masks, the service label, the caption and the indicator
    // shown; paintNow: every LED with a mask lit at once.
    void Refresh(bool paintNow);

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
    void AppendKey(int code);
    std::vector<KeypadColour> outputColour_;
};

extern TFormKeypad* FormKeypad;

} // namespace zel
