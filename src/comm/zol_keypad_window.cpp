/*
 * Builds and runs the Zol keypad window: a keypad body with status LEDs and, to its right, detail
 * panels for inputs, system state and outputs. The state lives outside the window, in ZolKeypad,
 * ZolLeds and ZolStatus, and is copied to shapes and labels on timer ticks. TimerLED serves the
 * LEDs, caption and pending keys, while Timer1 recolours the detail panels. Keys travel the other
 * way, through ZolKeyPressed. FormShow starts the keypad unit and both timers; FormClose ends the
 * unit's showing and Timer1, and TimerLED stops itself at its next tick.
 */
#include "comm/zol_keypad_window.h"

#include "comm/clock_dialog.h"
#include "comm/engines.h"
#include "comm/keypad_beeper.h"
#include "comm/keypad_windows.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad.h"
#include "core/config.h"
#include "core/edition.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/string_table.h"
#include "core/window_tools.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace zel {

TFormKeypadZol* FormKeypadZol = nullptr;

namespace {

// The detail panels begin at x = kNarrow, so at that width they lie outside the window, and
// widening it reveals them.
constexpr int kNarrow = 204, kWide = 458;
constexpr int kShort = 335, kTall = 561;
const QString kPlacementCaption = QStringLiteral("Manipulator Zol");

QString InputName(int n)
{
    // A RangeError becomes an empty name, so one bad location or number does not stop the filling
    // of the column hints.
    try {
        return NameFieldText(PanelData, ParamLocation(OpisWe0), n).trimmed();
    } catch (const RangeError&) {
        return QString();
    }
}

} // namespace

TFormKeypadZol::TFormKeypadZol(QWidget* parent) : TKeypadWindow(QStringLiteral("FormKeypadZol"), 5, parent)
{
    BuildLeds();
    BuildKeypadBody(126, 252);
    BitBtn2->setText(QStringLiteral("&Z"));
    BuildDetails();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKeypadZol::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKeypadZol::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKeypadZol::BitBtn3Click);
    connect(Button2, &QPushButton::clicked, this, &TFormKeypadZol::Button2Click);
    connect(TimerLED, &QTimer::timeout, this, &TFormKeypadZol::TimerLEDTimer);
    connect(Timer1, &QTimer::timeout, this, &TFormKeypadZol::Timer1Timer);
    InstallKeyPreview();
    resize(kNarrow, kShort);
    // The placement is stored under the name "Manipulator Zol", whatever
    // the caption shows.
    setProperty("PlacementName", kPlacementCaption);
    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

TFormKeypadZol::~TFormKeypadZol()
{
    // The beeper thread ends with the window.
    if (ZolKeypad.Shown) ZolKeypadFormClose();
    // Stored under the same key that KeepPlacement got in the constructor; the two must stay
    // equal.
    SavePlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

void TFormKeypadZol::BuildLeds()
{
    // The pitch is 36 pixels: LED 1 stands at x = 10 and LED 5 at x = 154, the same columns as the
    // upper row's LEDs.
    for (int n = 1; n <= 5; ++n)
        InputLeds[size_t(n - 1)] =
            MakeLed(QStringLiteral("ZShape%1").arg(n), QRect(10 + 36 * (n - 1), 36, 16, 16), QString::number(n));
    MakeLedLabel(QStringLiteral("Label4"), LoadStr(64531), QRect(6, 53, 180, 12), 6);
    const struct {
        TZShape** led;
        const char* name;
        int text;
        int x;
    } top[] = {{&LedAl, "LedAl", 64528, 10},
               {&LedCZ, "LedCZ", 64532, 46},
               {&LedZa, "LedZa", 64533, 82},
               {&LedAw, "LedAw", 64529, 118},
               {&LedPGM, "LedPGM", 64535, 154}};
    std::vector<LedGroup> row;
    // Each entry holds the address of a member pointer, so the loop sets LedAl and its neighbours
    // directly. The labels are 36 wide and begin 10 left of their LED, so before spreading they
    // adjoin: 0 to 36, 36 to 72 and so on.
    for (const auto& t : top) {
        *t.led = MakeLed(QLatin1String(t.name), QRect(t.x, 4, 14, 14));
        row.push_back({MakeLedLabel(QLatin1String(t.name) + QStringLiteral("Label"), LoadStr(t.text),
                                    QRect(t.x - 10, 19, 36, 10), 6),
                       {*t.led}});
    }
    SpreadLedRow(row);
}

void TFormKeypadZol::BuildDetails()
{
    // The indicators stand right of their row labels: moved right, and their
    // panel widened, where a label's text needs more room.
    PanelWe = MakePanel(QStringLiteral("PanelWe"), QRect(kNarrow, 4, 250, 138));
    std::vector<int> inputRows = kInputRowTexts;
    // The delay row goes onto a copy, so the shared kInputRowTexts keeps its length.
    inputRows.push_back(kEntryDelayText);
    ST = BuildRowLabels(PanelWe, QStringLiteral("ST"), 0, inputRows, [](int r) { return QRect(4, 16 * r + 33, 96, 15); });
    InputDetail = BuildDetailColumns(
        PanelWe, 5, 7,
        [](int n, int j) {
            // Column n, row j; row 0 is the larger head shape. For n = 2 and j = 1 the left edge
            // is 105 + 23 + 4 + 3 = 135 and the top 31, beside label ST0 at 33. Row j thus belongs
            // to label j - 1, and each row is shifted 4 pixels further right.
            const int left = 105 + 23 * (n - 1) + 4 * j + (j > 0 ? 3 : 0);
            return j == 0 ? QRect(left, 10, 25, 25) : QRect(left, 16 * j + 15, 20, 20);
        },
        [](int n) { return QString::number(n); }, true);
    const int we = MakeRoomForLabels(ST, InputDetail);
    PanelWe->resize(PanelWe->width() + we, PanelWe->height());
    // Placed after the widening, because it hangs on the panel's final right edge.
    ONLN_ind = MakeLabel(PanelWe, QStringLiteral("ONLN_ind"), QStringLiteral(" "), QRect(PanelWe->width() - 12, 4, 10, 14));

    // The system panel holds labels only: it grows to the widest.
    PanelStr = MakePanel(QStringLiteral("PanelStr"), QRect(kNarrow, 144, 126, 188));
    std::vector<QLabel*> systemLabels{MakeLabel(PanelStr, QStringLiteral("Label3"), LoadStr(64536), QRect(4, 4, 100, 14))};
    SST = BuildRowLabels(PanelStr, QStringLiteral("SST"), 1, kZoneRowTexts, [](int r) { return QRect(4, 20 * r + 24, 116, 16); });
    systemLabels.insert(systemLabels.end(), SST.begin(), SST.end());
    // Starting from the present width less the margin of 6 means the panel can grow but not shrink
    // below 126. QRect::right() is left + width - 1, hence the + 1 in the loop.
    int right = PanelStr->width() - 6;
    for (QLabel* l : systemLabels) {
        FitLabelToText(l);
        right = std::max(right, l->geometry().right() + 1);
    }
    PanelStr->resize(right + 6, PanelStr->height());

    // Needs PanelStr's final size: unwidened it ends at 329, which puts this panel at 332.
    PanelWy = MakePanel(QStringLiteral("PanelWy"), QRect(PanelStr->geometry().right() + 3, 144, 122, 188));
    FitLabelToText(MakeLabel(PanelWy, QStringLiteral("Label6"), LoadStr(65112).toUpper(), QRect(4, 4, 110, 14)));
    for (int k = 1; k <= 3; ++k) {
        OutputDetail.push_back(MakeDetail(PanelWy, QRect(5, 25 * k, 35, 25), QString::number(k), true));
        SW.push_back(MakeLabel(PanelWy, QStringLiteral("SW%1").arg(k), QString(), QRect(44, 25 * k + 4, 74, 16)));
    }
    // The SW labels are still empty here, so they are fitted to the list of possible output texts
    // instead of their own.
    FitOutputLabels(SW, ZolOutputTexts(), PanelWy);
}

// ---- LEDs, caption, details -----------------------------------------------------------------

void TFormKeypadZol::Refresh()
{
    // Copies status into the tags; choosing the colours is left to PaintLeds, which TimerLEDTimer
    // calls straight afterwards.
    for (size_t n = 0; n < 5; ++n) InputLeds[n]->Tag = ZolLeds.Inputs[n];
    LedAl->Tag = ZolLeds.LedAl;
    LedCZ->Tag = ZolLeds.LedCZ;
    LedZa->Tag = ZolLeds.LedZa;
    LedAw->Tag = ZolLeds.LedAw;
    LedPGM->Tag = ZolLeds.LedPGM;
    LabelServis->setVisible(ZolLeds.Service);
    ShowCaption(ZolKeypad.Caption);
    ShowIndicator(ZolKeypad.IndicatorCaption);
    ShowDiagnostics(ZolKeypad.Diagnostics);
}

void TFormKeypadZol::PaintLeds(uint8_t phase)
{
    const QColor red(255, 0, 0), lime(0, 255, 0), yellow(255, 255, 0);
    // In key modes 1 and 2 the input LEDs show the bits of ZolModeBits, steady and without regard
    // to the phase. Bit 0 is LED 1, so a value of 5 lights LEDs 1 and 3 in red.
    const bool modeBits = ZolKeypad.ZolKeyMode == 1 || ZolKeypad.ZolKeyMode == 2;
    for (int n = 0; n < 5; ++n) {
        if (modeBits) {
            const bool lit = (ZolKeypad.ZolModeBits >> n) & 1;
            InputLeds[size_t(n)]->SetBrushColor(lit ? red : QColor(Qt::black));
        } else {
            PaintLed(InputLeds[size_t(n)], red, phase);
        }
    }
    PaintLed(LedAl, red, phase);
    PaintLed(LedAw, yellow, phase);
    PaintLed(LedZa, lime, phase);
    PaintLed(LedPGM, red, phase);
    PaintLed(LedCZ, lime, phase);
}

void TFormKeypadZol::TimerLEDTimer()
{
    // ZolClockTick stands first in the condition so that it runs on each tick, even when the
    // caption already agrees or the window has just been hidden.
    if (ZolClockTick(QTime::currentTime().second()) && windowTitle() != ZolKeypad.Caption)
        ShowCaption(ZolKeypad.Caption);
    // This is where the timer ends after a close; FormShow starts it again.
    if (!isVisible()) {
        TimerLED->stop();
        return;
    }
    Refresh();
    PaintLeds(StepLedPhase());
    SetPendingKeys(KeyQueueText(ZolKeypad.ZolKeyQueue));
}

void TFormKeypadZol::Timer1Timer()
{
    // The countdown above zero counts as being online, and ZolDetails gets this to choose the
    // colours.
    const bool online = ZolKeypad.Countdown > 0;
    const ZolDetailView v = ZolDetails(ZolStatus, ZolInputTypes(), online);
    for (size_t n = 0; n < 5; ++n) {
        const ZolInputColumnView& c = v.inputs[n];
        PaintColumn(InputDetail[n], c.grey, c.greyFont, c.head, c.rows.data(), int(c.rows.size()));
    }
    for (size_t r = 0; r < ST.size(); ++r) SetLabelColour(ST[r], v.inputLabels[r]);
    for (size_t r = 0; r < SST.size(); ++r) SetLabelColour(SST[r], v.systemLabels[r]);
    for (size_t k = 0; k < 3; ++k) {
        const ZolOutputView& o = v.outputs[k];
        OutputDetail[k]->SetBrushColor(Colour(o.shape));
        OutputDetail[k]->SetPenColor(o.greyPen ? Colour(KeypadColour::ButtonShadow) : QColor(Qt::black));
        SetOutputText(SW[k], o.text, o.labelBackground, o.textColour);
    }
    // The tick learns whether the trouble list is showing. LedZa's tag is copied again afterwards,
    // so a change of the power status reaches the LED without waiting for Refresh.
    ZolDetailTick(FormAwarie && FormAwarie->isVisible());
    LedZa->Tag = ZolLeds.LedZa;
}

// ---- keys, buttons, show and close -------------------------------------------------------------

void TFormKeypadZol::KeyClicked(int code)
{
    // A finished sequence is built at once and a digit clicks.
    ZolKeyPressed(uint8_t(code), true);
}

bool TFormKeypadZol::FormKeyDown(int key)
{
    // Enter stands for the # key and Delete for the * key. False hands any other key back to the
    // caller as not handled.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ZolKeyPressed(kKeyHash, false);
    else if (key == Qt::Key_Delete) ZolKeyPressed(kKeyStar, false);
    else return false;
    return true;
}

bool TFormKeypadZol::FormKeyPress(QChar c)
{
    // Typed keys become commands at the next polling step.
    const int code = KeyCodeOfChar(c);
    // A negative code means the character is not on the keypad; it is left unhandled and the focus
    // stays where it was.
    if (code < 0) return false;
    ZolKeyPressed(uint8_t(code), false);
    Edit1->setFocus();
    return true;
}

void TFormKeypadZol::Button2Click()
{
    const int narrow = NarrowWidth(kNarrow);
    // Widening keeps the height, but narrowing also returns to the short height.
    if (width() <= narrow) resize(WideWidth(kWide), height());
    else resize(narrow, kShort);
}

// The limit of 560 lies just under kTall: a height of 335 becomes 561, and 561 becomes 335.
void TFormKeypadZol::FormDblClick() { resize(width(), height() > 560 ? kShort : kTall); }

void TFormKeypadZol::BitBtn1Click()
{
    if (FormAwarie) FormAwarie->ShowInFront();
}

void TFormKeypadZol::BitBtn2Click()
{
    // exec() is modal: this call returns once the clock dialog is closed.
    if (FormZegar) FormZegar->exec();
}

void TFormKeypadZol::BitBtn3Click()
{
    // The keypad closes first, so the session window comes up without it on top.
    close();
    if (ModemPortSettings.Open) BringUpSessionWindow();
}

void TFormKeypadZol::FormShow()
{
    ZolKeypadFormShow(PlatformBeepOutput());
    TimerLED->start();
    Timer1->start();
    // The names are read anew at each showing, so edits made to the panel data in between appear
    // in the hints.
    SetColumnHints(InputDetail, InputName);
    Refresh();
}

void TFormKeypadZol::FormClose()
{
    ZolKeypadFormClose();
    Timer1->stop();
    // The trouble list can be opened from this window, so it goes away with it.
    if (FormAwarie && FormAwarie->isVisible()) FormAwarie->hide();
}

void KeypadWindows::ZolKeypadRefresh()
{
    // The pointer is null until the form is created, and a refresh before that does nothing.
    if (FormKeypadZol) FormKeypadZol->Refresh();
}

} // namespace zel
