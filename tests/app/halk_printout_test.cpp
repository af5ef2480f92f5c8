// The Halk printout pages end to end: the program's main window and wiring,
// the Halk editor, a fixture data set of every Halk version, each section
// printed through the main window's print commands (the print form's
// preview, its "Drukuj", a PDF file) and through the "Wydruki" dialog (one
// job), read back with pdftotext and checked against the cell texts the
// section prints. No print changes PanelData, PanelDataCopy or LcdData.
#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/print_section_dialog.h"
#include "commands_fixture.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/field_codecs.h"
#include "editors/common/field_rows.h"
#include "core/grid_print_layout.h"
#include "core/grid_printout.h"
#include "editors/common/pager_block.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/halk/halk_notification_fields.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_printout.h"
#include "editors/common/print_form_source.h"
#include "core/language_module.h"
#include "core/string_table.h"
#include "editors/halk/halk_versions.h"
#include "editors/halk/lcd_keypad_protocol.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

// One printed row: the texts of its non-empty cells from left to right,
// nothing else on the line, for the versions from..to.
struct PrintedRow {
    int from, to;
    QStringList cells;
};

// A row whose cells must not be printed at all (a row the version does not have).
struct AbsentRow {
    int from, to;
    QString text;
};

QString U(const char* s) { return QString::fromUtf8(s); }

void Put(const ParamDef& p, int index, uint8_t value) { FieldRef::Param(p, index).SetByte(0, value); }

// The fixture data set of a version, put in through the parameters of the
// open version; a few values are ones the pages show in another form and
// would store back in that form when they are filled.
void FillFixture(int type)
{
    // Options: global times, counting inputs, timer 1 (07:30 to 08:15, guard tour).
    Put(ee_gt_we, 0, 0x30);
    Put(ac_trdel, 0, 0x15);
    Put(licz_ll1, 0, 5);
    Put(twd_lc1, 2, 200);
    Put(timer_0, 0, 0x07);
    Put(timer_0, 1, 0x30);
    Put(timer_0, 2, 0x08);
    Put(timer_0, 3, 0x15);
    Put(tim_fun, 0, 0x70);
    // CheckBox3, 2400 baud, even parity; tone dialling, OUT5/6 "Format UA"; CheckBox12.
    Put(ee_swtch1, 0, 0x87);
    Put(ee_swtch2, 0, 0x42);
    Put(ee_swtch3, 0, 0x82);
    if (type >= 4) {
        Put(ee_swtch4, 0, 0xA8); // CheckBox17, pulse ratio 1/1,5, mode of timer 1
        Put(kor_RTC, 0, 0x85);   // -5 s a day
    }
    if (type >= 5) HalkOptionByte(5).SetByte(0, 0x28); // CheckBox21, CheckBox25
    Put(ee_ilrng, 0, 5);
    Put(tawl_min, 0, 0x45);
    PanelPhoneNumber = QStringLiteral("0221234567");
    WritePhoneNumber(QStringLiteral("123456"), PanelData, FieldRef::Param(tel_dwnl).Location());

    // Zone A: input 1 belongs to it, input 2 is blocked on arming, input 3
    // when no exit follows, input 4 is shown on its LED keypads; GOTO to B.
    Put(we_strefy0, 0, 0x01);
    Put(we_blkc_s0, 0, 0x02);
    Put(we_blks_s0, 0, 0x04);
    Put(we_wysw_s0, 0, 0x08);
    Put(opc_str0, 0, 0x01);

    // Input 1 and 2, output 1.
    WriteLcdName(LcdData[0], LcdInputNamesOffset, 1, QStringLiteral("Drzwi"));
    WriteLcdName(LcdData[0], LcdOutputNamesOffset, 1, QStringLiteral("Syrena"));
    Put(czulosc_we, 0, 20);
    Put(typ_czujnik, 0, 3);
    Put(typ_wejscia, 0, 0x08);
    Put(typ_wejscia, 1, 0x20);
    Put(czas_na_we, 0, 0x15);
    Put(t_nar_max, 0, 200);
    Put(t_braku_max, 0, 24);
    Put(opcje_we, 0, 0x80);
    Put(typ_wy1, 0, 0x01);
    Put(czas_wy1, 0, 0x30);
    Put(opcje_wy1, 0, 0x80);
    Put(lista_lwy1, 0, 0x7D);

    // Monitoring: station 1 Contact ID, station 2 Telim (Telim from version
    // 6 on); both stations separately; user and input numbers added to the
    // codes.
    WritePhoneNumber(QStringLiteral("987654"), PanelData, FieldRef::Param(nr_tel_s1).Location());
    Put(format_s1, 0, 14);
    Put(format_s2, 0, 13);
    Put(opcje_mon, 0, 0x33);
    Put(id_s1_lin, 0, 0xA1);
    Put(id_s1_lin, 1, 0xB2);
    Put(_alarm_lin, 0, 0x21);
    Put(_alarm_lin, 1, 0x70);
    Put(zd_we_s1, 0, 0x01);
    Put(_zd_str0, 0, 0x43);
    Put(_zd_str1, 0, 0x50);
    Put(_ac_trbl, 0, 0x12);
    Put(_restart, 0, 0x33);
    Put(czas_tlm, 0, 0x12);
    Put(czas_tlm, 1, 0x45);
    if (type >= 6) PanelData[kHalkLineBlockCodes] = 0x65;

    // Notification: phone 1 for zones A and D with pager message 3; 7
    // queues with bit 3 set and 12 repetitions (the page shows 7 and 9).
    Put(str_kom, 0, 0x92);
    WritePhoneNumber(QStringLiteral("601234567"), PanelData, FieldRef::Param(nr_tel0).Location());
    Put(ee_kol, 0, 0xCF);
    WritePagerMessageCell(1, QStringLiteral("ALARM"), true);
    WritePagerBlock(ee_spgr, QStringLiteral("161A13170B0F"));

    // Keypad 2: a version 3 keypad serving zone 1, clock format 7 (shown as
    // the last one), names, a message, a user.
    auto& k = LcdData[1];
    k[kLcdVersionOffset] = '3';
    k[LcdGotoZonesOffset] = 0x01;
    k[LcdClockMenuOffset] = 0x07;
    WriteLcdName(k, LcdInputNamesOffset, 1, QStringLiteral("Okno kuchnia"));
    WriteLcdName(k, LcdZoneNamesOffset, 1, QStringLiteral("Parter"));
    WriteLcdName(k, LcdOutputNamesOffset, 1, QStringLiteral("Sygnalizator"));
    WriteLcdName(k, 4, 1, QStringLiteral("SYSTEM OK"));
    WriteLcdName(k, LcdUserNamesOffset + 16 * 13, 1, QStringLiteral("Jan Kowalski"));
}

struct Snapshot {
    std::array<uint8_t, kPanelDataSize> data = PanelData, copy = PanelDataCopy;
    std::array<std::array<uint8_t, kKeypadImageSize>, 4> lcd = LcdData;
    bool operator==(const Snapshot&) const = default;
};

struct HalkPrintoutTest : CommandsFixture {
    TForm1* main = nullptr;
    TFormDn* editor = nullptr;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        // The shipped definition files of types 1 to 3.
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const char* d : {"halk1.dfc", "halk2.dfc", "halk3.dfc"}) {
            const QString target = prog + QLatin1Char('/') + QLatin1String(d);
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(shipped.filePath(QLatin1String(d)), target)) << d;
        }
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
        CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1) DestroyPermanentForms();
        PanelPhoneNumber.clear();
        CommandsFixture::TearDown();
    }

    // A new data set of the version with the fixture in it, in the editor.
    void Open(int type)
    {
        if (type == 1) {
            // New makes no type 1: a type 1 panel as read.
            ASSERT_TRUE(NewDataSet(2));
            PanelData.fill(0);
            std::memcpy(PanelData.data(), "VER.01", 6);
            PanelType = 1;
            ASSERT_TRUE(LoadPanelDefinition(1));
            PanelDataCopy = PanelData;
            RefreshAfterLoad();
        } else {
            ASSERT_TRUE(NewDataSet(type));
        }
        FillFixture(type);
        editor = dynamic_cast<TFormDn*>(FormDn);
        ASSERT_TRUE(editor);
        editor->findChild<QTabBar*>(QStringLiteral("TCNrLcd"))->setCurrentIndex(1);
        messages->Clear();
    }

    // A single-section print command: the builder, the preview (FormDrukSG,
    // modal) and its "Drukuj" into a PDF file. The text of the PDF.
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

    // Every row of the table printed, alone on its line; the absent rows not at all.
    static void ExpectRows(QString pdf, int type, const std::vector<PrintedRow>& rows,
                           const std::vector<AbsentRow>& absent = {})
    {
        // The PDF's font joins "fi" and "fl" into one glyph.
        pdf.replace(QChar(0xFB01), QStringLiteral("fi"));
        pdf.replace(QChar(0xFB02), QStringLiteral("fl"));
        for (const PrintedRow& row : rows) {
            if (type < row.from || type > row.to) continue;
            QStringList parts;
            for (QString cell : row.cells) {
                cell = QRegularExpression::escape(cell.trimmed());
                cell.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
                parts << cell;
            }
            QString pattern = parts.join(QStringLiteral("\\s+"));
            pattern.replace(QRegularExpression(QStringLiteral("(\\\\s\\+)+")), QStringLiteral("\\s+"));
            const QRegularExpression line(QStringLiteral("^\\s*") + pattern +
                                              QStringLiteral("\\s*$"),
                                          QRegularExpression::MultilineOption);
            EXPECT_TRUE(line.match(pdf).hasMatch())
                << "type " << type << ": no line " << qPrintable(row.cells.join(QStringLiteral(" | "))) << "\n"
                << qPrintable(pdf);
        }
        for (const AbsentRow& row : absent) {
            if (type < row.from || type > row.to) continue;
            EXPECT_FALSE(pdf.contains(row.text)) << "type " << type << ": " << qPrintable(row.text);
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// One table of printed rows per section; each section of each version goes
// through its print command.

const std::vector<PrintedRow> kOptionsZones = {
    {1, 6, {U("PARAMETRY GLOBALNE"), U("Timer"), U("Zał."), U("Wył."), U("Funkcja"), U("P")}},
    {1, 3, {U("Czas na wejście"), U("30 sek."), U("Liczniki wejść liczących"), U("1"), U("2"), U("3"), U("1"), U("07:30"), U("08:15"), U("7: Obchód str. A")}},
    {4, 6, {U("Czas na wejście"), U("30 sek."), U("Liczniki wejść liczących"), U("1"), U("2"), U("3"), U("1"), U("07:30"), U("08:15"), U("7: Obchód str. A"), U("X")}},
    {1, 6, {U("Czas na wyjście"), U("00 sek."), U("Maksimum licznika"), U("5"), U("0"), U("0"), U("2"), U("00:00"), U("00:00"), U("0: Niewykorz.")}},
    {1, 6, {U("Czas alarmu"), U("00 sek."), U("Czas zliczania(sek.)"), U("0"), U("0"), U("200"), U("3"), U("00:00"), U("00:00"), U("0: Niewykorz.")}},
    {1, 6, {U("Opóźnienie awarii zas. AC"), U("15 min."), U("4"), U("00:00"), U("00:00"), U("0: Niewykorz.")}},
    {1, 6, {U("OPCJE"), U("OPCJE DIALERA"), U("OPCJE DRUKOWANIA")}},
    {1, 3, {U("Blokada trybu serwisowego"), U("---"), U("Powiadamianie słowne"), U("Tak"), U("Drukowanie bieżące"), U("Nie")}},
    {4, 6, {U("Blokada trybu serwisowego"), U("Tak"), U("Powiadamianie słowne"), U("Tak"), U("Drukowanie bieżące"), U("Nie")}},
    {1, 6, {U("Obsługa modułu ster. tel."), U("Nie"), U("Monitorowanie"), U("Nie"), U("Transmisja"), U("2400")}},
    // Option byte 3 comes with version 3; below, its boxes print as they stand.
    {1, 2, {U("Tryb serwisowy niedostępny w czuwaniu"), U("Nie"), U("Odpowiadanie na tel."), U("Nie"), U("Auto-LF"), U("Nie")}},
    {3, 6, {U("Tryb serwisowy niedostępny w czuwaniu"), U("Tak"), U("Odpowiadanie na tel."), U("Nie"), U("Auto-LF"), U("Nie")}},
    {1, 6, {U("Downloading niedostępny w czuwaniu"), U("Nie"), U("Downloading z zewnątrz"), U("Nie"), U("Parzystość"), U("Even")}},
    {1, 6, {U("Alarm po czasie na wyjście, jeśli nar. wejścia"), U("Nie"), U("Wybieranie"), U("Tonowe")}},
    {1, 3, {U("Alarmy POŻAR niezależne w strefach"), U("Nie"), U("Wybieranie impulsowe"), U("---"), U("Transmisja na OUT5/6"), U("Format UA")}},
    {4, 6, {U("Alarmy POŻAR niezależne w strefach"), U("Nie"), U("Wybieranie impulsowe"), U("1/1,5"), U("Transmisja na OUT5/6"), U("Format UA")}},
    {1, 3, {U("Alarmy z klawiatur niezależne w strefach"), U("Nie"), U("Ground Start"), U("Nie"), U("Korekta zegara (sek./24h)"), U("---")}},
    {4, 6, {U("Alarmy z klawiatur niezależne w strefach"), U("Nie"), U("Ground Start"), U("Nie"), U("Korekta zegara (sek./24h)"), U("-5")}},
    {1, 3, {U("Globalny zasięg haseł użytkowników"), U("---"), U("Bez testu sygnału centrali tel."), U("Nie")}},
    {4, 6, {U("Globalny zasięg haseł użytkowników"), U("Nie"), U("Bez testu sygnału centrali tel."), U("Nie")}},
    {1, 4, {U("Tryb Serwisowy tylko w jednej strefie"), U("---"), U("Bez testu odebrania telefonu"), U("Nie")}},
    {5, 6, {U("Tryb Serwisowy tylko w jednej strefie"), U("Tak"), U("Bez testu odebrania telefonu"), U("Nie")}},
    {1, 4, {U("Automatyczne kasowanie liczników Auto-Reset"), U("---"), U("Podwójny komunikat"), U("Nie")}},
    {5, 6, {U("Automatyczne kasowanie liczników Auto-Reset"), U("Nie"), U("Podwójny komunikat"), U("Nie")}},
    {1, 4, {U("Komunikat serwisowy po alarmie sabotażowym"), U("---"), U("Ilość dzwonków:"), U("5")}},
    {5, 6, {U("Komunikat serwisowy po alarmie sabotażowym"), U("Nie"), U("Ilość dzwonków:"), U("5")}},
    {1, 5, {U("Sygnalizacja awarii do skasowania"), U("---"), U("Opóźnienie awarii tel.: (min.)"), U("45")}},
    {6, 6, {U("Sygnalizacja awarii do skasowania"), U("Tak"), U("Opóźnienie awarii tel.: (min.)"), U("45")}},
    {1, 5, {U("Głośny alarm sabotażow tylko w czuwaniu"), U("---"), U("Nr telefonu do centrali:"), U("0221234567")}},
    {6, 6, {U("Głośny alarm sabotażow tylko w czuwaniu"), U("Nie"), U("Nr telefonu do centrali:"), U("0221234567")}},
    {1, 5, {U("Ogranicz ilość alarmów do 3 z jednej linii"), U("---"), U("Nr telefonu do komputera:"), U("123456")}},
    {6, 6, {U("Ogranicz ilość alarmów do 3 z jednej linii"), U("Nie"), U("Nr telefonu do komputera:"), U("123456")}},
    // The zones: a member " X", blocked on arming " a", blocked when no
    // exit follows " b" (from version 3), shown on the LED keypads " o".
    {1, 6, {U("Strefa"), U("Wejścia:"), U("1"), U("2"), U("3"), U("4"), U("5"), U("6"), U("7"), U("8"), U("9"), U("10"), U("11"), U("12"), U("13"), U("14"), U("15"), U("16"), U("Opcje strefy/manipulatora"), U("A"), U("B"), U("C"), U("D")}},
    {1, 6, {U("A"), U("Należące do strefy:"), U("X"), U("Blokada GOTO:"), U("X")}},
    {1, 6, {U("A"), U("Automatycznie blokowane:"), U("a"), U("Blokada GOTO:")}},
    {1, 2, {U("A"), U("Blok. przy braku wyjścia:"), U("Blokada GOTO:")}},
    {3, 6, {U("A"), U("Blok. przy braku wyjścia:"), U("b"), U("Blokada GOTO:")}},
    {1, 6, {U("A"), U("Wyświetlane w manip. LED:"), U("o"), U("Bez szybkiego uzbrajania")}},
    {1, 6, {U("D"), U("Wyświetlane w manip. LED:"), U("Potwierdzanie klawiszy")}},
};

const std::vector<PrintedRow> kInputsOutputs = {
    {1, 6, {U("Wejście"), U("A"), U("B"), U("C"), U("D"), U("Czułość"), U("Typ linii"), U("Typ Reakcji"), U("Opóźnienie"), U("Maks. czas nar."), U("Maks. czas braku nar."), U("P"), U("CH"), U("A1"), U("A3"), U("AD"), U("PU"), U("RB"), U("RD")}},
    {1, 6, {U("1: Drzwi"), U("X"), U("320 ms."), U("3: EOL"), U("8: 24h Głośna"), U("15 sek."), U("200 sek."), U("24 godz."), U("X")}},
    {1, 5, {U("2:"), U("16 ms."), U("0: Brak czujki"), U("20: ???"), U("00 sek."), U("0 sek."), U("0 godz.")}},
    {6, 6, {U("2:"), U("16 ms."), U("0: Brak czujki"), U("20: Wejścia/Wyjścia finalna"), U("00 sek."), U("0 sek."), U("0 godz.")}},
    {1, 6, {U("Opcje")}},
    {1, 6, {U("P"), U("Kontrolowana przy zał. czuwania (PRIORITY)")}},
    {1, 6, {U("CH"), U("Sygnalizuje GONG w manipulatorze (CHIME)")}},
    {1, 6, {U("A1"), U("Automatycznie blokowana po 1 alarmie (AUTORESET 1)")}},
    {1, 6, {U("A3"), U("Automatycznie blokowana po 3 alarmach (AUTORESET 3)")}},
    {1, 6, {U("AD"), U("Nie monitoruj, gdy naruszono w czasie na wejście (ABORT DELAY)")}},
    {1, 6, {U("PU"), U("Bez alarmów przez 120 sek. po zał. zasilania (POWER UP DELAY)")}},
    {1, 6, {U("RB"), U("Kod powrotu po alarmowaniu (RESTORE AFTER BELL)")}},
    {1, 6, {U("RD"), U("Kod powrotu po skasowaniu alarmu (REATORE AFTER DISARM)")}},
    {1, 6, {U("Nazwa wyjścia"), U("Funkcja"), U("Czas"), U("Pol."), U("Zatrz."), U("min."), U("Pulsujące"), U("Wyzwalanie")}},
    {1, 6, {U("1: Syrena"), U("1: Alarm włamaniowy"), U("30 sek."), U("X"), U("Wejścia:1,3÷7")}},
    {1, 6, {U("6:"), U("0: Niewykorzystane"), U("00 sek."), U("Wszystko")}},
};

// Codes in the plain form up to version 5, in the Telim form (x-y) from
// version 6, where station 2 uses Telim.
const std::vector<PrintedRow> kMonitoring = {
    {1, 6, {U("Strefa"), U("Stacja 1"), U("Stacja 2")}},
    // Station 2's number: the zeros of a type 1 panel as read; a new data
    // set has none.
    {1, 1, {U("Nr telefonu:"), U("987654"), U("0000000000000000")}},
    {2, 6, {U("Nr telefonu:"), U("987654")}},
    {1, 5, {U("Format transmisji:"), U("0E: Contact ID (wybrane kody)"), U("0D: Nie programować")}},
    {6, 6, {U("Format transmisji:"), U("0E: Contact ID (wybrane kody)"), U("0D: Telim")}},
    {1, 6, {U("Ident. zdarzeń"), U("Stacja 1"), U("Stacja 2")}},
    {1, 6, {U("Wejść"), U("1A2B"), U("0000")}},
    {1, 6, {U("System"), U("0000"), U("0000")}},
    {1, 6, {U("Stacje"), U("Stacja1 i Stacja2")}},
    {1, 6, {U("Sortowanie w/g ident. do Stacji 1"), U("Nie"), U("Dodaj nr wejścia do kodu wejść"), U("Tak")}},
    {1, 6, {U("Dodaj nr użytk. do kodu strefy"), U("Tak"), U("Pomiń zdarz. nie akcept. przez S2"), U("Nie")}},
    {1, 6, {U("Kody  - wejścia"), U("1"), U("2"), U("3"), U("4"), U("5"), U("6"), U("7"), U("8"), U("9"), U("10"), U("11"), U("12"), U("13"), U("14"), U("15"), U("16"), U("S1"), U("S2")}},
    {1, 5, {U("Alarmy z wejść"), U("12"), U("7+"), U("X")}},
    {6, 6, {U("Alarmy z wejść"), U("1-2"), U("0-7"), U("X")}},
    {1, 6, {U("Koniec awarii")}},
    {6, 6, {U("Zablokowanie linii"), U("5-6")}},
    {6, 6, {U("Odblokowanie linii")}},
    {1, 6, {U("Kody - strefy"), U("A"), U("B"), U("C"), U("D")}},
    {1, 6, {U("Kody zdarzeń"), U("KOD"), U("S1"), U("S2"), U("KOD"), U("S1"), U("S2"), U("KOD"), U("S1"), U("S2"), U("KOD"), U("S1"), U("S2")}},
    {1, 5, {U("Załączenie czuwania"), U("34"), U("5+")}},
    {6, 6, {U("Załączenie czuwania"), U("3-4"), U("0-5")}},
    {1, 4, {U("Wył. czuwania i alarmu")}},
    {1, 6, {U("Kody zdarzeń"), U("KOD"), U("S1"), U("S2"), U("Kody zdarzeń"), U("KOD")}},
    {1, 5, {U("Awaria zasilania AC"), U("21"), U("Awaria zasilania manip.")}},
    {6, 6, {U("Awaria zasilania AC"), U("2-1"), U("Awaria zasilania manip.")}},
    {1, 5, {U("Awaria wyjścia 2"), U("Restart centrali"), U("33")}},
    {6, 6, {U("Awaria wyjścia 2"), U("Restart centrali"), U("3-3")}},
    {1, 3, {U("Awaria wyjścia 3")}},
    {4, 6, {U("Awaria wyjścia 3"), U("Awaria wyjścia 4")}},
    {1, 6, {U("Koniec awarii drukarki"), U("Transmisja testowa o godzinie:"), U("12:45")}},
    {1, 6, {U("Start trybu serwisowego"), U("Opóźnienie zgłoszenia awarii zasilania AC:"), U("15")}},
};
const std::vector<AbsentRow> kMonitoringAbsent = {
    {1, 5, U("Zablokowanie linii")},
    {1, 5, U("Odblokowanie linii")},
    {5, 6, U("Wył. czuwania i alarmu")},
    {1, 3, U("Awaria wyjścia 4")},
};

const std::vector<PrintedRow> kNotification = {
    {1, 6, {U("A"), U("B"), U("C"), U("D"), U("Numery telefonów"), U("Komunikat")}},
    {1, 6, {U("X"), U("X"), U("601234567"), U("3: pager kom.3")}},
    {1, 1, {U("0000000000000000"), U("0: Syntezer")}},
    {2, 6, {U("0: Syntezer")}},
    {1, 6, {U("Opcje")}},
    {1, 6, {U("Ilość kolejek:"), U("7")}},
    {1, 6, {U("Max. powtarzania telefonowania w jednej kolejce:"), U("9")}},
    {1, 6, {U("Komunikaty pagerów")}},
    {1, 6, {U("1"), U("ALARM")}},
    {1, 6, {U("Typ pagera:"), U("METRO-BEEP")}},
    {1, 6, {U("Parametry identyfikacji:"), U("161A13170B0F")}},
};

const std::vector<PrintedRow> kLcd = {
    {1, 6, {U("Opcje")}},
    {1, 6, {U("Strefa 1 (GOTO 1)"), U("Tak"), U("stałe podświetlenie"), U("Nie")}},
    {1, 6, {U("Strefa 2 (GOTO 2)"), U("Nie"), U("długi czas podświetlania"), U("Nie")}},
    {1, 6, {U("Strefa 3 (GOTO 3)"), U("Nie"), U("Komunikat stanu strefy"), U("bez komunikatu")}},
    {1, 6, {U("sygnalizuj czas na wyjście"), U("Nie"), U("Wyświetlanie zegara"), U("format: 1.01.2000 12:00")}},
    {1, 6, {U("dźwięki: załączone"), U("Nie")}},
    {1, 6, {U("Nazwa wejścia"), U("Nazwa strefy"), U("Stan systemu"), U("Komunikat")}},
    {1, 6, {U("1"), U("Okno kuchnia"), U("A"), U("Parter"), U("System w stanie normalnym"), U("SYSTEM OK")}},
    {1, 6, {U("10"), U("Nazwa wyjścia"), U("Skasowano alarm")}},
    {1, 6, {U("11"), U("1"), U("Sygnalizator"), U("Stan alarmu")}},
    {1, 6, {U("Czekanie na dane")}},
    {1, 6, {U("Strefa 1"), U("Strefa 2"), U("Strefa 3"), U("Strefa 4")}},
    {1, 6, {U("Nazwa użytkownika"), U("Nazwa użytkownika"), U("Nazwa użytkownika"), U("Nazwa użytkownika")}},
    {1, 6, {U("M"), U("M"), U("Jan Kowalski"), U("M"), U("M")}},
    {1, 6, {U("12"), U("12"), U("12"), U("12")}},
};

// The header line of the section's pages: the version text, " :  " and the section.
std::vector<PrintedRow> Header(int type, const QString& section)
{
    return {{type, type, {QStringLiteral("HalkV%1 :  ").arg(type) + section}}};
}

TEST_F(HalkPrintoutTest, EverySectionOfEveryVersionPrintsItsCellTexts)
{
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        Open(type);
        const QString n = QString::number(type);

        QString pdf = PrintSingle(&Opcjestrefy1Click, QStringLiteral("opcje") + n);
        ExpectRows(pdf, type, Header(type, QStringLiteral("Opcje / Strefy")));
        ExpectRows(pdf, type, kOptionsZones);

        pdf = PrintSingle(&Wejciawyjcia1Click, QStringLiteral("wejscia") + n);
        ExpectRows(pdf, type, Header(type, U("Wejścia /Wyjścia")));
        ExpectRows(pdf, type, kInputsOutputs);

        pdf = PrintSingle(&Monitorowanie1Click, QStringLiteral("monitorowanie") + n);
        ExpectRows(pdf, type, Header(type, QStringLiteral("Monitorowanie")));
        ExpectRows(pdf, type, kMonitoring, kMonitoringAbsent);

        pdf = PrintSingle(&Powoadamianie1Click, QStringLiteral("powiadamianie") + n);
        ExpectRows(pdf, type, Header(type, QStringLiteral("Powiadamianie")));
        ExpectRows(pdf, type, kNotification);

        pdf = PrintSingle(&ManipulatoryLCD1Click, QStringLiteral("lcd") + n);
        ExpectRows(pdf, type, Header(type, QStringLiteral("Manipulatory LCD (2)")));
        ExpectRows(pdf, type, kLcd);

        EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    }
}

namespace {

// The "Wydruki" dialog of the main window: the sections ticked, "Drukuj",
// the printer set-up answered with a PDF file. The PDF's path.
QString PrintChosen(const QString& pdf, const std::vector<QCheckBox*>& ticked)
{
    SetPrinterSetupHook([pdf](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return true;
    });
    for (QCheckBox* c : {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                         FormPrn->CheckBox7, FormPrn->CheckBox8})
        c->setChecked(std::find(ticked.begin(), ticked.end(), c) != ticked.end());
    QTimer::singleShot(0, [] {
        if (FormPrn->isVisible()) FormPrn->BitBtn2->click();
    });
    PopupMenuPrnPopup();
    Wybr1Click();
    SetPrinterSetupHook(nullptr);
    ProgramPrinter()->setOutputFileName(QString());
    return pdf;
}

QPlainTextEdit* InfoMemo() { return FormDn->Widget()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

} // namespace

TEST_F(HalkPrintoutTest, TheOutputNamesGoingOnOnANewPageComeUnderTheirOwnHeading)
{
    Open(4);
    PrintSingle(&ManipulatoryLCD1Click, QStringLiteral("lcd"));
    // The names beside one another, the output names below the zone names:
    // the row a page break puts first on the next page, and the heading
    // printed above it in a column.
    const PrintGrid grid = FormDrukSG->GridData()[1];
    test::ExpectContinuationHeadings(grid, {
        {3, 1, "Nazwa wejścia"}, {3, 4, "Nazwa strefy"},  {3, 6, "Stan systemu"},
        {10, 1, "Nazwa wejścia"}, {10, 4, ""}, // the output names begin with their own heading
        {13, 1, "Nazwa wejścia"}, {13, 4, "Nazwa wyjścia"}, {13, 7, "Komunikat"},
    });
}

TEST_F(HalkPrintoutTest, TheDialogPrintsTheChosenSectionsAsOneJobEachOnANewPage)
{
    Open(6);
    InfoMemo()->setPlainText(QStringLiteral("Bank Spółdzielczy\n\nul. Długa 1"));
    const Snapshot before;
    const QString pdf = PrintChosen(tmp.path() + QStringLiteral("/all.pdf"),
                                    {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                                     FormPrn->CheckBox7, FormPrn->CheckBox8});
    EXPECT_TRUE(Snapshot() == before) << "the printout changed the data";
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());

    // In the dialog's order, each section from a new page; the monitoring
    // section takes two.
    const std::vector<QString> pages = {U("Informacje"),       QStringLiteral("Opcje / Strefy"),
                                        QStringLiteral("Manipulatory LCD (2)"), U("Wejścia /Wyjścia"),
                                        QStringLiteral("Monitorowanie"),        QStringLiteral("Monitorowanie"),
                                        QStringLiteral("Powiadamianie")};
    ASSERT_EQ(PdfPages(pdf), int(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) ExpectRows(PdfText(pdf, int(p) + 1), 6, Header(6, pages[p]));
    ExpectRows(PdfText(pdf, 1), 6,
               {{6, 6, {U("Nazwa:"), U("Bank Spółdzielczy")}},
                {6, 6, {U("Właściciel:"), U("ul. Długa 1")}},
                {6, 6, {U("Uwagi:")}}});
    ExpectRows(PdfText(pdf, 2), 6, kOptionsZones);
    ExpectRows(PdfText(pdf, 3), 6, kLcd);
    ExpectRows(PdfText(pdf, 4), 6, kInputsOutputs);
    ExpectRows(PdfText(pdf, 5) + PdfText(pdf, 6), 6, kMonitoring, kMonitoringAbsent);
    ExpectRows(PdfText(pdf, 7), 6, kNotification);

    // Two sections: the monitoring section begins on the second page.
    const QString two = PrintChosen(tmp.path() + QStringLiteral("/two.pdf"), {FormPrn->CheckBox2, FormPrn->CheckBox7});
    ASSERT_EQ(PdfPages(two), 3);
    ExpectRows(PdfText(two, 1), 6, Header(6, QStringLiteral("Opcje / Strefy")));
    ExpectRows(PdfText(two, 2), 6, Header(6, QStringLiteral("Monitorowanie")));
    EXPECT_TRUE(PdfText(two, 2).contains(QStringLiteral("Stacja1 i Stacja2")));
}

TEST_F(HalkPrintoutTest, TheInformationSectionHasTheRowsOfTheLongerMemo)
{
    Open(4);
    // The memo as it is shown, before it is stored into the data set.
    QStringList lines;
    for (int i = 1; i <= 20; ++i) lines << QStringLiteral("wiersz %1").arg(i);
    InfoMemo()->setPlainText(lines.join(u'\n'));
    FormDn->PrintPageInfo();
    EXPECT_EQ(FormDrukSG->SG->rowCount(), 20);
    EXPECT_EQ(FormDrukSG->SG->columnCount(), 2);
    EXPECT_EQ(FormDrukSG->SG->item(0, 0)->text(), U("Nazwa:"));
    EXPECT_EQ(FormDrukSG->SG->item(19, 1)->text(), QStringLiteral("wiersz 20"));
    EXPECT_EQ(FormDrukSG->windowTitle(), QStringLiteral("Informacje"));
    EXPECT_EQ(FormDrukSG->PrintHeaderLine, QStringLiteral("HalkV4 :  Informacje"));
    for (QTableWidget* g : {FormDrukSG->SGA, FormDrukSG->SGB, FormDrukSG->SGC}) EXPECT_TRUE(g->isHidden());

    // A shorter text: as many rows as the label memo has lines.
    InfoMemo()->setPlainText(QStringLiteral("krótko"));
    FormDn->PrintPageInfo();
    EXPECT_EQ(FormDrukSG->SG->rowCount(), 15);
    EXPECT_EQ(FormDrukSG->SG->item(0, 1)->text(), U("krótko"));
    EXPECT_EQ(FormDrukSG->SG->item(14, 0)->text(), QStringLiteral("Uwagi:"));
}

// Every section built without the editor's window prints the cells it
// prints with the window: the tab captions, the grids' headings, the radio
// groups' items and the captions all come from the table of pages and the
// pages' declarations, not from live widgets; in the program's own texts
// and in the shipped English module's (a heading or item the module leaves
// empty keeps the program's).
TEST_F(HalkPrintoutTest, ASectionWithoutTheWindowPrintsWhatItPrintsWithIt)
{
    using Section = PrintSectionData (*)(const PrintFormSource&);
    const std::pair<const char*, Section> sections[] = {
        {"options", &HalkOptionsZonesSection}, {"inputs", &HalkInputsOutputsSection},
        {"monitoring", &HalkMonitoringSection}, {"notification", &HalkNotificationSection},
        {"lcd", &HalkLcdSection},
    };
    LanguageModule english;
    QString why;
    ASSERT_TRUE(english.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/lang/zelmont.en"), &why))
        << why.toStdString();
    for (const LanguageModule* module : {static_cast<const LanguageModule*>(nullptr), static_cast<const LanguageModule*>(&english)}) {
        SCOPED_TRACE(module ? "English" : "Polish");
        if (module) {
            module->ApplyStrings();
            SetProgramLanguageModule(*module);
            ApplyFormTextsWhenShown(true);
        }
        for (int type = 1; type <= 6; ++type) {
            SCOPED_TRACE(type);
            CloseServiceWindow(FormDn);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Open(type);
            // The keypad a section without the window prints: the first.
            editor->findChild<QTabBar*>(QStringLiteral("TCNrLcd"))->setCurrentIndex(0);
            const WidgetPrintSource window(editor), none(nullptr);
            for (const auto& [name, section] : sections) {
                SCOPED_TRACE(name);
                const PrintSectionData with = section(window), without = section(none);
                EXPECT_EQ(without.caption, with.caption);
                EXPECT_FALSE(without.caption.isEmpty());
                for (size_t g = 0; g < with.grids.size(); ++g) {
                    EXPECT_EQ(without.grids[g].RowCount(), with.grids[g].RowCount()) << g;
                    EXPECT_EQ(without.grids[g].ColCount(), with.grids[g].ColCount()) << g;
                    if (without.grids[g].RowCount() != with.grids[g].RowCount() ||
                        without.grids[g].ColCount() != with.grids[g].ColCount())
                        continue;
                    for (int r = 0; r < with.grids[g].RowCount(); ++r)
                        for (int c = 0; c < with.grids[g].ColCount(); ++c)
                            EXPECT_EQ(without.grids[g].Cell(c, r), with.grids[g].Cell(c, r))
                                << g << ": " << c << "," << r;
                }
            }
        }
    }
    ApplyFormTextsWhenShown(false);
    ASSERT_TRUE(LoadBuiltInStringTable(&why));
    // Named by the language module, as the window would be.
    LanguageModule module;
    ASSERT_TRUE(module.Parse("[form FormDn]\nTabSheet14\tInput codes\nTabSheetTel\tNotification\n"
                             "RGStacje.items\tboth|one|two\n",
                             &why))
        << why.toStdString();
    SetProgramLanguageModule(module);
    const WidgetPrintSource none(nullptr);
    EXPECT_EQ(HalkMonitoringSection(none).grids[1].Cell(0, 0), QStringLiteral("Input codes"));
    EXPECT_EQ(HalkNotificationSection(none).caption, QStringLiteral("Notification"));
    SetProgramLanguageModule(LanguageModule());
}

TEST_F(HalkPrintoutTest, PrintingLeavesTheDataWhereThePagesWouldStoreTheirOwnForm)
{
    Open(6);
    const Snapshot before;
    for (void (TFormDn::*builder)() : {&TFormDn::PrintPageInfo, &TFormDn::PrintPageOptionsZones,
                                       &TFormDn::PrintPageInputsOutputs, &TFormDn::PrintPageMonitoring,
                                       &TFormDn::PrintPageNotification, &TFormDn::PrintPageLcd}) {
        (editor->*builder)();
        EXPECT_TRUE(Snapshot() == before) << "a builder changed the data";
    }
    // The notification section printed 7 queues and 9 repetitions, the LCD
    // section the last clock format; the pages themselves, when filled,
    // store those back.
    editor->ShowPage(QStringLiteral("TabSheetTel"));
    EXPECT_EQ(PanelData[size_t(ee_kol.a)], 0x97);
    editor->ShowPage(QStringLiteral("TabSheetLCD"));
    EXPECT_EQ(LcdData[1][LcdClockMenuOffset] & 7, 6);
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(HalkPrintoutTest, AFieldOutsideTheImagePrintsThePlaceholderAndOneRangeErrorBox)
{
    Open(6);
    // The station mode, options and the "+" rules all read opcje_mon.
    opcje_mon.a = kParamUndefined;
    const Snapshot before;
    const QString pdf = PrintSingle(&Monitorowanie1Click, QStringLiteral("undefined"));
    EXPECT_TRUE(Snapshot() == before);
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Range check error"));
    ExpectRows(pdf, 6,
               {{6, 6, {U("Stacje"), U("?")}},
                {6, 6, {U("Sortowanie w/g ident. do Stacji 1"), U("?"), U("Dodaj nr wejścia do kodu wejść"), U("?")}},
                {6, 6, {U("Format transmisji:"), U("0E: Contact ID (wybrane kody)"), U("0D: Telim")}}});
    LoadPanelDefinition(6);
}

// A printout's PDF carries the print header line as its title (a job of
// several sections: that of its first), and the date in the page header is
// written in the program's language whatever the system's.
TEST_F(HalkPrintoutTest, ThePdfIsTitledWithTheHeaderLineAndDatedInThePrograms)
{
    Open(6);
    SetPrintClock([] { return QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)); });
    const QString text = PrintSingle(&Opcjestrefy1Click, QStringLiteral("tytul"));
    const QString line = FormDrukSG->PrintHeaderLine;
    ASSERT_TRUE(line.endsWith(QStringLiteral(" :  Opcje / Strefy"))) << qPrintable(line);
    EXPECT_EQ(test::PdfTitle(tmp.path() + QStringLiteral("/tytul.pdf")), line);
    EXPECT_TRUE(text.contains(QStringLiteral("15.12.2026 14:30"))) << qPrintable(text.left(400));
    EXPECT_FALSE(text.contains(QStringLiteral("Dec")));

    const QString two = PrintChosen(tmp.path() + QStringLiteral("/dwa.pdf"), {FormPrn->CheckBox7, FormPrn->CheckBox8});
    EXPECT_EQ(test::PdfTitle(two), line.left(line.indexOf(QStringLiteral(" :  "))) + QStringLiteral(" :  Monitorowanie"));
    EXPECT_TRUE(test::PdfText(two, 1).contains(QStringLiteral("15.12.2026 14:30")));
    SetPrintClock(nullptr);
}
