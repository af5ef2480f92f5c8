// The Dax printout end to end: the program's main window and wiring, "Dane"
// on a new Dax data set opening TFormDax, the options and inputs/outputs
// sections printed through the main window's print commands (the preview,
// its "Drukuj", a PDF file) and read back with pdftotext. No print changes
// PanelData, PanelDataCopy or LcdData: an empty name prints its default
// without being written.
#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/wiring.h"
#include "commands_fixture.h"
#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/grid_printout.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/common/field_rows.h"
#include "editors/common/string_grid.h"
#include "editors/dax/dax_editor_window.h"

#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct Snapshot {
    std::array<uint8_t, kPanelDataSize> data = PanelData, copy = PanelDataCopy;
    std::array<std::array<uint8_t, kKeypadImageSize>, 4> lcd = LcdData;
    bool operator==(const Snapshot&) const = default;
};

struct DaxPrintoutTest : CommandsFixture {
    TForm1* main = nullptr;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        const QDir shipped(QCoreApplication::applicationDirPath());
        const QString target = prog + QStringLiteral("/dax62.dfc");
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(shipped.filePath(QStringLiteral("dax62.dfc")), target));
        main = CreatePermanentForms();
        WireProgram();
        UserTable[1].Rights = rtAll;
        LoggedUser = 1;
    }
    void TearDown() override
    {
        SetPrintPreviewHook(nullptr);
        ProgramPrinter()->setOutputFileName(QString());
        CloseServiceWindow(FormDax);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1) DestroyPermanentForms();
        PanelPhoneNumber.clear();
        CommandsFixture::TearDown();
    }

    QString PrintSingle(void (*command)(), const QString& name)
    {
        const QString pdf = tmp.path() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        SetPrintPreviewHook([pdf](QPrinter* p, const std::function<void(QPrinter*)>& paint) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            paint(p);
            return true;
        });
        bool previewed = false;
        QTimer::singleShot(0, [&previewed] {
            previewed = FormDrukSG && FormDrukSG->isVisible();
            if (previewed) FormDrukSG->BitBtn1->click();
        });
        const Snapshot before;
        command();
        EXPECT_TRUE(previewed) << qPrintable(name);
        EXPECT_TRUE(Snapshot() == before) << qPrintable(name) << ": the printout changed the data";
        return PdfText(pdf);
    }
};

} // namespace

TEST_F(DaxPrintoutTest, DaneOpensTheEditorAndTheSectionsPrintWhatThePagesShow)
{
    ASSERT_TRUE(NewDataSet(100));
    Dane1Click();
    auto* editor = dynamic_cast<TFormDax*>(FormDax);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->PC1()->currentWidget()->objectName(), QStringLiteral("TabSheetInfo"));

    // Input 1 has no name; input 2 is named. The control input serves both
    // zones and resets alarms; output 1 has function 23 triggered by input 5.
    std::fill(LcdData[0].begin() + LcdInputNamesOffset, LcdData[0].begin() + LcdInputNamesOffset + 16, uint8_t(' '));
    WriteLcdName(LcdData[0], LcdInputNamesOffset, 2, QStringLiteral("Drzwi"));
    FieldRef::Param(fun_aux).SetByte(0, 0x73);
    FieldRef::Param(typ_wy1).SetByte(0, 0x23);
    FieldRef::Param(lista_lwy1).SetByte(0, 0x10);
    FieldRef::Param(ee_swtch4).SetByte(0, 0x10); // "Obsługa modułu ster. tel."
    messages->Clear();

    const QString options = PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje"));
    EXPECT_TRUE(options.contains(U("Opcje / Strefy / Nazwy"))) << qPrintable(options);
    EXPECT_TRUE(options.contains(U("Wejście 1"))) << qPrintable(options);
    EXPECT_TRUE(options.contains(U("Drzwi")));
    EXPECT_TRUE(options.contains(U("Obsługa modułu ster. tel.")));
    EXPECT_TRUE(options.contains(U("Blok. przy braku wyjścia:")));
    // The default name was printed, not written.
    EXPECT_FALSE(HasVisibleText(LcdNameText(LcdData[0], LcdInputNamesOffset, 1)));

    const QString inout = PrintSingle(&Wejciawyjcia1Click, QStringLiteral("wewy"));
    EXPECT_TRUE(inout.contains(U("Wejście sterujące CTL"))) << qPrintable(inout);
    EXPECT_TRUE(inout.contains(U("Kasuje alarm")));
    EXPECT_TRUE(inout.contains(U("2: Drzwi")));
    EXPECT_TRUE(inout.contains(U("Wejścia:5"))) << qPrintable(inout);
    EXPECT_TRUE(messages->Messages().empty());
}

TEST_F(DaxPrintoutTest, OptionsAndNamesGoingOnOnANewPageComeUnderTheirOwnHeadings)
{
    ASSERT_TRUE(NewDataSet(100));
    Dane1Click();
    ASSERT_TRUE(FormDax);
    PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje"));
    // The zone and keypad options beside the names: the row a page break
    // puts first on the next page, and the heading printed above it in a column.
    const PrintGrid grid = FormDrukSG->GridData()[3];
    test::ExpectContinuationHeadings(grid, {
        {2, 0, "OPCJE STREF"},        {2, 4, "Nazwa wejścia"},  {2, 7, "Nazwa strefy"},
        {8, 0, ""}, // the keypad options begin with their own heading
        {8, 7, "Nazwa wyjścia"},      {12, 0, "OPCJE MANIPULATORA"}, {12, 4, "Nazwa wejścia"},
        {12, 7, "Nazwa wyjścia"},     {12, 10, "Nazwa użytkownika"},
    });
}

TEST_F(DaxPrintoutTest, AnEmptyNameShowsItsDefaultOnEveryPageAndInThePrintout)
{
    ASSERT_TRUE(NewDataSet(100));
    Dane1Click();
    auto* editor = dynamic_cast<TFormDax*>(FormDax);
    ASSERT_TRUE(editor);
    // Input 1, output 1 and zone A are left empty (blanks), input 2 is named.
    for (uint16_t table : {LcdInputNamesOffset, LcdOutputNamesOffset, LcdZoneNamesOffset})
        std::fill(LcdData[0].begin() + table, LcdData[0].begin() + table + 16, uint8_t(' '));
    WriteLcdName(LcdData[0], LcdInputNamesOffset, 2, QStringLiteral("Drzwi"));
    const Snapshot before;
    auto cell = [editor](const char* page, const char* grid, int col, int row) {
        editor->ShowPage(QString::fromLatin1(page));
        auto* g = editor->findChild<TStringGrid*>(QString::fromLatin1(grid));
        return g ? g->Cells(col, row) : QStringLiteral("(no grid)");
    };
    EXPECT_EQ(cell("TabSheetLCD", "SGwe", 1, 1), U("Wejście 1"));
    EXPECT_EQ(cell("TabSheetLCD", "SGwy", 1, 1), U("Wyjście 1"));
    EXPECT_EQ(cell("TabSheetWe", "SG_we", 0, 1), U("1: Wejście 1"));
    EXPECT_EQ(cell("TabSheetWe", "SG_we", 0, 2).trimmed(), U("2: Drzwi"));
    EXPECT_EQ(cell("TabSheetWy", "SG_wy", 0, 1), U("1: Wyjście 1"));
    EXPECT_TRUE(Snapshot() == before) << "showing the pages wrote a name";

    const QString inout = PrintSingle(&Wejciawyjcia1Click, QStringLiteral("wewy"));
    EXPECT_TRUE(inout.contains(U("1: Wejście 1"))) << qPrintable(inout);
    EXPECT_TRUE(inout.contains(U("1: Wyjście 1"))) << qPrintable(inout);
    EXPECT_EQ(FormDrukSG->GridData()[0].Cell(0, 1), U("1: Wejście 1"));
    EXPECT_EQ(FormDrukSG->GridData()[2].Cell(0, 1), U("1: Wyjście 1"));
    PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje"));
    const PrintGrid names = FormDrukSG->GridData()[3];
    EXPECT_EQ(names.Cell(4, 1), U("Wejście 1"));
    EXPECT_EQ(names.Cell(7, 1), U("Strefa  A"));
    EXPECT_EQ(names.Cell(7, 4), U("Wyjście 1"));
}

TEST_F(DaxPrintoutTest, MonitoringAndNotificationSections)
{
    ASSERT_TRUE(NewDataSet(100));
    Dane1Click();
    ASSERT_TRUE(FormDax);
    // With bit 4 of opcje_mon a one-character zone code prints with "+";
    // phone number 2 sends pager message 2; the test period is 1 day,
    // 12 hours, 30 minutes.
    FieldRef::Param(opcje_mon).SetByte(0, 0x10);
    FieldRef::Param(_arm_s0, 0).SetByte(0, 0x50);
    FieldRef::Param(str_kom, 1).SetByte(0, 0x84);
    FieldRef::Param(maxcz_tlm, 0).SetByte(0, 0x01);
    FieldRef::Param(maxcz_tlm, 1).SetByte(0, 0x12);
    FieldRef::Param(maxcz_tlm, 2).SetByte(0, 0x30);
    WritePhoneNumber(QStringLiteral("600700800"), PanelData, FieldRef::Param(nr_tel1).Location());
    messages->Clear();

    // Zone B's alarm-reset code of one digit, row 11 of the zone codes.
    FieldRef::Param(_KasAlarmuStr2).SetByte(0, 0x70);
    const QString monitoring = PrintSingle(&Monitorowanie1Click, QStringLiteral("monitoring"));
    // The printout marks the one-digit codes of every zone-code row, the
    // page those of rows 1..6 only.
    const PrintGrid zoneCodes = FormDrukSG->GridData()[2];
    EXPECT_EQ(zoneCodes.Cell(1, 1 + 1), QStringLiteral("5+")); // below the heading row
    EXPECT_EQ(zoneCodes.Cell(4, 11 + 1), QStringLiteral("7+"));
    EXPECT_TRUE(monitoring.contains(U("Monitorowanie"))) << qPrintable(monitoring);
    EXPECT_TRUE(monitoring.contains(U("5+"))) << qPrintable(monitoring);
    EXPECT_TRUE(monitoring.contains(U("Kasowanie alarmu")));
    EXPECT_TRUE(monitoring.contains(U("Program. zegara RTC")));
    EXPECT_TRUE(monitoring.contains(U("01 dni 12 godz. 30 min."))) << qPrintable(monitoring);

    const QString notification = PrintSingle(&Powoadamianie1Click, QStringLiteral("powiadamianie"));
    EXPECT_TRUE(notification.contains(U("600700800"))) << qPrintable(notification);
    EXPECT_TRUE(notification.contains(U("2: pager kom.2"))) << qPrintable(notification);
    EXPECT_TRUE(notification.contains(U("Ilość kolejek:")));
    EXPECT_TRUE(messages->Messages().empty());
}
