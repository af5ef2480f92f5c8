#pragma once
// The radio base window TFormRbz: the base's settings, its access
// identifier, the live state of the radio system and the device table
// SG_cz; Read, Cancel and Write of the main window's commands. It owns the
// link while it exists (the one link client, radio base framing) and runs
// the link engine (comm/radio_base_link.h) on its poll timer Timer1; Timer2
// samples the levels for the chart.
#include "comm/link_client.h"
#include "comm/radio_base_link.h"
#include "core/editor_services.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QTimer;
class QGroupBox;
class QButtonGroup;

namespace zel {

class FieldBinder;
class TStringGrid;

class TFormRbz : public QWidget, public RadioBaseServices, public RadioBaseLinkHost, public LinkClient {
    Q_OBJECT
public:
    explicit TFormRbz(QWidget* parent = nullptr);
    ~TFormRbz() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;
    // RadioBaseServices
    QString ControllerVersion() const override { return link_.BaseVersion; }
    bool LevelMonitoring() const override { return link_.DiagMode; }
    void Button1Click() override;
    void Button2Click() override;
    void Button3Click() override { Button3Click(WriteSender::User); }
    void FillDeviceGrid() override;
    void FillBaseSettings() override;
    void FormShow() override;
    void ReceiveBaseFrame() override { link_.ReceiveBaseFrame(); }
    // LinkClient
    LinkFraming Framing() const override { return LinkFraming::BaseFrames; }
    void ReceiveLinkBytes() override { link_.ReceiveBaseFrame(); }
    void LinkRequestWritten() override { link_.RequestWritten(); }
    bool LinkTimedOut() override { return true; } // the poll timer paces the base
    QString LinkLost() override;
    // The connection ends with the port, at once.
    void LinkClosed() override { link_.PortLost(); }

    // Who asks for the write: the user's command, the registration window
    // left after it registered a device, or left without one, the deletion
    // of a device.
    enum class WriteSender { User, Registration, RegistrationWithoutDevice, Deletion };
    // The write command; false when it did not start a write. The
    // registration window's write asks nothing when nothing changed; left
    // without a device it says nothing either when no write can start.
    bool Button3Click(WriteSender sender);
    void ShowAccessIdentifier();
    void FillDeviceStatus();
    void BitBtn6Click(); // "Usuń urządzenie"
    void BitBtn2Click(); // "Tryb testowy"
    void BitBtn4Click(); // "Zsynchronizuj"
    void BitBtn1Click(); // "Kasuj pam. sabotaży"
    void BitBtn3Click(); // "Restart testu"
    void BitBtn5Click(); // "Nowe urządzenie"
    void BitBtn7Click(); // the level chart, modal
    void Timer1Timer();
    void Timer2Timer();

    // Placement and the device grid's column widths under RegistryKey +
    // "\pos" (the value named after the caption): restored when the window
    // is made, stored when it closes. The placement is the MDI child's.
    void RestorePlacement();
    void StorePlacement();
    static QString PlacementKey();
    // The MDI child became the active one, or another child did.
    void FormActivate();
    void FormDeactivate();

    RadioBaseLink& Link() { return link_; }
    QTimer* PollTimer() const { return timer1_; }
    QTimer* SamplingTimer() const { return timer2_; }
    // The device grid's row of a slot holds a device.
    bool RowHoldsDevice(int row) const;

    // RadioBaseLinkHost
    void PollTimerStart() override;
    void PollTimerStop() override;
    bool PollTimerRunning() const override;
    void ScheduleTransferEnd(int ms) override;
    bool CheckAccessIdentifier() override;
    void IdentifierRefused() override;
    void TransferEnded(bool read) override;
    void ConnectionLost(int transfer) override;
    bool ConfirmReadOverEdits() override;
    bool ReadAllowed() const override;
    bool RegistrationShowing() const override;
    void NewDeviceHeard(uint32_t serial, uint8_t type) override;
    void DeviceStatusChanged() override { FillDeviceStatus(); }
    void OutputsChanged() override { PaintOutputs(); }
    void InputsChanged() override { PaintInputs(); }
    void LevelsChanged() override { FillDeviceStatus(); }
    void VersionReported() override;
    void VersionUnsupported(const QString& version) override;
    void DeviceCountReported(int a, int b, int c, int n) override;
    void ConnectionChanged() override
    {
        ShowConnection();
        FillOutputPolarity(); // shown by the version connected
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QWidget& PlacementForm();
    void ShowConnection();
    // The supply voltage the base reported, "??" while it has not.
    void ShowSupply();
    void PaintOutputs();
    void PaintInputs();
    void PaintModules();
    // The jamming, the link test and the synchronisation from the image
    // while the base is connected; empty, as before its first report, while
    // it is not.
    void ShowLiveState(bool everyEleventh);
    void IdentifierEdited(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillOutputPolarity();
    void OutputPolarityClicked(bool nc);
    bool ReadOnlyMode() const { return link_.BusMode == 10; }

    RadioBaseLink link_;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    int ticks_ = 0;
    // While the lost port ends the connection: the transfer it cut off
    // (1 read, 2 write), told in the port's message instead of a box.
    bool portLost_ = false;
    int lostTransfer_ = 0;
    bool filling_ = false;
    bool labelRed_ = false;
    QLabel* label8_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* maskEdit1_ = nullptr;
    QComboBox* cbTyp_ = nullptr;
    QCheckBox* addressBits_[5] = {};
    QLabel* staticText5_ = nullptr;
    QLabel* label15_ = nullptr;
    QWidget* settingsPage_ = nullptr;
    FieldBinder* settingsBinder_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QLabel* staticText3_ = nullptr;
    QLabel* staticText4_ = nullptr;
    QLabel* staticText6_ = nullptr;
    QLabel* stv_ = nullptr;
    QLabel* image2_ = nullptr;
    // SG_cz, SG_WY, SG_WE and SG_EX: the kit's grids over their rows
    // (modules/radio_base_grids.h), bound by gridBinder_.
    TStringGrid* sgCz_ = nullptr;
    TStringGrid* sgWy_ = nullptr;
    TStringGrid* sgWe_ = nullptr;
    TStringGrid* sgEx_ = nullptr;
    FieldBinder* gridBinder_ = nullptr;
    QRadioButton* rbNo_ = nullptr;
    QRadioButton* rbNc_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
    QPushButton* bitBtn5_ = nullptr;
    QPushButton* bitBtn6_ = nullptr;
    QPushButton* bitBtn7_ = nullptr;
    QCheckBox* cb6_ = nullptr;
};

// The radio base window on the main window's MDI area (made when it does
// not exist).
TFormRbz* CreateRadioBaseWindow(QMdiArea* area);
TFormRbz* RadioBaseWindow();

} // namespace zel
