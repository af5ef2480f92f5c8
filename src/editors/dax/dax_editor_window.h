#pragma once
// TFormDax, the data editor of the Dax family (PanelType 96..111): an MDI
// child on the kit's generic editor window whose page control PC1 shows
// the open PanelData page by page. It holds no data of its own: the
// dispatcher PC1Change fills only the page in view, every edit is written
// into PanelData (the names into the first keypad image of LcdData) at
// once, and what differs from PanelDataCopy is painted in ChangedColor.
// Showing a page changes no byte.
//
// While the window exists FormDax points at it. The main window makes it
// with CreateDaxEditor (MDI child of its area) and reaches it through
// DaxEditorServices.
#include "core/editor_services.h"
#include "editors/common/editor_window.h"

#include <vector>

class QMdiArea;
class QTabWidget;

namespace zel {

class FieldBinder;
class TOutputsPage;

class TFormDax : public TEditorWindow, public DaxEditorServices {
    Q_OBJECT
public:
    explicit TFormDax(QWidget* parent = nullptr);
    ~TFormDax() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;

    // DaxEditorServices
    void PC1Change() override;
    void FillInfoPage() override;
    void Memo1Exit() override;
    void ClearMemo1() override;
    // The printout sections: each fills FormDrukSG with one section of the
    // open data (dax_printout.h); the data stay as they were.
    void PrintInfo() override;
    void PrintOptions() override;
    void PrintInOut() override;
    void PrintMonitoring() override;
    void PrintNotification() override;

    // Page fills (the dispatcher calls the one of the page in view).
    void FillOptionsPage();
    void FillNamesPage();
    void FillInputsPage();
    void FillZonesPage();
    void FillOutputsPage();
    void PageControl2Change();
    void FillStationsPage();
    void FillInputCodesPage();
    void FillZoneCodesPage();
    void FillSystemCodesPage();
    void FillNotificationPage();
    // "Wczytaj dane monitorowania": the monitoring import.
    void BitBtn7Click();

    QTabWidget* PC1() const { return pc1_; }
    QTabWidget* PageControl2() const { return pc2_; }
    void ShowPage(const QString& tabSheet);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();

    QTabWidget* pc1_ = nullptr;
    QTabWidget* pc2_ = nullptr;
    FieldBinder* options_ = nullptr;
    FieldBinder* names_ = nullptr;
    FieldBinder* inputs_ = nullptr;
    FieldBinder* zones_ = nullptr;
    TOutputsPage* outputs_ = nullptr;
    FieldBinder* stations_ = nullptr;
    FieldBinder* codes_ = nullptr;
    FieldBinder* systemCodes_ = nullptr;
    FieldBinder* notification_ = nullptr;
};

// Makes the editor as an MDI child of the area (freed when it closes, when
// FormDax is cleared) and shows it full size. When FormDax already exists
// it is shown instead.
TFormDax* CreateDaxEditor(QMdiArea* area);

} // namespace zel
