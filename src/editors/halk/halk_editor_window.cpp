/*
 * Builds the Halk editor window from tables of pages and keeps the page in view filled. Each table
 * entry has a builder that puts a page on its tab sheet and returns the function that fills it.
 * Showing the window or changing a tab runs PC1Change, which fills the active page; the monitoring
 * page passes this on to its own nested tabs through PageControl2Change. The print methods compute
 * a section from the window and hand it to the print form.
 */
#include "editors/halk/halk_editor_window.h"

#include "editors/common/edit_masks.h"
#include "core/grid_printout.h"
#include "editors/common/print_form_source.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "editors/common/info_page.h"
#include "editors/common/editor_window.h"
#include "core/language_module.h"
#include "core/window_tools.h"
#include "core/users.h"
#include "core/monitoring_import.h"
#include "editors/halk/halk_event_codes_page.h"
#include "editors/halk/halk_pages.h"
#include "editors/halk/halk_inputs_page.h"
#include "editors/halk/halk_notification_page.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_options_page.h"
#include "editors/halk/halk_outputs_page.h"
#include "editors/halk/halk_printout.h"
#include "editors/halk/halk_stations_page.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_zones_page.h"
#include "editors/halk/lcd_keypad_page.h"
#include "editors/common/pager_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QShortcut>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

// The pages are made first, so that the language texts find their controls. FormDn is set last, so
// code that goes through it does not meet a half-built window.
TFormDn::TFormDn(QWidget* parent) : TEditorWindow(QStringLiteral("FormDn"), 1000, parent)
{
    FormCreate();
    ApplyLanguageTexts();
    FormDn = this;
}

// Clears FormDn only if it still points here. closeEvent may already have cleared it and a new
// editor may have taken the place before this one is destroyed.
TFormDn::~TFormDn()
{
    if (FormDn == this) FormDn = nullptr;
}

void TFormDn::FormCreate()
{
    // A page's content fills its tab sheet in a scroll area; `size` is the
    // least the content keeps.
    const auto scrolled = [](auto* page, QSize size = {}) {
        // Page and size are captured by value, so the returned function does not depend on the
        // locals of the outer call.
        return [page, size](QWidget* sheet) {
            // A default QSize is not valid, so a page given no size keeps its own minimum.
            if (size.isValid()) page->setMinimumSize(size);
            ScrolledSheet(sheet, page);
        };
    };
    // The monitoring pages are made here, ahead of their tab sheets; the pages of the outer table
    // are made inside their builders.
    stations_ = new HalkStationsPage;
    inputCodes_ = new HalkInputCodesPage;
    zoneCodes_ = new HalkZoneCodesPage;
    systemCodes_ = new HalkSystemCodesPage;
    telim_ = new HalkTelimPage;
    const std::vector<EditorPageEntry> monitoring = {
        {QStringLiteral("TabSheet13"), HalkTabCaption("TabSheet13"), 0,
         [=, this](QWidget* sheet) -> std::function<void()> {
             // The first call picks page and size, the second puts the page on the sheet.
             scrolled(stations_)(sheet);
             return [this] { FillStationsPage(); };
         }},
        {QStringLiteral("TabSheet14"), HalkTabCaption("TabSheet14"), 0,
         [=, this](QWidget* sheet) -> std::function<void()> {
             scrolled(inputCodes_, QSize(820, 200))(sheet);
             return [this] { FillInputCodesPage(); };
         }},
        {QStringLiteral("TabSheet15"), HalkTabCaption("TabSheet15"), 0,
         [=, this](QWidget* sheet) -> std::function<void()> {
             scrolled(zoneCodes_, QSize(560, 400))(sheet);
             return [this] { FillZoneCodesPage(); };
         }},
        {QStringLiteral("TabSheet16"), HalkTabCaption("TabSheet16"), 0,
         [=, this](QWidget* sheet) -> std::function<void()> {
             scrolled(systemCodes_)(sheet);
             return [this] { FillSystemCodesPage(); };
         }},
        {QStringLiteral("TabSheetTelim"), HalkTabCaption("TabSheetTelim"), 0,
         [=, this](QWidget* sheet) -> std::function<void()> {
             scrolled(telim_)(sheet);
             return [this] { FillTelimPage(); };
         }},
    };

    // The builders set the page members as they run. PC1Change uses options_ and pc2_ whichever
    // page is in view, so those two must exist before it is first called.
    const std::vector<EditorPageEntry> pages = {
        InfoPage(QStringLiteral("TabSheetInfo"), HalkTabCaption("TabSheetInfo"), 1005),
        {QStringLiteral("TabSheetOpc"), HalkTabCaption("TabSheetOpc"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             options_ = new HalkOptionsPage;
             ScrolledSheet(sheet, options_);
             return [this] { FillOptionsPage(); };
         }},
        {QStringLiteral("TabSheetLCD"), HalkTabCaption("TabSheetLCD"), 1020,
         [this](QWidget* sheet) -> std::function<void()> {
             lcd_ = new HalkLcdPage;
             ScrolledSheet(sheet, lcd_);
             return [this] { PageControl1Change(); };
         }},
        {QStringLiteral("TabSheetWe"), HalkTabCaption("TabSheetWe"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             inputs_ = new HalkInputsPage;
             inputs_->setMinimumSize(810, 380);
             ScrolledSheet(sheet, inputs_);
             return [this] { FillInputsPage(); };
         }},
        {QStringLiteral("TabSheetStr"), HalkTabCaption("TabSheetStr"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             zones_ = new HalkZonesPage;
             zones_->setMinimumSize(800, 330);
             ScrolledSheet(sheet, zones_);
             return [this] { FillZonesPage(); };
         }},
        {QStringLiteral("TabSheetWy"), HalkTabCaption("TabSheetWy"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             outputs_ = new HalkOutputsPage;
             outputs_->setMinimumSize(800, 330);
             ScrolledSheet(sheet, outputs_);
             return [this] { FillOutputsPage(); };
         }},
        {QStringLiteral("TabSheetMon"), HalkTabCaption("TabSheetMon"), 1060,
         [this, monitoring](QWidget* sheet) -> std::function<void()> {
             // The table of sub-pages is captured by value, so the builder has its own copy and
             // does not refer to FormCreate's local.
             pc2_ = MakePages(sheet, QStringLiteral("PageControl2"), monitoring, [this] { PageControl2Change(); });
             // Filling the monitoring page means filling the sub-page in view, so the outer
             // dispatcher hands over to the inner one.
             return [this] { PageControl2Change(); };
         }},
        {QStringLiteral("TabSheetTel"), HalkTabCaption("TabSheetTel"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             notification_ = new HalkNotificationPage;
             ScrolledSheet(sheet, notification_);
             return [this] { FillNotificationPage(); };
         }},
        {QStringLiteral("TabSheetLCDtbl"), HalkTabCaption("TabSheetLCDtbl"), 0,
         [this](QWidget* sheet) -> std::function<void()> {
             // This page goes straight into a layout without margins, not into a scroll area like
             // the others.
             lcdRaw_ = new HalkLcdRawPage(sheet);
             auto* lay = new QVBoxLayout(sheet);
             lay->setContentsMargins(0, 0, 0, 0);
             lay->addWidget(lcdRaw_);
             return [this] { TC1Change(); };
         }},
    };
    pc1_ = MakePages(this, QStringLiteral("PC1"), pages, [this] { PC1Change(); });
    pc1_->setProperty("HelpContext", 1000);
    // The raw LCD page is a service view.
    pc1_->setTabVisible(pc1_->indexOf(Sheet(pc1_, QStringLiteral("TabSheetLCDtbl"))), ServiceMode);
    // stations_ was made at the start of this method, so its button exists here. With this as
    // context object the connection ends with the window.
    connect(stations_->ImportButton(), &QPushButton::clicked, this, [this] { BitBtn7Click(); });
}

void TFormDn::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Fills the page when the program shows the window. A spontaneous event, sent by the window
    // system when for example a minimised window is restored, does not fill it again.
    if (!e->spontaneous()) PC1Change();
}

void TFormDn::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The base handler runs first, because a close that was refused must leave FormDn in place.
    // After an accepted close the pointer is cleared without waiting for the destructor.
    if (e->isAccepted() && FormDn == this) FormDn = nullptr;
}

bool TFormDn::IsShowing() const { return WindowShowing(); }
void TFormDn::ShowWindow() { ShowMaximisedInArea(); }
void TFormDn::CloseWindow() { CloseInArea(); }

// The base class must be named: this one-argument ShowPage hides the inherited one, and an
// unqualified call with two arguments would not compile.
void TFormDn::ShowPage(const QString& tabSheet) { TEditorWindow::ShowPage(pc1_, tabSheet); }

// Runs on each tab change and each show by the program, so new user rights or another PanelType
// take effect at the next of these.
void TFormDn::PC1Change()
{
    options_->SetCodeEditsEnabled(LoggedUserHas(rtCodes));
    // The TabSheetTelim sub-page appears from PanelType 6 on and is hidden for 1..5.
    pc2_->setTabVisible(pc2_->indexOf(Sheet(pc2_, QStringLiteral("TabSheetTelim"))), PanelType > 5);
    // Comes last, so the page is filled with its rights and sub-tabs already settled.
    FillActivePage(pc1_);
}

void TFormDn::PageControl2Change() { FillActivePage(pc2_); }

void TFormDn::FillStationsPage() { stations_->Fill(); }

void TFormDn::FillInputCodesPage() { inputCodes_->Fill(); }
void TFormDn::FillZoneCodesPage() { zoneCodes_->Fill(); }
void TFormDn::FillSystemCodesPage() { systemCodes_->Fill(); }
void TFormDn::FillTelimPage() { telim_->Fill(); }
void TFormDn::FillNotificationPage() { notification_->Fill(); }

void TFormDn::BitBtn7Click() { ImportMonitoringData(); }

void TFormDn::ShowInfoText() { Info()->ShowInfoText(); }
void TFormDn::Memo1Exit() { Info()->Memo1Exit(); }
void TFormDn::ClearMemo1() { Info()->ClearMemo1(); }

void TFormDn::FillOptionsPage() { options_->Fill(); }
void TFormDn::FillInputsPage() { inputs_->Fill(); }
void TFormDn::FillZonesPage() { zones_->Fill(); }
void TFormDn::FillOutputsPage() { outputs_->Fill(); }

void TFormDn::PageControl1Change() { lcd_->PageControl1Change(); }
void TFormDn::TC1Change() { lcdRaw_->TC1Change(); }

// These three forward to the LCD page and need lcd_, which the TabSheetLCD builder sets.
void TFormDn::SetBitBtn1Enabled(bool on) { lcd_->SetBitBtn1Enabled(on); }
void TFormDn::SetBitBtn2Enabled(bool on) { lcd_->SetBitBtn2Enabled(on); }
void TFormDn::SetBitBtn3Enabled(bool on) { lcd_->SetBitBtn3Enabled(on); }

namespace {

// A section into the print form; a field that failed its bound was printed
// as the placeholder and is reported once.
void ToPrintForm(const PrintSectionData& section)
{
    // Without an open print form the section is dropped, but its failures are still reported
    // below.
    if (FormDrukSG) FormDrukSG->FillSection(section);
    // One message for the whole section, however many fields failed.
    if (section.boundFailures > 0) ShowRangeError();
}

} // namespace

// In each of these methods the temporary source over this window lives until the end of the
// statement, so it is there for the whole computation of the section.
void TFormDn::PrintPageInfo() { ToPrintForm(HalkInfoSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageOptionsZones() { ToPrintForm(HalkOptionsZonesSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageInputsOutputs() { ToPrintForm(HalkInputsOutputsSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageMonitoring() { ToPrintForm(HalkMonitoringSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageLcd() { ToPrintForm(HalkLcdSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageNotification()
{
    ToPrintForm(HalkNotificationSection(WidgetPrintSource(this)));
}

QString TFormDn::TabSheetLCDCaption() const { return PageCaption(pc1_, QStringLiteral("TabSheetLCD")); }

TFormDn* CreateHalkEditor(QMdiArea* area)
{
    // Keeps to a single editor: an existing window is shown again and area is not used.
    if (FormDn) {
        FormDn->ShowWindow();
        // FormDn is held as an interface, so the widget is cast back; the result is null if it is
        // not a TFormDn.
        return qobject_cast<TFormDn*>(FormDn->Widget());
    }
    // The constructor has already set FormDn by the time the window is placed in the area.
    auto* form = new TFormDn;
    PlaceEditorInArea(area, form);
    return form;
}

} // namespace zel
