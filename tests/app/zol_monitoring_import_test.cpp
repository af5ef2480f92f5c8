// The monitoring import from the Zol editor's button "Wczytaj dane
// monitorowania": the confirmation, the file question, the copy of another
// Zol data file's monitoring part, and the refresh that shows the imported
// values on the monitoring page marked as changed.
#include "commands_fixture.h"
#include "core/data_files.h"
#include "core/param_dictionary.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/zol/zol_editor_window.h"
#include "test_support.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>

using namespace zel;
using namespace zel::test;

namespace {

struct ZolMonitoringImportTest : CommandsFixture {
    std::unique_ptr<QMdiArea> area;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        UseShippedDefinitionFiles();
        SetFileDialogHook([this](const FileDialogRequest& r) {
            lastFilter = r.filter;
            return r.kind == FileDialogKind::Open ? openAnswer : saveAnswer;
        });
        area = std::make_unique<QMdiArea>();
    }
    void TearDown() override
    {
        CloseServiceWindow(FormZol);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area.reset();
        CommandsFixture::TearDown();
    }
    QString lastFilter;
};

} // namespace

TEST_F(ZolMonitoringImportTest, TheButtonImportsAnotherDataSetsMonitoringAndThePageShowsItMarked)
{
    // The source: a saved Zol data set with its own format, station number and codes.
    ASSERT_TRUE(NewDataSet(80));
    PanelData[iFormatS1.a] = 0x03;
    PanelData[NrStacji1.a] = 0x12;
    PanelData[KodyAlWe.a] = 0x21;
    PanelData[KdSyst1.a] = 0x41;
    const QString source = data + QStringLiteral("stacja.C50");
    SaveDialogReturns(source);
    ASSERT_TRUE(SaveAsCommand()) << messages->Texts().toStdString();
    const QString saved = OpenDataSetFolder() + DataFileName;

    // The target, as read from a panel, in the editor on its monitoring page.
    ASSERT_TRUE(NewDataSet(80));
    PanelDataCopy = PanelData;
    TFormZol* form = CreateZolEditor(area.get());
    ASSERT_TRUE(form);
    form->ShowPage(QStringLiteral("TabSheet4"));
    form->PageControl1Change();
    messages->Clear();
    OpenDialogReturns(saved);
    messages->QueueAnswer(MsgResult::Yes);
    form->findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();

    EXPECT_EQ(lastFilter, QStringLiteral("Dane 5|*.c5?;*.prd"));
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Wczytano dane monitorowania."))) << messages->Texts().toStdString();
    EXPECT_EQ(PanelData[iFormatS1.a], 0x03);
    EXPECT_EQ(PanelData[KodyAlWe.a], 0x21);
    auto* fs1 = form->findChild<QComboBox*>(QStringLiteral("ComboBox_FS1"));
    EXPECT_EQ(fs1->currentIndex(), 3);
    EXPECT_EQ(FieldBinder::MarkColour(fs1), ChangedColor);
    auto* codes = form->findChild<TStringGrid*>(QStringLiteral("SG_KodyWe"));
    EXPECT_EQ(codes->Cells(1, 1), QStringLiteral("21"));
    EXPECT_EQ(codes->CellColor(1, 1), ChangedColor);
    EXPECT_EQ(form->findChild<TStringGrid*>(QStringLiteral("SG_KodySys"))->Cells(1, 1), QStringLiteral("41"));
}
