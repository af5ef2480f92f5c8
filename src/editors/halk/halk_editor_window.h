#pragma once
// TFormDn, the data editor of the Halk family (PanelType 1..15): an MDI
// child whose page control PC1 shows the open PanelData page by page. The
// window holds no data of its own: the dispatcher PC1Change fills only the
// page in view, every edit is written into PanelData at once, and what
// differs from PanelDataCopy is painted in ChangedColor.
//
// While the window exists FormDn points at it. The main window makes it
// with CreateHalkEditor (MDI child of its area) and reaches it through
// HalkEditorServices.
#include "core/editor_services.h"
#include "editors/common/editor_window.h"

class QMdiArea;
class QTabWidget;

namespace zel {

class HalkInputCodesPage;
class HalkInputsPage;
class HalkLcdPage;
class HalkLcdRawPage;
class HalkNotificationPage;
class HalkStationsPage;
class HalkSystemCodesPage;
class HalkTelimPage;
class HalkZoneCodesPage;
class HalkOptionsPage;
class HalkOutputsPage;
class HalkZonesPage;

// The window is the kit's generic editor window (editors/common/
// editor_window.h) over the table of its pages; it keeps the members and
// forwarders the rest of the program calls.
class TFormDn : public TEditorWindow, public HalkEditorServices {
    Q_OBJECT
public:
    explicit TFormDn(QWidget* parent = nullptr);
    ~TFormDn() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;

    // HalkEditorServices
    void PC1Change() override;
    void ShowInfoText() override;
    void Memo1Exit() override;
    void ClearMemo1() override;
    void SetBitBtn1Enabled(bool on) override;
    void SetBitBtn2Enabled(bool on) override;
    void SetBitBtn3Enabled(bool on) override;
    QString TabSheetLCDCaption() const override;
    // The printout pages: each fills FormDrukSG with one section of the
    // open data (halk_printout.h); the data stay as they were.
    void PrintPageInfo() override;
    void PrintPageOptionsZones() override;
    void PrintPageInputsOutputs() override;
    void PrintPageMonitoring() override;
    void PrintPageNotification() override;
    void PrintPageLcd() override;

    // Page fills (the dispatcher calls the one of the page in view).
    void FillOptionsPage();
    void FillInputsPage();
    void FillZonesPage();
    void FillOutputsPage();
    // The LCD keypad page's active sub-page from the selected keypad's image
    // (also at the end of a keypad transfer), and the raw "_LCD_" page.
    void PageControl1Change();
    void TC1Change();
    // The monitoring page: PageControl2Change fills its sub-page in view.
    void PageControl2Change();
    void FillStationsPage();
    void FillInputCodesPage();
    void FillZoneCodesPage();
    void FillSystemCodesPage();
    void FillTelimPage();
    void FillNotificationPage();
    // "Wczytaj dane monitorowania": the monitoring import.
    void BitBtn7Click();

    QTabWidget* PC1() const { return pc1_; }
    QTabWidget* PageControl2() const { return pc2_; }
    // Makes a page of PC1 the active one (by its objectName) as a click on
    // its tab does.
    void ShowPage(const QString& tabSheet);

protected:
    void showEvent(QShowEvent* e) override;
    // FormClose: the window goes (it is freed) and FormDn is cleared at once.
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();

    QTabWidget* pc1_ = nullptr;
    QTabWidget* pc2_ = nullptr;
    HalkOptionsPage* options_ = nullptr;
    HalkInputsPage* inputs_ = nullptr;
    HalkZonesPage* zones_ = nullptr;
    HalkOutputsPage* outputs_ = nullptr;
    HalkLcdPage* lcd_ = nullptr;
    HalkLcdRawPage* lcdRaw_ = nullptr;
    HalkStationsPage* stations_ = nullptr;
    HalkInputCodesPage* inputCodes_ = nullptr;
    HalkZoneCodesPage* zoneCodes_ = nullptr;
    HalkSystemCodesPage* systemCodes_ = nullptr;
    HalkTelimPage* telim_ = nullptr;
    HalkNotificationPage* notification_ = nullptr;
};

// Makes the editor as an MDI child of the area (freed when it closes, when
// FormDn is cleared) and shows it full size; the window is set full size
// again whenever it becomes the active child. When FormDn already exists it
// is shown instead.
TFormDn* CreateHalkEditor(QMdiArea* area);

} // namespace zel
