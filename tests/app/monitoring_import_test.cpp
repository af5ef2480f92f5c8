// The monitoring import through the program's wiring: the editor's button,
// the confirmation, the main window's file question (answered by the
// test), the family check, the copy, the message and the refresh that
// marks what differs from the panel as last read.
#include "commands_fixture.h"
#include "editors/common/field_binder.h"
#include "core/monitoring_import.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "editors/halk/halk_editor_window.h"
#include "test_support.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>

using namespace zel;
using namespace zel::test;

namespace {

struct MonitoringImportTest : CommandsFixture {
    std::unique_ptr<QMdiArea> area;
    TFormDn* form = nullptr;
    int fileQuestions = 0;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        SetFileDialogHook([this](const FileDialogRequest& r) {
            ++fileQuestions;
            lastFilter = r.filter;
            return r.kind == FileDialogKind::Open ? openAnswer : saveAnswer;
        });
        area = std::make_unique<QMdiArea>();
    }
    void TearDown() override
    {
        CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area.reset();
        CommandsFixture::TearDown();
    }
    // A saved data set of the type whose bytes are set as given.
    QString Source(int type, const std::vector<std::pair<int, uint8_t>>& bytes, const char* name)
    {
        EXPECT_TRUE(NewDataSet(type));
        for (const auto& [at, v] : bytes) PanelData[size_t(at)] = v;
        const QString path = data + QLatin1String(name);
        SaveDialogReturns(path);
        EXPECT_TRUE(SaveAsCommand()) << messages->Texts().toStdString();
        // An installed monitoring-code file is a data file under another name.
        const QString prd = data + QLatin1String(name) + QStringLiteral(".prd");
        QFile::remove(prd);
        EXPECT_TRUE(QFile::copy(OpenDataSetFolder() + DataFileName, prd)) << DataFileName.toStdString();
        return prd;
    }
    // A new data set of the type, as read from a panel, in the editor on
    // the stations sub-page.
    void OpenTarget(int type)
    {
        ASSERT_TRUE(NewDataSet(type));
        PanelDataCopy = PanelData;
        form = CreateHalkEditor(area.get());
        form->ShowPage(QStringLiteral("TabSheetMon"));
        form->PC1Change();
        messages->Clear();
        fileQuestions = 0;
    }
    void ClickImport(MsgResult answer = MsgResult::Yes)
    {
        messages->QueueAnswer(answer);
        form->findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
    }
    QString lastFilter;
};

} // namespace

TEST(MonitoringImportRanges, HalkRangesOfTheBuiltInLayout)
{
    ResetGlobals();
    PanelType = 6;
    BuildHalkParamTable();
    const std::vector<ImportCopy> expected = {
        {90, 90, 6},     {225, 225, 3}, {304, 304, 17}, {764, 764, 2}, {756, 756, 2},
        {758, 758, 6},   {320, 320, 192}, {296, 296, 4}, {300, 300, 4}, {768, 768, 48},
    };
    EXPECT_EQ(MonitoringImportCopies(6, 6), expected);
    // From an older layout four groups are placed again.
    std::vector<ImportCopy> converted = expected;
    converted.insert(converted.end(), {{304, 296, 16}, {296, 756, 8}, {758, 314, 6}, {764, 312, 2}});
    EXPECT_EQ(MonitoringImportCopies(6, 3), converted);
    EXPECT_TRUE(MonitoringImportCopies(1, 1).empty()) << "type 1 imports nothing";
    EXPECT_TRUE(SameImportFamily(6, 2));
    EXPECT_FALSE(SameImportFamily(6, 100));
    EXPECT_FALSE(SameImportFamily(100, 255));
    EXPECT_EQ(MonitoringImportFilter(6), QStringLiteral("Dane 10|*.c0?;*.prd"));
    EXPECT_EQ(MonitoringImportFilter(100), QStringLiteral("Dane 6|*.c6?;*.prd"));
    EXPECT_EQ(MonitoringImportFilter(80), QStringLiteral("Dane 5|*.c5?;*.prd"));
    // An undefined parameter at the end of a range: the bound fails before anything.
    _dwnl_end.a = kParamUndefined;
    EXPECT_THROW(MonitoringImportCopies(6, 6), RangeError);
    ResetGlobals();
    BuildHalkParamTable();
}

TEST_F(MonitoringImportTest, CopiesTheMonitoringPartAndMarksItThroughTheRefresh)
{
    const QString source = Source(6,
                                  {{225, 13}, {227, 0x03}, {256, 0x21}, {295, 0x12}, {320, 0x21}, {784 + 6, 0x55}, {800 + 15, 0x66},
                                   {768, 0x14}, {24, 0x77}, {511, 0x80}},
                                  "stacja");
    OpenTarget(6);
    const auto before = PanelData;
    OpenDialogReturns(source);
    ClickImport();
    EXPECT_EQ(lastFilter, QStringLiteral("Dane 10|*.c0?;*.prd")) << messages->Texts().toStdString();
    for (int at : {225, 227, 320, 790, 815, 768, 511}) EXPECT_NE(PanelData[at], before[at]) << at;
    EXPECT_EQ(PanelData[256], before[256]) << "the station's phone number stays";
    EXPECT_EQ(PanelData[295], before[295]) << "and so does its identifier";
    EXPECT_EQ(PanelData[790], 0x55) << "every line block code, not only the first";
    EXPECT_EQ(PanelData[815], 0x66) << "and every unblock code";
    EXPECT_EQ(PanelData[24], before[24]) << "zones are not monitoring data";
    EXPECT_EQ(PanelDataCopy, before);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Wczytano dane monitorowania."))) << messages->Texts().toStdString();
    // The refresh shows the imported values as changed.
    auto* fs1 = form->findChild<QComboBox*>(QStringLiteral("ComboBox_FS1"));
    EXPECT_EQ(fs1->currentIndex(), 13);
    EXPECT_EQ(FieldBinder::MarkColour(fs1), ChangedColor);
    EXPECT_EQ(FieldBinder::MarkColour(form->findChild<QWidget*>(QStringLiteral("RGStacje"))), ChangedColor);

    // Its own file again: success, nothing further marked or changed.
    const auto after = PanelData;
    ClickImport();
    EXPECT_EQ(PanelData, after);
}

TEST_F(MonitoringImportTest, RefusalsLeaveTheImageAsItWas)
{
    const QString dax = Source(100, {}, "dax");
    const QString halk = Source(6, {{227, 0x03}}, "halk");
    QFile junk(data + QStringLiteral("junk.prd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file");
    junk.close();
    OpenTarget(6);
    const auto before = PanelData;

    ClickImport(MsgResult::No);
    EXPECT_EQ(fileQuestions, 0) << "No ends it before the file is asked for";
    EXPECT_EQ(messages->Messages().size(), 1u);

    OpenDialogReturns(QString());
    messages->Clear();
    ClickImport();
    EXPECT_EQ(messages->Messages().size(), 1u) << "a cancelled dialog says nothing";

    OpenDialogReturns(dax);
    messages->Clear();
    ClickImport();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Wersja danych różni się od aktualnej wersji centrali.")));
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Wczytano")));

    OpenDialogReturns(data + QStringLiteral("junk.prd"));
    messages->Clear();
    ClickImport();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Nie odczytano danych.")));
    EXPECT_EQ(PanelData, before);

    // Data of a version whose dictionary leaves a range's end undefined:
    // the range error, and not one byte copied.
    CloseServiceWindow(FormDn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenTarget(2); // its definition file names no parameter
    const auto v2 = PanelData;
    OpenDialogReturns(halk);
    messages->Clear();
    ClickImport();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Range check error"))) << messages->Texts().toStdString();
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Wczytano")));
    EXPECT_EQ(PanelData, v2);
}

TEST_F(MonitoringImportTest, OlderLayoutsAreConvertedAndTypeOneImportsNothing)
{
    std::vector<std::pair<int, uint8_t>> old;
    for (int i = 0; i < 24; ++i) old.push_back({296 + i, uint8_t(0xA0 + i)}); // system codes of types 1..3
    for (int i = 0; i < 8; ++i) old.push_back({756 + i, uint8_t(0xB0 + i)});
    const QString source = Source(3, old, "stara");
    OpenTarget(6);
    OpenDialogReturns(source);
    ClickImport();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PanelData[_ac_trbl.a + i], 0xA0 + i) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PanelData[_wewy_us.a + i], 0xB0 + i) << i;
    EXPECT_EQ(PanelData[_tlm_trbl.a], 0xA0 + 314 - 296);
    EXPECT_EQ(PanelData[_ovl_out7.a + 1], 0xA0 + 313 - 296);

    // Type 1: checked, nothing copied, and no success said.
    PanelType = 1;
    const auto before = PanelData;
    messages->Clear();
    ClickImport();
    EXPECT_EQ(PanelData, before);
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Wczytano"))) << messages->Texts().toStdString();
}

// Each family's import takes the bytes of its monitoring ranges from the
// source and leaves every other byte of the open data as it was: the Dax
// and Halk stations' phone numbers and identifiers, the Zol option byte
// after its system restore codes. The ranges are the panels' own offsets
// (the shipped definition files for Zol and Dax, the built-in layout of
// Halk type 6, whose Telim slots and line block and unblock codes come
// along too).
TEST_F(MonitoringImportTest, EveryByteOutsideTheFamilysRangesStays)
{
    UseShippedDefinitionFiles();
    constexpr int kHeader = 6; // the version header
    struct Range { int first, last; };
    struct Case {
        int type;
        std::vector<Range> imported;
    };
    const Case cases[] = {
        {80, {{45, 84}, {87, 134}}},
        {100, {{137, 140}, {148, 149}, {276, 278}, {280, 375}, {508, 511}}},
        {98, {{137, 140}, {148, 149}, {276, 278}, {280, 375}, {508, 511}}},
        {6, {{90, 95}, {225, 227}, {296, 511}, {756, 765}, {768, 815}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Source and target differ in every byte after the header.
        std::vector<std::pair<int, uint8_t>> bytes;
        for (int at = kHeader; at < kPanelDataSize; ++at) bytes.push_back({at, uint8_t(at * 7 + 3)});
        const QString source = Source(c.type, bytes, "wszystko");
        ASSERT_TRUE(NewDataSet(c.type));
        for (int at = kHeader; at < kPanelDataSize; ++at) PanelData[size_t(at)] = uint8_t(at * 5 + 1);
        PanelDataCopy = PanelData;
        const auto before = PanelData;
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes);
        OpenDialogReturns(source);
        EXPECT_EQ(ImportMonitoringData(), ImportResult::Imported) << messages->Texts().toStdString();
        for (int at = 0; at < kPanelDataSize; ++at) {
            const bool imported = std::any_of(c.imported.begin(), c.imported.end(),
                                              [at](const Range& r) { return at >= r.first && at <= r.last; });
            EXPECT_EQ(PanelData[size_t(at)], imported ? uint8_t(at * 7 + 3) : before[size_t(at)])
                << "offset " << at << (imported ? " is imported" : " stays");
        }
        EXPECT_EQ(PanelDataCopy, before);
    }
}
