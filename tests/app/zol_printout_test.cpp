// The Zol editor in the whole program, and its printout: "Dane" on a Zol
// data set opens TFormZol; the options and monitoring sections of ZolVersion
// 7, 8 and 9 printed through the main window's print commands into a PDF,
// read back with pdftotext; the "Wydruki" dialog prints the family's three
// sections as one job. No print changes PanelData or PanelDataCopy.
#include "app/app_startup.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/print_section_dialog.h"
#include "app/wiring.h"
#include "commands_fixture.h"
#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/grid_printout.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/common/field_rows.h"
#include "editors/zol/zol_editor_window.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
void Put(const ParamDef& p, int index, uint8_t value) { FieldRef::Param(p, index).SetByte(0, value); }

// The fixture data: a few options set, values the pages show in another
// form than they are kept, names, codes and times.
void FillFixture()
{
    Put(iOpcje1, 0, 0x01);   // CB1_0
    Put(iOpcje3, 0, 0x00);   // CB3_1 unchecked
    Put(iOpcjeT1, 0, 0x11);  // CB4_0, tone dialling
    Put(iOpcjeT1, 1, 0x01);  // CB5_0, CB5_1 unchecked
    Put(iOpcje5, 0, 0x01);   // CB7_0
    Put(IleDzwonk, 0, 0x0B); // shows 3
    Put(kor_RTC, 0, 0x93);   // -13
    Put(iCzasNaWy, 0, 45);
    Put(iCzasAlSygn, 0, 30); // 120 s
    Put(OpznOut2, 0, 10);    // 40 s from version 8
    Put(TypOut2, 0, 3);
    Put(OkresZaw, 0, 12);
    Put(iMaxBrakAC, 0, 7);
    Put(IdCentr, 0, 0x12);
    Put(IdCentr, 1, 0x30);
    Put(iFormatS1, 0, 0x2E);
    Put(KodyAlWe, 0, 0x3A);
    Put(KdSyst1, 0, 0x41);
    Put(CzasTMO, 0, 0x07);
    Put(CzasTMO, 1, 0x45);
    Put(OkresTMO, 0, 0x03);
    Put(OkresTMO, 1, 0x02);
    Put(OkresTMO, 2, 0x01);
    WriteNameField(PanelData, OpisWe0.a, 1, QStringLiteral("Drzwi"));
    WriteNameField(PanelData, OpisUzM.a, 1, QStringLiteral("Szef"));
    WritePhoneNumberZol(QStringLiteral("5551"), PanelData, NrStacji1.a);
}

struct Snapshot {
    std::array<uint8_t, kPanelDataSize> data = PanelData, copy = PanelDataCopy;
    bool operator==(const Snapshot&) const = default;
};

struct ZolPrintoutTest : CommandsFixture {
    TForm1* main = nullptr;
    TFormZol* editor = nullptr;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        UseShippedDefinitionFiles();
        main = CreatePermanentForms();
        WireProgram();
        UserTable[1].Rights = rtAll;
        LoggedUser = 1;
    }
    void TearDown() override
    {
        SetPrintPreviewHook(nullptr);
        SetPrinterSetupHook(nullptr);
        ProgramPrinter()->setOutputFileName(QString());
        CloseServiceWindow(FormZol);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1) DestroyPermanentForms();
        PanelPhoneNumber.clear();
        CommandsFixture::TearDown();
    }

    // A new Zol data set of the version with the fixture, in the editor "Dane" opens.
    void Open(int version)
    {
        ASSERT_TRUE(NewDataSet(80));
        ZolVersion = uint8_t(version);
        FillFixture();
        Dane1Click();
        editor = dynamic_cast<TFormZol*>(FormZol);
        ASSERT_TRUE(editor) << "Dane opens the Zol editor";
        messages->Clear();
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

    // The cells printed side by side on one line of the PDF's text.
    static bool Printed(QString pdf, const QStringList& cells)
    {
        pdf.replace(QChar(0xFB01), QStringLiteral("fi"));
        pdf.replace(QChar(0xFB02), QStringLiteral("fl"));
        QStringList parts;
        for (QString cell : cells) {
            cell = QRegularExpression::escape(cell.simplified());
            cell.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
            parts << cell;
        }
        const QRegularExpression line(parts.join(QStringLiteral("\\s+")), QRegularExpression::MultilineOption);
        return line.match(pdf).hasMatch();
    }
};

struct Row {
    int from, to; // versions
    QStringList cells;
};

void ExpectRows(const QString& pdf, int version, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        if (version < r.from || version > r.to) continue;
        EXPECT_TRUE(ZolPrintoutTest::Printed(pdf, r.cells))
            << "ZolVersion " << version << ": no line " << qPrintable(r.cells.join(QStringLiteral(" | "))) << "\n"
            << qPrintable(pdf);
    }
}

const std::vector<Row> kOptions = {
    {7, 9, {U("OPCJE MANIPULATORA"), U("OPCJE DIALERA")}},
    {7, 9, {U("Dozwolony alarm NAPAD"), U("Tak"), U("Monitorowanie"), U("Tak")}},
    {7, 9, {U("Cichy alarm NAPAD"), U("Nie"), U("Downloading z zewnątrz"), U("Tak")}},
    {7, 9, {U("Wybieranie"), U("Tonowe")}},
    {7, 9, {U("Podwójne wywołanie"), U("Nie")}},
    {7, 9, {U("Ilość dzwonków:"), U("3")}},
    {7, 7, {U("sygn. awarii do przeglądu"), U("---")}},
    {8, 9, {U("sygn. awarii do przeglądu"), U("Tak")}},
    {7, 8, {U("sygn. pam. alamu do przeglądu"), U("---")}},
    {9, 9, {U("sygn. pam. alamu do przeglądu"), U("Nie")}},
    {7, 9, {U("Użytk. 5  - wył. tylko gdy zał."), U("Nie")}},
    {7, 9, {U("Czas na wyjście: (sek.)"), U("45")}},
    {7, 9, {U("Korekta zegara (sek./24h)"), U("-13")}},
    {7, 9, {U("1"), U("Drzwi")}},
    {7, 9, {U("M"), U("Szef")}},
    {7, 9, {U("ALM"), U("Wyzwala wyjście OUT1")}},
    {7, 9, {U("A3"), U("Automatycznie blokowana po 3 alarmach (AUTORESET 3)")}},
    {7, 9, {U("WYJŚCIE ALARMOWE OUT1")}},
    {7, 9, {U("Czas alarmowania:"), U("120 sek.")}},
    {7, 7, {U("Odwrotna polaryzacja"), U("---"), U("Opóźnienie sygn.:"), U("---")}},
    {8, 9, {U("Odwrotna polaryzacja"), U("Nie"), U("Opóźnienie sygn.:"), U("40 sek.")}},
};

const std::vector<Row> kMonitoring = {
    {7, 9, {U("Monitorowanie: Tak"), U("Identyfikator centrali: 123")}},
    {7, 9, {U("1:"), U("5551")}},
    {7, 9, {U("Okres zawieszania monitorowania:"), U("12 min.")}},
    {7, 9, {U("Opóźnienie zgłoszenia awarii zasilania AC:"), U("7 min.")}},
    {7, 9, {U("Transmisje testowe o godzinie:"), U("07:45")}},
    {7, 9, {U("Transmisje testowe co:"), U("01 dni 02 godz. 03 min.")}},
    {7, 9, {U("1: Drzwi"), U("3A")}},
    {7, 9, {U("M : Szef")}},
    {7, 9, {U("Awaria zasilania AC"), U("41")}},
    {7, 9, {U("Restart centrali"), U("---")}},
};

} // namespace

TEST_F(ZolPrintoutTest, TheSectionsOfEachVersionPrintTheirCellTexts)
{
    for (int version : {7, 8, 9}) {
        SCOPED_TRACE(version);
        Open(version);
        const QString n = QString::number(version);
        QString pdf = PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje") + n);
        EXPECT_TRUE(Printed(pdf, {U(" :  Opcje / Nazwy / Wejścia / Wyjścia")})) << qPrintable(pdf);
        ExpectRows(pdf, version, kOptions);
        pdf = PrintSingle(&Monitorowanie1Click, QStringLiteral("monitorowanie") + n);
        EXPECT_TRUE(Printed(pdf, {U(" :  Monitorowanie")})) << qPrintable(pdf);
        ExpectRows(pdf, version, kMonitoring);
        // The values the pages show in another form are where they were.
        EXPECT_EQ(ParamByte(IleDzwonk), 0x0B);
        EXPECT_EQ(ParamByte(IdCentr, 1), 0x30);
        EXPECT_EQ(ParamByte(iFormatS1), 0x2E);
        EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    }
}

TEST_F(ZolPrintoutTest, TheDialogPrintsTheFamilysSectionsAsOneJob)
{
    Open(8);
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    QStringList lines;
    for (int i = 1; i <= 17; ++i) lines << QStringLiteral("wiersz %1").arg(i);
    memo->setPlainText(lines.join(u'\n'));
    const QString pdf = tmp.path() + QStringLiteral("/wszystko.pdf");
    SetPrinterSetupHook([pdf](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return true;
    });
    for (QCheckBox* c : {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                         FormPrn->CheckBox7, FormPrn->CheckBox8})
        c->setChecked(true);
    QTimer::singleShot(0, [] {
        if (FormPrn->isVisible()) FormPrn->BitBtn2->click();
    });
    const Snapshot before;
    PopupMenuPrnPopup();
    Wybr1Click();
    EXPECT_TRUE(Snapshot() == before);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(Printed(text, {U("Nazwa:"), U("wiersz 1")})) << qPrintable(text);
    EXPECT_TRUE(Printed(text, {U("wiersz 17")})) << "the information section is as long as the text";
    EXPECT_TRUE(Printed(text, {U("Uwagi:"), U("wiersz 15")}));
    EXPECT_TRUE(Printed(text, {U(" :  Opcje / Nazwy / Wejścia / Wyjścia")}));
    EXPECT_TRUE(Printed(text, {U(" :  Monitorowanie")}));
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(ZolPrintoutTest, ANewZolDataSetRefreshesTheEditorAndAnotherFamilysClosesIt)
{
    main->show(); // a window closes on a load only while it shows
    Open(8);
    ASSERT_TRUE(editor->IsShowing());
    editor->ShowPage(QStringLiteral("TabSheet2"));
    auto* rings = editor->findChild<QSpinBox*>(QStringLiteral("SE_dz"));
    ASSERT_TRUE(rings);
    EXPECT_EQ(rings->value(), 3);
    ASSERT_TRUE(NewDataSet(80)); // the template's data, shown on the page in view
    EXPECT_EQ(FormZol, static_cast<ZolEditorServices*>(editor));
    EXPECT_EQ(rings->value(), ParamByte(IleDzwonk) & 7);
    ASSERT_TRUE(NewDataSet(4));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormZol, nullptr) << "data of the Halk family close the Zol editor";
    editor = nullptr;
}
