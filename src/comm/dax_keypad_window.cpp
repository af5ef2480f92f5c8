/*
 * Shows a Dax panel's keypad on the screen: its LEDs, details of inputs, zones and outputs, and
 * keys that go to the panel. Link data reaches it through shared state: DaxLeds, OnlineStatus and
 * DaxOnlineIndicator are read here, while key presses are appended to DaxKeyQueue. TimerLED
 * repaints the LEDs and Timer1 the details. FormShow resets the state, starts both timers and asks
 * for the on-line mode; FormClose gives the link back to its idle state.
 */
#include "comm/dax_keypad_window.h"

#include "comm/clock_dialog.h"
#include "comm/engines.h"
#include "comm/keypad_windows.h"
#include "comm/trouble_list_dialog.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "core/window_tools.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace zel {

TFormKeypadDax* FormKeypadDax = nullptr;

namespace {

// The narrow width shows the keypad alone. The input details start at 200 and are 315 wide, so 519
// leaves a margin of 4 after them.
constexpr int kNarrow = 200, kWide = 519;
constexpr int kShort = 340, kTall = 580;

QString Dashed(int id) { return u'-' + LoadStr(id) + u'-'; }

} // namespace

TFormKeypadDax::TFormKeypadDax(QWidget* parent) : TKeypadWindow(QStringLiteral("FormKeypadDax"), 4, parent)
{
    LedPanel->setGeometry(6, 6, kNarrow - 12, 72);
    BuildLeds();
    BuildKeypadBody(126, 252);
    BuildDetails();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKeypadDax::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKeypadDax::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKeypadDax::BitBtn3Click);
    connect(Button2, &QPushButton::clicked, this, &TFormKeypadDax::Button2Click);
    connect(TimerLED, &QTimer::timeout, this, &TFormKeypadDax::TimerLEDTimer);
    connect(Timer1, &QTimer::timeout, this, &TFormKeypadDax::Timer1Timer);
    InstallKeyPreview();
    resize(kNarrow, kShort);
    // Shown again (the on-line mode begun anew), it stands where it was.
    KeepPlacementWhileRunning(*this);
}

// Fills all 20 entries of Leds. Refresh and TimerLEDTimer go through them without a null test, so
// the LEDs that are never seen have to be made too. ZShape1 to ZShape16 stand at their number less
// one, ZShape21 to ZShape24 at their number less five.
void TFormKeypadDax::BuildLeds()
{
    // Top row: the armed LEDs of zones A and B, their alarm LEDs, then power,
    // trouble and telephone; second row: the eight input LEDs.
    Leds[8] = MakeLed(QStringLiteral("ZShape9"), QRect(6, 4, 14, 14));
    Leds[9] = MakeLed(QStringLiteral("ZShape10"), QRect(26, 4, 14, 14));
    Leds[10] = MakeLed(QStringLiteral("ZShape11"), QRect(52, 4, 14, 14));
    Leds[11] = MakeLed(QStringLiteral("ZShape12"), QRect(72, 4, 14, 14));
    Label8 = MakeLedLabel(QStringLiteral("Label8"), Dashed(64532), QRect(0, 19, 46, 10), 6);
    Label3 = MakeLedLabel(QStringLiteral("Label3"), Dashed(64528), QRect(46, 19, 46, 10), 6);
    LedZa = MakeLed(QStringLiteral("LedZa"), QRect(104, 4, 14, 14));
    LedAw = MakeLed(QStringLiteral("LedAw"), QRect(132, 4, 14, 14));
    LedTel = MakeLed(QStringLiteral("LedTel"), QRect(160, 4, 14, 14));
    QLabel* power = MakeLedLabel(QStringLiteral("Label5"), LoadStr(64533), QRect(92, 19, 38, 10), 6);
    QLabel* trouble = MakeLedLabel(QStringLiteral("Label2"), LoadStr(64529), QRect(124, 19, 30, 10), 6);
    QLabel* phone = MakeLedLabel(QStringLiteral("Label9"), LoadStr(64534), QRect(150, 19, 36, 10), 6);
    SpreadLedRow({{Label8, {Leds[8], Leds[9]}},
                  {Label3, {Leds[10], Leds[11]}},
                  {power, {LedZa}},
                  {trouble, {LedAw}},
                  {phone, {LedTel}}});
    for (int n = 1; n <= 8; ++n)
        Leds[size_t(n - 1)] =
            MakeLed(QStringLiteral("ZShape%1").arg(n), QRect(6 + 23 * (n - 1), 34, 16, 16), QString::number(n));
    MakeLedLabel(QStringLiteral("Label4"), LoadStr(64531), QRect(6, 52, 178, 12), 6);
    // LEDs 13..16 lie outside the visible panel, 17..20 on a hidden one:
    // they exist but are never lit.
    for (int i = 13; i <= 16; ++i) {
        // LedPanel is 188 wide, so the first of these, at 200, is already past its edge.
        Leds[size_t(i - 1)] = MakeLed(QStringLiteral("ZShape%1").arg(i), QRect(200 + 16 * (i - 13), 4, 14, 14));
    }
    auto* hidden = new QFrame(LedPanel);
    hidden->setObjectName(QStringLiteral("PanelHidden"));
    hidden->hide();
    for (int i = 21; i <= 24; ++i) {
        TZShape* led = MakeLed(QStringLiteral("ZShape%1").arg(i), QRect(16 * (i - 21), 0, 14, 14));
        led->setParent(hidden);
        // Closes the gap in the names: ZShape21 goes to index 16 and ZShape24 to 19.
        Leds[size_t(i - 5)] = led;
    }
}

void TFormKeypadDax::BuildDetails()
{
    // The indicators stand right of their row labels: moved right, and their
    // panel widened, where a label's text needs more room.
    PanelWe = MakePanel(QStringLiteral("PanelWe"), QRect(kNarrow, 4, 315, 108));
    ST = BuildRowLabels(PanelWe, QStringLiteral("ST"), 0, kInputRowTexts, [](int r) { return QRect(4, 16 * r + 26, 92, 15); });
    InputDetail = BuildDetailColumns(
        PanelWe, 8, 6,
        [](int n, int j) {
            // Each row stands 4 to the right of the one above, and those below the head 3 more,
            // which slants the columns. Input 2 in row 3 is at 100 + 23 + 12 + 3 = 138, its top at
            // 16 * 3 + 8 = 56.
            const int left = 100 + 23 * (n - 1) + 4 * j + (j > 0 ? 3 : 0);
            return j == 0 ? QRect(left, 3, 25, 25) : QRect(left, 16 * j + 8, 20, 20);
        },
        [](int n) { return QString::number(n); }, true);
    const int we = MakeRoomForLabels(ST, InputDetail);
    PanelWe->resize(PanelWe->width() + we, PanelWe->height());
    // Made after the panel was widened, because its place is counted from the right edge.
    ONLN_ind = MakeLabel(PanelWe, QStringLiteral("ONLN_ind"), QStringLiteral(" "), QRect(PanelWe->width() - 12, 4, 10, 14));

    PanelStr = MakePanel(QStringLiteral("PanelStr"), QRect(kNarrow, 114, 192, 180));
    std::vector<QLabel*> zoneLabels{MakeLabel(PanelStr, QStringLiteral("Label7"), LoadStr(64530), QRect(4, 4, 72, 14))};
    SST = BuildRowLabels(PanelStr, QStringLiteral("SST"), 1, kZoneRowTexts, [](int r) { return QRect(4, 17 * r + 28, 78, 15); });
    // The heading label is measured together with the row labels, so a long heading also moves the
    // indicators.
    zoneLabels.insert(zoneLabels.end(), SST.begin(), SST.end());
    ZoneDetail = BuildDetailColumns(
        PanelStr, 2, 9,
        [](int i, int r) {
            // The formula counts rows from 1, the caller from 0. Zone B in the first row below the
            // head has i = 2 and j = 2, which gives left 80 + 35 + 8 + 3 = 126 and top 17 + 9 =
            // 26.
            const int j = r + 1;
            const int left = 80 + 35 * (i - 1) + 4 * j + (j > 1 ? 3 : 0);
            return j == 1 ? QRect(left, 4, 35, 25) : QRect(left, 17 * (j - 1) + 9, 30, 20);
        },
        [](int i) { return QString(QChar(u'A' + i - 1)); }, false);
    const int str = MakeRoomForLabels(zoneLabels, ZoneDetail);
    PanelStr->resize(PanelStr->width() + str, PanelStr->height());

    // Placed from the right edge of PanelStr, so that panel must have its final width first;
    // otherwise the two could overlap.
    PanelWy = MakePanel(QStringLiteral("PanelWy"), QRect(PanelStr->geometry().right() + 3, 114, 121, 180));
    FitLabelToText(MakeLabel(PanelWy, QStringLiteral("Label6"), LoadStr(65112).toUpper(), QRect(4, 4, 110, 14)));
    for (int k = 1; k <= 5; ++k) {
        OutputDetail.push_back(MakeDetail(PanelWy, QRect(5, 25 * k + 5, 35, 25), QString::number(k), k <= 4));
        SW.push_back(MakeLabel(PanelWy, QStringLiteral("SW%1").arg(k), QString(), QRect(44, 25 * k + 9, 74, 16)));
    }
    FitOutputLabels(SW, OutputDetailTexts(kDaxOutputOnBit), PanelWy);
}

// ---- LEDs and caption ------------------------------------------------------------------------

void TFormKeypadDax::SpeedButton1Click()
{
    const QString caption = DaxKeypadCaption(DataFileName, OnlineStatus.PanelHour, OnlineStatus.PanelMinute);
    ShowCaption(caption);
}

void TFormKeypadDax::Refresh()
{
    // Only the states are copied here. The colours follow at the next tick of TimerLED, when
    // PaintLed gets the blink phase.
    for (size_t i = 0; i < 20; ++i) Leds[i]->Tag = DaxLeds.Leds[i];
    LedZa->Tag = DaxLeds.LedZa;
    LedAw->Tag = DaxLeds.LedAw;
    LedTel->Tag = DaxLeds.LedTel;
    LabelServis->setVisible(DaxLeds.Service);
    SpeedButton1Click();
    ShowIndicator(DaxOnlineIndicator.Caption);
    ShowDiagnostics(DaxOnlineIndicator.Diagnostics);
}

void TFormKeypadDax::TimerLEDTimer()
{
    // The timer stops itself once the window is hidden, which is why FormClose does not stop it.
    // FormShow starts it again.
    if (!isVisible()) {
        TimerLED->stop();
        return;
    }
    // Stepped once per tick and used for all LEDs, so that they blink together.
    const uint8_t phase = StepLedPhase();
    const QColor red(255, 0, 0), lime(0, 255, 0), yellow(255, 255, 0);
    // Here i counts from 1: LEDs 9, 10 and 17 to 20 are lime, the rest red.
    for (int i = 1; i <= 20; ++i) PaintLed(Leds[size_t(i - 1)], i == 9 || i == 10 || i > 16 ? lime : red, phase);
    PaintLed(LedZa, lime, phase);
    PaintLed(LedTel, red, phase);
    PaintLed(LedAw, yellow, phase);
    // Read again at each tick, since the key handlers only append to the queue.
    SetPendingKeys(KeyQueueText(DaxKeyQueue));
    ShowIndicator(DaxOnlineIndicator.Caption);
}

void TFormKeypadDax::Timer1Timer()
{
    // Taken before the countdown is lowered below, so the whole tick uses one answer. A countdown
    // of 3 that is not renewed gives three on-line ticks, and the fourth paints everything as
    // off-line.
    const bool online = DaxOnlineIndicator.Countdown > 0;
    std::vector<InputColumnView> inputs;
    for (int n = 1; n <= 8; ++n) inputs.push_back(InputColumn(OnlineStatus.InputState[size_t(n - 1)], true, online));
    PaintInputColumns(InputDetail, inputs, ST);

    // Off-line a zone counts as in no state, its head in button face.
    std::vector<ZoneColumnView> zones;
    for (int j = 1; j <= 2; ++j) {
        ZoneColumnView v = ZoneColumn(online ? OnlineStatus.ZoneState[size_t(j - 1)] : 0,
                                      ParamByteOr(we_strefy0, j - 1, 1) != 0);
        if (!online) v.head = KeypadColour::ButtonFace;
        zones.push_back(v);
    }
    PaintZoneColumns(ZoneDetail, zones, SST);

    // Just the first five outputs, one for each box made in BuildDetails.
    std::vector<uint8_t> outputs(OnlineStatus.OutputState.begin(), OnlineStatus.OutputState.begin() + 5);
    PaintOutputs(OutputDetail, SW, outputs, kDaxOutputOnBit, online, outputColour_);

    if (DaxOnlineIndicator.Countdown > 0) --DaxOnlineIndicator.Countdown;
    TroubleListRefreshTick(FormAwarie && FormAwarie->isVisible());
}

// ---- keys, buttons, show and close --------------------------------------------------------------

void TFormKeypadDax::KeyClicked(int code) { DaxKeyQueue.Append(uint8_t(code)); }

// Enter stands for # and Delete for *. False means the key was not used here.
bool TFormKeypadDax::FormKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) DaxKeyQueue.Append(kKeyHash);
    else if (key == Qt::Key_Delete) DaxKeyQueue.Append(kKeyStar);
    else return false;
    return true;
}

bool TFormKeypadDax::FormKeyPress(QChar c)
{
    const int code = KeyCodeOfChar(c);
    // Tested before the cast: as a uint8_t a negative code would become a valid-looking byte, -1
    // turning into 255.
    if (code < 0) return false;
    DaxKeyQueue.Append(uint8_t(code));
    Edit1->setFocus();
    return true;
}

void TFormKeypadDax::Button2Click()
{
    // Any width above the narrow one counts as wide. With 200 as the narrow width, a window
    // dragged to 300 goes back to 200 and not on to the wide one.
    const int narrow = NarrowWidth(kNarrow);
    resize(width() <= narrow ? WideWidth(kWide) : narrow, height());
}

// Works like the width: 340 becomes 580, and any height above 340 goes back to 340.
void TFormKeypadDax::FormDblClick() { resize(width(), height() <= kShort ? kTall : kShort); }

void TFormKeypadDax::BitBtn1Click()
{
    if (FormAwarie) FormAwarie->ShowInFront();
}

void TFormKeypadDax::BitBtn2Click()
{
    if (FormZegar) FormZegar->exec();
}

void TFormKeypadDax::BitBtn3Click()
{
    close();
    // Only with the modem port open is there a session window to return to; otherwise the keypad
    // just closes.
    if (ModemPortSettings.Open) BringUpSessionWindow();
}

void TFormKeypadDax::FormShow()
{
    DaxKeypadShown = true;
    // Comes before Refresh, so that the LEDs start from the reset state and not from the last
    // showing.
    DaxKeypadReset();
    SpeedButton1Click();
    TimerLED->start();
    Refresh();
    // The RS-232 request builder refuses a Dax panel and leaves the link idle.
    if (CommState == csIdle) SendRsOnlineRequest(0);
    // Through the modem the request goes out only from an idle session. With the link busy in
    // another state nothing is sent, and the window shows what the shared state holds.
    if (CommState == csSessionIdle) SendModemOnlineRequest(DaxKeypadIndex);
    Timer1->start();
    // Set at each showing and not when the window is built, so the hints follow the names as they
    // are then.
    SetColumnHints(InputDetail, [](int n) { return KeypadLcdName(LcdInputNamesOffset, n); });
    SetColumnHints(ZoneDetail, [](int j) { return KeypadLcdName(LcdZoneNamesOffset, j); });
    for (int k = 1; k <= 5; ++k) OutputDetail[size_t(k - 1)]->setToolTip(KeypadLcdName(LcdOutputNamesOffset, k));
}

void TFormKeypadDax::FormClose()
{
    DaxKeypadShown = false;
    // Only the two on-line states are ended, each going back to its own idle state. Any other
    // operation on the link keeps its state.
    if (CommState == csRsOnline) CommState = csIdle;
    else if (CommState == csSessionOnline) CommState = csSessionIdle;
    Timer1->stop();
    if (FormAwarie && FormAwarie->isVisible()) FormAwarie->hide();
}

// Defined beside its window. It does nothing until the window has been created, so the link code
// can call it at any time.
void KeypadWindows::DaxKeypadRefresh()
{
    if (FormKeypadDax) FormKeypadDax->Refresh();
}

} // namespace zel
