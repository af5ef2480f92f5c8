#pragma once
// TFormZol, the data editor of the Zol family (PanelType 80..95): an MDI
// child whose page control PageControl1 shows the open PanelData on four
// pages, "Informacje", "Opcje", "Wejścia / Wyjścia" and "Monitorowanie".
// The window holds no data of its own: the dispatcher PageControl1Change
// fills only the page in view, every edit is written into PanelData at
// once, and what differs from PanelDataCopy is painted in ChangedColor.
// Showing a page writes nothing back into the image.
//
// While the window exists FormZol points at it. The main window makes it
// with CreateZolEditor (MDI child of its area) and reaches it through
// ZolEditorServices.
#include "core/editor_services.h"
#include "editors/common/editor_window.h"

class QMdiArea;
class QTabWidget;

namespace zel {

class FieldBinder;

class TFormZol : public TEditorWindow, public ZolEditorServices {
    Q_OBJECT
public:
    explicit TFormZol(QWidget* parent = nullptr);
    ~TFormZol() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;

    // ZolEditorServices
    void PageControl1Change() override;
    void FillInfoPage() override;
    void Memo1Exit() override;
    void ClearMemo1() override;
    // The printout sections (zol_printout.h): each fills FormDrukSG with
    // one section of the open data; the data stay as they were.
    void PrintInfo() override;
    void PrintOptions() override;
    void PrintMonitoring() override;

    // Page fills (the dispatcher calls the one of the page in view).
    void FillOptionsPage();
    void FillInOutPage();
    void FillMonitoringPage();
    // "Wczytaj dane monitorowania": the monitoring import.
    void BitBtn7Click();

    QTabWidget* PageControl1() const { return pc1_; }
    // Makes a page the active one (by its objectName) as a click on its tab does.
    void ShowPage(const QString& tabSheet);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    // The seven boxes that move to other bits from ZolVersion 9 take the
    // tags of the open version.
    void ApplyVersionTags();

    QTabWidget* pc1_ = nullptr;
    bool shown_ = false; // the window has shown (FormShow ran)
    FieldBinder* options_ = nullptr;
    FieldBinder* inOut_ = nullptr;
    FieldBinder* monitoring_ = nullptr;
    QWidget* inOutPage_ = nullptr;
    QWidget* monitoringPage_ = nullptr;
};

// Makes the editor as an MDI child of the area (freed when it closes, when
// FormZol is cleared) and shows it full size; the window is set full size
// again whenever it becomes the active child. When FormZol already exists
// it is shown instead.
TFormZol* CreateZolEditor(QMdiArea* area);

} // namespace zel
