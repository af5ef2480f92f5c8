#pragma once
// The leave-on-line dialog: when the Halk keypad window closes on the RS-232
// link it asks whether the panel's service communication ends, stays in
// on-line mode, or simply goes on. Permanent form: created at start-up,
// lives to the end. The main window's closing runs BitBtn1Click without
// showing it.
#include <QDialog>

class QPushButton;

namespace zel {

class TFormOnLnOff : public QDialog {
    Q_OBJECT
public:
    explicit TFormOnLnOff(QWidget* parent = nullptr);

    void BitBtn1Click(); // end the communication: "EX.DWNL", close
    void BitBtn2Click(); // stay on-line: "EX.ONLN", close, the keypad window again
    void BitBtn3Click(); // go on: close

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
};

extern TFormOnLnOff* FormOnLnOff;

} // namespace zel
