// A printout made after another data set of the family has been loaded
// while the editor showed a page other than the section's: every printed
// value is that of the data set in memory, whatever the section's pages
// showed for the one before (a control the version disables, a spin
// edit's range that follows the version). Through the program's wiring:
// the data sets are saved and opened with the file commands, the editor
// opened with "Dane", the section built by the print menu's builder.
#include "app/app_startup.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "commands_fixture.h"
#include "core/field_codecs.h"
#include "core/grid_printout.h"
#include "core/param_dictionary.h"
#include "core/print_section.h"
#include "core/users.h"
#include "core/value_texts.h"
#include "core/panel_families.h"
#include "editors/common/field_rows.h"
#include "editors/dax/dax_options_fields.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/zol/zol_options_fields.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct PrintAfterLoadTest : CommandsFixture {
    void SetUp() override
    {
        CommandsFixture::SetUp();
        UseShippedDefinitionFiles();
        CreatePermanentForms();
        WireProgram();
        UserTable[1].Rights = rtAll;
        LoggedUser = 1;
    }
    void TearDown() override
    {
        CloseServiceWindow(FormDax);
        CloseServiceWindow(FormDn);
        CloseServiceWindow(FormZol);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1) DestroyPermanentForms();
        CommandsFixture::TearDown();
    }

    // A new data set of the tag, changed by `set`, saved under `name`; its path.
    QString Saved(int tag, const char* name, const std::function<void()>& set)
    {
        EXPECT_TRUE(NewDataSet(tag));
        set();
        SaveDialogReturns(data + QLatin1String(name) + QStringLiteral(".c"));
        EXPECT_TRUE(SaveAsCommand()) << messages->Texts().toStdString();
        return OpenDataSetFolder() + DataFileName;
    }
    // Opens the file; the open family's editor, made by "Dane", shows `page`.
    QWidget* OpenOn(const QString& path, const char* page)
    {
        EXPECT_TRUE(OpenDataFile(path)) << messages->Texts().toStdString();
        Dane1Click();
        const PanelFamilyRow* family = FamilyOf(PanelType);
        ServiceWindow* window = family && family->window ? family->window() : nullptr;
        QWidget* form = window ? window->Widget() : nullptr;
        EXPECT_TRUE(form);
        if (!form) return nullptr;
        for (QTabWidget* pages : form->findChildren<QTabWidget*>())
            if (QWidget* sheet = pages->findChild<QWidget*>(QString::fromLatin1(page)))
                if (pages->indexOf(sheet) >= 0) pages->setCurrentWidget(sheet);
        return form;
    }
    // The section the print menu builds for the open data set.
    static PrintGridSet Printed(PrintSection section)
    {
        EXPECT_TRUE(BuildPrintSection(section));
        return FormDrukSG->GridData();
    }
};

// The text printed beside a caption in any of the grids.
QString Beside(const PrintGridSet& grids, const QString& caption)
{
    for (const PrintGrid& g : grids)
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c + 1 < g.ColCount(); ++c)
                if (g.Cell(c, r) == caption) return g.Cell(c + 1, r);
    return QStringLiteral("(no %1)").arg(caption);
}

void SetOptionBit(const BitRef& bit, bool on) { bit.Write(on); }

} // namespace

TEST_F(PrintAfterLoadTest, DaxOptionsPrintTheLoadedDataSetsValues)
{
    // "Obsługa modułu ster. tel." (option byte 4, bit 4) serves from type 100
    // and shows its bit below it; the ring count's range is 1..15 from type
    // 100 and 0..7 below.
    const QString module = U("Obsługa modułu ster. tel."), rings = U("Ilość dzwonków:");
    const QString v100 = Saved(100, "dax100", [] {
        FieldRef::Param(ee_swtch4).SetByte(0, 0x10);
        FieldRef::Param(ee_ilrng).SetByte(0, 12);
    });
    const QString v98 = Saved(98, "dax98", [] {
        FieldRef::Param(ee_swtch4).SetByte(0, 0x00);
        FieldRef::Param(ee_ilrng).SetByte(0, 5);
    });

    QWidget* editor = OpenOn(v100, "TabSheetOpc");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("CB_4_4"))->isChecked());
    OpenOn(v100, "TabSheetInfo");
    OpenOn(v98, "TabSheetInfo");
    PrintGridSet grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, module), QStringLiteral("Nie"));
    EXPECT_EQ(Beside(grids, rings), QStringLiteral("5"));

    OpenOn(v98, "TabSheetOpc");
    EXPECT_EQ(editor->findChild<QSpinBox*>(QStringLiteral("SE_dz"))->maximum(), 7);
    OpenOn(v98, "TabSheetInfo");
    OpenOn(v100, "TabSheetInfo");
    grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, module), QStringLiteral("Tak"));
    EXPECT_EQ(Beside(grids, rings), QStringLiteral("12"));
    // The page shows the same once it is filled for this data set.
    OpenOn(v100, "TabSheetOpc");
    EXPECT_EQ(editor->findChild<QSpinBox*>(QStringLiteral("SE_dz"))->value(), 12);
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(PrintAfterLoadTest, HalkOptionsOfALaterVersionPrintNoValueOfAnEarlierDataSet)
{
    // "Tryb serwisowy niedostępny w czuwaniu" serves from type 3, "Obsługa
    // modułu ster. tel." from type 4; an earlier version's page leaves them
    // disabled and unfilled.
    const QString service = U("Tryb serwisowy niedostępny w czuwaniu"), module = U("Obsługa modułu ster. tel.");
    const QString v4 = Saved(4, "halk4", [] {
        SetOptionBit(HalkOptionBit(0x37), true);
        SetOptionBit(HalkOptionBit(0x46), true);
    });
    const QString v3 = Saved(3, "halk3", [] { SetOptionBit(HalkOptionBit(0x37), true); });
    const QString v2 = Saved(2, "halk2", [] {});

    QWidget* editor = OpenOn(v4, "TabSheetOpc");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("CheckBox19"))->isChecked());
    OpenOn(v4, "TabSheetInfo");
    OpenOn(v3, "TabSheetInfo");
    PrintGridSet grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, service), QStringLiteral("Tak"));
    EXPECT_EQ(Beside(grids, module), QStringLiteral("Nie")) << "type 3 has no such option";

    OpenOn(v3, "TabSheetOpc");
    EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("CheckBox12"))->isChecked());
    OpenOn(v3, "TabSheetInfo");
    OpenOn(v2, "TabSheetInfo");
    grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, service), QStringLiteral("Nie")) << "type 2 has no such option";
    EXPECT_EQ(Beside(grids, module), QStringLiteral("Nie"));
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(PrintAfterLoadTest, ZolOptionsOfAnotherVersionPrintTheLoadedDataSetsValues)
{
    // "sygn. pam. alamu do przeglądu" comes with version 9; version 8 prints
    // its dash. The output types follow the version too.
    const QString memory = U("sygn. pam. alamu do przeglądu");
    const ZolOptionBox& box = ZolOptionBoxOf("CB7_1n");
    const QString v9 = Saved(89, "zol9", [&box] {
        SetOptionBit(ZolOptionBit(ZolOptionTag(box)), true);
        FieldRef::Param(TypOut2).SetByte(0, 16);
    });
    const QString v8 = Saved(88, "zol8", [] { FieldRef::Param(TypOut2).SetByte(0, 2); });

    OpenOn(v9, "TabSheet2");
    OpenOn(v9, "TabSheet1");
    OpenOn(v8, "TabSheet1");
    PrintGridSet grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, memory).trimmed(), QStringLiteral("---"));
    EXPECT_TRUE(grids[3].Cell(0, 6).endsWith(u' ' + OutputFunctionTextZol(2, true))) << qPrintable(grids[3].Cell(0, 6));

    OpenOn(v8, "TabSheet2");
    OpenOn(v8, "TabSheet1");
    OpenOn(v9, "TabSheet1");
    grids = Printed(PrintSection::OptionsZones);
    EXPECT_EQ(Beside(grids, memory), QStringLiteral("Tak"));
    EXPECT_TRUE(grids[3].Cell(0, 6).endsWith(u' ' + OutputFunctionTextZol(16, true))) << qPrintable(grids[3].Cell(0, 6));
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}
