/*
 * Builds and runs the module window: a title strip of live indicators above four tabs whose
 * controls edit PanelData, with link_ talking to the module. Timer1 drives the link through
 * Tick(), and the link calls back into the window to show status replies, to ask before a read and
 * to report how a transfer ended. ApplyModuleVersion picks the tabs, lists and captions for a
 * version, ApplyPageGates then shows or hides single controls, and the active page is filled after
 * that. Versions are compared as strings, which gives numeric order while they keep the form
 * "4.09"; an empty version sorts below them all.
 */
#include "modules/gsm_module_window.h"
#include "core/mdi_windows.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include "comm/serial_port.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "editors/common/declared_page.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "modules/gsm_page_fields.h"
#include "platform/dialogs.h"
#include "core/my_tools.h"
#include "platform/precise_timer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace zel {

QString GsmEngineName(int code)
{
    switch (code) {
    case 12: case 25: return QStringLiteral("GM47");
    case 26: return QStringLiteral("GS64");
    case 27: case 33: return QStringLiteral("SIM300C");
    case 28: case 34: return QStringLiteral("Enabler-II G");
    default: return QStringLiteral("???");
    }
}

// The position in the list is what the format boxes store in PanelData (bytes 882 and 36), so
// entries must keep their order. The longest list has 17 entries, index 0 to 16, and the codecs of
// those boxes read a larger stored index as 0. Code 26 has no "auto" entry, so its index 0 is a
// real format.
QStringList GsmModemFormats(int code)
{
    switch (code) {
    case 12: case 25:
        return {"auto", "2400 V.22bis", "4800 V.32", "9600 V.32", "9600 V.34", "14400 V.34", "19200 V.34", "28800 V.34",
                "2400 V.110 ISDN", "4800 V.110 ISDN", "9600 V.110 ISDN", "14400 V.110 ISDN", "19200 V.110 ISDN",
                "28800 V.110 ISDN", "38400 V.110 ISDN", "48000 V.110 ISDN", "56000 V.110 ISDN"};
    case 26:
        return {"2400 V.22bis", "4800 V.32", "9600 V.32", "14400 V.34", "2400 V.110 ISDN", "4800 V.110 ISDN", "9600 V.110 ISDN"};
    case 27: case 33:
        return {"auto", "300 V.21", "1200 V.22", "1200/75 V.23", "2400 V.22bis", "2400 V.26ter", "4800 V.32", "9600 V.32",
                "9600 V.34", "14400 V.34", "300 V.110", "1200 V.110/X.31", "2400 V.110/X.31", "4800 V.110/X.31",
                "9600 V.110/X.31", "14400 V.110/X.31"};
    case 28: case 34:
        return {"auto", "300 V.21", "1200 V.22", "1200/75 V.23", "2400 V.22bis", "2400 V.26ter", "4800 V.32", "9600 V.32",
                "9600 V.34", "14400 V.32", "300 V.110", "1200 V.110", "2400 V.110/X.31", "4800 V.110/X.31",
                "9600 V.110/X.31", "14400 V.110/X.31"};
    default: return {QStringLiteral("???")};
    }
}

QString ModuleVersionText(const QString& v)
{
    if (v.isEmpty()) return QStringLiteral("???");
    if (v.startsWith(u'4')) return v;
    if (v.startsWith(u'1')) return QStringLiteral("Paskor 1.") + v.mid(2);
    return QStringLiteral("???");
}

namespace {

constexpr int kSmallPage = 3; // the smaller module's page, behind the larger module's three

const QString kLime = QStringLiteral("#00FF00"), kYellow = QStringLiteral("#FFFF00"), kRed = QStringLiteral("#FF0000"),
              kGrey = QStringLiteral("#808080");

// The object name matters beyond styling, since controls of this window are looked up by name with
// findChild.
QLabel* StripLabel(QWidget* parent, QLayout* into, const QString& name, const QString& text, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    into->addWidget(l);
    return l;
}

// The title strip's indicator pictures, drawn here: 1 the telephone line
// in order, 4 the line at fault, 2 the GSM field, 5 no GSM field, 3 the
// field level.
QPixmap IndicatorPicture(int image)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20), ok(0x00, 0xA0, 0x00), fault(0xE0, 0x00, 0x00);
    switch (image) {
    case 1:
    case 4: { // a handset
        p.setPen(QPen(image == 1 ? ok : ink, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, hence
        // the factor 16: this arc runs from 200 to 340 degrees, the lower part of the circle.
        p.drawArc(QRect(2, 2, 12, 12), 200 * 16, 140 * 16);
        p.drawPoint(3, 6);
        p.drawPoint(13, 6);
        break;
    }
    case 2:
    case 5: { // an aerial with its waves
        p.setPen(QPen(image == 2 ? ok : ink, 1.5));
        p.drawLine(8, 6, 8, 15);
        p.drawLine(5, 15, 11, 15);
        p.drawArc(QRect(4, 2, 8, 8), 30 * 16, 120 * 16);
        p.drawArc(QRect(1, 0, 14, 12), 35 * 16, 110 * 16);
        break;
    }
    default: { // the level bars
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Each bar starts 3 pixels higher and is 3 pixels taller than the one before, so all four
        // end at y = 16: the first is 13 + 3, the last 4 + 12.
        for (int i = 0; i < 4; ++i) p.drawRect(1 + 4 * i, 13 - 3 * i, 3, 3 + 3 * i);
        break;
    }
    }
    if (image == 4 || image == 5) { // crossed out
        p.setPen(QPen(fault, 2));
        p.drawLine(2, 2, 14, 14);
        p.drawLine(14, 2, 2, 14);
    }
    return pm;
}

QLabel* StripImage(QWidget* parent, QBoxLayout* into, int image)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image%1").arg(image));
    l->setPixmap(IndicatorPicture(image));
    into->addWidget(l);
    return l;
}

// An empty colour takes away both the style sheet and the background fill, which gives the label
// its plain look again.
void Paint(QWidget* w, const QString& colour)
{
    w->setAutoFillBackground(!colour.isEmpty());
    w->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("background-color:%1;").arg(colour));
}

} // namespace

// The timers are declared after link_ and so are constructed later, which means that the
// constructor of GsmLink may keep the two references to this window but must not start a timer
// through them. In this body all members exist.
TFormTrevo::TFormTrevo(QWidget* parent) : TEditorWindow(QStringLiteral("FormTrevo"), 0, parent), link_(*this, *this)
{
    FormCreate();
    ApplyLanguageTexts();
    FormTrevo = this;
    RegisterLinkClient(this);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    MakePrecise(timer1_);
    timer1_.setInterval(kGsmTickMs);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        ShowTickDiagnostics();
        link_.Tick();
    });
    endPause_.setObjectName(QStringLiteral("EndPause"));
    MakePrecise(endPause_);
    endPause_.setSingleShot(true);
    endPause_.setInterval(kGsmTickMs);
    // The link starts and stops this pause through StartEndPause and StopEndPause; being
    // single-shot, the timer reports its end once for each start.
    connect(&endPause_, &QTimer::timeout, this, [this] { link_.EndOfTransferPause(); });
    // Started last, so that the first tick finds the pages, the labels and the link client in
    // place.
    timer1_.start();
}

// Repeats the work of closeEvent for a window that is deleted without being closed. After an
// ordinary close both run, so Shutdown and UnregisterLinkClient have to accept a second call.
// FormTrevo is compared first because a new window may have taken its place between the close and
// this deletion.
TFormTrevo::~TFormTrevo()
{
    link_.Shutdown();
    UnregisterLinkClient(this);
    if (FormTrevo == this) FormTrevo = nullptr;
}

// The version is fetched from the link at each call, which is why layout_ is mutable. Callers get
// a reference to the one shared layout, so its content changes under them when the version does.
const GsmLayout& TFormTrevo::Layout() const
{
    layout_.version = link_.PagesVersion();
    return layout_;
}

void TFormTrevo::FormCreate()
{
    layout_ = GsmLayoutFor(QString(), GsmLayout{});
    layout_.textChars = DefaultGsmTextChars();
    layout_.phoneChars = QStringLiteral("0123456789");
    // The order below matters: the strip is made before its indicators are reset, the pages before
    // FormCreateExtras and ApplyModuleVersion look up their controls by name, and ShowModuleStatus
    // comes last to write the title.
    PanelType = 244;
    setWindowTitle(QString());

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(22);
    auto* strip = new QHBoxLayout(panel1);
    strip->setContentsMargins(2, 0, 2, 0);
    st1_ = StripLabel(panel1, strip, QStringLiteral("ST1"), QString(), true);
    QFont f = st1_->font();
    f.setPixelSize(13);
    st1_->setFont(f);
    ShowHintAtOnce(st1_);
    strip->addStretch(1);
    panel4_ = new QWidget(panel1);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    auto* p4 = new QHBoxLayout(panel4_);
    p4->setContentsMargins(0, 0, 0, 0);
    // The index in image_ is the picture number, so entry 0 stays null. Pictures 1 and 4 are the
    // two states of one indicator, as are 2 and 5, and the status methods show one of a pair while
    // hiding the other.
    for (int i : {1, 4}) image_[i] = StripImage(panel4_, p4, i);
    label4_ = StripLabel(panel4_, p4, QStringLiteral("Label4"), QString());
    strip->addWidget(panel4_);
    for (int i : {2, 5}) image_[i] = StripImage(panel1, strip, i);
    label5_ = StripLabel(panel1, strip, QStringLiteral("Label5"), QString());
    image_[3] = StripImage(panel1, strip, 3);
    label6_ = StripLabel(panel1, strip, QStringLiteral("Label6"), QString());
    // Hidden diagnostic texts of the status replies.
    staticText7_ = StripLabel(panel1, strip, QStringLiteral("StaticText7"), QString());
    label16_ = StripLabel(panel1, strip, QStringLiteral("Label16"), QString());
    staticText7_->hide();
    label16_->hide();
    panel2_ = new QWidget(panel1);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(panel2_);
    p2->setContentsMargins(0, 0, 0, 0);
    StripLabel(panel2_, p2, QStringLiteral("Label8"), QStringLiteral("Wejścia:").toUpper() + u' ');
    for (int i = 0; i < 4; ++i) li_[i] = StripLabel(panel2_, p2, QStringLiteral("Li%1").arg(i + 1), QString(), true);
    StripLabel(panel2_, p2, QStringLiteral("Label7"), QStringLiteral(" WYJŚCIA: "));
    for (int j = 0; j < 3; ++j) lo_[j] = StripLabel(panel2_, p2, QStringLiteral("Lo%1").arg(j + 1), QString(), true);
    strip->addWidget(panel2_);
    top->addWidget(panel1);
    // Writes into the labels and pictures made above, so it can't move further up.
    ShowIndicatorsNotCurrent();

    auto* body = new QWidget(this);
    top->addWidget(body, 1);
    // The explicit return type keeps this a reference; without it the lambda would return a copy.
    // The pages call it each time they need the layout, so they follow a version change without
    // being rebuilt.
    const GsmLayoutSource layout = [this]() -> const GsmLayout& { return Layout(); };
    // Each entry holds a builder that makes the page and returns the function that fills it. A
    // binder stays null until its builder has run, hence the null tests where mainBinder_ and
    // smallBinder_ are used elsewhere.
    const std::vector<EditorPageEntry> pages = {
        {QStringLiteral("TabSheet1"), QStringLiteral("Trevo"), 0,
         [this, layout](QWidget* sheet) -> std::function<void()> {
             auto* page = new QWidget;
             mainBinder_ = BuildDeclaredPage(page, GsmMainPageDecl(layout));
             ScrolledSheet(sheet, page);
             return [this] { mainBinder_->Fill(); };
         }},
        {QStringLiteral("TabSheet2"), QStringLiteral("Powiadamianie"), 0,
         [this, layout](QWidget* sheet) -> std::function<void()> {
             auto* page = new QWidget;
             notificationBinder_ = BuildDeclaredPage(page, GsmNotificationPageDecl(layout));
             if (auto* phones = page->findChild<TStringGrid*>(QStringLiteral("ST_telPow"))) phones->SetHintsAtOnce(true);
             ScrolledSheet(sheet, page);
             return [this] { notificationBinder_->Fill(); };
         }},
        {QStringLiteral("TabSheet4"), QStringLiteral("Sterowanie/Wejścia/Wyjścia"), 0,
         [this, layout](QWidget* sheet) -> std::function<void()> {
             auto* page = new QWidget;
             controlBinder_ = BuildDeclaredPage(page, GsmControlPageDecl(layout));
             ScrolledSheet(sheet, page);
             return [this] { controlBinder_->Fill(); };
         }},
        {QStringLiteral("TabSheetPaskor"), QStringLiteral("GSM Paskor - 1"), 0,
         [this, layout](QWidget* sheet) -> std::function<void()> {
             auto* page = new QWidget;
             smallBinder_ = BuildDeclaredPage(page, GsmSmallPageDecl(layout));
             ScrolledSheet(sheet, page);
             return [this] {
                 // The list has to contain the item for the stored period before the fill selects
                 // it.
                 SyncPresetPeriods();
                 smallBinder_->Fill();
             };
         }},
    };
    pages_ = MakePages(body, QStringLiteral("PageControl1"), pages, [this] { PageControl1Change(); });
    pages_->setTabVisible(kSmallPage, false);
    FormCreateExtras();
    ApplyModuleVersion(QString());
    ShowModuleStatus();
}

// An empty text is not stored as a version but handed to the link as a newly opened connection.
void TFormTrevo::SetConnectedVersion(const QString& text)
{
    if (text.isEmpty()) link_.LinkOpened();
    else link_.ModuleVersion = text;
}

// Must run after the pages exist. With an empty version neither large nor small is true: the three
// tabs of the larger module stay visible, but the input, output and line panels of the strip are
// hidden.
void TFormTrevo::ApplyModuleVersion(const QString& v)
{
    layout_ = GsmLayoutFor(v, layout_);
    const bool large = v >= QLatin1String("4.00");
    // A running transfer keeps the last block it started with, even if the version is applied
    // again meanwhile.
    if (!link_.Transferring()) link_.GsmLastBlock = GsmLastBlockFor(v);
    panel2_->setVisible(large);
    panel4_->setVisible(large);
    const bool small = !v.isEmpty() && !large;
    for (int i = 0; i < kSmallPage; ++i) pages_->setTabVisible(i, !small);
    pages_->setTabVisible(kSmallPage, small);
    // The two tab sets exclude each other, so a current tab that has just been hidden is left: for
    // the small page in one direction, for the first page in the other.
    if (small && pages_->currentIndex() != kSmallPage) pages_->setCurrentIndex(kSmallPage);
    if (!small && pages_->currentIndex() == kSmallPage) pages_->setCurrentIndex(0);
    // The engine code is the 49th character of the identification, taken as a number. A shorter or
    // missing identification falls back to code 12, which offers the longest format list.
    const int engine = link_.ModuleIdentity.size() >= 49 ? int(link_.ModuleIdentity[48].unicode()) : 12;
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        if (auto* box = findChild<QComboBox*>(QString::fromLatin1(name))) {
            // Clearing and refilling would otherwise emit index changes, which would count as the
            // user's choice and overwrite the stored format.
            const QSignalBlocker quiet(box);
            box->clear();
            QStringList formats = GsmModemFormats(engine);
            if (!formats.isEmpty() && formats[0] == QLatin1String("auto")) formats[0] = LoadStr(kGsmAutoFormatText);
            box->addItems(formats);
        }
    }
    // The lists refilled (their signals blocked: nothing is stored) show the
    // data's format again, not their first item.
    if (mainBinder_) mainBinder_->FillControl(QStringLiteral("ComboBox1"));
    if (smallBinder_) smallBinder_->FillControl(QStringLiteral("ComboBox2"));
    if (auto* speed = findChild<TRadioGroup*>(QStringLiteral("RadioGroup1"))) {
        QStringList items = {QStringLiteral("4800 bps"), QStringLiteral("9600 bps")};
        // The third speed exists from 4.04; it is also offered while no version is known. "4.03"
        // and "1.06" get two items, matching StoreGsmSpeedItem, which turns item 2 into 0 below
        // 4.04.
        if (v >= QLatin1String("4.04") || v.isEmpty()) items << QStringLiteral("19200 bps");
        speed->SetItems(items);
    }
    // One check box serves two meanings, so its caption changes at 4.09 while its field in
    // PanelData stays the same.
    if (auto* box = findChild<QWidget*>(QStringLiteral("CheckBox11")))
        if (auto* b = qobject_cast<QAbstractButton*>(box))
            b->setText(v >= QLatin1String("4.09") ? LoadStr(kGsmFullNumberText)
                                                  : LoadStr(kGsmSimPinText));
    ApplyPageGates();
}

// Also sets layout_.presetTestPeriods, which the codec of CB_trto reads, so it has to run before a
// page is filled. Controls not found are skipped. An empty version passes each "below" test and
// fails each "from" test.
void TFormTrevo::ApplyPageGates()
{
    const QString v = Layout().version;
    auto show = [&](const char* name, bool on) {
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(on);
    };
    show("CheckBox16", v <= QLatin1String("1.01"));
    for (const char* n : {"CheckBox18", "CheckBox19", "CheckBox20"}) show(n, v >= QLatin1String("1.01"));
    show("Panel7", v >= QLatin1String("1.06"));
    show("StringGrid3", v >= QLatin1String("1.08"));
    show("MaskEdit16", v >= QLatin1String("1.08"));
    for (int k = 1; k <= 4; ++k) show(QStringLiteral("SpinEdit%1").arg(k).toLatin1().constData(), v >= QLatin1String("1.09"));
    for (int k = 23; k <= 30; ++k) show(QStringLiteral("CheckBox%1").arg(k).toLatin1().constData(), v >= QLatin1String("1.09"));
    show("Edit5", v >= QLatin1String("1.09"));
    show("CheckBox9", v < QLatin1String("4.09"));
    show("CheckBox33", v >= QLatin1String("4.09"));
    show("MaskEdit4", v < QLatin1String("4.09"));
    show("MaskEdit11", v == QLatin1String("1.06"));
    const auto* norw = findChild<QCheckBox*>(QStringLiteral("CheckBox22"));
    // At most one of the three editors for the small module's test period is visible: MaskEdit11
    // at 1.06 exactly, CB_trto from 1.08 with presets, MaskEdit15 otherwise above 1.06. So 1.07
    // gives MaskEdit15, and 1.09 gives CB_trto if the edition is "NO" or CheckBox22 is ticked.
    const bool presets = v >= QLatin1String("1.08") && v < QLatin1String("4.00") &&
                         (EditionCode() == QLatin1String("NO") || (norw && norw->isChecked()));
    layout_.presetTestPeriods = presets;
    show("CB_trto", presets);
    show("MaskEdit15", v > QLatin1String("1.06") && v < QLatin1String("4.00") && !presets);
    show("MaskEdit17", v >= QLatin1String("4.09"));
}

// Gates first, fill second: the fill depends on presetTestPeriods, which the gates have just set.
void TFormTrevo::PageControl1Change()
{
    ApplyPageGates();
    FillActivePage(pages_);
}

void TFormTrevo::ShowPage(const QString& tab) { TEditorWindow::ShowPage(pages_, tab); }

bool TFormTrevo::IsShowing() const { return isVisible(); }

// Inside an MDI area it is the surrounding sub-window that has to be shown and activated; without
// one the form is shown as a window of its own.
void TFormTrevo::ShowWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        show();
    }
}

void TFormTrevo::CloseWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void TFormTrevo::showEvent(QShowEvent* e)
{
    TEditorWindow::showEvent(e);
    PageControl1Change();
}

// FormTrevo is cleared here and not just in the destructor, since a closed MDI child is deleted
// later; until then CreateGsmModuleWindow must not find the closed window.
void TFormTrevo::closeEvent(QCloseEvent* e)
{
    // A transfer that runs ends with the window.
    link_.Shutdown();
    UnregisterLinkClient(this);
    if (FormTrevo == this) FormTrevo = nullptr;
    TEditorWindow::closeEvent(e);
}

// ---- the link's view ----

void TFormTrevo::BBrdClick()
{
    // Login and transfer state are tested before the user's rights, so a click that could do
    // nothing ends without the rights check.
    if (!link_.ModuleLoggedIn || link_.Transferring()) return;
    if (!CheckUserMayRun(UserCommand::Read)) return;
    link_.StartRead();
}

void TFormTrevo::BBwrClick()
{
    if (!link_.ModuleLoggedIn || link_.Transferring()) return;
    if (!CheckUserMayRun(UserCommand::Write)) return;
    link_.StartWrite();
}

void TFormTrevo::BitBtn3Click() { link_.Cancel(); }

// For a version starting with 1 the code comes from the loaded format profile, at most six
// characters, and is empty if no profile is loaded. Otherwise it is the six bytes at 756 of
// PanelData, the field that EditHdwnl edits on the main page, so an edit there changes the code
// used at the next login.
QByteArray TFormTrevo::ModuleLoginCode() const
{
    if (link_.ModuleVersion.startsWith(u'1'))
        return FormatProfileLoaded() ? Profile().smallGsmLoginCode.toLatin1().left(6) : QByteArray();
    return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + 756, 6);
}

bool TFormTrevo::MayReadAfterLogin()
{
    if (!UserMayRun(UserCommand::Read)) {
        TraceLine(QStringLiteral("Moduł GSM: brak uprawnień do odczytu, odczyt po zalogowaniu pominięty"));
        return false;
    }
    // Data counts as open if it has a file name or differs from PanelDataCopy. Just then does the
    // user have to agree, because a read replaces the image; a missing read right has already
    // ended the matter above.
    const bool openData = !DataFileName.isEmpty() || PanelData != PanelDataCopy;
    if (!openData) return true;
    return AskBeforeDestroying(LoadStr(kGsmReadAfterLoginText)) == MsgResult::Yes;
}

void TFormTrevo::TransferDone(bool read)
{
    // The identification may name another engine than the lists were built for, so after a read
    // the version is applied afresh before the page is filled from the new data.
    if (read) ApplyModuleVersion(link_.ModuleVersion);
    PageControl1Change();
}

void TFormTrevo::TransferFailed(const QString& message) { ShowError(message); }

void TFormTrevo::FormCreateExtras()
{
    for (const char* hidden : {"Label3", "CheckBox22"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(hidden))) w->hide();
    // CheckBox22 has no field in PanelData; its state is read by ApplyPageGates, so a toggle runs
    // the gates and the fill again.
    if (auto* norw = findChild<QCheckBox*>(QStringLiteral("CheckBox22")))
        connect(norw, &QCheckBox::toggled, this, [this] { PageControl1Change(); });
    // The preset list loses its eighth item once a preset is chosen.
    if (auto* presets = findChild<QComboBox*>(QStringLiteral("CB_trto")))
        connect(presets, &QComboBox::activated, this, [this] {
            SyncPresetPeriods();
            if (smallBinder_) smallBinder_->FillControl(QStringLiteral("CB_trto"));
        });
}

// Compares first, so an unchanged list is not rebuilt and keeps its selection. The rebuild leaves
// the box on its first item without a signal, so callers fill the control afterwards to show the
// stored period.
void TFormTrevo::SyncPresetPeriods()
{
    auto* presets = findChild<QComboBox*>(QStringLiteral("CB_trto"));
    if (!presets) return;
    const QStringList items = SmallTestPresetItems();
    QStringList now;
    for (int i = 0; i < presets->count(); ++i) now << presets->itemText(i);
    if (now == items) return;
    const QSignalBlocker quiet(presets);
    presets->clear();
    presets->addItems(items);
}

// Shows the code of the first input, the high half of byte 862, beside the position of UpDown1.
// Both come from the same field, so the two numbers can be compared while editing.
void TFormTrevo::ShowTickDiagnostics()
{
    auto* label3 = findChild<QLabel*>(QStringLiteral("Label3"));
    auto* upDown1 = findChild<TUpDown*>(QStringLiteral("UpDown1"));
    if (label3 && upDown1) label3->setText(QString::number(PanelData[862] >> 4) + QStringLiteral(", pos:") + QString::number(upDown1->Position()));
}

// Needs a payload of at least four bytes. From 4.02 the texts of label4_ and label5_ are left to
// ShowLongStatus, while the handset picture, level, inputs and outputs are set here for all
// versions.
void TFormTrevo::ShowShortStatus(const QByteArray& p)
{
    const uint8_t b1 = uint8_t(p[1]), b2 = uint8_t(p[2]), b3 = uint8_t(p[3]);
    const QString& v = link_.ModuleVersion;
    if (v < QLatin1String("4.02")) label4_->setText((b3 & 0x08) ? QStringLiteral("??") : QStringLiteral("OK"));
    if (v < QLatin1String("4.02")) label5_->setText((b3 & 0x04) ? QStringLiteral("??") : QStringLiteral("OK"));
    image_[4]->setVisible(!(b3 & 0x02));
    image_[1]->setVisible(b3 & 0x02);
    // The level is the top three bits, 0 to 7; the lowest three bits of the same byte are the
    // output states used below.
    label6_->setText(QString::number(b2 >> 5));
    staticText7_->setText(BitMarks(b3, 8));
    for (int i = 0; i < 4; ++i) {
        // Bit i gives "I" or "i", and bit i + 4 replaces either with "b". With b1 = 0x12 the strip
        // reads b, I, i, i: bit 4 covers the first input and bit 1 marks the second.
        QChar ch = (b1 >> i) & 1 ? u'I' : u'i';
        if ((b1 >> (i + 4)) & 1) ch = u'b';
        li_[i]->setText(ch);
        Paint(li_[i], ch == u'i' ? kLime : ch == u'I' ? kRed : kGrey);
    }
    for (int j = 0; j < 3; ++j) {
        const bool on = (b2 >> j) & 1;
        lo_[j]->setText(on ? QStringLiteral("O") : QStringLiteral("o"));
        Paint(lo_[j], on ? kRed : kLime);
    }
}

// Needs a payload of at least 29 bytes, since byte 28 is read without a size test.
void TFormTrevo::ShowLongStatus(const QByteArray& p)
{
    const uint8_t b20 = uint8_t(p[20]), b24 = uint8_t(p[24]), b28 = uint8_t(p[28]);
    label4_->setText((b28 & 0x08) ? QStringLiteral("??") : QStringLiteral("OK"));
    const bool weak = (b20 & 15) <= 4;
    label5_->setText((b24 & 0x40) || (link_.ModuleVersion < QLatin1String("4.09") && weak) ? QStringLiteral("??")
                                                                                            : QStringLiteral("OK"));
    const int level = b20 >> 4;
    const bool noSignal = weak || ((level < 1 || level > 10) && (uint8_t(p[27]) & 1));
    image_[2]->setVisible(!noSignal);
    image_[5]->setVisible(noSignal);
    label16_->setText(HexDump(reinterpret_cast<const uint8_t*>(p.constData()), int(std::min<qsizetype>(p.size(), 29))) + u' ' +
                      QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TFormTrevo::ShowIndicatorsNotCurrent()
{
    // As before the first status reply: the line and the field unknown, no
    // level, no input or output state.
    label4_->setText(QStringLiteral("??"));
    label5_->setText(QStringLiteral("??"));
    label6_->setText(QStringLiteral("0"));
    image_[1]->hide();
    image_[2]->hide();
    image_[4]->show();
    image_[5]->show();
    staticText7_->clear();
    label16_->clear();
    for (QLabel* l : li_) l->setText(QStringLiteral("_"));
    for (QLabel* l : lo_) l->setText(QStringLiteral("_"));
}

QString TFormTrevo::StatusText() const { return st1_->text(); }

// The colour follows the state: none without a version, yellow before login, lime once logged in.
// Text and tool tip are written at each call; the painting further down is done on a change of
// colour alone.
void TFormTrevo::ShowModuleStatus()
{
    st1_->setToolTip(QString());
    const QString& v = link_.ModuleVersion;
    QString colour;
    if (v.isEmpty()) {
        st1_->setText(QStringLiteral("Trevo - ") + LoadStr(kGsmNoConnectionText) + u' ');
    } else if (!link_.ModuleLoggedIn) {
        colour = kYellow;
        st1_->setText(LoadStr(kGsmModuleVersionText) + ModuleVersionText(v) + QStringLiteral(" - ") +
                      (GsmVersionSupported(v) ? LoadStr(kGsmCheckingCodeText)
                                              : LoadStr(kGsmVersionUnsupportedText)) +
                      u' ');
    } else {
        colour = kLime;
        const QString& id = link_.ModuleIdentity;
        // A full identification has at least 49 characters: 16 for the version, 32 shown as the
        // tool tip, then the engine code. Until it has arrived the version from the link is shown
        // without an engine.
        if (id.size() < 49) {
            st1_->setText(LoadStr(kGsmModuleVersionText) + ModuleVersionText(v) + QStringLiteral(" - ") +
                          LoadStr(kGsmConnectedText) + u' ');
        } else {
            st1_->setText(LoadStr(kGsmModuleVersionText) + ModuleVersionText(id.left(16).trimmed()) +
                          QStringLiteral(" (") + GsmEngineName(id[48].unicode()) + QStringLiteral(") - ") +
                          LoadStr(kGsmConnectedText) + u' ');
            st1_->setToolTip(id.mid(16, 32).trimmed());
        }
    }
    if (colour != stripColour_) {
        // The module logged out, gone silent or with its port: the status it
        // reported is no longer current.
        if (stripColour_ == kLime) ShowIndicatorsNotCurrent();
        // Remembered before painting, so the next call with the same state does nothing here. In
        // lime the input and output labels are left alone, as ShowShortStatus colours them by
        // their state.
        stripColour_ = colour;
        Paint(st1_, colour);
        if (colour != kLime) {
            for (QLabel* l : li_) Paint(l, colour);
            for (QLabel* l : lo_) Paint(l, colour);
        }
    }
}

// The area's sub-window takes the form over and deletes it when closed, so callers must not delete
// the returned pointer or keep it beyond the close.
TFormTrevo* CreateGsmModuleWindow(QMdiArea* area)
{
    if (FormTrevo) {
        FormTrevo->ShowWindow();
        return qobject_cast<TFormTrevo*>(FormTrevo->Widget());
    }
    auto* form = new TFormTrevo;
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QString());
    GiveGridsRoomWhenRestored(*sub);
    // With sub as the context object the connection ends when the sub-window is deleted, so the
    // captured pointer can't outlive it.
    QObject::connect(area, &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* active) {
        if (active == sub && !sub->isMaximized()) sub->showMaximized();
    });
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    return form;
}

} // namespace zel
