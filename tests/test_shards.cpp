/*
 * Narrows one process's gtest filter to its share of the tests. The times file becomes a map from
 * test name to seconds, the registered tests are paired with it, and a greedy deal gives each a
 * shard number. No process talks to another: the shares fit together only because each one
 * computes the same deal from the same tests, times and shard count.
 */
#include "test_shards.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace zel::test {

std::map<std::string, double> ParseTestTimes(const QString& text)
{
    std::map<std::string, double> times;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() != 2) continue;
        bool ok = false;
        const double s = cols[1].toDouble(&ok);
        // Negative times are dropped because the deal reads them as unknown. If a name occurs
        // twice, the later line wins.
        if (!ok || s < 0) continue;
        times[cols[0].trimmed().toStdString()] = s;
    }
    return times;
}

// For example, times 5, 4, 3, 3 over two shards: 5 goes to shard 0, 4 to shard 1, the first 3 to
// shard 1 (4 < 5, now 7), the last to shard 0 (5 < 7), ending at 8 and 7.
std::vector<int> DealTestsToShards(const std::vector<TimedTest>& tests, int shards)
{
    std::vector<int> shardOf(tests.size(), 0);
    if (shards <= 1 || tests.empty()) return shardOf;

    std::vector<double> known;
    for (const TimedTest& t : tests)
        if (t.seconds >= 0) known.push_back(t.seconds);
    // Used when no time is known: all tests then weigh the same and are dealt in turn by name.
    double guess = 1.0;
    if (!known.empty()) {
        std::sort(known.begin(), known.end());
        // With an even count this is the upper middle value: 1, 2, 4, 9 gives 4.
        guess = known[known.size() / 2];
    }
    auto estimate = [&](const TimedTest& t) { return t.seconds >= 0 ? t.seconds : guess; };

    std::vector<size_t> order(tests.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Longest first; equal times by name, so that every shard deals alike.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double ea = estimate(tests[a]), eb = estimate(tests[b]);
        if (ea != eb) return ea > eb;
        return tests[a].name < tests[b].name;
    });
    std::vector<double> load(static_cast<size_t>(shards), 0.0);
    for (size_t k : order) {
        // min_element returns the first smallest load, so ties go to the lowest shard number.
        const size_t s = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        shardOf[k] = static_cast<int>(s);
        load[s] += estimate(tests[k]);
    }
    return shardOf;
}

bool ApplyTimedShardFromEnvironment()
{
    if (!qEnvironmentVariableIsSet("ZELMONT_TEST_SHARDS")) return true;
    // A program the tests start again with a filter of its own (a child of
    // a cross-process case) runs what it was asked: the shard is its
    // parent's, and its own children do not see it.
    const QByteArray timesPath = qgetenv("ZELMONT_TEST_TIMES");
    // Copied before the variables are unset, and unset before the filter check, so children see
    // none of them on either path.
    const QByteArray countText = qgetenv("ZELMONT_TEST_SHARDS"), indexText = qgetenv("ZELMONT_TEST_SHARD_INDEX");
    qunsetenv("ZELMONT_TEST_SHARDS");
    qunsetenv("ZELMONT_TEST_SHARD_INDEX");
    qunsetenv("ZELMONT_TEST_TIMES");
    qunsetenv("GTEST_OUTPUT"); // the shard's report is its own
    if (GTEST_FLAG_GET(filter) != "*") return true;
    bool okCount = false, okIndex = false;
    const int shards = countText.toInt(&okCount);
    const int index = indexText.toInt(&okIndex);
    if (!okCount || !okIndex || shards < 1 || index < 0 || index >= shards) {
        std::fprintf(stderr, "ZELMONT_TEST_SHARDS / ZELMONT_TEST_SHARD_INDEX: no valid shard\n");
        return false;
    }
    QFile f(QString::fromLocal8Bit(timesPath));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ZELMONT_TEST_TIMES: cannot read \"%s\"\n", qPrintable(f.fileName()));
        return false;
    }
    const std::map<std::string, double> times = ParseTestTimes(QString::fromUtf8(f.readAll()));

    std::vector<TimedTest> tests;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            std::string name = std::string(suite.name()) + "." + info.name();
            const auto it = times.find(name);
            // The lookup is done beforehand because the name is moved from here.
            tests.push_back({std::move(name), it == times.end() ? -1.0 : it->second});
        }
    }
    const std::vector<int> shardOf = DealTestsToShards(tests, shards);
    std::string filter;
    for (size_t k = 0; k < tests.size(); ++k) {
        // Relies on shardOf keeping the order of tests, not the sorted order of the deal.
        if (shardOf[k] != index) continue;
        if (!filter.empty()) filter += ':';
        filter += tests[k].name;
    }
    // A shard with no test at all (more shards than tests) runs nothing.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return true;
}

} // namespace zel::test
