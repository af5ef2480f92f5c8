/*
 * Runs an on-screen alarm keypad with sixteen numbered LEDs, a row of zone and state LEDs, four
 * zone buttons and a wider part with input, zone and output tables. What it shows comes from the
 * shared HalkLeds, OnlineStatus and OnlineIndicator, which it copies into its widgets. Keys go the
 * other way, into the OnlineStatus queue of the current zone. One timer paints the LEDs and the
 * pending keys, a second fills the tables and counts down the on-line indicator. Showing the
 * window resets the keypad state before painting and sends the first on-line request; closing it
 * puts the on-line communication states back to idle.
 */
#include "comm/halk_keypad_window.h"

#include "comm/clock_dialog.h"
#include "comm/engines.h"
#include "comm/keypad_windows.h"
#include "comm/leave_online_dialog.h"
#include "comm/trouble_list_dialog.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "core/window_tools.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace zel {

// The KeypadWindows functions at the end of the file do nothing while this is null.
TFormKeypad* FormKeypad = nullptr;

namespace {

// The detail panels start at x = kNarrow, so at that width they lie wholly outside the window.
// Unwidened, they end at 204 + 503 = 707, just inside kWide.
constexpr int kNarrow = 204, kWide = 711;
// The detail panels end at y = 130 + 206 = 336, so kShort still shows them in full.
constexpr int kShort = 340, kTall = 580;
constexpr int kKeysTop = 126;

} // namespace

TFormKeypad::TFormKeypad(QWidget* parent) : TKeypadWindow(QStringLiteral("FormKeypad"), 4, parent)
{
    BuildLeds();
    BuildKeypadBody(kKeysTop, 272);
    auto* group = new QButtonGroup(this);
    // Exclusive, so checking one zone button unchecks the others; FormKeyPress relies on this when
    // a zone is picked by a character.
    group->setExclusive(true);
    for (int z = 0; z < 4; ++z) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(z + 1));
        b->setText(QString(QChar(u'A' + z)));
        b->setCheckable(true);
        b->setGeometry(8 + 48 * z, 246, 44, 22);
        // The tag is the zone index 0 to 3 that SpeedButton1Click reads back, while object names
        // count from 1 and the captions run from A to D.
        b->setProperty("tag", z);
        group->addButton(b);
        SpeedButtons[size_t(z)] = b;
        connect(b, &QToolButton::clicked, this, [this, b] { SpeedButton1Click(b); });
    }
    BuildDetails();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKeypad::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKeypad::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKeypad::BitBtn3Click);
    connect(Button2, &QPushButton::clicked, this, &TFormKeypad::Button2Click);
    connect(TimerLED, &QTimer::timeout, this, &TFormKeypad::TimerLEDTimer);
    connect(Timer1, &QTimer::timeout, this, &TFormKeypad::Timer1Timer);
    InstallKeyPreview();
    resize(kNarrow, kShort);
    // Shown again (the on-line mode begun anew), it stands where it was.
    KeepPlacementWhileRunning(*this);
}

void TFormKeypad::BuildLeds()
{
    for (int n = 1; n <= 16; ++n) {
        // Two rows of eight: n = 11 gives column 2, row 1, so the LED stands at x = 52, y = 22.
        const int col = (n - 1) % 8, row = (n - 1) / 8;
        KeypadLeds[size_t(n - 1)] =
            MakeLed(QStringLiteral("ZShape%1").arg(n), QRect(6 + 23 * col, 4 + 18 * row, 16, 16), QString::number(n));
    }
    // ZShape21 to ZShape24 take indexes 16 to 19, right after the sixteen numbered LEDs; painting
    // and Refresh count on that order.
    for (int p = 1; p <= 4; ++p)
        KeypadLeds[size_t(15 + p)] = MakeLed(QStringLiteral("ZShape%1").arg(20 + p), QRect(6 + 23 * (p - 1), 44, 14, 14));
    LedAl = MakeLed(QStringLiteral("LedAl"), QRect(110, 44, 14, 14));
    LedAw = MakeLed(QStringLiteral("LedAw"), QRect(150, 44, 14, 14));
    Label7 = MakeLedLabel(QStringLiteral("Label7"), LoadStr(64530), QRect(6, 58, 90, 12), 7);
    Label1 = MakeLedLabel(QStringLiteral("Label1"), LoadStr(64528), QRect(100, 58, 40, 12), 7);
    // In editions whose resource 65273 reads "G" the trouble LED is "AC/TRBL".
    const QString trouble = LoadStr(65273) == QLatin1String("G") ? QStringLiteral("AC/TRBL") : LoadStr(64529);
    Label2 = MakeLedLabel(QStringLiteral("Label2"), trouble, QRect(140, 58, 48, 12), 7);
    SpreadLedRow({{Label7, {KeypadLeds[16], KeypadLeds[17], KeypadLeds[18], KeypadLeds[19]}},
                  {Label1, {LedAl}},
                  {Label2, {LedAw}}});
}

void TFormKeypad::BuildDetails()
{
    // The indicators stand right of their row labels: moved right, and their
    // panel widened, where a label's text needs more room.
    PanelWe = MakePanel(QStringLiteral("PanelWe"), QRect(kNarrow, 4, 503, 124));
    Label4 = MakeLabel(PanelWe, QStringLiteral("Label4"), LoadStr(64531), QRect(4, 10, 90, 16));
    ST = BuildRowLabels(PanelWe, QStringLiteral("ST"), 0, kInputRowTexts, [](int r) { return QRect(4, 16 * r + 33, 92, 15); });
    // Row 0 holds the larger column headings, and a gap of 5 pixels parts inputs 8 and 9. For n =
    // 9, j = 1 the cell is at left 100 + 184 + 5 + 4 + 3 = 296, top 31.
    InputDetail = BuildDetailColumns(
        PanelWe, 16, 6,
        [](int n, int j) {
            const int left = 100 + 23 * (n - 1) + (n > 8 ? 5 : 0) + 4 * j + (j > 0 ? 3 : 0);
            return j == 0 ? QRect(left, 10, 25, 25) : QRect(left, 16 * j + 15, 20, 20);
        },
        [](int n) { return QString::number(n); }, true);
    std::vector<QLabel*> inputLabels{Label4};
    inputLabels.insert(inputLabels.end(), ST.begin(), ST.end());
    // The returned extra width is added to the panel before ONLN_ind is made, because that label
    // is placed from the panel's final right edge.
    const int we = MakeRoomForLabels(inputLabels, InputDetail);
    PanelWe->resize(PanelWe->width() + we, PanelWe->height());
    ONLN_ind = MakeLabel(PanelWe, QStringLiteral("ONLN_ind"), QStringLiteral(" "), QRect(PanelWe->width() - 12, 4, 10, 14));

    PanelStr = MakePanel(QStringLiteral("PanelStr"), QRect(kNarrow, 130, 275, 206));
    Label3 = MakeLabel(PanelStr, QStringLiteral("Label3"), LoadStr(64530), QRect(4, 4, 80, 16));
    SST = BuildRowLabels(PanelStr, QStringLiteral("SST"), 1, kZoneRowTexts, [](int r) { return QRect(4, 17 * r + 47, 84, 15); });
    // Rows arrive counted from 0 and are laid out from 1, with the taller heading as row 1. Column
    // 2, r = 1 gives j = 2, left 85 + 35 + 8 + 3 = 131, top 45.
    ZoneDetail = BuildDetailColumns(
        PanelStr, 4, 9,
        [](int i, int r) {
            const int j = r + 1;
            const int left = 85 + 35 * (i - 1) + 4 * j + (j > 1 ? 3 : 0);
            const int top = 17 * j + 11 - (j == 1 ? 5 : 0);
            return j == 1 ? QRect(left, top, 35, 25) : QRect(left, top, 30, 20);
        },
        [](int i) { return QString(QChar(u'A' + i - 1)); }, false);
    std::vector<QLabel*> zoneLabels{Label3};
    zoneLabels.insert(zoneLabels.end(), SST.begin(), SST.end());
    const int str = MakeRoomForLabels(zoneLabels, ZoneDetail);
    PanelStr->resize(PanelStr->width() + str, PanelStr->height());

    // Placed only after PanelStr has its final width, or longer zone labels would make the two
    // overlap. QRect::right() is the last pixel inside the panel, so + 3 leaves a gap of two
    // pixels.
    PanelWy = MakePanel(QStringLiteral("PanelWy"), QRect(PanelStr->geometry().right() + 3, 130, 226, 206));
    Label6 = MakeLabel(PanelWy, QStringLiteral("Label6"), LoadStr(65112).toUpper(), QRect(4, 4, 120, 16));
    FitLabelToText(Label6);
    for (int k = 1; k <= 6; ++k) {
        OutputDetail.push_back(MakeDetail(PanelWy, QRect(5, 25 * k + 5, 35, 25), QString::number(k), k <= 4));
        SW.push_back(MakeLabel(PanelWy, QStringLiteral("SW%1").arg(k), QString(), QRect(45, 25 * k + 9, 170, 16)));
    }
    FitOutputLabels(SW, OutputDetailTexts(kHalkOutputOnBit), PanelWy);
}

// ---- LEDs and caption ----------------------------------------------------------------------

void TFormKeypad::PaintKeypadLeds(uint8_t phase)
{
    const QColor red(255, 0, 0), lime(0, 255, 0), yellow(255, 255, 0);
    for (int i = 0; i < 16; ++i) PaintLed(KeypadLeds[size_t(i)], red, phase);
    if (phase != kAllPhases)
        for (int i = 16; i < 20; ++i) PaintLed(KeypadLeds[size_t(i)], lime, phase);
    PaintLed(LedAl, red, phase);
    PaintLed(LedAw, yellow, phase);
}

// Copies the LED states into the widgets' Tag. Without paintNow the LEDs are left for a later
// PaintKeypadLeds call, such as the next TimerLEDTimer step.
void TFormKeypad::Refresh(bool paintNow)
{
    for (size_t i = 0; i < 20; ++i) KeypadLeds[i]->Tag = HalkLeds.Leds[i];
    LedAl->Tag = HalkLeds.LedAl;
    LedAw->Tag = HalkLeds.LedAw;
    LabelServis->setVisible(HalkLeds.Service);
    SpeedButton1Click(nullptr);
    ShowIndicator(OnlineIndicator.Caption);
    ShowDiagnostics(OnlineIndicator.Diagnostics);
    if (paintNow) PaintKeypadLeds(kAllPhases);
}

// With a button the current zone changes, and with it the queue that later keys go to. With null
// only the caption is built again, for a new time or zone name. Names are looked up from 1, hence
// zone + 1.
void TFormKeypad::SpeedButton1Click(QToolButton* sender)
{
    if (sender) OnlineStatus.CurrentZone = uint8_t(sender->property("tag").toInt());
    const int zone = OnlineStatus.CurrentZone;
    const QString caption = HalkKeypadCaption(zone, KeypadLcdName(LcdZoneNamesOffset, zone + 1), OnlineStatus.PanelHour,
                                              OnlineStatus.PanelMinute);
    ShowCaption(caption);
}

void TFormKeypad::TimerLEDTimer()
{
    // FormClose leaves this timer running; it stops itself at the first tick that finds the window
    // hidden, and FormShow starts it again.
    if (!isVisible()) {
        TimerLED->stop();
        return;
    }
    PaintKeypadLeds(StepLedPhase());
    // The mask keeps the index within 0 to 3 whatever CurrentZone holds; AppendKey uses the same
    // one, so the text shown belongs to the queue being filled.
    SetPendingKeys(KeyQueueText(OnlineStatus.KeyQueues[OnlineStatus.CurrentZone & 3]));
    ShowIndicator(OnlineIndicator.Caption);
}

// ---- details ---------------------------------------------------------------------------------

void TFormKeypad::Timer1Timer()
{
    // Taken before the countdown is lowered at the end of the tick: a countdown of 1 still draws
    // this tick as on-line, and the next one as off-line.
    const bool online = OnlineIndicator.Countdown > 0;
    std::vector<InputColumnView> inputs;
    for (int n = 1; n <= 16; ++n) {
        const bool used = ParamByteOr(typ_czujnik, n - 1, 1) != 0;
        inputs.push_back(InputColumn(OnlineStatus.InputState[size_t(n - 1)], used, online));
    }
    PaintInputColumns(InputDetail, inputs, ST);

    // The zones are shown on- and off-line alike.
    std::vector<ZoneColumnView> zones;
    for (int j = 1; j <= 4; ++j) {
        // Each zone has two bytes in we_strefy0, and either one being non-zero counts as having
        // inputs. Zone 3 reads bytes 4 and 5.
        const bool hasInputs =
            ParamByteOr(we_strefy0, 2 * (j - 1), 1) != 0 || ParamByteOr(we_strefy0, 2 * (j - 1) + 1, 1) != 0;
        zones.push_back(ZoneColumn(OnlineStatus.ZoneState[size_t(j - 1)], hasInputs));
    }
    PaintZoneColumns(ZoneDetail, zones, SST);

    std::vector<uint8_t> outputs;
    for (int k = 1; k <= 6; ++k) {
        // The outputs' options lie 5 bytes apart and the top bit of the first byte is the
        // polarity: output 3 reads byte 10.
        const bool polarity = (ParamByteOr(opcje_wy1, 5 * (k - 1), 0) & 0x80) != 0;
        outputs.push_back(HalkOutputShown(OnlineStatus.OutputState[size_t(k - 1)], k, PanelType, polarity));
    }
    PaintOutputs(OutputDetail, SW, outputs, kHalkOutputOnBit, online, outputColour_);

    if (OnlineIndicator.Countdown > 0) --OnlineIndicator.Countdown;
    TroubleListRefreshTick(FormAwarie && FormAwarie->isVisible());
}

// ---- keys ---------------------------------------------------------------------------------------

void TFormKeypad::AppendKey(int code) { OnlineStatus.KeyQueues[OnlineStatus.CurrentZone & 3].Append(uint8_t(code)); }

void TFormKeypad::KeyClicked(int code) { AppendKey(code); }

// Returns true for a key it has taken, false to leave the key to others.
bool TFormKeypad::FormKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) AppendKey(kKeyHash);
    else if (key == Qt::Key_Delete) AppendKey(kKeyStar);
    else return false;
    return true; // consumed even when the queue is full
}

// Key codes are tried before zone letters, so a character that is both counts as a key. One that
// is neither returns false and leaves the focus where it was.
bool TFormKeypad::FormKeyPress(QChar c)
{
    const int code = KeyCodeOfChar(c);
    const int zone = ZoneOfChar(c);
    if (code >= 0) {
        AppendKey(code);
    } else if (zone >= 0) {
        SpeedButtons[size_t(zone)]->setChecked(true);
        // setChecked() does not emit clicked, so the zone change has to be called here.
        SpeedButton1Click(SpeedButtons[size_t(zone)]);
    } else {
        return false;
    }
    Edit1->setFocus();
    return true;
}

// ---- buttons, show and close ----------------------------------------------------------------------

void TFormKeypad::Button2Click()
{
    // Goes by the actual width, so a window dragged to anything wider than narrow shrinks first.
    const int narrow = NarrowWidth(kNarrow);
    resize(width() > narrow ? narrow : WideWidth(kWide), height());
}

void TFormKeypad::FormDblClick() { resize(width(), height() > kShort ? kShort : kTall); }

void TFormKeypad::BitBtn1Click()
{
    if (FormAwarie) FormAwarie->ShowInFront();
}

void TFormKeypad::BitBtn2Click()
{
    if (FormZegar) FormZegar->exec();
}

void TFormKeypad::BitBtn3Click()
{
    // Closed before the next window comes up, because exec() returns only when its dialog has
    // ended.
    close();
    if (ModemPortSettings.Open) BringUpSessionWindow();
    else if (FormOnLnOff) FormOnLnOff->exec();
}

void TFormKeypad::FormShow()
{
    HalkKeypadShown = true;
    HalkKeypadReset();
    SpeedButtons[0]->setChecked(true);
    SpeedButton1Click(nullptr);
    TimerLED->start();
    Refresh(false);
    PaintKeypadLeds(kAllPhases);
    // A request goes out only when the line is idle, directly or within a modem session; in other
    // states nothing is sent. The direct request passes 0, the modem one the current zone.
    if (CommState == csIdle) SendRsOnlineRequest(0);
    if (CommState == csSessionIdle) SendModemOnlineRequest(OnlineStatus.CurrentZone);
    Timer1->start();
    // Hints are set at each show, so they follow names changed since the last one.
    SetColumnHints(InputDetail, [](int n) { return KeypadLcdName(LcdInputNamesOffset, n); });
    SetColumnHints(ZoneDetail, [](int j) { return KeypadLcdName(LcdZoneNamesOffset, j); });
    for (int k = 1; k <= 6; ++k) OutputDetail[size_t(k - 1)]->setToolTip(KeypadLcdName(LcdOutputNamesOffset, k));
}

void TFormKeypad::FormClose()
{
    HalkKeypadShown = false;
    // Only the two on-line states are ended, each to its own idle state; any other communication
    // state is left untouched.
    if (CommState == csRsOnline) CommState = csIdle;
    else if (CommState == csSessionOnline) CommState = csSessionIdle;
    Timer1->stop();
    if (FormAwarie && FormAwarie->isVisible()) FormAwarie->hide();
}

// ---- what the logic asks of the window ---------------------------------------------------------------

void KeypadWindows::HalkKeypadRefresh(bool paintNow)
{
    if (FormKeypad) FormKeypad->Refresh(paintNow);
}

void KeypadWindows::HalkKeypadCaptionRefresh()
{
    if (FormKeypad) FormKeypad->SpeedButton1Click(nullptr);
}

} // namespace zel
