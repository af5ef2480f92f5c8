// Data files: every stored size from fixtures built here, the safe save with
// one backup, the failures that must leave everything as it was, the
// modified test, the directory list and the re-scrambling.
#include "core/data_files.h"

#include "core/config.h"
#include "core/users.h"
#include "editor_doubles.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/record_scrambler.h"
#include "platform/private_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

using namespace zel;

namespace {

// The key most tests save and read under; SetUp also places it in DataFileKey.
const QString kKey = QStringLiteral("Haslo#9");

using Bytes = std::vector<uint8_t>;

// Makes contents in which a shifted copy shows. Within a block of 256 bytes no value repeats,
// because 7 is odd, and the i >> 8 term moves each following block up by one. With seed 1, byte 0
// is 13, byte 1 is 20 and byte 256 is 14, so even a shift by a whole block is seen.
Bytes Pattern(int n, int seed)
{
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    return b;
}

// Writes a length byte and then the characters, without a terminator. The slot needs room for one
// byte more than the text, and whatever lies behind the text stays as it was.
void PutText(uint8_t* slot, const QByteArray& text)
{
    slot[0] = uint8_t(text.size());
    std::memcpy(slot + 1, text.constData(), size_t(text.size()));
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The ASSERT macros need a function returning void, and a failure leaves this helper only: the
// calling test goes on.
void WriteRaw(const QString& path, const uint8_t* data, int n)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(data), n), n);
}

// The record is taken by value because PackRecord scrambles it in place, so the caller's plain
// bytes stay usable for comparison. Writing the file directly lets a test choose size and key
// freely and makes no backup.
void WritePacked(const QString& path, Bytes plain, const QString& key)
{
    PackRecord(plain.data(), int(plain.size()), key);
    WriteRaw(path, plain.data(), int(plain.size()));
}

// A current-format image: a Halk type-4 header and recognisable contents.
DataFileBuffer CurrentImage(int seed, const char* header = "VER.04")
{
    DataFileBuffer img{};
    const Bytes p = Pattern(kDataFileSize, seed);
    std::memcpy(img.data(), p.data(), p.size());
    // Six bytes are copied whatever they are, so a header of six zero characters works too.
    std::memcpy(img.data() + kDfPanelData, header, 6);
    PutText(img.data() + kDfPhoneNumber, "0221234567");
    img[kDfModuleTag] = 0;
    // The round-trip comparisons below start at byte 4, so bytes 0 to 3 do not count there.
    img[kDfCheck] = img[1] = img[2] = img[3] = 0;
    return img;
}

// Tries this one key on a copy of the file. ReadDataFile also tries the built-in keys, so it could
// not tell which key a file is stored under. Fewer than five bytes are refused without calling
// UnpackRecord.
bool UnpacksWith(const QString& path, const QString& key)
{
    QByteArray b = ReadAll(path);
    if (b.size() < 5) return false;
    return UnpackRecord(reinterpret_cast<uint8_t*>(b.data()), int(b.size()), key);
}

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        DataFileKey = kKey;
        // The main user holds every right, as the program sets him up.
        savedUsers_ = UserTable;
        UserTable[1].Rights = rtAll;
        LoggedUser = 1;
        PanelPhoneNumber.clear();
        ASSERT_TRUE(dir_.isValid());
        // The final slash matters because Path() simply joins the folder and the file name.
        folder_ = dir_.path() + QStringLiteral("/");
        DataDirectory = folder_;
        // Lines left by an earlier test would otherwise appear in the trace checks.
        ClearTrace();
    }
    void TearDown() override
    {
        // Disarmed here as well, since a failed ASSERT leaves a test before its own reset and the
        // fault would carry over to later saves.
        SetSaveFaultForTests(SaveFault::None);
        DataDirectory.clear();
        UserTable = savedUsers_;
        ResetGlobals();
    }
    QString Path(const QString& name) const { return folder_ + name; }

    QTemporaryDir dir_;
    QString folder_;
    UserTableType savedUsers_{};
};

} // namespace

TEST_F(DataFilesTest, CurrentFormatRoundTripIsScrambledAndPrivate)
{
    const DataFileBuffer img = CurrentImage(1);
    const QString path = Path(QStringLiteral("Sklep.C04"));
    ASSERT_TRUE(WriteDataFile(path, img.data(), kKey));

    const QByteArray stored = ReadAll(path);
    ASSERT_EQ(stored.size(), kDataFileSize);
    // The header text would be readable in a plain record; its absence shows that the contents
    // were scrambled.
    EXPECT_FALSE(stored.contains("VER.04"));
    // The mask keeps the read and write bits of group and others, and none of them may be set.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    DataFileBuffer back{};
    // The last argument says whether a failure shows a message box; the return value is the same
    // either way.
    ASSERT_TRUE(ReadDataFile(path, back.data(), kKey, true));
    EXPECT_TRUE(std::equal(img.begin() + 4, img.end(), back.begin() + 4));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(DataFilesTest, CurrentFormatOpensUnderEachBuiltInKey)
{
    const DataFileBuffer img = CurrentImage(2);
    const std::vector<QString> keys = {kKey, Profile().defaultMainPassword, Profile().dataFileFallbackKey};
    for (const QString& k : keys) {
        const QString path = Path(QStringLiteral("K.C04"));
        WritePacked(path, Bytes(img.begin(), img.end()), k);
        DataFileBuffer back{};
        test::MessageRecorder rec;
        // The caller passes the same key each time, whichever one the file was packed with, so the
        // reader has to go on to the built-in keys itself.
        ASSERT_TRUE(ReadDataFile(path, back.data(), kKey, true));
        EXPECT_TRUE(std::equal(img.begin() + 4, img.end(), back.begin() + 4));
        // A first key that does not fit is no error as long as a later one does: no box appears.
        EXPECT_TRUE(rec.Messages().empty());
    }
    // A file under the default password is written back under the key by the next save.
    WritePacked(Path(QStringLiteral("D.C04")), Bytes(img.begin(), img.end()), Profile().defaultMainPassword);
    DataFileBuffer back{};
    ASSERT_TRUE(ReadDataFile(Path(QStringLiteral("D.C04")), back.data(), kKey, false));
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("D.C04")), back.data(), kKey));
    // UnpacksWith tries one key only, so this proves that the save changed the key, which a
    // successful ReadDataFile would not.
    EXPECT_TRUE(UnpacksWith(Path(QStringLiteral("D.C04")), kKey));
}

TEST_F(DataFilesTest, Format9730ConvertsLinesPhoneAndCopy)
{
    Bytes plain = Pattern(kFormat9730Size, 3);
    std::memcpy(plain.data() + kF9730Image, "VER.04", 6);
    for (int l = 0; l < kLineCount; ++l) {
        // The tenth line, index 9, serves as the phone number. It has 22 characters, more than the
        // 16 that the new format holds.
        const QByteArray line = l == 9 ? QByteArray("0601234567890123456789") : QByteArray("Linia ") + QByteArray::number(l + 1);
        // The slot is cleared first, so zeros and not pattern bytes lie behind the text when whole
        // slots are compared.
        std::memset(plain.data() + kF9730Lines + l * kLineSlot, 0, kLineSlot);
        PutText(plain.data() + kF9730Lines + l * kLineSlot, line);
    }
    WritePacked(Path(QStringLiteral("Old.C04")), plain, Profile().defaultMainPassword);

    DataFileBuffer out{};
    ASSERT_TRUE(ReadDataFile(Path(QStringLiteral("Old.C04")), out.data(), kKey, true));
    // The old format has one panel image, which must fill both the image and its copy.
    EXPECT_EQ(0, std::memcmp(out.data() + kDfPanelData, plain.data() + kF9730Image, kPanelDataSize));
    EXPECT_EQ(0, std::memcmp(out.data() + kDfPanelDataCopy, plain.data() + kF9730Image, kPanelDataSize));
    // The keypad data lies at the same offset in both formats, hence the same constant on both
    // sides.
    EXPECT_EQ(0, std::memcmp(out.data() + kDfLcdData, plain.data() + kDfLcdData, kDfLcdDataSize));
    EXPECT_EQ(0, std::memcmp(out.data() + kDfInfoText, plain.data() + kF9730Lines, 9 * kLineSlot));
    // Nine lines become the info text. The phone line is not among them, so everything from the
    // tenth slot to the end is zero.
    for (int i = 9 * kLineSlot; i < kInfoTextSize; ++i) EXPECT_EQ(out[size_t(kDfInfoText + i)], 0) << i;
    // The 22 digits are cut to 16, and the length byte gives the stored length, not the original
    // one.
    EXPECT_EQ(out[kDfPhoneNumber], 16);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()) + kDfPhoneNumber + 1, 16), "0601234567890123");
    EXPECT_EQ(out[kDfZolVersionText], 0);
    EXPECT_EQ(out[kDfModuleTag], 0);
    // An ASSERT stops at the first wrong byte instead of reporting a whole area of them.
    for (int i = kDfUnused; i < kDataFileSize; ++i) ASSERT_EQ(out[size_t(i)], 0);
}

TEST_F(DataFilesTest, Format3124PutsTheNamesIntoTheFirstKeypadImage)
{
    Bytes plain(kFormat3124Size, 0);
    std::memcpy(plain.data() + kF3124Image, "VER.03", 6);
    // A mark far behind the header shows that the whole image is carried over, and into the copy
    // as well.
    plain[kF3124Image + 700] = 0x77;
    for (int i = 0; i < kNameCount; ++i) {
        // The first name has 23 characters to exercise the cut; the others carry their own number,
        // so a misplaced one can be recognised.
        const QByteArray name = i == 0 ? QByteArray("Wejscie pierwsze dlugie") : QByteArray("N") + QByteArray::number(i + 1);
        PutText(plain.data() + kF3124Names + i * kNameSlot, name);
    }
    PutText(plain.data() + kF3124Lines, "Obiekt");
    WritePacked(Path(QStringLiteral("Old.C03")), plain, kKey);

    DataFileBuffer out{};
    ASSERT_TRUE(ReadDataFile(Path(QStringLiteral("Old.C03")), out.data(), kKey, true));
    const char* kp = reinterpret_cast<const char*>(out.data()) + kDfLcdData;
    // The 26 names are spread over three tables of 16-byte fields without length bytes: 1 to 16
    // are inputs, 17 to 20 zones and 21 to 26 outputs. The checks look at both ends of each table.
    EXPECT_EQ(QByteArray(kp + LcdInputNamesOffset, 16), "Wejscie pierwsze"); // cut to 16
    // The explicit length keeps the zero in the expected bytes, so the test also sees that the
    // field ends after N2.
    EXPECT_EQ(QByteArray(kp + LcdInputNamesOffset + 16, 3), QByteArray("N2\0", 3));
    EXPECT_EQ(QByteArray(kp + LcdInputNamesOffset + 15 * 16, 3), QByteArray("N16", 3));
    EXPECT_EQ(QByteArray(kp + LcdZoneNamesOffset, 3), QByteArray("N17", 3));
    EXPECT_EQ(QByteArray(kp + LcdZoneNamesOffset + 3 * 16, 3), QByteArray("N20", 3));
    EXPECT_EQ(QByteArray(kp + LcdOutputNamesOffset, 3), QByteArray("N21", 3));
    EXPECT_EQ(QByteArray(kp + LcdOutputNamesOffset + 5 * 16, 3), QByteArray("N26", 3));
    EXPECT_EQ(out[size_t(kDfPanelData + 700)], 0x77);
    EXPECT_EQ(out[size_t(kDfPanelDataCopy + 700)], 0x77);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()) + kDfInfoText, 7), QByteArray("\x06Obiekt"));
    // Nothing else of the keypad images is set.
    int nonZero = 0;
    for (int i = 0; i < kDfLcdDataSize; ++i) nonZero += kp[i] != 0;
    // The sum is 16 + 16 + 51 = 83, so one stray byte anywhere in the keypad data changes the
    // count.
    EXPECT_EQ(nonZero, 16 + 8 * 2 + 17 * 3); // the cut first name, N2..N9, N10..N26
}

TEST_F(DataFilesTest, DosFileWithAndWithoutNamesFile)
{
    // This format is written below without PackRecord: it is stored as plain bytes.
    Bytes dos(kDosFileSize, 0);
    PutText(dos.data() + kDosLines, "Biuro");
    // The tenth line is the phone number here too; its four digits give the length 4 checked
    // below.
    PutText(dos.data() + kDosLines + 9 * kLineSlot, "0123");
    std::memcpy(dos.data() + kDosImage, "VER.04", 6);

    // A folder name with a dot: the names file sits next to the data file.
    ASSERT_TRUE(QDir(folder_).mkpath(QStringLiteral("dane.v1")));
    const QString sub = folder_ + QStringLiteral("dane.v1/");
    WriteRaw(sub + QStringLiteral("BIURO.VDF"), dos.data(), kDosFileSize);
    WriteRaw(sub + QStringLiteral("BEZNAZWY.VDF"), dos.data(), kDosFileSize);

    DataFileBuffer out{};
    // Filling the buffer beforehand means that zeros found afterwards were written by the reader
    // and not simply left there.
    out.fill(0xEE);
    ASSERT_TRUE(ReadDataFile(sub + QStringLiteral("BIURO.VDF"), out.data(), kKey, true));
    // At this point BIURO has no names file, so the keypad data must be blank.
    for (int i = 0; i < kDfLcdDataSize; ++i) ASSERT_EQ(out[size_t(kDfLcdData + i)], 0);
    EXPECT_EQ(0, std::memcmp(out.data() + kDfPanelDataCopy, dos.data() + kDosImage, kPanelDataSize));
    EXPECT_EQ(out[kDfPhoneNumber], 4);

    Bytes names(kNamesRecordSize, 0);
    for (int i = 0; i < kNameCount; ++i) {
        uint8_t* slot = names.data() + i * kNameSlot;
        slot[0] = 2;
        // The names file stores its characters with all bits inverted but the length byte as it
        // is. The 26 names run from Za to Zz, so the last output must read Zz.
        slot[1] = uint8_t(~'Z');
        slot[2] = uint8_t(~('a' + i));
    }
    // The built name ends in small letters while the file on disk is written in capitals, so the
    // reader has to match names without regard to case.
    EXPECT_EQ(NamesFilePath(sub + QStringLiteral("BIURO.VDF")), sub + QStringLiteral("BIURO.etk"));
    WriteRaw(sub + QStringLiteral("BIURO.ETK"), names.data(), kNamesRecordSize); // found whatever the case
    WriteRaw(sub + QStringLiteral("BEZNAZWY.ETK"), names.data(), kNamesRecordSize);
    ASSERT_TRUE(ReadDataFile(sub + QStringLiteral("BIURO.VDF"), out.data(), kKey, true));
    const char* kp = reinterpret_cast<const char*>(out.data()) + kDfLcdData;
    EXPECT_EQ(QByteArray(kp + LcdInputNamesOffset, 3), QByteArray("Za\0", 3));
    EXPECT_EQ(QByteArray(kp + LcdOutputNamesOffset + 5 * 16, 2), QByteArray("Zz"));

    ASSERT_TRUE(ReadDataFile(sub + QStringLiteral("BEZNAZWY.VDF"), out.data(), kKey, true));
    for (int i = 0; i < kDfLcdDataSize; ++i) ASSERT_EQ(out[size_t(kDfLcdData + i)], 0);
}

TEST_F(DataFilesTest, UnreadableFilesGiveTheirMessageAndChangeNothing)
{
    const DataFileBuffer img = CurrentImage(4);
    Bytes damaged(img.begin(), img.end());
    PackRecord(damaged.data(), kDataFileSize, kKey);
    // One bit is flipped after packing, so the size and the key are right and the damage shows
    // only when the record is unpacked.
    damaged[5000] ^= 0x10;
    WriteRaw(Path(QStringLiteral("Damaged.C04")), damaged.data(), kDataFileSize);
    WritePacked(Path(QStringLiteral("Foreign.C04")), Bytes(img.begin(), img.end()), QStringLiteral("obcy-klucz"));
    const Bytes small(1000, 1);
    // 1000 bytes is not the size of a known format, which is reported like damaged contents.
    WriteRaw(Path(QStringLiteral("Small.C04")), small.data(), 1000);
    const Bytes big(70000, 2);
    // 70000 bytes exceeds the largest size accepted and gets a message of its own.
    WriteRaw(Path(QStringLiteral("Big.C04")), big.data(), 70000);
    // The vector has one element so that data() is a real pointer; the length 0 passed below makes
    // the file empty.
    const Bytes empty(1, 0);
    WriteRaw(Path(QStringLiteral("Empty.C04")), empty.data(), 0);
    QDir(folder_).mkdir(QStringLiteral("Folder.C04"));

    // A text containing %1 is a pattern to be filled with the path; the others are compared as
    // they stand.
    struct Case {
        QString name;
        QString text;
    };
    const QString unreadable = QStringLiteral("Nie można odczytać danych.");
    const std::vector<Case> cases = {
        {QStringLiteral("Missing.C04"), QStringLiteral("Nie znaleziono pliku \"%1\".")},
        {QStringLiteral("Big.C04"), QStringLiteral("Nie otwarto pliku \"%1\": plik przekracza dozwoloną wielkość.")},
        {QStringLiteral("Folder.C04"), QStringLiteral("Nie otwarto pliku \"%1\": pod tą nazwą jest folder.")},
        {QStringLiteral("Damaged.C04"), unreadable},
        {QStringLiteral("Foreign.C04"), unreadable},
        {QStringLiteral("Small.C04"), unreadable},
        {QStringLiteral("Empty.C04"), unreadable},
    };
    for (const auto& c : cases) {
        DataFileBuffer dest;
        // The fill value reveals any write to the caller's buffer: a failed read must leave all of
        // it alone.
        dest.fill(0xA5);
        {
            test::MessageRecorder rec;
            EXPECT_FALSE(ReadDataFile(Path(c.name), dest.data(), kKey, true)) << c.name.toStdString();
            ASSERT_EQ(rec.Messages().size(), 1u) << c.name.toStdString();
            EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Error);
            EXPECT_EQ(rec.Messages()[0].text, c.text.contains(u'%') ? c.text.arg(Path(c.name)) : c.text);
        }
        for (uint8_t b : dest) ASSERT_EQ(b, 0xA5) << c.name.toStdString();
        test::MessageRecorder quiet;
        // The same failure without the box: the caller learns of it from the return value alone.
        EXPECT_FALSE(ReadDataFile(Path(c.name), dest.data(), kKey, false));
        EXPECT_TRUE(quiet.Messages().empty());
    }
}

TEST_F(DataFilesTest, SavingTwiceKeepsOneBackupOfThePreviousVersion)
{
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer first = CurrentImage(5), second = CurrentImage(6), third = CurrentImage(7);
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    // A first save has no previous version to keep.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".BAK")));
    ASSERT_TRUE(WriteDataFile(path, second.data(), kKey));
    ASSERT_TRUE(WriteDataFile(path, third.data(), kKey));

    const QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Three saves still leave two files: the backup is replaced, not numbered.
    EXPECT_EQ(files, QStringList({QStringLiteral("Dom.C04"), QStringLiteral("Dom.C04.BAK")}));
    DataFileBuffer back{};
    ASSERT_TRUE(ReadDataFile(path + QStringLiteral(".BAK"), back.data(), kKey, false));
    // The backup holds the second version, the one just before the last, and not the first.
    EXPECT_TRUE(std::equal(second.begin() + 4, second.end(), back.begin() + 4));
    ASSERT_TRUE(ReadDataFile(path, back.data(), kKey, false));
    EXPECT_TRUE(std::equal(third.begin() + 4, third.end(), back.begin() + 4));
}

TEST_F(DataFilesTest, SaveIntoAReadOnlyFolderKeepsTheFileAndItsBackup)
{
    if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop the super-user from writing";
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer first = CurrentImage(8), second = CurrentImage(9), third = CurrentImage(10);
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    ASSERT_TRUE(WriteDataFile(path, second.data(), kKey));
    const QByteArray file = ReadAll(path), backup = ReadAll(path + QStringLiteral(".BAK"));

    // Creating and renaming files needs write permission on the folder, so the save fails although
    // the data file itself may be written.
    ASSERT_TRUE(QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    test::MessageRecorder rec;
    EXPECT_FALSE(WriteDataFile(path, third.data(), kKey));
    // Permission is restored before the checks, so the temporary folder can be removed even when
    // one of them fails.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Błąd zapisu pliku \"%1\": folder jest tylko do odczytu.").arg(path));
    // The bytes are compared, not just the contents after unpacking, so even rewriting the same
    // data would have to give identical bytes to pass.
    EXPECT_EQ(ReadAll(path), file);
    EXPECT_EQ(ReadAll(path + QStringLiteral(".BAK")), backup);
}

TEST_F(DataFilesTest, FailedSaveKeepsTheFileAndItsBackup)
{
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer first = CurrentImage(8), second = CurrentImage(9), third = CurrentImage(10);
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    ASSERT_TRUE(WriteDataFile(path, second.data(), kKey));
    const QByteArray file = ReadAll(path), backup = ReadAll(path + QStringLiteral(".BAK"));

    // Each step of the save failing as a full disk or a refused rename would.
    for (SaveFault fault : {SaveFault::TemporaryFile, SaveFault::Backup, SaveFault::Rename}) {
        // Each value stops the save at a different step, so whatever the earlier steps did must be
        // undone by the time the call returns.
        SetSaveFaultForTests(fault);
        test::MessageRecorder rec;
        EXPECT_FALSE(WriteDataFile(path, third.data(), kKey)) << int(fault);
        // Disarmed before the checks; an armed fault would also hit later saves.
        SetSaveFaultForTests(SaveFault::None);
        EXPECT_EQ(rec.Messages().size(), 1u);
        EXPECT_EQ(ReadAll(path), file) << int(fault);
        EXPECT_EQ(ReadAll(path + QStringLiteral(".BAK")), backup) << int(fault);
        // Two files are the data file and its backup; a temporary left behind would make three, as
        // hidden files are counted too.
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 2) << int(fault);
    }
    // A failed first save leaves no backup behind.
    {
        const QString fresh = Path(QStringLiteral("Nowy.C04"));
        ASSERT_TRUE(WriteDataFile(fresh, first.data(), kKey));
        SetSaveFaultForTests(SaveFault::Rename);
        test::MessageRecorder rec;
        // The file exists but has no backup yet. The backup step has already run when the rename
        // fails, so the new backup must be withdrawn.
        EXPECT_FALSE(WriteDataFile(fresh, second.data(), kKey));
        SetSaveFaultForTests(SaveFault::None);
        EXPECT_FALSE(QFileInfo::exists(fresh + QStringLiteral(".BAK")));
        QFile::remove(fresh);
    }
    // A backup name taken by a folder that cannot be replaced.
    {
        const QString other = Path(QStringLiteral("Inny.C04"));
        ASSERT_TRUE(WriteDataFile(other, first.data(), kKey));
        const QByteArray otherFile = ReadAll(other);
        // The folder is given a subfolder because a rename cannot replace a directory that is not
        // empty.
        ASSERT_TRUE(QDir(folder_).mkpath(QStringLiteral("Inny.C04.BAK/x")));
        test::MessageRecorder rec;
        EXPECT_FALSE(WriteDataFile(other, second.data(), kKey));
        ASSERT_EQ(rec.Messages().size(), 1u);
        // The message names the backup and not the data file, since that is the path that is
        // blocked.
        EXPECT_EQ(rec.Messages()[0].text,
                  QStringLiteral("Błąd zapisu pliku \"%1.BAK\": pod tą nazwą jest folder.").arg(other));
        EXPECT_EQ(ReadAll(other), otherFile);
        // Both are removed so that the final count of files still covers Dom.C04 and its backup
        // alone.
        QDir(Path(QStringLiteral("Inny.C04.BAK"))).removeRecursively();
        QFile::remove(other);
    }
    // A folder that does not exist.
    {
        test::MessageRecorder rec;
        EXPECT_FALSE(WriteDataFile(Path(QStringLiteral("brak/X.C04")), third.data(), kKey));
        EXPECT_EQ(rec.Messages().size(), 1u);
    }
    // A target that is not a plain file.
    const QString folderTarget = Path(QStringLiteral("Kat.C04"));
    QDir(folder_).mkdir(QStringLiteral("Kat.C04"));
    {
        test::MessageRecorder rec;
        // Renaming over a folder must not happen, even an empty one: the save is refused and the
        // folder is still there afterwards.
        EXPECT_FALSE(WriteDataFile(folderTarget, third.data(), kKey));
        EXPECT_EQ(rec.Messages().size(), 1u);
    }
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    EXPECT_EQ(ReadAll(path), file);
    EXPECT_EQ(ReadAll(path + QStringLiteral(".BAK")), backup);
    // Folders are not counted, so Kat.C04 does not disturb the number.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
}

TEST_F(DataFilesTest, KeyTheScramblerRefusesFailsTheSaveWithItsMessage)
{
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer first = CurrentImage(20), second = CurrentImage(21);
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    // The second save creates the backup that the checks below expect to find unchanged.
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    const QByteArray file = ReadAll(path), backup = ReadAll(path + QStringLiteral(".BAK"));

    // Lengths 0 and 1 lie below the lower limit and 256 is one above the upper limit of 255.
    const struct {
        QString key;
        const char* reason;
    } cases[] = {
        {QStringLiteral("x"), "Password length is not greater then 2 !"},
        {QString(), "Password length is not greater then 2 !"},
        {QString(256, u'k'), "Password length is greater then 255 !"},
    };
    for (const auto& c : cases) {
        test::MessageRecorder rec;
        EXPECT_FALSE(WriteDataFile(path, second.data(), c.key)) << c.reason;
        ASSERT_EQ(rec.Messages().size(), 1u) << c.reason;
        EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Error);
        // The scrambler's own reason follows the prefix, so the user learns what was wrong with
        // the key.
        EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("CRCpack call error: ") + QString::fromLatin1(c.reason));
        // Nothing reached the disk: no plain record, the old file and its backup as they were.
        EXPECT_EQ(ReadAll(path), file);
        EXPECT_EQ(ReadAll(path + QStringLiteral(".BAK")), backup);
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

TEST_F(DataFilesTest, SavesAndScansSweepTheTemporariesOfInterruptedSaves)
{
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer img = CurrentImage(22);
    ASSERT_TRUE(WriteDataFile(path, img.data(), kKey));
    auto make = [&](const QString& name) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(QByteArray(kDataFileSize, '\x5A'));
    };
    // What saves killed at each step leave: the temporary, the link of the
    // previous version, the link of the old backup (its temporary gone).
    const QStringList stale = {QStringLiteral(".Dom.C04.tmpK3jX9a"), QStringLiteral(".Dom.C04.tmpK3jX9a.b"),
                               QStringLiteral(".Dom.C04.tmp0PqRsT"), QStringLiteral(".Dom.C04.tmpZz8Yy7.o"),
                               QStringLiteral(".Dom.C04.BAK.tmpAbCdEf")};
    // Not the program's: other names, other patterns, other files.
    const QStringList foreign = {QStringLiteral(".notatki.txt.tmpK3jX9a"), QStringLiteral("Dom.C04.tmpK3jX9a"),
                                 QStringLiteral(".Dom.C04.tmp12345"), QStringLiteral(".Dom.C04.tmpK3jX9a.bak"),
                                 QStringLiteral(".Dom.C04.tmpK3j-9a"), QStringLiteral("Dom.tmp")};
    // A leftover is recognised by its whole name: a dot, the name of the data file or its backup,
    // .tmp, six letters or digits, then nothing, .b or .o. The foreign names break this somewhere:
    // tmp12345 has five characters, tmpK3j-9a contains a dash and .bak is another ending.
    for (const QString& n : stale + foreign) make(n);
    // A save in progress (another copy of the program) holds its temporary.
    PrivateTemporary live(path);
    ASSERT_TRUE(live.IsOpen());
    // Name() is in the encoding of the file system, so it is decoded before it can be compared
    // with the directory listing.
    const QString liveName = QFileInfo(QFile::decodeName(live.Name())).fileName();

    ASSERT_TRUE(WriteDataFile(path, img.data(), kKey));
    QStringList left = QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected = foreign;
    // The temporary in use belongs to the same data file, yet it must survive: removing it would
    // break the other program's save.
    expected << QStringLiteral("Dom.C04") << QStringLiteral("Dom.C04.BAK") << liveName;
    // Sorted because the listing it is compared with is ordered by name.
    expected.sort();
    EXPECT_EQ(left, expected);

    // A scan of the data directory sweeps every data set's leftovers.
    for (const QString& n : {QStringLiteral(".Zol.c50.tmpAAAAAA"), QStringLiteral(".Kody.prd.tmpBBBBBB"),
                             QStringLiteral(".Dom.E04.tmpCCCCCC")})
        make(n);
    // Unlike a save, which clears up after its own file, a scan takes the leftovers of other data
    // sets too, here .c50, .prd and .E04 names. The foreign files and the temporary in use must
    // survive this as well.
    ScanDataDirectory(PanelIdList);
    left = QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, expected);
    // Dom.C04 is the one data set; its backup and the foreign files give no entries.
    EXPECT_EQ(PanelIdList.size(), 1);
}

TEST_F(DataFilesTest, SaveWithoutTheRightTouchesNothing)
{
    const QString path = Path(QStringLiteral("Dom.C04"));
    const DataFileBuffer first = CurrentImage(11), second = CurrentImage(12);
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    ASSERT_TRUE(WriteDataFile(path, first.data(), kKey));
    const QByteArray file = ReadAll(path), backup = ReadAll(path + QStringLiteral(".BAK"));

    test::MessageRecorder rec;
    LoggedUser = 2; // not the main user, no right given by the user table
    // Every right except saving, so the refusal can come from that one missing bit. The cast is
    // needed because the bit operations yield an int.
    UserTable[2].Rights = uint16_t(rtAll & ~rtSave);
    EXPECT_FALSE(WriteDataFile(path, second.data(), kKey));
    // The main user gets no exemption: without the right he is refused too.
    UserTable[1].Rights = 0;
    LoggedUser = 1;
    EXPECT_FALSE(WriteDataFile(path, second.data(), kKey));
    // A missing right is refused silently, unlike a disk error, so a caller has the return value
    // alone to go by.
    EXPECT_TRUE(rec.Messages().empty());
    EXPECT_EQ(ReadAll(path), file);
    EXPECT_EQ(ReadAll(path + QStringLiteral(".BAK")), backup);
    // The save right by itself is enough, without any of the others.
    UserTable[3].Rights = rtSave;
    LoggedUser = 3;
    EXPECT_TRUE(WriteDataFile(path, second.data(), kKey));
}

TEST_F(DataFilesTest, ModifiedTestCoversTheWholeDataSet)
{
    DataFileBuffer img = CurrentImage(13);
    const QString path = Path(QStringLiteral("M.C04"));
    ASSERT_TRUE(WriteDataFile(path, img.data(), kKey));
    // Puts the whole image into the globals. It runs again before each edit, so a change is tested
    // by itself and does not add to the previous one.
    auto load = [&] {
        std::memcpy(PanelData.data(), img.data() + kDfPanelData, kPanelDataSize);
        std::memcpy(PanelDataCopy.data(), img.data() + kDfPanelDataCopy, kPanelDataSize);
        // The four keypad images lie one after another in the file but in separate buffers in
        // memory.
        for (int b = 0; b < 4; ++b)
            std::memcpy(LcdData[size_t(b)].data(), img.data() + kDfLcdData + b * kKeypadImageSize, kKeypadImageSize);
        std::memcpy(InfoText.data(), img.data() + kDfInfoText, kInfoTextSize);
        PanelPhoneNumber = QStringLiteral("0221234567");
    };
    load();
    // The baseline: if the untouched data already counted as modified, the checks below would
    // prove nothing.
    EXPECT_FALSE(IsDataModified(path));

    // Each edit changes one part of the data set, by a single bit or one added digit. A comparison
    // that left a part out or stopped early would miss one of them.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"image low", [] { PanelData[0] ^= 1; }},
        {"image 767", [] { PanelData[767] ^= 1; }},
        {"image 1023", [] { PanelData[1023] ^= 1; }},
        {"copy 900", [] { PanelDataCopy[900] ^= 1; }},
        {"keypad 3", [] { LcdData[3][2047] ^= 1; }},
        {"info", [] { InfoText[509] ^= 1; }},
        {"phone", [] { PanelPhoneNumber += u'9'; }},
    };
    for (const auto& [what, edit] : edits) {
        load();
        edit();
        EXPECT_TRUE(IsDataModified(path)) << what;
    }
    load();
    // Data without a file on disk counts as modified, even though nothing was edited.
    EXPECT_TRUE(IsDataModified(Path(QStringLiteral("Missing.C04"))));
}

TEST_F(DataFilesTest, AskSaveChangesComparesWithTheFileInTheDataSetsOwnFolder)
{
    // The open data set came from another folder; the data directory holds
    // a different data set of the same name.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const DataFileBuffer img = CurrentImage(14);
    ASSERT_TRUE(WriteDataFile(other.path() + QStringLiteral("/A.C04"), img.data(), kKey));
    DataFileBuffer different = img;
    // One changed byte in the file of the same name is enough: comparing with the wrong folder
    // would report a change.
    different[kDfPanelData + 1000] ^= 0xFF;
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("A.C04")), different.data(), kKey));
    std::memcpy(PanelData.data(), img.data() + kDfPanelData, kPanelDataSize);
    std::memcpy(PanelDataCopy.data(), img.data() + kDfPanelDataCopy, kPanelDataSize);
    for (int b = 0; b < 4; ++b)
        std::memcpy(LcdData[size_t(b)].data(), img.data() + kDfLcdData + b * kKeypadImageSize, kKeypadImageSize);
    std::memcpy(InfoText.data(), img.data() + kDfInfoText, kInfoTextSize);
    PanelPhoneNumber = QStringLiteral("0221234567");
    test::TestShellHost shell;
    const int& saves = shell.saves;
    ExternalDataFolder = other.path(); // the final "/" is added

    // Any box is answered with Cancel, so a question asked by mistake would change the result from
    // Yes to Cancel.
    test::MessageRecorder rec(MsgResult::Cancel);
    // Yes without a question means that there is nothing to save and the caller may go on.
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Yes);
    EXPECT_TRUE(rec.Messages().empty());

    // Changed in memory: the question comes; an empty folder means the data directory.
    PanelData[100] ^= 0xFF;
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Cancel);
    EXPECT_EQ(rec.Messages().size(), 1u);
    // The second XOR restores the byte, so memory equals the file in the other folder again.
    PanelData[100] ^= 0xFF;
    ExternalDataFolder.clear();
    // Memory is unchanged, but the file compared is now the one in the data directory, which
    // differs in one byte, so the question comes.
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Cancel);
    EXPECT_EQ(rec.Messages().size(), 2u);
    EXPECT_EQ(saves, 0);
}

TEST_F(DataFilesTest, AskSaveChangesAsksOnlyForChangedData)
{
    const DataFileBuffer img = CurrentImage(14);
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("A.C04")), img.data(), kKey));
    std::memcpy(PanelData.data(), img.data() + kDfPanelData, kPanelDataSize);
    std::memcpy(PanelDataCopy.data(), img.data() + kDfPanelDataCopy, kPanelDataSize);
    for (int b = 0; b < 4; ++b)
        std::memcpy(LcdData[size_t(b)].data(), img.data() + kDfLcdData + b * kKeypadImageSize, kKeypadImageSize);
    std::memcpy(InfoText.data(), img.data() + kDfInfoText, kInfoTextSize);
    PanelPhoneNumber = QStringLiteral("0221234567");
    test::TestShellHost shell;
    const int& saves = shell.saves;
    // The editor is created with new and ended by CloseWindow at the bottom. The reference to its
    // counter must not be read after that.
    auto* editor = new test::FakeHalkEditor; // an open editor's memo is committed first
    const int& commits = editor->memoCommits;

    test::MessageRecorder rec;
    // An empty name means that no file is open, so there is nothing to ask about.
    EXPECT_EQ(AskSaveChanges(QString()), MsgResult::Yes);
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Yes);
    EXPECT_TRUE(rec.Messages().empty());
    // Both calls commit the memo, even the one without a file name. The commit has to come before
    // the comparison, or text still being typed would go unnoticed.
    EXPECT_EQ(commits, 2);

    PanelData[1000] ^= 0xFF;
    // The answers are used in this order, one for each of the three calls below.
    for (MsgResult answer : {MsgResult::No, MsgResult::Cancel, MsgResult::Yes}) rec.QueueAnswer(answer);
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::No);
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Cancel);
    // No and Cancel are both returned as they are and save nothing; the caller tells going on from
    // stopping by the value.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(AskSaveChanges(QStringLiteral("A.C04")), MsgResult::Yes);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(rec.Messages().size(), 3u);
    EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Warning);
    EXPECT_EQ(rec.Messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Zapisać zmiany do pliku \"A.C04\"?"));
    editor->CloseWindow();
}

TEST_F(DataFilesTest, DirectoryListHoldsOneEntryPerReadableKnownFile)
{
    // Writes the bytes 0x10 to 0x1F at the given offset, so a value in the list shows where it was
    // read: 13 means the fourth byte.
    auto image = [](const char* header, int idOffset) {
        DataFileBuffer img = CurrentImage(15, header);
        for (int i = 0; i < 16; ++i) img[size_t(kDfPanelData + idOffset + i)] = uint8_t(0x10 + i);
        return img;
    };
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Halk.C04")), image("VER.04", 216).data(), kKey));
    // Saving again creates Halk.C04.BAK, which must not appear as a second entry.
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Halk.C04")), image("VER.04", 216).data(), kKey)); // + a backup
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("zol.c50")), image("Zolv10", 144).data(), kKey));
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Dax.C62")), image("VER.62", 120).data(), kKey));
    // The header is blank, so this data set has to be recognised by its module tag.
    DataFileBuffer rb = image("\0\0\0\0\0\0", 224);
    PutText(rb.data() + kDfModuleTag, "RBZ1.01");
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Baza.CE1")), rb.data(), kKey));
    DataFileBuffer gsm = image("\0\0\0\0\0\0", 0);
    PutText(gsm.data() + kDfModuleTag, "GSM1.2");
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Gsm.CF4")), gsm.data(), kKey));
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("V7.C07")), image("VER.07", 216).data(), kKey));
    // Saved under a key the scan does not know, so it cannot be read and gets no entry.
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Obce.C04")), image("VER.04", 216).data(), QStringLiteral("inny")));
    // Valid contents, but the extension is not that of a data file.
    ASSERT_TRUE(WriteDataFile(Path(QStringLiteral("Inne.txt")), image("VER.04", 216).data(), kKey));

    // The scan must replace the list and not add to it, so this entry has to disappear.
    PanelIdList << QStringLiteral("stale");
    ScanDataDirectory(PanelIdList);
    // Sorted because the order in which the scan lists files is not part of what is tested.
    QStringList sorted = PanelIdList;
    sorted.sort();
    // An entry is a two-character type, two identifiers of 16 hex digits and the file name. For
    // Halk.C04 the first comes from bytes 0 to 7 of the sixteen and the second from bytes 3 to 10;
    // zol.c50 takes bytes 8 to 15 first and then 0 to 7.
    EXPECT_EQ(sorted, QStringList({
                          QStringLiteral("04" "1011121314151617" "131415161718191A" "Halk.C04"),
                          QStringLiteral("07" "1011121314151617" "131415161718191A" "V7.C07"),
                          QStringLiteral("50" "18191A1B1C1D1E1F" "1011121314151617" "zol.c50"),
                          QStringLiteral("62" "1011121314151617" "13141516" "1718191A" "Dax.C62"),
                          QStringLiteral("E1" "1011121314151617" "1011121314151617" "Baza.CE1"),
                      }));
}

TEST_F(DataFilesTest, RescramblingReKeysEveryReadableFileAndNamesTheRest)
{
    const QString newKey = QStringLiteral("Nowe#Haslo");
    const DataFileBuffer img = CurrentImage(16);
    const Bytes cur(img.begin(), img.end());
    // The files cover the cases: three different keys, two older sizes, backups, a foreign key, a
    // size that fits no format and an extension that is not touched.
    WritePacked(Path(QStringLiteral("A.C04")), cur, kKey);
    WritePacked(Path(QStringLiteral("A.C04.BAK")), cur, kKey);
    WritePacked(Path(QStringLiteral("B.C04")), cur, Profile().defaultMainPassword);
    WritePacked(Path(QStringLiteral("C.C04")), cur, Profile().dataFileFallbackKey);
    WritePacked(Path(QStringLiteral("D.C03")), Pattern(kFormat3124Size, 1), kKey);
    WritePacked(Path(QStringLiteral("E.C04")), Pattern(kFormat9730Size, 2), kKey);
    WritePacked(Path(QStringLiteral("Obcy.C04")), cur, QStringLiteral("obcy-klucz"));
    const Bytes odd(1000, 3);
    WriteRaw(Path(QStringLiteral("Zly.C04")), odd.data(), 1000);
    WritePacked(Path(QStringLiteral("Inny.txt")), cur, kKey);
    WritePacked(Path(QStringLiteral("Kody.prd")), cur, kKey);
    WritePacked(Path(QStringLiteral("Kody.PRD.BAK")), cur, Profile().defaultMainPassword);
    const QByteArray foreign = ReadAll(Path(QStringLiteral("Obcy.C04")));

    RescrambleDataFiles(kKey, newKey);

    for (const char* name : {"A.C04", "A.C04.BAK", "B.C04", "C.C04", "D.C03", "E.C04", "Kody.prd", "Kody.PRD.BAK"}) {
        // The single-key test is needed here because ReadDataFile could also succeed through a
        // built-in key.
        EXPECT_TRUE(UnpacksWith(Path(QString::fromLatin1(name)), newKey)) << name;
        EXPECT_EQ(QFileInfo(Path(QString::fromLatin1(name))).permissions() & QFileDevice::ReadOther,
                  QFileDevice::Permissions())
            << name;
    }
    DataFileBuffer back{};
    ASSERT_TRUE(ReadDataFile(Path(QStringLiteral("A.C04")), back.data(), newKey, false));
    EXPECT_TRUE(std::equal(img.begin() + 4, img.end(), back.begin() + 4));
    // A file that none of the keys opens must keep its exact bytes.
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Obcy.C04"))), foreign);
    EXPECT_TRUE(UnpacksWith(Path(QStringLiteral("Inny.txt")), kKey));
    // Re-coding makes no backup, since that would leave a copy under the old key.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("B.C04.BAK"))));

    const QStringList trace = TraceLines();
    // Eleven files were written. The .txt is not a candidate, which leaves 10, and the foreign and
    // the odd-sized file fail, which leaves 8.
    EXPECT_TRUE(trace.contains(QStringLiteral("Re-code: 8/10")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Re-code failed: Obcy.C04")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Re-code failed: Zly.C04")));
    const QString all = trace.join(u'\n');
    // The trace may name files but must not contain either key.
    EXPECT_FALSE(all.contains(kKey));
    EXPECT_FALSE(all.contains(newKey));
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 11); // no temporaries left
}

// One file among several that cannot be rewritten: the re-coding is all or
// nothing, so the files done before it get their very bytes back (under
// whichever key each had), and the result names the file and the reason.
TEST_F(DataFilesTest, RescramblingThatFailsForOneFilePutsEveryFileBack)
{
    const QString newKey = QStringLiteral("Nowe#Haslo");
    const DataFileBuffer img = CurrentImage(17);
    const Bytes cur(img.begin(), img.end());
    WritePacked(Path(QStringLiteral("A.C04")), cur, kKey);
    WritePacked(Path(QStringLiteral("A.C04.BAK")), cur, kKey);
    WritePacked(Path(QStringLiteral("B.C04")), cur, Profile().defaultMainPassword);
    WritePacked(Path(QStringLiteral("C.C04")), cur, kKey);
    WritePacked(Path(QStringLiteral("D.C04")), cur, kKey);
    const QStringList names = QDir(folder_).entryList(QDir::Files, QDir::Name);
    std::vector<QByteArray> before;
    // The stored bytes are kept, not the plain ones, because the roll-back promises the very same
    // bytes.
    for (const QString& n : names) before.push_back(ReadAll(Path(n)));

    for (SaveFault fault : {SaveFault::TemporaryFile, SaveFault::Rename}) {
        // The second argument limits the fault to C.C04, so the other files are rewritten normally
        // and there is something to roll back. SaveFault::Backup has no place in this loop, as
        // re-coding makes no backups.
        SetSaveFaultForTests(fault, QStringLiteral("C.C04"));
        RescrambleResult r = RescrambleDataFiles(kKey, newKey);
        SetSaveFaultForTests(SaveFault::None);
        // A file that cannot be written fails the whole run, unlike one that cannot be read, which
        // is merely named in the trace.
        EXPECT_FALSE(r.ok) << int(fault);
        // After the roll-back no file is under the new key, so none may be listed as re-coded.
        EXPECT_TRUE(r.recoded.empty());
        EXPECT_TRUE(r.why.startsWith(QStringLiteral("Błąd zapisu pliku \"") + Path(QStringLiteral("C.C04")) +
                                     QStringLiteral("\": ")))
            << r.why.toStdString();
        EXPECT_TRUE(r.why.endsWith(u'.'));
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name), names) << int(fault);
        // B.C04 shows why bytes are compared: it was under the default password, and packing it
        // again under the old key would make it readable but different.
        for (int i = 0; i < names.size(); ++i) EXPECT_EQ(ReadAll(Path(names[i])), before[size_t(i)]) << names[i].toStdString();
    }
    EXPECT_FALSE(TraceLines().join(u'\n').contains(newKey));

    // Done, it can be undone to the same bytes.
    RescrambleResult r = RescrambleDataFiles(kKey, newKey);
    ASSERT_TRUE(r.ok);
    // The backup counts as a file of its own, so all five appear in the result.
    EXPECT_EQ(qsizetype(r.recoded.size()), names.size());
    for (const QString& n : names) EXPECT_TRUE(UnpacksWith(Path(n), newKey)) << n.toStdString();
    // The undo works from the result of the run, so a caller has to keep that until the new key is
    // final.
    ASSERT_TRUE(UndoRescramble(r));
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(ReadAll(Path(names[i])), before[size_t(i)]) << names[i].toStdString();
}
