/*
 * Keeps the level series in memory and turns them into files and back. A level file is a plain run
 * of blocks, each a 24-byte header followed by its samples, one byte each, with nothing before or
 * between them. A present series holds at least one sample: AddLevelSample appends one at once,
 * and LoadLevelFile stops at a block without any. Saving and loading depend on the header's Write
 * and Read using the same byte positions.
 */
#include "modules/level_series.h"

#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace zel {

namespace {
// Day 0 of the stamps; 1.5 is noon on the following day. kFirstDay and kEndDay are computed from
// it at start-up, so it must stay defined above them.
const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));
constexpr double kMsPerDay = 86400000.0;
// The first day of the year 1 and the first day after 9999, as day counts.
const double kFirstDay = double(kEpoch.date().daysTo(QDate(1, 1, 1)));
const double kEndDay = double(kEpoch.date().daysTo(QDate(10000, 1, 1)));
} // namespace

double DateTimeToDays(const QDateTime& t) { return double(kEpoch.msecsTo(t)) / kMsPerDay; }

bool LevelStampHoldable(double days) { return std::isfinite(days) && days >= kFirstDay && days < kEndDay; }

QDateTime DaysToDateTime(double days)
{
    if (!LevelStampHoldable(days)) return {};
    // The range check above keeps the product well inside 64 bits. Rounding matters because a
    // fraction of a day rarely holds a millisecond exactly, and cutting it off could lose one.
    return kEpoch.addMSecs(std::llround(days * kMsPerDay));
}

// Puts series at byte 0, count at 4, stamp at 8 and interval at 16, in the machine's byte order.
// The other bytes are zeroed, and out must have room for kSize bytes.
void LevelSeriesHeader::Write(uint8_t* out) const
{
    std::memset(out, 0, kSize);
    out[0] = series;
    std::memcpy(out + 4, &count, 4);
    std::memcpy(out + 8, &stamp, 8);
    std::memcpy(out + 16, &interval, 2);
}

// Copies field by field because a header follows any number of sample bytes and may start at an
// unaligned address.
LevelSeriesHeader LevelSeriesHeader::Read(const uint8_t* in)
{
    LevelSeriesHeader h;
    h.series = in[0];
    std::memcpy(&h.count, in + 4, 4);
    std::memcpy(&h.stamp, in + 8, 8);
    std::memcpy(&h.interval, in + 16, 2);
    return h;
}

// A series out of range is ignored. The first sample creates the header with interval 0; later
// ones change the header only with restamp, which moves its time to the newest sample.
void LevelSeriesSet::AddLevelSample(int series, int value, bool restamp, bool mark, const QDateTime& now,
                                    int intervalTenths)
{
    if (series < 0 || series >= kLevelSeries) return;
    LevelSeriesList& s = series_[series];
    if (!s.present) {
        s.present = true;
        s.header = {};
        s.header.series = uint8_t(series);
        s.header.count = 1;
        s.header.stamp = DateTimeToDays(now);
    } else if (restamp) {
        s.header.series = uint8_t(series);
        s.header.count = int32_t(s.samples.size()) + 1;
        s.header.stamp = DateTimeToDays(now);
        s.header.interval = uint16_t(intervalTenths);
    }
    // The low 7 bits hold the value and the top bit the mark: 45 with a mark is stored as 173.
    // Beyond 7199 samples the oldest go, which at 12 seconds each is just under 24 hours.
    s.samples.push_back(uint8_t((value & 0x7F) | (mark ? 0x80 : 0)));
    while (s.Items() > kMaxSeriesItems) s.samples.erase(s.samples.begin());
}

void LevelSeriesSet::ClearSeries(int series)
{
    if (series < 0 || series >= kLevelSeries) return;
    series_[series] = {};
}

void LevelSeriesSet::ClearLevelSeries()
{
    for (auto& s : series_) s = {};
}

bool LevelSeriesSet::SaveLevelFile(const QString& path, int* error) const
{
    QByteArray bytes;
    for (const LevelSeriesList& s : series_) {
        if (!s.present) continue;
        LevelSeriesHeader h = s.header;
        // The count in a file must be the number of sample bytes that follow, so it is taken from
        // the vector and not from the header in memory.
        h.count = int32_t(s.samples.size());
        uint8_t raw[LevelSeriesHeader::kSize];
        h.Write(raw);
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
        bytes.append(reinterpret_cast<const char*>(s.samples.data()), qsizetype(s.samples.size()));
    }
    return WritePrivateFile(path, bytes, error);
}

bool LevelSeriesSet::LoadLevelFile(const QString& path, int* interval, int* error)
{
    if (error) *error = 0;
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = FileErrorNumber(f);
        return false;
    }
    errno = 0;
    const QByteArray bytes = f.readAll();
    // readAll() also returns bytes after a failure, so only the error state tells a partial read
    // from a whole one.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = FileErrorNumber(f);
        return false;
    }
    // Read into a set of its own: a refused file leaves the series shown.
    std::array<LevelSeriesList, kLevelSeries> loaded;
    int loadedInterval = -1;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    qsizetype at = 0;
    while (bytes.size() - at >= LevelSeriesHeader::kSize) {
        const LevelSeriesHeader h = LevelSeriesHeader::Read(p + at);
        at += LevelSeriesHeader::kSize;
        // An unknown series or too large a count ends the loading but keeps the blocks before it.
        if (h.series >= kLevelSeries || h.count > kMaxSeriesItems) break;
        // A block that brings no sample (it counts none, or the file ends
        // after its header) ends the loading and joins nothing: a header
        // alone could not be saved so that it opens again.
        const qsizetype n = std::min<qsizetype>(std::max(h.count, 0), bytes.size() - at);
        if (n == 0) break;
        // Refuses the whole file, including good blocks already read, and leaves *error at 0.
        if (!LevelStampHoldable(h.stamp)) return false;
        LevelSeriesList& s = loaded[h.series];
        // When a series appears twice, the later block replaces the earlier one.
        s = {};
        s.present = true;
        s.header = h;
        // Only an interval the sampling timer can take is applied.
        if (h.series < kLiveSeries && h.interval >= 1 && h.interval <= 360) loadedInterval = h.interval;
        s.samples.assign(p + at, p + at + n);
        while (s.Items() > kMaxSeriesItems) s.samples.erase(s.samples.begin());
        // The count of what was read, as a save writes it.
        s.header.count = int32_t(s.samples.size());
        at += n;
        if (n < h.count) break; // the file ends early
    }
    // Replaces all series at once, so those missing from the file become empty. An empty file also
    // succeeds and clears everything.
    series_ = loaded;
    if (interval && loadedInterval > 0) *interval = loadedInterval;
    return true;
}

QColor LevelColour(int v, bool diagnostic)
{
    v = diagnostic ? 0 : (v & 0x7F);
    // Must come before the limit to 100, or "no level" (127) would be shown as a full green level.
    // The mark bit is already gone: 173 becomes 45, which is yellow-green.
    if (v == kNoLevel) return Qt::black;
    v = std::min(v, 100);
    if (v == 0) return diagnostic ? QColor(0, 255, 255) : QColor(255, 0, 0);
    if (v < 20) return QColor(255, 128, 0);
    if (v < 30) return QColor(255, 255, 0);
    if (v < 50) return QColor(128, 255, 0);
    return QColor(0, 255, 0);
}

QString LevelFileName(const QString& folder, const QString& dataFileName, const QDateTime& now)
{
    // Non-digits become dots, since colons are not allowed in Windows file names, and the seconds
    // are cut: 14:07:09 ends as 14.07. Two saves within one minute therefore get the same name.
    QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (QChar& c : stamp)
        if (!c.isDigit()) c = u'.';
    stamp.chop(3);
    QString base = dataFileName.isEmpty() ? QString() : QFileInfo(dataFileName).completeBaseName();
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir + base + u'_' + stamp + QStringLiteral(".log");
}

} // namespace zel
