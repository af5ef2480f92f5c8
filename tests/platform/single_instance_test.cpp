#include "platform/single_instance.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace zel {
namespace {

// Child side of the cross-process cases: takes the lock named by the
// environment, reports it, then either holds it until its input closes or
// ends without releasing it (as a crashed copy would).
TEST(SingleInstanceChild, HoldLock)
{
    const QByteArray folder = qgetenv("ZELMONT_LOCK_CHILD");
    if (folder.isEmpty()) GTEST_SKIP() << "helper of the cross-process cases";
    auto* lock = new SingleInstanceLock(QStringLiteral("zelmont"), QString::fromLocal8Bit(folder));
    std::printf(lock->TryAcquire() ? "locked\n" : "refused\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("ZELMONT_LOCK_CHILD_CRASH")) ::_exit(0);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    delete lock;
}

// Starts a child copy holding the lock in the folder; returns its first line.
QByteArray StartHolder(QProcess& p, const QString& folder, bool crash)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMONT_LOCK_CHILD"), folder);
    if (crash) env.insert(QStringLiteral("ZELMONT_LOCK_CHILD_CRASH"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceChild.HoldLock")});
    if (!p.waitForStarted(10000)) return {};
    // Skip gtest's own banner lines up to the child's answer.
    QByteArray out;
    for (;;) {
        for (const QByteArray& line : out.split('\n'))
            if (line == "locked" || line == "refused") return line;
        if (!p.waitForReadyRead(20000)) return out;
        out += p.readAllStandardOutput();
    }
}

TEST(SingleInstance, SecondUserInTheSameProcessIsRefusedUntilTheFirstReleases)
{
    QTemporaryDir dir;
    SingleInstanceLock first(QStringLiteral("zelmont"), dir.path());
    SingleInstanceLock second(QStringLiteral("zelmont"), dir.path());
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(QFile::exists(first.FilePath()));
    EXPECT_FALSE(second.TryAcquire());
    first.Release();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(SingleInstance, RunningCopyInAnotherProcessKeepsItsLock)
{
    QTemporaryDir dir;
    QProcess holder;
    ASSERT_EQ(StartHolder(holder, dir.path(), false), QByteArray("locked"));
    SingleInstanceLock mine(QStringLiteral("zelmont"), dir.path());
    EXPECT_FALSE(mine.TryAcquire());
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_TRUE(mine.TryAcquire());
}

TEST(SingleInstance, LockLeftByACrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    QProcess crashed;
    ASSERT_EQ(StartHolder(crashed, dir.path(), true), QByteArray("locked"));
    ASSERT_TRUE(crashed.waitForFinished(20000));
    SingleInstanceLock mine(QStringLiteral("zelmont"), dir.path());
    ASSERT_TRUE(QFile::exists(mine.FilePath())) << "the crashed copy left its lock file";
    EXPECT_TRUE(mine.TryAcquire());
}

} // namespace
} // namespace zel
