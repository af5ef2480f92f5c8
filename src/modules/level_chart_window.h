#pragma once
// The radio signal-level chart TFormLVLST: one tab per device in use and the
// live stream ("Poziom bieżący"), the history drawn with QPainter
// (level_chart_paint.h), level files saved and loaded. Permanent form; it
// works on the radio base window's stream and sampling while that window
// exists, and hides when it closes.
#include "modules/level_series.h"
#include "modules/level_chart_paint.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabBar;

namespace zel {

class LevelPaintBox;

class TFormLVLST : public QDialog {
    Q_OBJECT
public:
    explicit TFormLVLST(QWidget* parent = nullptr);
    ~TFormLVLST() override;

    void AddLevelSample(int series, int value, bool restamp, bool mark);
    void ScrollLevelChart(int n);
    // A history chart was drawn: its status line (time stamp and span).
    void HistoryPainted(int series, const LevelChartResult& drawn);
    QString StatusLine() const;
    // Timer2 of the radio base window.
    void SamplingTick(bool diagnostic, bool connected, const std::array<uint8_t, 50>& levels);
    void FormShow();
    void TabControl1Change();
    // Saves the chart; with user, the success message.
    bool BitBtn1Click(bool user = true);
    void BitBtn2Click();
    bool LoadFile(const QString& path);
    // The radio base window goes: the stream stops, the chart hides.
    void RadioBaseClosing();

    LevelSeriesSet& Levels() { return levels_; }
    const std::vector<int>& TabSeries() const { return tabSeries_; }
    int ChartType() const { return chartType_; }
    QTabBar* Tabs() const { return tabs_; }
    LevelPaintBox* PaintBox() const { return pb_; }
    int SamplingInterval() const; // Timer2 in milliseconds

protected:
    void done(int result) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LeaveDiagnostics();
    void EnableControls();
    bool Diagnostic() const;

    LevelSeriesSet levels_;
    std::vector<int> tabSeries_;
    int chartType_ = 0;
    int lastMinuteDigit_ = -1;
    QDateTime autoSaveRef_;
    QTabBar* tabs_ = nullptr;
    LevelPaintBox* pb_ = nullptr;
    QScrollBar* sc1_ = nullptr;
    QRadioButton* rg1_[2] = {};
    QCheckBox* checkBox1_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
    QSpinBox* spinEdit2_ = nullptr;
    QLabel* sb1_ = nullptr;
    int lastItems_ = 0;
    int interval_ = 12000;
};

extern TFormLVLST* FormLVLST;

} // namespace zel
