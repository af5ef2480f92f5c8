#pragma once
// The radio level chart's series without its window: 51 series (0..47 the
// device slots, 48 and 49 the base's reference levels, 50 the live stream),
// each a LevelSeriesHeader and at most 7199 one-byte samples; the level
// files that store them; the colour of a level. Widget-free.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace zel {

inline constexpr int kLevelSeries = 51;
inline constexpr int kLiveSeries = 50;
inline constexpr int kMaxSeriesItems = 7200; // header + samples
inline constexpr uint8_t kNoLevel = 127;

struct LevelSeriesHeader {
    uint8_t series = 0;
    int32_t count = 0;      // samples + 1 in memory; samples in a file
    double stamp = 0;       // days since 30 December 1899
    uint16_t interval = 0;  // tenths of a second
    static constexpr int kSize = 24;
    void Write(uint8_t* out) const;
    static LevelSeriesHeader Read(const uint8_t* in);
};

double DateTimeToDays(const QDateTime& t);
// True for a stamp the chart can show: a finite day count of the years 1 to
// 9999. DaysToDateTime gives an invalid date-time for any other.
bool LevelStampHoldable(double days);
QDateTime DaysToDateTime(double days);

struct LevelSeriesList {
    bool present = false; // a header exists
    LevelSeriesHeader header;
    std::vector<uint8_t> samples;
    int Items() const { return present ? int(samples.size()) + 1 : 0; }
};

class LevelSeriesSet {
public:
    // Appends a sample (value 0..127, bit 7 = mark).
    void AddLevelSample(int series, int value, bool restamp, bool mark, const QDateTime& now, int intervalTenths);
    void ClearLevelSeries();
    void ClearSeries(int series);
    const LevelSeriesList& Series(int i) const { return series_[i]; }
    // False with the system's error number in *error when it cannot be written.
    bool SaveLevelFile(const QString& path, int* error = nullptr) const;
    // False when the file cannot be opened or read, or when a series it
    // holds carries a stamp the chart cannot show: then the series stay as
    // they were. A damaged file keeps the blocks before the damage; a block
    // that brings no sample ends the loading and joins nothing (a file
    // saved from what was loaded opens as the same series). *interval: the
    // last valid interval of series 0..49 (1..360 tenths), untouched when
    // none or when the file is refused. *error: the system's error number
    // of a file that cannot be opened or read, else 0.
    bool LoadLevelFile(const QString& path, int* interval, int* error = nullptr);

private:
    std::array<LevelSeriesList, kLevelSeries> series_;
};

// Colour of a level percent (diagnostic: 0 is aqua, everything else as 0).
QColor LevelColour(int v, bool diagnostic);
// The automatic level file's name: data directory + name without extension
// + "_" + the date and time digits.
QString LevelFileName(const QString& folder, const QString& dataFileName, const QDateTime& now);

} // namespace zel
