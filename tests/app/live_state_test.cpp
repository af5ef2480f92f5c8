// What the module windows and the keypad show of their device once its link
// is gone, through the whole program against the simulators on the port's
// one device path (a link to the simulator's pseudo-terminal): the GSM
// module's title strip, the radio base's live state and the Halk keypad's
// LEDs and clock. The link goes three ways: the device pulled off (its
// pseudo-terminal gone), the port closed by the user (the status bar's port
// field), and the device silent until the window gives it up (the keypad,
// whose silent panel only ages its details, is not asked that). Each time
// what was live shows as not current, as in a window that has not heard its
// device yet (the radio base's jamming, link test and synchronisation too),
// and each time it is live again once the device answers again.
// The radio base's output and input strips stay where they are. In Polish
// and in the English and Russian language modules.
#include "device_windows_fixture.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/halk_keypad_window.h"
#include "comm/keypad_logic.h"
#include "comm/keypad_shape.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "core/editor_services.h"
#include "core/link_trace.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/string_grid.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::WaitFor;

constexpr int kLongWait = 40000; // bounds a failing test only

enum class Gone { Pulled, Closed, Silent };
const char* Name(Gone g) { return g == Gone::Pulled ? "pulled off" : g == Gone::Closed ? "port closed" : "silent"; }

class LiveState : public test::DeviceWindowsFixture<test::LanguagesFixture>, public ::testing::WithParamInterface<const char*> {
public:
    void SetUp() override
    {
        DeviceWindowsFixture::SetUp();
        StartIn(GetParam());
    }

    // The device on the port's one device path.
    void PlugIn(const QStringList& device)
    {
        StartSimulator(device);
        arguments = device;
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(sim->SlavePath(), path));
        test::UseDevice(RsPortSettings, 1, path);
    }

    // The link goes the way given; `given` tells when the window has given
    // a silent device up.
    void GoAway(Gone way, const std::function<bool()>& given)
    {
        messages->Clear();
        switch (way) {
        case Gone::Pulled:
            sim->Kill();
            ASSERT_TRUE(WaitFor([&] { return RsPortSettings.Open == 0 && !messages->Messages().empty(); }, kLongWait));
            ASSERT_TRUE(messages->Texts().contains(LoadStr(kPortUnpluggedText).arg(QStringLiteral("Com1"))))
                << qPrintable(messages->Texts());
            break;
        case Gone::Closed:
            ShStanMouseDown();
            ASSERT_EQ(RsPortSettings.Open, 0);
            break;
        case Gone::Silent:
            Sim(QStringLiteral("silence on"), QStringLiteral("OK silence"));
            ASSERT_TRUE(WaitFor(given, kLongWait)) << qPrintable(Tail());
            break;
        }
    }
    // The device answers again: plugged in once more on the same path and
    // the port opened from the status bar, the port opened again, or the
    // device no longer silent.
    void ComeBack(Gone way)
    {
        switch (way) {
        case Gone::Pulled:
            ASSERT_NO_FATAL_FAILURE(PlugIn(arguments));
            ShStanMouseDown();
            ASSERT_EQ(RsPortSettings.Open, 1);
            break;
        case Gone::Closed:
            ShStanMouseDown();
            ASSERT_EQ(RsPortSettings.Open, 1);
            break;
        case Gone::Silent: Sim(QStringLiteral("silence off"), QStringLiteral("OK silence")); break;
        }
    }

    QTemporaryDir devices;
    const QString path = devices.filePath(QStringLiteral("ttyUSB0"));
    QStringList arguments;
};

QLabel* Label(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_TRUE(l) << name;
    return l;
}

// ---- the GSM module's title strip -----------------------------------------------------------

struct GsmStrip {
    QString line, field, level, inputs, outputs;
    bool lineOk = false, fieldOk = false; // Image1, Image2 (else Image4, Image5)
};

GsmStrip Strip(TFormTrevo* w)
{
    GsmStrip s;
    s.line = Label(w, "Label4")->text();
    s.field = Label(w, "Label5")->text();
    s.level = Label(w, "Label6")->text();
    for (const char* n : {"Li1", "Li2", "Li3", "Li4"}) s.inputs += Label(w, n)->text();
    for (const char* n : {"Lo1", "Lo2", "Lo3"}) s.outputs += Label(w, n)->text();
    // Shown as far as the window is concerned (the strip's panels follow the
    // module's version).
    const auto shown = [w](const char* n) { return !Label(w, n)->isHidden(); };
    s.lineOk = shown("Image1");
    s.fieldOk = shown("Image2");
    EXPECT_NE(shown("Image1"), shown("Image4"));
    EXPECT_NE(shown("Image2"), shown("Image5"));
    return s;
}

TEST_P(LiveState, TheGsmModuleStripShowsNothingCurrentOnceTheLinkIsGoneAndIsLiveWhenItAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("gsm"), QStringLiteral("--version"), QStringLiteral("4.05")}));
    ASSERT_TRUE(ModuTrevo1Click());
    gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
    ASSERT_TRUE(gsm);
    // A window that has not heard its module yet.
    const GsmStrip fresh = Strip(gsm);
    EXPECT_EQ(fresh.line, QStringLiteral("??"));
    EXPECT_EQ(fresh.field, QStringLiteral("??"));
    EXPECT_EQ(fresh.level, QStringLiteral("0"));
    EXPECT_EQ(fresh.inputs, QStringLiteral("____"));
    EXPECT_EQ(fresh.outputs, QStringLiteral("___"));
    EXPECT_FALSE(fresh.lineOk);
    EXPECT_FALSE(fresh.fieldOk);

    // The module's code typed: it logs in (its data are not read), and its
    // status replies fill the strip.
    ASSERT_NO_FATAL_FAILURE(TypeOver(gsm, QStringLiteral("EditHdwnl"), QStringLiteral("246810")));
    const auto live = [&] {
        const GsmStrip s = Strip(gsm);
        return s.line == QStringLiteral("OK") && s.field == QStringLiteral("OK") && s.inputs == QStringLiteral("IiIi") &&
               s.outputs == QStringLiteral("ooo") && s.level == QStringLiteral("2") && s.lineOk && s.fieldOk;
    };
    ASSERT_TRUE(WaitFor(live, 60000)) << qPrintable(Tail());

    for (Gone way : {Gone::Pulled, Gone::Closed, Gone::Silent}) {
        SCOPED_TRACE(Name(way));
        ASSERT_NO_FATAL_FAILURE(GoAway(way, [&] { return !gsm->Link().ModuleLoggedIn; }));
        const GsmStrip gone = Strip(gsm);
        EXPECT_EQ(gone.line, fresh.line);
        EXPECT_EQ(gone.field, fresh.field);
        EXPECT_EQ(gone.level, fresh.level);
        EXPECT_EQ(gone.inputs, fresh.inputs);
        EXPECT_EQ(gone.outputs, fresh.outputs);
        EXPECT_FALSE(gone.lineOk);
        EXPECT_FALSE(gone.fieldOk);
        if (way != Gone::Silent) {
            EXPECT_EQ(gsm->StatusText(), QStringLiteral("Trevo - ") + LoadStr(kGsmNoConnectionText) + u' ')
                << "the module is not called connected";
        }
        EXPECT_FALSE(gsm->StatusText().contains(LoadStr(kGsmConnectedText).trimmed())) << qPrintable(gsm->StatusText());

        ASSERT_NO_FATAL_FAILURE(ComeBack(way));
        ASSERT_TRUE(WaitFor(live, 60000)) << qPrintable(Tail());
    }
}

// ---- the radio base's live state ------------------------------------------------------------

struct BaseView {
    QString connection, count, supply, supplySheet;
    // The jamming's state, count and amplitude, the link test's start and
    // the synchronisation, each with its colours.
    QString jamming, jamCount, amplitude, testStart, sync, liveSheets;
    int busMode = -2;
    bool outputsShown = false; // a cell of the outputs strip not greyed
    QPoint outputs, inputs, no, nc;
};

BaseView View(TFormRbz* w)
{
    BaseView v;
    v.connection = Label(w, "Label8")->text();
    v.count = Label(w, "Label3")->text();
    QLabel* stv = Label(w, "STV");
    v.supply = stv->text();
    v.supplySheet = stv->styleSheet();
    v.busMode = w->findChild<QComboBox*>(QStringLiteral("CB_TYP"))->currentIndex();
    v.jamming = Label(w, "StaticText2")->text();
    v.jamCount = Label(w, "StaticText3")->text();
    v.amplitude = Label(w, "StaticText4")->text();
    v.testStart = Label(w, "StaticText1")->text();
    v.sync = Label(w, "StaticText6")->text();
    for (const char* n : {"StaticText1", "StaticText2", "StaticText3", "StaticText4", "StaticText6"})
        v.liveSheets += Label(w, n)->styleSheet() + u'|';
    auto* wy = w->findChild<TStringGrid*>(QStringLiteral("SG_WY"));
    for (int c = 0; c < 24; ++c) v.outputsShown = v.outputsShown || wy->CellColor(c, 0) != QColor(192, 192, 192);
    const auto at = [w](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name))->mapTo(w, QPoint(0, 0)); };
    v.outputs = at("SG_WY");
    v.inputs = at("SG_WE");
    v.no = at("RB_NO");
    v.nc = at("RB_NC");
    return v;
}

TEST_P(LiveState, TheRadioBaseShowsNothingCurrentOnceTheLinkIsGoneAndItsStripsStayInPlace)
{
    ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("radio-base")}));
    ASSERT_TRUE(Radiobaza1Click());
    base = RadioBaseWindow();
    ASSERT_TRUE(base);
    QCoreApplication::processEvents();
    // A window that has not heard its base yet.
    const BaseView fresh = View(base);
    EXPECT_EQ(fresh.supply, QStringLiteral("??"));
    EXPECT_TRUE(fresh.count.isEmpty());
    EXPECT_EQ(fresh.busMode, -1) << "no bus mode before the base reports one";
    EXPECT_FALSE(fresh.outputsShown);
    for (const QString& t : {fresh.jamming, fresh.jamCount, fresh.amplitude, fresh.testStart, fresh.sync})
        EXPECT_TRUE(t.isEmpty()) << qPrintable(t);

    auto* edit = base->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    edit->setText(QString());
    QTest::keyClicks(edit, QStringLiteral("4b1e20260731a55c"));
    const auto live = [&] {
        const BaseView v = View(base);
        return base->Link().Connected() && !base->Link().TransferRunning() && base->Link().SupplyKnown &&
               v.supply.endsWith(u'V') && !v.count.isEmpty() && v.busMode == base->Link().BusMode && v.outputsShown &&
               !v.jamming.isEmpty() && !v.testStart.isEmpty() && !v.sync.isEmpty();
    };
    ASSERT_TRUE(WaitFor(live, 60000)) << qPrintable(Tail());
    const BaseView connected = View(base);
    EXPECT_TRUE(connected.supplySheet.contains(QStringLiteral("#00ff00"))) << qPrintable(connected.supplySheet);
    EXPECT_TRUE((QStringList{LoadStr(kBaseJammingNowText), LoadStr(kBaseJammingWasText), LoadStr(kBaseNoJammingText)})
                    .contains(connected.jamming))
        << qPrintable(connected.jamming);
    EXPECT_FALSE(connected.jamCount.isEmpty());
    EXPECT_FALSE(connected.amplitude.isEmpty());

    for (Gone way : {Gone::Pulled, Gone::Closed, Gone::Silent}) {
        SCOPED_TRACE(Name(way));
        ASSERT_NO_FATAL_FAILURE(GoAway(way, [&] { return !base->Link().Connected(); }));
        EXPECT_FALSE(base->Link().Connected());
        QCoreApplication::processEvents();
        const BaseView gone = View(base);
        EXPECT_EQ(gone.connection, LoadStr(kBaseNotConnectedText));
        EXPECT_EQ(gone.count, fresh.count);
        EXPECT_EQ(gone.supply, fresh.supply);
        EXPECT_EQ(gone.supplySheet, fresh.supplySheet) << "no colour of a voltage";
        EXPECT_EQ(gone.busMode, fresh.busMode);
        EXPECT_FALSE(gone.outputsShown);
        EXPECT_EQ(gone.jamming, fresh.jamming) << "no state of the jamming";
        EXPECT_EQ(gone.jamCount, fresh.jamCount);
        EXPECT_EQ(gone.amplitude, fresh.amplitude);
        EXPECT_EQ(gone.testStart, fresh.testStart) << "no start of the link test";
        EXPECT_EQ(gone.sync, fresh.sync) << "no state of the synchronisation";
        EXPECT_EQ(gone.liveSheets, fresh.liveSheets) << "no colour of a state";
        EXPECT_EQ(gone.outputs, connected.outputs) << "the outputs strip stays in its place";
        EXPECT_EQ(gone.no, connected.no);
        EXPECT_EQ(gone.nc, connected.nc);
        EXPECT_EQ(gone.inputs, connected.inputs);

        ASSERT_NO_FATAL_FAILURE(ComeBack(way));
        ASSERT_TRUE(WaitFor(live, 60000)) << qPrintable(Tail());
        const BaseView back = View(base);
        EXPECT_EQ(back.outputs, connected.outputs);
        EXPECT_EQ(back.inputs, connected.inputs);
    }
}

// ---- the Halk keypad over RS-232 ------------------------------------------------------------

int LitLeds()
{
    int lit = 0;
    for (TZShape* led : FormKeypad->KeypadLeds) lit += led->Tag != 0;
    return lit + (FormKeypad->LedAl->Tag != 0) + (FormKeypad->LedAw->Tag != 0);
}

TEST_P(LiveState, TheHalkKeypadShowsNoLedAndNoClockOnceItsPortIsGoneAndIsLiveWhenItAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(PlugIn({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("06")}));
    ASSERT_TRUE(NewDataSet(6));
    RsPortSettings.Parity = 2;
    RS2321Click();
    ASSERT_EQ(RsPortSettings.Open, 1);
    ToolButtonOnLnClick();
    ASSERT_TRUE(FormKeypad->isVisible());
    Sim(QStringLiteral("input 1 violate"));
    const QString unknownClock = QStringLiteral("??:??");
    const auto live = [&] {
        return (OnlineStatus.InputState[0] & 0x80) && LitLeds() > 0 && OnlineIndicator.Countdown > 0 &&
               !FormKeypad->windowTitle().endsWith(unknownClock);
    };
    ASSERT_TRUE(WaitFor(live, kLongWait)) << qPrintable(Tail());

    for (Gone way : {Gone::Pulled, Gone::Closed}) {
        SCOPED_TRACE(Name(way));
        ASSERT_NO_FATAL_FAILURE(GoAway(way, {}));
        EXPECT_TRUE(FormKeypad->isVisible());
        EXPECT_EQ(LitLeds(), 0) << "no LED of a panel no longer heard";
        EXPECT_TRUE(FormKeypad->windowTitle().endsWith(unknownClock)) << qPrintable(FormKeypad->windowTitle());
        EXPECT_EQ(OnlineIndicator.Countdown, 0) << "the details off-line at once";
        EXPECT_EQ(OnlineStatus.ZoneState, (std::array<uint8_t, 4>{})) << "no zone state shown";

        ASSERT_NO_FATAL_FAILURE(ComeBack(way));
        Sim(QStringLiteral("input 1 violate")); // a panel plugged in anew has its inputs at rest
        ASSERT_TRUE(WaitFor(live, kLongWait)) << qPrintable(Tail());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveState, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param + 8 : "pl");
                         });

} // namespace
} // namespace zel
