#include "editors/halk/halk_editor_window.h"

#include "core/edit_masks.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/info_page.h"
#include "core/users.h"
#include "editors/halk/halk_inputs_page.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_options_page.h"
#include "editors/halk/halk_outputs_page.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_zones_page.h"
#include "editors/halk/lcd_keypad_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

QCheckBox* OptionBoxOf(const char* name, QWidget* parent)
{
    for (const HalkOptionBox& b : HalkOptionBoxes()) {
        if (qstrcmp(b.name, name) != 0) continue;
        auto* c = new QCheckBox(QString::fromUtf8(b.caption), parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setProperty("Tag", b.tag);
        return c;
    }
    return nullptr;
}

} // namespace

TFormDn::TFormDn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDn"));
    setProperty("HelpContext", 1000);
    FormCreate();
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
    AddPage("TabSheetTel", QStringLiteral("Powiadamianie"));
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

    // Monitoring page: its sub-pages (their contents come with the
    // monitoring pages). The two option boxes of the stations sub-page
    // belong to the options page's table of option boxes.
    pc2_ = new QTabWidget(mon);
    pc2_->setObjectName(QStringLiteral("PageControl2"));
    mon->setProperty("HelpContext", 1060);
    auto* monLay = new QVBoxLayout(mon);
    monLay->addWidget(pc2_);
    QWidget* stations = SubPage(pc2_, "TabSheet13", QStringLiteral("Stacje i opcje"));
    SubPage(pc2_, "TabSheet14", QStringLiteral("Kody  - wejścia"));
    SubPage(pc2_, "TabSheet15", QStringLiteral("Kody - strefy"));
    QWidget* system = SubPage(pc2_, "TabSheet16", QStringLiteral("Kody - system"));
    SubPage(pc2_, "TabSheetTelim", QStringLiteral("Telim"));
    auto* stLay = new QVBoxLayout(stations);
    stLay->addWidget(OptionBoxOf("CheckBox20", stations));
    stLay->addWidget(OptionBoxOf("CB_vis", stations));
    auto* maskEdit2 = new QLineEdit(stations);
    maskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    maskEdit2->setInputMask(QtInputMask(HalkRadioTestPeriodMask(EditionCode())));
    stLay->addWidget(maskEdit2);
    stLay->addStretch(1);
    auto* sysLay = new QVBoxLayout(system);
    auto* omTest = new QLineEdit(system);
    omTest->setObjectName(QStringLiteral("ME_OMtest"));
    omTest->setInputMask(QtInputMask(HalkTestPeriodMask(EditionCode())));
    sysLay->addWidget(omTest);
    sysLay->addStretch(1);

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
}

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
