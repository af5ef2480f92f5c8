/*
 * Shows radio signal levels in a dialog, either the stored history of one series or a live picture
 * while the base monitors levels. Unless the file box is checked, SamplingTick adds a sample for
 * the used slots and the two reference series. The live stream comes in through AddLevelSample,
 * and ScrollLevelChart moves its picture. Samples land in levels_, which the paint box reads with
 * settings from its view callback. tabSeries_ runs parallel to the tabs, with the live stream at
 * index 0, so both must be rebuilt together. RadioBaseWindow() may give null, so each use is
 * checked.
 */
#include "modules/level_chart_window.h"
#include "core/file_errors.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"

#include "comm/radio_base_link.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/window_tools.h"
#include "modules/level_chart_paint.h"
#include "modules/radio_base_window.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormLVLST* FormLVLST = nullptr;

// Paints in two ways. A history is drawn from the series at each paint, while the live view keeps
// its picture in live_, which Scroll shifts and paintEvent copies to the screen.
class LevelPaintBox : public QWidget {
public:
    LevelPaintBox(TFormLVLST* chart, QWidget* parent) : QWidget(parent), chart_(chart)
    {
        setObjectName(QStringLiteral("PB"));
        setMinimumSize(400, 200);
        // Qt does not erase the background first, so each paint must cover the whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::function<LevelChartView()> view;
    LevelChartResult last;

    // The live view moves what is drawn by n pixels and draws the newest
    // samples at the right; the first paint of the view draws it whole.
    void Scroll(int n)
    {
        // With no picture yet, or one of another size, there is nothing to shift: the update below
        // makes paintEvent draw it whole from the series.
        if (!live_.isNull() && live_.size() == size()) ScrollLiveChart(live_, n, gridCounter_, chart_->Levels());
        update();
    }
    const QImage& LiveImage() const { return live_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const LevelChartView v = view();
        if (!v.diagnostic) {
            // Dropping the picture makes the next live view start with a whole drawing instead of
            // an old one.
            live_ = QImage();
            last = PaintLevelChart(p, width(), height(), chart_->Levels(), v);
            // This runs inside a paint, so HistoryPainted must not cause another paint each time.
            chart_->HistoryPainted(v.series, last);
            return;
        }
        if (live_.isNull() || live_.size() != size()) {
            live_ = QImage(size(), QImage::Format_RGB32);
            QPainter lp(&live_);
            last = PaintLevelChart(lp, width(), height(), chart_->Levels(), v);
        }
        p.drawImage(0, 0, live_);
    }

private:
    TFormLVLST* chart_;
    QImage live_;
    int gridCounter_ = 0;
};

TFormLVLST::TFormLVLST(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLVLST"));
    setWindowTitle(QStringLiteral("Kelvora"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabControl1"));
    top->addWidget(tabs_);
    auto* chartLine = new QHBoxLayout;
    pb_ = new LevelPaintBox(this, this);
    chartLine->addWidget(pb_, 1);
    auto* scale = new QVBoxLayout;
    for (const char* t : {"100%", "80%", "60%", "40%", "20%", "0"}) {
        auto* l = new QLabel(QString::fromLatin1(t), this);
        l->setStyleSheet(QStringLiteral("background: black; color: aqua; font-weight: bold;"));
        scale->addWidget(l);
    }
    chartLine->addLayout(scale);
    top->addLayout(chartLine, 1);
    sc1_ = new QScrollBar(Qt::Horizontal, this);
    sc1_->setObjectName(QStringLiteral("SC1"));
    sc1_->setMinimum(2);
    top->addWidget(sc1_);
    auto* controls = new QHBoxLayout;
    rg1_[0] = new QRadioButton(QStringLiteral("liniowy"), this);
    rg1_[0]->setObjectName(QStringLiteral("RG1_0"));
    rg1_[1] = new QRadioButton(QStringLiteral("Słupkowy (szczegółowy)"), this);
    rg1_[1]->setObjectName(QStringLiteral("RG1_1"));
    rg1_[0]->setChecked(true);
    checkBox1_ = new QCheckBox(QStringLiteral("wykres z pliku"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    bitBtn1_ = new TTextButton(QStringLiteral("Zapisz"), this);
    bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
    bitBtn2_ = new TTextButton(QStringLiteral("Otwórz"), this);
    bitBtn2_->setObjectName(QStringLiteral("BitBtn2"));
    auto* ok = new TTextButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn3"));
    spinEdit2_ = new QSpinBox(this);
    spinEdit2_->setObjectName(QStringLiteral("SpinEdit2"));
    spinEdit2_->setRange(1, 360);
    spinEdit2_->setValue(120);
    for (QWidget* w : std::initializer_list<QWidget*>{rg1_[0], rg1_[1], checkBox1_, bitBtn1_, bitBtn2_, spinEdit2_, ok})
        controls->addWidget(w);
    top->addLayout(controls);
    sb1_ = new QLabel(this);
    sb1_->setObjectName(QStringLiteral("SB1"));
    top->addWidget(sb1_);

    // The callback is evaluated at each paint, so handlers only change a control or a field and
    // call update(). A tab index without an entry in tabSeries_ falls back to series 0.
    pb_->view = [this] {
        LevelChartView v;
        v.diagnostic = Diagnostic();
        const int tab = tabs_->currentIndex();
        v.series = tab >= 0 && tab < int(tabSeries_.size()) ? tabSeries_[tab] : 0;
        v.chartType = chartType_;
        v.position = sc1_->value();
        v.scaleFont = font();
        return v;
    };
    connect(tabs_, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
    // The scroll bar moves through a history only; the live picture ignores it.
    connect(sc1_, &QScrollBar::valueChanged, this, [this] {
        if (!Diagnostic()) pb_->update();
    });
    // The two radio buttons exclude each other, so watching the second one catches a change in
    // either direction.
    connect(rg1_[1], &QRadioButton::toggled, this, [this](bool bars) {
        chartType_ = bars ? 1 : 0;
        pb_->update();
    });
    connect(checkBox1_, &QCheckBox::toggled, this, [this](bool fromFile) {
        // Unchecking drops all series, the live one included, so samples from a file never mix
        // with those taken afterwards.
        if (!fromFile) levels_.ClearLevelSeries();
        pb_->update();
        EnableControls();
    });
    connect(spinEdit2_, &QSpinBox::valueChanged, this, [this](int tenths) {
        // The spin box counts tenths of a second and the timer milliseconds: 120 becomes 12000, or
        // 12 seconds. interval_ keeps the choice for the time when there is no base window.
        interval_ = tenths * 100;
        if (TFormRbz* base = RadioBaseWindow()) base->SamplingTimer()->setInterval(interval_);
    });
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(true); });
    connect(bitBtn2_, &QPushButton::clicked, this, &TFormLVLST::BitBtn2Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The placement is kept under the name "Kelvora", whatever the caption
    // (which names the tab) shows.
    setProperty("PlacementName", QStringLiteral("Kelvora"));
    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

TFormLVLST::~TFormLVLST() { SavePlacement(*this, RegistryKey + QStringLiteral("\\pos")); }

int TFormLVLST::SamplingInterval() const
{
    const TFormRbz* base = RadioBaseWindow();
    return base ? base->SamplingTimer()->interval() : interval_;
}

bool TFormLVLST::Diagnostic() const
{
    const TFormRbz* base = RadioBaseWindow();
    return base && base->LevelMonitoring();
}

void TFormLVLST::AddLevelSample(int series, int value, bool restamp, bool mark)
{
    // Converts milliseconds to the tenths stored in a series header: 12000 / 100 = 120.
    levels_.AddLevelSample(series, value, restamp, mark, QDateTime::currentDateTime(), SamplingInterval() / 100);
}

void TFormLVLST::ScrollLevelChart(int n)
{
    // A hidden chart is not scrolled; the samples themselves arrive separately through
    // AddLevelSample.
    if (n > 0 && isVisible()) {
        pb_->Scroll(n);
        sb1_->setText(LoadStr(kChartLiveLevelText));
    }
}

QString TFormLVLST::StatusLine() const { return sb1_->text(); }

void TFormLVLST::HistoryPainted(int series, const LevelChartResult& drawn)
{
    const LevelSeriesList& s = levels_.Series(series);
    // Items() counts the header as one item, so fewer than 2 means there is no sample and the
    // status line keeps its text.
    if (s.Items() < 2) return;
    const QString text = LevelHistoryStatus(s.header, drawn.drawnSamples, SamplingInterval());
    // The label is set only when its text differs, because this is called from paintEvent and a
    // needless change could set off more layout and painting.
    if (sb1_->text() != text) sb1_->setText(text);
}

void TFormLVLST::SamplingTick(bool diagnostic, bool connected, const std::array<uint8_t, 50>& levels)
{
    // While the chart shows a file nothing is sampled, so the loaded series stay as they were
    // read. The daily save pauses too.
    if (checkBox1_->isChecked()) return;
    const QDateTime now = QDateTime::currentDateTime();
    // A sample is marked when the last digit of the minute goes from 9 to 0, as from 12:19 to
    // 12:20. Later ticks in 12:20 find the last digit already 0 and set no mark. At the spin box's
    // longest interval, 36 seconds, no minute is stepped over. The first tick compares with -1 and
    // marks nothing.
    const int digit = now.time().minute() % 10;
    const bool mark = digit == 0 && lastMinuteDigit_ == 9;
    lastMinuteDigit_ = digit;
    for (int i = 0; i < 50; ++i) {
        // Series count from 0 and slots from 1. Series 48 and 49 belong to no slot and are sampled
        // at each tick.
        if (i < 48 && !SlotUsed(PanelData, i + 1)) continue;
        // During diagnostics or without a connection a "no level" sample is still added, so the
        // series keep advancing with time and show a gap.
        const int value = diagnostic || !connected ? kNoLevel : LevelToPercent(levels[i]);
        AddLevelSample(i, value, true, mark);
    }
    if (!diagnostic && isVisible()) pb_->update();
    if (!autoSaveRef_.isValid()) autoSaveRef_ = now;
    // Saves only on a marked tick and at least 86400 seconds after the reference time. With a
    // reference of 12:03 the save comes at about 12:10 the next day. The reference moves on even
    // if the save fails.
    if (mark && autoSaveRef_.secsTo(now) > 24 * 3600 - 1) {
        autoSaveRef_ = now;
        BitBtn1Click(false);
    }
}

// Must run each time the window is shown: it rebuilds the tabs from the slots in use now, then
// applies the selected tab once.
void TFormLVLST::FormShow()
{
    spinEdit2_->setVisible(ServiceMode);
    const int previous = tabs_->currentIndex();
    {
        // Removing and adding tabs changes the current index. Unblocked, TabControl1Change would
        // run on a half-built list and could start diagnostics while only the live tab exists.
        const QSignalBlocker block(tabs_);
        while (tabs_->count() > 0) tabs_->removeTab(0);
        tabSeries_.clear();
        tabs_->addTab(LoadStr(kChartLiveLevelText));
        tabSeries_.push_back(kLiveSeries);
        const std::span<const uint8_t> names(LcdData[0].data(), LcdData[0].size());
        for (int slot = 1; slot <= kRadioSlots; ++slot) {
            if (!SlotUsed(PanelData, slot)) continue;
            tabs_->addTab(QStringLiteral("%1: %2").arg(slot).arg(NameFieldText(names, 0, slot)));
            tabSeries_.push_back(slot - 1);
        }
        // Keeps the previous tab index, not the device. An index that no longer exists gives tab
        // 1, the first device, or tab 0 when no slot is used: min(1, 1 - 1) = 0.
        const int select = previous >= 0 && previous < tabs_->count() ? previous : std::min(1, tabs_->count() - 1);
        tabs_->setCurrentIndex(select);
    }
    rg1_[chartType_]->setChecked(true);
    spinEdit2_->setValue(SamplingInterval() / 100);
    TabControl1Change();
}

// Applies the current tab: starts or stops the live stream, sets the scroll range, then refreshes
// the controls and caption. Call it directly when the index stays the same, since the tab bar then
// sends no signal.
void TFormLVLST::TabControl1Change()
{
    TFormRbz* base = RadioBaseWindow();
    if (tabs_->currentIndex() == 0) {
        // The live series is emptied only when a new stream is requested, so coming here again
        // while monitoring runs keeps its samples.
        if (base && !base->LevelMonitoring()) {
            levels_.ClearSeries(kLiveSeries);
            base->Link().SendStartDiagnostics();
        }
    } else {
        LeaveDiagnostics();
    }
    const int series = tabs_->currentIndex() >= 0 && tabs_->currentIndex() < int(tabSeries_.size())
                           ? tabSeries_[tabs_->currentIndex()] : 0;
    const int items = levels_.Series(series).Items();
    // The maximum never falls below the minimum of 2. With 3 samples there are 4 items, so the
    // range is 2 to 4 and the bar is put at 4.
    sc1_->setMaximum(std::max(2, items));
    sc1_->setValue(sc1_->maximum());
    pb_->update();
    EnableControls();
    setWindowTitle(QStringLiteral("Kelvora, ") + tabs_->tabText(tabs_->currentIndex()));
}

void TFormLVLST::EnableControls()
{
    const bool diagnostic = Diagnostic();
    rg1_[0]->setEnabled(!diagnostic);
    rg1_[1]->setEnabled(!diagnostic);
    checkBox1_->setEnabled(!diagnostic);
    bitBtn2_->setEnabled(!diagnostic);
    // Saving is also off while the chart comes from a file.
    bitBtn1_->setEnabled(!diagnostic && !checkBox1_->isChecked());
}

// May be called several times in a row: done() calls it, and the hiding that follows calls it
// again through hideEvent.
void TFormLVLST::LeaveDiagnostics()
{
    if (TFormRbz* base = RadioBaseWindow()) base->Link().StopDiagnostics();
}

// With user false, as in the daily save, success is silent, but a failure is still shown.
bool TFormLVLST::BitBtn1Click(bool user)
{
    const QString name = LevelFileName(DataDirectory, DataFileName, QDateTime::currentDateTime());
    int error = 0;
    if (!levels_.SaveLevelFile(name, &error)) {
        // The message says which file and why.
        ShowError(FileErrorText(LoadStr(kChartWriteErrorText), name, error));
        return false;
    }
    // The 4 is the length of ".log", which LevelFileName puts at the end; the two must change
    // together.
    if (user) ShowInfo(LoadStr(kChartSavedToText) + name.chopped(4) + QStringLiteral(".log"));
    return true;
}

void TFormLVLST::BitBtn2Click()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = QStringLiteral("log|*.log");
    request.folder = DataDirectory;
    const QString path = AskFileName(request, nullptr, this);
    if (path.isEmpty()) return;
    LoadFile(path);
}

bool TFormLVLST::LoadFile(const QString& path)
{
    {
        // Checking the box before reading stops SamplingTick from adding to the series. Its
        // handler is blocked, so both ways out below refresh the controls themselves.
        const QSignalBlocker block(checkBox1_);
        checkBox1_->setChecked(true);
    }
    int interval = -1;
    int error = 0;
    // On failure the old series stay, but so does the check mark, and sampling remains paused
    // until the box is cleared.
    if (!levels_.LoadLevelFile(path, &interval, &error)) {
        ShowError(FileErrorText(LoadStr(kFileDataNotReadText), path, error, FileOperation::Read));
        EnableControls();
        return false;
    }
    // The interval is in tenths, as the spin box is, and setting it also passes it to the base's
    // timer. It stays -1 when the file gives none.
    if (interval > 0) spinEdit2_->setValue(interval);
    if (tabs_->currentIndex() == 0 && tabs_->count() > 1) tabs_->setCurrentIndex(1); // runs the change handler
    else TabControl1Change();
    return true;
}

// Call this while the base window can still be reached, because the stream is stopped through its
// link. A modal chart is rejected so that its run ends through done().
void TFormLVLST::RadioBaseClosing()
{
    LeaveDiagnostics();
    if (isVisible()) {
        if (isModal()) reject();
        else hide();
    }
}

void TFormLVLST::done(int result)
{
    LeaveDiagnostics();
    QDialog::done(result);
}

// Catches a plain hide(), which does not pass through done().
void TFormLVLST::hideEvent(QHideEvent* event)
{
    LeaveDiagnostics();
    QDialog::hideEvent(event);
}

} // namespace zel
