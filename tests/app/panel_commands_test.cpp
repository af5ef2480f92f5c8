#include "test_support.h"
#include "commands_fixture.h"

#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/grid_printout.h"
#include "app/print_section_dialog.h"
#include "core/help_topics.h"
#include "core/language_module.h"
#include "core/string_table.h"
#include "platform/help.h"

#include <QCheckBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

using namespace zel;
using namespace zel::test;

namespace {

// A Halk editor whose page builders fill the print form with one small grid
// naming the section.
class PrintingHalkEditor : public FakeHalkEditor {
public:
    void Fill(const char* section)
    {
        built.push_back(section);
        TFormDrukSG* f = FormDrukSG;
        f->ClearPrintGrids();
        f->PrintTitle = QStringLiteral("obiekt");
        f->PrintHeaderLine = QStringLiteral("HalkV4 :  ") + QLatin1String(section);
        f->SG->setColumnCount(2);
        f->SG->setRowCount(2);
        f->SG->setItem(0, 0, new QTableWidgetItem(QStringLiteral("SEKCJA")));
        f->SG->setItem(0, 1, new QTableWidgetItem(QLatin1String(section)));
        f->SG->setItem(1, 0, new QTableWidgetItem(QStringLiteral("wiersz")));
        f->SG->setItem(1, 1, new QTableWidgetItem(QStringLiteral("1")));
        for (QTableWidget* g : {f->SGA, f->SGB, f->SGC}) g->setVisible(false);
    }
    void PrintPageInfo() override { Fill("info"); }
    void PrintPageOptionsZones() override { Fill("options"); }
    void PrintPageInputsOutputs() override { Fill("inout"); }
    void PrintPageMonitoring() override { Fill("monitoring"); }
    void PrintPageNotification() override { Fill("notification"); }
    void PrintPageLcd() override { Fill("lcd"); }
};

struct PanelCommandsTest : CommandsFixture {
    std::unique_ptr<TFormDrukSG> druk;
    ModalCloser modals;
    PrintingHalkEditor* lastEditor = nullptr;
    // The print preview (FormDrukSG, modal) shown so often.
    int Previews() const { return int(modals.shown.count(QStringLiteral("FormDrukSG"))); }

    void SetUp() override
    {
        CommandsFixture::SetUp();
        druk = std::make_unique<TFormDrukSG>();
        FormDrukSG = druk.get();
        // The Halk editor is open (its window unit is not built: the
        // commands use the one that exists).
        lastEditor = new PrintingHalkEditor;
    }
    void TearDown() override
    {
        CloseServiceWindow(FormDn);
        FormDrukSG = nullptr;
        druk.reset();
        CommandsFixture::TearDown();
    }
};

} // namespace

TEST_F(PanelCommandsTest, DaneBringsUpTheEditorOfTheOpenData)
{
    PanelType = 4;
    Dane1Click();
    ASSERT_EQ(FormDn, lastEditor);
    Dane1Click();
    EXPECT_EQ(lastEditor->shown, 2);
    CloseServiceWindow(FormDn);
    lastEditor = nullptr;
    Dane1Click(); // closed, and no editor unit to make one: nothing, no crash
    EXPECT_EQ(FormDn, nullptr);

    PanelType = 80; // no main window to hold the Zol editor: nothing, no crash
    Dane1Click();
    EXPECT_EQ(FormZol, nullptr);
}

TEST_F(PanelCommandsTest, PrintPopupByFamily)
{
    PanelType = 80;
    PopupMenuPrnPopup();
    EXPECT_EQ(PrintPopup.Wybr1, QStringLiteral("Wybierz..."));
    EXPECT_EQ(PrintPopup.Opcjestrefy1, QString::fromUtf8("Opcje / Wejścia / Wyjścia"));
    EXPECT_FALSE(PrintPopup.ManipulatoryLCD1Visible);
    EXPECT_FALSE(PrintPopup.Wejciawyjcia1Visible);
    EXPECT_FALSE(PrintPopup.Powoadamianie1Visible);
    EXPECT_EQ(PrintPopup.Monitorowanie1, QStringLiteral("Monitorowanie"));

    PanelType = 100;
    PopupMenuPrnPopup();
    EXPECT_EQ(PrintPopup.Opcjestrefy1, QStringLiteral("Opcje / Strefy / Nazwy"));
    EXPECT_FALSE(PrintPopup.ManipulatoryLCD1Visible);
    EXPECT_TRUE(PrintPopup.Wejciawyjcia1Visible);
    EXPECT_TRUE(PrintPopup.Powoadamianie1Visible);

    // Halk: the LCD page's caption comes from the editor.
    PanelType = 4;
    PopupMenuPrnPopup();
    EXPECT_TRUE(PrintPopup.ManipulatoryLCD1Visible);
    EXPECT_EQ(PrintPopup.ManipulatoryLCD1, QStringLiteral("Manipulatory LCD (4)"));
    EXPECT_EQ(PrintPopup.Powoadamianie1, QStringLiteral("Powiadamianie telefoniczne"));

    // Any other type leaves the popup as it was.
    PanelType = 225;
    PopupMenuPrnPopup();
    EXPECT_TRUE(PrintPopup.ManipulatoryLCD1Visible);
}

TEST_F(PanelCommandsTest, SingleSectionPrintsBuildThePageAndShowThePreview)
{
    PanelType = 4;
    Monitorowanie1Click();
    EXPECT_EQ(lastEditor->built, std::vector<std::string>{"monitoring"});
    EXPECT_EQ(Previews(), 1);

    // A family without that section: nothing.
    PanelType = 100;
    ManipulatoryLCD1Click();
    EXPECT_EQ(Previews(), 1);
    // No Dax editor to build the page: no blank preview, the user is told.
    messages->Clear();
    Wejciawyjcia1Click();
    EXPECT_EQ(Previews(), 1);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_TRUE(messages->Messages()[0].text.startsWith(QStringLiteral("Nie ma nic do wydrukowania")));

    // Without the print right: nothing.
    PanelType = 4;
    UserTable[1].Rights = 0;
    Opcjestrefy1Click();
    EXPECT_EQ(Previews(), 1);
}

TEST_F(PanelCommandsTest, PrintDialogPrintsTheChosenSectionsAsOneJob)
{
    TFormPrn dialog;
    PanelType = 4;
    PopupMenuPrnPopup();
    dialog.FormShow();
    EXPECT_TRUE(dialog.BitBtn2->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wydruki"));
    EXPECT_TRUE(dialog.CheckBox3->isEnabled());
    for (QCheckBox* c : {dialog.CheckBox2, dialog.CheckBox3, dialog.CheckBox4, dialog.CheckBox8})
        c->setChecked(false);

    const QString pdf = tmp.path() + QStringLiteral("/sections.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        EXPECT_EQ(dialog.PrintChosenSections(&writer), 2);
    }
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(lastEditor->built, (std::vector<std::string>{"info", "monitoring"}));

    // The dialog's button goes through the printer set-up; cancelled: nothing.
    lastEditor->built.clear();
    SetPrinterSetupHook([](QPrinter*) { return false; });
    dialog.BitBtn2Click();
    EXPECT_TRUE(lastEditor->built.empty());
    EXPECT_TRUE(dialog.BitBtn2->isEnabled());
    // Confirmed: the job goes to the program's printer (a PDF file here).
    const QString pdf2 = tmp.path() + QStringLiteral("/button.pdf");
    SetPrinterSetupHook([&](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf2);
        return true;
    });
    dialog.BitBtn2Click();
    SetPrinterSetupHook(nullptr);
    ProgramPrinter()->setOutputFileName(QString());
    EXPECT_EQ(PdfPages(pdf2), 2);
}

TEST_F(PanelCommandsTest, PrintDialogWithNothingToPrintSaysSoAndStartsNoJob)
{
    TFormPrn dialog;
    int setups = 0;
    SetPrinterSetupHook([&](QPrinter*) {
        ++setups;
        return true;
    });
    struct Case {
        const char* what;
        int type;
        bool uncheckAll;
        const char* text;
    } cases[] = {
        {"no Dax editor", 100, false, "Nie ma nic do wydrukowania: strony wydruku"},
        {"GSM module data", 244, false, "Nie ma nic do wydrukowania: strony wydruku"},
        {"no section chosen", 4, true, "Nie ma nic do wydrukowania: nie wybrano żadnej części."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->Clear();
        PanelType = uint8_t(c.type);
        PopupMenuPrnPopup();
        dialog.FormShow();
        for (QCheckBox* b : {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3, dialog.CheckBox4, dialog.CheckBox7,
                             dialog.CheckBox8})
            b->setChecked(!c.uncheckAll);
        dialog.BitBtn2Click();
        EXPECT_EQ(setups, 0) << "no printer set-up, no job";
        ASSERT_EQ(messages->Messages().size(), 1u);
        EXPECT_TRUE(messages->Messages()[0].text.startsWith(QString::fromUtf8(c.text)));
        EXPECT_TRUE(lastEditor->built.empty());
    }
    SetPrinterSetupHook(nullptr);
}

TEST_F(PanelCommandsTest, PrintDialogOffersOnlyTheFamilysSections)
{
    TFormPrn dialog;
    PanelType = 100;
    PopupMenuPrnPopup();
    dialog.FormShow();
    EXPECT_FALSE(dialog.CheckBox3->isEnabled());
    EXPECT_TRUE(dialog.CheckBox3->isChecked()); // its state is ignored
    const auto chosen = dialog.ChosenSections();
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), PrintSection::Lcd), 0);
    EXPECT_EQ(chosen.size(), 5u);

    PanelType = 80;
    EXPECT_EQ(dialog.ChosenSections(),
              (std::vector<PrintSection>{PrintSection::Info, PrintSection::OptionsZones, PrintSection::Monitoring}));
    PanelType = 244;
    EXPECT_TRUE(dialog.ChosenSections().empty());
}

TEST_F(PanelCommandsTest, NewModuleDataSetsAskToSaveFirst)
{
    MakeDataFile(4, data + QStringLiteral("zmiany.c"));
    PanelData[500] ^= 0x01;
    messages->QueueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(ModuTrevo1Click());
    EXPECT_EQ(PanelType, 4);
    messages->QueueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(Radiobaza1Click());
    EXPECT_EQ(DataFileName, QStringLiteral("zmiany.C04"));

    // The RS-232 link is opened silently for the module: on the program's
    // own serial link, a pseudo-terminal here.
    PtyPair pty;
    TSerialPort port;
    SerialPort = &port;
    UseDevice(RsPortSettings, 1, pty.SlavePath());
    RsPortSettings.Open = 0;
    messages->QueueAnswer(MsgResult::No);
    ASSERT_TRUE(Radiobaza1Click());
    EXPECT_EQ(RsPortSettings.Open, 1) << "New radio base opens the link";
    EXPECT_EQ(port.Comm().BaudRate(), cbr9600);
    CloseLink(CommLink::Rs);
    EXPECT_EQ(PanelType, 225);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_TRUE(std::all_of(PanelData.begin(), PanelData.end(), [](uint8_t b) { return b == 0; }));
    ASSERT_TRUE(ModuTrevo1Click()); // nothing changed since: no question
    EXPECT_EQ(PanelType, 244);
    EXPECT_EQ(PanelData, PanelDataCopy);
    EXPECT_EQ(RsPortSettings.Open, 1) << "New GSM module opens the link";
    CloseLink(CommLink::Rs);
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("niedostępny"))) << "silently";
}

TEST_F(PanelCommandsTest, ConversionsOnlyForTheirVersions)
{
    ASSERT_TRUE(NewDataSet(6));
    KonwertujdowersjiA1Click(); // no "up" from 6
    EXPECT_EQ(PanelType, 6);
    KonwertujdowersjiB1Click();
    EXPECT_EQ(PanelType, 5);
    EXPECT_EQ(PanelData[5], '5');
    KonwertujdowersjiA1Click();
    EXPECT_EQ(PanelType, 6);
    ASSERT_TRUE(NewDataSet(3));
    KonwertujdowersjiB1Click(); // no "down" from 3
    EXPECT_EQ(PanelType, 3);
}

// A conversion to a version whose definition does not read is refused
// before the session on the open data set is asked about: the session, a
// local one on the cable here, goes on as it was.
TEST_F(PanelCommandsTest, AConversionThatCannotLoadItsVersionLeavesTheSessionAlone)
{
    ASSERT_TRUE(NewDataSet(4));
    const auto data0 = PanelData;
    QFile::remove(prog + QStringLiteral("/halk3.dfc"));
    LinkKind = 3;
    LocalSession = true;
    CommState = csSessionIdle;
    ASSERT_TRUE(SessionRunning());
    messages->QueueAnswer(MsgResult::Yes); // a question about the session would end it
    KonwertujdowersjiB1Click();
    EXPECT_TRUE(PendingErrorMessage.contains(QStringLiteral("Nie znaleziono pliku definicji centrali wersji 03")))
        << qPrintable(PendingErrorMessage);
    EXPECT_TRUE(messages->Messages().empty()) << "no question: " << qPrintable(messages->Texts());
    EXPECT_EQ(PanelType, 4);
    EXPECT_TRUE(PanelData == data0);
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_FALSE(DisconnectSent);
    EXPECT_TRUE(SessionRunning());
}

TEST_F(PanelCommandsTest, HelpOpensTheContentsPageOrSaysItIsMissing)
{
    QUrl opened;
    SetUrlOpenerForTests([&](const QUrl& u) { opened = u; return true; });
    Pomoc2Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(messages->Messages().empty());

    QDir().mkpath(prog + QStringLiteral("/help"));
    QFile page(prog + QStringLiteral("/help/Zelmont.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    messages->Clear();
    Pomoc2Click();
    EXPECT_EQ(opened.fragment(), QStringLiteral("10"));
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("/help/Zelmont.html")));
    EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();

    // The file is there, but the desktop has no program to show it: said
    // so, not that the file cannot be opened.
    SetUrlOpenerForTests([](const QUrl&) { return false; });
    Pomoc2Click();
    SetUrlOpenerForTests(nullptr);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages->Messages()[0].text, LoadStr(kHelpNoProgramText).arg(page.fileName()));
    EXPECT_TRUE(LoadStr(kHelpNoProgramText).startsWith(QStringLiteral("Nie znaleziono programu")));
    // It names what to install, in every language: the desktop opens a page
    // with xdg-open, which starts the browser (Qt starts a browser of its
    // own only under a few names, not those of Debian's browsers).
    EXPECT_TRUE(messages->Messages()[0].text.contains(QStringLiteral("xdg-utils")));
    for (const char* module : {"zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(module);
        LanguageModule m;
        QString why;
        ASSERT_TRUE(m.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/lang/") + QLatin1String(module), &why))
            << why.toStdString();
        const QString text = m.Strings().value(kHelpNoProgramText);
        EXPECT_TRUE(text.contains(QStringLiteral("%1")) && text.contains(QStringLiteral("xdg-utils")))
            << text.toStdString();
    }
}
