#pragma once
// TFormModem: the modem dialog ("Modem"), opened modally by the
// configuration dialog's modem page. Permanent form: created at start-up,
// lives to the end. It lists the entries of modem.ini (comm/modem_ini.h),
// shows the chosen entry's reset command, initialisation strings, speed and
// port, changes an entry or adds one ("&Zmień"), tests the modem through the
// session window ("Testuj") and on "&OK" copies the entry into the modem
// link's settings.
#include "comm/modem_ini.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormModem : public QDialog {
    Q_OBJECT
public:
    explicit TFormModem(QWidget* parent = nullptr);
    ~TFormModem() override;

    // Brings modem.ini's built-in entries up to date and lists its entries.
    void LoadModemList();
    void FormShow();
    void ComboBox1Change();
    void BitBtnZmClick();
    void BitBtnOKClick();
    void BitBtnTestClick();

    // The entry the dialog shows (its name: Edit1 when shown, else the list's).
    ModemEntry ShownEntry() const;
    int RadioGroup2Index() const;
    int RadioGroup6Index() const;
    void SetRadioGroup2Index(int index);
    void SetRadioGroup6Index(int index);

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditReset = nullptr;
    QLineEdit* EditI1 = nullptr;
    QLineEdit* EditI2 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QGroupBox* RadioGroup6 = nullptr;
    QPushButton* BitBtnZm = nullptr;
    QPushButton* BitBtnTest = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnAn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetEditing(bool editing);
    QButtonGroup* speeds_ = nullptr;
    QButtonGroup* ports_ = nullptr;
    IniFile ini_;
};

extern TFormModem* FormModem;

} // namespace zel
