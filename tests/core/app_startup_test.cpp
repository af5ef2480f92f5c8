/*
 * Drives program start from the joining of the units to the refusal of a second copy. The fixture
 * tests run in-process on the program's own globals and hooks: a test replaces a hook or sets a
 * global, creates the permanent forms and calls IdleTick by hand, where the first call does the
 * login. Since that state is shared by the whole test binary, the fixture resets it before and
 * after each test. The last test instead starts the built program as a child process and competes
 * with it for one lock.
 */
#include "core/app_startup.h"
#include "core/comm_commands.h"
#include "core/data_files.h"
#include "core/file_commands.h"
#include "core/globals.h"
#include "core/login_dialog.h"
#include "core/main_window.h"
#include "core/splash_window.h"
#include "core/window_tools.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zel {
namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetHooks();
        SetSoundSink([](const QString&) {});
    }
    void TearDown() override
    {
        // Form1 is null when a test made no forms or has destroyed them itself, so the forms are
        // taken down only when they still exist.
        if (Form1) DestroyPermanentForms();
        delete FormSplash;
        FormSplash = nullptr;
        ResetHooks();
        ResetGlobals();
        SetSoundSink({});
    }
};

TEST_F(StartupTest, JoinUnitsGivesTheDataFilesTheOpenDataSetAndTheHooksTheReadFlag)
{
    // The hook is asked before JoinUnits has run and follows the global at each call, so flipping
    // UnsavedRead shows at once.
    EXPECT_FALSE(Hooks().UnsavedRead());
    UnsavedRead = true;
    EXPECT_TRUE(Hooks().UnsavedRead());
    UnsavedRead = false;

    ResetFileCommands();
    // With no source set the name reads empty although DataFileName is already filled, so the name
    // seen after JoinUnits can only come from the joining.
    SetDataFileNameSource(nullptr);
    DataFileName = QStringLiteral("Sklep.C04");
    EXPECT_EQ(OpenDataFileName(), QString());
    JoinUnits();
    EXPECT_EQ(OpenDataFileName(), QStringLiteral("Sklep.C04"));
    EXPECT_EQ(Hooks().DataFileName(), QStringLiteral("Sklep.C04"));

    SetDataFileNameSource(nullptr);
    SetDataSetFolderSource(nullptr);
    SetFileMenuHooks(nullptr, nullptr);
    ResetFileCommands();
}

TEST_F(StartupTest, PermanentFormsAreCreatedInTheirOrderMainWindowFirst)
{
    TForm1* main = CreatePermanentForms();
    ASSERT_EQ(main, Form1);
    // The main window is not its own child, so it is put in by hand; the 25 classes are TForm1 and
    // 24 dialogs. Qt lists children in the order they were added, which makes this a check of the
    // creation order too.
    QStringList classes{QStringLiteral("TForm1")};
    for (QObject* child : main->children())
        if (auto* d = qobject_cast<QDialog*>(child); d && d->objectName() != QLatin1String("OpenDialog1") &&
                                                    d->objectName() != QLatin1String("SaveDialog1"))
            classes << QString::fromLatin1(d->metaObject()->className()).remove(QStringLiteral("zel::"));
    EXPECT_EQ(classes, PermanentFormClasses());
    EXPECT_EQ(classes.size(), 25);
    EXPECT_NE(FormHaslo, nullptr);
    DestroyPermanentForms();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(FormHaslo, nullptr);
}

TEST_F(StartupTest, FirstIdleClosesTheSplashLogsInAndOpensANewLargestFamilyDataSet)
{
    int asked = 0;
    // The stub calls IdleTick from inside the login. If that nested call asked again, the stub
    // would recurse without end; the returned 3 must end up in LoggedUser.
    Hooks().AskPassword = [&] {
        ++asked;
        // Idle calls while the dialog is up return at once.
        Form1->IdleTick();
        return 3;
    };
    FormSplash = new TFormSplash;
    FormSplash->show();
    TForm1* main = CreatePermanentForms();
    EXPECT_EQ(LoggedUser, -1);
    main->IdleTick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LoggedUser, 3);
    EXPECT_EQ(FormSplash, nullptr);
    main->IdleTick();
    EXPECT_EQ(asked, 1) << "the login runs once";
}

TEST_F(StartupTest, FailedLoginEndsTheProgramWithoutStoringAnything)
{
    int writes = 0;
    Hooks().AskPassword = [] { return -1; };
    Hooks().WriteConfig = [&] { ++writes; };
    TForm1* main = CreatePermanentForms();
    main->show();
    test::MessageRecorder rec(MsgResult::Yes);
    main->IdleTick();
    EXPECT_TRUE(main->Closing());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(rec.Messages().empty()) << "no closing question";
    Registry reg(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
    EXPECT_FALSE(reg.ValueExists(ProgramBaseName()));
}

TEST_F(StartupTest, SplashShowsVersionBuildDateAndTime)
{
    TFormSplash s;
    EXPECT_TRUE(s.Label1->text().startsWith(QStringLiteral("Wersja: ")));
    const QString stamp = BuildStamp();
    // The slices below rest on this length: 10 characters of date, one separator, 8 of time from
    // index 11, 19 in all.
    ASSERT_EQ(stamp.size(), 19);
    EXPECT_EQ(s.Label2->text(), SplashOwnerText(QStringLiteral("PL")) + stamp.left(10) + u' ');
    EXPECT_EQ(s.Label4->text(), stamp.mid(11, 8) + u' ');
    EXPECT_TRUE(s.Label3->text().contains(QStringLiteral("central alarmowych")));
    EXPECT_EQ(s.size(), QSize(298, 210));
    s.show();
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
}

// A second start while the program runs: the running copy holds the lock in
// its runtime folder and the start check of another copy refuses.
TEST(ProgramStart, SecondStartWhileTheFirstRunsIsRefused)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont");
    if (!QFile::exists(program)) GTEST_SKIP() << "program not built";
    QTemporaryDir home;
    const QString run = home.path() + QStringLiteral("/run");
    QDir().mkpath(run);
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lockFile = run + QStringLiteral("/zelmont.lock");
    // An early exit ends the wait as well, so a failed start is reported at once with its error
    // output instead of after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lockFile) || first.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    // Same name and folder as the child's lock, but held from the test's process, so the two
    // really compete.
    SingleInstanceLock second(QStringLiteral("zelmont"), run);
    test::MessageRecorder rec;
    EXPECT_FALSE(StartCheck(QStringLiteral("PL"), second, 24, QStringLiteral("zelmont")));
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_TRUE(rec.Messages()[0].text.endsWith(QStringLiteral("jest już uruchomiony")));
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy is untouched";
    first.kill();
    first.waitForFinished(10000);
}

} // namespace
} // namespace zel
