// The check every test program runs after each test: it sees what a test
// leaves for the next one, and clears it so that one fault fails one test.
#include "core/config.h"
#include "core/globals.h"
#include "test_hygiene.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace zel {
namespace {

bool Mentions(const QStringList& found, const QString& part)
{
    for (const QString& f : found)
        if (f.contains(part)) return true;
    return false;
}

TEST(TestIsolation, WindowsTimersQueuedCallsAndSharedStateAreFoundAndCleared)
{
    test::LeftoverCheck check;
    EXPECT_TRUE(check.Find().isEmpty());

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("Forgotten"));
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("StillRunning"));
    timer->start(60000);
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QObject gone;
    QTimer::singleShot(60000, &gone, [] {}); // a delayed call still pending when the test ends
    CommState = csSessionRead;
    RsPortSettings.Open = 1;

    const QStringList found = check.Find();
    EXPECT_TRUE(Mentions(found, QStringLiteral("a window QWidget(Forgotten)"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(Mentions(found, QStringLiteral("a running timer on QTimer(StillRunning)")));
    EXPECT_TRUE(Mentions(found, QStringLiteral("1 queued call(s)")));
    EXPECT_TRUE(Mentions(found, QStringLiteral("a running timer on QSingleShotTimer")));
    EXPECT_TRUE(Mentions(found, QStringLiteral("CommState")));
    EXPECT_TRUE(Mentions(found, QStringLiteral("RsPortSettings")));
    EXPECT_FALSE(ran) << "a call queued by a finished test never runs";

    check.Clear();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(timer->isActive());
    delete timer;
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_TRUE(check.Find().isEmpty());
}

TEST(TestIsolation, ACallQueuedOnAnObjectOfTheTestDiesWithIt)
{
    test::LeftoverCheck check;
    bool ran = false;
    {
        QObject owner;
        QTimer::singleShot(0, &owner, [&ran] { ran = true; });
    }
    EXPECT_TRUE(check.Find().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace zel
