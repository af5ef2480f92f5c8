#pragma once
// The Dax virtual keypad (FormKeypadDax). It keeps no status of its own: it
// shows OnlineStatus (comm/halk_rs_online.h), which the modem-link on-line
// replies fill for Dax panels too, and has its own key queue (DaxKeyQueue,
// comm/keypad_logic.h). It runs in the session on-line state, over the
// modem link or a local Dax connection. Permanent form: created at
// start-up, lives to the end; a tool window that stays on top.
#include "comm/keypad_window_base.h"

namespace zel {

class TFormKeypadDax : public TKeypadWindow {
    Q_OBJECT
public:
    explicit TFormKeypadDax(QWidget* parent = nullptr);

    // LEDs 1..20 at [0..19]: ZShape1..ZShape16, ZShape21..ZShape24.
    std::array<TZShape*, 20> Leds{};
    TZShape* LedZa = nullptr;  // power
    TZShape* LedAw = nullptr;  // trouble
    TZShape* LedTel = nullptr; // telephone
    QLabel* Label3 = nullptr;  // "-ALARM-"
    QLabel* Label8 = nullptr;  // "-DOZÓR-"
    std::vector<QLabel*> ST;  // ST0..ST4
    std::vector<QLabel*> SST; // SST1..SST8
    std::vector<QLabel*> SW;  // SW1..SW5
    std::vector<std::vector<TZShape*>> InputDetail, ZoneDetail;
    std::vector<TZShape*> OutputDetail;

    // The caption: the data file's name and the panel clock.
    void SpeedButton1Click();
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
    std::vector<KeypadColour> outputColour_;
};

extern TFormKeypadDax* FormKeypadDax;

} // namespace zel
