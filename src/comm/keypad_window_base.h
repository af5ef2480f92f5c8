#pragma once
// What the three keypad windows share: a tool window that stays on top with
// key preview (every key typed anywhere in it reaches FormKeyDown and
// FormKeyPress first), the keypad body with its twelve oval keys, the LED
// panel, the pending-keys edit E5, Edit1, the buttons, ONLN_ind, the
// diagnostic grid SG1 below the normal client area, the detail panels and
// the two timers (TimerLED 128 ms, Timer1 500 ms). Each window adds its
// LEDs and details and decides what a key does (comm/keypad_logic.h,
// comm/zol_keypad.h).
#include "comm/keypad_logic.h"
#include "comm/keypad_shape.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace zel {

// The string-table texts of the detail rows: the inputs' "Naruszenie",
// "Sabotaż", "Był alarm", "Był sabotaż", "Zablokowane" (and the Zol
// keypad's "Czas na wejście"), the zones' "Czuwa", "Czuwanie ciche",
// "Alarm", "Pożar", "Był alarm", "Był pożar", "Czas na wyjście", "Czas na
// wejście".
inline const std::vector<int> kInputRowTexts{64538, 64539, 64540, 64541, 64542};
inline constexpr int kEntryDelayText = 64549;
inline const std::vector<int> kZoneRowTexts{64544, 64545, 64964, 64546, 64540, 64547, 64548, 64549};

class TKeypadWindow : public QDialog {
    Q_OBJECT
public:
    TKeypadWindow(const QString& objectName, int sg1Columns, QWidget* parent);

    // The twelve key shapes, by key code (0..9, 10 "#", 11 "*").
    TZShape* KeyShape(int code) const { return keys_[size_t(code)]; }

    QFrame* LedPanel = nullptr;
    QLineEdit* E5 = nullptr;    // the pending keys, one "*" each
    QLineEdit* Edit1 = nullptr; // takes the focus after a typed key
    QLabel* LabelServis = nullptr;
    QLabel* ONLN_ind = nullptr;
    QTableWidget* SG1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // troubles
    QPushButton* BitBtn2 = nullptr; // clock
    QPushButton* BitBtn3 = nullptr; // close
    QPushButton* Button2 = nullptr; // details
    QFrame* PanelWe = nullptr;
    QFrame* PanelStr = nullptr;
    QFrame* PanelWy = nullptr;
    QTimer* TimerLED = nullptr;
    QTimer* Timer1 = nullptr;

    // The palette's or a fixed colour.
    QColor Colour(KeypadColour c) const;

    // The width the window's title needs in the window manager's title bar
    // (WindowWidthForTitle).
    int CaptionWidth(const QString& caption) const;
    // The narrow keypad's width with the title shown now: the body's width,
    // or more when the title or a control of the body needs it.
    int NarrowWidth(int bodyWidth) const;
    // The width that shows the detail panels whole: the designed width, or
    // more when the panels had to grow for their texts.
    int WideWidth(int designedWidth) const;

    // Mouse on a key shape.
    void ZShape26MouseDown(TZShape* key);
    void ZShape26MouseUp(TZShape* key);

protected:
    // Key preview: true when the key was used (it goes no further).
    virtual bool FormKeyDown(int key) = 0;
    virtual bool FormKeyPress(QChar c) = 0;
    // A key shape pressed with the mouse (after it turned silver).
    virtual void KeyClicked(int code) = 0;
    // The window's own show and close (not the restore of a minimised one).
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A detail panel shows only when the window is wide enough to hold it
    // whole: a narrow view widened for a long title shows none of its edge.
    void resizeEvent(QResizeEvent* event) override;
    // Keys the key preview left pass; Escape runs the close button.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void FormDblClick() = 0;

    // Sets the title; a window narrower than the title needs grows to it
    // (the window manager would cut it).
    void ShowCaption(const QString& caption);

    // Builders for the subclasses.
    // A white label of the LED panel in a small font of the given size.
    QLabel* MakeLedLabel(const QString& name, const QString& text, const QRect& geometry, qreal pointSize);
    // A label of the LED panel and the LEDs it names (side by side).
    struct LedGroup {
        QLabel* label;
        std::vector<TZShape*> leds;
    };
    // Spreads one row of labelled LEDs across the LED panel: each group gets
    // a slot as wide as its label's text or its LEDs, whichever is wider, and
    // the room left over is shared out evenly; the LEDs keep their spacing
    // and stand centred over their label. When the texts do not fit side by
    // side with a gap between each two, their font is made smaller in half-
    // point steps (to 4.5 points at the least).
    void SpreadLedRow(const std::vector<LedGroup>& row);
    TZShape* MakeShape(QWidget* parent, const QString& name, TZShapeType shape, const QRect& geometry,
                       const QString& text = QString(), bool bold = false);
    QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
    // An LED: a round shape on the LED panel, dark, its mask in its Tag.
    TZShape* MakeLed(const QString& name, const QRect& geometry, const QString& text = QString());
    // A detail indicator: an ellipse in button face, black pen and font,
    // its text centred and shown, its hint shown.
    TZShape* MakeDetail(QWidget* panel, const QRect& geometry, const QString& text, bool bold);
    QFrame* MakePanel(const QString& name, const QRect& geometry);
    // Detail indicators: count columns of rows shapes on a panel, placed by
    // at(column 1.., row 0..); row 0 is the head with its text.
    using DetailPlace = std::function<QRect(int column, int row)>;
    std::vector<std::vector<TZShape*>> BuildDetailColumns(QWidget* panel, int count, int rows, const DetailPlace& at,
                                                          const std::function<QString(int column)>& headText,
                                                          bool boldHead);
    // Row labels named prefix + number from firstNumber, texts from the
    // string table, placed by at(row 0..).
    std::vector<QLabel*> BuildRowLabels(QWidget* panel, const QString& prefix, int firstNumber,
                                        const std::vector<int>& textIds, const std::function<QRect(int row)>& at);
    // Detail columns stand right of their row labels, which were placed for
    // a smaller font: moves the columns right as far as the labels' texts
    // need, with a gap before every indicator beside a label, and widens the
    // labels that need it. Returns how far the columns moved (0 when the
    // designed places leave the room).
    static int MakeRoomForLabels(const std::vector<QLabel*>& labels, const std::vector<std::vector<TZShape*>>& columns);
    // Widens a label that is narrower than its text.
    static void FitLabelToText(QLabel* label);
    // Widens the output labels (and their panel by as much) to the widest of
    // the texts they may show.
    static void FitOutputLabels(const std::vector<QLabel*>& labels, const QStringList& texts, QFrame* panel);
    // Hints: every shape of a column gets the name.
    static void SetColumnHints(const std::vector<std::vector<TZShape*>>& columns,
                               const std::function<QString(int column)>& name);
    // The detail tick's painting of input and zone columns from their views;
    // the row labels take the colours lit in their rows.
    void PaintInputColumns(const std::vector<std::vector<TZShape*>>& columns, const std::vector<InputColumnView>& views,
                           const std::vector<QLabel*>& labels);
    void PaintZoneColumns(const std::vector<std::vector<TZShape*>>& columns, const std::vector<ZoneColumnView>& views,
                          const std::vector<QLabel*>& labels);
    // The outputs of a detail tick: each from its byte and the colour its
    // shape shows now (kept in colours).
    void PaintOutputs(const std::vector<TZShape*>& shapes, const std::vector<QLabel*>& labels,
                      const std::vector<uint8_t>& bytes, uint8_t onBit, bool online,
                      std::vector<KeypadColour>& colours);
    // The keys (rows 30 pixels apart from keysTop), the pending-keys edit
    // above them, the service label, and the four buttons in two rows from
    // buttonsTop. Two buttons of a row share the body's width: halves when
    // both texts fit in one, else each as wide as its text needs.
    void BuildKeypadBody(int keysTop, int buttonsTop);
    void PlaceButtonRow(QPushButton* left, QPushButton* right, int y);
    void SetPendingKeys(const QString& text);
    // An LED's brush for the phase: its colour when its mask has the phase's
    // bit, else the LED panel's black.
    void PaintLed(TZShape* led, const QColor& lit, uint8_t phase);
    // The colours of a detail column: grey when asked, else the head and rows.
    void PaintColumn(const std::vector<TZShape*>& column, bool grey, bool greyFont, KeypadColour head,
                     const KeypadColour* rows, int rowCount);
    void SetLabelColour(QLabel* label, KeypadColour c);
    void SetOutputText(QLabel* label, const QString& text, KeypadColour background, KeypadColour textColour);
    // The LED tick's phase (kept in the timer's tag).
    uint8_t StepLedPhase();
    void ShowIndicator(const QString& caption);
    template <size_t Columns>
    void ShowDiagnostics(const std::array<std::array<QString, 16>, Columns>& cells)
    {
        for (size_t c = 0; c < Columns; ++c)
            for (int r = 0; r < 16; ++r) SetGridCell(int(c), r, cells[c][size_t(r)]);
    }
    void SetGridCell(int column, int row, const QString& text);
    void InstallKeyPreview();

private:
    std::array<TZShape*, 12> keys_{};
    int ledPhase_ = 0;
};

} // namespace zel
