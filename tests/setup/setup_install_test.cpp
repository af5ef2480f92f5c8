// The installer: an installation into a temporary folder (the files, the
// language value, the shortcuts and their quoting), a refused licence, a
// hostile file list, an installation over an existing one with the user's
// files, a failed unpack.
#include "setup/setup_install.h"
#include "setup/setup_shortcuts.h"
#include "setup/setup_window.h"
#include "map_payload.h"
#include "test_support.h"

#include "core/language_module.h"
#include "platform/registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using namespace zel;
using namespace zel::setup;

namespace {

using zel::setup::test::MapPayload;

const QString kPrd = QStringLiteral("dane\\Halk - kody monitorowania.prd");

std::vector<std::pair<QString, QByteArray>> Release(const QByteArray& mark)
{
    return {{QStringLiteral("halkv4.wzr"), "template " + mark},
            {QStringLiteral("zelmont.profile"), "profile " + mark},
            {QStringLiteral("help\\Zelmont.html"), "<html>pl</html>"},
            {QStringLiteral("help/ru/Zelmonte/1000.html"), "<html>ru</html>"},
            {kPrd, "codes " + mark},
            {QStringLiteral("lang/zelmont.en"), "[strings]\n65272\tEN\n"},
            {QStringLiteral("lang/zelmont.ru"), "[strings]\n65272\tRU\n"},
            {QStringLiteral("zelmont"), "program " + mark}};
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QStringList FilesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct SetupTest : ::testing::Test {
    QTemporaryDir root;
    // A folder whose name needs quoting in a desktop entry.
    QString target, data;
    void SetUp() override
    {
        target = root.path() + QStringLiteral("/Dravo \"Zel\" $HOME `x` 100% \\ mont");
        data = root.path() + QStringLiteral("/Dane");
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_TRUE(QDir().mkpath(data));
    }
    void TearDown() override
    {
        SelectLanguageModule(target + QStringLiteral("/zelmont"), QString());
        Registry(Registry::FullKey{QStringLiteral("Software\\Dravo\\zelmont")}).DeleteValue(QStringLiteral("DataPath"));
        QDir(DesktopFolder()).removeRecursively();
        QDir(MenuFolder(QString())).removeRecursively();
    }
    InstallResult Run(const Payload& p, SetupLanguage lang = SetupLanguage::Russian, const QString& dest = {})
    {
        return Install({dest.isEmpty() ? target : dest, lang, data}, p);
    }
    QString LanguageValue() const { return SelectedLanguageModule(QFileInfo(target).canonicalFilePath() + QStringLiteral("/zelmont")); }
};

TEST_F(SetupTest, InstallsTheFilesTheChosenModuleAndItsValue)
{
    struct Case {
        SetupLanguage lang;
        const char* active;
        const char* gone;
    };
    for (const Case& c : {Case{SetupLanguage::Russian, "RU", "lang/zelmont.en"}, Case{SetupLanguage::English, "EN", "lang/zelmont.ru"}}) {
        SCOPED_TRACE(c.active);
        int lastDone = 0, count = 0;
        // The target folder given with a trailing separator is the same folder.
        const InstallResult r = Install({target + QStringLiteral("/"), c.lang, data}, MapPayload(Release("1")),
                                        [&](int done, int n) {
                                            lastDone = done;
                                            count = n;
                                        });
        ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
        EXPECT_EQ(r.version, QStringLiteral("1.00.27"));
        EXPECT_EQ(lastDone, 8);
        EXPECT_EQ(count, 8);
        EXPECT_EQ(FilesBelow(target), QStringList({"halkv4.wzr", "help/Zelmont.html", "help/ru/Zelmonte/1000.html",
                                                   "lang/zelmont.lng", "zelmont", "zelmont.profile"}))
            << "\"\\\" became \"/\"; neither the other module, the list nor the unpacking folder remains";
        EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")), QByteArray("program 1"));
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/zelmont")).isExecutable());
        EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains(c.active));
        EXPECT_FALSE(QFileInfo::exists(target + u'/' + QLatin1String(c.gone)));
        // The user's monitoring codes went to the data folder, not into "dane" of the program.
        EXPECT_EQ(ReadAll(data + QStringLiteral("/Halk - kody monitorowania.prd")), QByteArray("codes 1"));
        // The value the service program reads at its start, by its own path.
        EXPECT_EQ(QFileInfo(LanguageValue()).fileName(), QStringLiteral("zelmont.lng"));
        QFile::remove(data + QStringLiteral("/Halk - kody monitorowania.prd"));
    }
}

TEST_F(SetupTest, ShortcutsQuoteTheTargetFolder)
{
    TForm3 form3;
    form3.programPath = target + QStringLiteral("/zelmont");
    form3.workingFolder = target;
    form3.BitBtn1Click();
    const QString desktop = DesktopFolder() + QStringLiteral("/zelmont.desktop");
    const QString menu = MenuFolder(QStringLiteral("Dravo")) + QStringLiteral("/zelmont.desktop");
    EXPECT_EQ(form3.created, QStringList({desktop, menu}));
    for (const QString& entry : {desktop, menu}) {
        const QString text = QString::fromUtf8(ReadAll(entry));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        EXPECT_TRUE(QFileInfo(entry).isExecutable());
        // Exec: the whole path in double quotes, '"', '`', '$' and '\' escaped,
        // '%' doubled, and then every '\' of the value written twice.
        EXPECT_TRUE(text.contains(QStringLiteral(
            "\nExec=\"/PATH/Dravo \\\\\"Zel\\\\\" \\\\$HOME \\\\`x\\\\` 100%% \\\\\\\\ mont/zelmont\"\n").replace(QStringLiteral("/PATH"), root.path())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nPath=") + QString(target).replace(QStringLiteral("\\"), QStringLiteral("\\\\")) +
                                  u'\n'));
    }
    // With both boxes cleared "Yes" creates nothing.
    QFile::remove(desktop);
    QFile::remove(menu);
    TForm3 none;
    none.programPath = form3.programPath;
    none.CheckBox1->setChecked(false);
    none.CheckBox2->setChecked(false);
    none.BitBtn1Click();
    EXPECT_TRUE(none.created.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(desktop) || QFileInfo::exists(menu));
}

TEST_F(SetupTest, AHostileFileListWritesNothing)
{
    EXPECT_EQ(SafeRelativePath(QStringLiteral("dane\\Dax - kody.prd")), QStringLiteral("dane/Dax - kody.prd"));
    const char* hostile[] = {"/etc/passwd", "../zelmont", "help/../../zelmont", "help\\..\\..\\zelmont",
                             "c:\\windows\\zelmont", "C:zelmont", "help//x", "./zelmont", "help/./x", "\\\\server\\x", ""};
    for (const char* line : hostile) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(SafeRelativePath(QString::fromLatin1(line)).has_value());
        auto files = Release("1");
        files.insert(files.begin() + 2, {QString::fromLatin1(line), "evil"});
        const InstallResult r = Run(MapPayload(files));
        EXPECT_EQ(r.status, SetupStatus::UnpackFailed);
        EXPECT_TRUE(FilesBelow(root.path()).isEmpty()) << FilesBelow(root.path()).join(u',').toStdString();
        EXPECT_TRUE(LanguageValue().isEmpty()) << "nothing after the failed unpack";
    }
}

// Lines found by fuzzing the list: a part that begins with ":" is a resource
// path to Qt, and a folder's entry of that name joined by QDir stood alone,
// relative to the process's current folder. The user's data line wrote
// "./:x.prd" there, the program-file line removed a "./:victim" there. Every
// path the installer writes or removes lies inside its folders.
TEST_F(SetupTest, AListLineThatQtReadsAsAResourceStaysInsideTheTarget)
{
    QTemporaryDir current;
    struct BackToTheFolder {
        QString before = QDir::currentPath();
        ~BackToTheFolder() { QDir::setCurrent(before); }
    } back;
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const QString victim = current.path() + QStringLiteral("/:victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a stranger's file");
    }
    for (const char* line : {"lang/:x.prd", "sub/:victim", ":zelmont.profile", "help\\:Zelmont.html"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(SafeRelativePath(QString::fromLatin1(line)).has_value());
        auto files = Release("1");
        files.insert(files.begin() + 1, {QString::fromLatin1(line), "fuzz"});
        const InstallResult r = Run(MapPayload(files));
        EXPECT_EQ(r.status, SetupStatus::UnpackFailed) << r.detail.toStdString();
        EXPECT_EQ(FilesBelow(current.path()).join(u','), QStringLiteral(":victim"));
        EXPECT_EQ(ReadAll(victim), QByteArray("a stranger's file"));
        EXPECT_TRUE(FilesBelow(root.path()).isEmpty()) << FilesBelow(root.path()).join(u',').toStdString();
    }
    // The file of a name found without regard to case is always one below
    // the folder, whatever the name.
    for (const char* rel : {":victim", "sub/:victim", "SUB/:Victim"})
        EXPECT_TRUE(FindNoCase(target, QString::fromLatin1(rel)).startsWith(target + u'/')) << rel;
}

TEST_F(SetupTest, AnInstallOverAnOldOneKeepsTheUsersFiles)
{
    ASSERT_EQ(Run(MapPayload(Release("1"))).status, SetupStatus::Installed);
    // The user's codes, edited since, and a data file of his own, in the
    // data folder the service program's configuration names.
    const QString configured = root.path() + QStringLiteral("/Moje dane");
    QDir().mkpath(configured);
    {
        Registry reg(Registry::FullKey{QStringLiteral("Software\\Dravo\\zelmont")});
        reg.WriteString(QStringLiteral("DataPath"), configured);
        reg.Flush();
    }
    EXPECT_EQ(ServiceDataFolder(), configured);
    QFile own(configured + QStringLiteral("/HALK - Kody Monitorowania.PRD"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's codes");
    own.close();

    const InstallResult r = Install({target, SetupLanguage::English, QString()}, MapPayload(Release("2")));
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    EXPECT_EQ(ReadAll(own.fileName()), QByteArray("the user's codes")) << "matched without regard to case";
    EXPECT_EQ(r.keptUserFiles, QStringList({own.fileName()}));
    EXPECT_EQ(QDir(configured).entryList(QDir::Files), QStringList({QStringLiteral("HALK - Kody Monitorowania.PRD")}));
    EXPECT_EQ(ReadAll(data + QStringLiteral("/Halk - kody monitorowania.prd")), QByteArray("codes 1"))
        << "the old data folder is left alone";
    EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")), QByteArray("program 2"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/halkv4.wzr")), QByteArray("template 2"));
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains("EN"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/lang/zelmont.ru")));
}

TEST_F(SetupTest, TheLanguageFilesAreFoundWithoutRegardToCase)
{
    // An older installation's active module and program in other letter cases.
    QDir().mkpath(target + QStringLiteral("/lang"));
    for (const char* old : {"lang/Zelmont.LNG", "ZELMONT"}) {
        QFile f(target + u'/' + QLatin1String(old));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    auto files = Release("1");
    files[5].first = QStringLiteral("lang/Zelmont.En");
    files[6].first = QStringLiteral("lang/ZELMONT.RU");
    const InstallResult r = Run(MapPayload(files), SetupLanguage::English);
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    EXPECT_EQ(QDir(target + QStringLiteral("/lang")).entryList(QDir::Files), QStringList({QStringLiteral("zelmont.lng")}));
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains("EN"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")), QByteArray("program 1"));
    const QStringList programs = QDir(target).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^(?i)zelmont$")));
    EXPECT_EQ(programs, QStringList({QStringLiteral("zelmont")})) << "the old one in other letters gave way";
}

TEST_F(SetupTest, AFailedUnpackLeavesTheOldProgramWorking)
{
    ASSERT_EQ(Run(MapPayload(Release("1"))).status, SetupStatus::Installed);
    const QStringList before = FilesBelow(target);
    const QString value = LanguageValue();

    // The new program is listed first, a file the installer lacks later.
    auto files = Release("2");
    std::rotate(files.rbegin(), files.rbegin() + 1, files.rend());
    MapPayload broken(files);
    broken.resources.remove(ResourceNameOf(QStringLiteral("zelmont.profile")));
    const InstallResult r = Run(broken, SetupLanguage::English);
    EXPECT_EQ(r.status, SetupStatus::UnpackFailed);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("zelmont.profile")));
    EXPECT_EQ(FilesBelow(target), before) << "no unpacking folder and no half of the new files";
    EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")), QByteArray("program 1"));
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains("RU")) << "no language step after it";
    EXPECT_EQ(LanguageValue(), value);
    EXPECT_EQ(OutcomeLines(r.status), QStringList({"Errors encountered during unpacking files.", "Setup failed."}));
}

// Every file below the folders, with its bytes and its permissions.
QMap<QString, QByteArray> Snapshot(const QStringList& folders)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders)
        for (const QString& rel : FilesBelow(folder)) {
            const QString path = folder + u'/' + rel;
            files.insert(path, ReadAll(path) + "|mode " + QByteArray::number(int(QFile::permissions(path)), 16));
        }
    return files;
}

// A release as the installer carries it: templates and definition
// files first, the help of each language, the modules, the profile and the
// program.
std::vector<std::pair<QString, QByteArray>> FullRelease(const QByteArray& mark)
{
    auto files = Release(mark);
    const std::vector<std::pair<QString, QByteArray>> more = {
        {QStringLiteral("halkv2.wzr"), "template v2 " + mark},  {QStringLiteral("halk2.dfc"), "definitions " + mark},
        {QStringLiteral("zol50.dfc"), "zol definitions " + mark}, {QStringLiteral("help/Zelmont/1000.html"), "pl " + mark},
        {QStringLiteral("help/Zelmont/1001.html"), "pl " + mark}, {QStringLiteral("help/Zelmonte/1000.html"), "en " + mark}};
    files.insert(files.begin() + 1, more.begin(), more.end());
    files[1 + int(more.size()) + 2].second = "<html>pl " + mark + "</html>";
    return files;
}

// A file that cannot be put in place, early or late, fails the installation
// and leaves every file of the older one as it was, byte for byte, with its
// permissions: what was replaced before it is put back, what was new is
// removed, the language step after it does not run. Over no installation it
// leaves no file. The message names the file and the reason.
TEST_F(SetupTest, AFileThatCannotBePutInPlaceLeavesTheOlderInstallationAsItWas)
{
    struct Case {
        const char* file; // relative to the target folder; "data:" names the user's data folder
        SetupStatus status;
    };
    const Case cases[] = {{"halkv2.wzr", SetupStatus::UnpackFailed},
                          {"help/ru/Zelmonte/1000.html", SetupStatus::UnpackFailed},
                          {"help/Zelmonte/1000.html", SetupStatus::UnpackFailed},
                          {"data:Halk - kody monitorowania.prd", SetupStatus::UnpackFailed},
                          {"zelmont", SetupStatus::UnpackFailed},
                          {"lang/zelmont.lng", SetupStatus::LanguageFilesFailed}};
    const auto faultPath = [&](const char* file) {
        const QString f = QString::fromUtf8(file);
        return f.startsWith(QLatin1String("data:")) ? data + u'/' + f.mid(5) : f;
    };
    for (bool over : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (over ? " over an older installation" : " into an empty folder"));
            QDir(target).removeRecursively();
            QDir(data).removeRecursively();
            QDir().mkpath(target);
            QDir().mkpath(data);
            SelectLanguageModule(target + QStringLiteral("/zelmont"), QString());
            if (over) {
                ASSERT_EQ(Run(MapPayload(FullRelease("1"))).status, SetupStatus::Installed);
                // An older file in other letters, which the new one replaces,
                // a file of the older installation alone, one read-only.
                QFile::rename(target + QStringLiteral("/zelmont.profile"), target + QStringLiteral("/ZELMONT.PROFILE"));
                QFile own(target + QStringLiteral("/help/Zelmont/notes.txt"));
                ASSERT_TRUE(own.open(QIODevice::WriteOnly));
                own.write("older only");
                own.close();
                QFile::setPermissions(target + QStringLiteral("/halk2.dfc"), QFile::ReadOwner | QFile::ReadGroup);
                // The user's codes, removed since: the new ones will be written.
                QFile::remove(data + QStringLiteral("/Halk - kody monitorowania.prd"));
            }
            const QMap<QString, QByteArray> before = Snapshot({target, data});
            const QString value = LanguageValue();

            SetPlaceFaultForTests(faultPath(c.file));
            const InstallResult r = Run(MapPayload(FullRelease("2")), SetupLanguage::English);
            SetPlaceFaultForTests(QString());
            EXPECT_EQ(r.status, c.status) << r.detail.toStdString();
            EXPECT_EQ(Snapshot({target, data}), before) << "every file as it was";
            EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".setup")),
                      QStringList()) << "no unpacking folder";
            if (!over) {
                EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << "no folder made";
            }
            EXPECT_EQ(LanguageValue(), value);
            EXPECT_TRUE(r.written.isEmpty());
            const QString file = QString::fromUtf8(c.file).section(u':', -1);
            EXPECT_TRUE(r.detail.contains(file) && r.detail.contains(QStringLiteral("no permission")) &&
                        r.detail.contains(QStringLiteral("back as they were")))
                << r.detail.toStdString();
        }
    }
    // With nothing in the way the same installation goes through.
    const InstallResult r = Run(MapPayload(FullRelease("2")), SetupLanguage::English);
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmont/1000.html")), QByteArray("pl 2"));
}

// Lines found by fuzzing the list: a file and a folder of one path
// ("help/Zelmont" beside "help/Zelmont/10.html") installed and said so, but
// the folder's files were gone (the file took the folder's place, and the
// folder went with the unpacking folder); in the other order the folder's
// files found the file in their way. A list two of whose lines name one
// place is refused before anything is written, whatever the order of its
// lines: a file and a folder of one path, one file twice with the names
// matched without regard to case (as the older files and the user's data
// files are), or one file of the installer under two names.
TEST_F(SetupTest, AListNamingOnePlaceTwiceWritesNothing)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines; // beside those of a release
        const char* why;
    };
    const Case cases[] = {
        {"the fuzz input: a file beside its folder's files",
         {"help/Zelmont/10.html", "help/Zelmont/11.html", "help/Zelmont"}, "is a file and a folder of"},
        {"a file where a folder further up is", {"help/Zelmont/10.html", "help"}, "is a file and a folder of"},
        {"the file in other letters and with \"\\\"", {"help/Zelmont/10.html", "HELP\\zelmont"},
         "is a file and a folder of"},
        {"a user's data file where a data folder is", {"dane\\Halk\\kody.prd", "dane\\HALK"},
         "is a file and a folder of"},
        {"one file twice", {"zelmont.profile"}, "name one file"},
        {"one file in other letters", {"Zelmont.Profile"}, "name one file"},
        {"one data file in \"dane\" and by its extension", {"Halk - kody monitorowania.prd"}, "name one file"},
        {"one file of the installer under two names", {"halkv4_wzr"}, "are one file of the installer"},
    };
    for (const Case& c : cases) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (first ? ", the lines first" : ", the lines last, in reverse"));
            auto files = Release("1");
            std::vector<std::pair<QString, QByteArray>> added;
            for (const char* line : c.lines) added.push_back({QString::fromUtf8(line), "fuzz"});
            if (first) {
                files.insert(files.begin(), added.begin(), added.end());
            } else {
                std::reverse(added.begin(), added.end());
                files.insert(files.end() - 1, added.begin(), added.end());
            }
            const MapPayload payload(files);
            FileList list;
            QString why;
            EXPECT_FALSE(ParseFileList(payload.resources.value(QStringLiteral("FILE_LST")), &list, &why));
            EXPECT_TRUE(why.startsWith(QStringLiteral("refused file list lines: ")) && why.contains(QLatin1String(c.why)))
                << why.toStdString();
            const InstallResult r = Run(payload);
            EXPECT_EQ(r.status, SetupStatus::UnpackFailed);
            EXPECT_EQ(r.detail, why) << "the window shows the reason";
            EXPECT_TRUE(FilesBelow(root.path()).isEmpty()) << FilesBelow(root.path()).join(u',').toStdString();
            EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
                << "no folder made";
            EXPECT_TRUE(LanguageValue().isEmpty()) << "nothing after the refused list";
        }
    }

    // Names alike that are places of their own install, every file in place.
    auto files = FullRelease("1");
    files.insert(files.begin(), {{QStringLiteral("help/Zelmont/10.html"), "ten"}, {QStringLiteral("help/Zelmon"), "short"},
                                 {QStringLiteral("help/Zelmont10.html"), "beside"}});
    const InstallResult r = Run(MapPayload(files));
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmont/10.html")), QByteArray("ten"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmont/1000.html")), QByteArray("pl 1"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmont.html")), QByteArray("<html>pl</html>"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmon")), QByteArray("short"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/help/Zelmont10.html")), QByteArray("beside"));
}

// An older installation's folder where the new list puts a file: that file
// fails, and the folder stays with what it holds (it is not taken away as
// the file the new one replaces).
TEST_F(SetupTest, AFolderWhereTheListPutsAFileStaysWithItsFiles)
{
    ASSERT_EQ(Run(MapPayload(Release("1"))).status, SetupStatus::Installed);
    ASSERT_TRUE(QFile::remove(target + QStringLiteral("/halkv4.wzr")));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/halkv4.wzr")));
    QFile own(target + QStringLiteral("/halkv4.wzr/notes.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's notes");
    own.close();
    const QMap<QString, QByteArray> before = Snapshot({target, data});

    const InstallResult r = Run(MapPayload(Release("2")));
    EXPECT_EQ(r.status, SetupStatus::UnpackFailed);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("halkv4.wzr")) && r.detail.contains(QStringLiteral("a folder")) &&
                r.detail.contains(QStringLiteral("back as they were")))
        << r.detail.toStdString();
    EXPECT_EQ(Snapshot({target, data}), before) << "every file as it was, the folder's too";
}

// The same with the file system's own refusal: one help folder read-only for
// the user who installs.
TEST_F(SetupTest, AReadOnlyHelpFolderLeavesTheOlderInstallationAsItWas)
{
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    ASSERT_EQ(Run(MapPayload(FullRelease("1"))).status, SetupStatus::Installed);
    const QMap<QString, QByteArray> before = Snapshot({target, data});
    const QString value = LanguageValue();
    const QString locked = target + QStringLiteral("/help/ru/Zelmonte");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const InstallResult r = Run(MapPayload(FullRelease("2")), SetupLanguage::English);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.status, SetupStatus::UnpackFailed);
    EXPECT_EQ(Snapshot({target, data}), before) << "every file as it was";
    EXPECT_EQ(LanguageValue(), value);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("help/ru/Zelmonte/1000.html")) &&
                r.detail.contains(QStringLiteral("no permission")))
        << r.detail.toStdString();
}

TEST_F(SetupTest, AnOldProgramThatCannotBeReplacedStopsBeforeAnyFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    ASSERT_EQ(Run(MapPayload(Release("1"))).status, SetupStatus::Installed);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
    const InstallResult r = Run(MapPayload(Release("2")));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.status, SetupStatus::OldProgramLocked);
    EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")), QByteArray("program 1"));
}

// The memo's lines that do not stand in its middle: each block centred,
// and a line that fits laid out with its middle at the middle of the memo.
QStringList LinesNotCentred(QTextEdit* memo)
{
    QStringList out;
    QTextDocument* doc = memo->document();
    const qreal width = doc->textWidth() - 2 * doc->documentMargin();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed().isEmpty()) continue;
        bool centred = b.blockFormat().alignment() & Qt::AlignHCenter;
        if (centred && width > 0 && b.layout() && b.layout()->lineCount() == 1)
            centred = std::abs(b.layout()->lineAt(0).naturalTextRect().center().x() - width / 2) < 3;
        if (!centred) out << b.text();
    }
    return out;
}

// Clicks a button of a dialog once the dialog shows (its modal loop runs).
class ClickOnShow : public QObject {
public:
    ClickOnShow(QWidget* dialog, QAbstractButton* button) : button_(button) { dialog->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) QMetaObject::invokeMethod(button_, "click", Qt::QueuedConnection);
        return false;
    }

private:
    QAbstractButton* button_;
};

// Accepts the licence ("I accept", then Next) once its window shows.
class AcceptOnShow : public QObject {
public:
    explicit AcceptOnShow(TFormLicencjaE* licence) : licence_(licence) { licence->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            QMetaObject::invokeMethod(licence_, [this] {
                licence_->RadioButton1->click();
                licence_->BtnNext->click();
            }, Qt::QueuedConnection);
        return false;
    }

private:
    TFormLicencjaE* licence_;
};

// A failed installation: the outcome's lines with the file that failed and
// why before "Setup failed.", all centred, and only Exit left.
TEST_F(SetupTest, TheWindowSaysWhichFileFailedAndWhy)
{
    MapPayload payload(FullRelease("1"));
    TForm2 form(payload);
    form.dataFolder = data;
    form.Edit1->setText(target);
    form.show(); // the memo laid out at its width
    AcceptOnShow accept(form.FormLicencjaE);
    SetPlaceFaultForTests(QStringLiteral("zelmont"));
    form.BtnDalejClick();
    SetPlaceFaultForTests(QString());
    form.FormLicencjaE->removeEventFilter(&accept);
    EXPECT_EQ(form.LastResult().status, SetupStatus::UnpackFailed);
    QStringList lines = form.M1->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3, 1), QStringList({QStringLiteral("Errors encountered during unpacking files.")}));
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("cannot put zelmont in place: ") +
                                                 QStringLiteral("no permission")))
        << lines[lines.size() - 2].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Setup failed."));
    EXPECT_EQ(LinesNotCentred(form.M1), QStringList());
    EXPECT_EQ(form.BtnKoniec->text(), QStringLiteral("Exit"));
    EXPECT_TRUE(FilesBelow(target).isEmpty());
}

TEST_F(SetupTest, TheWindowInstallsOnlyAfterTheLicenceIsAccepted)
{
    MapPayload payload(Release("1"));
    TForm2 form(payload);
    form.dataFolder = data;
    form.Edit1->setText(target);
    form.show(); // the memo laid out at its width
    EXPECT_TRUE(form.M1->toPlainText().contains(QStringLiteral("version 1.00.27")));
    // The licence's Next is open exactly while "I accept" is chosen.
    form.FormLicencjaE->RadioButton1->click();
    EXPECT_TRUE(form.FormLicencjaE->BtnNext->isEnabled());
    form.FormLicencjaE->RadioButton2->click();
    EXPECT_FALSE(form.FormLicencjaE->BtnNext->isEnabled());

    {
        // Refused: nothing is written and Next stays.
        ClickOnShow cancel(form.FormLicencjaE, form.FormLicencjaE->BtnCancel);
        form.BtnDalejClick();
        EXPECT_TRUE(FilesBelow(target).isEmpty());
        EXPECT_TRUE(form.BtnDalej->isEnabled());
        EXPECT_TRUE(form.RG1->isEnabled());
        form.FormLicencjaE->removeEventFilter(&cancel);
    }
    {
        // Accepted ("I accept", then Next); the shortcut question answered No.
        AcceptOnShow accept(form.FormLicencjaE);
        ClickOnShow no(form.Form3, form.Form3->BitBtn2);
        form.RG1English->click();
        EXPECT_EQ(LinesNotCentred(form.M1), QStringList()) << "the first message centred";
        form.BtnDalejClick();
        form.FormLicencjaE->removeEventFilter(&accept);
        form.Form3->removeEventFilter(&no);
    }
    EXPECT_EQ(form.LastResult().status, SetupStatus::Installed);
    EXPECT_TRUE(form.M1->toPlainText().contains(QStringLiteral("ZELMONT installed successfully.")));
    EXPECT_EQ(LinesNotCentred(form.M1), QStringList()) << "the final message centred";
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains("EN"));
    EXPECT_FALSE(form.BtnOK->isHidden());
    EXPECT_TRUE(form.BtnKoniec->isHidden());
    EXPECT_FALSE(form.BtnDalej->isEnabled());
    EXPECT_TRUE(form.Form3->created.isEmpty()) << "No creates no shortcut";
}

// ---------------------------------------------------------------- keyboard

// A key as the keyboard gives it: to the window that has the focus, through
// the window system's path (shortcuts, the focus widget, its parents).
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the focus";
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

// Tab until a widget that answers the test has the focus (at most twice
// round a window's widgets).
bool TabUntil(const std::function<bool(QWidget*)>& found)
{
    for (int i = 0; i < 40 && !found(QApplication::focusWidget()); ++i) Press(Qt::Key_Tab);
    return found(QApplication::focusWidget());
}
bool TabTo(QWidget* widget) { return TabUntil([widget](QWidget* w) { return w == widget; }); }

// Types into a modal window once it is the active one (its modal loop
// running); when the keys leave it open, it is closed as refused, so that
// the test goes on and fails instead of waiting.
class KeysWhenActive : public QObject {
public:
    KeysWhenActive(QDialog* dialog, std::function<void()> keys) : dialog_(dialog), keys_(std::move(keys))
    {
        dialog->installEventFilter(this);
    }
    ~KeysWhenActive() override { dialog_->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == dialog_ && e->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, [this] {
                ++typed;
                keys_();
                if (dialog_->isVisible()) {
                    ADD_FAILURE() << "the keys left " << dialog_->objectName().toStdString() << " open";
                    dialog_->reject();
                }
            }, Qt::QueuedConnection);
        return false;
    }
    int typed = 0;

private:
    QDialog* dialog_;
    std::function<void()> keys_;
};

// The installer as it starts for a user whose home lies in the test's
// folder: its default target folder and the desktop are there.
struct SetupInHomeTest : SetupTest {
    QByteArray home = qgetenv("HOME");
    void SetUp() override
    {
        SetupTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/home")));
        qputenv("HOME", QFile::encodeName(root.path() + QStringLiteral("/home")));
        target = DefaultTargetFolder();
    }
    void TearDown() override
    {
        SetupTest::TearDown();
        qputenv("HOME", home);
    }
};

// Every step by keys alone, from the first window to the end of an
// installation of the payload the installer carries: the language by the
// arrow keys, Next by Enter (the default button), the licence accepted by
// the arrow and Enter, the shortcut question answered by Enter ("Yes"), and
// the final window closed by Enter, by Escape, or by Tab to OK and Space.
TEST_F(SetupInHomeTest, EveryStepIsDoneByKeys)
{
    enum class Close { Enter, Escape, TabAndSpace };
    for (Close close : {Close::Enter, Close::Escape, Close::TabAndSpace}) {
        SCOPED_TRACE(int(close));
        QDir(root.path() + QStringLiteral("/home/Dravo")).removeRecursively();
        SelectLanguageModule(QFileInfo(target).canonicalFilePath() + QStringLiteral("/zelmont"), QString());
        const ResourcePayload payload;
        TForm2 form(payload);
        form.dataFolder = data;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_EQ(QDir::fromNativeSeparators(form.Edit1->text()), target);

        KeysWhenActive licence(form.FormLicencjaE, [&] {
            // Tab to the choice (on "I do not accept", the checked one), Up
            // chooses "I accept", Enter presses Next.
            EXPECT_TRUE(TabTo(form.FormLicencjaE->RadioButton2));
            Press(Qt::Key_Up);
            EXPECT_TRUE(form.FormLicencjaE->RadioButton1->isChecked());
            EXPECT_TRUE(form.FormLicencjaE->BtnNext->isEnabled());
            Press(Qt::Key_Return);
        });
        KeysWhenActive shortcuts(form.Form3, [&] { Press(Qt::Key_Return); });

        ASSERT_TRUE(TabUntil([&](QWidget* w) { return w == form.RG1Russian || w == form.RG1English; }));
        Press(Qt::Key_Right);
        EXPECT_TRUE(form.RG1English->isChecked());
        Press(Qt::Key_Return);

        EXPECT_EQ(licence.typed, 1);
        EXPECT_EQ(shortcuts.typed, 1);
        ASSERT_EQ(form.LastResult().status, SetupStatus::Installed) << form.LastResult().detail.toStdString();
        EXPECT_TRUE(form.M1->toPlainText().contains(QStringLiteral("ZELMONT installed successfully.")));
        EXPECT_EQ(ReadAll(target + QStringLiteral("/zelmont")).left(4), QByteArray("\x7f" "ELF"));
        EXPECT_TRUE(ReadAll(target + QStringLiteral("/lang/zelmont.lng")).contains("\n65272\tEN\n"));
        EXPECT_EQ(form.Form3->created.size(), 2) << "Yes made both shortcuts";

        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << "the keys go to the final window again";
        switch (close) {
        case Close::Enter: Press(Qt::Key_Return); break;
        case Close::Escape: Press(Qt::Key_Escape); break;
        case Close::TabAndSpace:
            EXPECT_TRUE(TabTo(form.BtnOK));
            Press(Qt::Key_Space);
            break;
        }
        EXPECT_FALSE(form.isVisible()) << "the final window closed";
    }
}

// Run again over an installation the installer starts on its language, so
// that Next alone does not switch it; the choice stays the user's. Another
// user's installation (no language value of this user) shows its language
// by its active module. A folder chosen later takes its installation's
// language too, until the user chooses one.
TEST_F(SetupInHomeTest, TheInstallerStartsOnTheInstalledLanguage)
{
    struct Case {
        const char* name;
        std::optional<SetupLanguage> installed;
        bool ownValue; // the language value is this user's
        bool english;  // the choice the installer starts on
    };
    const Case cases[] = {{"no installation", std::nullopt, true, false},
                          {"Russian", SetupLanguage::Russian, true, false},
                          {"English", SetupLanguage::English, true, true},
                          {"another user's English", SetupLanguage::English, false, true},
                          {"another user's Russian", SetupLanguage::Russian, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const QString program = QFileInfo(target).canonicalFilePath() + QStringLiteral("/zelmont");
        SelectLanguageModule(program, QString());
        if (c.installed) {
            ASSERT_EQ(Run(MapPayload(Release("1")), *c.installed).status, SetupStatus::Installed);
            if (!c.ownValue) SelectLanguageModule(program, QString());
        }
        MapPayload payload(Release("2"));
        TForm2 form(payload);
        EXPECT_EQ(form.RG1English->isChecked(), c.english);
        EXPECT_EQ(form.RG1Russian->isChecked(), !c.english);
    }

    // Over an English installation another folder is chosen.
    ASSERT_EQ(Run(MapPayload(Release("1")), SetupLanguage::English).status, SetupStatus::Installed);
    MapPayload payload(Release("2"));
    TForm2 form(payload);
    ASSERT_TRUE(form.RG1English->isChecked());
    const QString empty = root.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(empty);
    form.Edit1->setText(empty);
    EXPECT_TRUE(form.RG1Russian->isChecked()) << "no installation there";
    form.Edit1->setText(target);
    EXPECT_TRUE(form.RG1English->isChecked());
    form.RG1Russian->click();
    form.Edit1->setText(empty);
    form.Edit1->setText(target);
    EXPECT_TRUE(form.RG1Russian->isChecked()) << "the user's choice stays";
    EXPECT_TRUE(form.M1->toPlainText().contains(QStringLiteral("version 1.00.27")));
}

// Started over an installation, or with none, the installer's keyboard
// comes into the language choice on the checked language, so that the
// arrow keys move the choice at once; Tab round the window comes back to
// the language chosen then.
TEST_F(SetupInHomeTest, TheKeyboardComesIntoTheLanguageOnTheCheckedOne)
{
    struct Case {
        const char* name;
        std::optional<SetupLanguage> installed;
        bool english; // checked at the start
    };
    const Case cases[] = {{"no installation", std::nullopt, false},
                          {"English installed", SetupLanguage::English, true},
                          {"Russian installed", SetupLanguage::Russian, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        SelectLanguageModule(QFileInfo(target).canonicalFilePath() + QStringLiteral("/zelmont"), QString());
        if (c.installed) {
            ASSERT_EQ(Run(MapPayload(Release("1")), *c.installed).status, SetupStatus::Installed);
        }
        MapPayload payload(Release("2"));
        TForm2 form(payload);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QRadioButton* checked = c.english ? form.RG1English : form.RG1Russian;
        QRadioButton* other = c.english ? form.RG1Russian : form.RG1English;
        ASSERT_TRUE(checked->isChecked());
        const auto language = [&](QWidget* w) { return w == form.RG1Russian || w == form.RG1English; };

        ASSERT_TRUE(TabUntil(language));
        EXPECT_EQ(QApplication::focusWidget(), checked) << "the keyboard on the checked language";
        // Russian stands left of English.
        Press(c.english ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_TRUE(other->isChecked()) << "the arrow moved the choice";
        EXPECT_EQ(QApplication::focusWidget(), other);

        Press(Qt::Key_Tab);
        EXPECT_FALSE(language(QApplication::focusWidget())) << "Tab leaves the choice";
        ASSERT_TRUE(TabUntil(language));
        EXPECT_EQ(QApplication::focusWidget(), other) << "and comes back to the language chosen";
        form.close();
    }
}

// The licence's choice, as the language's: Tab comes into it on the
// checked answer ("I do not accept" as the window opens), the arrows move
// the answer (and Next follows it), and Tab comes back to the answer
// chosen; the other answer is no Tab stop.
TEST_F(SetupInHomeTest, TheKeyboardComesIntoTheLicenceOnTheCheckedAnswer)
{
    MapPayload payload(Release("1"));
    TForm2 form(payload);
    form.dataFolder = data;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TFormLicencjaE* licence = form.FormLicencjaE;
    KeysWhenActive keys(licence, [&] {
        const auto answer = [&](QWidget* w) { return w == licence->RadioButton1 || w == licence->RadioButton2; };
        ASSERT_TRUE(licence->RadioButton2->isChecked());
        ASSERT_TRUE(TabUntil(answer));
        EXPECT_EQ(QApplication::focusWidget(), licence->RadioButton2) << "the keyboard on the checked answer";
        Press(Qt::Key_Tab);
        EXPECT_FALSE(answer(QApplication::focusWidget())) << "Tab leaves the choice";
        ASSERT_TRUE(TabUntil(answer));
        EXPECT_EQ(QApplication::focusWidget(), licence->RadioButton2) << "the other answer is no Tab stop";
        // "I accept" stands above "I do not accept".
        Press(Qt::Key_Up);
        EXPECT_TRUE(licence->RadioButton1->isChecked()) << "the arrow moved the answer";
        EXPECT_EQ(QApplication::focusWidget(), licence->RadioButton1);
        EXPECT_TRUE(licence->BtnNext->isEnabled());
        Press(Qt::Key_Tab);
        ASSERT_TRUE(TabUntil(answer));
        EXPECT_EQ(QApplication::focusWidget(), licence->RadioButton1) << "Tab comes back to the answer chosen";
        Press(Qt::Key_Down);
        EXPECT_TRUE(licence->RadioButton2->isChecked());
        EXPECT_FALSE(licence->BtnNext->isEnabled());
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(keys.typed, 1);
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing without the licence";
    form.close();
}

// The licence refused by Escape leaves nothing written and the keys in the
// main window, where Escape ends the installer (Cancel).
TEST_F(SetupInHomeTest, EscapeRefusesTheLicenceAndLeavesTheInstaller)
{
    MapPayload payload(Release("1"));
    TForm2 form(payload);
    form.dataFolder = data;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    KeysWhenActive licence(form.FormLicencjaE, [&] { Press(Qt::Key_Escape); });
    Press(Qt::Key_Return);
    EXPECT_EQ(licence.typed, 1);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(form.BtnDalej->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << "the keys go to the main window again";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace

namespace {

// The payload the installer carries: every line of its list has its file,
// and an installation from it gives the program folder of the build (the
// program, its profile, definition files, templates, help and the module).
TEST_F(SetupTest, TheEmbeddedPayloadInstallsTheProgramFolder)
{
    const ResourcePayload payload;
    const std::optional<QByteArray> list = payload.Read(QStringLiteral("file_lst"));
    ASSERT_TRUE(list.has_value()) << "resource names match without regard to case";
    FileList files;
    QString why;
    ASSERT_TRUE(ParseFileList(*list, &files, &why)) << why.toStdString();
    EXPECT_FALSE(files.version.isEmpty());
    for (const char* must : {"zelmont", "zelmont.profile", "halkv4.wzr", "lang/zelmont.en", "lang/zelmont.ru",
                             "help/Zelmont.html", "help/Zelmonte/1000.html", "help/ru/Zelmonte/1000.html"})
        EXPECT_TRUE(files.files.contains(QString::fromLatin1(must))) << must;

    const InstallResult r = Run(payload, SetupLanguage::English);
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    const QString built = QCoreApplication::applicationDirPath();
    for (const QString& f : files.files) {
        if (f.startsWith(QLatin1String("lang/")) || f == QLatin1String("zelmont")) continue;
        EXPECT_EQ(ReadAll(target + u'/' + f), ReadAll(built + u'/' + f)) << f.toStdString();
    }
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/zelmont")).startsWith("\x7f" "ELF"));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/zelmont")).isExecutable());
    LanguageModule module;
    ASSERT_TRUE(module.Load(target + QStringLiteral("/lang/zelmont.lng"), &why)) << why.toStdString();
    EXPECT_EQ(module.Strings().value(65272), QStringLiteral("EN"));
}

// The shortcuts name the program's icon: the file the installation wrote
// beside the program, by its full path, the picture the program's windows
// show.
TEST_F(SetupTest, TheShortcutsNameTheIconTheInstallationWrote)
{
    const InstallResult r = Run(ResourcePayload(), SetupLanguage::English);
    ASSERT_EQ(r.status, SetupStatus::Installed) << r.detail.toStdString();
    EXPECT_TRUE(r.written.contains(QStringLiteral("zelmont.png")));
    TForm3 form3;
    form3.programPath = target + QStringLiteral("/zelmont");
    form3.workingFolder = target;
    form3.BitBtn1Click();
    ASSERT_EQ(form3.created.size(), 2);
    for (const QString& entry : form3.created) {
        SCOPED_TRACE(entry.toStdString());
        const QString text = QString::fromUtf8(ReadAll(entry));
        const QRegularExpressionMatch icon = QRegularExpression(QStringLiteral("\nIcon=([^\n]*)\n")).match(text);
        ASSERT_TRUE(icon.hasMatch()) << text.toStdString();
        // The value's escapes undone: "\\" stands for "\".
        const QString path = icon.captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        EXPECT_EQ(path, target + QStringLiteral("/zelmont.png"));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                  QImage(QStringLiteral(":/icons/zelmont.png")).convertToFormat(QImage::Format_ARGB32));
    }
}

// Started from a shell with `ulimit -f 8`: the program file (20,000 bytes)
// cannot be written whole. The installer is not ended by the file-size
// signal: it says which file failed and why, rolls the installation back
// and leaves no staging file.
TEST(SetupStart, AFileSizeLimitRollsTheInstallationBackAndSaysWhy)
{
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/tests_setup_child");
    ASSERT_TRUE(QFileInfo(child).isExecutable()) << child.toStdString();
    QTemporaryDir root;
    const QString target = root.path() + QStringLiteral("/Zelmont"), data = root.path() + QStringLiteral("/Dane");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(data));
    const zel::test::ChildRun run = zel::test::RunUnderFileSizeLimit(
        child, root.path() + QStringLiteral("/home"), 8192,
        {{QStringLiteral("ZELMONT_CHILD_TARGET"), target}, {QStringLiteral("ZELMONT_CHILD_DATA"), data}});
    EXPECT_EQ(run.crashSignal, 0) << "ended by signal " << run.crashSignal << "\n" << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("STATUS %1").arg(int(SetupStatus::UnpackFailed))))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("zelmont: the file exceeds the size allowed")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("MEMO Setup failed."))) << run.output.toStdString();
    EXPECT_EQ(FilesBelow(target).join(u' ').toStdString(), "") << "nothing stays of the installation, no staging file either";
}

} // namespace
