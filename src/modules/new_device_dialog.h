#pragma once
// The new radio device registration window TFormNowaCz: the user types the
// serial, triggers the device, the base reports what it heard (reply 0x06
// through the radio base window); a matching, unregistered serial is
// registered into the first free slots its type needs. Closing writes the
// changes and asks the base to synchronise. Permanent form.
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace zel {

class TFormNowaCz : public QDialog {
    Q_OBJECT
public:
    explicit TFormNowaCz(QWidget* parent = nullptr);

    uint32_t ReceivedSerial = 0;
    uint8_t ReceivedType = 0;
    uint32_t TypedSerial = 0;

    void FormShow();
    // Reply 0x06: the first reply wins until it is dealt with.
    void DeviceHeard(uint32_t serial, uint8_t type);
    void Timer1Timer();
    void Edit3Change();
    // "Następna": registers the matched device; false when nothing was registered.
    bool BitBtn2Click();
    void BitBtn1Click(); // OK
    void BitBtn3Click(); // "Przerwij"
    bool Matched() const { return matched_; }
    QTimer* Timer() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void Message(const QString& text, bool red);
    void Leave();

    QLabel* label6_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QSpinBox* spinEdit1_ = nullptr;
    QSpinBox* spinEdit2_ = nullptr;
    QTimer* timer1_ = nullptr;
    int tag_ = 0;
    bool matched_ = false;
    uint32_t matchedSerial_ = 0;
    uint8_t matchedType_ = 0;
    bool leaving_ = false;
    bool registered_ = false; // a device was registered since the window showed
};

extern TFormNowaCz* FormNowaCz;

} // namespace zel
