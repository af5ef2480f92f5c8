#pragma once
// Drawing of the radio level chart (TFormLVLST.PBPaint) on any QPainter:
// the history of one series as a line or bar chart with its 10 % grid, time
// labels at the ten-minute marks and the two reference lines, or the live
// stream. Widget-free; reads the series and never changes them.
#include "modules/level_series.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace zel {

struct LevelChartView {
    int series = 0;       // the tab's series (50 in the diagnostic mode)
    int chartType = 0;    // 0 line, 1 bars
    bool diagnostic = false;
    int position = 0;     // the scroll bar's position (items from the start)
    QFont scaleFont;
};

struct LevelChartResult {
    int drawnSamples = 0;
};

LevelChartResult PaintLevelChart(QPainter& p, int width, int height, const LevelSeriesSet& set, const LevelChartView& v);

// The live view's step (ScrollLevelChart) on the chart's image: the image
// moves n pixels to the left, the n new columns at the right are cleared
// (a grid column every 10th, `gridCounter` carried across calls), and with
// at least 50 items in the live series its newest n + 3 samples are drawn
// from the right edge leftwards as one line (aqua, red where marked).
void ScrollLiveChart(QImage& image, int n, int& gridCounter, const LevelSeriesSet& set);

// The status line under a history chart: the series' time stamp, then
// "na wykresie: " and the span the drawn samples cover at the sampling
// interval (milliseconds) as hours, minutes and seconds, in the words of the
// string table.
QString LevelHistoryStatus(const LevelSeriesHeader& header, int drawnSamples, int intervalMs);

} // namespace zel
