/*
 * Shows one of two sets of controls in a fixed-size tool window, for the keypad image that Tag
 * names. Both sets are made once, in the constructor. Each showing reads the style from the image,
 * hides the other set, fills the grids and then sizes and centres the window. Tag must therefore
 * be set before the dialog is shown. The OK button is placed by the resize handler alone, at a
 * fixed distance from the bottom right corner.
 */
#include "editors/halk/lcd_input_dialog.h"

#include "core/window_tools.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "editors/halk/lcd_keypad_protocol.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace zel {

TFormLcdWe* FormLcdWe = nullptr;

namespace {

// Least sizes of the two styles; LayOut starts from them and only grows.
constexpr int kKeypadStyleWidth = 348;
constexpr int kKeypadStyleHeight = 341;
constexpr int kPanel1Width = 230;
constexpr int kPanel1Height = 250;
constexpr int kStateSymbolsLeft = 220;
// OK's place from the window's right and bottom edges.
constexpr int kButtonRight = 113;
constexpr int kButtonBottom = 60;

// Zone-state message mode 2 of byte 216: the panel-style input display.
constexpr int kPanelStyleMode = 2;

QLabel* Label(const char* name, const QString& text, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

TStringGrid* Grid(const char* name, int cols, int rows, int fixedCols, std::initializer_list<int> widths,
                  QWidget* parent, int x, int y)
{
    auto* g = new TStringGrid(cols, rows, fixedCols, 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetColWidths(widths);
    g->FitToCells();
    g->move(x, y);
    return g;
}

} // namespace

TFormLcdWe::TFormLcdWe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLcdWe"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // F1: the topic of the style shown (set again at every showing).
    InstallHelpKey(this, 1022);
    FormCreate();
}

// Makes the controls of both styles. Those of the panel style are children of Panel1, so showing
// or hiding it switches them together and grid3 and grid4 need no members.
void TFormLcdWe::FormCreate()
{
    // Keypad style.
    static1_ = Label("StaticText1", QStringLiteral("Wybór wejść:"), this, 8, 4);
    grid1_ = Grid("StringGrid1", 5, 17, 1, {130, 18, 18, 18, 18}, this, 8, 22);
    grid1_->SetCells(0, 0, QStringLiteral("      ") + QStringLiteral("Dla strefy:"));
    for (int z = 1; z <= 4; ++z) grid1_->SetCells(z, 0, u' ' + QString::number(z));
    static2_ = Label("StaticText2", QStringLiteral("Symbol stanu wejścia:"), this, kStateSymbolsLeft, 4);
    grid2_ = Grid("StringGrid2", 2, 7, 1, {96, 20}, this, kStateSymbolsLeft, 22);
    grid2_->SetCells(0, 0, QStringLiteral("Stan wejścia"));
    const QStringList states = LcdInputStateNames();
    for (int r = 1; r <= 6; ++r) grid2_->SetCells(0, r, states[r - 1]);

    // Panel style.
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->move(0, 0);
    Label("StaticText3", QStringLiteral("Ograniczenie ilości wyśw. wejść"), panel1_, 8, 4);
    TStringGrid* grid3 = Grid("StringGrid3", 2, 5, 1, {160, 30}, panel1_, 8, 22);
    grid3->SetCells(0, 0, QStringLiteral("Dla strefy:"));
    Label("StaticText4", QStringLiteral("Symbol stanu wejścia:"), panel1_, 8, 124);
    TStringGrid* grid4 = Grid("StringGrid4", 2, 2, 0, {30, 30}, panel1_, 8, 142);
    grid4->SetCells(0, 0, QStringLiteral(" 0"));
    grid4->SetCells(1, 0, QStringLiteral(" 1"));

    bitBtn1_ = new QPushButton(QStringLiteral("OK"), this);
    bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
    bitBtn1_->resize(75, 25);
    connect(bitBtn1_, &QPushButton::clicked, this, &QDialog::accept);

    // The callback reads Tag each time it is called, so one binder serves whichever keypad the
    // opener chose.
    binder_ = new FieldBinder(this, {}, LcdInputDisplayGrids([this] { return Tag; }));
}

void TFormLcdWe::FormShow()
{
    // The mode is in the two lowest bits: a byte of 0x0E gives 2 and the panel style, while 0, 1
    // and 3 give the keypad style.
    panelStyle_ = (LcdImageByte(Tag, LcdOptionsOffset) & 3) == kPanelStyleMode;
    // Visibility is settled before LayOut, which measures only controls that are not hidden.
    panel1_->setVisible(panelStyle_);
    for (QWidget* w : {static_cast<QWidget*>(grid1_), static_cast<QWidget*>(grid2_), static_cast<QWidget*>(static1_),
                       static_cast<QWidget*>(static2_)})
        w->setVisible(!panelStyle_);
    setProperty("HelpContext", panelStyle_ ? 1024 : 1022);
    binder_->Fill();
    LayOut();
    // Needs the final size from LayOut. A 348 x 341 window has its centre at (173, 170), so a
    // screen centre of (959, 519) puts its corner at (786, 349).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormLcdWe::LayOut()
{
    // The designed places and size, moved and widened where the texts (a
    // language module's, in the fonts installed) and the grids fitted to
    // them need more room.
    constexpr int kMargin = 8;
    for (QLabel* l : findChildren<QLabel*>()) l->adjustSize();
    if (!panelStyle_) {
        // The state symbols stand right of the inputs' choice.
        const int x = std::max({kStateSymbolsLeft, static1_->geometry().right() + 1 + kMargin,
                                grid1_->geometry().right() + 1 + kMargin});
        static2_->move(x, static2_->y());
        grid2_->move(x, grid2_->y());
    }
    // What the style shows, each with the margin it keeps right and below.
    QWidget* area = panelStyle_ ? panel1_ : this;
    std::vector<QRect> used;
    // Direct children only, because geometry() is relative to the parent. isHidden() is asked
    // instead of isVisible(), which is also false while the dialog itself is not shown. OK is left
    // out, as its place follows from the result.
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != bitBtn1_ && w != panel1_ && !w->isHidden()) used.push_back(w->geometry().adjusted(0, 0, kMargin, kMargin));
    if (panelStyle_) {
        // The panel holds its controls; OK stands beside or below it.
        QRect held;
        // Uniting with a null rectangle gives the other one, so held starts out as nothing.
        for (const QRect& r : used) held |= r;
        panel1_->resize(held.right() + 1, held.bottom() + 1);
        // Panel1 stands at (0, 0) of the dialog and already includes the margins, so it alone
        // stands for its contents from here on.
        used = {panel1_->geometry()};
    }
    QSize size = panelStyle_ ? QSize(kPanel1Width, kPanel1Height) : QSize(kKeypadStyleWidth, kKeypadStyleHeight);
    for (const QRect& r : used) size = size.expandedTo(QSize(r.right() + 1, r.bottom() + 1));
    // OK stands at the bottom right, below what lies above it.
    const auto button = [&size, this] {
        return QRect(QPoint(size.width() - kButtonRight, size.height() - kButtonBottom), bitBtn1_->size());
    };
    // button() reads the current size, so each test sees the height set by earlier ones. At 348 x
    // 341 OK starts at (235, 281); a control under it with its bottom at 300 makes the height 361
    // and moves OK's top to 301.
    for (const QRect& r : used)
        if (r.intersects(button())) size.setHeight(r.bottom() + 1 + kButtonBottom);
    setFixedSize(size);
}

void TFormLcdWe::showEvent(QShowEvent* e)
{
    // Spontaneous events come from the window system, such as a restore after minimizing, and must
    // not refill or recentre the dialog. FormShow runs before the base handler, so QDialog finds
    // the window already moved and keeps its place.
    if (!e->spontaneous()) FormShow();
    QDialog::showEvent(e);
}

void TFormLcdWe::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Follows the setFixedSize() in LayOut; the same two distances are used there to test for
    // overlap and must stay equal.
    bitBtn1_->move(width() - kButtonRight, height() - kButtonBottom);
}

} // namespace zel
