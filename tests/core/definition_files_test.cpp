/*
 * Checks how scrambled definition files are read into the parameter dictionary, and how
 * LoadPanelDefinition picks a table, reads the file for a panel type and reports failure. Most
 * tests write a small file into a temporary folder, build a Halk, Zol or Dax table and compare the
 * locations of the global records afterwards. Later tests load the shipped files, run the
 * generator as a separate process and check the source text made from a listing. The records are
 * shared between the tables and outlive a test, so the fixture resets them on both sides and each
 * test builds the table it needs before it reads.
 */
#include "core/definition_files.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace zel;

namespace {

// Writes plain listing lines as a definition file (scrambled, with the given
// line end).
QString WriteDfc(const QString& path, const QList<QByteArray>& lines, const QByteArray& eol = "\r\n")
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line end is added after scrambling, so it stands in the file as plain bytes and only the
    // text between line ends is scrambled.
    for (const QByteArray& l : lines) f.write(ScrambleDefinitionLine(l) + eol);
    f.close();
    return path;
}

// The two literals are joined at compile time, so ZELMONT_SOURCE_DIR has to be defined as a quoted
// string.
QString ShippedFolder() { return QStringLiteral(ZELMONT_SOURCE_DIR "/src/resources/program"); }

// Points the program folder somewhere else for the length of a test.
class ProgramFolderOverride {
public:
    // The variable holds for the whole process. The destructor removes it instead of restoring an
    // earlier value, so two overrides must not overlap.
    explicit ProgramFolderOverride(const QString& folder) { qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(folder)); }
    ~ProgramFolderOverride() { qunsetenv("ZELMONT_PROGRAM_DIR"); }
};

// Gives a test its own temporary folder, reset globals and a shell host that counts notifications.
// GoogleTest makes a new fixture object for each test, so files written by one test are not seen
// by the next.
class DefinitionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        shell_ = std::make_unique<test::TestShellHost>();
        // A successful read lists the dictionary in memo M2, and tests compare that memo's full
        // content, so it has to start empty.
        ClearTrace(TraceMemo::M2);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override
    {
        shell_.reset();
        ResetGlobals();
        PendingErrorMessage.clear();
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
    std::unique_ptr<test::TestShellHost> shell_;
};

} // namespace

TEST_F(DefinitionFiles, ScramblingCombinesEveryByteWithTheKeyAndBack)
{
    const QByteArray plain("  1  0018  we_strefy0:\tds\t2");
    const QByteArray stored = ScrambleDefinitionLine(plain);
    ASSERT_EQ(stored.size(), plain.size());
    // No byte may come through unchanged, and that includes the blanks and tabs.
    for (int i = 0; i < plain.size(); ++i) EXPECT_NE(stored[i], plain[i]);
    EXPECT_EQ(UnscrambleDefinitionLine(stored), plain);
}

TEST_F(DefinitionFiles, ReadsNamedAndUnnamedLinesWithEitherLineEnd)
{
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(eol.size() == 2 ? "CR LF" : "LF");
        // Building the table again in each pass puts back the built-in locations, so the LF pass
        // cannot succeed on values left by the CR LF pass.
        BuildHalkParamTable();
        const QString f = WriteDfc(Path("forms.dfc"), {
            "; header line without the storage word",
            "     1  0008  haslo_serw:   \tds\t6",   // tabs between the words
            "     2  000E  ee_swtch1:      ds 1",    // blanks only
            "     3  000F                  ds 1",    // no name: only moves the location on
            "   4   0010   czas_tlm  :  ds 2 ; a comment",
            "5 0018  we_strefy0:ds 2",               // no blank before ds: not a ds line
            "     6  0300  ds_swtch:  ds 1",         // unknown name: nothing changes
        }, eol);
        ASSERT_TRUE(ReadDefinitionFile(f));
        EXPECT_EQ(haslo_serw.a, 8);
        EXPECT_EQ(ee_swtch1.a, 14);
        EXPECT_EQ(czas_tlm.a, 16);
        // The built-in Halk table has we_strefy0 at 24. Undefined here shows that the read clears
        // the entries first and then fills in only those the file names.
        EXPECT_EQ(we_strefy0.a, kParamUndefined);
        // Only haslo_serw, ee_swtch1 and czas_tlm may count. The unnamed line and the unknown
        // ds_swtch must not define an entry by accident.
        int defined = 0;
        for (const ParamDef* p : ParamDictionary) defined += p->a != kParamUndefined;
        EXPECT_EQ(defined, 3);
    }
}

TEST_F(DefinitionFiles, LocationsOnlyGrowBy256)
{
    BuildHalkParamTable();
    const QString f = WriteDfc(Path("raise.dfc"), {
        "  1  00F0  wiek:      ds 2",
        "  2  0010  ee_kol:    ds 1",
        "  3  0005  adr_man:   ds 2",
        "  4  0005  ee_spgr:   ds 1", // equal is not below: stays
        "  5  0004             ds 1", // an unnamed line still counts as the previous one
        "  6  0004  tim_fun:   ds 1",
    });
    ASSERT_TRUE(ReadDefinitionFile(f));
    EXPECT_EQ(wiek.a, 240);
    // A location below the previous one is raised in steps of 256 until it no longer is: 0x10 is
    // 16, below 240, so it becomes 16 + 256 = 272.
    EXPECT_EQ(ee_kol.a, 272);
    // One step is not enough here: 5 + 256 = 261 is still below 272, so a second step gives 517.
    EXPECT_EQ(adr_man.a, 517);
    EXPECT_EQ(ee_spgr.a, 517);
    // The unnamed line has already moved the previous location to 4 + 768 = 772, because 4 + 512 =
    // 516 is just below 517. This line is raised to the same 772 and stays there.
    EXPECT_EQ(tim_fun.a, 772);
}

TEST_F(DefinitionFiles, QuirksOfTheLocationText)
{
    BuildHalkParamTable();
    const QString f = WriteDfc(Path("quirks.dfc"), {
        "  1  X010  wiek:      ds 2", // the address's first character is never read
        "  2  0016 ee_gt_we:   ds 1", // one blank: the name's first letter joins the digits
        "  3  0400  opcje_we:  ds 1",
        "  4  0400  has_komp ds 1",   // no ':' in the line: no name
        "  5  FFFFFFFF0  ee_kol: ds 1", // more than 7 digits give 0, raised to the previous
    });
    ASSERT_TRUE(ReadDefinitionFile(f));
    EXPECT_EQ(wiek.a, 0x10);
    // The digits 016 and the e of the name read as 0x16E. That is above the previous 0x10, so
    // nothing is added, and the name itself is still found whole.
    EXPECT_EQ(ee_gt_we.a, 0x16E);
    EXPECT_EQ(opcje_we.a, 0x400);
    EXPECT_EQ(has_komp.a, kParamUndefined);
    // Without its first character the address still has 8 digits, so it counts as 0. Four steps of
    // 256 then lift it to the previous 0x400.
    EXPECT_EQ(ee_kol.a, 0x400);
}

TEST_F(DefinitionFiles, OnlyTheFirst255CharactersOfALineCount)
{
    BuildHalkParamTable();
    // The 11 characters before the filler and the 240 x's put the colon at character 257, so the
    // part that counts holds no name.
    QByteArray longName("  1  0020  ");
    longName += QByteArray(240, 'x') + " wiek:  ds 1"; // ':' beyond character 255
    QByteArray longTail("  2  0030  ee_kol:  ds 1 ;");
    longTail += QByteArray(300, '-') + " ds ";
    const QString f = WriteDfc(Path("long.dfc"), {longName, longTail, "  3  0040  adr_man:  ds 2"});
    ASSERT_TRUE(ReadDefinitionFile(f));
    EXPECT_EQ(wiek.a, kParamUndefined);
    EXPECT_EQ(ee_kol.a, 0x30);
    // The rest of an overlong line must be skipped up to its line end. If it were taken as a line
    // of its own, or swallowed the next one, this entry could come out wrong.
    EXPECT_EQ(adr_man.a, 0x40);
}

TEST_F(DefinitionFiles, SharedRecordIsFoundWhateverItsCase)
{
    BuildDaxParamTable();
    ASSERT_TRUE(ReadDefinitionFile(WriteDfc(Path("case.dfc"), {"  1  0091  KOR_RTC:  ds 3"})));
    EXPECT_EQ(kor_RTC.a, 0x91);
    // The read sets the location but keeps the spelling from the table. Dax names this record
    // Kor_RTC and Halk names it kor_RTC, so the comparison with the file has to ignore case.
    EXPECT_EQ(kor_RTC.name, QStringLiteral("Kor_RTC"));
}

TEST_F(DefinitionFiles, ALocationBeyond16BitsEndsTheReadKeepingWhatWasSet)
{
    BuildHalkParamTable();
    TraceLine2(QStringLiteral("before"));
    const QString f = WriteDfc(Path("big.dfc"), {
        "  1  0020  wiek:     ds 1",
        "  2  X10000  ee_kol: ds 1",
        "  3  0030  adr_man:  ds 1",
    });
    // X10000 reads as 0x10000, one more than 16 bits can hold. The read stops there, so the valid
    // third line is not reached, while wiek keeps the location it already got.
    EXPECT_FALSE(ReadDefinitionFile(f));
    EXPECT_EQ(wiek.a, 0x20);
    EXPECT_EQ(ee_kol.a, kParamUndefined);
    EXPECT_EQ(adr_man.a, kParamUndefined);
    EXPECT_EQ(TraceLines(TraceMemo::M2), QStringList{QStringLiteral("before")}) << "no listing after a failed read";

    BuildHalkParamTable();
    const QString raised = WriteDfc(Path("raised.dfc"), {"  1  XFFF0  wiek:  ds 1", "  2  X00010  ee_kol:  ds 1"});
    // The limit holds after raising too: 0x10 + 0xFF00 = 0xFF10 is still below 0xFFF0, and the
    // next step gives 0x10010, which no longer fits.
    EXPECT_FALSE(ReadDefinitionFile(raised));
    EXPECT_EQ(wiek.a, 0xFFF0);
}

TEST_F(DefinitionFiles, MissingFileLeavesEveryEntryUndefined)
{
    BuildZolParamTable();
    EXPECT_FALSE(ReadDefinitionFile(Path("none.dfc")));
    // The Zol table comes with built-in locations, so finding them undefined shows that the
    // entries are cleared even when no file can be opened.
    for (const ParamDef* p : ParamDictionary) EXPECT_EQ(p->a, kParamUndefined) << p->name.toStdString();
    EXPECT_FALSE(ReadDefinitionFile(dir_.path())) << "a folder cannot be read as a file";
}

TEST_F(DefinitionFiles, ASuccessfulReadListsTheDictionary)
{
    BuildZolParamTable();
    ASSERT_TRUE(ReadDefinitionFile(WriteDfc(Path("z.dfc"), {"  1  0007  Kor_RTC:  ds 1"})));
    const QStringList lines = TraceLines(TraceMemo::M2);
    // The listing has one line for each table entry, whether or not the file set it. An entry left
    // out appears as $03FF with stars, and location 7 appears with two digits.
    ASSERT_EQ(lines.size(), kZolTableSize);
    EXPECT_EQ(lines[0], QStringLiteral("WersjaROM     : $03FF  ******"));
    EXPECT_EQ(lines[2], QStringLiteral("Kor_RTC       : $07"));
}

TEST_F(DefinitionFiles, TypesWithoutAFileKeepTheBuiltInHalkLocations)
{
    const int toldBefore = shell_->definitionsLoaded;
    for (int type : {4, 5, 6, 225, 244}) {
        // Starting from a different type makes the change of PanelType visible in each pass.
        PanelType = 80;
        ASSERT_TRUE(LoadPanelDefinition(uint16_t(type))) << type;
        EXPECT_EQ(PanelType, type);
        EXPECT_EQ(we_strefy0.a, 24);
        EXPECT_EQ(int(ParamDictionary.size()), kHalkTableSize);
    }
    // The shell is told once per load, so five types give five notifications. The count is taken
    // as a difference from the value at the start.
    EXPECT_EQ((shell_->definitionsLoaded - toldBefore), 5);
    EXPECT_EQ(shell_->deferredShown, 0);
    EXPECT_TRUE(PendingErrorMessage.isEmpty());
}

TEST_F(DefinitionFiles, TypesWithoutADefinitionFailWithTheirNumber)
{
    // The number is written in hexadecimal with two digits up to 255 and four above: 15 gives 0F,
    // 300 gives 012C.
    const std::pair<int, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {15, "0F"}, {79, "4F"}, {81, "51"}, {97, "61"}, {99, "63"},
        {101, "65"}, {224, "E0"}, {226, "E2"}, {243, "F3"}, {245, "F5"}, {300, "012C"},
    };
    const int toldBefore = shell_->definitionsLoaded;
    for (const auto& [type, digits] : cases) {
        PanelType = 5;
        // A session is pretended to be running, so the check below can see that a failed load sets
        // the state back to idle while PanelType keeps its old value.
        CommState = csSessionRead;
        shell_->deferredShown = 0;
        EXPECT_FALSE(LoadPanelDefinition(uint16_t(type)));
        EXPECT_EQ(PanelType, 5);
        EXPECT_EQ(CommState, csIdle);
        EXPECT_EQ(PendingErrorMessage,
                  QStringLiteral("Nie znaleziono pliku definicji centrali wersji ") + QString::fromLatin1(digits));
        EXPECT_EQ(shell_->deferredShown, 1);
        EXPECT_EQ(int(ParamDictionary.size()), kHalkTableSize) << "a type without a definition leaves the Halk table";
    }
    // Failed loads notify the shell as well, so definitionsLoaded counts attempts and not
    // successes.
    EXPECT_EQ((shell_->definitionsLoaded - toldBefore), int(std::size(cases)));
}

TEST_F(DefinitionFiles, AMissingDefinitionFileFailsWithUndefinedEntries)
{
    const QTemporaryDir empty;
    // Declared after the folder, so it is destroyed first and the variable never names a folder
    // that is already gone.
    const ProgramFolderOverride over(empty.path());
    struct Case { int type; int tableSize; const char* digits; };
    for (const Case& c : {Case{1, kHalkTableSize, "01"}, Case{3, kHalkTableSize, "03"},
                          Case{80, kZolTableSize, "50"}, Case{98, kDaxTableSize, "62"},
                          Case{100, kDaxTableSize, "64"}}) {
        PanelType = 4;
        CommState = csRsRead;
        EXPECT_FALSE(LoadPanelDefinition(uint16_t(c.type)));
        EXPECT_EQ(PanelType, 4);
        EXPECT_EQ(CommState, csIdle);
        // The version's file is named, and why it did not serve.
        EXPECT_EQ(PendingErrorMessage.toStdString(),
                  (QStringLiteral("Nie znaleziono pliku definicji centrali wersji ") + QString::fromLatin1(c.digits) +
                   QStringLiteral(" \"") + empty.path() + u'/' + DefinitionFileName(uint16_t(c.type)) +
                   QStringLiteral("\": plik nie istnieje."))
                      .toStdString());
        // The table of the requested type is built before its file is opened and stays after the
        // failure. ParamDictionary may then belong to another type than PanelType, which is still
        // 4.
        ASSERT_EQ(int(ParamDictionary.size()), c.tableSize);
        for (const ParamDef* p : ParamDictionary) EXPECT_EQ(p->a, kParamUndefined);
    }
}

// A file that is there and readable but whose lines are no definition (a
// location beyond 16 bits): the message names the file and says so, rather
// than reading as if the file were missing.
TEST_F(DefinitionFiles, AFileThatIsNoDefinitionFailsSayingSo)
{
    const ProgramFolderOverride over(dir_.path());
    for (const auto& [type, digits] : {std::pair{1, "01"}, std::pair{80, "50"}, std::pair{100, "64"}}) {
        // The name comes from DefinitionFileName, so the broken file lies exactly where the loader
        // looks for that type.
        const QString path = WriteDfc(dir_.filePath(DefinitionFileName(uint16_t(type))),
                                      {"  1  0020  wiek:     ds 1", "  2  X10000  ee_kol: ds 1"});
        PanelType = 4;
        shell_->deferredShown = 0;
        EXPECT_FALSE(LoadPanelDefinition(uint16_t(type)));
        EXPECT_EQ(PanelType, 4);
        EXPECT_EQ(shell_->deferredShown, 1);
        EXPECT_EQ(PendingErrorMessage.toStdString(),
                  (QStringLiteral("Nie znaleziono pliku definicji centrali wersji ") + QString::fromLatin1(digits) +
                   QStringLiteral(" \"") + path + QStringLiteral("\": plik nie jest plikiem definicji."))
                      .toStdString());
    }
}

TEST_F(DefinitionFiles, DaxRecordsKeepTheirLocationsAfterAHalkLoad)
{
    ASSERT_TRUE(LoadPanelDefinition(98));
    EXPECT_EQ(we_strefy0.a, 46);
    // The Halk load that follows does not write opc_man, so its Dax location is noted here to
    // compare with later. Records that both tables use, such as we_strefy0, go from 46 back to 24.
    const uint16_t opc = opc_man.a;
    EXPECT_NE(opc, kParamUndefined);
    ASSERT_TRUE(LoadPanelDefinition(4));
    EXPECT_EQ(we_strefy0.a, 24);
    EXPECT_EQ(has_cent.a, 216);
    EXPECT_EQ(kor_RTC.a, 15);
    EXPECT_EQ(kor_RTC.name, QStringLiteral("kor_RTC"));
    EXPECT_EQ(opc_man.a, opc);
    EXPECT_EQ(nr_tel_s1.a, 256) << "Halk and Dax share it: back to the Halk location";
    EXPECT_EQ(id_s1.a, 256 + 16);
}

TEST_F(DefinitionFiles, ShippedHalkFilesFollowTheOlderLayout)
{
    // Locations in which the older files differ from version 4, along with some that the test pins
    // directly. The undefined entries at the end are fields the older files do not place.
    const std::pair<ParamDef*, int> layout[] = {
        {&wersja_ROM, 0},  {&wiek, 6},          {&haslo_serw, 8},     {&ee_swtch1, 14},     {&ee_swtch2, 15},
        {&ee_swtch3, 764}, {&czas_tlm, 16},     {&we_strefy0, 24},    {&has_cent, 216},     {&has_komp, 219},
        {&adr_man, 242},   {&id_s2_syst, 294},  {&_wewy_us, 756},     {&_tm_kktr, 760},     {&_ac_trbl, 296},
        {&_batt_rest, 299}, {&_ovl_aux, 304},   {&_dwnl_end, 311},    {&_ovl_out7, 312},    {&_ovl_o7res, 313},
        {&_tlm_trbl, 314}, {&_test_tlm, 319},   {&_alarm_lin, 320},   {&_zd_str0, 432},     {&_zd_str3, 480},
        {&kom4, 710},      {&we_blks_s3, 750},  {&twd_lc3, 755},      {&format_s1, 225},    {&format_s2, 226},
        {&ee_swtch4, kParamUndefined}, {&kor_RTC, kParamUndefined}, {&_ovl_out4, kParamUndefined},
        {&_ovl_o4res, kParamUndefined}, {&_rev_date, kParamUndefined},
    };
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(LoadPanelDefinition(uint16_t(type)));
        EXPECT_EQ(PanelType, type);
        for (const auto& [p, a] : layout) EXPECT_EQ(p->a, a) << p->name.toStdString();
        // Every other Halk field stays where version 4 has it.
        QSet<ParamDef*> listed;
        for (const auto& [p, a] : layout) listed.insert(p);
        // The list of pointers is copied because BuildHalkParamTable fills ParamDictionary again
        // below.
        const std::vector<ParamDef*> entries = ParamDictionary;
        std::vector<uint16_t> older;
        // The pointers lead to the same global records that the rebuild overwrites, so the
        // locations read from the file have to be saved by value first.
        for (ParamDef* p : entries) older.push_back(p->a);
        BuildHalkParamTable();
        for (size_t i = 0; i < entries.size(); ++i) {
            ParamDef* p = entries[i];
            // After the rebuild p->a is the version 4 location, and the ranges are meant in those
            // terms. An unlisted field at 300 is exempt because 296 to 319 moved as a block; one
            // at 320 is compared.
            const bool moved = listed.contains(p) || (p->a >= 296 && p->a < 320) || (p->a >= 756);
            if (!moved) {
                EXPECT_EQ(older[i], p->a) << p->name.toStdString();
            }
        }
    }
}

TEST_F(DefinitionFiles, ShippedZolFileConfirmsTheBuiltInLocations)
{
    BuildZolParamTable();
    std::vector<uint16_t> builtIn;
    // Loading writes to these same records, so the built-in values are saved before it. Compared
    // afterwards, they would otherwise only be checked against themselves.
    for (const ParamDef* p : ParamDictionary) builtIn.push_back(p->a);
    ASSERT_TRUE(LoadPanelDefinition(80));
    EXPECT_EQ(PanelType, 80);
    ASSERT_EQ(ParamDictionary.size(), builtIn.size());
    for (size_t i = 0; i < builtIn.size(); ++i) EXPECT_EQ(ParamDictionary[i]->a, builtIn[i]) << i;
}

TEST_F(DefinitionFiles, ShippedDaxFilePlacesEveryFieldInsideTheImage)
{
    for (int type : {98, 100}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(LoadPanelDefinition(uint16_t(type)));
        EXPECT_EQ(PanelType, type);
        // Collects the start locations, so two fields placed at the same spot are noticed. The
        // bound of 512 also catches a field the file forgot, since an undefined entry is listed as
        // $03FF, which is 1023.
        QSet<int> seen;
        for (const ParamDef* p : ParamDictionary) {
            EXPECT_LT(p->a, 512) << p->name.toStdString();
            EXPECT_FALSE(seen.contains(p->a)) << p->name.toStdString();
            seen.insert(p->a);
        }
        EXPECT_EQ(has_cent.a, 120);
        EXPECT_EQ(has_komp.a, 123);
        EXPECT_EQ(we_strefy0.a, 46);
        EXPECT_EQ(_OpcjeSystem5.a, 150);
        EXPECT_EQ(nr_tel_s1.a, 256);
        EXPECT_EQ(format_s1.a, 256 + 20);
        EXPECT_EQ(_zd_str0.a, 432) << "not in the Dax table: keeps its Halk value";
        EXPECT_EQ(kom2.a, 256 + 200);
        // This is the last location the bound allows.
        EXPECT_EQ(KK_S2_ST2.a, 511);
    }
}

TEST_F(DefinitionFiles, GeneratorRemakesTheShippedFilesExactly)
{
    // The generator is looked for beside the test program, so the build has to put both into the
    // same folder.
    const QString gen = QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_gen_dfc");
    ASSERT_TRUE(QFile::exists(gen));
    const QDir sources(QStringLiteral(ZELMONT_SOURCE_DIR "/tools/gen/definitions"));
    QStringList args{QStringLiteral("--profile"), ShippedFolder() + QStringLiteral("/zelmont.profile"),
                     QStringLiteral("--out"), dir_.path()};
    for (const QString& m : sources.entryList({QStringLiteral("*.map")}, QDir::Files)) args << sources.filePath(m);
    QProcess p;
    p.start(gen, args);
    // This also returns false when the process could not be started, so the exit code below is
    // only read from a finished run.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QStringList expected{QStringLiteral("dax62.dfc"), QStringLiteral("halk1.dfc"), QStringLiteral("halk2.dfc"),
                               QStringLiteral("halk3.dfc"), QStringLiteral("zol50.dfc")};
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.dfc")}, QDir::Files), expected);
    // The shipped folder is listed too, because the loop below would not notice an extra shipped
    // file that has no source. QDir sorts by name by default, which is the order of the expected
    // list.
    EXPECT_EQ(QDir(ShippedFolder()).entryList({QStringLiteral("*.dfc")}, QDir::Files), expected);
    for (const QString& name : expected) {
        QFile made(dir_.filePath(name)), shipped(ShippedFolder() + u'/' + name);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The bytes are compared inside EXPECT_TRUE, so a mismatch prints the file name and not
        // two scrambled contents.
        EXPECT_TRUE(made.readAll() == shipped.readAll()) << name.toStdString() << " differs from its source";
    }
    // The program reads what the generator wrote.
    const ProgramFolderOverride over(dir_.path());
    // Five files serve six types: 100 has no file with its own number and shares the Dax file with
    // 98.
    for (int type : {1, 2, 3, 80, 98, 100}) EXPECT_TRUE(LoadPanelDefinition(uint16_t(type))) << type;
}

TEST_F(DefinitionFiles, GeneratorRefusesAFaultySource)
{
    const QString gen = QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_gen_dfc");
    // Both sources use the same output folder, so a definition file left by the first would also
    // fail the check for the second. A refused source must leave no definition file at all, not
    // even a partial one.
    for (const char* bad : {"twice.map", "beyond.map"}) {
        QProcess p;
        p.start(gen, {QStringLiteral("--profile"), ShippedFolder() + QStringLiteral("/zelmont.profile"),
                      QStringLiteral("--out"), dir_.path(),
                      test::TestDataDir() + QStringLiteral("/dictionary/") + QString::fromLatin1(bad)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 1) << bad;
        EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.dfc")}, QDir::Files).isEmpty()) << bad;
    }
}

TEST_F(DefinitionFiles, GenerateParamSourceWritesDeclarationsAndTable)
{
    const QString listing = Path("sample.lst");
    // The output is written beside the listing, under its name with # added, so the test works on
    // a copy and keeps the test data folder unchanged.
    ASSERT_TRUE(QFile::copy(test::TestDataDir() + QStringLiteral("/dictionary/sample.lst"), listing));
    {
        const test::NoUmask open; // the generated source is private all the same
        ASSERT_TRUE(GenerateParamSource(listing));
    }
    // With the umask lifted, the process no longer narrows the mode of a new file. The 0600
    // therefore has to come from GenerateParamSource itself.
    EXPECT_EQ(test::FileMode(listing + u'#'), 0600);
    QFile out(listing + u'#');
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(out.readAll());
    // The declarations come first, then the table code, both in the same order. Locations below
    // 0x100 are written with two digits and larger ones with four, as in 0xF0 and 0x0110.
    EXPECT_EQ(text, QStringLiteral("  alfa         : ParamDef;\n"
                                   "  beta         : ParamDef;\n"
                                   "  gamma        : ParamDef;\n"
                                   "\n\n\n"
                                   "  ParamDictionary.push_back(&alfa);\n"
                                   "  alfa.name = \"alfa\";\n"
                                   "  alfa.a = 0xF0;\n"
                                   "  ParamDictionary.push_back(&beta);\n"
                                   "  beta.name = \"beta\";\n"
                                   "  beta.a = 0x0110;\n"
                                   "  ParamDictionary.push_back(&gamma);\n"
                                   "  gamma.name = \"gamma\";\n"
                                   "  gamma.a = 0x0205;\n"));
    EXPECT_FALSE(GenerateParamSource(Path("missing.lst")));
    // A listing that cannot be read must not leave an empty output file behind.
    EXPECT_FALSE(QFile::exists(Path("missing.lst#")));
}
