#pragma once
// TFormNewPswd: the new-codes dialog ("UWAGA!"). Permanent form: created at
// start-up, lives to the end; the idle handler shows it modally when a
// session asks for new codes (ProposeNewCodes). The proposal and the storing
// are comm/new_codes.h.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zel {

class TFormNewPswd : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPswd(QWidget* parent = nullptr);

    void FormShow();
    void BitBtn1Click();

    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* Edit2 = nullptr; // panel identifier
    QLabel* Label15 = nullptr;
    QLineEdit* Edit3 = nullptr; // computer identifier, shown as "*"
    QToolButton* SpeedButton2 = nullptr; // shows Edit3 while held down
    QPushButton* BitBtn1 = nullptr;      // "Zapisz"
    QPushButton* BitBtn2 = nullptr;      // "Anuluj"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

extern TFormNewPswd* FormNewPswd;

} // namespace zel
