#pragma once
// One-process shards balanced by measured time.
//
// A test program that runs as several one-process shards (ctest's
// OneProcess.tests_<name>.<i>) gets ZELMONT_TEST_SHARDS (the count),
// ZELMONT_TEST_SHARD_INDEX (this shard) and ZELMONT_TEST_TIMES (a file of
// "<suite>.<test><TAB><seconds>" lines, the times a run of the suite
// measured). Every shard deals the program's tests out the same way: the
// longest first, each to the shard with the least time so far, a test the
// file does not know counted at the median of those it knows. Each test
// runs in exactly one shard, and a test added since the times were measured
// still lands where it keeps the shards even.
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace zel::test {

struct TimedTest {
    std::string name; // "Suite.Test"
    double seconds = 0; // measured; < 0 when not known
};

// The "<name><TAB><seconds>" lines of a times file; lines that do not parse
// and '#' comments are passed over.
std::map<std::string, double> ParseTestTimes(const QString& text);

// The shard (0..shards-1) of each test, in the order given.
std::vector<int> DealTestsToShards(const std::vector<TimedTest>& tests, int shards);

// Applied before the tests run: narrows gtest's filter to this shard's
// tests when the environment names a shard. Returns false (and says why on
// stderr) when the environment is malformed or the times file is missing.
bool ApplyTimedShardFromEnvironment();

} // namespace zel::test
