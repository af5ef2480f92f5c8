#include "commands_fixture.h"

#include "comm/link_control.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "events/event_list_window.h"
#include "modules/radio_base_window.h"
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "modules/gsm_module_fields.h"
#include "core/link_trace.h"
#include "core/record_scrambler.h"
#include "platform/folders.h"

#include "platform/sounds.h"
#include "platform/private_files.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QDateTime>
#include <QStyle>
#include <QTreeView>
#include <QListView>
#include <QDir>
#include <QUrl>
#include <QLineEdit>
#include <QTest>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct FileCommandsTest : CommandsFixture {};

// A plain DOS data file: ten 51-byte information lines at 2, the image at 512.
void WriteDosFile(const QString& path, const QByteArray& header, const QList<QByteArray>& lines)
{
    QByteArray b(kDosFileSize, '\0');
    for (int i = 0; i < lines.size() && i < 10; ++i) {
        const QByteArray& l = lines[i];
        b[kDosLines + i * kLineSlot] = char(l.size());
        b.replace(kDosLines + i * kLineSlot + 1, l.size(), l);
    }
    b.replace(kDosImage, header.size(), header);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

// --- templates -------------------------------------------------------------

TEST_F(FileCommandsTest, EveryTemplateMakesItsTypeAndSurvivesSaveAndOpen)
{
    struct Case { int tag; int type; const char* header; const char* ext; };
    const Case cases[] = {{2, 2, "VER.02", "C02"},  {3, 3, "VER.03", "C03"},   {4, 4, "VER.04", "C04"},
                          {5, 5, "VER.05", "C05"},  {6, 6, "VER.06", "C06"},   {80, 80, "Zolv10", "C50"},
                          {98, 98, "VER.62", "C62"}, {100, 100, "VER.64", "C64"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(NewDataSet(c.tag));
        EXPECT_EQ(PanelType, c.type);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 6), QByteArray(c.header));
        EXPECT_TRUE(DataFileName.isEmpty());
        EXPECT_EQ(PanelData, PanelDataCopy); // a new data set shows no changes
        EXPECT_TRUE(PendingErrorMessage.isEmpty()) << PendingErrorMessage.toStdString();

        PanelData[200] = uint8_t(c.tag);
        InfoText[1] = 'X';
        SaveDialogReturns(data + QStringLiteral("obiekt") + QString::number(c.tag) + QStringLiteral(".c"));
        ASSERT_TRUE(SaveAsCommand());
        const QString name = QStringLiteral("obiekt%1.%2").arg(c.tag).arg(QLatin1String(c.ext));
        EXPECT_EQ(DataFileName, name);
        ASSERT_TRUE(QFileInfo::exists(data + name));

        const auto saved = PanelData;
        PanelData.fill(0);
        InfoText.fill(0);
        PanelType = 4;
        ASSERT_TRUE(OpenDataFile(data + name));
        EXPECT_EQ(PanelType, c.type);
        EXPECT_EQ(PanelData, saved);
        EXPECT_EQ(InfoText[1], 'X');
        EXPECT_EQ(EventFileName, QStringLiteral("obiekt%1.E%2").arg(c.tag).arg(QLatin1String(c.ext + 1)));
    }
}

// A new data set of every family and version holds no telephone number
// (and no pager message): a panel or module written from it dials nothing,
// where an image of zeros would hold the number 0000000000000000.
TEST_F(FileCommandsTest, EveryNewDataSetHoldsEmptyNumbers)
{
    UseShippedDefinitionFiles();
    const std::vector<const ParamDef*> halk = {&tel_dwnl, &nr_tel_s1, &nr_tel_s2, &nr_tel0, &nr_tel1, &nr_tel2,
                                               &nr_tel3,  &nr_tel4,   &nr_tel5,   &nr_tel6, &nr_tel7};
    const std::vector<const ParamDef*> dax = {&tel_dwnl, &nr_tel_s1, &nr_tel_s2, &nr_tel0, &nr_tel1, &nr_tel2, &nr_tel3};
    for (int tag : {2, 3, 4, 5, 6, 98, 100}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(NewDataSet(tag));
        const bool isHalk = tag <= 6;
        for (const ParamDef* p : isHalk ? halk : dax) {
            ASSERT_TRUE(IsParamDefined(*p)) << qPrintable(p->name);
            EXPECT_EQ(PhoneNumberText(PanelData, p->a), QString()) << qPrintable(p->name);
            EXPECT_EQ(PhoneNumberTextEscaped(PanelData, p->a), QString()) << qPrintable(p->name);
        }
        for (const ParamDef* p : isHalk ? std::vector<const ParamDef*>{&kom1, &kom2, &kom3, &kom4}
                                        : std::vector<const ParamDef*>{&kom1, &kom2}) {
            ASSERT_TRUE(IsParamDefined(*p)) << qPrintable(p->name);
            EXPECT_EQ(PagerMessageText(PanelData, p->a, 40, 255), QString()) << qPrintable(p->name);
        }
    }
    for (int tag : {80, 88}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(NewDataSet(tag));
        for (const ParamDef* p : {&NrStacji1, &NrStacji2, &NrKomp}) {
            ASSERT_TRUE(IsParamDefined(*p)) << qPrintable(p->name);
            EXPECT_EQ(PhoneNumberTextZol(PanelData, p->a), QString()) << qPrintable(p->name);
        }
    }

    // The GSM module's new data set, in the layouts of both modules:
    // (offset, bytes) of every phone-digit field.
    ASSERT_TRUE(ModuTrevo1Click());
    std::vector<std::pair<int, int>> fields = {{576, 8}, {616, 8}, {762, 4}, {798, 4}, {802, 4}, {806, 4},
                                               {810, 2}, {812, 2}, {834, 2}, {852, 2}, {854, 2}};
    for (int i = 0; i < 32; ++i) fields.push_back({320 + 8 * i, 8});
    for (int i = 0; i < 4; ++i) {
        fields.push_back({584 + 8 * i, 8});
        fields.push_back({766 + 4 * i, 4});
        fields.push_back({782 + 4 * i, 4});
        fields.push_back({919 + 8 * i, 8});
    }
    for (int i = 0; i < 10; ++i) fields.push_back({814 + 2 * i, 2});
    for (int i = 0; i < 8; ++i) fields.push_back({836 + 2 * i, 2});
    for (const auto& f : std::vector<std::pair<int, int>>{
             {0, 8}, {26, 2}, {28, 2}, {30, 2}, {32, 3}, {40, 8}, {48, 8}, {56, 8}, {64, 8}, {72, 8}})
        fields.push_back(f);
    for (const auto& [at, bytes] : fields)
        EXPECT_EQ(DecodePhoneDigits(std::span<const uint8_t>(PanelData).subspan(size_t(at), size_t(bytes))), QString())
            << "GSM field at " << at;
}

TEST_F(FileCommandsTest, GsmTemplateKeepsItsModuleTagWithTheWindowClosed)
{
    ASSERT_TRUE(ModuTrevo1Click());
    EXPECT_EQ(PanelType, 244);
    EXPECT_TRUE(DataFileName.isEmpty());
    SaveDialogReturns(data + QStringLiteral("modul.c"));
    ASSERT_TRUE(SaveAsCommand());
    EXPECT_EQ(DataFileName, QStringLiteral("modul.CF4"));
    PanelType = 4;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("modul.CF4")));
    EXPECT_EQ(PanelType, 244);
    EXPECT_TRUE(ImageModuleTag(DataFileImage.data()).startsWith(QStringLiteral("GSM")));
}

TEST_F(FileCommandsTest, ZolVersionsOfTheNewMenu)
{
    ASSERT_TRUE(NewDataSet(88));
    EXPECT_EQ(ZolVersion, 8);
    EXPECT_EQ(ImageZolVersionText(DataFileImage.data()), QStringLiteral("1.08"));
    EXPECT_EQ(StatusVersionTextFor(), QStringLiteral("ZolV1.08"));
    ASSERT_TRUE(NewDataSet(80));
    EXPECT_EQ(ZolVersion, 1);
    EXPECT_EQ(ImageZolVersionText(DataFileImage.data()), QStringLiteral("1.01"));
}

TEST_F(FileCommandsTest, GeneratorReproducesTheShippedTemplates)
{
    const QString source = QStringLiteral(ZELMONT_SOURCE_DIR);
    const QString out = tmp.path() + QStringLiteral("/generated");
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gen_templates"),
            {source + QStringLiteral("/src/resources/program/zelmont.profile"),
             source + QStringLiteral("/tools/gen_templates/sources"), out});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (int type : {2, 3, 4, 5, 6, 80, 98, 100, 244}) {
        const QString name = TemplateFileName(type);
        SCOPED_TRACE(name.toStdString());
        const QByteArray shipped = ReadAll(source + QStringLiteral("/src/resources/program/") + name);
        ASSERT_EQ(shipped.size(), kDataFileSize);
        EXPECT_EQ(ReadAll(out + QLatin1Char('/') + name), shipped);
    }
}

TEST_F(FileCommandsTest, MissingTemplateLeavesTheClearedImageWithItsHeader)
{
    QFile::remove(prog + QStringLiteral("/halkv5.wzr"));
    NewDataSet(5);
    EXPECT_EQ(PanelType, 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 6), QByteArray("VER.05"));
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("halkv5.wzr"))) << messages->Texts().toStdString();
}

// --- open --------------------------------------------------------------------

TEST_F(FileCommandsTest, OpenFailuresLeaveTheOpenDataSetAsItWas)
{
    MakeDataFile(4, data + QStringLiteral("stary.c"), 0x11);
    const auto image = PanelData;
    const QString name = DataFileName;

    // Missing file.
    EXPECT_FALSE(OpenDataFile(data + QStringLiteral("brak.C04")));
    // Damaged file: the right size, no key fits.
    QFile damaged(data + QStringLiteral("zly.C04"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(kDataFileSize, '\x5C'));
    damaged.close();
    EXPECT_FALSE(OpenDataFile(damaged.fileName()));
    // A truncated file.
    QFile cut(data + QStringLiteral("krotki.C04"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(ReadAll(data + name).left(5000));
    cut.close();
    EXPECT_FALSE(OpenDataFile(cut.fileName()));

    EXPECT_EQ(PanelData, image);
    EXPECT_EQ(DataFileName, name);
    EXPECT_EQ(PanelType, 4);
    EXPECT_GE(messages->Messages().size(), 3u);
}

TEST_F(FileCommandsTest, UnsupportedVersionsAreRefusedWithTheirVersionText)
{
    struct Case { const char* header; const char* tag; const char* text; };
    const Case cases[] = {{"VER.07", "", "w wersji Halkv7"},
                          {"VER.61", "", "w wersji Daxv1"},
                          {"ABCDXY", "", "w wersji X.Y"},
                          {"VER.0G", "", "w wersji Halkv"}};
    ASSERT_TRUE(NewDataSet(4));
    PanelData[100] = 0x77;
    const auto before = PanelData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        DataFileBuffer img{};
        std::memcpy(img.data() + kDfPanelData, c.header, 6);
        SetImageModuleTag(img.data(), QString::fromLatin1(c.tag));
        const QString path = data + QStringLiteral("obcy.C07");
        QFile::remove(path);
        ASSERT_TRUE(WriteDataFile(path, img.data(), DataFileKey));
        PendingErrorMessage.clear();
        EXPECT_FALSE(OpenDataFile(path));
        EXPECT_TRUE(PendingErrorMessage.contains(QString::fromLatin1(c.text))) << PendingErrorMessage.toStdString();
        EXPECT_TRUE(PendingErrorMessage.contains(U("PROGRAM NIE OBSŁUGUJE TEJ WERSJI CENTRALI")));
        EXPECT_EQ(PanelData, before);
        EXPECT_EQ(PanelType, 4);
    }
}

TEST_F(FileCommandsTest, AFileWhoseDefinitionCannotBeLoadedIsRefused)
{
    MakeDataFile(100, data + QStringLiteral("dax.c"));
    ASSERT_TRUE(NewDataSet(4));
    PanelData[300] = 0x42;
    const auto before = PanelData;
    QFile::remove(prog + QStringLiteral("/dax62.dfc"));
    PendingErrorMessage.clear();
    EXPECT_FALSE(OpenDataFile(data + QStringLiteral("dax.C64")));
    EXPECT_TRUE(PendingErrorMessage.contains(QStringLiteral("Nie znaleziono pliku definicji"))) << PendingErrorMessage.toStdString();
    EXPECT_EQ(PanelType, 4);
    EXPECT_EQ(PanelData, before);
    EXPECT_TRUE(DataFileName.isEmpty());
}

TEST_F(FileCommandsTest, OpeningABackupNamesTheDataFile)
{
    MakeDataFile(4, data + QStringLiteral("kopia.c"), 1);
    ASSERT_TRUE(SaveCommand()); // keeps kopia.C04.BAK
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("kopia.C04.BAK")));
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("kopia.C04.BAK")));
    EXPECT_EQ(DataFileName, QStringLiteral("kopia.C04"));
    EXPECT_EQ(EventFileName, QStringLiteral("kopia.E04"));
}

TEST_F(FileCommandsTest, OpenRestoresTheWholeKeypadData)
{
    ASSERT_TRUE(NewDataSet(4));
    for (auto& b : LcdData) b.fill(0xA5);
    SaveDialogReturns(data + QStringLiteral("lcd.c"));
    ASSERT_TRUE(SaveAsCommand());
    for (auto& b : LcdData) b.fill(0x00);
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("lcd.C04")));
    for (const auto& b : LcdData)
        EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](uint8_t x) { return x == 0xA5; }));
}

TEST_F(FileCommandsTest, ZolVersionFromAFile)
{
    ASSERT_TRUE(NewDataSet(85));
    SaveDialogReturns(data + QStringLiteral("zol.c"));
    ASSERT_TRUE(SaveAsCommand());
    ASSERT_EQ(ImageZolVersionText(DataFileImage.data()), QStringLiteral("1.05"));

    // The disconnect command goes to the session engine's entry point.
    const auto disconnects = [] { return DisconnectSent ? 1 : 0; };
    // No link up: no disconnect command, the version follows the file.
    ZolVersion = 8;
    CommState = csIdle;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("zol.C50")));
    EXPECT_EQ(ZolVersion, 5);
    EXPECT_EQ(disconnects(), 0);
    // The modem ready after a session: nothing is up to end.
    ZolVersion = 8;
    CommState = csLinkOpen;
    LinkKind = 2;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("zol.C50")));
    EXPECT_EQ(ZolVersion, 5);
    EXPECT_EQ(disconnects(), 0);
    EXPECT_EQ(CommState, csLinkOpen);
    LinkKind = 0;
    // A local panel awaited on the old row: the wait is ended.
    ZolVersion = 8;
    CommState = csWaitLocal;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("zol.C50")));
    EXPECT_EQ(disconnects(), 1);
    EXPECT_EQ(CommState, csIdle);
    DisconnectSent = false;
    // A session up: it is ended before the version changes.
    ZolVersion = 8;
    CommState = csSessionIdle;
    LocalSession = true;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("zol.C50")));
    EXPECT_EQ(disconnects(), 1);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(ZolVersion, 5);

    // A minor version the program has no frame row for is refused.
    SetImageZolVersionText(DataFileImage.data(), QStringLiteral("1.15"));
    ASSERT_TRUE(WriteDataFile(data + QStringLiteral("zol15.C50"), DataFileImage.data(), DataFileKey));
    PendingErrorMessage.clear();
    EXPECT_FALSE(OpenDataFile(data + QStringLiteral("zol15.C50")));
    EXPECT_EQ(ZolVersion, 5);
    EXPECT_TRUE(PendingErrorMessage.contains(QStringLiteral("1.15")));
}

TEST_F(FileCommandsTest, OpenCommandAddsDataDirectoryFilesToTheRecentList)
{
    MakeDataFile(4, data + QStringLiteral("a.c"));
    MakeDataFile(4, data + QStringLiteral("b.c"));
    RecentFiles.clear();
    OpenDialogReturns(data + QStringLiteral("a.C04"));
    OpenCommand();
    EXPECT_EQ(DataFileName, QStringLiteral("a.C04"));
    ASSERT_EQ(RecentFiles.size(), 1);
    EXPECT_TRUE(ExternalDataFolder.isEmpty());

    // Cancel of the dialog: nothing changes.
    OpenDialogReturns(QString());
    OpenCommand();
    EXPECT_EQ(DataFileName, QStringLiteral("a.C04"));

    // A backup opened: the list offers the data set, never the backup.
    ASSERT_TRUE(SaveCommand()); // keeps a.C04.BAK
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("a.C04.BAK")));
    OpenDialogReturns(data + QStringLiteral("a.C04.BAK"));
    OpenCommand();
    EXPECT_EQ(DataFileName, QStringLiteral("a.C04"));
    EXPECT_EQ(RecentFiles, QStringList{data + QStringLiteral("a.C04")});
    // A backup an older start left in the list shows as its data set.
    RecentFiles = QStringList{data + QStringLiteral("b.C04.BAK"), data + QStringLiteral("a.C04")};
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("b.C04")));
    const FileMenuState menu = FileMenuOpens();
    EXPECT_EQ(menu.recentCaptions, (QStringList{QStringLiteral("&1 : b.C04"), QStringLiteral("&2 : a.C04")}));
}

// --- save ---------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveWithoutANameWritesNothing)
{
    ASSERT_TRUE(NewDataSet(4));
    EXPECT_FALSE(SaveCommand());
    EXPECT_TRUE(QDir(data).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages->Messages().empty());
}

TEST_F(FileCommandsTest, FailedWritesKeepTheNameAndTheFile)
{
    MakeDataFile(4, data + QStringLiteral("dane.c"), 1);
    const QByteArray stored = ReadAll(data + QStringLiteral("dane.C04"));

    // A refused save (the fault injection of the safe save) reports and
    // leaves the file as it was.
    PanelData[100] = 2;
    messages->Clear();
    SetSaveFaultForTests(SaveFault::Rename);
    EXPECT_FALSE(SaveCommand());
    SetSaveFaultForTests(SaveFault::None);
    EXPECT_FALSE(messages->Messages().empty());
    EXPECT_EQ(ReadAll(data + QStringLiteral("dane.C04")), stored);

    // Save as into a folder that cannot be written: the name stays.
    const QString locked = tmp.path() + QStringLiteral("/zamkniety/");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool reallyLocked = !QFile(locked + QStringLiteral("probe")).open(QIODevice::WriteOnly);
    if (reallyLocked) {
        messages->Clear();
        SaveDialogReturns(locked + QStringLiteral("inny.c"));
        EXPECT_FALSE(SaveAsCommand());
        EXPECT_EQ(DataFileName, QStringLiteral("dane.C04"));
        EXPECT_TRUE(ExternalDataFolder.isEmpty());
        EXPECT_FALSE(messages->Messages().empty());
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A folder no one can write into, whatever the user's privileges: its
    // path names a plain file.
    QFile notAFolder(tmp.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    messages->Clear();
    SaveDialogReturns(notAFolder.fileName() + QStringLiteral("/inny.c"));
    EXPECT_FALSE(SaveAsCommand());
    EXPECT_EQ(DataFileName, QStringLiteral("dane.C04"));
    EXPECT_TRUE(ExternalDataFolder.isEmpty());
    EXPECT_FALSE(messages->Messages().empty());

    // No save right: nothing written, the name stays.
    LoggedUser = 2;
    SaveDialogReturns(data + QStringLiteral("bez_prawa.c"));
    EXPECT_FALSE(SaveAsCommand());
    EXPECT_EQ(DataFileName, QStringLiteral("dane.C04"));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("bez_prawa.C04")));
}

TEST_F(FileCommandsTest, ADataSetFromAnotherFolderIsSavedWhereItCameFrom)
{
    const QString foreign = tmp.path() + QStringLiteral("/obcy/");
    QDir().mkpath(foreign);
    MakeDataFile(4, data + QStringLiteral("sklep.c"), 0x10);
    const QByteArray ours = ReadAll(data + QStringLiteral("sklep.C04"));
    MakeDataFile(4, foreign + QStringLiteral("sklep.c"), 0x20);
    EXPECT_EQ(ExternalDataFolder, foreign); // save as into that folder moved the data set there

    ASSERT_TRUE(OpenDataFile(foreign + QStringLiteral("sklep.C04")));
    EXPECT_EQ(ExternalDataFolder, foreign);
    EXPECT_EQ(PanelData[100], 0x20);
    PanelData[100] = 0x21;
    ASSERT_TRUE(SaveCommand());
    EXPECT_EQ(ReadAll(data + QStringLiteral("sklep.C04")), ours); // the data directory's data set is untouched
    PanelData.fill(0);
    ASSERT_TRUE(OpenDataFile(foreign + QStringLiteral("sklep.C04")));
    EXPECT_EQ(PanelData[100], 0x21);

    // Opening a data directory file again points saves back there.
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("sklep.C04")));
    EXPECT_TRUE(ExternalDataFolder.isEmpty());
}

TEST_F(FileCommandsTest, SaveQuestionForADataSetFromAnotherFolderChecksThatFolder)
{
    const QString foreign = tmp.path() + QStringLiteral("/obcy/");
    QDir().mkpath(foreign);
    MakeDataFile(4, data + QStringLiteral("sklep.c"), 0x10);
    MakeDataFile(4, foreign + QStringLiteral("sklep.c"), 0x20);
    ASSERT_TRUE(OpenDataFile(foreign + QStringLiteral("sklep.C04")));
    ASSERT_EQ(ExternalDataFolder, foreign);

    // Unchanged since it was opened: nothing to ask, although the data
    // directory's file of that name differs.
    messages->Clear();
    EXPECT_EQ(AskSaveChanges(DataFileName), MsgResult::Yes);
    EXPECT_TRUE(messages->Messages().empty());

    // Changed: asked once; "No" leaves both files as they were.
    const QByteArray stored = ReadAll(foreign + QStringLiteral("sklep.C04"));
    PanelData[100] = 0x21;
    EXPECT_EQ(AskSaveChanges(DataFileName), MsgResult::No);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Zapisać zmiany do pliku \"sklep.C04\"?"));
    EXPECT_EQ(ReadAll(foreign + QStringLiteral("sklep.C04")), stored);
}

// The name typed goes into the dialog without its extension, which is added
// once the dialog has closed: the file really written is asked about before
// it is replaced (the dialog asked only about the name it returned).
TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingTheFileItReallyWrites)
{
    const QString file = data + QStringLiteral("v4a.C04");
    MakeDataFile(4, data + QStringLiteral("v4a"), 0x11);
    ASSERT_TRUE(QFileInfo::exists(file));
    const QByteArray kept = ReadAll(file);
    const QString question = QStringLiteral("Plik \"") + file + QStringLiteral("\" już istnieje.\rCzy zastąpić go?");

    ASSERT_TRUE(NewDataSet(4));
    PanelData[100] = 0x22;
    messages->Clear();
    messages->QueueAnswer(MsgResult::No);
    SaveDialogReturns(data + QStringLiteral("v4a"));
    EXPECT_FALSE(SaveAsCommand());
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, question);
    EXPECT_EQ(messages->Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(messages->Messages()[0].safeDefault) << "Enter keeps the file";
    EXPECT_EQ(ReadAll(file), kept);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".BAK")));
    EXPECT_TRUE(DataFileName.isEmpty());

    // Another extension typed: still the real file is asked about.
    messages->Clear();
    messages->QueueAnswer(MsgResult::No);
    SaveDialogReturns(data + QStringLiteral("v4a.c"));
    EXPECT_FALSE(SaveAsCommand());
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, question);
    EXPECT_EQ(ReadAll(file), kept);

    // Yes replaces it, the old one kept as its backup.
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    SaveDialogReturns(data + QStringLiteral("v4a"));
    EXPECT_TRUE(SaveAsCommand());
    EXPECT_EQ(DataFileName, QStringLiteral("v4a.C04"));
    EXPECT_EQ(ReadAll(file + QStringLiteral(".BAK")), kept);
    DataFileBuffer back{};
    ASSERT_TRUE(ReadDataFile(file, back.data(), DataFileKey, false));
    EXPECT_EQ(back[size_t(kDfPanelData + 100)], 0x22);

    // The very name the dialog returned was asked about by the dialog itself.
    messages->Clear();
    SaveDialogReturns(file);
    EXPECT_TRUE(SaveAsCommand());
    EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
}

TEST_F(FileCommandsTest, SaveAsCopiesTheEventFile)
{
    MakeDataFile(4, data + QStringLiteral("stara.c"));
    QFile ev(data + QStringLiteral("stara.E04"));
    ASSERT_TRUE(ev.open(QIODevice::WriteOnly));
    ev.write("zdarzenia");
    ev.close();
    // An event file an older build left readable by others: its copy is private.
    ASSERT_TRUE(QFile::setPermissions(ev.fileName(), QFileDevice::Permissions(0x6644)));
    SaveDialogReturns(data + QStringLiteral("nowa.c"));
    ASSERT_TRUE(SaveAsCommand());
    EXPECT_EQ(DataFileName, QStringLiteral("nowa.C04"));
    EXPECT_EQ(EventFileName, QStringLiteral("nowa.E04"));
    EXPECT_EQ(ReadAll(data + QStringLiteral("nowa.E04")), QByteArray("zdarzenia"));
    EXPECT_EQ(FileMode(data + QStringLiteral("nowa.E04")), 0600);
    EXPECT_TRUE(RecentFiles.contains(data + QStringLiteral("nowa.C04")));

    const QString foreign = tmp.path() + QStringLiteral("/inny/");
    QDir().mkpath(foreign);
    SaveDialogReturns(foreign + QStringLiteral("trzecia.c"));
    ASSERT_TRUE(SaveAsCommand());
    EXPECT_EQ(ReadAll(foreign + QStringLiteral("trzecia.E04")), QByteArray("zdarzenia"));
}

// --- menu and recent files -------------------------------------------------------

TEST_F(FileCommandsTest, FileMenuShowsTheRecentFilesThatExist)
{
    for (const char* n : {"r1", "r2", "r3", "r4"})
        MakeDataFile(4, data + QLatin1String(n) + QStringLiteral(".c"));
    RecentFiles << data + QStringLiteral("zniknal.C04") << RecentFiles.value(0);
    auto* editor = new FakeHalkEditor;
    const FileMenuState s = FileMenuOpens();
    EXPECT_EQ(editor->memoCommits, 1);
    EXPECT_TRUE(s.saveEnabled);
    ASSERT_EQ(s.recentCaptions.size(), 4);
    EXPECT_EQ(s.recentCaptions[0], QStringLiteral("&1 : r4.C04"));
    EXPECT_EQ(s.recentHints[0], data + QStringLiteral("r4.C04"));
    EXPECT_TRUE(s.separatorVisible);
    editor->CloseWindow();

    messages->Clear();
    OpenRecentFile(3);
    EXPECT_EQ(DataFileName, QStringLiteral("r1.C04"));
    EXPECT_EQ(RecentFiles.value(0), data + QStringLiteral("r1.C04"));
    OpenRecentFile(17); // out of range: nothing
    EXPECT_EQ(DataFileName, QStringLiteral("r1.C04"));
}

// --- DOS import -----------------------------------------------------------------

TEST_F(FileCommandsTest, DosImportNamesFilesSafely)
{
    const QString dos = tmp.path() + QStringLiteral("/dos/");
    QDir().mkpath(dos);
    WriteDosFile(dos + QStringLiteral("a.vdf"), "VER.04", {"Bank", "ul. Dluga 5"});
    WriteDosFile(dos + QStringLiteral("b.VDF"), "VER.04", {"Bank"});
    WriteDosFile(dos + QStringLiteral("c.vdf"), "VER.04", {"../../etc/passwd"});
    WriteDosFile(dos + QStringLiteral("d.vdf"), "VER.04", {QByteArray("Ko\x01\x1b\x7fsz\tyk", 10)});
    WriteDosFile(dos + QStringLiteral("e.vdf"), "VER.04", {"\x01\x02   "});      // nothing left: refused
    WriteDosFile(dos + QStringLiteral("f.vdf"), "VER.2/", {"Obcy typ"});        // not two hex digits
    WriteDosFile(dos + QStringLiteral("g.vdf"), "VER.09", {"Nieznany"});        // no such type
    WriteDosFile(dos + QStringLiteral("h.vdf"), "VER.04", {QByteArray("C:\\Windows\\x")});
    WriteDosFile(dos + QStringLiteral("i.vdf"), "VER.04", {QByteArray("\x9b\x9c", 2)}); // Mazovia letters
    QFile junk(dos + QStringLiteral("z.vdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file");
    junk.close();

    SetFolderBrowserHook([&](const QString&) { return dos; });
    ImportDosCommand();
    SetFolderBrowserHook({});
    ASSERT_FALSE(messages->Messages().empty());
    EXPECT_EQ(messages->Messages().back().text, U("Przepisano 6 plików"));

    QStringList made = QDir(data).entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(made.contains(QStringLiteral("Bank.C04")));
    EXPECT_TRUE(made.contains(QStringLiteral("Bank~1.C04")));
    EXPECT_TRUE(made.contains(QStringLiteral("______etc_passwd.C04"))) << made.join(u' ').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("Koszyk.C04"))) << made.join(u' ').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("C__Windows_x.C04"))) << made.join(u' ').toStdString();
    EXPECT_EQ(made.size(), 6) << made.join(u' ').toStdString();
    // Nothing landed outside the data directory.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/etc")));
    for (const QString& f : made)
        EXPECT_FALSE(f.contains(QLatin1Char('/')) || f.contains(QLatin1Char('\x01')));

    // The information text in the current layout: the lines joined, byte 0 zero.
    PanelType = 4;
    ASSERT_TRUE(OpenDataFile(data + QStringLiteral("Bank.C04")));
    EXPECT_EQ(InfoText[0], 0);
    const QByteArray text(reinterpret_cast<const char*>(InfoText.data()) + 1);
    EXPECT_TRUE(text.startsWith("Bank\r\nul. Dluga 5\r\n")) << text.toStdString();
}

TEST_F(FileCommandsTest, DosNameRules)
{
    EXPECT_EQ(DosDataSetName("Sklep"), QStringLiteral("Sklep"));
    EXPECT_EQ(DosDataSetName("  "), QString());
    EXPECT_EQ(DosDataSetName(".."), QStringLiteral("__"));
    EXPECT_EQ(DosDataSetName("a/b\\c"), QStringLiteral("a_b_c"));
    EXPECT_EQ(DosDataSetName(QByteArray("x\ny\rz", 5)), QStringLiteral("xyz"));
}

// --- through the main window ---------------------------------------------------

TEST_F(FileCommandsTest, ClosingTheProgramClosesTheRadioBaseWindowWhenShowing)
{
    SetSoundSink([](const QString&) {});
    {
        TForm1 w;
        w.show();
        // The program's radio base window on the MDI area, hidden.
        TFormRbz* base = CreateRadioBaseWindow(w.MdiArea());
        ASSERT_NE(base, nullptr);
        base->parentWidget()->hide();
        ASSERT_FALSE(base->IsShowing());
        messages->QueueAnswer(MsgResult::Yes); // "close the program?"
        EXPECT_TRUE(w.FormClose());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FormRbz, base); // not showing: left alone
        base->ShowWindow();
        ASSERT_TRUE(base->IsShowing());
        messages->QueueAnswer(MsgResult::Yes);
        EXPECT_TRUE(w.FormClose());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FormRbz, nullptr);
    }
    SetSoundSink({});
}

TEST_F(FileCommandsTest, MainWindowHandlersRunTheCommands)
{
    SetSoundSink([](const QString&) {});
    {
        TForm1 w;
        DataDirectory = data; // the window's start-up read the configuration
        RecentFiles.clear();
        LoggedUser = 1;
        w.HalkV4plus1Click(w.HalkV4plus1);
        EXPECT_EQ(PanelType, 4);
        EXPECT_EQ(w.StatusPanelText(1), QStringLiteral("HalkV4"));

        SaveDialogReturns(data + QStringLiteral("okno.c"));
        w.Zapiszjako1Click();
        EXPECT_EQ(DataFileName, QStringLiteral("okno.C04"));

        w.Plik1Click();
        EXPECT_TRUE(w.Zapisz1->isEnabled());
        EXPECT_EQ(w.f1->text(), QStringLiteral("&1 : okno.C04"));
        EXPECT_FALSE(w.F2->isVisible());

        w.HalkV4plus1Click(w.Zol1);
        EXPECT_EQ(PanelType, 80);
        w.PopupMenuPrnPopup();
        EXPECT_FALSE(w.ManipulatoryLCD1->isVisible());
        EXPECT_EQ(w.Opcjestrefy1->text(), QString::fromUtf8("Opcje / Wejścia / Wyjścia"));

        w.f1Click(w.f1);
        EXPECT_EQ(DataFileName, QStringLiteral("okno.C04"));
        EXPECT_EQ(PanelType, 4);
    }
    SetSoundSink({});
}

namespace {

// The main window with its own save dialog, kept for the whole session.
struct SaveDialogFieldTest : CommandsFixture {
    void SetUp() override
    {
        CommandsFixture::SetUp();
        CreatePermanentForms();
        LoggedUser = 1;
        Form1->Tag = 0;
    }
    void TearDown() override
    {
        DestroyPermanentForms();
        CommandsFixture::TearDown();
    }
};

} // namespace

// An earlier save left its name in the field of the session's dialog: the
// next one shows the name it proposes (or none), all selected, so that what
// the user types is the name, not the old one with the typing added.
TEST_F(SaveDialogFieldTest, TheNameFieldOffersTheProposedNameSelected)
{
    QFileDialog* dialog = Form1->SaveDialog1;
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    const struct {
        QString proposed;
    } cases[] = {{QString()}, {QStringLiteral("v4a.C04")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        PrepareFileDialog(*dialog, {FileDialogKind::Save, QStringLiteral("Zapisz"), QStringLiteral("Dane|*.c*"), data,
                                    QStringLiteral("panel1")});
        PrepareFileDialog(*dialog,
                          {FileDialogKind::Save, QStringLiteral("Zapisz"), QStringLiteral("Dane|*.c*"), data, c.proposed});
        dialog->show();
        EXPECT_EQ(field->text(), c.proposed);
        EXPECT_EQ(field->selectedText(), c.proposed);
        QTest::keyClicks(field, QStringLiteral("test1"));
        EXPECT_EQ(field->text(), QStringLiteral("test1"));
        dialog->hide();
    }
}

namespace {

// What a cell of an item view needs for its text to show whole: the text in
// the view's font and the margin the style keeps on each side of it.
int CellTextNeed(const QAbstractItemView* view, const QString& text)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

} // namespace

// The detail view of the program's file dialogs shows each file's size,
// type and date whole ("11.5 KiB", a date with its seconds), in whatever
// font and language the dialog has.
TEST_F(SaveDialogFieldTest, TheFileDialogsDetailColumnsShowTheirTextsWhole)
{
    const QDateTime when(QDate(2024, 12, 17), QTime(10, 11, 31));
    for (const auto& [name, size] : {std::pair{"Magazyn.CE1", 11800}, std::pair{"Biuro.C04", 2100000}}) {
        QFile f(data + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(size, '\0')), size);
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    for (QFileDialog* dialog : {Form1->OpenDialog1, Form1->SaveDialog1}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        PrepareFileDialog(*dialog, {FileDialogKind::Open, QStringLiteral("Wybór"), QStringLiteral("Dane|*.C*"), data, QString()});
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view && view->model());
        const auto filled = [&] {
            const QModelIndex root = view->rootIndex();
            int rows = 0;
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                rows += !view->model()->index(r, 1, root).data().toString().isEmpty() &&
                        !view->model()->index(r, 3, root).data().toString().isEmpty();
            return rows == 2;
        };
        ASSERT_TRUE(QTest::qWaitFor(filled, 5000)) << "the folder's two files with their sizes and dates";
        QCoreApplication::processEvents();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            for (int c = 1; c < view->model()->columnCount(root); ++c) {
                if (view->isColumnHidden(c)) continue;
                const QString text = view->model()->index(r, c, root).data().toString();
                EXPECT_GE(view->columnWidth(c), CellTextNeed(view, text))
                    << "column " << c << ": \"" << text.toStdString() << "\" in " << view->columnWidth(c) << " px";
            }
        dialog->hide();
    }
}

// The places beside the folder show their names whole: a home folder with
// a long name (an installer's login) is not cut to "walkhom...".
TEST_F(SaveDialogFieldTest, TheFileDialogsPlacesShowTheirNamesWhole)
{
    const QString place = data + QStringLiteral("Instalator_Kowalski_Serwis");
    ASSERT_TRUE(QDir().mkpath(place));
    for (QFileDialog* dialog : {Form1->OpenDialog1, Form1->SaveDialog1}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        const QList<QUrl> before = dialog->sidebarUrls();
        dialog->setSidebarUrls(before + QList<QUrl>{QUrl::fromLocalFile(place)});
        PrepareFileDialog(*dialog, {FileDialogKind::Open, QStringLiteral("Wybór"), QStringLiteral("Dane|*.C*"), data, QString()});
        dialog->show();
        QCoreApplication::processEvents();
        auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_TRUE(places && places->model());
        ASSERT_EQ(places->model()->rowCount(), before.size() + 1);
        for (int r = 0; r < places->model()->rowCount(); ++r) {
            const QModelIndex index = places->model()->index(r, 0);
            const QString name = index.data().toString();
            const int shown = std::min(places->visualRect(index).right(), places->viewport()->width() - 1) -
                              places->visualRect(index).left() + 1;
            EXPECT_GE(shown, places->sizeHintForIndex(index).width())
                << "\"" << name.toStdString() << "\" in " << shown << " px";
        }
        dialog->hide();
        dialog->setSidebarUrls(before);
    }
}

namespace {

// The names a file dialog lists in its folder (read in the background).
QStringList Listed(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!list || !list->model()) return {};
    QStringList names;
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < list->model()->rowCount(root); ++r) names << list->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

} // namespace

// "Zapisz jako" lists the data files ("<name>.C" + two hex digits, in either
// case) and not their backups; "Otwórz" lists the backups with the data
// files under its first filter, as its data-set filters list only the data
// files of their family.
TEST_F(SaveDialogFieldTest, TheSaveDialogListsTheDataFilesAndNotTheirBackups)
{
    for (const char* name : {"a.C04", "b.c5a", "c.CE1", "a.C04.BAK", "b.c5a.bak", "notes.txt"}) {
        QFile f(data + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The filters the commands give their dialogs.
    QString saveFilter, openFilter;
    SetFileDialogHook([&](const FileDialogRequest& r) {
        (r.kind == FileDialogKind::Save ? saveFilter : openFilter) = r.filter;
        return QString();
    });
    ASSERT_TRUE(NewDataSet(4));
    SaveAsCommand();
    OpenCommand();
    SetFileDialogHook({});
    ASSERT_FALSE(saveFilter.isEmpty());
    ASSERT_FALSE(openFilter.isEmpty());

    const struct {
        QFileDialog* dialog;
        QString filter;
        int chosen; // the dialog's filter shown
        QStringList listed;
    } cases[] = {
        {Form1->SaveDialog1, saveFilter, 0, {U("a.C04"), U("b.c5a"), U("c.CE1")}},
        {Form1->OpenDialog1, openFilter, 0, {U("a.C04"), U("a.C04.BAK"), U("b.c5a"), U("b.c5a.bak"), U("c.CE1")}},
        {Form1->OpenDialog1, openFilter, 3, {U("a.C04")}}, // " Halk"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString() + " " + std::to_string(c.chosen));
        PrepareFileDialog(*c.dialog, {FileDialogKind::Open, QStringLiteral("Wybór"), c.filter, data, QString()});
        const QStringList filters = FileDialogNameFilters(c.filter);
        ASSERT_LT(c.chosen, filters.size());
        c.dialog->selectNameFilter(filters[c.chosen]);
        c.dialog->show();
        QTest::qWaitFor([&] { return Listed(c.dialog) == c.listed; }, 5000);
        EXPECT_EQ(Listed(c.dialog).join(u' ').toStdString(), c.listed.join(u' ').toStdString());
        c.dialog->hide();
    }
    EXPECT_TRUE(FileDialogNameFilters(saveFilter).value(0).endsWith(QStringLiteral(" (*.c[0-9a-f][0-9a-f])")));
}

// --- a data set without a file ----------------------------------------------------

namespace {

// The whole program's forms (main window first), the main user logged in.
struct UnsavedDataSetTest : CommandsFixture {
    void SetUp() override
    {
        CommandsFixture::SetUp();
        SetSoundSink([](const QString&) {});
        CreatePermanentForms();
        DataDirectory = data; // the main window's creation read the configuration
        RecentFiles.clear();
        LoggedUser = 1;
        Form1->Tag = 0;
    }
    void TearDown() override
    {
        DestroyPermanentForms();
        SetSoundSink({});
        CommandsFixture::TearDown();
    }
};

} // namespace

// A data set that "Nowy" made and the user changed, or that a panel or a
// keypad was read into, and that was never saved, is asked about once before
// "Nowy", "Otwórz", a recent file or the program's end throws it away: Yes
// saves it as a file first (a Save as given up gives the command up), No goes
// on, Cancel changes nothing. One question for one data set: data read are
// asked about with the read question alone. A new data set left as it was
// made is not asked about.
TEST_F(UnsavedDataSetTest, AChangedDataSetWithoutAFileIsAskedAboutOnceBeforeItIsLeft)
{
    const QString other = data + QStringLiteral("inny.C04");
    MakeDataFile(4, data + QStringLiteral("inny"), 0x11);
    const QString closeQuestion =
        QStringLiteral("Czy na pewno chcesz zamknąć program  ") + ProgramBaseName() + QStringLiteral("? \n");
    const QString saved = data + QStringLiteral("nowy1.C04");

    struct Way {
        const char* what;
        bool closing; // the program's end asks its own question first
        std::function<bool()> run; // true: the command went on
    } ways[] = {
        {"Nowy", false, [] { Form1->HalkV4plus1Click(Form1->Zol1); return PanelType == 80; }},
        {"Otwórz", false, [&] { OpenDialogReturns(other); Form1->Otwrz1Click(); return DataFileName == QStringLiteral("inny.C04"); }},
        {"a recent file", false, [&] {
             RecentFiles = QStringList{other};
             Form1->Plik1Click();
             Form1->f1Click(Form1->f1);
             return DataFileName == QStringLiteral("inny.C04");
         }},
        {"the program's end", true, [] { return Form1->FormClose(); }},
    };
    struct Unsaved {
        const char* what;
        std::function<void()> make; // after "Nowy" made the data set
        QString question;           // empty: none is asked
    } kinds[] = {
        {"changed", [] { PanelData[100] = 0x77; }, QStringLiteral("Zapisać zmiany do pliku?")},
        {"read from a panel", [] { PanelData[100] = 0x77; UnsavedRead = true; },
         QStringLiteral("Zapisać odczytane dane na dysku? ")},
        {"read from a keypad", [] { PanelData[100] = 0x77; LcdData[0][10] = 0x55; UnsavedKeypadRead = true; },
         QStringLiteral("Zapisać odczytane dane na dysku? ")},
        {"as it was made", [] {}, QString()},
    };
    struct Answer {
        const char* what;
        MsgResult answer;
        QString saveAs; // what the Save as dialog returns
        bool goesOn, written;
    } answers[] = {
        {"Yes, saved", MsgResult::Yes, data + QStringLiteral("nowy1"), true, true},
        {"Yes, Save as given up", MsgResult::Yes, QString(), false, false},
        {"No", MsgResult::No, QString(), true, false},
        {"Cancel", MsgResult::Cancel, QString(), false, false},
    };
    for (const Way& way : ways) {
        for (const Unsaved& kind : kinds) {
            for (const Answer& a : answers) {
                if (kind.question.isEmpty() && a.answer != MsgResult::No) continue; // nothing to answer
                SCOPED_TRACE(std::string(way.what) + ", " + kind.what + ", " + a.what);
                ASSERT_TRUE(NewDataSet(4));
                kind.make();
                messages->Clear();
                if (way.closing) messages->QueueAnswer(MsgResult::Yes);
                if (!kind.question.isEmpty()) messages->QueueAnswer(a.answer);
                SaveDialogReturns(a.saveAs);

                const bool wentOn = way.run();

                QStringList expected;
                if (way.closing) expected << closeQuestion;
                if (!kind.question.isEmpty()) expected << kind.question;
                QStringList asked;
                for (const auto& m : messages->Messages()) asked << m.text;
                EXPECT_EQ(asked, expected) << qPrintable(asked.join(u'\n'));
                const bool goesOn = kind.question.isEmpty() || a.goesOn;
                EXPECT_EQ(wentOn, goesOn);
                if (!goesOn) {
                    EXPECT_EQ(PanelType, 4) << "the data set stays";
                    EXPECT_EQ(PanelData[100], 0x77);
                    EXPECT_TRUE(DataFileName.isEmpty());
                }
                DataFileBuffer file{};
                EXPECT_EQ(ReadDataFile(saved, file.data(), DataFileKey, false), a.written && !kind.question.isEmpty());
                if (a.written && !kind.question.isEmpty()) EXPECT_EQ(file[kDfPanelData + 100], 0x77);
                QFile::remove(saved);
                QFile::remove(saved + QStringLiteral(".BAK"));
                UnsavedRead = false;
                UnsavedKeypadRead = false;
            }
        }
    }
}

// Every family's "Nowy" keeps the data set it made: left as it was, the next
// "Nowy" asks nothing; changed, it asks once.
TEST_F(UnsavedDataSetTest, EveryFamilysNewDataSetIsAskedAboutOnlyWhenChanged)
{
    const QString question = QStringLiteral("Zapisać zmiany do pliku?");
    for (QAction* item : {Form1->HalkV4plus1, Form1->Zol1, Form1->DaxV4plus1, Form1->ModuTrevo1, Form1->Radiobaza1}) {
        SCOPED_TRACE(item->text().toStdString());
        for (const bool changed : {false, true}) {
            item->trigger();
            if (changed) PanelData[100] ^= 0xFF;
            messages->Clear();
            Form1->HalkV4plus1->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the module windows it closed
            EXPECT_EQ(PanelType, 4) << "answered No: the new data set is made";
            if (changed) {
                ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
                EXPECT_EQ(messages->Messages()[0].text, question);
            } else {
                EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
            }
        }
    }
}

// "Nowy" over a module's window (the GSM module's, the radio base's, the
// radio receiver's) with a changed data set asks before the window goes: a
// Cancel leaves that window open on the data set, No makes the new one.
TEST_F(UnsavedDataSetTest, ANewDataSetCancelledOverAModuleWindowLeavesTheWindow)
{
    struct Window {
        QAction* item;
        std::function<bool()> open;
    } windows[] = {
        {Form1->ModuTrevo1, [] { return FormTrevo != nullptr; }},
        {Form1->Radiobaza1, [] { return FormRbz != nullptr; }},
        {Form1->ObdiornikradiowyVenlQuor1, [] { return FormRadio != nullptr; }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.item->text().toStdString());
        for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
            ASSERT_TRUE(NewDataSet(4));
            w.item->trigger();
            ASSERT_TRUE(w.open());
            PanelData[100] ^= 0xFF;
            messages->Clear();
            messages->QueueAnswer(answer);
            Form1->HalkV4plus1->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
            EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Zapisać zmiany do pliku?"));
            EXPECT_EQ(w.open(), answer == MsgResult::Cancel);
            if (FormRadio) FormRadio->CloseWindow();
            if (FormTrevo) FormTrevo->CloseWindow();
            if (FormRbz) FormRbz->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Every way out that asks to save the data set before something replaces it
// ("Nowy", "Otwórz", a recent file, the GSM module's and the radio base's
// commands, "Nowy" over the receiver window, the program's end): a Yes whose
// save fails, the way a user meets it (a full disk, the data file's name
// taken by a folder, a Save as into a folder that is a plain file or onto a
// folder's name), or whose Save as is given up, answers as Cancel. The
// failure is said with its reason, the command goes no further, and the
// data set, its name and its changes stay as they were; the old file is
// whole.
TEST_F(UnsavedDataSetTest, ASaveThatFailsUnderTheSaveQuestionKeepsTheDataSetAndItsChanges)
{
    const QString other = data + QStringLiteral("inny.C04");
    MakeDataFile(4, data + QStringLiteral("inny"), 0x11);
    const QString file = data + QStringLiteral("dane.C04");
    const QString closeQuestion =
        QStringLiteral("Czy na pewno chcesz zamknąć program  ") + ProgramBaseName() + QStringLiteral("? \n");
    QFile plain(tmp.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString aFolder = data + QStringLiteral("katalog");

    struct Way {
        const char* what;
        bool closing; // the program's end asks its own question first
        std::function<void()> before; // a window the way starts from
        std::function<bool()> run;    // true: the command went on
    } ways[] = {
        {"Nowy", false, {}, [] { Form1->HalkV4plus1Click(Form1->Zol1); return PanelType == 80; }},
        {"Otwórz", false, {}, [&] {
             OpenDialogReturns(other);
             Form1->Otwrz1Click();
             return DataFileName == QStringLiteral("inny.C04");
         }},
        {"a recent file", false, {}, [&] {
             RecentFiles = QStringList{other};
             Form1->Plik1Click();
             Form1->f1Click(Form1->f1);
             return DataFileName == QStringLiteral("inny.C04");
         }},
        {"the GSM module", false, {}, [] { Form1->ModuTrevo1->trigger(); return PanelType == 244 || FormTrevo; }},
        {"the radio base", false, {}, [] { Form1->Radiobaza1->trigger(); return PanelType == 225 || FormRbz; }},
        {"Nowy over the receiver window", false, [] { Form1->ObdiornikradiowyVenlQuor1->trigger(); },
         [] { Form1->HalkV4plus1Click(Form1->Zol1); return PanelType == 80 || !FormRadio; }},
        {"the program's end", true, {}, [] { return Form1->FormClose(); }},
    };
    struct Failure {
        const char* what;
        bool named;                  // the data set was opened from its file
        std::function<void()> make;  // what makes the save fail
        QString saveAs;              // what the Save as dialog returns (no name)
        QString question, error;     // the save question, then the error box (empty: none)
        bool sizeLimit = false;      // files may not grow past 100 bytes while the way runs
    } failures[] = {
        {"a file size limit", true, [] {}, QString(), QStringLiteral("Zapisać zmiany do pliku \"dane.C04\"?"),
         QStringLiteral("Błąd zapisu pliku \"%1\": plik przekracza dozwoloną wielkość.").arg(file), true},
        {"a full disk", true, [] { SetSaveFaultForTests(SaveFault::TemporaryFile, QStringLiteral("dane.C04"), ENOSPC); },
         QString(), QStringLiteral("Zapisać zmiany do pliku \"dane.C04\"?"),
         QStringLiteral("Błąd zapisu pliku \"%1\": brak miejsca na dysku.").arg(file)},
        {"a full disk at the backup", true,
         [] { SetSaveFaultForTests(SaveFault::Backup, QStringLiteral("dane.C04"), ENOSPC); }, QString(),
         QStringLiteral("Zapisać zmiany do pliku \"dane.C04\"?"),
         QStringLiteral("Błąd zapisu pliku \"%1\": brak miejsca na dysku.").arg(file)},
        {"a read-only disk", true, [] { SetSaveFaultForTests(SaveFault::Rename, QStringLiteral("dane.C04"), EROFS); },
         QString(), QStringLiteral("Zapisać zmiany do pliku \"dane.C04\"?"),
         QStringLiteral("Błąd zapisu pliku \"%1\": dysk tylko do odczytu.").arg(file)},
        {"the file's name taken by a folder", true,
         [&] {
             QFile::remove(file);
             QFile::remove(file + QStringLiteral(".BAK"));
             QDir().mkpath(file + QStringLiteral("/x"));
         },
         QString(), QStringLiteral("Zapisać zmiany do pliku \"dane.C04\"?"),
         QStringLiteral("Błąd zapisu pliku \"%1\": pod tą nazwą jest folder.").arg(file)},
        {"Save as into a plain file", false, [] {}, plain.fileName() + QStringLiteral("/nowy"),
         QStringLiteral("Zapisać zmiany do pliku?"),
         QStringLiteral("Błąd zapisu pliku \"%1/nowy.C04\": część ścieżki nie jest folderem.").arg(plain.fileName())},
        {"Save as onto a folder's name", false, [&] { QDir().mkpath(aFolder + QStringLiteral(".C04")); }, aFolder,
         QStringLiteral("Zapisać zmiany do pliku?"),
         QStringLiteral("\"%1.C04\" jest folderem, nie plikiem: podaj nazwę pliku.").arg(aFolder)},
        {"Save as given up", false, [] {}, QString(), QStringLiteral("Zapisać zmiany do pliku?"), QString()},
        {"data read, Save as into a plain file", false, [] { UnsavedRead = true; }, plain.fileName() + QStringLiteral("/nowy"),
         QStringLiteral("Zapisać odczytane dane na dysku? "),
         QStringLiteral("Błąd zapisu pliku \"%1/nowy.C04\": część ścieżki nie jest folderem.").arg(plain.fileName())},
        {"data read, Save as given up", false, [] { UnsavedRead = true; }, QString(),
         QStringLiteral("Zapisać odczytane dane na dysku? "), QString()},
    };
    for (const Way& way : ways) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(way.what) + ", " + f.what);
            ASSERT_TRUE(NewDataSet(4));
            if (f.named) {
                PanelData[100] = 0x33;
                SaveDialogReturns(file);
                ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
                ASSERT_TRUE(SaveCommand()) << "a backup to keep";
            }
            if (way.before) way.before();
            PanelData[100] = 0x77;
            f.make();
            const auto bytesOf = [](const QString& path) { return QFileInfo(path).isFile() ? ReadAll(path) : QByteArray(); };
            const QByteArray stored = bytesOf(file), backup = bytesOf(file + QStringLiteral(".BAK"));
            messages->Clear();
            if (way.closing) messages->QueueAnswer(MsgResult::Yes);
            messages->QueueAnswer(MsgResult::Yes);
            SaveDialogReturns(f.saveAs);

            struct rlimit old {};
            getrlimit(RLIMIT_FSIZE, &old);
            // As the program's start-up has it.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
            IgnoreFileSizeSignal();
            if (f.sizeLimit) {
                struct rlimit small = old;
                small.rlim_cur = 100;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            const bool wentOn = way.run();
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
            SetSaveFaultForTests(SaveFault::None);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the windows a command closed

            QStringList expected;
            if (way.closing) expected << closeQuestion;
            expected << f.question;
            if (!f.error.isEmpty()) expected << f.error;
            QStringList asked;
            for (const auto& m : messages->Messages()) asked << m.text;
            EXPECT_EQ(asked, expected) << qPrintable(asked.join(u'\n'));
            if (!f.error.isEmpty() && messages->Messages().size() == size_t(expected.size()))
                EXPECT_EQ(messages->Messages().back().kind, MsgKind::Error);
            EXPECT_FALSE(wentOn);
            EXPECT_EQ(PanelType, 4) << "the data set stays";
            EXPECT_EQ(PanelData[100], 0x77) << "with its change";
            EXPECT_EQ(UnsavedRead, QString::fromUtf8(f.what).startsWith(QStringLiteral("data read")));
            EXPECT_EQ(DataFileName, f.named ? QStringLiteral("dane.C04") : QString());
            EXPECT_TRUE(ExternalDataFolder.isEmpty());
            EXPECT_EQ(FormTrevo, nullptr);
            EXPECT_EQ(FormRbz, nullptr);
            if (way.before) EXPECT_NE(FormRadio, nullptr) << "the receiver window stays";
            EXPECT_EQ(bytesOf(file), stored) << "the old file is whole";
            EXPECT_EQ(bytesOf(file + QStringLiteral(".BAK")), backup);
            // Asked again, and answered No this time, the command goes on.
            messages->Clear();
            if (way.closing) messages->QueueAnswer(MsgResult::Yes);
            messages->QueueAnswer(MsgResult::No);
            EXPECT_TRUE(way.run()) << qPrintable(messages->Texts());
            if (FormRadio) FormRadio->CloseWindow();
            if (FormTrevo) FormTrevo->CloseWindow();
            if (FormRbz) FormRbz->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QDir(file).removeRecursively();
            QDir(aFolder + QStringLiteral(".C04")).removeRecursively();
            QFile::remove(file);
            QFile::remove(file + QStringLiteral(".BAK"));
            UnsavedRead = false;
        }
    }
}

// The event read's "save the panel's data first" saves the panel's data set,
// also while the receiver window (whose Save as writes its list) shows; a
// Save as that fails starts no read.
TEST_F(UnsavedDataSetTest, TheEventReadsSaveFirstSavesThePanelsDataSetBesideTheReceiverWindow)
{
    ASSERT_TRUE(NewDataSet(4));
    Form1->ObdiornikradiowyVenlQuor1->trigger();
    ASSERT_NE(FormRadio, nullptr);
    QFile plain(tmp.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    SaveDialogReturns(plain.fileName() + QStringLiteral("/zdarzenia"));
    ToolButtonRdEvClick();
    ASSERT_EQ(messages->Messages().size(), 2u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[1].text,
              QStringLiteral("Błąd zapisu pliku \"%1/zdarzenia.C04\": część ścieżki nie jest folderem.")
                  .arg(plain.fileName()));
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_FALSE(FormEV && FormEV->isVisible()) << "no read started";

    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    SaveDialogReturns(data + QStringLiteral("zdarzenia"));
    ToolButtonRdEvClick();
    EXPECT_EQ(DataFileName, QStringLiteral("zdarzenia.C04")) << qPrintable(messages->Texts());
    DataFileBuffer file{};
    EXPECT_TRUE(ReadDataFile(data + QStringLiteral("zdarzenia.C04"), file.data(), DataFileKey, false));
    EXPECT_TRUE(QDir(data).entryList({QStringLiteral("*.QV?")}, QDir::Files).isEmpty()) << "no receiver file";
    FormRadio->CloseWindow();
    if (FormEV) FormEV->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
