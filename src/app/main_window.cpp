/*
 * Builds and runs the program's main window: menus, toolbars, MDI area and status strip are
 * created in code, wired to handlers, then given edition names, captions and stored settings. The
 * constructor depends on that order, because the wiring and FormCreate use the widgets and timers
 * made before them. From the first show on, the event dispatcher's aboutToBlock signal drives idle
 * work: the login comes first, later calls go to ApplicationIdle. The flags idleArmed_,
 * idleRequested_, inIdle_, inLogin_ and closing_ keep these calls from nesting or outliving the
 * close. Closing runs through FormClose, which may refuse before it shuts the links and stores the
 * settings.
 */
#include "app/main_window.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/users.h"
#include "app/app_startup.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "app/idle_handler.h"
#include "core/login_dialog.h"
#include "app/splash_window.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/sounds.h"
#include "platform/precise_timer.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

// The first TForm1 constructed registers itself here and its destructor sets this back to null; a
// second window neither replaces nor clears it.
TForm1* Form1 = nullptr;

// ---- TGauge ------------------------------------------------------------------

TGauge::TGauge(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    fore_ = kind == Bar ? QColor(0, 0, 128) : QColor(Qt::black);
    back_ = QColor(Qt::white);
    // The area around the bar or disc takes the palette's button colour. ShStanMouseUp gives G2
    // this same colour back after a press.
    color_ = palette().color(QPalette::Button);
}

// Like the other setters of this class, it stores the value and schedules a repaint even when
// nothing changed. Code that runs often must compare first, as ShowLinkIndicators does.
void TGauge::SetMinValue(int v)
{
    min_ = v;
    update();
}
void TGauge::SetMaxValue(int v)
{
    max_ = v;
    update();
}
// The value is kept as given, even outside min_ to max_; PercentDone clamps it when the gauge is
// painted.
void TGauge::SetProgress(int v)
{
    progress_ = v;
    update();
}
void TGauge::SetText(const QString& t)
{
    text_ = t;
    update();
}
void TGauge::SetForeColor(const QColor& c)
{
    fore_ = c;
    update();
}
void TGauge::SetBackColor(const QColor& c)
{
    back_ = c;
    update();
}
void TGauge::SetColor(const QColor& c)
{
    color_ = c;
    update();
}

int TGauge::PercentDone() const
{
    // An empty or reversed range counts as 0 %, which also keeps the division below from dividing
    // by zero.
    if (max_ <= min_) return 0;
    // The sums are done in 64 bits, since a wide range or the multiplication by 100 can exceed an
    // int. The result is rounded down: 0 to 30 with progress 20 gives 2000 / 30 = 66, while
    // progress 45 is clamped to 30 and gives 100.
    const long long span = (long long)max_ - min_;
    const long long done = std::clamp<long long>((long long)progress_ - min_, 0, span);
    return int(done * 100 / span);
}

// Only a preferred size: BuildPanels fixes the two pies at 22 and 28 pixels and gives the bar a
// minimum height of 14.
QSize TGauge::sizeHint() const { return kind_ == Bar ? QSize(200, 16) : QSize(22, 22); }

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), color_);
    // One pixel more is taken off at the right and bottom, because drawRect with a thin pen paints
    // one pixel beyond the rectangle there. A 200 pixel wide bar gets a 197 pixel rectangle from x
    // = 1, and its frame ends at x = 198, still inside the widget.
    const QRect r = rect().adjusted(1, 1, -2, -2);
    if (kind_ == Bar) {
        p.fillRect(r, back_);
        QRect done = r;
        // Rounded down as well: 197 pixels at 50 % give a done part of 98.
        done.setWidth(r.width() * PercentDone() / 100);
        p.fillRect(done, fore_);
        p.setPen(Qt::gray);
        p.drawRect(r);
        if (!text_.isEmpty()) {
            // The caption in white over the done part, in black over the
            // rest: readable wherever the bar's edge crosses it.
            p.save();
            p.setClipRect(done);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, text_);
            // QRect::right() is left + width - 1, so this clip starts on the pixel after the done
            // part and the two captions meet without gap or overlap. At 0 % done.right() lies one
            // pixel left of r, and the clip covers the whole bar; at 100 % its width is 0.
            p.setClipRect(QRect(done.right() + 1, r.top(), r.right() - done.right(), r.height()));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, text_);
            p.restore();
        }
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        const int side = std::min(r.width(), r.height());
        // The largest square that fits, centred, so that the pie stays a circle in a widget that
        // is not square.
        const QRect sq(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
        p.setPen(Qt::darkGray);
        p.setBrush(back_);
        p.drawEllipse(sq);
        p.setBrush(fore_);
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // start of 90 * 16 is therefore twelve o'clock, and the negative span fills clockwise: 25
        // % gives -25 * 360 * 16 / 100 = -1440, a quarter turn. With a span of 0 no pie is drawn
        // and the plain disc stays.
        const int span = -PercentDone() * 360 * 16 / 100;
        if (span != 0) p.drawPie(sq, 90 * 16, span);
    }
}

// ---- TForm1 ------------------------------------------------------------------

namespace {

// The action belongs to owner but sits in no menu yet. A shortcut takes effect only once the
// caller adds the action to a menu or widget; an empty key sets none.
QAction* NewAction(QObject* owner, const char* name, const QString& text, const QKeySequence& key = {})
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

QAction* NewSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The menu's own entry is an action too and is named apart from the menu: "Plik1" and "Plik1Item".
// The idle handler disables whole menus through that action, not through the QMenu.
QMenu* NewMenu(QWidget* parent, const char* name, const QString& title)
{
    auto* m = new QMenu(title, parent);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return m;
}

// The hint is both the tooltip and the status tip. The status tip reaches the window as a
// QStatusTipEvent, which TForm1::event sends to LabelHint.
QToolButton* NewButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// Sets the same two texts as NewButton, so the tooltip and the hint line agree after a change of
// captions.
void SetHint(QToolButton* b, const QString& hint)
{
    b->setToolTip(hint);
    b->setStatusTip(hint);
}

// The row of toolbars at the top: left to right, the last one (the exit
// button) at the right end; a toolbar that no longer fits in the window's
// width goes to a new row instead of hiding its buttons behind an overflow
// arrow.
class ToolbarRow : public QLayout {
public:
    explicit ToolbarRow(QWidget* parent) : QLayout(parent)
    {
        setContentsMargins(2, 2, 2, 2);
        setSpacing(6);
    }
    // A layout owns its items, so takeAt hands them out until it returns null and each is deleted.
    // The toolbars inside them belong to their parent widget and are not touched here.
    ~ToolbarRow() override
    {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    // Qt walks a layout by raising the index until it gets null, so an index out of range must
    // answer null here and in takeAt.
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < items_.size() ? items_.at(i) : nullptr; }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same arrangement as setGeometry without moving anything, so the height announced
    // for a width is the height the rows will really take.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    // All toolbars in one row.
    QSize sizeHint() const override
    {
        // n++ is 0 for the first toolbar counted, so spacing is added only between toolbars.
        // Widths of 300, 100 and 60 give 300 + 106 + 66 = 472, plus 4 for the margins: 476. Hidden
        // toolbars are left out. DefaultSize uses this width for the window's first size.
        int w = 0, h = 0, n = 0;
        for (const QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            const QSize s = item->sizeHint();
            w += s.width() + (n++ ? spacing() : 0);
            h = std::max(h, s.height());
        }
        const QMargins m = contentsMargins();
        return {w + m.left() + m.right(), h + m.top() + m.bottom()};
    }
    QSize minimumSize() const override
    {
        // Just the widest and the tallest single toolbar must fit, because the others can move to
        // further rows.
        QSize s;
        for (const QLayoutItem* item : items_)
            if (!item->isEmpty()) s = s.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

private:
    // Places the shown items row by row and returns the height used, margins included; with apply
    // false it only measures. Take a width of 400, so an inner row from x = 2 up to 398, and
    // widths 300, 100 and 60. The first goes to x = 2. The second would run from 308 to 408 and
    // opens a new row at x = 2. The third could start at 108 but, being last, goes to 398 - 60 =
    // 338.
    int Arrange(const QRect& rect, bool apply) const
    {
        const QRect r = rect.marginsRemoved(contentsMargins());
        int x = r.x(), y = r.y(), rowHeight = 0;
        QList<QLayoutItem*> shown;
        // Hidden toolbars are dropped before placing, so the right end goes to the last one that
        // shows, not to the last one added.
        for (QLayoutItem* item : items_)
            if (!item->isEmpty()) shown.append(item);
        for (int i = 0; i < shown.size(); ++i) {
            QLayoutItem* item = shown[i];
            QSize s = item->sizeHint();
            // A toolbar wider than the row is cut to the row's width; the lower bound of 1 keeps
            // the width positive when the margins use up all the space.
            s.setWidth(std::min(s.width(), std::max(1, r.width())));
            // right() + 1 is the first pixel outside the row. The test on x keeps a row's first
            // item where it is, so an item without room never leaves an empty row above it.
            if (x > r.x() && x + s.width() > r.right() + 1) {
                x = r.x();
                y += rowHeight + spacing();
                rowHeight = 0;
            }
            // A single toolbar stays at the left; moving the last one to the right end needs at
            // least two.
            const bool last = i == shown.size() - 1 && shown.size() > 1;
            const int at = last ? std::max(x, r.right() + 1 - s.width()) : x;
            if (apply) item->setGeometry(QRect(QPoint(at, y), s));
            x = at + s.width() + spacing();
            rowHeight = std::max(rowHeight, s.height());
        }
        // y already contains the top margin and the earlier rows, so only the last row's height
        // and the bottom margin are added.
        return y + rowHeight - rect.y() + contentsMargins().bottom();
    }

    // In the order added, which is also the order on screen; each item is owned by the layout
    // until takeAt gives it away.
    QList<QLayoutItem*> items_;
};

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setProperty("HelpContext", HelpContext);
    if (!Form1) Form1 = this;
    BuildMenus();
    BuildPanels();

    // Both timers must exist before WireHandlers, which connects their timeout signals, and before
    // FormCreate, which sets the interval of TmrRsTout.
    TmrRsTout = NewPreciseTimer(this, QStringLiteral("TmrRsTout"), 2000);
    TimerMSG = NewPreciseTimer(this, QStringLiteral("TimerMSG"), 5);
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    // Switched off, so Qt's dialog still asks before an existing file is chosen for saving.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);

    // FormCreate comes last: it renames, hides and fills the controls built above and copies the
    // first link state into the gauges.
    WireHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    // The MDI children close after this body, as the base classes delete the
    // window's children, and their area reports each new active child: that
    // report must not reach a window that is by then only a QWidget.
    if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
    if (Form1 == this) Form1 = nullptr;
}

// Creates every menu and action with a built-in caption; ApplyEditionMenus and
// SetCaptionsFromStrings replace many of these later. It must run before BuildPanels, where
// ToolButton7 takes PopupMenuPrn as its menu.
void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Plik1 = NewMenu(this, "Plik1", QStringLiteral("&Plik"));
    Otwrz1 = NewAction(this, "Otwrz1", QStringLiteral("Otwórz..."), QKeySequence(Qt::Key_F3));
    Zapisz1 = NewAction(this, "Zapisz1", QStringLiteral("Zapisz"), QKeySequence(Qt::Key_F2));
    Zapiszjako1 = NewAction(this, "Zapiszjako1", QStringLiteral("Zapisz jako..."), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    Plik1->addAction(Otwrz1);
    Plik1->addAction(Zapisz1);
    Plik1->addAction(Zapiszjako1);

    Nowacentrala1 = NewMenu(this, "Nowacentrala1", QStringLiteral("Nowy"));
    // slot is the member that receives the new action. The tag is stored as the action's data,
    // from where ActionTag reads it back.
    struct NewItem {
        QAction** slot;
        const char* name;
        const char* caption;
        int tag;
    };
    const NewItem items[] = {
        {&Zol1, "Zol1", "ZolV1.01", 80},
        {&ZolV1081, "ZolV1081", "ZolV1.08", 88},
        {&DaxV21, "DaxV21", "DaxV2 (v2.00 - v3.03)", 98},
        {&DaxV4plus1, "DaxV4plus1", "Dax+ (v3.04, v4.xx, v5.xx)", 100},
        {&HalkV21, "HalkV21", "HalkV&2", 2},
        {&HalkV31, "HalkV31", "HalkV&3", 3},
        {&HalkV4plus1, "HalkV4plus1", "Halk+ (v.&4.0-4.2)", 4},
        {&Halkv431, "Halkv431", "Halk+ (v.4.3-4. 5)", 5},
        {&Halkv461, "Halkv461", "Halk+ (v4.6,4.7...)", 6},
    };
    for (const NewItem& it : items) {
        *it.slot = NewAction(this, it.name, QString::fromUtf8(it.caption));
        (*it.slot)->setData(it.tag);
        Nowacentrala1->addAction(*it.slot);
    }
    ObdiornikradiowyVenlQuor1 = NewAction(this, "ObdiornikradiowyVenlQuor1", QStringLiteral("Sterownik radiowy Venl/Quor/Ubrik"));
    ModuTrevo1 = NewAction(this, "ModuTrevo1", QStringLiteral("Moduł Trevo/Paskor"));
    Nowacentrala1->addAction(ObdiornikradiowyVenlQuor1);
    Nowacentrala1->addAction(ModuTrevo1);
    N16 = NewSeparator(Nowacentrala1, "N16");
    // Stays hidden until FormCreate, which shows the separator only when ServiceMode is set.
    N16->setVisible(false);
    Radiobaza1 = NewAction(this, "Radiobaza1", QStringLiteral("Kontroler Systemu Bezprzewodowego"));
    Nowacentrala1->addAction(Radiobaza1);
    Plik1->addMenu(Nowacentrala1);

    Konfiguracja1 = NewMenu(this, "Konfiguracja1", QStringLiteral("Konfiguracja"));
    Zmianahasa1 = NewAction(this, "Zmianahasa1", QStringLiteral("Zmiana hasła"));
    Uytkownicyprogramu1 = NewAction(this, "Uytkownicyprogramu1", QStringLiteral("Użytkownicy programu"));
    Konfiguracja1->addAction(Zmianahasa1);
    Konfiguracja1->addAction(Uytkownicyprogramu1);
    N4 = NewSeparator(Konfiguracja1, "N4");
    ImportujdaneDOS1 = NewAction(this, "ImportujdaneDOS1", QStringLiteral("Importuj dane DOS"));
    Konfiguracja1->addAction(ImportujdaneDOS1);
    Plik1->addMenu(Konfiguracja1);

    Wyjcie1 = NewAction(this, "Wyjcie1", QStringLiteral("Wyjście z programu"), QKeySequence(Qt::ALT | Qt::Key_X));
    Plik1->addAction(Wyjcie1);
    N13 = NewSeparator(Plik1, "N13");
    // The recent-file entries begin blank and hidden. Each carries its index 0 to 5 as data, and
    // since the wiring passes the clicked action to f1Click, the index travels with it.
    QAction** recent[] = {&f1, &F2, &F3, &F4, &F5, &F6};
    const char* recentNames[] = {"f1", "F2", "F3", "F4", "F5", "F6"};
    for (int i = 0; i < 6; ++i) {
        *recent[i] = NewAction(this, recentNames[i], QString());
        (*recent[i])->setData(i);
        (*recent[i])->setVisible(false);
        Plik1->addAction(*recent[i]);
    }
    bar->addMenu(Plik1);

    System1 = NewMenu(this, "System1", QStringLiteral("&Centrala"));
    Dane1 = NewAction(this, "Dane1", QStringLiteral("Dane"), QKeySequence(Qt::CTRL | Qt::Key_D));
    Zdarzenia1 = NewAction(this, "Zdarzenia1", QStringLiteral("Zdarzenia"), QKeySequence(Qt::CTRL | Qt::Key_L));
    System1->addAction(Dane1);
    System1->addAction(Zdarzenia1);
    N12 = NewSeparator(System1, "N12");
    // These two captions hold only until the menu opens: the idle handler's System1Click then
    // writes the target version into them, or hides an entry whose family offers no such
    // conversion. N12 shows only while at least one of them does.
    KonwertujdowersjiA1 = NewAction(this, "KonwertujdowersjiA1", QStringLiteral("Konwertuj do wersji +"));
    KonwertujdowersjiB1 = NewAction(this, "KonwertujdowersjiB1", QStringLiteral("Konwertuj do wersji -"));
    System1->addAction(KonwertujdowersjiA1);
    System1->addAction(KonwertujdowersjiB1);
    bar->addMenu(System1);

    Komunikacja1 = NewMenu(this, "Komunikacja1", QStringLiteral("&Komunikacja"));
    Konfiguracja2 = NewAction(this, "Konfiguracja2", QStringLiteral("Konfiguracja"));
    Komunikacja1->addAction(Konfiguracja2);
    // A QActionGroup is exclusive by default, so checking one of the two links unchecks the other.
    LinkGroup = new QActionGroup(this);
    LinkGroup->setObjectName(QStringLiteral("LinkGroup"));
    RS2321 = NewAction(this, "RS2321", QStringLiteral("RS-232"), QKeySequence(Qt::ALT | Qt::Key_R));
    Modem1 = NewAction(this, "Modem1", QStringLiteral("Modem"), QKeySequence(Qt::ALT | Qt::Key_T));
    for (QAction* a : {RS2321, Modem1}) {
        a->setCheckable(true);
        LinkGroup->addAction(a);
        Komunikacja1->addAction(a);
    }
    Polacz_z = NewMenu(this, "Polacz_z", QStringLiteral("Połącz lokalnie z..."));
    Pol_HalkH = NewAction(this, "Pol_HalkH", QStringLiteral("Halk (RS-232, bez użycia manipulatora)"), QKeySequence(Qt::CTRL | Qt::Key_1));
    Daxv4RS2321 = NewAction(this, "Daxv4RS2321", QStringLiteral("Daxv5 - RS232(TTL)"), QKeySequence(Qt::CTRL | Qt::Key_6));
    Zolv1RS2321 = NewAction(this, "Zolv1RS2321", QStringLiteral("Zol - RS232(TTL)"), QKeySequence(Qt::CTRL | Qt::Key_5));
    Polacz_z->addAction(Pol_HalkH);
    Polacz_z->addAction(Daxv4RS2321);
    Polacz_z->addAction(Zolv1RS2321);
    Komunikacja1->addMenu(Polacz_z);
    // Its visibility is decided at each opening of the menu: it shows only while LocalSession is
    // set.
    Zakocz1 = NewAction(this, "Zakocz1", QStringLiteral("Zakończ komunikację      "));
    Odczyt1 = NewAction(this, "Odczyt1", QStringLiteral("Odczyt"), QKeySequence(Qt::CTRL | Qt::Key_O));
    Zapis1 = NewAction(this, "Zapis1", QStringLiteral("Zapis"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Odczytzdarze1 = NewAction(this, "Odczytzdarze1", QStringLiteral("Odczyt zdarzeń"), QKeySequence(Qt::CTRL | Qt::Key_E));
    OnLine1 = NewAction(this, "OnLine1", QStringLiteral("On-Line"), QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction* a : {Zakocz1, Odczyt1, Zapis1, Odczytzdarze1, OnLine1}) Komunikacja1->addAction(a);
    bar->addMenu(Komunikacja1);

    Pomoc1 = NewMenu(this, "Pomoc1", QStringLiteral("P&omoc"));
    Oprogramie1 = NewAction(this, "Oprogramie1", QStringLiteral("O programie..."));
    Pomoc2 = NewAction(this, "Pomoc2", QStringLiteral("P&omoc"));
    Pomoc1->addAction(Oprogramie1);
    Pomoc1->addAction(Pomoc2);
    bar->addMenu(Pomoc1);

    // Not added to the menu bar: it drops down from the print button, ToolButton7.
    PopupMenuPrn = NewMenu(this, "PopupMenuPrn", QString());
    Opcjestrefy1 = NewAction(this, "Opcjestrefy1", QStringLiteral("Opcje / Strefy"));
    ManipulatoryLCD1 = NewAction(this, "ManipulatoryLCD1", QStringLiteral("Manipulatory LCD"));
    Wejciawyjcia1 = NewAction(this, "Wejciawyjcia1", QStringLiteral("Wejścia / Wyjścia"));
    Monitorowanie1 = NewAction(this, "Monitorowanie1", QStringLiteral("Monitorowanie"));
    Powoadamianie1 = NewAction(this, "Powoadamianie1", QStringLiteral("Powiadamianie telefoniczne"));
    for (QAction* a : {Opcjestrefy1, ManipulatoryLCD1, Wejciawyjcia1, Monitorowanie1, Powoadamianie1})
        PopupMenuPrn->addAction(a);
    N11 = NewSeparator(PopupMenuPrn, "N11");
    Wybr1 = NewAction(this, "Wybr1", QStringLiteral("Wybierz..."));
    PopupMenuPrn->addAction(Wybr1);
}

// Stacks three parts from top to bottom: Panel1 with the toolbars, the MDI area, which takes all
// spare height through its stretch of 1, and Panel2 with the hint line, gauges and port field.
void TForm1::BuildPanels()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The order of the addWidget calls is the order on screen. ToolBar2 with the exit button has
    // to be added last, because ToolbarRow sends the last visible toolbar to the right end.
    auto* top = new ToolbarRow(Panel1);
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = NewButton(ToolBar1, "ToolButton1", QStringLiteral("Dane"), QStringLiteral("Dane centrali alarmowej"));
    TB_events = NewButton(ToolBar1, "TB_events", QStringLiteral("Zdarzenia"), QStringLiteral("Zdarzenia"));
    ToolButtonRd = NewButton(ToolBar1, "ToolButtonRd", QStringLiteral("Odczyt"), QStringLiteral("Odczyt"));
    ToolButtonWR = NewButton(ToolBar1, "ToolButtonWR", QStringLiteral("Zapis"), QStringLiteral("Zapis"));
    ToolButtonCancel = NewButton(ToolBar1, "ToolButtonCancel", QStringLiteral("Przerwij"), QStringLiteral("Przerwij transmisję"));
    // Disabled from the start; ApplicationIdle enables it when the computed command state allows a
    // cancel.
    ToolButtonCancel->setEnabled(false);
    ToolButtonRdEv = NewButton(ToolBar1, "ToolButtonRdEv", QStringLiteral("Odczyt zdarzeń"), QStringLiteral("Odczyt zdarzeń"));
    ToolButtonOnLn = NewButton(ToolBar1, "ToolButtonOnLn", QStringLiteral("On-Line"), QStringLiteral("Tryb ON-LINE"));
    ToolButtonModem = NewButton(ToolBar1, "ToolButtonModem", QStringLiteral("Modem"), QStringLiteral("Modem"));
    ToolButtonModem->setCheckable(true);
    ToolButtonKonf = NewButton(ToolBar1, "ToolButtonKonf", QStringLiteral("Konfiguracja"), QStringLiteral("Konfiguracja"));
    ToolButton7 = NewButton(ToolBar1, "ToolButton7", QStringLiteral("Drukuj"), QStringLiteral("Drukuj"));
    ToolButton7->setMenu(PopupMenuPrn);
    // The press itself opens the menu, which is why WireHandlers connects no click handler to this
    // button.
    ToolButton7->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(ToolBar1);

    ToolBar3 = new QToolBar(Panel1);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolButton2 = NewButton(ToolBar3, "ToolButton2", QStringLiteral("HEX"), QStringLiteral("Tablica HEX"));
    ToolButton5 = NewButton(ToolBar3, "ToolButton5", QStringLiteral("Testy"), QStringLiteral("Testy"));
    G3 = new TGauge(TGauge::Pie, ToolBar3);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setToolTip(QStringLiteral("Zajętość bufora"));
    G3->setStatusTip(QStringLiteral("Zajętość bufora"));
    G3->setFixedSize(22, 22);
    ToolBar3->addWidget(G3);
    // Hidden until FormCreate applies ServiceMode. While hidden it counts as empty for ToolbarRow
    // and takes no room in the row.
    ToolBar3->setVisible(false);
    top->addWidget(ToolBar3);

    ToolBar2 = new QToolBar(Panel1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolButton8 = NewButton(ToolBar2, "ToolButton8", QStringLiteral("Wyjście"), QStringLiteral("Wyjście z programu"));
    top->addWidget(ToolBar2);
    v->addWidget(Panel1);

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    v->addWidget(mdi_, 1);
    // No active child because none is left: the open data's; no active
    // child while children show (the program left for another one): no
    // change.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        if (!active)
            for (const QMdiSubWindow* sub : mdi_->subWindowList())
                if (sub->isVisible()) return;
        ShowActiveChildFamily(active);
    });

    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(2, 1, 2, 1);
    auto* hintCol = new QVBoxLayout;
    hintCol->setSpacing(0);
    LabelHint = new QLabel(Panel2);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    G1 = new TGauge(TGauge::Bar, Panel2);
    G1->setObjectName(QStringLiteral("G1"));
    G1->SetForeColor(QColor(0, 0, 128));
    G1->setMinimumHeight(14);
    hintCol->addWidget(LabelHint);
    hintCol->addWidget(G1);
    bottom->addLayout(hintCol, 1);

    LinkPanel = new QWidget(Panel2);
    LinkPanel->setObjectName(QStringLiteral("LinkPanel"));
    auto* grid = new QGridLayout(LinkPanel);
    grid->setContentsMargins(1, 1, 1, 1);
    G2 = new TGauge(TGauge::Pie, LinkPanel);
    G2->setObjectName(QStringLiteral("G2"));
    G2->SetBackColor(QColor(Qt::green));
    G2->SetForeColor(QColor(Qt::yellow));
    G2->setFixedSize(28, 28);
    Label1 = new QLabel(LinkPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // Label1 shares one grid cell with G2 and lies over it; the translucent background lets the
    // pie show through behind the text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    grid->addWidget(G2, 0, 0, Qt::AlignCenter);
    grid->addWidget(Label1, 0, 0, Qt::AlignCenter);
    bottom->addWidget(LinkPanel);

    StatusBar1 = new QStatusBar(Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusPanel0_ = new QLabel(QStringLiteral("Com 2"), StatusBar1);
    statusPanel0_->setObjectName(QStringLiteral("StatusBar1Panel0"));
    statusPanel0_->setFixedWidth(110);
    statusPanel1_ = new QLabel(StatusBar1);
    statusPanel1_->setObjectName(QStringLiteral("StatusBar1Panel1"));
    statusPanel1_->setFixedWidth(105);
    statusPanel1_->setAlignment(Qt::AlignCenter);
    StatusBar1->addPermanentWidget(statusPanel0_);
    StatusBar1->addPermanentWidget(statusPanel1_);
    // The sum of the two fixed label widths and 12 pixels more, 227 in all. With the width fixed,
    // extra window width goes to the hint column, which has the stretch.
    StatusBar1->setFixedWidth(110 + 105 + 12);
    bottom->addWidget(StatusBar1);
    v->addWidget(Panel2);

    setCentralWidget(central);
    // Each part of the port field reports its mouse events to eventFilter, which handles them as
    // one control.
    for (QWidget* w : PortField()) w->installEventFilter(this);
}

// The one list behind both the installing of the event filter and the test inside it, so a part
// added here gets both. The widgets exist only after BuildPanels.
QList<QWidget*> TForm1::PortField() const
{
    return {StatusBar1, statusPanel0_, statusPanel1_, LinkPanel, G2, Label1};
}

// A menu entry and the toolbar button for the same command lead to the same method, for example
// Odczyt1 and ToolButtonRd to ToolButtonRdClick, so a change to the command is made in one place.
void TForm1::WireHandlers()
{
    // The lambdas drop the checked flag that triggered and clicked carry, so a handler needs no
    // parameter. With the form as context object, the connection ends when the form is destroyed.
    auto on = [this](QAction* a, void (TForm1::*h)()) { connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); }); };
    auto onButton = [this](QToolButton* b, void (TForm1::*h)()) {
        connect(b, &QToolButton::clicked, this, [this, h] { (this->*h)(); });
    };

    // aboutToShow is emitted before the menu appears, so the enabling and captions set by these
    // handlers are in place when the user sees it.
    connect(Plik1, &QMenu::aboutToShow, this, [this] { Plik1Click(); });
    connect(System1, &QMenu::aboutToShow, this, [this] { System1Click(); });
    connect(Komunikacja1, &QMenu::aboutToShow, this, [this] { Komunikacja1Click(); });
    connect(PopupMenuPrn, &QMenu::aboutToShow, this, [this] { PopupMenuPrnPopup(); });

    on(Otwrz1, &TForm1::Otwrz1Click);
    on(Zapisz1, &TForm1::Zapisz1Click);
    on(Zapiszjako1, &TForm1::Zapiszjako1Click);
    // One handler serves all nine entries and gets the clicked action to tell them apart. IdleTick
    // calls the same handler with HalkV4plus1 after the login.
    for (QAction* a : {Zol1, ZolV1081, DaxV21, DaxV4plus1, HalkV21, HalkV31, HalkV4plus1, Halkv431, Halkv461})
        connect(a, &QAction::triggered, this, [this, a] { HalkV4plus1Click(a); });
    on(ObdiornikradiowyVenlQuor1, &TForm1::ObdiornikradiowyVenlQuor1Click);
    on(ModuTrevo1, &TForm1::ModuTrevo1Click);
    on(Radiobaza1, &TForm1::Radiobaza1Click);
    on(Zmianahasa1, &TForm1::Zmianahasa1Click);
    on(Uytkownicyprogramu1, &TForm1::Uytkownicyprogramu1Click);
    on(ImportujdaneDOS1, &TForm1::ImportujdaneDOS1Click);
    on(Wyjcie1, &TForm1::Wyjcie1Click);
    for (QAction* a : {f1, F2, F3, F4, F5, F6}) connect(a, &QAction::triggered, this, [this, a] { f1Click(a); });

    on(Dane1, &TForm1::Dane1Click);
    on(Zdarzenia1, &TForm1::TB_eventsClick);
    on(KonwertujdowersjiA1, &TForm1::KonwertujdowersjiA1Click);
    on(KonwertujdowersjiB1, &TForm1::KonwertujdowersjiB1Click);

    on(Konfiguracja2, &TForm1::ToolButtonKonfClick);
    on(RS2321, &TForm1::RS2321Click);
    on(Modem1, &TForm1::Modem1Click);
    on(Pol_HalkH, &TForm1::Pol_HalkHClick);
    on(Daxv4RS2321, &TForm1::Daxv4RS2321Click);
    on(Zolv1RS2321, &TForm1::Zolv1RS2321Click);
    on(Zakocz1, &TForm1::Zakocz1Click);
    on(Odczyt1, &TForm1::ToolButtonRdClick);
    on(Zapis1, &TForm1::ToolButtonWRClick);
    on(Odczytzdarze1, &TForm1::ToolButtonRdEvClick);
    on(OnLine1, &TForm1::ToolButtonOnLnClick);

    on(Oprogramie1, &TForm1::Oprogramie1Click);
    on(Pomoc2, &TForm1::Pomoc2Click);

    on(Opcjestrefy1, &TForm1::Opcjestrefy1Click);
    on(ManipulatoryLCD1, &TForm1::ManipulatoryLCD1Click);
    on(Wejciawyjcia1, &TForm1::Wejciawyjcia1Click);
    on(Monitorowanie1, &TForm1::Monitorowanie1Click);
    on(Powoadamianie1, &TForm1::Powoadamianie1Click);
    on(Wybr1, &TForm1::Wybr1Click);

    onButton(ToolButton1, &TForm1::Dane1Click);
    onButton(TB_events, &TForm1::TB_eventsClick);
    onButton(ToolButtonRd, &TForm1::ToolButtonRdClick);
    onButton(ToolButtonWR, &TForm1::ToolButtonWRClick);
    onButton(ToolButtonCancel, &TForm1::ToolButtonCancelClick);
    onButton(ToolButtonRdEv, &TForm1::ToolButtonRdEvClick);
    onButton(ToolButtonOnLn, &TForm1::ToolButtonOnLnClick);
    onButton(ToolButtonModem, &TForm1::Modem1Click);
    onButton(ToolButtonKonf, &TForm1::ToolButtonKonfClick);
    onButton(ToolButton8, &TForm1::ToolButton8Click);
    onButton(ToolButton2, &TForm1::ToolButton2Click);
    onButton(ToolButton5, &TForm1::ToolButton5Click);

    connect(TimerMSG, &QTimer::timeout, this, &TForm1::TimerMSGTimer);
    connect(TmrRsTout, &QTimer::timeout, this, &TForm1::TmrRsToutTimer);
}

// A null action or one without data gives 0, which is also the index of the first recent-file
// entry; the result alone does not tell these cases apart.
int TForm1::ActionTag(const QAction* a) { return a ? a->data().toInt() : 0; }

// A panel number other than 0 or 1 is ignored here and reads as an empty string in
// StatusPanelText.
void TForm1::SetStatusPanelText(int panel, const QString& text)
{
    if (panel == 0) statusPanel0_->setText(text);
    else if (panel == 1) statusPanel1_->setText(text);
}

// The MDI area reports the child's frame, so the receiver window is recognised by the widget
// inside it. With any other child, or a null pointer, the text for the open data is shown.
void TForm1::ShowActiveChildFamily(QMdiSubWindow* active)
{
    const bool receiver = FormRadio && active && active->widget() == FormRadio->Widget();
    SetStatusPanelText(1, receiver ? QStringLiteral("Qv/Ub") : StatusVersionTextFor());
}

QString TForm1::StatusPanelText(int panel) const
{
    if (panel == 0) return statusPanel0_->text();
    if (panel == 1) return statusPanel1_->text();
    return {};
}

// Copies the shared LinkIndicators into the widgets and writes only what differs. A gauge setter
// schedules a repaint even for an equal value, and each repaint wakes the event loop whose idle
// moments drive the idle work. ComputeLinkIndicators has to fill the state first, as FormCreate
// does.
void TForm1::ShowLinkIndicators()
{
    const LinkIndicatorState& g = LinkIndicators;
    const auto scale = [](TGauge* gauge, int max, int progress) {
        if (gauge->MaxValue() != max) gauge->SetMaxValue(max);
        if (gauge->Progress() != progress) gauge->SetProgress(progress);
    };
    scale(G1, g.G1Max, g.G1Progress);
    // The gauge has no switch for its caption; a caption that should not show is passed as an
    // empty text.
    const QString text = g.G1TextVisible ? g.G1Text : QString();
    if (G1->Text() != text) G1->SetText(text);
    scale(G2, g.G2Max, g.G2Progress);
    if (G2->BackColor() != g.G2Background) G2->SetBackColor(g.G2Background);
    if (G2->ForeColor() != g.G2Pie) G2->SetForeColor(g.G2Pie);
    scale(G3, g.G3Max, g.G3Progress);
    if (StatusPanelText(0) != g.StatusPortText) SetStatusPanelText(0, g.StatusPortText);
}

// Three edition codes rename entries of the "Nowy" menu and hide others; any other code leaves the
// menus as built. The new names survive SetCaptionsFromStrings, which runs later, because its
// table does not list the renamed entries.
void TForm1::ApplyEditionMenus(const QString& code)
{
    // N4 only separates ImportujdaneDOS1 from the entries above it, so the two are hidden
    // together.
    auto hideCommon = [this] {
        for (QAction* a : {DaxV21, HalkV21, HalkV31, N4, ImportujdaneDOS1}) a->setVisible(false);
    };
    if (code == QLatin1String("ENM")) {
        Zol1->setText(QStringLiteral("Rova"));
        DaxV4plus1->setText(QStringLiteral("Rovi"));
        HalkV4plus1->setText(QStringLiteral("Rovex"));
        hideCommon();
    } else if (code == QLatin1String("ENV")) {
        Zol1->setText(QStringLiteral("Lantoz"));
        DaxV4plus1->setText(QStringLiteral("Lantad"));
        HalkV4plus1->setText(QStringLiteral("Lantahkv4"));
        Halkv431->setText(QStringLiteral("Lantahkv5 (v4.3...)"));
        hideCommon();
    } else if (code == QLatin1String("DRW")) {
        DaxV4plus1->setText(QStringLiteral("Dax"));
        HalkV4plus1->setText(QStringLiteral("Halk"));
        hideCommon();
    }
}

// Replaces the built-in captions and hints with texts from the string table. One id can serve
// several controls: 65078 is used by Konfiguracja1, Konfiguracja2 and the hint of ToolButtonKonf,
// so changing that string changes all three. Controls not listed, such as Modem1, keep the text
// they were built with.
void TForm1::SetCaptionsFromStrings()
{
    struct Caption {
        QAction* action;
        int id;
    };
    const Caption actions[] = {
        {Radiobaza1, 64162},          {Dane1, 64310},        {ImportujdaneDOS1, 64828}, {Konfiguracja2, 65078},
        {Odczyt1, 65074},             {Odczytzdarze1, 65075}, {OnLine1, 64830},         {Oprogramie1, 65080},
        {Otwrz1, 64801},              {Pol_HalkH, 64803},    {Pomoc2, 64805},           {RS2321, 64806},
        {ObdiornikradiowyVenlQuor1, 64341}, {Wyjcie1, 64809}, {Zapis1, 65076},          {Zapisz1, 65102},
        {Zapiszjako1, 65103},         {Zdarzenia1, 64812},   {Zmianahasa1, 64864},      {Uytkownicyprogramu1, 64926},
        {Daxv4RS2321, 64298},         {Zolv1RS2321, 64299},  {ModuTrevo1, 64191},
    };
    for (const Caption& c : actions) c.action->setText(LoadStr(c.id));
    // Handled outside the table because the trailing spaces of the built-in caption have to be
    // appended again.
    Zakocz1->setText(LoadStr(64543) + QStringLiteral("      "));

    struct MenuTitle {
        QMenu* menu;
        int id;
    };
    const MenuTitle menus[] = {{Komunikacja1, 64829}, {Konfiguracja1, 65078}, {Plik1, 64802}, {Polacz_z, 64804},
                               {Pomoc1, 64805},       {System1, 64807},       {Nowacentrala1, 64367}};
    for (const MenuTitle& m : menus) m.menu->setTitle(LoadStr(m.id));

    struct Hint {
        QToolButton* button;
        int id;
    };
    // The buttons get new hints only; the texts on them stay as built.
    const Hint hints[] = {{ToolButton1, 64808},   {ToolButton8, 64809},  {ToolButtonCancel, 64810},
                          {ToolButtonKonf, 65078}, {ToolButtonModem, 65079}, {ToolButtonOnLn, 64811},
                          {ToolButtonRd, 65074},  {ToolButtonRdEv, 65075}, {TB_events, 64812},
                          {ToolButtonWR, 65076}};
    for (const Hint& h : hints) SetHint(h.button, LoadStr(h.id));

    OpenDialog1->setWindowTitle(LoadStr(64800));
    // QFileDialog takes the pattern from between the parentheses, so the mask has to stand there
    // after the description.
    SaveDialog1->setNameFilter(LoadStr(64808) + QStringLiteral(" (") + QLatin1String(kDataFileMask) + u')');
}

// Brings the window and the shared program state to their starting values. RegistryKey is set
// first because the placement path below is built from it. LoggedUser at -1 makes the first idle
// call ask for the login, and Tag at 6666 makes a later one open the RS-232 port.
void TForm1::FormCreate()
{
    const QString edition = EditionCode();
    const EditionSettings ed = EditionSettingsFor(edition, ProgramBaseName());
    // 1. The configuration key of the edition.
    RegistryKey = ed.registryKey;
    Registry::SetKeyPath(RegistryKey);
    // 2.-3. Hints go to LabelHint (event()); the edition's help file.
    HelpFile = ed.helpFile;
    // 4. The edition's "Nowy" items and family names.
    ApplyEditionMenus(edition);
    StatusFamilyName = ed.familyNames;
    // 6. The window animation is off while the program runs.
    SavedWindowAnimation = GetWindowAnimation();
    // The earlier setting is saved just above so that FormClose can put it back; if the animation
    // was off already, nothing is changed.
    if (SavedWindowAnimation) SetWindowAnimation(false);
    // 7.
    LoggedUser = -1;
    // 8. The service views follow "/serw".
    ToolBar3->setVisible(ServiceMode);
    N16->setVisible(ServiceMode);
    // 9. Program users; DataFileKey becomes the main user's password.
    LoadUsersAtStart();
    // 10. Caption and placement; without a stored placement the window is
    // as wide as its toolbars, as far as the screen allows.
    // The placement is kept under the program's base name in every
    // language (the caption's is the same).
    setWindowTitle(ProgramBaseName());
    setProperty("PlacementName", ProgramBaseName());
    // The default size is set before LoadPlacement, so a stored placement has the last word.
    resize(DefaultSize());
    LoadPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    // 11. Recent files and configuration.
    RecentFiles.clear();
    ReadConfig();
    // 12.
    BuildZolParamTable();
    PanelType = 80;
    TmrRsTout->setInterval(2000);
    PendingErrorMessage.clear();
    PendingInfoMessage.clear();
    LocalSession = false;
    // 13. Idle calls: from the first show of the window on (showEvent).
    // 14. The serial link object and its status.
    SerialPort = new TSerialPort(this);
    SetActiveLink(SerialPort);
    // The status bar and the link gauge show the port as it is (none chosen
    // at a first start, closed before the login), not their design state.
    ComputeLinkIndicators();
    // The order matters: the call above fills LinkIndicators and this one copies them to the
    // widgets, so swapped they would show the state from before.
    ShowLinkIndicators();
    // 15. The RS-232 port is opened by a later idle call.
    Tag = 6666;
    // 16.
    CommState = csIdle;
    // 17. Data directory scan.
    ScanDataDirectory(PanelIdList);
    // 18. Captions and hints from the string table.
    SetCaptionsFromStrings();
}

// As wide as the toolbars in one row, but at least 800 and at most the screen. On a screen 1024
// wide, toolbars of 950 give 950, of 700 give 800 and of 1200 give 1024. The height is 600, or
// less on a lower screen. If no screen is known, 1024 by 768 is assumed.
QSize TForm1::DefaultSize() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const int toolbars = Panel1->layout()->sizeHint().width();
    return {std::min(avail.width(), std::max(toolbars, 800)), std::min(avail.height(), 600)};
}

bool TForm1::event(QEvent* e)
{
    // Status tips climb from the controls to the window. Returning true ends them here, before
    // QMainWindow looks for a status bar of its own; StatusBar1 is an ordinary widget inside
    // Panel2.
    if (e->type() == QEvent::StatusTip) {
        StatusTip(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // F1 that no window inside took: the topic of the focused control, or
    // the main window's own.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        // The focus may be null or lie in another window; the main window's own topic is used
        // then.
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(focus && isAncestorOf(focus) ? focus : this);
        return true;
    }
    return QMainWindow::event(e);
}

// An ordinary hint takes over the line, so both session flags are dropped and FollowSessionHint
// leaves the text alone afterwards. A hint that contains a carriage return shows as an empty line.
void TForm1::ApplicationHint(const QString& hint)
{
    sessionHint_ = sessionHintHeld_ = false;
    LabelHint->setText(hint.contains(u'\r') ? QString() : hint);
}

void TForm1::StatusTip(const QString& tip)
{
    // A window that came or went above a mouse that stands still (the
    // keypad's closing) gives the control below it an enter or a leave:
    // the session's state brought up stays until the mouse moves.
    if (sessionHintHeld_) {
        // The flags stay as they are, so every tip is dropped while the cursor rests at the
        // remembered point. The first tip after a move ends the hold and is then treated like any
        // other.
        if (QCursor::pos() == sessionHintCursor_) return;
        sessionHintHeld_ = false;
    }
    // The mouse left a control with a hint while the session window shows:
    // the session's state again.
    if (tip.isEmpty() && FormModProc && FormModProc->isVisible()) {
        sessionHint_ = true;
        FollowSessionHint();
    } else {
        ApplicationHint(tip);
    }
}

// sessionHint_ makes the line follow the session's caption; sessionHintHeld_ also shields it from
// status tips while the mouse stands still. The cursor position is stored for that comparison in
// StatusTip.
void TForm1::ShowSessionHint()
{
    sessionHint_ = sessionHintHeld_ = true;
    sessionHintCursor_ = QCursor::pos();
    FollowSessionHint();
}

// Each ApplicationIdle calls this, so the line keeps up with the session's caption. When the
// session window no longer shows, the flags are dropped and the line is cleared once; later calls
// return at the first test.
void TForm1::FollowSessionHint()
{
    if (!sessionHint_) return;
    const bool showing = FormModProc && FormModProc->isVisible();
    if (!showing) sessionHint_ = sessionHintHeld_ = false;
    const QString text = showing ? ModemProc.W.caption : QString();
    if (LabelHint->text() != text) LabelHint->setText(text);
}

// A window can be shown more than once, so idleArmed_ lets the signal be connected only the first
// time, and a window that is closing is not armed again.
void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (idleArmed_ || closing_) return;
    // Idle work runs where the event loop would otherwise wait; the first
    // call (the login) comes straight after the window shows.
    idleArmed_ = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TForm1::EventQueueEmpty);
    // Queued, not called directly, so that showing the window completes before the login opens.
    RequestIdle();
}

// With idleArmed_ cleared, RequestIdle does nothing any more. A call queued earlier still arrives,
// but IdleTick stops it because both callers set closing_ before they come here.
void TForm1::StopIdleCalls()
{
    idleArmed_ = false;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TForm1::EventQueueEmpty);
}

void TForm1::EventQueueEmpty()
{
    // The event loops of dialogs emit the same signal, so inIdle_ and inLogin_ stop calls that
    // would nest. With idleRequested_ set, a queued call is already on its way and will do the
    // work.
    if (!idleArmed_ || inIdle_ || inLogin_ || closing_ || idleRequested_) return;
    // The login and the new-codes dialog run an event loop of their own: those
    // idle calls start from a queued call, not inside the dispatcher's signal.
    if (LoggedUser < 0) {
        // Requested only while the password window exists and is hidden. Without that test each
        // wait of the loop would queue another call that does nothing, and the loop would never
        // come to rest.
        if (FormHaslo && !FormHaslo->isVisible()) RequestIdle();
        return;
    }
    if (ProposeNewCodes) {
        RequestIdle();
        return;
    }
    // Runs inside the dispatcher's signal. Work done here must post no events once everything is
    // up to date, or the loop would wake again at once and call it without end.
    IdleTick();
}

// Requests made before the queued call has run merge into that one call.
void TForm1::RequestIdle()
{
    if (!idleArmed_ || idleRequested_) return;
    idleRequested_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the tick, so that the tick itself can ask for the next one, as it does
        // after the login.
        idleRequested_ = false;
        IdleTick();
    });
}

// Has two phases: as long as LoggedUser is negative it only tries the login, and ApplicationIdle
// is reached from the call after that. It returns at once if another idle call is running or the
// window is closing.
void TForm1::IdleTick()
{
    if (inIdle_ || closing_) return;
    ++idleCalls_;
    if (LoggedUser < 0) {
        if (inLogin_) return;
        if (FormHaslo && FormHaslo->isVisible()) return;
        // The splash goes before the password is asked for, and the pointer is set to null so that
        // a later call skips this step.
        if (FormSplash) {
            FormSplash->close();
            FormSplash->deleteLater();
            FormSplash = nullptr;
        }
        if (!FormHaslo || FormHaslo->isVisible()) return;
        // inIdle_ is not set yet at this point, so this flag is what keeps idle calls made during
        // the password dialog from opening a second one.
        inLogin_ = true;
        const int user = AskPassword(QString(), 0);
        inLogin_ = false;
        if (user < 0) {
            // A failed login ends the program; nothing is stored.
            closing_ = true;
            // Makes closeEvent accept at once, without FormClose's questions and without writing
            // placement or configuration. closeEvent then returns before its own quit(), hence the
            // explicit exit below.
            skipCloseSequence_ = true;
            StopIdleCalls();
            close();
            QCoreApplication::exit(0);
            return;
        }
        LoggedUser = user;
        // Acts as if the HalkV4plus1 entry had been chosen in the "Nowy" menu. The regular idle
        // work waits for the next queued call, because this one returns right after it.
        HalkV4plus1Click(HalkV4plus1);
        RequestIdle();
        return;
    }
    // The guard covers ApplicationIdle and the catch block alike, because the new-codes dialog and
    // the error box each run an event loop that would otherwise bring nested idle calls.
    inIdle_ = true;
    try {
        ApplicationIdle(*this);
    } catch (const RangeError& e) {
        // A failed bound ends this idle call with an error box (no further
        // idle call while it shows).
        ShowMessage(MsgKind::Error, QString::fromUtf8(e.what()), MsgButtons::Ok, QString(), this);
    }
    inIdle_ = false;
}

// Both exit commands only ask the window to close, so they pass through closeEvent and FormClose
// like the window's own close button.
void TForm1::Wyjcie1Click() { close(); }
void TForm1::ToolButton8Click() { close(); }

// Returning false keeps the window open, and each refusal comes before the first step that ends a
// link or stores anything. From the closing of the receiver window on, each step has its own try
// block, so an exception in one still lets the others run and the placement and configuration be
// written.
bool TForm1::FormClose()
{
    // 1. A modem session keeps the program running; its window comes forward.
    if (!LocalSession && CommState >= 9 && CommState <= 13) {
        if (FormModProc) {
            QRect r = FormModProc->frameGeometry();
            const QRect m = frameGeometry();
            // Centred over the main window in each direction in which the session window is
            // smaller; otherwise it keeps its position there. A main window at 100 with width 1000
            // puts a session window of width 400 at 100 + 300 = 400.
            if (r.width() < m.width()) r.moveLeft(m.left() + (m.width() - r.width()) / 2);
            if (r.height() < m.height()) r.moveTop(m.top() + (m.height() - r.height()) / 2);
            MoveFrameTo(*FormModProc, r.topLeft());
            FormModProc->show();
            FormModProc->raise();
        }
        return false;
    }
    // 2.-3. Confirmation.
    PlaySoundOrBeep(QStringLiteral("Ding"));
    const QString question = EditionCode() == QLatin1String("GE")
                                 ? LoadStr(64868)
                                 : LoadStr(64868) + u' ' + ProgramBaseName() + QStringLiteral("? \n");
    if (ShowMessage(MsgKind::Confirmation, question, MsgButtons::YesNo, QString(), this) != MsgResult::Yes) return false;
    // 4.-6. The radio receiver window's changes the receiver does not hold,
    // then changed data, or data read from a panel or an LCD keypad into a
    // data set never saved: one question each (a Save as given up, or a
    // write to the receiver that did not complete, cancels); the receiver
    // window goes once both let it.
    if (!ReceiverListAndDataSetMayGo()) return false;
    try {
        CloseReceiverAfterAsking();
    } catch (...) {
    }
    // 7. End of communication on RS-232, then close it 500 ms later.
    try {
        if (PortOpen(CommLink::Rs)) {
            SendEndOfCommunication();
            // A local event loop waits instead of a sleep, so timers and other events are still
            // served during the 500 ms. User input is held back, so no click or key can start
            // another command or a second close meanwhile.
            QEventLoop wait;
            PreciseSingleShot(500, &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            CloseLink(CommLink::Rs);
            StopLinkTimeout(); // the panel was told the communication ends: no reply is awaited
        }
    } catch (...) {
    }
    // 8. The modem link hangs up.
    try {
        if (PortOpen(CommLink::Modem)) CloseLink(CommLink::Modem);
    } catch (...) {
    }
    // 9. Radio base window.
    try {
        if (FormRbz && FormRbz->IsShowing()) FormRbz->CloseWindow();
    } catch (...) {
    }
    // 10. Placement (under the plain caption) and configuration.
    setWindowTitle(ProgramBaseName());
    SavePlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    WriteConfig();
    // 11. The window animation as it was.
    SetWindowAnimation(SavedWindowAnimation);
    return true;
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (skipCloseSequence_) {
        e->accept();
        return;
    }
    if (!FormClose()) {
        e->ignore();
        return;
    }
    // Set before the idle calls and timers are stopped, so an idle call that is already queued
    // finds it and returns.
    closing_ = true;
    StopIdleCalls();
    TimerMSG->stop();
    TmrRsTout->stop();
    e->accept();
    // Asked for explicitly, so the program's end does not depend on this being the last open
    // window.
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The test for a widget comes before the cast, which is valid only for one. Events of other
    // types or from other objects go on to QMainWindow.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && watched->isWidgetType() &&
        PortField().contains(static_cast<QWidget*>(watched))) {
        // The port field is one control: the press is taken by the part it
        // lands on and goes no further (the port's name lies on the status
        // bar, the label on the indicator's panel), so that one click is one
        // change of the port.
        if (type == QEvent::MouseButtonPress) {
            ShStanMouseDown();
            // A message box that came up took the release: the gauge is
            // put back once the button is up again.
            if (!(QApplication::mouseButtons() & Qt::LeftButton)) ShStanMouseUp();
            // Brings an idle call soon, so that command enabling and the port text follow the
            // change.
            RequestIdle();
        } else {
            ShStanMouseUp();
        }
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Ids other than kDeferredMessageId are ignored.
void TForm1::ShowDeferredMessage(int msg)
{
    if (msg == kDeferredMessageId) DeferredMessageHandler();
}

// Starts a timer instead of doing the work here, so the caller returns to the event loop first. A
// further request while the timer runs restarts it, and both end in one tick.
void TForm1::DeferredMessageHandler() { TimerMSG->start(); }

void TForm1::TimerMSGTimer()
{
    // Stopped before the work: the timer cannot fire again while DeferredMessageTick runs, and a
    // request made during that tick starts it anew without being cancelled here.
    TimerMSG->stop();
    DeferredMessageTick();
    RequestIdle();
}

// The zel:: prefix is needed in these forwards where method and free function share a name:
// without it the lookup finds the method first, and ToolButtonKonfClick would call itself without
// end.
void TForm1::System1Click() { zel::System1Click(*this); }
void TForm1::Komunikacja1Click() { zel::Komunikacja1Click(*this); }
void TForm1::Zmianahasa1Click() { ChangePassword(); }
void TForm1::ToolButtonKonfClick() { zel::ToolButtonKonfClick(); }
void TForm1::TmrRsToutTimer() { zel::TmrRsToutTimer(true); }

// Gives G2 the same palette colour that the TGauge constructor chose. eventFilter calls this on
// the release, or right after the press if the left button is already up.
void TForm1::ShStanMouseUp() { G2->SetColor(palette().color(QPalette::Button)); }

} // namespace zel
