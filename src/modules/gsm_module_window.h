#pragma once
// The GSM module window TFormTrevo (MDI child): the title strip with the
// connection status and the live indicators, the page control with the
// larger module's main page and the smaller module's page (declared pages
// of the editor kit over the module image in PanelData), and the link of
// comm/gsm_link.h on the window's 500 ms Timer1. While the window exists it
// owns the link's received bytes (the link client, in GSM framing); closing
// it ends a transfer that runs and puts CommState back.
#include "comm/gsm_link.h"
#include "comm/link_client.h"
#include "core/editor_services.h"
#include "editors/common/editor_window.h"
#include "modules/gsm_module_fields.h"

#include <QTimer>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabWidget;

namespace zel {

class FieldBinder;

// The GSM engine's name and its modem formats (engine code: character 49
// of the identification).
QString GsmEngineName(int code);
QStringList GsmModemFormats(int code);
// "???", the version, or "Paskor 1." and the rest.
QString ModuleVersionText(const QString& v);

class TFormTrevo : public TEditorWindow,
                   public GsmModuleServices,
                   public LinkClient,
                   private GsmLinkView,
                   private GsmLinkClock {
    Q_OBJECT
public:
    explicit TFormTrevo(QWidget* parent = nullptr);
    ~TFormTrevo() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;

    // GsmModuleServices
    QString ConnectedVersion() const override { return link_.ModuleVersion; }
    void SetConnectedVersion(const QString& text) override;
    QString DataVersion() const override { return link_.DataVersion; }
    void SetDataVersion(const QString& text) override { link_.DataVersion = text; }
    bool LoggedIn() const override { return link_.ModuleLoggedIn; }
    void SetLoggedIn(bool on) override { link_.ModuleLoggedIn = on; }
    void ApplyModuleVersion(const QString& version) override;
    void PageControl1Change() override;
    void BBrdClick() override;
    void BitBtn3Click() override;
    void BBwrClick() override;
    void ReceiveGsmFrames() override { link_.ReceiveGsmFrames(); }

    // LinkClient
    LinkFraming Framing() const override { return LinkFraming::GsmFrames; }
    void ReceiveLinkBytes() override { link_.ReceiveGsmFrames(); }
    bool LinkTimedOut() override { return true; } // the window paces its own requests
    QString LinkLost() override { return link_.PortLost(); }
    void LinkClosed() override { link_.PortClosed(); }

    GsmLink& Link() { return link_; }
    const GsmLayout& Layout() const;
    QTabWidget* PageControl1() const { return pages_; }
    void ShowPage(const QString& tab);
    // ShowModuleStatus of the title strip.
    void ShowModuleStatus() override;
    QString StatusText() const;
    // Label3 of the control page, on every tick.
    void ShowTickDiagnostics();
    // The title strip's live indicators as before any status reply (the
    // window made, the module no longer logged in).
    void ShowIndicatorsNotCurrent();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // GsmLinkView
    void ShowShortStatus(const QByteArray& payload) override;
    void ShowLongStatus(const QByteArray& payload) override;
    QByteArray ModuleLoginCode() const override;
    bool MayReadAfterLogin() override;
    void TransferDone(bool read) override;
    void TransferFailed(const QString& message) override;
    // GsmLinkClock
    void StartTick() override { timer1_.start(); }
    void StopTick() override { timer1_.stop(); }
    bool TickRunning() const override { return timer1_.isActive(); }
    void StartEndPause() override { endPause_.start(); }
    void StopEndPause() override { endPause_.stop(); }

    void FormCreate();
    void FormCreateExtras();
    void ApplyPageGates();
    // CB_trto's items for the stored period (the eighth only while it
    // matches no preset).
    void SyncPresetPeriods();


    GsmLink link_;
    mutable GsmLayout layout_;
    // Precise (the link's time-outs and its end pause): a coarse timer may
    // end a 500 ms pause 25 ms early.
    QTimer timer1_{this};
    QTimer endPause_{this};
    QTabWidget* pages_ = nullptr;
    FieldBinder* mainBinder_ = nullptr;
    FieldBinder* smallBinder_ = nullptr;
    FieldBinder* notificationBinder_ = nullptr;
    FieldBinder* controlBinder_ = nullptr;
    QLabel* st1_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    QWidget* panel2_ = nullptr;
    QWidget* panel4_ = nullptr;
    QLabel* li_[4] = {};
    QLabel* lo_[3] = {};
    QString stripColour_;
    QLabel* image_[6] = {}; // Image1..Image5 of the title strip
    QLabel* staticText7_ = nullptr;
    QLabel* label16_ = nullptr;

};

// Makes the window as an MDI child of the area (freed when it closes, when
// FormTrevo is cleared) and shows it full size; an existing one is shown.
TFormTrevo* CreateGsmModuleWindow(QMdiArea* area);

} // namespace zel
