// The stations and Telim sub-pages of the monitoring page, through the
// real editor window: each control's typed value, the bytes it stores and
// what it shows again.
#include "core/field_codecs.h"
#include "core/panel_data_routines.h"
#include "core/value_texts.h"
#include "editors/halk/halk_stations_fields.h"
#include "editors/common/edit_controls.h"
#include "editors/common/print_form_source.h"
#include "core/language_module.h"
#include "editors/halk/halk_printout.h"
#include "halk_editor_support.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

using namespace zel;
using namespace zel::test;

namespace {

class HalkStationsPageTest : public HalkEditorTest {
protected:
    // Setting the index from code does not emit activated, the signal Qt keeps for a user's pick,
    // so it is emitted by hand.
    static void Choose(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Sends the focus-out event straight to the widget, so that what it does on leaving runs
    // whether or not the test's window has the real focus.
    static void Leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
};

} // namespace

TEST_F(HalkStationsPageTest, FormatsStationModeOptionsAndPhones)
{
    OpenMonitoring(6, "TabSheet13");
    auto* fs1 = Find<QComboBox>("ComboBox_FS1");
    ASSERT_EQ(fs1->count(), 17);
    EXPECT_EQ(fs1->itemText(16), QStringLiteral("8D: Telim (bez tonu)"));
    EXPECT_EQ(fs1->itemText(13), QStringLiteral("0D: Telim"));
    // Item 16 shows 8D and stores that hex number, 141; item 14 below stores its own index.
    Choose(fs1, 16);
    EXPECT_EQ(PanelData[225], 141) << "item 16 stores 141, not 16";
    EXPECT_TRUE(Marked(fs1));
    Choose(Find<QComboBox>("ComboBox_FS2"), 14);
    EXPECT_EQ(PanelData[226], 14);

    Find<QCheckBox>("CB_Mb5")->click();
    EXPECT_EQ(PanelData[227], 0x20);
    EXPECT_TRUE(Marked(Find<QCheckBox>("CB_Mb5")));
    auto* mode = Find<TRadioGroup>("RGStacje");
    struct { int item; uint8_t bits; } modes[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}};
    for (const auto& m : modes) {
        mode->Click(m.item);
        EXPECT_EQ(PanelData[227], 0x20 | m.bits) << m.item; // the options stay
        // The group owns bits 0 and 1 alone. With item 2 the byte is still 0x20 against 0 in the
        // copy, but that difference belongs to CB_Mb5 and must not mark the group.
        EXPECT_EQ(Marked(mode), m.bits != 0) << m.item;
    }
    Find<QCheckBox>("CheckBox20")->click();
    EXPECT_EQ(PanelData[13], 0x04) << "option byte 3, bit 2";

    auto* ts1 = Find<QLineEdit>("EditTS1");
    TypeInto(ts1, QStringLiteral("12*#gx9"));
    EXPECT_EQ(ts1->text(), QStringLiteral("12*#9")) << "keys outside the number's set are dropped";
    EXPECT_EQ(PhoneNumberTextEscaped(PanelData, 256), QStringLiteral("12*#9"));
    // The first digit goes to the low half of the byte and the second to the high half: 1 and 2
    // give 0x21.
    EXPECT_EQ(PanelData[256], 0x21);
    EXPECT_EQ(PanelData[257], 0x0A);
    EXPECT_TRUE(Marked(ts1));
}

TEST_F(HalkStationsPageTest, FormatsOfVersionFiveHaveNoTelimWithoutTone)
{
    UseVersion(5);
    // The list of version 5 has no item for 141, so the box has to open empty and leave the byte
    // as it is.
    PanelData[225] = 141;
    PanelData[226] = 13;
    PanelDataCopy = PanelData;
    OpenMonitoring(5, "TabSheet13");
    auto* fs1 = Find<QComboBox>("ComboBox_FS1");
    EXPECT_EQ(fs1->count(), 16);
    EXPECT_EQ(fs1->currentIndex(), -1) << "141 is not in the list";
    EXPECT_EQ(fs1->itemText(13), QStringLiteral("0D: Nie programować"));
    EXPECT_EQ(PanelData[225], 141) << "nothing stored until the user picks";
    EXPECT_FALSE(Find<QWidget>("GroupBox16")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>("EditPT1")->isEnabled());
    EXPECT_FALSE(form->PageControl2()->isTabVisible(4)) << "no Telim tab up to version 5";

    OpenMonitoring(6, "TabSheet13", true);
    EXPECT_EQ(Find<QComboBox>("ComboBox_FS1")->currentIndex(), 16);
    EXPECT_TRUE(form->PageControl2()->isTabVisible(4));
}

TEST_F(HalkStationsPageTest, IdentifiersKeepTheirZerosAndStoreWhatTheyShow)
{
    UseVersion(6);
    // A byte holds two characters with the first in the low half: 10 is 0x01 and A0 is 0x0A.
    // Station 1 starts at 272 and station 2 at 284, and the next row is two bytes on, so zone A of
    // station 2 is at 286.
    PanelData[272] = 0x01; // identifier 10A0 of station 1, inputs
    PanelData[273] = 0x0A;
    PanelData[284 + 2] = 0x1A; // station 2, zone A: A102
    PanelData[284 + 3] = 0x20;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet13");
    TStringGrid* id = Grid("SG_ID");
    EXPECT_EQ(id->Cells(1, 1), QStringLiteral("10A0"));
    EXPECT_EQ(id->Cells(2, 2), QStringLiteral("A102"));
    EXPECT_EQ(id->Cells(0, 2), QStringLiteral("Strefy A"));

    // Opened and left alone: byte for byte what it was.
    Type(id, 2, 2, QStringLiteral("A102"));
    EXPECT_EQ(PanelData[286], 0x1A);
    EXPECT_EQ(PanelData[287], 0x20);
    EXPECT_FALSE(Marked(id, 2, 2));

    // A12 is padded to 0A12 and split into 0A and 12, stored as 0xA0 and 0x21. In 1G2B the G goes
    // first, and the 12B left over is padded to 012B.
    struct { const char* typed; uint8_t first, second; const char* shown; } cases[] = {
        {"A12", 0xA0, 0x21, "0A12"}, // three characters get a "0" in front
        {"1a2b", 0xA1, 0xB2, "1A2B"}, // upper-cased
        {"1G2B", 0x10, 0xB2, "012B"}, // "G" dropped: three characters
    };
    for (const auto& c : cases) {
        Type(id, 1, 2, QString::fromLatin1(c.typed)); // station 1, zone A: bytes 274, 275
        EXPECT_EQ(PanelData[274], c.first) << c.typed;
        EXPECT_EQ(PanelData[275], c.second) << c.typed;
        EXPECT_EQ(id->Cells(1, 2), QString::fromLatin1(c.shown));
        EXPECT_TRUE(Marked(id, 1, 2));
    }
    Type(id, 1, 2, QStringLiteral("12"));
    EXPECT_EQ(PanelData[274], 0x10) << "two characters store nothing";
}

TEST_F(HalkStationsPageTest, RadioMonitoringAndTelimPrefixes)
{
    UseVersion(6);
    PanelData[820] = 0x0A;
    PanelData[821] = 0x12;
    PanelData[822] = 0x45;
    PanelData[824] = 0x41;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet13");
    auto* address = Find<QSpinBox>("SpinEdit1");
    // 0x0A is 8 + 2 and shows as 2, so bit 3 does not reach the control. A change writes the whole
    // byte, and that bit is lost with it.
    EXPECT_EQ(address->value(), 2);
    address->setValue(5);
    EXPECT_EQ(PanelData[820], 5) << "the plain value into the whole byte";
    EXPECT_TRUE(Marked(address));

    auto* period = Find<QLineEdit>("MaskEdit2");
    // This field keeps the usual order, high half first: 0x12 and 0x45 read 1245, unlike the
    // prefixes and identifiers.
    EXPECT_EQ(EditValue(period), QStringLiteral("1245"));
    TypeInto(period, QStringLiteral("130"));
    // The stored bytes are padded as soon as the text is typed; the text itself is checked for its
    // leading 0 after the field is left.
    EXPECT_EQ(PanelData[821], 0x01) << "padded in front to 0130";
    EXPECT_EQ(PanelData[822], 0x30);
    Leave(period);
    EXPECT_EQ(EditValue(period), QStringLiteral("0130"));
    EXPECT_TRUE(Marked(period));

    auto* pt1 = Find<QLineEdit>("EditPT1");
    EXPECT_EQ(pt1->text(), QStringLiteral("14"));
    // The blank stands for 0 in the low half and A fills the high half, which gives 0xA0.
    TypeInto(pt1, QStringLiteral("ga"));
    EXPECT_EQ(pt1->text(), QStringLiteral(" A")) << "g becomes a blank, a becomes A";
    EXPECT_EQ(PanelData[824], 0xA0);
    TypeInto(pt1, QStringLiteral("14"));
    EXPECT_EQ(PanelData[824], 0x41);
    EXPECT_FALSE(Marked(pt1));

    auto* vis = Find<QCheckBox>("CB_vis");
    vis->click();
    EXPECT_EQ(PanelData[816], 0x01);
}

TEST_F(HalkStationsPageTest, TelimSlotsFollowTheirListsAndEdits)
{
    UseVersion(6);
    // The message number is stored low half first: 0x14 reads 41, the ASCII code of A in hex.
    PanelData[768] = 0x14; // "A": Alarm
    PanelData[769] = 0xFF;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheetTelim");
    auto* list0 = Find<QComboBox>("ComboBox1");
    auto* edit0 = Find<QLineEdit>("Edit5");
    EXPECT_EQ(list0->currentText(), QStringLiteral("Alarm             41"));
    EXPECT_EQ(edit0->text(), QStringLiteral("41"));
    EXPECT_EQ(Find<QComboBox>("ComboBox2")->currentIndex(), -1);
    EXPECT_EQ(Find<QLineEdit>("Edit6")->text(), QStringLiteral("FF"));

    Choose(list0, 0); // "Feuer ... 31"
    EXPECT_EQ(PanelData[768], 0x13);
    EXPECT_EQ(edit0->text(), QStringLiteral("31"));
    EXPECT_TRUE(Marked(list0));

    auto* edit1 = Find<QLineEdit>("Edit6");
    // List and edit share one byte. The g is dropped, 41 is stored as 0x14, and the list beside it
    // follows to the item for A.
    TypeInto(edit1, QStringLiteral("4g1"));
    EXPECT_EQ(edit1->text(), QStringLiteral("41"));
    EXPECT_EQ(PanelData[769], 0x14);
    EXPECT_EQ(Find<QComboBox>("ComboBox2")->currentIndex(), TelimMessageIndex(u'A'));
    EXPECT_TRUE(Marked(edit1));
}

TEST(HalkTelimHint, ChannelAndMessageOfADashedCode)
{
    // There is no fixture here, so the test sets up the globals and the parameter table itself,
    // and resets them at the end for the tests that follow.
    ResetGlobals();
    PanelType = 6;
    BuildHalkParamTable();
    PanelData[768 + 3] = 0x14;
    EXPECT_EQ(TelimCodeHint(QStringLiteral("9-3")),
              QStringLiteral("Kanal: S1 (Batterie)\nMeldung: Alarm             41"));
    EXPECT_EQ(TelimCodeHint(QStringLiteral("A-4")), QStringLiteral("Kanal: S2 (Netz)\nMeldung: ????"));
    EXPECT_EQ(TelimCodeHint(QStringLiteral("2-3")).section(u'\n', 0, 0), QStringLiteral("Kanal  : 2"));
    EXPECT_EQ(TelimCodeHint(QStringLiteral(" 3")), QString());
    ResetGlobals();
}

TEST_F(HalkStationsPageTest, TelimListsDropDownTwelveLines)
{
    OpenMonitoring(6, "TabSheetTelim");
    for (const char* name : {"ComboBox1", "ComboBox16"}) {
        auto* list = Find<QComboBox>(name);
        ASSERT_EQ(list->count(), 24);
        list->showPopup();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(view->isVisible()) << name;
        const int row = view->sizeHintForRow(0);
        ASSERT_GT(row, 0);
        // Twelve whole lines show; the rest scroll.
        const int shown = view->viewport()->height() / row;
        // The whole-number division drops a part of a row, so a view a few pixels taller than
        // twelve rows still counts as twelve.
        EXPECT_EQ(shown, 12) << name;
        EXPECT_GT(view->verticalScrollBar()->maximum(), 0) << name;
        list->hidePopup();
        EXPECT_FALSE(view->isVisible()) << name;
    }
}

// The monitoring printout names its rows with the sub-pages' declared
// captions (the language module's text where it has one), whether the
// editor's window exists or not.
TEST(HalkMonitoringPrintout, RowCaptionsComeFromThePagesDeclarations)
{
    ResetGlobals();
    PanelType = 6;
    BuildHalkParamTable();
    // A print source without a window, so the captions have to come from the declarations.
    const WidgetPrintSource noWindow(nullptr);
    PrintSectionData section = HalkMonitoringSection(noWindow);
    // This reference points into section, which is assigned again below; the later checks
    // therefore go through section.grids anew.
    const PrintGrid& stations = section.grids[0];
    EXPECT_EQ(stations.Cell(0, 1), QStringLiteral("Nr telefonu:"));
    EXPECT_EQ(stations.Cell(0, 2), QStringLiteral("Format transmisji:"));
    EXPECT_EQ(stations.Cell(0, 12), QStringLiteral("Stacje"));
    EXPECT_EQ(stations.Cell(2, 15), QStringLiteral("Pomiń zdarz. nie akcept. przez S2"));
    EXPECT_EQ(section.grids[3].Cell(5, 12), QStringLiteral("Transmisja testowa o godzinie:"));
    EXPECT_EQ(section.grids[3].Cell(5, 13), QStringLiteral("Opóźnienie zgłoszenia awarii zasilania AC:"));

    LanguageModule module;
    QString why;
    ASSERT_TRUE(module.Parse("[form FormDn]\nLabel3\tPhone number:\nGroupBox13\tTest transmission\n", &why))
        << why.toStdString();
    SetProgramLanguageModule(module);
    section = HalkMonitoringSection(noWindow);
    EXPECT_EQ(section.grids[0].Cell(0, 1), QStringLiteral("Phone number:"));
    // The module replaces just the group's caption; the words "o godzinie:" are added by the
    // printout and stay.
    EXPECT_EQ(section.grids[3].Cell(5, 12), QStringLiteral("Test transmission o godzinie:"));
    SetProgramLanguageModule(LanguageModule());
    ResetGlobals();
}
