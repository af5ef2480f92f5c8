#include "modules/radio_base_window.h"
#include "core/mdi_windows.h"
#include "core/runtime_text_ids.h"
#include "core/shell_host.h"
#include "core/string_table.h"

#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/call_in_choice.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/my_tools.h"
#include "core/text_room.h"
#include "core/window_tools.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_base_pictures.h"
#include "modules/radio_base_settings.h"
#include "modules/radio_device_table.h"
#include "editors/common/declared_page.h"
#include "editors/common/editor_window.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "platform/dialogs.h"
#include "platform/precise_timer.h"

#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

namespace {

TFormRbz* g_window = nullptr;

const QColor kLime(0, 255, 0);
const QColor kGreen(0, 128, 0);

std::span<uint8_t> Names() { return std::span<uint8_t>(LcdData[0].data(), LcdData[0].size()); }

// own: the widget's sheet besides the colours.
void Colour(QWidget* w, const QColor& back, const QColor& fore = QColor(), const QString& own = QString())
{
    QString sheet = own;
    if (back.isValid()) sheet += QStringLiteral("background-color: %1;").arg(back.name());
    if (fore.isValid()) sheet += QStringLiteral("color: %1;").arg(fore.name());
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// One of the small state grids: fixed cells of 26 x 20 pixels.
TStringGrid* SmallGrid(const QString& name, int cols, int rows, QWidget* parent)
{
    auto* g = new TStringGrid(cols, rows, 0, 0, parent);
    g->setObjectName(name);
    for (int c = 0; c < cols; ++c) g->setColumnWidth(c, 26);
    for (int r = 0; r < rows; ++r) g->setRowHeight(r, 20);
    g->FitToCells();
    return g;
}

// The identifier field: hidden, each digit shows as "*"; a changed
// identifier in the changed colour.
const QString kIdentifierSheet = QStringLiteral("lineedit-password-character: 42;");
void IdentifierColour(QLineEdit* edit, bool changed)
{
    Colour(edit, changed ? ChangedColor : QColor(), QColor(), kIdentifierSheet);
}

QPushButton* Button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A label of the live state keeps room for the widest of the texts it
// shows from the start: its group is laid out for them before the first
// one comes (the date of the test, a state of the jamming or of the
// synchronisation).
void KeepRoomFor(QLabel* label, const QStringList& texts)
{
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, label->fontMetrics().horizontalAdvance(t));
    const QMargins m = label->contentsMargins();
    label->setMinimumWidth(widest + m.left() + m.right() + 2 * label->margin());
}

// The widest text of the pattern with each '9' the widest digit.
QString WidestDigits(const QFontMetrics& fm, const QString& pattern)
{
    QChar digit = u'0';
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1))
        if (fm.horizontalAdvance(d) > fm.horizontalAdvance(digit)) digit = d;
    QString text = pattern;
    text.replace(u'9', digit);
    return text;
}

} // namespace

TFormRbz* RadioBaseWindow() { return g_window; }

TFormRbz* CreateRadioBaseWindow(QMdiArea* area)
{
    if (g_window) {
        g_window->ShowWindow();
        return g_window;
    }
    auto* form = new TFormRbz;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        GiveGridsRoomWhenRestored(*sub);
        // Another child made active: the caption again (no active child at
        // all, as when the program is left for another one, changes nothing).
        QObject::connect(area, &QMdiArea::subWindowActivated, form, [form, sub](QMdiSubWindow* active) {
            if (active == sub) form->FormActivate();
            else if (active) form->FormDeactivate();
        });
        form->RestorePlacement();
        sub->showMaximized();
        area->setActiveSubWindow(sub);
        if (area->activeSubWindow() == sub) form->FormActivate(); // made active as it showed
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->RestorePlacement();
        form->show();
    }
    return form;
}

QString TFormRbz::PlacementKey() { return RegistryKey + QStringLiteral("\\pos"); }

QWidget& TFormRbz::PlacementForm()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return *sub;
    return *this;
}

// The placement and the device grid's column widths are kept under the
// window's object name, which is the same in every language (the caption
// is the language module's); what an earlier version kept under the
// caption is taken when nothing is kept under the name yet.
void TFormRbz::RestorePlacement()
{
    QWidget& form = PlacementForm();
    form.setWindowTitle(LoadStr(kBaseCaptionText));
    // From the designed widths (or those kept), not from those the fill
    // gave the devices' texts: the fit starts again from them.
    sgCz_->UnfitColumns();
    LoadGridPlacement(form, *sgCz_, PlacementKey(), {objectName(), form.windowTitle()});
    // Widths kept under another language's headings (or narrowed by hand)
    // never cut the heading this one shows.
    for (int c = 0; c < sgCz_->columnCount(); ++c)
        sgCz_->setColumnWidth(c, std::max(sgCz_->columnWidth(c), DeviceGridHeadingWidth(c, sgCz_->fontMetrics())));
    gridBinder_->FitGridColumns(QStringLiteral("SG_cz"));
}

void TFormRbz::StorePlacement()
{
    QWidget& form = PlacementForm();
    form.setWindowTitle(LoadStr(kBaseCaptionText));
    // The widths kept are the installer's (or the designed ones), not
    // those the devices' texts took of the room.
    sgCz_->UnfitColumns();
    SaveGridPlacement(form, *sgCz_, PlacementKey(), objectName());
}

void TFormRbz::FormActivate()
{
    // Active, the window fills the main window and has no caption of its
    // own; the status bar names the radio base.
    PlacementForm().setWindowTitle(QString());
    setWindowTitle(QString());
    Shell()->ModuleWindowActivated(QStringLiteral("Kelvora"));
}

void TFormRbz::FormDeactivate()
{
    setWindowTitle(LoadStr(kBaseCaptionText));
    PlacementForm().setWindowTitle(windowTitle());
}

void TFormRbz::closeEvent(QCloseEvent* event)
{
    StorePlacement();
    QWidget::closeEvent(event);
}

TFormRbz::TFormRbz(QWidget* parent) : QWidget(parent), link_(nullptr, this)
{
    setObjectName(QStringLiteral("FormRbz"));
    setWindowTitle(LoadStr(kBaseCaptionText));
    BuildControls();
    timer1_ = NewPreciseTimer(this, QStringLiteral("Timer1"), 200);
    connect(timer1_, &QTimer::timeout, this, &TFormRbz::Timer1Timer);
    timer2_ = NewPreciseTimer(this, QStringLiteral("Timer2"), 12000);
    connect(timer2_, &QTimer::timeout, this, &TFormRbz::Timer2Timer);
    timer1_->start();
    timer2_->start();
    g_window = this;
    FormRbz = this;
    RegisterLinkClient(this);
    ShowConnection();
    // Made beside an open data set ("Dane" after the window was closed),
    // the window shows that data set at once, not only once a read ends.
    FormShow();
}

TFormRbz::~TFormRbz()
{
    // The chart works on this window's stream and timers: it goes with it.
    if (FormLVLST) FormLVLST->RadioBaseClosing();
    if (FormNowaCz && FormNowaCz->isVisible()) FormNowaCz->hide();
    timer1_->stop();
    timer2_->stop();
    UnregisterLinkClient(this);
    if (CommState == csRsRead || CommState == csRsWrite) CommState = csIdle;
    if (FormRbz == this) FormRbz = nullptr;
    if (g_window == this) g_window = nullptr;
}

void TFormRbz::BuildControls()
{
    // The window's content scrolls where the main window is too small for
    // it (the translations' longer texts): maximised, the window takes the
    // main window's room and no more, as it opens and after a restore.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("FormRbzBody"));
    ScrolledSheet(this, body);
    auto* top = new QVBoxLayout(body);
    auto* line = new QHBoxLayout;
    label8_ = new QLabel(this);
    label8_->setObjectName(QStringLiteral("Label8"));
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    line->addWidget(label8_);
    line->addWidget(label3_, 1);
    top->addLayout(line);

    auto* settings = new QHBoxLayout;
    auto* g2 = new QGroupBox(QStringLiteral("Identyfikator"), this);
    g2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2l = new QHBoxLayout(g2);
    maskEdit1_ = new QLineEdit(g2);
    maskEdit1_->setObjectName(QStringLiteral("MaskEdit1"));
    maskEdit1_->setMaxLength(16);
    maskEdit1_->setEchoMode(QLineEdit::Password);
    IdentifierColour(maskEdit1_, false);
    // Room for the 16 digits, in clear and hidden, however the row is squeezed.
    maskEdit1_->setMinimumWidth(LineEditWidthForCharacters(*maskEdit1_, 16, QStringLiteral("0123456789ABCDEF")));
    auto* reveal = Button(QStringLiteral("SpeedButton3"), QStringLiteral("?"), g2);
    // A small button beside the field, as wide as its mark needs.
    reveal->setFixedWidth(std::max(ButtonWidthForText(*reveal), reveal->sizeHint().height()));
    connect(reveal, &QPushButton::pressed, this, [this] { maskEdit1_->setEchoMode(QLineEdit::Normal); });
    connect(reveal, &QPushButton::released, this, [this] { maskEdit1_->setEchoMode(QLineEdit::Password); });
    g2l->addWidget(maskEdit1_);
    g2l->addWidget(reveal);
    connect(maskEdit1_, &QLineEdit::textEdited, this, &TFormRbz::IdentifierEdited);
    // The identifier over the bus mode: the row's groups side by side need
    // more than a 1280 pixel window with a translation's longer texts.
    auto* access = new QVBoxLayout;
    access->addWidget(g2);
    settings->addLayout(access);

    auto* g1 = new QGroupBox(QStringLiteral("Tryb pracy magistrali komunikacyjnej"), this);
    g1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1l = new QGridLayout(g1);
    cbTyp_ = new QComboBox(g1);
    cbTyp_->setObjectName(QStringLiteral("CB_TYP"));
    cbTyp_->addItem(QStringLiteral("magistrala wyłączona"));
    cbTyp_->addItem(QStringLiteral("1 moduł Mirtana (Adres 0)"));
    cbTyp_->addItem(QStringLiteral("2 moduły Mirtana (Adres 0,1)"));
    cbTyp_->addItem(QStringLiteral("3 moduły Mirtana (Adres 0,1,2)"));
    cbTyp_->addItem(QStringLiteral("4 moduły Mirtana (Adres 0,1,2,3)"));
    cbTyp_->addItem(QStringLiteral("5 modułów Mirtana (Adres 0,1,2,3,4)"));
    cbTyp_->addItem(QStringLiteral("Halk ekspander - 2 Wejścia"));
    cbTyp_->addItem(QStringLiteral("Halk ekspander - 4 Wejścia"));
    cbTyp_->addItem(QStringLiteral("Halk ekspander - 6 wejśc"));
    cbTyp_->addItem(QStringLiteral("Morv ekspander"));
    cbTyp_->addItem(QStringLiteral("Velorin ekspander"));
    cbTyp_->addItem(QStringLiteral("Morv ekspander - 24 wejsa radiowych"));
    cbTyp_->addItem(QStringLiteral("Morv ekspander - 32 wejsa radiowych"));
    cbTyp_->addItem(QStringLiteral("Morv ekspander - 40 wejsc radiowych"));
    cbTyp_->addItem(QStringLiteral("Morv ekspander - 48 wejsc radiowych"));
    // The list opens as wide as its longest item; closed it shows as much
    // as the window's top row leaves it.
    cbTyp_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTyp_->setMinimumContentsLength(24);
    g1l->addWidget(cbTyp_, 0, 0, 1, 6);
    for (int i = 0; i < 5; ++i) {
        addressBits_[i] = new QCheckBox(g1);
        addressBits_[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        g1l->addWidget(addressBits_[i], 1, i);
    }
    label15_ = new QLabel(LoadStr(kBaseAddressText), g1);
    label15_->setObjectName(QStringLiteral("Label15"));
    staticText5_ = new QLabel(g1);
    staticText5_->setObjectName(QStringLiteral("StaticText5"));
    g1l->addWidget(label15_, 2, 0);
    g1l->addWidget(staticText5_, 2, 1, 1, 4);
    g1->setEnabled(false);
    access->addWidget(g1);
    access->addStretch();

    // The settings: one declaration of the editor kit, bound to the image.
    settingsPage_ = new QWidget(this);
    settingsBinder_ = BuildDeclaredPage(settingsPage_, RadioBaseSettingsPage());
    settings->addWidget(settingsPage_);

    auto* live = new QVBoxLayout;
    auto* g4 = new QGroupBox(QStringLiteral("Zagłuszanie"), this);
    g4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4l = new QGridLayout(g4);
    staticText2_ = new QLabel(g4);
    staticText2_->setObjectName(QStringLiteral("StaticText2"));
    staticText3_ = new QLabel(g4);
    staticText3_->setObjectName(QStringLiteral("StaticText3"));
    staticText4_ = new QLabel(g4);
    staticText4_->setObjectName(QStringLiteral("StaticText4"));
    g4l->addWidget(staticText2_, 0, 0, 1, 2);
    auto* label11 = new QLabel(QStringLiteral("Licznik zdarzeń: "), g4);
    label11->setObjectName(QStringLiteral("Label11"));
    g4l->addWidget(label11, 1, 0);
    g4l->addWidget(staticText3_, 1, 1);
    auto* label12 = new QLabel(QStringLiteral("Amplituda:"), g4);
    label12->setObjectName(QStringLiteral("Label12"));
    g4l->addWidget(label12, 2, 0);
    g4l->addWidget(staticText4_, 2, 1);
    live->addWidget(g4);
    auto* g5 = new QGroupBox(QStringLiteral("Diagnostyka łączności"), this);
    g5->setObjectName(QStringLiteral("GroupBox5"));
    auto* g5l = new QHBoxLayout(g5);
    // Its translations are longer: the button keeps room for the whole text.
    auto* restart = new TTextButton(QStringLiteral("Restart testu"), g5);
    restart->setObjectName(QStringLiteral("BitBtn3"));
    connect(restart, &QPushButton::clicked, this, &TFormRbz::BitBtn3Click);
    staticText1_ = new QLabel(g5);
    staticText1_->setObjectName(QStringLiteral("StaticText1"));
    g5l->addWidget(restart);
    auto* label13 = new QLabel(QStringLiteral("Testuje od:"), g5);
    label13->setObjectName(QStringLiteral("Label13"));
    g5l->addWidget(label13);
    g5l->addWidget(staticText1_);
    live->addWidget(g5);
    auto* g8 = new QGroupBox(QStringLiteral("Synchronizacja"), this);
    g8->setObjectName(QStringLiteral("GroupBox8"));
    auto* g8l = new QHBoxLayout(g8);
    staticText6_ = new QLabel(g8);
    staticText6_->setObjectName(QStringLiteral("StaticText6"));
    g8l->addWidget(staticText6_);
    live->addWidget(g8);
    auto* supply = new QHBoxLayout;
    auto* label14 = new QLabel(LoadStr(kBaseSupplyText), this);
    label14->setObjectName(QStringLiteral("Label14"));
    supply->addWidget(label14);
    stv_ = new QLabel(QStringLiteral("??"), this);
    stv_->setObjectName(QStringLiteral("STV"));
    supply->addWidget(stv_);
    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setPixmap(TestModePicture(32));
    image2_->hide();
    supply->addWidget(image2_);
    live->addLayout(supply);
    settings->addLayout(live);
    KeepRoomFor(staticText1_, {QStringLiteral("??.??:??"), WidestDigits(staticText1_->fontMetrics(), QStringLiteral("99.99 99:99"))});
    KeepRoomFor(staticText2_, {LoadStr(kBaseJammingNowText), LoadStr(kBaseJammingWasText), LoadStr(kBaseNoJammingText)});
    KeepRoomFor(staticText3_, {u' ' + WidestDigits(staticText3_->fontMetrics(), QStringLiteral("999"))});
    KeepRoomFor(staticText4_, {QStringLiteral("--"), WidestDigits(staticText4_->fontMetrics(), QStringLiteral("999%"))});
    KeepRoomFor(staticText6_, {LoadStr(kBaseSyncRunningText) + LoadStr(kBaseSyncProblemText),
                               LoadStr(kBaseSyncDoneText) + LoadStr(kBaseSyncProblemText), LoadStr(kBaseSyncFailedText)});
    KeepRoomFor(stv_, {QStringLiteral("??"), WidestDigits(stv_->fontMetrics(), QStringLiteral("99.9V"))});
    auto* g6 = new QGroupBox(QStringLiteral("Sabotaże modułów we./wy."), this);
    g6->setObjectName(QStringLiteral("GroupBox6"));
    auto* g6l = new QVBoxLayout(g6);
    sgEx_ = SmallGrid(QStringLiteral("SG_EX"), 6, 1, g6);
    g6l->addWidget(sgEx_);
    auto* clearTamper = Button(QStringLiteral("BitBtn1"), QStringLiteral("Kasuj pam. sabotaży"), g6);
    connect(clearTamper, &QPushButton::clicked, this, &TFormRbz::BitBtn1Click);
    g6l->addWidget(clearTamper);
    settings->addWidget(g6);
    top->addLayout(settings);

    sgCz_ = new TStringGrid(kDeviceGridCols, kDeviceGridRows, 1, 1, this);
    sgCz_->setObjectName(QStringLiteral("SG_cz"));
    std::vector<int> designed;
    for (int c = 0; c < kDeviceGridCols; ++c) {
        designed.push_back(DeviceGridColumnWidth(c, sgCz_->fontMetrics()));
        sgCz_->setColumnWidth(c, designed.back());
    }
    sgCz_->setColumnHidden(13, !ServiceMode);
    sgCz_->SetColumnSizing(true);
    // A column at its designed width that is wider than its texts lends
    // the rest to one that would cut its own (the designed widths leave
    // little free room in a 1280 pixel window, less with a translation's
    // longer texts).
    sgCz_->SetColumnsLendRoom(std::move(designed));
    sgCz_->setProperty("FixedCols", 1); // the placement's widths start at column 1
    sgCz_->SetCellPainter([this](QPainter& p, const QRect& cell, int col, int row) {
        PaintDeviceCell(p, cell, col, row, RadioBaseGridSource{&link_});
    });
    connect(sgCz_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 11 && !link_.TransferRunning() && FormLVLST) {
            FormLVLST->show();
            FormLVLST->FormShow();
        }
    });
    sgCz_->installEventFilter(this);
    top->addWidget(sgCz_, 1);

    // The outputs over the inputs, each strip right of its caption (the
    // wider caption's room for both), the output polarity beside the
    // outputs: nothing moves when the polarity shows or hides with the
    // connection, nor when a caption's text is another language's.
    auto* strips = new QGridLayout;
    auto* label9 = new QLabel(QStringLiteral(" Wyjścia: "), this);
    label9->setObjectName(QStringLiteral("Label9"));
    strips->addWidget(label9, 0, 0);
    sgWy_ = SmallGrid(QStringLiteral("SG_WY"), 24, 2, this);
    strips->addWidget(sgWy_, 0, 1, Qt::AlignLeft);
    // The output polarity (shown from version 1.04), its room kept while
    // it is hidden.
    auto* polarity = new QButtonGroup(this);
    rbNo_ = new QRadioButton(QStringLiteral("NO"), this);
    rbNo_->setObjectName(QStringLiteral("RB_NO"));
    rbNc_ = new QRadioButton(QStringLiteral("NC"), this);
    rbNc_->setObjectName(QStringLiteral("RB_NC"));
    int at = 2;
    for (QRadioButton* b : {rbNo_, rbNc_}) {
        polarity->addButton(b);
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        strips->addWidget(b, 0, at++);
    }
    connect(rbNo_, &QRadioButton::clicked, this, [this] { OutputPolarityClicked(false); });
    connect(rbNc_, &QRadioButton::clicked, this, [this] { OutputPolarityClicked(true); });
    auto* label10 = new QLabel(QStringLiteral("Wejścia:"), this);
    label10->setObjectName(QStringLiteral("Label10"));
    strips->addWidget(label10, 1, 0);
    sgWe_ = SmallGrid(QStringLiteral("SG_WE"), 24, 2, this);
    // A click on an input's state selects its polarity below it.
    sgWe_->viewport()->installEventFilter(this);
    strips->addWidget(sgWe_, 1, 1, Qt::AlignLeft);
    strips->setColumnStretch(at, 1);
    top->addLayout(strips);

    auto* buttons = new QHBoxLayout;
    bitBtn2_ = Button(QStringLiteral("BitBtn2"), QStringLiteral("Tryb testowy"), this);
    connect(bitBtn2_, &QPushButton::clicked, this, &TFormRbz::BitBtn2Click);
    auto* sync = Button(QStringLiteral("BitBtn4"), QStringLiteral("Zsynchronizuj"), this);
    connect(sync, &QPushButton::clicked, this, &TFormRbz::BitBtn4Click);
    bitBtn5_ = Button(QStringLiteral("BitBtn5"), QStringLiteral("Nowe urządzenie"), this);
    connect(bitBtn5_, &QPushButton::clicked, this, &TFormRbz::BitBtn5Click);
    bitBtn6_ = Button(QStringLiteral("BitBtn6"), QStringLiteral("Usuń urządzenie"), this);
    connect(bitBtn6_, &QPushButton::clicked, this, &TFormRbz::BitBtn6Click);
    bitBtn7_ = Button(QStringLiteral("BitBtn7"), QStringLiteral("Poziomy"), this);
    connect(bitBtn7_, &QPushButton::clicked, this, &TFormRbz::BitBtn7Click);
    bitBtn2_->setIcon(QIcon(TestModePicture(20)));
    bitBtn7_->setIcon(QIcon(LevelChartPicture(24)));
    bitBtn7_->setIconSize(QSize(24, 24));
    for (QPushButton* b : {bitBtn2_, sync, bitBtn5_, bitBtn6_, bitBtn7_}) buttons->addWidget(b);
    for (auto [name, text] : {std::pair{"Button1", "Odczyt"}, {"Button2", "Przerwij"}, {"Button3", "Zapis"}}) {
        QPushButton* b = Button(QString::fromLatin1(name), QString::fromUtf8(text), this);
        b->hide();
    }
    cb6_ = new QCheckBox(QStringLiteral("Zapisz tylko zmiany"), this);
    cb6_->setObjectName(QStringLiteral("CB6"));
    cb6_->setChecked(true);
    cb6_->hide();
    top->addLayout(buttons);

    RadioBaseGridSource source{&link_};
    source.padToWidth = [this](const QString& text, const QString& reference) {
        QFont bold = sgCz_->font();
        bold.setBold(true);
        return PadToWidth(QFontMetrics(bold), text, reference);
    };
    gridBinder_ = new FieldBinder(this, {},
                                  {RadioDeviceGridRows(source), RadioOutputGridRows(source),
                                   RadioInputGridRows(source), RadioTamperGridRows(source)});
    sgWe_->SelectCell(0, 1);
}

bool TFormRbz::eventFilter(QObject* watched, QEvent* event)
{
    if (sgCz_ && watched == sgCz_ && event->type() == QEvent::FocusOut) {
        // Leaving the device table for another control of the window takes
        // its current column back to the first one; its own cell editor and
        // a switch to another window do not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* now = QApplication::focusWidget();
        const bool inside = now && (now == sgCz_ || sgCz_->isAncestorOf(now));
        if (!inside && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && sgCz_->Row() >= 1)
            sgCz_->SelectCell(1, sgCz_->Row());
    }
    if (sgWe_ && watched == sgWe_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const GridCell cell = sgWe_->CellAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (cell.row == 0) {
            sgWe_->setFocus();
            sgWe_->SelectCell(cell.col, 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- window

bool TFormRbz::IsShowing() const
{
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    return sub ? sub->isVisible() : isVisible();
}

void TFormRbz::ShowWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea()) {
            area->setActiveSubWindow(sub);
            if (area->activeSubWindow() == sub) FormActivate(); // active already
        }
    } else {
        show();
    }
}

void TFormRbz::CloseWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void TFormRbz::FormShow()
{
    link_.AccessId.clear();
    FillDeviceGrid();
    FillBaseSettings();
    ShowAccessIdentifier();
}

void TFormRbz::ShowAccessIdentifier()
{
    const QSignalBlocker block(maskEdit1_);
    maskEdit1_->setText(IdentifierText(PanelData, IdentifierKind::RadioController));
    const bool changed = std::memcmp(PanelData.data() + RadioBaseMap::AccessId,
                                     PanelDataCopy.data() + RadioBaseMap::AccessId, 8) != 0;
    IdentifierColour(maskEdit1_, changed);
}

void TFormRbz::IdentifierEdited(const QString& typed)
{
    // Upper-cased; only hexadecimal digits are taken.
    QString text;
    for (QChar c : typed.toUpper())
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) text += c;
    if (text != typed) {
        const QSignalBlocker block(maskEdit1_);
        maskEdit1_->setText(text);
    }
    if (text.size() == 16)
        for (int i = 0; i < 8; ++i) PanelData[RadioBaseMap::AccessId + i] = uint8_t(text.mid(2 * i, 2).toUInt(nullptr, 16));
    const bool changed = std::memcmp(PanelData.data() + RadioBaseMap::AccessId,
                                     PanelDataCopy.data() + RadioBaseMap::AccessId, 8) != 0;
    IdentifierColour(maskEdit1_, changed);
}

void TFormRbz::FillBaseSettings()
{
    // Filling shows the image; it stores nothing into it.
    filling_ = true;
    label15_->setVisible(link_.SupplyKnown && link_.BusMode > 5);
    link_.BusAddress &= 0x3F;
    staticText5_->setText(HexText(link_.BusAddress) + QStringLiteral(" hex"));
    for (int i = 0; i < 5; ++i) {
        const bool on = (link_.BusAddress >> i) & 1;
        if (addressBits_[i]->isChecked() != on) {
            addressBits_[i]->setChecked(on);
            // Byte 4 follows the address the base reports.
            if (on) PanelData[RadioBaseMap::BusAddressBits] |= uint8_t(1 << i);
            else PanelData[RadioBaseMap::BusAddressBits] &= uint8_t(~(1 << i));
            staticText5_->setText(HexText(PanelData[RadioBaseMap::BusAddressBits]) + QStringLiteral(" hex"));
        }
    }
    FillOutputPolarity();
    // The bus mode as the connected base reports it: none before it does.
    cbTyp_->setCurrentIndex(link_.SupplyKnown && link_.BusMode < cbTyp_->count() ? link_.BusMode : -1);
    settingsBinder_->Fill();
    filling_ = false;
    PaintInputs();
    PaintOutputs();
    PaintModules();
    const bool editable = !ReadOnlyMode();
    for (QWidget* w : std::initializer_list<QWidget*>{sgWy_, sgWe_, settingsPage_, rbNo_, rbNc_, bitBtn5_, bitBtn6_})
        w->setEnabled(editable);
}

void TFormRbz::FillOutputPolarity()
{
    // Shows byte 1 bit 0 and its mark; stores nothing.
    const auto codec = std::dynamic_pointer_cast<const IntCodec>(OutputPolarityCodec());
    const bool shown = link_.BaseVersion >= QLatin1String("1.04");
    rbNo_->setVisible(shown);
    rbNc_->setVisible(shown);
    (codec->Read() ? rbNc_ : rbNo_)->setChecked(true);
    const bool changed = codec->Changed();
    FieldBinder::MarkControl(rbNo_, changed);
    FieldBinder::MarkControl(rbNc_, changed);
}

void TFormRbz::OutputPolarityClicked(bool nc)
{
    if (ReadOnlyMode()) return;
    std::dynamic_pointer_cast<const IntCodec>(OutputPolarityCodec())->Write(nc ? 1 : 0);
    FillOutputPolarity();
}

// ---------------------------------------------------------------- grids

bool TFormRbz::RowHoldsDevice(int row) const
{
    return row >= 1 && row <= kRadioSlots && !sgCz_->Cells(0, row).isEmpty();
}

void TFormRbz::FillDeviceGrid()
{
    // The rows say what each cell shows; the fill stores nothing. The
    // columns widen to the devices' texts into the room the table leaves.
    gridBinder_->RefreshGrid(QStringLiteral("SG_cz"));
    gridBinder_->FitGridColumns(QStringLiteral("SG_cz"));
}

void TFormRbz::FillDeviceStatus()
{
    if (!link_.Connected()) return;
    // The live texts (a trouble, the link quality) take their room as well.
    gridBinder_->RefreshGrid(QStringLiteral("SG_cz"));
    gridBinder_->FitGridColumns(QStringLiteral("SG_cz"));
}

void TFormRbz::PaintOutputs()
{
    gridBinder_->RefreshGrid(QStringLiteral("SG_WY"));
    PaintModules();
}

void TFormRbz::PaintInputs() { gridBinder_->RefreshGrid(QStringLiteral("SG_WE")); }

void TFormRbz::PaintModules() { gridBinder_->RefreshGrid(QStringLiteral("SG_EX")); }

// ---------------------------------------------------------------- live state

void TFormRbz::ShowConnection()
{
    if (labelRed_ && !link_.Connected()) return; // an unsupported version keeps its text
    labelRed_ = false;
    const QString text = link_.Connected()
                             ? LoadStr(kBaseConnectedText) + link_.BaseVersion + u' '
                             : LoadStr(kBaseNotConnectedText);
    if (label8_->text() != text) {
        label8_->setText(text);
        if (link_.Connected()) Colour(label8_, kGreen, Qt::yellow);
        else Colour(label8_, Qt::yellow, Qt::black);
    }
}

void TFormRbz::VersionUnsupported(const QString& version)
{
    const QString text = LoadStr(kBaseConnectedText) + version +
                         LoadStr(kBaseVersionUnsupportedText);
    labelRed_ = true;
    if (label8_->text() != text) {
        label8_->setText(text);
        Colour(label8_, Qt::red, Qt::yellow);
    }
}

void TFormRbz::ShowSupply()
{
    if (!link_.SupplyKnown) {
        if (stv_->text() != QStringLiteral("??")) stv_->setText(QStringLiteral("??"));
        Colour(stv_, QColor());
        return;
    }
    const double u = link_.SupplyVolts;
    stv_->setText(QString::number(u, 'f', 1) + u'V');
    Colour(stv_, (u > 11.0 && u < 13.9) ? kLime : QColor(Qt::red));
}

void TFormRbz::VersionReported()
{
    labelRed_ = false;
    ShowSupply();
    image2_->setVisible(link_.TestModeShown);
    if (link_.TestButtonTag == 0) bitBtn2_->setEnabled(true);
    FillBaseSettings();
}

void TFormRbz::DeviceCountReported(int a, int b, int c, int n)
{
    label3_->setText(DeviceCountLine(a, b, c, n, PanelData[RadioBaseMap::PollPeriod]));
}

void TFormRbz::ShowLiveState(bool everyEleventh)
{
    if (!link_.SupplyKnown) ShowSupply();
    if (!link_.Connected()) {
        // What the image holds of the jamming, the link test and the
        // synchronisation is the base's state only while it answers: without
        // it they show as before the base was first heard.
        for (QLabel* l : {staticText1_, staticText2_, staticText3_, staticText4_, staticText6_}) {
            if (!l->text().isEmpty()) l->clear();
            Colour(l, QColor());
        }
        return;
    }
    if (everyEleventh) {
        const QDateTime start = LinkTestStart(PanelData);
        staticText1_->setText(start.isValid() ? start.toString(QStringLiteral("MM.dd hh:mm")) : QStringLiteral("??.??:??"));
        staticText3_->setText(u' ' + QString::number(PanelData[RadioBaseMap::JamCounter]));
        const int status = PanelData[RadioBaseMap::RadioStatus];
        const QString amplitude = QString::number(LevelToPercent(PanelData[RadioBaseMap::JamAmplitude])) + u'%';
        if (status & 0x40) {
            staticText2_->setText(LoadStr(kBaseJammingNowText));
            Colour(staticText2_, Qt::red, Qt::yellow);
            staticText4_->setText(amplitude);
        } else if (PanelData[RadioBaseMap::JamCounter] > 0) {
            staticText2_->setText(LoadStr(kBaseJammingWasText));
            Colour(staticText2_, Qt::yellow, Qt::red);
            staticText4_->setText(amplitude);
        } else {
            staticText2_->setText(LoadStr(kBaseNoJammingText));
            Colour(staticText2_, QColor());
            staticText4_->setText(QStringLiteral("--"));
        }
    }
    const int status = PanelData[RadioBaseMap::RadioStatus];
    QString sync;
    QColor back;
    if (status & 0x08) {
        sync = LoadStr(kBaseSyncRunningText);
        back = kLime;
    } else {
        sync = LoadStr(kBaseSyncDoneText);
    }
    if (status & 0x20) {
        sync += LoadStr(kBaseSyncProblemText);
        back = Qt::yellow;
    }
    if (status & 0x10) {
        sync = LoadStr(kBaseSyncFailedText);
        back = Qt::red;
    }
    if (staticText6_->text() != sync) staticText6_->setText(sync);
    Colour(staticText6_, back, back == QColor(Qt::red) ? QColor(Qt::yellow) : back == QColor(Qt::yellow) ? QColor(Qt::red) : QColor());
}

void TFormRbz::Timer1Timer()
{
    bitBtn7_->setEnabled(!link_.TransferRunning());
    const bool skipped = link_.DiagMode || (RegistrationShowing() && link_.Connected());
    link_.PollTick();
    if (skipped) return;
    ShowConnection();
    ShowLiveState(++ticks_ % 11 == 0);
}

void TFormRbz::Timer2Timer()
{
    if (FormLVLST) FormLVLST->SamplingTick(link_.DiagMode, link_.Connected(), link_.DeviceLevels);
}

// ---------------------------------------------------------------- host

void TFormRbz::PollTimerStart() { timer1_->start(); }
void TFormRbz::PollTimerStop() { timer1_->stop(); }
bool TFormRbz::PollTimerRunning() const { return timer1_->isActive(); }

void TFormRbz::ScheduleTransferEnd(int ms)
{
    PreciseSingleShot(ms, this, [this] { link_.FinishTransfer(); });
}

bool TFormRbz::CheckAccessIdentifier()
{
    const QString read = IdentifierText(PanelDataCopy, IdentifierKind::RadioController);
    if (read == IdentifierText(PanelData, IdentifierKind::RadioController)) return true;
    LinkHost* host = TheLinkHost();
    const int index = host ? host->ChooseMatchingDataFile(uint8_t(PanelType), read, read) : -1;
    if (index < 0 || index >= PanelIdList.size()) return false;
    // Blocks 0..28 as read so far stay; the file supplies the rest.
    std::array<uint8_t, 232> kept;
    std::memcpy(kept.data(), PanelDataCopy.data(), kept.size());
    const QString path = DataDirectoryPath() + IdListEntryFileName(PanelIdList[index]);
    if (!host->OpenDataFile(path)) return false;
    UpdateRecentFiles(RecentFiles, path);
    std::memcpy(PanelDataCopy.data(), kept.data(), kept.size());
    std::memcpy(PanelData.data(), kept.data(), kept.size());
    return true;
}

void TFormRbz::IdentifierRefused()
{
    ShowError(LoadStr(kBaseWrongIdText) + QStringLiteral("\r\r") + LoadStr(kBaseNoFurtherLinkText));
    FillDeviceGrid();
    FillBaseSettings();
    ShowAccessIdentifier();
}

void TFormRbz::TransferEnded(bool read)
{
    FillDeviceGrid();
    FillBaseSettings();
    ShowAccessIdentifier();
    if (read) {
        UnsavedRead = true;
        if (FormLVLST && FormLVLST->isVisible()) FormLVLST->FormShow();
    }
}

QString TFormRbz::LinkLost()
{
    portLost_ = true;
    lostTransfer_ = 0;
    link_.PortLost();
    portLost_ = false;
    if (lostTransfer_ == 0) return {};
    return LoadStr(lostTransfer_ == 1 ? kBaseReadAbortedText : kBaseWriteAbortedText);
}

void TFormRbz::ConnectionLost(int transfer)
{
    ShowConnection();
    // What the base reported shows as not known any more, as in a window
    // that has not heard the base yet; what was read stays.
    ShowSupply();
    ShowLiveState(false);
    image2_->setVisible(false);
    label3_->clear();
    FillDeviceGrid();
    FillBaseSettings();
    if (transfer == 0) return;
    ShowAccessIdentifier();
    if (portLost_) {
        lostTransfer_ = transfer; // the port's message tells
        return;
    }
    ShowError(LoadStr(kBaseConnectionLostText) + QStringLiteral("\r\r") +
              LoadStr(transfer == 1 ? kBaseReadAbortedText : kBaseWriteAbortedText));
}

bool TFormRbz::ConfirmReadOverEdits()
{
    return AskBeforeDestroying(LoadStr(kBaseDataChangedText) + QStringLiteral("\r\r") + LoadStr(kBaseReadFromDeviceText)) ==
           MsgResult::Yes;
}

bool TFormRbz::ReadAllowed() const { return UserMayRun(UserCommand::Read); }

bool TFormRbz::RegistrationShowing() const { return FormNowaCz && FormNowaCz->isVisible(); }

void TFormRbz::NewDeviceHeard(uint32_t serial, uint8_t type)
{
    if (FormNowaCz) FormNowaCz->DeviceHeard(serial, type);
}

// ---------------------------------------------------------------- commands

void TFormRbz::Button1Click()
{
    if (!CheckUserMayRun(UserCommand::Read)) return;
    link_.StartRead();
}

void TFormRbz::Button2Click()
{
    link_.Cancel();
    FillDeviceGrid();
}

bool TFormRbz::Button3Click(WriteSender sender)
{
    const bool quiet = sender == WriteSender::RegistrationWithoutDevice;
    const auto refuse = [quiet](int reason, int consequence) {
        if (!quiet) ShowError(LoadStr(reason) + QStringLiteral("\r\r") + LoadStr(consequence));
        return false;
    };
    if (ReadOnlyMode()) return false;
    if (quiet ? !UserMayRun(UserCommand::Write) : !CheckUserMayRun(UserCommand::Write)) return false;
    if (link_.ReadRunning()) return refuse(kBaseReadRunningText, kBaseWriteImpossibleText);
    if (link_.AccessId.isEmpty()) return refuse(kBaseNothingReadText, kBaseWriteImpossibleText);
    if (link_.AccessId != IdentifierText(PanelDataCopy, IdentifierKind::RadioController) &&
        link_.AccessId != IdentifierText(PanelData, IdentifierKind::RadioController))
        return refuse(kBaseWrongIdText, kBaseWriteImpossibleText);
    if (link_.WrBlock != kBaseNoBlock) return false;
    link_.WriteChangedOnly = true;
    link_.LastBlock = kBaseLastBlock;
    if (!RadioBaseLink::AnyBlockChanged()) {
        if (sender == WriteSender::Registration || quiet) return false;
        if (ShowMessage(MsgKind::Confirmation, LoadStr(kBaseNothingChangedText) + QStringLiteral("\r\r") + LoadStr(kBaseWriteAllText),
                        MsgButtons::YesNo) != MsgResult::Yes)
            return false;
        link_.WriteChangedOnly = false;
        link_.SendSyncRequest();
    }
    return link_.StartWrite();
}

void TFormRbz::BitBtn6Click()
{
    const int row = sgCz_->currentRow();
    if (!RowHoldsDevice(row) || ReadOnlyMode()) return;
    if (!CheckUserMayRun(UserCommand::Write)) return;
    if (link_.TransferRunning()) {
        ShowError(LoadStr(kBaseTransferRunningText) + QStringLiteral("\r\r") + LoadStr(kBaseDeleteImpossibleText));
        return;
    }
    const QString name = NameFieldText(Names(), 0, row);
    if (AskBeforeDestroying(LoadStr(kBaseDeleteDeviceText) + QStringLiteral("%1: \"%2\"?").arg(row).arg(name)) !=
        MsgResult::Yes)
        return;
    DeleteDevice(PanelData, Names(), row);
    FillDeviceGrid();
    Button3Click(WriteSender::Deletion);
    link_.SyncRequest = true;
    if (row < kRadioSlots) sgCz_->SelectCell(1, row + 1);
}

void TFormRbz::BitBtn2Click()
{
    bitBtn2_->setEnabled(false);
    link_.TestButtonTag = 2;
    link_.SendTestMode(true);
}

void TFormRbz::BitBtn4Click() { link_.SendSyncRequest(); }

void TFormRbz::BitBtn1Click()
{
    if (!link_.Connected()) return;
    link_.ClearArgument = 2;
    link_.SendClearRequest(2);
    link_.ClearRequest = true;
}

void TFormRbz::BitBtn3Click()
{
    if (!link_.Connected()) return;
    SetLinkTestStart(PanelData, QDateTime::currentDateTime());
    link_.ClearArgument = 1;
    link_.SendClearRequest(1);
    link_.ClearRequest = true;
}

void TFormRbz::BitBtn5Click()
{
    if (ReadOnlyMode() || !FormNowaCz) return;
    if (!CheckUserMayRun(UserCommand::Write)) return;
    FormNowaCz->show();
    FormNowaCz->FormShow();
}

void TFormRbz::BitBtn7Click()
{
    if (link_.TransferRunning() || !FormLVLST) return;
    FormLVLST->FormShow();
    FormLVLST->exec();
}

} // namespace zel
