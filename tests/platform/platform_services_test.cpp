/*
 * Checks sounds, help topics, the folder browser and screen settings by putting functions of its
 * own where the program would play, open or ask. These replacements record or answer each request,
 * and stay set until an empty function is passed, so each test clears what it set. The help tests
 * also point the program folder at a temporary one, where a topic is turned into a file path and
 * then into a URL. Only the screen checks use the real desktop.
 */
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/screen.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zel {
namespace {

// Collects the sounds asked for while it lives. The sink holds a pointer to this object, so the
// destructor must remove it before the list is gone; an empty name stands for the plain beep.
struct SoundLog {
    QStringList played;
    SoundLog()
    {
        SetSoundSink([this](const QString& n) { played << (n.isEmpty() ? QStringLiteral("<beep>") : n); });
    }
    ~SoundLog() { SetSoundSink({}); }
};

TEST(Sounds, NamesMatchRegardlessOfCaseAndUnknownNamesPlayNothing)
{
    SoundLog log;
    EXPECT_TRUE(PlayWaveResource(QStringLiteral("Ding")));
    EXPECT_TRUE(PlayWaveResource(QStringLiteral("tududu")));
    EXPECT_TRUE(PlayWaveResource(QStringLiteral("Wop")));
    EXPECT_TRUE(PlayWaveResource(QStringLiteral("RING")));
    EXPECT_FALSE(PlayWaveResource(QStringLiteral("TrTr")));
    // The sink gets names in capitals however they were asked for, and the unknown one never
    // reaches it.
    EXPECT_EQ(log.played, QStringList({"DING", "TUDUDU", "WOP", "RING"}));
    PlaySoundOrBeep(QStringLiteral("TrTr"));
    EXPECT_EQ(log.played.last(), QStringLiteral("<beep>"));
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(dir.path()));
        SetUrlOpenerForTests([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    // Runs before the members are destroyed, so the opener is gone before the list it writes to.
    void TearDown() override
    {
        qunsetenv("ZELMONT_PROGRAM_DIR");
        SetUrlOpenerForTests({});
    }
    QTemporaryDir dir;
    QList<QUrl> opened;
};

TEST_F(HelpTest, TopicOpensTheHtmlFileAtItsContext)
{
    QDir().mkpath(dir.path() + QStringLiteral("/help"));
    // An empty file is enough, as only its presence counts here.
    QFile f(dir.path() + QStringLiteral("/help/Zelmont.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(HelpFilePath(QStringLiteral("Zelmont.hlp")), dir.path() + QStringLiteral("/help/Zelmont.html"));
    QString path;
    ASSERT_EQ(OpenHelpTopic(QStringLiteral("Zelmont.hlp"), 10, {}, &path), HelpOpened::Shown);
    EXPECT_EQ(path, f.fileName());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), f.fileName());
    // The context number travels as the fragment of the URL, after the file's path.
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("10"));
}

// A file that is not there is not handed to the desktop; one that is there
// but that the desktop has no program for is told apart from it.
TEST_F(HelpTest, AMissingFileAndAMissingProgramAreToldApart)
{
    QString path;
    EXPECT_EQ(OpenHelpTopic(QStringLiteral("Pernot.hlp"), 3, {}, &path), HelpOpened::FileMissing);
    EXPECT_TRUE(opened.isEmpty());
    // The path is filled in although nothing was opened.
    EXPECT_EQ(path, dir.path() + QStringLiteral("/help/Pernot.html"));

    QDir().mkpath(dir.path() + QStringLiteral("/help"));
    QFile f(dir.path() + QStringLiteral("/help/Pernot.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Records the URL but reports failure, as a desktop without a suitable program does.
    SetUrlOpenerForTests([this](const QUrl& u) {
        opened << u;
        return false;
    });
    EXPECT_EQ(OpenHelpTopic(QStringLiteral("Pernot.hlp"), 3, {}, &path), HelpOpened::NoProgram);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(path, f.fileName());
}

TEST(PlatformServices, FolderBrowserAndScreen)
{
    SetFolderBrowserHook([](const QString& title) { return title == QStringLiteral("Katalog") ? QStringLiteral("/tmp") : QString(); });
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Katalog")), QStringLiteral("/tmp"));
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("inny")), QString());
    SetFolderBrowserHook({});
    EXPECT_GE(ColorDepth(nullptr), 8);
    EXPECT_FALSE(DesktopRect().isEmpty());
    // This setting outlasts the test, so the value found is kept and put back; a failed EXPECT
    // does not stop the test before that.
    const bool was = GetWindowAnimation();
    SetWindowAnimation(!was);
    EXPECT_EQ(GetWindowAnimation(), !was);
    SetWindowAnimation(was);
}

} // namespace
} // namespace zel
