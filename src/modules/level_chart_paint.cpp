/*
 * Paints the level chart through a small Canvas that clears columns and draws the grid and time
 * captions. The history painter fills the whole area, starting with the newest chosen sample at
 * the right edge and going back in time to the left; the live painter shifts an existing image and
 * redraws only its right end. Both read bytes whose low seven bits are the level and whose top bit
 * is a mark, and both place level 100 at row 5 and level 0 at row h + 5.
 */
#include "modules/level_chart_paint.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <algorithm>

namespace zel {

namespace {

// `h` is the height of the level scale, 32 less than `height`. `labelled` starts false and is
// never reset, so a Canvas serves one paint.
struct Canvas {
    QPainter& p;
    int width, height, h;
    bool labelled = false;
    QFont font;

    void Clear(int x, int bottom)
    {
        p.fillRect(QRect(x, 0, 1, std::max(0, bottom)), Qt::black);
    }
    void GridColumn(int x, bool marked)
    {
        p.fillRect(QRect(x, 0, 1, h + 5), Qt::black);
        // With h = 200 the step is 20, and the ticks fall at rows 205, 185 and so on up to 5.
        const int step = (h + 5) / 10;
        for (int i = 0; i <= 10; ++i) {
            QPen pen(marked ? QColor(0, 255, 0) : QColor(0, 128, 0));
            pen.setWidth(marked || i % 2 == 0 ? 2 : 1);
            p.setPen(pen);
            p.drawLine(x - (marked ? 1 : 0), h - i * step + 5, x, h - i * step + 6);
        }
    }
    void TimeLabel(int clock, int x)
    {
        // The caption strip is blacked once, at the first mark; wiping it again would erase
        // captions already drawn further right.
        if (!labelled) {
            labelled = true;
            p.fillRect(QRect(0, height - 20, width, 20), Qt::black);
        }
        if (x <= 9 || x > width - 30) return;
        p.setFont(font);
        p.setPen(QColor(0, 255, 255));
        p.drawText(QPoint(x - 10, height - 18 + p.fontMetrics().ascent()),
                   QStringLiteral("%1:%2   ").arg(clock / 60).arg(clock % 60, 2, 10, QLatin1Char('0')));
    }
};

int ClockBack(int clock)
{
    // Midnight wraps: 0 becomes 1430, which is 23:50.
    clock -= 10;
    return clock < 0 ? 1430 : clock;
}

} // namespace

LevelChartResult PaintLevelChart(QPainter& p, int width, int height, const LevelSeriesSet& set, const LevelChartView& v)
{
    LevelChartResult result;
    p.fillRect(QRect(0, 0, width, height), Qt::black);
    const LevelSeriesList& s = set.Series(v.diagnostic ? kLiveSeries : std::clamp(v.series, 0, kLevelSeries - 1));
    const int items = s.Items();
    if (items < 2) return result;
    Canvas c{p, width, height, height - 32};
    c.font = v.scaleFont;
    const QDateTime stamp = DaysToDateTime(s.header.stamp);
    // Rounded down to ten minutes: 13:47 is 827 and gives 820, or 13:40.
    int clock = (stamp.time().hour() * 60 + stamp.time().minute()) / 10 * 10;
    const int position = v.position <= 0 ? items : std::min(v.position, items);
    if (position < 2) return result;
    const auto sample = [&](int item) { return s.samples[item - 1]; };
    // Marks to the right of the drawn part still move the clock back, so the first caption fits a
    // scrolled view.
    for (int i = position; i < items; ++i)
        if (!v.diagnostic && (sample(i) & 0x80)) clock = ClockBack(clock);
    const LevelSeriesList& ref48 = set.Series(48);
    const LevelSeriesList& ref49 = set.Series(49);
    const bool refs = !v.diagnostic;
    const bool line = v.chartType == 0 || v.diagnostic;
    const int h = c.h;
    const auto yOf = [h](int value) { return std::min(value & 0x7F, 100) * h / 100; };
    int x = width;
    int yPrev = -1;
    int y48Prev = -1, y49Prev = -1, skip49 = 0;
    for (int item = position - 1; item >= 1 && x >= 0; --item) {
        const uint8_t b = sample(item);
        const bool marked = b & 0x80;
        const int value = b & 0x7F;
        const int y = yOf(value);
        const int xStart = x;
        if (line) {
            --x;
            c.Clear(x, height - 22);
            if (x % 10 == 0 || (marked && !v.diagnostic)) c.GridColumn(x, marked && !v.diagnostic);
            if (marked && !v.diagnostic) c.TimeLabel(clock, x);
            // A missing level breaks the line; the next valid sample only sets a new starting
            // point.
            if (value == kNoLevel) {
                yPrev = -1;
            } else {
                if (yPrev >= 0) {
                    // The colour follows the newer end of the segment, its pixel height turned
                    // back into percent.
                    const QColor colour = v.diagnostic && marked ? QColor(Qt::red)
                                                                 : LevelColour(h > 0 ? yPrev * 100 / h : 0, v.diagnostic);
                    p.setPen(colour);
                    p.drawLine(x + 1, h - yPrev + 5, x, h - y + 5);
                }
                yPrev = y;
            }
        } else {
            // A sample takes ten columns here, five of bar and five of gap. With height 232, h is
            // 200 and level 50 fills rows 105 to 209.
            for (int k = 0; k < 5; ++k) {
                --x;
                c.Clear(x, height - 22);
                if (value != kNoLevel) p.fillRect(QRect(x, h - y + 5, 1, std::max(0, (height - 22) - (h - y + 5))), LevelColour(value, false));
            }
            for (int k = 0; k < 5; ++k) {
                --x;
                c.Clear(x, height - 22);
                if (k == 2) c.GridColumn(x, marked);
                if (marked) c.TimeLabel(clock, x);
            }
        }
        // Stepped only after the caption, which belongs to this mark.
        if (marked && !v.diagnostic) clock = ClockBack(clock);
        if (refs && item < ref48.Items() && item < ref49.Items()) {
            const uint8_t a = ref48.samples[item - 1] & 0x7F;
            const uint8_t q = ref49.samples[item - 1] & 0x7F;
            if (a == kNoLevel) {
                y48Prev = -1;
                // The count is used from this sample on, so a gap in series 48 also drops series
                // 49 here and at the next older sample.
                skip49 = 2;
            } else {
                const int ya = h - yOf(a) + 7;
                if (y48Prev >= 0) {
                    p.setPen(QColor(0, 0, 255));
                    p.drawLine(xStart, y48Prev, x, ya);
                }
                y48Prev = ya;
            }
            if (skip49 > 0) {
                --skip49;
            } else if (q != kNoLevel) {
                const int yq = h - yOf(q) + 6;
                if (y49Prev >= 0) {
                    p.setPen(QColor(0, 255, 255));
                    p.drawLine(xStart, y49Prev, x, yq);
                }
                y49Prev = yq;
            }
        }
        ++result.drawnSamples;
    }
    if (x > 0) p.fillRect(QRect(0, 0, x, height - 20), Qt::black);
    return result;
}

void ScrollLiveChart(QImage& image, int n, int& gridCounter, const LevelSeriesSet& set)
{
    const int width = image.width(), height = image.height();
    if (n <= 0 || width <= 0 || height <= 0) return;
    n = std::min(n, width);
    // Copied before painting because source and target overlap in one image.
    const QImage kept = image.copy(n, 0, width - n, height);
    QPainter p(&image);
    p.drawImage(0, 0, kept);
    Canvas c{p, width, height, height - 32};
    for (int x = width - n; x < width; ++x) {
        c.Clear(x, height - 22);
        // The grid moves with the image, so columns are counted across calls. From 7 with n = 5
        // the counter runs 8, 9, 0, 1, 2, and the third new column gets the grid.
        gridCounter = (gridCounter + 1) % 10;
        if (gridCounter == 0) c.GridColumn(x, false);
    }
    const LevelSeriesList& s = set.Series(kLiveSeries);
    if (s.Items() < 50) return;
    const int h = c.h;
    // The three extra samples join the new trace to the part already shifted left.
    const int count = std::min<int>(n + 3, int(s.samples.size()));
    int yPrev = -1;
    for (int i = 0; i < count; ++i) {
        const int x = width - 1 - i;
        const uint8_t b = s.samples[s.samples.size() - 1 - size_t(i)];
        const int y = h - h * std::min(b & 0x7F, 100) / 100 + 5;
        if (yPrev >= 0) {
            p.setPen((b & 0x80) ? QColor(Qt::red) : QColor(0, 255, 255));
            p.drawLine(x + 1, yPrev, x, y);
        }
        yPrev = y;
    }
}

QString LevelHistoryStatus(const LevelSeriesHeader& header, int drawnSamples, int intervalMs)
{
    // Multiplying in 64 bits before dividing avoids int overflow and keeps intervals below a
    // second: 900 samples at 5000 ms give 4500 s, shown as 1, 15 and 0.
    const qint64 span = qint64(std::max(0, drawnSamples)) * std::max(0, intervalMs) / 1000;
    return ProgramLocale().toString(DaysToDateTime(header.stamp), QLocale::ShortFormat) + QStringLiteral(", ") +
           LoadStr(kChartOnChartText) + QStringLiteral(": ") + QString::number(span / 3600) + LoadStr(kChartHoursText) +
           u' ' + QString::number(span % 3600 / 60) + LoadStr(kChartMinutesText) + u' ' + QString::number(span % 60) +
           LoadStr(kChartSecondsText);
}

} // namespace zel
