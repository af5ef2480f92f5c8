// Entry of every test program: a private home, the offscreen platform, the
// program's format profile and string table, a QApplication, then the tests.
#include "core/format_profile.h"
#include "core/string_table.h"
#include "platform/registry.h"
#include "test_hygiene.h"
#include "test_shards.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace zel::test {
namespace {
// Points at the QTemporaryDir on main's stack, so it is set only while that object lives;
// TestHome() gives an empty string when it is null.
QTemporaryDir* g_home = nullptr;
}
QString TestHome() { return g_home ? g_home->path() : QString(); }
} // namespace zel::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Needs the filter that InitGoogleTest has just parsed, since a filter other than "*" turns
    // sharding off.
    if (!zel::test::ApplyTimedShardFromEnvironment()) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // Declared before the QApplication, so it is destroyed after it and the directory outlasts the
    // application.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zelmont-test-XXXXXX"));
    zel::test::g_home = &home;
    const QByteArray h = QFile::encodeName(home.path());
    // These must be set before the QApplication is built, and child processes inherit them.
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_DATA_HOME", h + "/data");
    qputenv("XDG_RUNTIME_DIR", h + "/run");
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QApplication app(argc, argv);
    zel::Registry::SetFilePathForTests(home.path() + QStringLiteral("/config/Dravo/zelmont.ini"));

    QString why;
    if (!zel::LoadProgramFormatProfile(&why)) {
        std::fprintf(stderr, "format profile: %s\n", qPrintable(why));
        return 2;
    }
    if (!zel::LoadBuiltInStringTable(&why)) {
        std::fprintf(stderr, "string table: %s\n", qPrintable(why));
        return 2;
    }
    // Comes after SetFilePathForTests, because the listener's LeftoverCheck reads the settings
    // file when it is constructed and keeps that as its reference.
    zel::test::InstallTestHygiene();
    const int rc = RUN_ALL_TESTS();
    zel::test::g_home = nullptr;
    return rc;
}
