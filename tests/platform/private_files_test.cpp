// Private files: created 0600 whatever the umask, written whole through a
// locked temporary, and the sweep that removes only the program's own
// temporaries of interrupted saves.
#include "platform/private_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace zel;
using zel::test::FileMode;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

TEST(PrivateFiles, NewAndExistingFilesBecomePrivate)
{
    QTemporaryDir dir;
    const test::NoUmask open;
    const QString log = dir.filePath(QStringLiteral("poziomy.log"));
    {
        QFile f(log);
        ASSERT_TRUE(OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Append));
        f.write("a\n");
    }
    EXPECT_EQ(FileMode(log), 0600);
    // An existing file of mode 0666 is made private when it is written to,
    // and appending keeps what it held.
    ASSERT_TRUE(QFile::setPermissions(log, QFileDevice::Permissions(0x6666)));
    ASSERT_EQ(FileMode(log), 0666);
    {
        QFile f(log);
        ASSERT_TRUE(OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Append));
        f.write("b\n");
    }
    EXPECT_EQ(FileMode(log), 0600);
    EXPECT_EQ(ReadAll(log), QByteArray("a\nb\n"));

    QFile missingFolder(dir.filePath(QStringLiteral("brak/x.log")));
    int why = 0;
    EXPECT_FALSE(OpenPrivateFile(missingFolder, QIODevice::WriteOnly, &why));
    EXPECT_EQ(why, ENOENT);
    QFile aFolder(dir.path());
    EXPECT_FALSE(OpenPrivateFile(aFolder, QIODevice::WriteOnly, &why));
    EXPECT_EQ(why, EISDIR);
}

TEST(PrivateFiles, WholeFileIsReplacedThroughATemporary)
{
    QTemporaryDir dir;
    const test::NoUmask open;
    const QString path = dir.filePath(QStringLiteral("Dom.E04"));
    int why = 0;
    ASSERT_TRUE(WritePrivateFile(path, QByteArray("pierwszy"), &why)) << why;
    EXPECT_EQ(FileMode(path), 0600);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
    ASSERT_TRUE(WritePrivateFile(path, QByteArray("drugi"), &why));
    EXPECT_EQ(ReadAll(path), QByteArray("drugi"));
    EXPECT_EQ(FileMode(path), 0600);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("Dom.E04")});

    const QString copy = dir.filePath(QStringLiteral("Nowy.E04"));
    ASSERT_TRUE(CopyPrivateFile(path, copy, &why));
    EXPECT_EQ(ReadAll(copy), QByteArray("drugi"));
    EXPECT_EQ(FileMode(copy), 0600);

    // A folder that does not exist: false with the reason, nothing left.
    why = 0;
    EXPECT_FALSE(WritePrivateFile(dir.filePath(QStringLiteral("brak/X.E04")), QByteArray("x"), &why));
    EXPECT_EQ(why, ENOENT);
    // A target that is a folder: the rename fails and the temporary goes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Kat.E04")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("Kat.E04"))).mkdir(QStringLiteral("x")));
    EXPECT_FALSE(WritePrivateFile(dir.filePath(QStringLiteral("Kat.E04")), QByteArray("x"), &why));
    EXPECT_EQ(why, EISDIR);
    // A folder in the path that is a plain file.
    EXPECT_FALSE(WritePrivateFile(dir.filePath(QStringLiteral("Dom.E04/X.E04")), QByteArray("x"), &why));
    EXPECT_EQ(why, ENOTDIR);
    EXPECT_EQ(Entries(dir.path()), QStringList({QStringLiteral("Dom.E04"), QStringLiteral("Nowy.E04")}));
}

TEST(PrivateFiles, TemporaryNames)
{
    const struct {
        const char* entry;
        const char* owner;
    } cases[] = {
        {".Dom.C04.tmpK3jX9a", "Dom.C04"},
        {".Dom.C04.tmpK3jX9a.b", "Dom.C04"},
        {".Dom.C04.BAK.tmpK3jX9a.o", "Dom.C04.BAK"},
        {".a.b.c.tmp000000", "a.b.c"},
        {"Dom.C04.tmpK3jX9a", ""},    // not hidden
        {".Dom.C04.tmpK3jX9", ""},    // five characters
        {".Dom.C04.tmpK3jX9ab", ""},  // seven
        {".Dom.C04.tmpK3j_9a", ""},   // not a letter or digit
        {".Dom.C04.tmpK3jX9a.bb", ""},
        {".Dom.C04.tmpK3jX9a.B", ""},
        {"..tmpK3jX9a", ""},          // no owner
        {".Dom.C04", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryOwnerName(QString::fromLatin1(c.entry)), QString::fromLatin1(c.owner)) << c.entry;
}

TEST(PrivateFiles, SweepTakesOnlyStaleTemporariesOfOwnFiles)
{
    QTemporaryDir dir;
    auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const QStringList stale = {QStringLiteral(".A.C04.tmpAAAAAA"), QStringLiteral(".A.C04.tmpAAAAAA.b"),
                               QStringLiteral(".A.C04.tmpBBBBBB.o")};
    const QStringList kept = {QStringLiteral(".obce.txt.tmpAAAAAA"), QStringLiteral("A.C04")};
    for (const QString& n : stale + kept) make(n);
    // A link named like a temporary is not followed nor removed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("A.C04")), dir.filePath(QStringLiteral(".A.C04.tmpLINKED"))));
    // A folder of that name is left.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".A.C04.tmpFOLDER")));
    PrivateTemporary live(dir.filePath(QStringLiteral("A.C04")));
    ASSERT_TRUE(live.IsOpen());
    EXPECT_EQ(test::FileMode(QFile::decodeName(live.Name())), 0600);

    const auto own = [](const QString& name) { return name.endsWith(QStringLiteral(".C04")); };
    EXPECT_EQ(RemoveStaleTemporaries(dir.path(), own), 3);
    QStringList expected = kept;
    expected << QStringLiteral(".A.C04.tmpLINKED") << QFileInfo(QFile::decodeName(live.Name())).fileName();
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".A.C04.tmpFOLDER"))).isDir());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("A.C04"))), QByteArray("x"));
}

// The error number of a failed QFile operation: a file that is not there,
// and a folder, which opens for reading and fails at its read.
TEST(PrivateFiles, TheErrorNumberOfAFailedRead)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("brak.QV2")));
    errno = 0;
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileErrorNumber(missing), ENOENT);

    QFile folder(dir.path());
    errno = 0;
    if (folder.open(QIODevice::ReadOnly)) {
        errno = 0;
        folder.readAll();
    }
    EXPECT_EQ(FileErrorNumber(folder), EISDIR);

    QFile fine(dir.filePath(QStringLiteral("jest.QV2")));
    ASSERT_TRUE(fine.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorNumber(fine), 0) << "no error";
}
