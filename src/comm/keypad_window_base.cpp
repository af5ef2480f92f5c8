/*
 * Builds and runs what the keypad windows share: the LED panel, the twelve keys, the buttons, the
 * detail columns and the diagnostic grid. The constructor makes the panel, the grid and the two
 * timers; BuildKeypadBody() adds keys and buttons, and InstallKeyPreview() has to follow once the
 * controls exist. Clicked keys go to KeyClicked(), typed ones first to FormKeyDown() and then to
 * FormKeyPress(). The paint methods take ready views, and the setters under them skip a value that
 * is already shown. Showing and hiding the window lead to FormShow() and FormClose().
 */
#include "comm/keypad_window_base.h"

#include "core/string_table.h"
#include "core/typed_keys.h"
#include "core/text_room.h"
#include "platform/precise_timer.h"
#include "platform/screen.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace zel {

namespace {

// Where the twelve keys sit: three columns of four rows, "*" "0" "#" last.
struct KeyPlace {
    // The code is not the position: the tenth key, "*", has code 11 and the last, "#", has 10. The
    // code becomes the key's Tag and its index in keys_.
    int code;
    const char* text;
};
constexpr KeyPlace kKeys[12] = {{1, "1"}, {2, "2"}, {3, "3"},  {4, "4"}, {5, "5"},  {6, "6"},
                                {7, "7"}, {8, "8"}, {9, "9"},  {11, "*"}, {0, "0"}, {10, "#"}};
constexpr int kKeyWidth = 40, kKeyHeight = 26;
constexpr int kBodyWidth = 204;
constexpr int kGridTop = 345;
// Right of the body's controls and of the detail panels.
constexpr int kBodyMargin = 4;
constexpr int kPanelMargin = 4;
// The LED panel's labels: the margin at its ends, the least gap between two
// labels and the smallest font they are made.
constexpr int kLedRowMargin = 4;
constexpr int kLedLabelGap = 4;
constexpr qreal kSmallestLedText = 4.5;
// Between a row label's text and the first indicator of its row.
constexpr int kRowLabelGap = 3;

} // namespace

TKeypadWindow::TKeypadWindow(const QString& objectName, int sg1Columns, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    LedPanel = new QFrame(this);
    LedPanel->setObjectName(QStringLiteral("PanelLed"));
    // A child frame does not fill itself with its Window colour unless this is set, so the black
    // panel depends on it.
    LedPanel->setAutoFillBackground(true);
    QPalette black = LedPanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    LedPanel->setPalette(black);
    LedPanel->setGeometry(6, 6, kBodyWidth - 12, 72);

    SG1 = new QTableWidget(16, sg1Columns, this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont courier(QStringLiteral("Courier"), 9, QFont::Bold);
    courier.setStyleHint(QFont::Monospace);
    SG1->setFont(courier);
    SG1->setColumnWidth(0, 22);
    for (int c = 1; c < sg1Columns; ++c) SG1->setColumnWidth(c, 100);
    for (int r = 0; r < 16; ++r) SG1->setRowHeight(r, 14);
    // The first column is 22 wide and the others 100, so three columns give 22 + 200 + 4 = 226 by
    // 16 * 14 + 4 = 228.
    SG1->setGeometry(4, kGridTop, 22 + 100 * (sg1Columns - 1) + 4, 16 * 14 + 4);

    TimerLED = NewPreciseTimer(this, QStringLiteral("TimerLED"), kLedTickMs);
    Timer1 = NewPreciseTimer(this, QStringLiteral("Timer1"), kDetailTickMs);
}

int TKeypadWindow::CaptionWidth(const QString& caption) const { return WindowWidthForTitle(*this, caption); }

int TKeypadWindow::NarrowWidth(int bodyWidth) const
{
    // The body's controls: every child but the detail panels and the
    // diagnostic grid, which lie beside and below it.
    int body = bodyWidth;
    // Only direct children are measured, as deeper ones have coordinates within their own parent;
    // child windows are left out because theirs are screen positions. Hidden controls count too,
    // so the width still fits when one of them appears.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == PanelWe || w == PanelStr || w == PanelWy || w == SG1 || w->isWindow()) continue;
        body = std::max(body, w->geometry().right() + 1 + kBodyMargin);
    }
    return std::max(body, CaptionWidth(windowTitle()));
}

int TKeypadWindow::WideWidth(int designedWidth) const
{
    int right = 0;
    // A null panel is skipped, so a window can do with fewer than the three.
    for (QFrame* panel : {PanelWe, PanelStr, PanelWy})
        if (panel) right = std::max(right, panel->geometry().right() + 1);
    return std::max({designedWidth, right + kPanelMargin, CaptionWidth(windowTitle())});
}

void TKeypadWindow::ShowCaption(const QString& caption)
{
    if (windowTitle() != caption) setWindowTitle(caption);
    // Widens the window for a longer caption but does not narrow it for a shorter one:
    // resizeEvent() would hide detail panels that no longer fit.
    const int need = CaptionWidth(caption);
    if (width() < need) resize(need, height());
}

QColor TKeypadWindow::Colour(KeypadColour c) const
{
    switch (c) {
    // The two button colours follow the window's palette; the others are fixed.
    case KeypadColour::ButtonFace: return palette().color(QPalette::Button);
    case KeypadColour::ButtonShadow: return palette().color(QPalette::Dark);
    case KeypadColour::Black: return Qt::black;
    case KeypadColour::White: return Qt::white;
    case KeypadColour::Aqua: return QColor(0, 255, 255);
    case KeypadColour::Lime: return QColor(0, 255, 0);
    case KeypadColour::Green: return QColor(0, 128, 0);
    case KeypadColour::Red: return QColor(255, 0, 0);
    case KeypadColour::Fuchsia: return QColor(255, 0, 255);
    case KeypadColour::Blue: return QColor(0, 0, 255);
    case KeypadColour::Olive: return QColor(128, 128, 0);
    case KeypadColour::Maroon: return QColor(128, 0, 0);
    case KeypadColour::Purple: return QColor(128, 0, 128);
    case KeypadColour::Yellow: return QColor(255, 255, 0);
    }
    return Qt::black;
}

TZShape* TKeypadWindow::MakeShape(QWidget* parent, const QString& name, TZShapeType shape, const QRect& geometry,
                                  const QString& text, bool bold)
{
    auto* s = new TZShape(parent);
    if (!name.isEmpty()) s->setObjectName(name);
    s->SetShape(shape);
    s->setGeometry(geometry);
    // Without a text the font and the text flags stay as the shape was made. The weight is set
    // before the centring, because it changes the width of the text.
    if (!text.isEmpty()) {
        QFont f = s->font();
        f.setBold(bold);
        s->setFont(f);
        s->SetText(text);
        s->SetShowText(true);
        s->SetCenteredText(true);
    }
    return s;
}

QLabel* TKeypadWindow::MakeLedLabel(const QString& name, const QString& text, const QRect& geometry, qreal pointSize)
{
    QLabel* l = MakeLabel(LedPanel, name, text, geometry);
    // Undoes the fill MakeLabel() sets, so the black panel shows behind the white text.
    l->setAutoFillBackground(false);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Gives each label a slot that holds its text and its LEDs, shares the leftover width evenly and
// centres the LEDs in their slot. The slots are measured with the first label's font, which
// shrinks until the row fits and is then given to the whole row. The panel must have its final
// width by now; y positions and heights stay.
void TKeypadWindow::SpreadLedRow(const std::vector<LedGroup>& row)
{
    if (row.empty()) return;
    const int n = int(row.size());
    const int room = LedPanel->width() - 2 * kLedRowMargin;
    // Distance from the leftmost LED edge to the rightmost, so a group's LEDs need not be in
    // order; 0 for a label without LEDs.
    const auto span = [](const LedGroup& g) {
        if (g.leds.empty()) return 0;
        int left = g.leds.front()->x(), right = left;
        for (TZShape* led : g.leds) {
            left = std::min(left, led->x());
            right = std::max(right, led->geometry().right() + 1);
        }
        return right - left;
    };
    QFont font = row.front().label->font();
    std::vector<int> need(static_cast<size_t>(n), 0);
    int total = 0;
    for (;;) {
        const QFontMetrics fm(font);
        total = kLedLabelGap * (n - 1);
        for (int i = 0; i < n; ++i) {
            need[size_t(i)] = std::max(fm.horizontalAdvance(row[size_t(i)].label->text()) + 1, span(row[size_t(i)]));
            total += need[size_t(i)];
        }
        // The loop ends in any case: the size drops by 0.5 a pass and is held at the smallest,
        // where the second test stops it. LED widths do not shrink with the font, so the row can
        // still be too wide then.
        if (total <= room || font.pointSizeF() <= kSmallestLedText) break;
        font.setPointSizeF(std::max(font.pointSizeF() - 0.5, kSmallestLedText));
    }
    // Texts wider than the panel even so: every slot narrowed alike.
    if (total > room) {
        // The gaps keep their size and only the slots shrink. In a panel 192 wide with three
        // labels, room is 184 and fit 176; if the slots add up to 200, one of 50 becomes 50 * 176
        // / 200 = 44. The division rounds down, so the new total does not exceed room.
        const int texts = total - kLedLabelGap * (n - 1), fit = room - kLedLabelGap * (n - 1);
        total = kLedLabelGap * (n - 1);
        for (int& w : need) {
            w = w * fit / texts;
            total += w;
        }
    }
    // With 26 pixels left over and three labels, each slot gets 8 more, and half of the last 2
    // moves the row's start from 4 to 5.
    const int extra = (room - total) / n;
    int x = kLedRowMargin + (room - total - extra * n) / 2;
    for (int i = 0; i < n; ++i) {
        const LedGroup& g = row[size_t(i)];
        const int slot = need[size_t(i)] + extra;
        g.label->setFont(font);
        g.label->setGeometry(x, g.label->y(), slot, g.label->height());
        if (!g.leds.empty()) {
            int left = g.leds.front()->x();
            for (TZShape* led : g.leds) left = std::min(left, led->x());
            // One shift for the whole group, so its LEDs keep their distances from each other.
            const int shift = x + (slot - span(g)) / 2 - left;
            for (TZShape* led : g.leds) led->move(led->x() + shift, led->y());
        }
        x += slot + kLedLabelGap;
    }
}

// Moves all columns right by one common amount, the largest that a label needs, so the indicators
// stay aligned; returns that amount, 0 when there was room. The need comes from the label's text,
// not its present width: a label at x = 4 with a text 60 wide asks for 4 + 60 + 1 + 3 = 68, so an
// indicator beside it at x = 60 gives a shift of 8.
int TKeypadWindow::MakeRoomForLabels(const std::vector<QLabel*>& labels,
                                     const std::vector<std::vector<TZShape*>>& columns)
{
    int shift = 0;
    for (const QLabel* l : labels) {
        const int right = l->x() + l->fontMetrics().horizontalAdvance(l->text()) + 1 + kRowLabelGap;
        for (const auto& column : columns)
            for (const TZShape* s : column) {
                // True when the two overlap in height. An indicator beside no label asks for no
                // room, but it still moves with its column.
                const bool beside = s->y() <= l->geometry().bottom() && s->geometry().bottom() >= l->y();
                if (beside) shift = std::max(shift, right - s->x());
            }
    }
    if (shift > 0)
        for (const auto& column : columns)
            for (TZShape* s : column) s->move(s->x() + shift, s->y());
    for (QLabel* l : labels) FitLabelToText(l);
    return shift;
}

void TKeypadWindow::FitLabelToText(QLabel* label)
{
    const int need = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    if (label->width() < need) label->resize(need, label->height());
}

// Widens the labels to the widest of the given texts and the panel by the same amount, so a later
// change among these texts needs no new layout. Font and width are read from the first label only,
// so the labels should be alike. A second call with the same texts finds nothing to add.
void TKeypadWindow::FitOutputLabels(const std::vector<QLabel*>& labels, const QStringList& texts, QFrame* panel)
{
    if (labels.empty()) return;
    int need = 0;
    for (const QString& t : texts) need = std::max(need, labels.front()->fontMetrics().horizontalAdvance(t) + 1);
    const int grow = need - labels.front()->width();
    if (grow <= 0) return;
    for (QLabel* l : labels) l->resize(l->width() + grow, l->height());
    panel->resize(panel->width() + grow, panel->height());
}

QLabel* TKeypadWindow::MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    // SetLabelColour() changes the Window colour, which a label paints only with this set.
    l->setAutoFillBackground(true);
    return l;
}

TZShape* TKeypadWindow::MakeLed(const QString& name, const QRect& geometry, const QString& text)
{
    TZShape* led = MakeShape(LedPanel, name, stEllipse, geometry, text);
    if (!text.isEmpty()) {
        QFont f = led->font();
        f.setPointSize(6);
        led->setFont(f);
        led->SetTextColor(Qt::white);
    }
    led->SetPenColor(QColor(64, 64, 64));
    // Starts dark: black is also what PaintLed() gives an unlit LED.
    led->SetBrushColor(Qt::black);
    return led;
}

TZShape* TKeypadWindow::MakeDetail(QWidget* panel, const QRect& geometry, const QString& text, bool bold)
{
    TZShape* d = MakeShape(panel, QString(), stEllipse, geometry, text, bold);
    d->SetBrushColor(Colour(KeypadColour::ButtonFace));
    d->SetPenColor(Qt::black);
    return d;
}

QFrame* TKeypadWindow::MakePanel(const QString& name, const QRect& geometry)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(geometry);
    return panel;
}

// Both callbacks get column numbers from 1, while the result is indexed from 0. Row 0 is the head
// and alone has a text; PaintColumn() relies on the head coming first.
std::vector<std::vector<TZShape*>> TKeypadWindow::BuildDetailColumns(QWidget* panel, int count, int rows,
                                                                     const DetailPlace& at,
                                                                     const std::function<QString(int)>& headText,
                                                                     bool boldHead)
{
    std::vector<std::vector<TZShape*>> columns(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n)
        for (int j = 0; j < rows; ++j)
            columns[size_t(n - 1)].push_back(MakeDetail(panel, at(n, j), j == 0 ? headText(n) : QString(), boldHead));
    return columns;
}

std::vector<QLabel*> TKeypadWindow::BuildRowLabels(QWidget* panel, const QString& prefix, int firstNumber,
                                                   const std::vector<int>& textIds,
                                                   const std::function<QRect(int)>& at)
{
    std::vector<QLabel*> labels;
    // The names count up from firstNumber while at() gets the row from 0: a prefix "L" with 12
    // names the first two labels L12 and L13.
    for (int r = 0; r < int(textIds.size()); ++r)
        labels.push_back(MakeLabel(panel, prefix + QString::number(firstNumber + r), LoadStr(textIds[size_t(r)]), at(r)));
    return labels;
}

void TKeypadWindow::SetColumnHints(const std::vector<std::vector<TZShape*>>& columns,
                                   const std::function<QString(int)>& name)
{
    for (size_t n = 0; n < columns.size(); ++n) {
        // Asked once per column, by a number from 1, and set on the head and the rows alike.
        const QString hint = name(int(n) + 1);
        for (TZShape* s : columns[n]) s->setToolTip(hint);
    }
}

void TKeypadWindow::PaintInputColumns(const std::vector<std::vector<TZShape*>>& columns,
                                      const std::vector<InputColumnView>& views, const std::vector<QLabel*>& labels)
{
    // One colour for each row label, gathered over the columns that are not grey. It starts from
    // the face colour at each call, so nothing is carried over from the last painting.
    std::array<KeypadColour, 5> lit;
    lit.fill(KeypadColour::ButtonFace);
    for (size_t n = 0; n < columns.size() && n < views.size(); ++n) {
        const InputColumnView& v = views[n];
        PaintColumn(columns[n], v.grey, v.greyFont, v.head, v.rows.data(), int(v.rows.size()));
        if (!v.grey) MergeRowColours(lit, v.rows);
    }
    for (size_t r = 0; r < labels.size() && r < lit.size(); ++r) SetLabelColour(labels[r], lit[r]);
}

void TKeypadWindow::PaintZoneColumns(const std::vector<std::vector<TZShape*>>& columns,
                                     const std::vector<ZoneColumnView>& views, const std::vector<QLabel*>& labels)
{
    std::array<KeypadColour, 8> lit;
    lit.fill(KeypadColour::ButtonFace);
    for (size_t j = 0; j < columns.size() && j < views.size(); ++j) {
        const ZoneColumnView& v = views[j];
        PaintColumn(columns[j], false, false, v.head, v.rows.data(), int(v.rows.size()));
        // A zone without inputs is drawn grey, its head not bold.
        const QColor ink = v.bold ? QColor(Qt::black) : Colour(KeypadColour::ButtonShadow);
        // Has to come after PaintColumn(), which sets pen and text to black.
        for (TZShape* s : columns[j]) {
            s->SetPenColor(ink);
            s->SetTextColor(ink);
        }
        // front() needs an element, so a column must have at least its head.
        TZShape* head = columns[j].front();
        if (head->font().bold() != v.bold) {
            QFont f = head->font();
            f.setBold(v.bold);
            head->setFont(f);
        }
        MergeRowColours(lit, v.rows);
    }
    for (size_t r = 0; r < labels.size() && r < lit.size(); ++r) SetLabelColour(labels[r], lit[r]);
}

// The caller keeps colours between calls: OutputDetail() is given the colour last stored for an
// output, and its answer replaces it. The resize fills only entries that are new, so earlier
// colours survive. labels must be at least as long as the outputs painted, since only shapes and
// bytes limit the loop.
void TKeypadWindow::PaintOutputs(const std::vector<TZShape*>& shapes, const std::vector<QLabel*>& labels,
                                 const std::vector<uint8_t>& bytes, uint8_t onBit, bool online,
                                 std::vector<KeypadColour>& colours)
{
    colours.resize(shapes.size(), KeypadColour::ButtonFace);
    for (size_t k = 0; k < shapes.size() && k < bytes.size(); ++k) {
        const OutputView o = OutputDetail(bytes[k], onBit, colours[k], online);
        colours[k] = o.shape;
        shapes[k]->SetBrushColor(Colour(o.shape));
        shapes[k]->SetPenColor(online ? QColor(Qt::black) : Colour(KeypadColour::ButtonShadow));
        SetOutputText(labels[k], o.text, o.labelBackground, KeypadColour::Black);
    }
}

void TKeypadWindow::BuildKeypadBody(int keysTop, int buttonsTop)
{
    E5 = new QLineEdit(this);
    E5->setObjectName(QStringLiteral("E5"));
    E5->setEchoMode(QLineEdit::Password);
    E5->setFrame(false);
    // Disabled, so it cannot take the focus; its text comes from SetPendingKeys().
    E5->setEnabled(false);
    E5->setGeometry(20, keysTop - 26, kBodyWidth - 40, 20);
    for (int i = 0; i < 12; ++i) {
        // Position 9, the "*", gives column 0 and row 3. The columns start at 20, 82 and 144, so
        // the last one ends at 184 and leaves the same 20 on the right.
        const int col = i % 3, row = i / 3;
        const QRect at(20 + 62 * col, keysTop + 30 * row, kKeyWidth, kKeyHeight);
        QFont f = font();
        f.setPointSize(11);
        TZShape* key = MakeShape(this, QStringLiteral("ZShape%1").arg(26 + i), stEllipse, at,
                                 QString::fromLatin1(kKeys[i].text), true);
        key->setFont(f);
        // MakeShape() left the centring on, and SetCenteredText(true) would return early.
        // Switching it off first makes the offsets be computed again with the new font.
        key->SetCenteredText(false);
        key->SetCenteredText(true);
        key->Tag = kKeys[i].code;
        key->SetBrushColor(Qt::white);
        // Indexed by code, not by position, so keys_ needs room for the codes 0 to 11.
        keys_[size_t(kKeys[i].code)] = key;
        connect(key, &TZShape::MouseDown, this, &TKeypadWindow::ZShape26MouseDown);
        connect(key, &TZShape::MouseUp, this, &TKeypadWindow::ZShape26MouseUp);
    }
    const auto button = [&](QPushButton*& b, const char* name, int text) {
        b = new QPushButton(LoadStr(text), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are otherwise auto-default, and Enter could click one of them.
        b->setAutoDefault(false);
    };
    button(BitBtn1, "BitBtn1", 64524); // "A&warie"
    button(BitBtn2, "BitBtn2", 64525); // "   &Zegar  "
    button(Button2, "Button2", 64527); // "&Szczegóły"
    button(BitBtn3, "BitBtn3", 64526); // "Zam&knij"
    PlaceButtonRow(BitBtn1, BitBtn2, buttonsTop);
    PlaceButtonRow(Button2, BitBtn3, buttonsTop + 27);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(kBodyWidth - 26, keysTop - 26, 18, 20);
    LabelServis = MakeLabel(this, QStringLiteral("LabelServis"), LoadStr(64537), QRect(8, keysTop - 46, 80, 16));
    LabelServis->setAutoFillBackground(false);
    LabelServis->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabelServis->hide();
}

// Both buttons take half the row when their texts fit; otherwise each keeps its text's width and
// they share what is left. The row has 204 - 16 - 4 = 184 pixels, so a half is 92; texts needing
// 110 and 60 leave 14, which gives 117 and 67. If even the sum is too wide, the row runs past the
// body, and NarrowWidth() counts that in.
void TKeypadWindow::PlaceButtonRow(QPushButton* left, QPushButton* right, int y)
{
    constexpr int kLeft = 8, kGap = 4;
    const int room = kBodyWidth - 2 * kLeft - kGap;
    int a = ButtonWidthForText(*left), b = ButtonWidthForText(*right);
    if (a <= room / 2 && b <= room / 2) {
        a = b = room / 2;
    } else if (a + b <= room) {
        const int extra = room - a - b;
        a += extra / 2;
        b = room - a;
    }
    left->setGeometry(kLeft, y, a, 24);
    right->setGeometry(kLeft + a + kGap, y, b, 24);
}

void TKeypadWindow::InstallKeyPreview()
{
    // Reaches the controls that exist now, at any depth. One made later would get its keys before
    // the handlers do, so this call belongs after the last control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TKeypadWindow::SetPendingKeys(const QString& text)
{
    if (E5->text() != text) E5->setText(text);
}

void TKeypadWindow::PaintLed(TZShape* led, const QColor& lit, uint8_t phase)
{
    // Tag is the blink mask here, and only its low 8 bits are used.
    led->SetBrushColor(LedLit(uint8_t(led->Tag), phase) ? lit : QColor(Qt::black));
}

// Shape 0 takes the head colour and shape j takes rows[j - 1]; when there are fewer rows than
// that, the remaining shapes get the face colour. A grey column ignores head and rows.
void TKeypadWindow::PaintColumn(const std::vector<TZShape*>& column, bool grey, bool greyFont, KeypadColour head,
                                const KeypadColour* rows, int rowCount)
{
    const QColor face = Colour(KeypadColour::ButtonFace), shadow = Colour(KeypadColour::ButtonShadow);
    for (size_t j = 0; j < column.size(); ++j) {
        TZShape* s = column[j];
        if (grey) {
            s->SetBrushColor(face);
            s->SetPenColor(shadow);
            s->SetTextColor(greyFont ? shadow : QColor(Qt::black));
            continue;
        }
        const KeypadColour c = j == 0 ? head : (int(j) - 1 < rowCount ? rows[j - 1] : KeypadColour::ButtonFace);
        s->SetBrushColor(Colour(c));
        s->SetPenColor(Qt::black);
        s->SetTextColor(Qt::black);
    }
}

void TKeypadWindow::SetLabelColour(QLabel* label, KeypadColour c)
{
    QPalette p = label->palette();
    const QColor colour = Colour(c);
    // Setting a palette makes the label repaint, so an unchanged colour ends here.
    if (p.color(QPalette::Window) == colour) return;
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

void TKeypadWindow::SetOutputText(QLabel* label, const QString& text, KeypadColour background, KeypadColour textColour)
{
    SetLabelColour(label, background);
    // Read after SetLabelColour(): a copy taken before it would put the old background back.
    QPalette p = label->palette();
    if (p.color(QPalette::WindowText) != Colour(textColour)) {
        p.setColor(QPalette::WindowText, Colour(textColour));
        label->setPalette(p);
    }
    if (label->text() != text) label->setText(text);
}

uint8_t TKeypadWindow::StepLedPhase()
{
    // Advances first and returns the new phase. One call should serve all LEDs of a tick, or they
    // would blink out of step.
    ledPhase_ = NextLedPhase(ledPhase_);
    return uint8_t(ledPhase_);
}

void TKeypadWindow::ShowIndicator(const QString& caption)
{
    if (ONLN_ind->text() != caption) ONLN_ind->setText(caption);
}

void TKeypadWindow::SetGridCell(int column, int row, const QString& text)
{
    QTableWidgetItem* item = SG1->item(row, column);
    // A cell gets an item only when it is first given a text, and the table then owns it. The
    // table's calls take the row first, this method the column.
    if (!item) {
        if (text.isEmpty()) return;
        SG1->setItem(row, column, new QTableWidgetItem(text));
        return;
    }
    if (item->text() != text) item->setText(text);
}

void TKeypadWindow::ZShape26MouseDown(TZShape* key)
{
    // Stays grey until ZShape26MouseUp() whitens it. The setter only schedules the paint, so the
    // grey appears once control is back in the event loop.
    key->SetBrushColor(QColor(192, 192, 192));
    KeyClicked(key->Tag);
}

void TKeypadWindow::ZShape26MouseUp(TZShape* key) { key->SetBrushColor(Qt::white); }

void TKeypadWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return; // a window restored, not shown anew
    // Reset before FormShow(), so the blinking starts from the same phase each time the window is
    // opened.
    ledPhase_ = 0;
    FormShow();
}

void TKeypadWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A panel is visible only when it lies wholly inside: one whose last pixel is 309 needs a
    // width of 310. Changing the window's width is thus enough to show or hide the details.
    for (QFrame* panel : {PanelWe, PanelStr, PanelWy})
        if (panel) panel->setVisible(panel->geometry().right() < width());
}

void TKeypadWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising. It must not run
    // FormClose(), just as showEvent() skips FormShow() on the way back.
    if (event->spontaneous()) return;
    FormClose();
}

void TKeypadWindow::keyPressEvent(QKeyEvent* event)
{
    // A handler that returns true ends the event, so FormKeyPress() is asked only about keys that
    // FormKeyDown() left.
    if (FormKeyDown(event->key())) return;
    if (const QChar c = TypedCharacter(*event); !c.isNull() && FormKeyPress(c)) return;
    // Escape is the close button's: the dialog's own rejection would hide
    // the window and end the on-line mode without the close button's
    // question or its return to the session window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && BitBtn3) {
        BitBtn3->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TKeypadWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Also reached by a double click on a TZShape, whose base handler ignores the event and so
    // passes it on to the parent.
    FormDblClick();
    QDialog::mouseDoubleClickEvent(event);
}

bool TKeypadWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Sees a child's key before the child does, so the keypad works whichever control has the
    // focus; returning true keeps the key from the child. A key that neither handler takes goes
    // on, and if the child ignores it, it reaches keyPressEvent(), where both are asked again. A
    // handler should therefore change nothing when it returns false.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key())) return true;
        if (const QChar c = TypedCharacter(*key); !c.isNull() && FormKeyPress(c)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zel
