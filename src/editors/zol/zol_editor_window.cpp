/*
 * Builds the four-tab editor window and keeps the global FormZol pointing at it while it is open.
 * Construction makes the tabs from a list in which each entry after the first carries a builder
 * that creates the page's widgets and returns the fill for it. Showing the window and turning a
 * tab both lead to PageControl1Change, which sets the version's tags and then fills the page in
 * view. The print methods pass sections of the same window to the print form.
 */
#include "editors/zol/zol_editor_window.h"

#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/monitoring_import.h"
#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/common/info_page.h"
#include "editors/common/print_form_source.h"
#include "editors/zol/zol_options_fields.h"
#include "editors/zol/zol_page_widgets.h"
#include "editors/zol/zol_printout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>

namespace zel {

// FormZol is set last, so code that reaches the window through it finds the pages made.
TFormZol::TFormZol(QWidget* parent) : TEditorWindow(QStringLiteral("FormZol"), 500, parent)
{
    FormCreate();
    ApplyLanguageTexts();
    FormZol = this;
}

// Clears the pointer only when it is still its own: after a close, FormZol may already point at a
// newer window while this one waits to be destroyed.
TFormZol::~TFormZol()
{
    if (FormZol == this) FormZol = nullptr;
}

void TFormZol::FormCreate()
{
    const std::vector<EditorPageEntry> pages = {
        InfoPage(QStringLiteral("TabSheet1"), QStringLiteral("Informacje"), 510),
        {QStringLiteral("TabSheet2"), QStringLiteral("Opcje"), 520,
         [this](QWidget* sheet) -> std::function<void()> {
             auto* page = new QWidget;
             // The binder is stored before the fill is handed back, because FillOptionsPage uses
             // options_ without a null test.
             options_ = BuildDeclaredPage(page, ZolOptionsPageDecl());
             ScrolledSheet(sheet, page);
             return [this] { FillOptionsPage(); };
         }},
        {QStringLiteral("TabSheet3"), QStringLiteral("Wejścia / Wyjścia"), 530,
         [this](QWidget* sheet) -> std::function<void()> {
             inOutPage_ = new QWidget;
             inOut_ = BuildZolInOutPage(inOutPage_);
             ScrolledSheet(sheet, inOutPage_);
             return [this] { FillInOutPage(); };
         }},
        {QStringLiteral("TabSheet4"), QStringLiteral("Monitorowanie"), 540,
         [this](QWidget* sheet) -> std::function<void()> {
             monitoringPage_ = new QWidget;
             monitoring_ = BuildZolMonitoringPage(monitoringPage_, [this] { BitBtn7Click(); });
             ScrolledSheet(sheet, monitoringPage_);
             return [this] { FillMonitoringPage(); };
         }},
    };
    pc1_ = MakePages(this, QStringLiteral("PageControl1"), pages, [this] { PageControl1Change(); });
    pc1_->setProperty("HelpContext", 500);
}

void TFormZol::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, not from the program, and leaves the page
    // as it is.
    if (!e->spontaneous()) {
        // FormShow, as the window shows: "Informacje" in view, and the
        // dispatcher. The window's own area shows it again as it is
        // restored, maximised or brought back from minimised: the page the
        // user turned to stays, refilled as the other editors refill theirs.
        if (!shown_) {
            shown_ = true;
            // With the signals of pc1_ blocked, turning the tab does not run the dispatcher
            // through them; the call further down then fills the page once.
            const QSignalBlocker block(pc1_);
            ShowPage(QStringLiteral("TabSheet1"));
        }
        PageControl1Change();
    }
}

void TFormZol::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // An ignored close keeps the window in use. An accepted one drops the pointer at once, without
    // waiting for the destructor, so CreateZolEditor makes a new window instead of showing the
    // closing one.
    if (e->isAccepted() && FormZol == this) FormZol = nullptr;
}

bool TFormZol::IsShowing() const { return WindowShowing(); }
void TFormZol::ShowWindow() { ShowMaximisedInArea(); }
void TFormZol::CloseWindow() { CloseInArea(); }

void TFormZol::ShowPage(const QString& tabSheet) { TEditorWindow::ShowPage(pc1_, tabSheet); }

void TFormZol::ApplyVersionTags()
{
    // Done on every dispatch and not once at creation, since the open version can change under a
    // living window.
    for (const ZolOptionBox& b : ZolOptionBoxes())
        if (b.tag != b.tagFrom9)
            if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(b.name))) box->setProperty("Tag", ZolOptionTag(b));
}

void TFormZol::PageControl1Change()
{
    // The communication codes follow the logged user's right on every fill
    // of the options page (their rows' gate); the tags follow the version.
    ApplyVersionTags();
    FillActivePage(pc1_);
}

void TFormZol::FillInfoPage() { Info()->ShowInfoText(); }
void TFormZol::Memo1Exit() { Info()->Memo1Exit(); }
void TFormZol::ClearMemo1() { Info()->ClearMemo1(); }

void TFormZol::FillOptionsPage() { options_->Fill(); }
void TFormZol::FillInOutPage() { FillZolInOutPage(inOutPage_, inOut_); }
void TFormZol::FillMonitoringPage() { FillZolMonitoringPage(monitoringPage_, monitoring_); }

void TFormZol::BitBtn7Click() { ImportMonitoringData(); }

namespace {

void ToPrintForm(const PrintSectionData& section)
{
    // Without a print form the section is dropped, yet a range failure is still reported, once
    // however many were counted.
    if (FormDrukSG) FormDrukSG->FillSection(section);
    if (section.boundFailures > 0) ShowRangeError();
}

} // namespace

void TFormZol::PrintInfo() { ToPrintForm(ZolInfoSection(WidgetPrintSource(this))); }
void TFormZol::PrintOptions() { ToPrintForm(ZolOptionsSection(WidgetPrintSource(this))); }
void TFormZol::PrintMonitoring() { ToPrintForm(ZolMonitoringSection(WidgetPrintSource(this))); }

TFormZol* CreateZolEditor(QMdiArea* area)
{
    // One editor at a time: an existing one is brought up and the area argument is not used.
    if (FormZol) {
        FormZol->ShowWindow();
        return qobject_cast<TFormZol*>(FormZol->Widget());
    }
    auto* form = new TFormZol;
    PlaceEditorInArea(area, form);
    return form;
}

} // namespace zel
