// The Dax monitoring sub-pages and the notification page through the real
// TFormDax, for types 98 and 100, with a definition file that moves the
// second station bytes and zone B's alarm-reset code away from the bytes
// that follow their first ones.
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/language_module.h"
#include "core/runtime_text_ids.h"
#include "dax_editor_support.h"
#include "editors/common/edit_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

using namespace zel;
using namespace zel::test;

namespace {

class DaxMonitoringTest : public DaxEditorTest {};

// Types a key into a cell's editor and leaves it with Enter.
void TypeKeys(TStringGrid* g, int c, int r, const QString& keys)
{
    g->setFocus();
    ASSERT_TRUE(g->SelectCell(c, r));
    QTest::keyClick(g, Qt::Key_F2);
    QLineEdit* e = g->CellEditor();
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace

TEST_F(DaxMonitoringTest, StationsFormatsAndIdentifiers)
{
    for (int type : {98, 100}) {
        CloseEditor();
        UseVersion(type);
        PanelData[id_s1.a] = 0x01;
        PanelData[id_s1.a + 1] = 0x0A;
        PanelData[format_s2.a] = 15;
        PanelDataCopy = PanelData;
        OpenMonitoring(type, "TabSheet13");
        auto* fs1 = Find<QComboBox>("ComboBox_FS1");
        auto* fs2 = Find<QComboBox>("ComboBox_FS2");
        EXPECT_EQ(fs1->count(), type == 100 ? 16 : 13) << type;
        EXPECT_TRUE(fs1->itemText(fs1->count() - 1).startsWith(type == 100 ? QStringLiteral("0F") : QStringLiteral("0C")));
        // Format 15 is beyond the list of type 98: no selection, kept.
        EXPECT_EQ(fs2->currentIndex(), type == 100 ? 15 : -1) << type;
        EXPECT_EQ(PanelData[format_s2.a], 15);
        EXPECT_EQ(Grid("SG_ID")->Cells(1, 1), QStringLiteral("1 A ")) << type;
        fs1->setCurrentIndex(12);
        emit fs1->activated(12);
        EXPECT_EQ(PanelData[format_s1.a], 12);
        EXPECT_TRUE(Marked(fs1));
        Type(Grid("SG_ID"), 2, 1, QStringLiteral("21F3"));
        EXPECT_EQ(PanelData[id_s2.a], 0x12);
        EXPECT_EQ(PanelData[id_s2.a + 1], 0x3F);
        // Phone numbers: digits and B..F as typed; "#" and "b" are refused.
        auto* ts1 = Find<QLineEdit>("EditTS1");
        TypeInto(ts1, QStringLiteral("12#b3B"));
        EXPECT_EQ(ts1->text(), QStringLiteral("123B"));
        EXPECT_EQ(PanelData[nr_tel_s1.a], 0x21);
        EXPECT_EQ(PanelData[nr_tel_s1.a + 1], 0xB3);
        // Options and the monitoring suspension (option byte 1, bit 4).
        Find<QCheckBox>("CB_Mb5")->click();
        Find<QCheckBox>("CheckBox30")->click();
        EXPECT_EQ(PanelData[opcje_mon.a] & 0x20, 0x20);
        EXPECT_EQ(PanelData[ee_swtch1.a] & 0x10, 0x10);
        Find<TRadioGroup>("RGStacje")->Click(3);
        EXPECT_EQ(PanelData[opcje_mon.a] & 0x03, 3);
        Find<TRadioGroup>("RGStacje")->Click(2);
        EXPECT_EQ(PanelData[opcje_mon.a] & 0x03, 0);
        PanelData.fill(0);
        PanelDataCopy.fill(0);
    }
}

TEST_F(DaxMonitoringTest, CodeGridsReachEveryCodeAndMarkThroughItsParameter)
{
    UseVersion(100);
    PanelData[opcje_mon.a] = 0x03; // both stations, each event to its own
    PanelDataCopy = PanelData;
    OpenMonitoring(100, "TabSheet14");
    TStringGrid* we = Grid("SG_KodyWE");
    TStringGrid* str = Grid("SG_KodySTR");
    EXPECT_EQ(we->RowCount(), 6);
    Type(we, 3, 2, QStringLiteral("A5"));
    EXPECT_EQ(PanelData[_tamp_lin.a + 2], 0x5A);
    EXPECT_TRUE(Marked(we, 3, 2));
    Key(we, 10, 2, Qt::Key_Space);
    EXPECT_EQ(PanelData[zd_we_s2.a], 0x02) << "the moved second station byte";
    EXPECT_EQ(PanelData[zd_we_s1.a + 1], 0);
    // Zone codes: zone B row 3 is _arm_s1 + 2; row 11 of zone B is
    // _KasAlarmuStr2 wherever the file puts it; row 11, S1 of zone B is
    // bit 2 of KK_S1_ST2.
    Type(str, 4, 3, QStringLiteral("7"));
    EXPECT_EQ(PanelData[_arm_s1.a + 2], 0x70);
    Type(str, 4, 11, QStringLiteral("94"));
    EXPECT_EQ(PanelData[_KasAlarmuStr2.a], 0x49);
    EXPECT_EQ(PanelData[_KasAlarmuStr1.a + 1], 0);
    Key(str, 5, 11, Qt::Key_Space);
    EXPECT_EQ(PanelData[KK_S1_ST2.a], 0x04);
    Key(str, 3, 1, Qt::Key_Space);
    EXPECT_EQ(PanelData[zd_str0_s2.a], 0x01);
    // Outside station mode 3 the marks cannot be chosen.
    form->ShowPage(QStringLiteral("TabSheetMon"));
    PanelData[opcje_mon.a] = 0x01;
    form->PC1Change();
    EXPECT_FALSE(str->SelectCell(5, 1));
    EXPECT_FALSE(we->SelectCell(9, 1));
}

TEST_F(DaxMonitoringTest, ZoneCodesShowTheUsersPlusInRowsOneToSix)
{
    UseVersion(100);
    PanelData[opcje_mon.a] = 0x10; // the user's number is added to the zone codes
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < 8; ++i) PanelData[(z == 0 ? _arm_s0 : _arm_s1).a + i] = 0x50;
    for (int i = 0; i < 2; ++i) {
        PanelData[kont_s1.a + i] = 0x50;
        PanelData[nkont_s1.a + i] = 0x50;
    }
    PanelData[_KasAlarmuStr1.a] = PanelData[_KasAlarmuStr2.a] = 0x50;
    PanelDataCopy = PanelData;
    OpenMonitoring(100, "TabSheet14");
    TStringGrid* str = Grid("SG_KodySTR");
    for (int row = 1; row <= 11; ++row)
        for (int col : {1, 4}) {
            QString shown = str->ShownText(col, row);
            if (row <= 6) {
                EXPECT_EQ(shown, QStringLiteral("5+")) << col << "," << row;
            } else {
                EXPECT_EQ(shown.trimmed(), QStringLiteral("5")) << col << "," << row;
            }
            EXPECT_EQ(str->Cells(col, row).trimmed(), QStringLiteral("5")) << "the cell's own text";
        }
}

TEST_F(DaxMonitoringTest, SystemCodesTestTransmissionsAndMainsDelay)
{
    UseVersion(98);
    PanelData[opcje_mon.a] = 0x03;
    PanelData[maxcz_tlm.a] = 0x01;
    PanelData[maxcz_tlm.a + 1] = 0x12;
    PanelData[maxcz_tlm.a + 2] = 0x30;
    PanelData[czas_tlm.a] = 0x07;
    PanelData[czas_tlm.a + 1] = 0x45;
    PanelDataCopy = PanelData;
    OpenMonitoring(98, "TabSheet16");
    TStringGrid* sys1 = Grid("SG_Sys1");
    TStringGrid* sys2 = Grid("SG_sys2");
    EXPECT_EQ(sys1->RowCount(), 20);
    EXPECT_EQ(sys2->RowCount(), 10);
    EXPECT_EQ(sys1->Cells(0, 15), U("Alarm poż. klaw."));
    EXPECT_EQ(sys2->Cells(0, 9), U("Program. zegara RTC"));
    Key(sys1, 3, 19, Qt::Key_Space);
    EXPECT_EQ(PanelData[zd_sys3_s2.a], 0x10) << "bit 4 of the moved third station-2 byte";
    EXPECT_EQ(PanelData[zd_sys1_s2.a + 2], 0);
    Key(sys1, 2, 12, Qt::Key_Space);
    EXPECT_EQ(PanelData[zd_sys2_s1.a], 0x08);
    Type(sys2, 1, 9, QStringLiteral("3"));
    EXPECT_EQ(PanelData[_rtc_prog.a], 0x30);
    EXPECT_FALSE(sys2->SelectCell(0, 3));
    auto* period = Find<QLineEdit>("ME_OMtest");
    EXPECT_EQ(period->text(), U("01 dni 12 godz. 30 min."));
    EXPECT_EQ(Find<QLineEdit>("MaskEdit1")->text(), QStringLiteral("07:45"));
    Find<QSpinBox>("SE_ACdel")->setValue(15);
    EXPECT_EQ(PanelData[ac_trdel.a], 0x15);
}

TEST_F(DaxMonitoringTest, NotificationNumbersMessagesAndQueues)
{
    UseVersion(100);
    PanelData[str_kom.a] = 0xC4;
    PanelDataCopy = PanelData;
    Open(QStringLiteral("TabSheetTel"));
    TStringGrid* tel = Grid("SG_tel");
    EXPECT_EQ(tel->Cells(0, 1), kFlagCellText);
    EXPECT_EQ(tel->Cells(1, 1), kFlagCellText);
    EXPECT_EQ(tel->ShownText(3, 1), U("2: pager kom. 2"));
    EXPECT_EQ(PanelData[str_kom.a], 0xC4);
    struct Case {
        const char* typed;
        uint8_t expected;
    } cases[] = {{"1", 0xC8}, {"3", 0xC8}, {"0", 0xC0}, {"2", 0xC4}};
    for (const Case& c : cases) {
        TypeKeys(tel, 3, 1, QString::fromLatin1(c.typed));
        EXPECT_EQ(PanelData[str_kom.a], c.expected) << c.typed;
    }
    // Phone number 3 is nr_tel2: "b" is upper-cased, "a" and "#" refused.
    TypeKeys(tel, 2, 3, QStringLiteral("5ba#7"));
    EXPECT_EQ(PanelData[nr_tel2.a], 0xB5);
    EXPECT_EQ(PanelData[nr_tel2.a + 1] & 0x0F, 0x07);
    EXPECT_TRUE(Marked(tel, 2, 3));
    Key(tel, 1, 4, Qt::Key_Space);
    EXPECT_EQ(PanelData[str_kom.a + 3], 0x40);
    Find<QSpinBox>("SE_kol")->setValue(5);
    Find<QSpinBox>("SE_powt")->setValue(9);
    EXPECT_EQ(PanelData[ee_kol.a], 0x95);
    // The pager messages start in text mode, as on the Halk page: letters
    // are stored as their two-key digit codes.
    auto* text = Find<QCheckBox>("CB_txt");
    EXPECT_TRUE(text->isChecked());
    TypeKeys(Grid("SG_KomPg"), 1, 1, QStringLiteral("AB"));
    EXPECT_EQ(Grid("SG_KomPg")->Cells(1, 1), QStringLiteral("AB"));
    EXPECT_EQ(PagerMessageText(PanelData, kom1.a, 40, 80), PagerTextToDigits(QStringLiteral("AB")));
    // Unticked, the cells take the digits themselves.
    text->click();
    EXPECT_FALSE(text->isChecked());
    TypeKeys(Grid("SG_KomPg"), 1, 2, QStringLiteral("123#"));
    EXPECT_EQ(Grid("SG_KomPg")->Cells(1, 2), QStringLiteral("123#"));
    EXPECT_EQ(PanelData[kom2.a], 0x21);
}

TEST_F(DaxMonitoringTest, ShowingTheSubPagesChangesNoByte)
{
    for (int type : {98, 100}) {
        CloseEditor();
        UseVersion(type);
        for (int i = 0; i < kPanelDataSize; ++i) PanelData[size_t(i)] = uint8_t(i * 53 + 7);
        PanelData[format_s1.a] = 0x77;
        PanelData[ac_trdel.a] = 0xCD;
        PanelData[czas_tlm.a] = 0xFF;
        PanelData[ee_kol.a] = 0xFF;
        PanelDataCopy = PanelData;
        const auto image = PanelData;
        for (const char* sub : {"TabSheet13", "TabSheet14", "TabSheet16"}) {
            OpenMonitoring(type, sub);
            EXPECT_EQ(PanelData, image) << type << " " << sub;
        }
        Open(QStringLiteral("TabSheetTel"));
        EXPECT_EQ(PanelData, image) << type;
        EXPECT_FALSE(Marked(Find<QSpinBox>("SE_kol")));
    }
}

TEST_F(DaxMonitoringTest, ZoneCodeArrowsJumpBetweenTheZonesCodesOutsideStationMode3)
{
    // Station modes 0..2: the station columns are out of use, so Right from
    // zone A's code goes to zone B's and Left back, in every code row.
    for (uint8_t mode : {0, 1, 2}) {
        CloseEditor();
        PanelData.fill(0);
        UseVersion(98);
        PanelData[opcje_mon.a] = mode;
        PanelDataCopy = PanelData;
        OpenMonitoring(98, "TabSheet14");
        TStringGrid* str = Grid("SG_KodySTR");
        for (int row : {1, 8, 9, 11}) {
            Key(str, 1, row, Qt::Key_Right);
            EXPECT_EQ(str->Col(), 4) << int(mode) << " row " << row;
            QTest::keyClick(str, Qt::Key_Right);
            EXPECT_EQ(str->Col(), 4) << "nothing right of zone B's code";
            QTest::keyClick(str, Qt::Key_Left);
            EXPECT_EQ(str->Col(), 1) << int(mode) << " row " << row;
            EXPECT_EQ(str->Row(), row);
        }
        // While a code is being typed the arrows move in the text.
        Select(str, 1, 2);
        QTest::keyClick(str, Qt::Key_F2);
        ASSERT_TRUE(str->CellEditor());
        QTest::keyClick(str->CellEditor(), Qt::Key_Right);
        EXPECT_EQ(str->Col(), 1);
        EXPECT_TRUE(str->CellEditor());
        QTest::keyClick(str->CellEditor(), Qt::Key_Escape);
    }
    // Station mode 3: the arrows step onto the station marks.
    CloseEditor();
    PanelData.fill(0);
    UseVersion(100);
    PanelData[opcje_mon.a] = 3;
    PanelDataCopy = PanelData;
    OpenMonitoring(100, "TabSheet14");
    TStringGrid* str = Grid("SG_KodySTR");
    Key(str, 1, 10, Qt::Key_Right);
    EXPECT_EQ(str->Col(), 2);
    Key(str, 4, 10, Qt::Key_Left);
    EXPECT_EQ(str->Col(), 3);
    const QByteArray none(kPanelDataSize, '\0');
    PanelData[opcje_mon.a] = 0;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize), none);
}

// In another language: the system codes' titles are the names of their
// events (the string table's), the code grids' titles the language
// module's row headings also after a fill, the test period's words the
// string table's; the options page's hints on the UA format and the clock
// correction come from it too.
TEST_F(DaxMonitoringTest, TitlesWordsAndHintsFollowTheLanguage)
{
    LanguageModule module;
    QString why;
    ASSERT_TRUE(module.Parse("[form FormDax]\nSG_KodyWE.rowheadings\tInput alarms\n"
                             "SG_KodySTR.rowheadings\t|Disarming\n",
                             &why))
        << why.toStdString();
    SetProgramLanguageModule(module);
    const StringOverride serviceStart(65173, QStringLiteral("Service mode start"));
    const StringOverride clock(65183, QStringLiteral("RTC clock setting"));
    const StringOverride days(kUnitDaysText, QStringLiteral("days"));
    const StringOverride hours(kUnitHoursText, QStringLiteral("h"));
    const StringOverride minutes(kUnitMinutesText, QStringLiteral("min"));
    const StringOverride ua(kDaxUaFormatHintText, QStringLiteral("UA from Daxv2.27"));
    const StringOverride version3(kDaxClockCorrectionHintText, QStringLiteral("In Daxv3.xx"));
    UseVersion(100);
    PanelData[maxcz_tlm.a] = 0x01;
    PanelData[maxcz_tlm.a + 1] = 0x12;
    PanelData[maxcz_tlm.a + 2] = 0x30;
    PanelDataCopy = PanelData;
    for (int fill = 0; fill < 2; ++fill) {
        OpenMonitoring(100, "TabSheet16");
        EXPECT_EQ(Grid("SG_Sys1")->Cells(0, 11), QStringLiteral("Service mode start"));
        EXPECT_EQ(Grid("SG_sys2")->Cells(0, 9), QStringLiteral("RTC clock setting"));
        EXPECT_EQ(Find<QLineEdit>("ME_OMtest")->displayText(), QStringLiteral("01 days 12 h 30 min"));
        OpenMonitoring(100, "TabSheet14");
        EXPECT_EQ(Grid("SG_KodyWE")->Cells(0, 1), QStringLiteral("Input alarms"));
        EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 1), U("Załączenie czuwania")) << "an entry the module leaves";
        EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 2), QStringLiteral("Disarming"));
    }
    CloseEditor();
    Open(QStringLiteral("TabSheetOpc"));
    EXPECT_EQ(Find<QWidget>("RG_56")->toolTip(), QStringLiteral("UA from Daxv2.27"));
    EXPECT_EQ(Find<QWidget>("GroupBox9")->toolTip(), QStringLiteral("In Daxv3.xx"));
    SetProgramLanguageModule(LanguageModule());
}
