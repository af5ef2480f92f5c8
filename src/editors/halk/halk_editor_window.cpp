#include "editors/halk/halk_editor_window.h"

#include "editors/common/edit_masks.h"
#include "core/grid_printout.h"
#include "editors/common/print_form_source.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "editors/common/info_page.h"
#include "core/language_module.h"
#include "core/window_tools.h"
#include "core/users.h"
#include "core/monitoring_import.h"
#include "editors/halk/halk_event_codes_page.h"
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
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// A page's content goes into a scroll area, so a small window still
// reaches all of it.
QScrollArea* PageScroll(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll);
    return scroll;
}

QWidget* SubPage(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

} // namespace

TFormDn::TFormDn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDn"));
    setProperty("HelpContext", 1000);
    FormCreate();
    // The language module's texts of the window.
    ProgramLanguageModule().ApplyFormTexts(this);
    // F1: the topic of the focused control or of its nearest parent.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(focus && isAncestorOf(focus) ? focus : this);
    });
    FormDn = this;
}

TFormDn::~TFormDn()
{
    if (FormDn == this) FormDn = nullptr;
}

QWidget* TFormDn::AddPage(const char* name, const QString& caption)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    pc1_->addTab(w, caption);
    return w;
}

void TFormDn::FormCreate()
{
    setWindowTitle(QString());
    pc1_ = new QTabWidget(this);
    pc1_->setObjectName(QStringLiteral("PC1"));
    pc1_->setProperty("HelpContext", 1000);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(pc1_);

    QWidget* info = AddPage("TabSheetInfo", QStringLiteral("Informacje"));
    QWidget* opc = AddPage("TabSheetOpc", QStringLiteral("Opcje"));
    QWidget* lcd = AddPage("TabSheetLCD", QStringLiteral("Manipulatory LCD"));
    QWidget* we = AddPage("TabSheetWe", QStringLiteral("Wejścia"));
    QWidget* str = AddPage("TabSheetStr", QStringLiteral("Strefy"));
    QWidget* wy = AddPage("TabSheetWy", QStringLiteral("Wyjścia"));
    QWidget* mon = AddPage("TabSheetMon", QStringLiteral("Monitoring"));
    QWidget* tel = AddPage("TabSheetTel", QStringLiteral("Powiadamianie"));
    QWidget* raw = AddPage("TabSheetLCDtbl", QStringLiteral("_LCD_"));
    // The raw LCD page is a service view.
    pc1_->setTabVisible(pc1_->indexOf(raw), ServiceMode);

    info_ = new TInfoPage(info);
    auto* infoLay = new QVBoxLayout(info);
    infoLay->addWidget(info_);

    // The LCD keypad pages.
    lcd_ = new HalkLcdPage;
    PageScroll(lcd)->setWidget(lcd_);
    lcd->setProperty("HelpContext", 1020);
    lcdRaw_ = new HalkLcdRawPage(raw);
    auto* rawLay = new QVBoxLayout(raw);
    rawLay->setContentsMargins(0, 0, 0, 0);
    rawLay->addWidget(lcdRaw_);

    // Monitoring page and its sub-pages. The stations sub-page holds two
    // boxes of the options page's table of option boxes, so it is made
    // before the options page binds them.
    pc2_ = new QTabWidget(mon);
    pc2_->setObjectName(QStringLiteral("PageControl2"));
    mon->setProperty("HelpContext", 1060);
    auto* monLay = new QVBoxLayout(mon);
    monLay->addWidget(pc2_);
    stations_ = new HalkStationsPage;
    PageScroll(SubPage(pc2_, "TabSheet13", QStringLiteral("Stacje i opcje")))->setWidget(stations_);
    inputCodes_ = new HalkInputCodesPage;
    inputCodes_->setMinimumSize(820, 200);
    PageScroll(SubPage(pc2_, "TabSheet14", QStringLiteral("Kody  - wejścia")))->setWidget(inputCodes_);
    zoneCodes_ = new HalkZoneCodesPage;
    zoneCodes_->setMinimumSize(560, 400);
    PageScroll(SubPage(pc2_, "TabSheet15", QStringLiteral("Kody - strefy")))->setWidget(zoneCodes_);
    systemCodes_ = new HalkSystemCodesPage;
    PageScroll(SubPage(pc2_, "TabSheet16", QStringLiteral("Kody - system")))->setWidget(systemCodes_);
    telim_ = new HalkTelimPage;
    PageScroll(SubPage(pc2_, "TabSheetTelim", QStringLiteral("Telim")))->setWidget(telim_);
    connect(pc2_, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
    connect(stations_->ImportButton(), &QPushButton::clicked, this, [this] { BitBtn7Click(); });

    notification_ = new HalkNotificationPage;
    PageScroll(tel)->setWidget(notification_);

    QScrollArea* scroll = PageScroll(opc);
    options_ = new HalkOptionsPage(this, scroll->viewport());
    scroll->setWidget(options_);
    inputs_ = new HalkInputsPage;
    inputs_->setMinimumSize(810, 380);
    PageScroll(we)->setWidget(inputs_);
    zones_ = new HalkZonesPage;
    zones_->setMinimumSize(800, 330);
    PageScroll(str)->setWidget(zones_);
    outputs_ = new HalkOutputsPage;
    outputs_->setMinimumSize(800, 330);
    PageScroll(wy)->setWidget(outputs_);

    pc1_->setCurrentWidget(info);
    connect(pc1_, &QTabWidget::currentChanged, this, [this] { PC1Change(); });
}

void TFormDn::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) PC1Change();
}

void TFormDn::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted() && FormDn == this) FormDn = nullptr;
}

QMdiSubWindow* TFormDn::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool TFormDn::IsShowing() const
{
    const QMdiSubWindow* sub = SubWindow();
    return sub ? sub->isVisible() : isVisible();
}

void TFormDn::ShowWindow()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        sub->showMaximized();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
}

void TFormDn::CloseWindow()
{
    if (QMdiSubWindow* sub = SubWindow()) sub->close();
    else close();
}

void TFormDn::ShowPage(const QString& tabSheet)
{
    if (auto* w = pc1_->findChild<QWidget*>(tabSheet)) pc1_->setCurrentWidget(w);
}

void TFormDn::PC1Change()
{
    options_->SetCodeEditsEnabled(LoggedUserHas(rtCodes));
    pc2_->setTabVisible(pc2_->indexOf(pc2_->findChild<QWidget*>(QStringLiteral("TabSheetTelim"))), PanelType > 5);
    const QString page = pc1_->currentWidget() ? pc1_->currentWidget()->objectName() : QString();
    if (page == QLatin1String("TabSheetInfo")) ShowInfoText();
    else if (page == QLatin1String("TabSheetOpc")) FillOptionsPage();
    else if (page == QLatin1String("TabSheetLCD")) PageControl1Change();
    else if (page == QLatin1String("TabSheetLCDtbl")) TC1Change();
    else if (page == QLatin1String("TabSheetWe")) FillInputsPage();
    else if (page == QLatin1String("TabSheetStr")) FillZonesPage();
    else if (page == QLatin1String("TabSheetWy")) FillOutputsPage();
    else if (page == QLatin1String("TabSheetMon")) PageControl2Change();
    else if (page == QLatin1String("TabSheetTel")) FillNotificationPage();
}

void TFormDn::PageControl2Change()
{
    const QString page = pc2_->currentWidget() ? pc2_->currentWidget()->objectName() : QString();
    if (page == QLatin1String("TabSheet13")) FillStationsPage();
    else if (page == QLatin1String("TabSheet14")) FillInputCodesPage();
    else if (page == QLatin1String("TabSheet15")) FillZoneCodesPage();
    else if (page == QLatin1String("TabSheet16")) FillSystemCodesPage();
    else if (page == QLatin1String("TabSheetTelim")) FillTelimPage();
}

void TFormDn::FillStationsPage()
{
    stations_->Fill();
    // The two option boxes of the sub-page, as the options page fills them.
    options_->Binder()->FillControl(QStringLiteral("CheckBox20"));
    options_->Binder()->FillControl(QStringLiteral("CB_vis"));
}

void TFormDn::FillInputCodesPage() { inputCodes_->Fill(); }
void TFormDn::FillZoneCodesPage() { zoneCodes_->Fill(); }
void TFormDn::FillSystemCodesPage() { systemCodes_->Fill(); }
void TFormDn::FillTelimPage() { telim_->Fill(); }
void TFormDn::FillNotificationPage() { notification_->Fill(); }

void TFormDn::BitBtn7Click() { ImportMonitoringData(); }

void TFormDn::ShowInfoText() { info_->ShowInfoText(); }
void TFormDn::Memo1Exit() { info_->Memo1Exit(); }
void TFormDn::ClearMemo1() { info_->ClearMemo1(); }

void TFormDn::FillOptionsPage() { options_->Fill(); }
void TFormDn::FillInputsPage() { inputs_->Fill(); }
void TFormDn::FillZonesPage() { zones_->Fill(); }
void TFormDn::FillOutputsPage() { outputs_->Fill(); }

void TFormDn::PageControl1Change() { lcd_->PageControl1Change(); }
void TFormDn::TC1Change() { lcdRaw_->TC1Change(); }

void TFormDn::SetBitBtn1Enabled(bool on) { lcd_->SetBitBtn1Enabled(on); }
void TFormDn::SetBitBtn2Enabled(bool on) { lcd_->SetBitBtn2Enabled(on); }
void TFormDn::SetBitBtn3Enabled(bool on) { lcd_->SetBitBtn3Enabled(on); }

namespace {

// A section into the print form; a field that failed its bound was printed
// as the placeholder and is reported once.
void ToPrintForm(const PrintSectionData& section)
{
    if (FormDrukSG) FormDrukSG->FillSection(section);
    if (section.boundFailures > 0) ShowRangeError();
}

} // namespace

void TFormDn::PrintPageInfo() { ToPrintForm(HalkInfoSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageOptionsZones() { ToPrintForm(HalkOptionsZonesSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageInputsOutputs() { ToPrintForm(HalkInputsOutputsSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageMonitoring() { ToPrintForm(HalkMonitoringSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageLcd() { ToPrintForm(HalkLcdSection(WidgetPrintSource(this))); }
void TFormDn::PrintPageNotification()
{
    ToPrintForm(HalkNotificationSection(WidgetPrintSource(this), WidgetPrintSource(FormPager)));
}

QString TFormDn::TabSheetLCDCaption() const
{
    return pc1_->tabText(pc1_->indexOf(pc1_->findChild<QWidget*>(QStringLiteral("TabSheetLCD"))));
}

TFormDn* CreateHalkEditor(QMdiArea* area)
{
    if (FormDn) {
        FormDn->ShowWindow();
        return qobject_cast<TFormDn*>(FormDn->Widget());
    }
    auto* form = new TFormDn;
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QString());
    QObject::connect(area, &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* active) {
        if (active == sub && !sub->isMaximized()) sub->showMaximized();
    });
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    return form;
}

} // namespace zel
