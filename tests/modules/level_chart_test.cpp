// The radio level chart: its series (headers, restamps, the oldest sample
// dropped), the level files (round trip, a damaged file, the interval they
// carry), the file name, the colours, and the chart drawn offscreen and
// checked on its pixels.
#include "modules/level_chart_paint.h"
#include "modules/level_chart_window.h"
#include "modules/level_series.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include "test_support.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace zel;

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(12, 34, 56));

TEST(LevelSeries, HeadersCountRestampAndDropTheOldestSample)
{
    LevelSeriesSet set;
    set.AddLevelSample(3, 40, true, false, kNow, 120);
    EXPECT_EQ(set.Series(3).header.count, 1) << "the first sample makes a header of count 1";
    for (int i = 0; i < 9; ++i) set.AddLevelSample(3, 40, false, false, kNow, 120);
    set.AddLevelSample(3, 41, true, false, kNow.addSecs(12), 120);
    EXPECT_EQ(set.Series(3).header.count, 11) << "a restamp after 10 samples";
    EXPECT_EQ(set.Series(3).header.interval, 120);
    EXPECT_EQ(DaysToDateTime(set.Series(3).header.stamp), kNow.addSecs(12));
    LevelSeriesSet full;
    for (int i = 0; i < kMaxSeriesItems; ++i) full.AddLevelSample(0, i % 100, false, false, kNow, 120);
    EXPECT_EQ(full.Series(0).Items(), kMaxSeriesItems);
    EXPECT_EQ(full.Series(0).samples.front(), 1) << "the 7201st item dropped the oldest sample, not the header";
    set.AddLevelSample(51, 1, false, false, kNow, 120); // no such series
    set.AddLevelSample(50, 200, false, true, kNow, 120);
    EXPECT_EQ(set.Series(50).samples.back(), uint8_t(0x80 | (200 & 0x7F)));
}

TEST(LevelSeries, FilesRoundTripAndADamagedFileKeepsWhatCameBefore)
{
    QTemporaryDir dir;
    LevelSeriesSet set;
    for (int i = 0; i < 30; ++i) set.AddLevelSample(0, i, true, i == 10, kNow.addSecs(12 * i), 120);
    for (int i = 0; i < 5; ++i) set.AddLevelSample(48, 60, true, false, kNow, 120);
    set.AddLevelSample(50, 55, false, false, kNow, 0);
    const QString path = dir.filePath(QStringLiteral("a.log"));
    ASSERT_TRUE(set.SaveLevelFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), 3 * 24 + 30 + 5 + 1) << "empty series are not written";
    EXPECT_EQ(int(uint8_t(bytes[4])), 30) << "the count is the samples that follow";

    LevelSeriesSet back;
    int interval = -1;
    ASSERT_TRUE(back.LoadLevelFile(path, &interval));
    EXPECT_EQ(interval, 120);
    for (int s : {0, 48, 50}) {
        EXPECT_EQ(back.Series(s).samples, set.Series(s).samples) << s;
        EXPECT_EQ(back.Series(s).header.stamp, set.Series(s).header.stamp) << s;
    }
    // Cut in the middle of the second block: the first whole, the second
    // with the samples read.
    QFile cut(dir.filePath(QStringLiteral("cut.log")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(24 + 30 + 24 + 2));
    cut.close();
    LevelSeriesSet damaged;
    ASSERT_TRUE(damaged.LoadLevelFile(cut.fileName(), nullptr));
    EXPECT_EQ(damaged.Series(0).samples.size(), 30u);
    EXPECT_EQ(damaged.Series(48).samples.size(), 2u);
    EXPECT_FALSE(damaged.Series(50).present);
    // A first header of count 0 loads nothing further; an interval the
    // sampling timer cannot take is not applied.
    QByteArray zero = bytes;
    zero[4] = 0;
    zero[16] = char(0xE8);
    zero[17] = char(0x03); // 1000 tenths
    QFile z(dir.filePath(QStringLiteral("zero.log")));
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(zero);
    z.close();
    LevelSeriesSet none;
    interval = 77;
    ASSERT_TRUE(none.LoadLevelFile(z.fileName(), &interval));
    EXPECT_TRUE(none.Series(0).samples.empty());
    EXPECT_FALSE(none.Series(48).present);
    EXPECT_EQ(interval, 77);
    EXPECT_FALSE(none.LoadLevelFile(dir.filePath(QStringLiteral("missing.log")), nullptr));
}

// One block of a level file as it is stored: the header's 24 bytes
// (reserved bytes as given), then the samples.
QByteArray Block(int series, int32_t count, double stamp, uint16_t interval, const QByteArray& samples,
                 char reserved = 0)
{
    QByteArray b(LevelSeriesHeader::kSize, reserved);
    b[0] = char(series);
    std::memcpy(b.data() + 4, &count, 4);
    std::memcpy(b.data() + 8, &stamp, 8);
    std::memcpy(b.data() + 16, &interval, 2);
    return b + samples;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first difference between two sets of series, empty when they are equal
// (stamps compared bit for bit).
std::string Difference(const LevelSeriesSet& a, const LevelSeriesSet& b)
{
    for (int i = 0; i < kLevelSeries; ++i) {
        const LevelSeriesList& x = a.Series(i);
        const LevelSeriesList& y = b.Series(i);
        const std::string at = "series " + std::to_string(i) + ": ";
        if (x.present != y.present) return at + "present " + std::to_string(x.present) + " / " + std::to_string(y.present);
        if (!x.present) continue;
        if (x.header.series != y.header.series || x.header.count != y.header.count || x.header.interval != y.header.interval)
            return at + "header " + std::to_string(x.header.count) + " / " + std::to_string(y.header.count);
        if (std::memcmp(&x.header.stamp, &y.header.stamp, sizeof(double)) != 0) return at + "stamp";
        if (x.samples != y.samples) return at + "samples " + std::to_string(x.samples.size()) + " / " + std::to_string(y.samples.size());
    }
    return {};
}

double DayOf(const QDateTime& t) { return DateTimeToDays(t); }

// A level file whose stamp is not a date the chart can show is refused as a
// file that cannot be read, and the series shown stay as they were; the
// first and last days of the years 1 to 9999 open.
TEST(LevelSeries, AStampTheChartCannotShowRefusesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stamp.log"));
    const double inf = std::numeric_limits<double>::infinity();
    const double refused[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                              inf, -inf, 1e100, -1e100, 1e15, -1e15,
                              DayOf(QDateTime(QDate(10000, 1, 1), QTime(0, 0))),
                              DayOf(QDateTime(QDate(1, 1, 1), QTime(0, 0))) - 1e-6};
    for (double stamp : refused) {
        SCOPED_TRACE(stamp);
        EXPECT_FALSE(LevelStampHoldable(stamp));
        EXPECT_FALSE(DaysToDateTime(stamp).isValid());
        LevelSeriesSet set;
        set.AddLevelSample(7, 44, true, false, kNow, 120);
        set.AddLevelSample(7, 45, true, false, kNow, 120);
        const LevelSeriesSet before = set;
        // The bad stamp in the second block: the first is not kept either.
        WriteFile(path, Block(0, 3, DayOf(kNow), 50, "\x10\x20\x30") + Block(48, 2, stamp, 50, "\x05\x06"));
        int interval = 77;
        EXPECT_FALSE(set.LoadLevelFile(path, &interval));
        EXPECT_EQ(Difference(set, before), "") << "the series shown stay";
        EXPECT_EQ(interval, 77);
    }
    // A bad stamp past where the loading ends (after a block that counts no
    // samples) is not read.
    LevelSeriesSet set;
    WriteFile(path, Block(0, 1, DayOf(kNow), 50, "\x10") + Block(1, 0, 0, 50, {}) +
                        Block(2, 1, std::numeric_limits<double>::quiet_NaN(), 50, "\x10"));
    EXPECT_TRUE(set.LoadLevelFile(path, nullptr));
    EXPECT_TRUE(set.Series(0).present);
    EXPECT_FALSE(set.Series(2).present);

    for (const QDateTime& t : {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
                               QDateTime(QDate(1899, 12, 30), QTime(0, 0)), kNow}) {
        SCOPED_TRACE(t.toString(Qt::ISODate).toStdString());
        WriteFile(path, Block(3, 2, DayOf(t), 120, "\x40\x41"));
        LevelSeriesSet ok;
        ASSERT_TRUE(ok.LoadLevelFile(path, nullptr));
        EXPECT_EQ(DaysToDateTime(ok.Series(3).header.stamp), t);
    }
}

// The window refuses such a file with the file's message.
TEST(LevelSeries, TheChartRefusesAFileWithABadStampWithItsMessage)
{
    test::ResetSharedState();
    {
        test::MessageRecorder messages;
        TFormLVLST chart;
        chart.AddLevelSample(0, 60, true, false);
        chart.AddLevelSample(0, 61, true, false);
        const LevelSeriesSet before = chart.Levels();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nan.log"));
        WriteFile(path, Block(0, 2, std::numeric_limits<double>::quiet_NaN(), 120, "\x10\x20"));
        EXPECT_FALSE(chart.LoadFile(path));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages().back().kind, MsgKind::Error);
        EXPECT_EQ(messages.Messages().back().text, QStringLiteral("Nie odczytano danych z pliku \"%1\".").arg(path));
        EXPECT_EQ(Difference(chart.Levels(), before), "");
    }
    test::ResetSharedState();
}

// What opens, saved and opened again, is the same: the cases a fuzzed file
// found, then mutations of a valid file (a byte changed, a stamp, count or
// series field rewritten, a block repeated, the file cut), each refused or
// round-tripped.
TEST(LevelSeries, WhatOpensSavesAndOpensAgainAsTheSame)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.log"));
    const QString out = dir.filePath(QStringLiteral("out.log"));
    const QString again = dir.filePath(QStringLiteral("again.log"));
    const double day = DayOf(kNow);
    // Checks one file: refused with the series left as they were, or equal
    // after a save and an open; the saved bytes are saved the same again.
    const auto roundTrip = [&](const QByteArray& file) -> std::string {
        WriteFile(in, file);
        LevelSeriesSet opened;
        opened.AddLevelSample(5, 33, true, false, kNow, 120); // what was shown before
        const LevelSeriesSet before = opened;
        if (!opened.LoadLevelFile(in, nullptr)) {
            const std::string d = Difference(opened, before);
            return d.empty() ? std::string() : "refused but changed: " + d;
        }
        for (int i = 0; i < kLevelSeries; ++i)
            if (opened.Series(i).present && !DaysToDateTime(opened.Series(i).header.stamp).isValid())
                return "an unshowable stamp opened in series " + std::to_string(i);
        if (!opened.SaveLevelFile(out)) return "not saved";
        LevelSeriesSet reopened;
        if (!reopened.LoadLevelFile(out, nullptr)) return "its own save refused";
        const std::string d = Difference(opened, reopened);
        if (!d.empty()) return "differs after a save: " + d;
        if (!reopened.SaveLevelFile(again) || ReadFile(again) != ReadFile(out)) return "saved differently again";
        return {};
    };

    const QByteArray valid = Block(0, 4, day, 120, "\x10\x20\x8A\x7F") + Block(3, 2, day - 0.5, 120, "\x40\x41") +
                             Block(48, 3, day, 120, "\x30\x31\x7F") + Block(49, 3, day, 120, "\x32\x33\x34") +
                             Block(50, 5, day - 1, 0, "\x01\x82\x03\x04\x05");
    const QByteArray full(kMaxSeriesItems, '\x22');
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"a valid file", valid},
        {"a higher series before a lower one that counts no samples",
         Block(10, 2, day, 120, "\x01\x02") + Block(5, 0, day, 120, {})},
        {"a negative count", Block(2, 1, day, 120, "\x01") + Block(1, -7, day, 90, {})},
        {"a file that ends before its samples", Block(4, 50, day, 120, "\x01\x02\x03")},
        {"a file that ends after a header", Block(9, 2, day, 120, "\x01\x02") + Block(2, 3, day, 120, {})},
        {"a series given twice", Block(4, 2, day, 120, "\x01\x02") + Block(4, 1, day + 1, 60, "\x03")},
        {"a block of 7200 samples", Block(6, kMaxSeriesItems, day, 120, full)},
        {"reserved bytes set", Block(7, 1, day, 120, "\x01", '\xAA')},
        {"a live series with an interval", Block(50, 2, day, 999, "\x81\x02")},
        {"a series above 50", Block(51, 1, day, 120, "\x01")},
        {"a short tail after a block", Block(8, 1, day, 120, "\x01") + QByteArray(10, '\x00')},
        {"a stamp of NaN", Block(0, 1, std::numeric_limits<double>::quiet_NaN(), 120, "\x01")},
        {"a stamp of 1e100", Block(0, 1, 1e100, 120, "\x01")},
    };
    for (const auto& c : cases) EXPECT_EQ(roundTrip(c.file), "") << c.what;

    // Mutations of the valid file with a fixed seed: any that fails is
    // printed as hex, to be kept above as a case.
    std::mt19937 random(20240506);
    const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    const double stamps[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             1e100, -1e100, 3e6, -7e5, 0.0, -0.0, day, 2958465.9999};
    const int32_t counts[] = {0, -1, 1, 2, 7199, 7200, 7201, INT32_MAX, INT32_MIN};
    int failures = 0;
    for (int round = 0; round < 400 && failures < 5; ++round) {
        QByteArray file = valid;
        for (int m = 1 + pick(3); m > 0; --m) {
            const int block = pick(5) * LevelSeriesHeader::kSize; // near a header, not always on one
            switch (pick(6)) {
            case 0: file[pick(int(file.size()))] = char(pick(256)); break;
            case 1:
                if (block + 16 <= file.size()) {
                    const double st = stamps[pick(std::size(stamps))];
                    std::memcpy(file.data() + block + 8, &st, 8);
                }
                break;
            case 2:
                if (block + 8 <= file.size()) {
                    const int32_t n = counts[pick(std::size(counts))];
                    std::memcpy(file.data() + block + 4, &n, 4);
                }
                break;
            case 3:
                if (block < file.size()) file[block] = char(pick(60));
                break;
            case 4: file += file.left(LevelSeriesHeader::kSize + pick(8)); break;
            case 5: file.truncate(pick(int(file.size()) + 1)); break;
            }
        }
        const std::string why = roundTrip(file);
        if (!why.empty()) {
            ++failures;
            ADD_FAILURE() << why << "\n" << file.toHex().toStdString();
        }
    }
}

TEST(LevelSeries, FileNamesAndColours)
{
    EXPECT_EQ(LevelFileName(QStringLiteral("/d/Dane"), QStringLiteral("abc.CE1"), kNow),
              QStringLiteral("/d/Dane/abc_2024.05.06.12.34.log"));
    EXPECT_TRUE(LevelFileName(QStringLiteral("/d/"), QString(), kNow).startsWith(QStringLiteral("/d/_")));
    EXPECT_EQ(LevelColour(127, false), QColor(Qt::black));
    EXPECT_EQ(LevelColour(0, false), QColor(255, 0, 0));
    EXPECT_EQ(LevelColour(0, true), QColor(0, 255, 255));
    EXPECT_EQ(LevelColour(70, true), QColor(0, 255, 255)) << "every level counts as 0 in the diagnostic mode";
    EXPECT_EQ(LevelColour(10, false), QColor(255, 128, 0));
    EXPECT_EQ(LevelColour(25, false), QColor(255, 255, 0));
    EXPECT_EQ(LevelColour(40, false), QColor(128, 255, 0));
    EXPECT_EQ(LevelColour(120, false), QColor(0, 255, 0));
}

struct Drawn {
    QImage image;
    LevelChartResult result;
};

Drawn Draw(const LevelSeriesSet& set, LevelChartView v, int width = 300, int height = 132)
{
    Drawn d{QImage(width, height, QImage::Format_RGB32), {}};
    d.image.fill(Qt::white);
    QPainter p(&d.image);
    d.result = PaintLevelChart(p, width, height, set, v);
    return d;
}

bool ColumnHas(const QImage& image, int x, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST(LevelChart, TheLineChartDrawsLevelsGapsAndMarks)
{
    LevelSeriesSet set;
    for (int i = 0; i < 100; ++i) set.AddLevelSample(0, i == 60 ? kNoLevel : 80, true, i == 50, kNow, 120);
    const LevelSeriesSet before = set;
    LevelChartView v;
    v.series = 0;
    const Drawn d = Draw(set, v);
    // h = 100: level 80 is drawn at y = 100 - 80 + 5 = 25, lime.
    const int newest = 300 - 2;
    EXPECT_EQ(d.image.pixelColor(newest, 25), QColor(0, 255, 0));
    EXPECT_FALSE(ColumnHas(d.image, newest, Qt::white)) << "the whole chart is painted";
    // Item k (sample k - 1) is drawn at x = width - (items - k): the gap at
    // sample 60 leaves its column without a line.
    const int gap = 300 - (101 - 61);
    EXPECT_FALSE(ColumnHas(d.image, gap, QColor(0, 255, 0)));
    EXPECT_TRUE(ColumnHas(d.image, gap + 2, QColor(0, 255, 0)));
    // The mark at sample 50: its time label in the bottom strip, aqua.
    const int mark = 300 - (101 - 51);
    bool label = false;
    for (int x = mark - 10; x < mark + 30; ++x)
        for (int y = 132 - 20; y < 132; ++y) label = label || d.image.pixelColor(x, y) == QColor(0, 255, 255);
    EXPECT_TRUE(label);
    EXPECT_EQ(d.result.drawnSamples, 100);
    // Painting changes nothing of the series.
    EXPECT_EQ(set.Series(0).samples, before.Series(0).samples);
}

TEST(LevelChart, BarsReferenceLinesAndTheLiveView)
{
    LevelSeriesSet set;
    for (int i = 0; i < 40; ++i) {
        set.AddLevelSample(2, 10, true, false, kNow, 120);
        set.AddLevelSample(48, i == 20 ? kNoLevel : 50, true, false, kNow, 120);
        set.AddLevelSample(49, 30, true, false, kNow, 120);
    }
    LevelChartView v;
    v.series = 2;
    v.chartType = 1;
    const Drawn bars = Draw(set, v);
    // A bar of level 10 is orange from h - 10 + 5 = 95 to the bottom area.
    EXPECT_EQ(bars.image.pixelColor(299, 100), QColor(255, 128, 0));
    EXPECT_EQ(bars.image.pixelColor(299, 50), QColor(Qt::black));
    v.chartType = 0;
    const Drawn lines = Draw(set, v);
    // The blue reference line at h - 50 + 7 = 57, the aqua one at 100 - 30 + 6 = 76.
    EXPECT_TRUE(ColumnHas(lines.image, 290, QColor(0, 0, 255)));
    EXPECT_EQ(lines.image.pixelColor(290, 57), QColor(0, 0, 255));
    EXPECT_EQ(lines.image.pixelColor(290, 76), QColor(0, 255, 255));
    // The live view draws series 50 in aqua.
    for (int i = 0; i < 100; ++i) set.AddLevelSample(kLiveSeries, 60, false, false, kNow, 0);
    v.diagnostic = true;
    const Drawn live = Draw(set, v);
    EXPECT_TRUE(ColumnHas(live.image, 280, QColor(0, 255, 255)));
    EXPECT_FALSE(ColumnHas(live.image, 280, QColor(0, 0, 255))) << "no reference lines in the live view";
    // Fewer than two items (a header and one sample) draw nothing but the
    // black ground.
    v = {};
    const Drawn empty = Draw(LevelSeriesSet{}, v);
    EXPECT_EQ(empty.image.pixelColor(150, 60), QColor(Qt::black));
    EXPECT_EQ(empty.result.drawnSamples, 0);
}

// The live view moves the drawn pixels left by the bytes received and draws
// only the new columns: what was drawn before stays, n pixels further left.
TEST(LevelChart, TheLiveViewShiftsWhatIsDrawnAndDrawsTheNewestSamples)
{
    LevelSeriesSet set;
    for (int i = 0; i < 100; ++i) set.AddLevelSample(kLiveSeries, 60, false, false, kNow, 0);
    LevelChartView v;
    v.diagnostic = true;
    QImage image(300, 132, QImage::Format_RGB32);
    {
        QPainter p(&image);
        PaintLevelChart(p, image.width(), image.height(), set, v);
    }
    const QColor marker(255, 0, 255), aqua(0, 255, 255), grid(0, 128, 0);
    image.setPixelColor(200, 10, marker);
    const QImage before = image;
    for (int i = 0; i < 5; ++i) set.AddLevelSample(kLiveSeries, i == 4 ? 20 : 40, false, i == 2, kNow, 0);
    int counter = 0;
    ScrollLiveChart(image, 5, counter, set);
    EXPECT_EQ(image.pixelColor(195, 10), marker) << "moved 5 pixels to the left";
    EXPECT_NE(image.pixelColor(200, 10), marker);
    for (int x = 0; x < 300 - 5 - 3; x += 7) // the line joins the newest 5 + 3 samples
        for (int y = 0; y < 132; y += 3) ASSERT_EQ(image.pixelColor(x, y), before.pixelColor(x + 5, y)) << x << "," << y;
    // The newest sample (20) at h - 20 + 5 = 85 at the right edge, the one
    // before (40) at 65; the marked one red.
    EXPECT_EQ(image.pixelColor(299, 85), aqua);
    EXPECT_TRUE(ColumnHas(image, 297, aqua));
    EXPECT_TRUE(ColumnHas(image, 297, QColor(Qt::red)) || ColumnHas(image, 298, QColor(Qt::red)));
    for (int x = 295; x < 300; ++x) EXPECT_FALSE(ColumnHas(image, x, grid)) << "no grid column before the 10th";
    EXPECT_EQ(counter, 5);
    ScrollLiveChart(image, 5, counter, set);
    EXPECT_EQ(image.pixelColor(190, 10), marker);
    EXPECT_TRUE(ColumnHas(image, 299, grid)) << "the 10th new column is a grid column";
    EXPECT_EQ(counter, 0);
    // Fewer than 50 items in the live series: the columns are cleared only.
    LevelSeriesSet few;
    for (int i = 0; i < 10; ++i) few.AddLevelSample(kLiveSeries, 60, false, false, kNow, 0);
    ScrollLiveChart(image, 3, counter, few);
    for (int x = 297; x < 300; ++x) EXPECT_FALSE(ColumnHas(image, x, aqua)) << x;
}

} // namespace

// The history status line: the series' stamp, then the span of the drawn
// samples at the sampling interval, cut to whole seconds.
TEST(LevelChart, TheHistoryStatusLineGivesTheStampAndTheDrawnSpan)
{
    LevelSeriesHeader header;
    header.stamp = DateTimeToDays(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0)));
    const QString stamp = ProgramLocale().toString(DaysToDateTime(header.stamp), QLocale::ShortFormat);
    struct Case {
        int samples, intervalMs;
        const char* span;
    };
    const Case cases[] = {
        {0, 12000, "0godz. 0min. 0sek."},
        {125, 12000, "0godz. 25min. 0sek."},   // 1500 s
        {3, 3300, "0godz. 0min. 9sek."},       // 9.9 s cut to 9
        {7199, 36000, "71godz. 59min. 24sek."}, // a full series at the longest interval
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelHistoryStatus(header, c.samples, c.intervalMs),
                  stamp + QStringLiteral(", na wykresie: ") + QString::fromUtf8(c.span))
            << c.samples << " x " << c.intervalMs;
}

// A level file that cannot be written says which and why, in the program's
// language (here the data folder's name is taken by a plain file).
TEST(LevelSeries, TheChartsSaveThatFailsSaysWhichFileAndWhy)
{
    test::ResetSharedState();
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("Dane"));
        WriteFile(notAFolder, "x");
        const QString keptFolder = DataDirectory;
        DataDirectory = notAFolder;
        test::MessageRecorder messages;
        TFormLVLST chart;
        chart.AddLevelSample(0, 60, true, false);
        EXPECT_FALSE(chart.BitBtn1Click(true));
        DataFileName.clear();
        DataDirectory = keptFolder;
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].kind, MsgKind::Error);
        const QString text = messages.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Wystąpił błąd zapisu pliku \"") + notAFolder + u'/'))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(".log\": część ścieżki nie jest folderem."))) << text.toStdString();
    }
    test::ResetSharedState();
}
