#pragma once
// The clock dialog "Zegar": offers to send the computer's clock to the
// panel. It sends nothing itself: "Tak" leaves the clock command in
// ClockRequest (comm/online_requests.h) for the on-line engine of the link
// in use. Permanent form: created at start-up, lives to the end; shown
// modally by the keypad windows.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormZegar : public QDialog {
    Q_OBJECT
public:
    explicit TFormZegar(QWidget* parent = nullptr);

    void BitBtn1Click(); // "&Tak": the request is left, the dialog closes
    void BitBtn2Click(); // "Nie": closes without a request

    QGroupBox* GroupBox1 = nullptr; // "Zegar komputera"
    QLabel* Label1 = nullptr;       // "Godzina:"
    QLineEdit* Edit1 = nullptr;     // the time, hh:nn
    QLabel* Label2 = nullptr;       // "data:"
    QLineEdit* Edit2 = nullptr;     // the date, yyyy.mm.dd
    QLabel* Label3 = nullptr;       // "Przesłać do centrali?"
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFormZegar* FormZegar;

} // namespace zel
