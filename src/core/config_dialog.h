#pragma once
// The configuration dialog "Konfiguracja": the port of the RS-232 link and
// the device path behind it, the modem's dialling and answering, and the
// data directory. Permanent form: created at start-up, lives to the end.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zel {

struct PortSettings;

class TFormKonf : public QDialog {
    Q_OBJECT
public:
    explicit TFormKonf(QWidget* parent = nullptr);
    ~TFormKonf() override;

    // Fills the active page from the records (and always the data directory).
    void FillActivePage();
    // The data directory check: true when the edited folder exists (and is
    // then the data directory); otherwise the data page shows the error.
    bool CheckDataDirectory();

    QTabWidget* Pages() const { return pages_; }
    QPushButton* OkButton() const { return ok_; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void BuildRsPage();
    void BuildModemPage();
    void BuildDataPage();
    void FillDeviceCombo(QComboBox* combo, const PortSettings& record);
    void DeviceEdited(QComboBox* combo, const PortSettings& record);
    void BrowseClick();
    void FitToLargestPage();
    bool CheckDataDirectoryOnce();

    bool filling_ = false;
    bool checking_ = false;
    QTabWidget* pages_ = nullptr;
    // RS-232 page
    std::array<QRadioButton*, 6> port_{};
    std::array<QRadioButton*, 9> speed_{};
    std::array<QRadioButton*, 3> dataSize_{};
    std::array<QRadioButton*, 3> stopBits_{};
    std::array<QRadioButton*, 5> parity_{};
    QCheckBox* dtr_ = nullptr;
    QCheckBox* rts_ = nullptr;
    QComboBox* rsDevice_ = nullptr;
    // Modem page
    QLineEdit* modemName_ = nullptr;
    QComboBox* modemDevice_ = nullptr;
    QRadioButton* tone_ = nullptr;
    QRadioButton* pulse_ = nullptr;
    QCheckBox* dialTone_ = nullptr;
    std::array<QRadioButton*, 3> speaker_{};
    QSpinBox* volume_ = nullptr;
    QRadioButton* answerAfter_ = nullptr;
    QSpinBox* rings_ = nullptr;
    QRadioButton* answerManual_ = nullptr;
    QComboBox* control_ = nullptr;
    // Data page
    QLineEdit* dataPath_ = nullptr;
    QPushButton* ok_ = nullptr;
};

extern TFormKonf* FormKonf;

} // namespace zel
