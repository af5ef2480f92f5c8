#include "core/window_tools.h"

#include <algorithm>

#include "core/edition.h"
#include "core/help_topics.h"
#include "core/language_module.h"

#include "core/field_grids.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/single_instance.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QShortcut>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTableWidget>
#include <QVariant>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace zel {

namespace {

void PutInt32(QByteArray& b, int at, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) b[at + i] = char((u >> (8 * i)) & 0xFF);
}

int32_t GetInt32(const QByteArray& b, int at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(b.at(at + i))) << (8 * i);
    return int32_t(u);
}

QString FormHint(const QWidget& form) { return form.property("Hint").toString(); }

int FixedCols(const QTableWidget& grid)
{
    bool ok = false;
    const int n = grid.property("FixedCols").toInt(&ok);
    return ok ? n : 0;
}

// Holds a window's frame at the point the program put it until the window
// shows framed there (see MoveFrameTo). Qt knows a window's frame only once
// the window manager framed it, as it maps the window; before that a
// resize, a show or a change of the window's geometry gives the window
// system the point as the form's own corner (the frame then stands a title
// bar higher and a border further left), and shown again soon after it
// hid, the form may still count the frame it had. So the point goes to
// the window system as the frame's as the window is mapped and after each
// resize until the window shows framed; framed elsewhere, its frame is put
// there once more.
class FramePositionHolder final : public QObject {
public:
    static FramePositionHolder* Of(const QWidget& form)
    {
        return form.findChild<FramePositionHolder*>(QStringLiteral("FramePositionHolder"), Qt::FindDirectChildrenOnly);
    }
    static void Hold(QWidget& form, const QPoint& frame)
    {
        FramePositionHolder* holder = Of(form);
        if (!holder) holder = new FramePositionHolder(form);
        holder->frame_ = frame;
        holder->holding_ = true;
        holder->putAgain_ = true;
        holder->Watch();
        if (holder->window_ && holder->window_->isVisible()) holder->Put();
    }
    // The point held for the frame, while the window has not shown framed
    // there.
    std::optional<QPoint> Held() const { return holding_ ? std::optional<QPoint>(frame_) : std::nullopt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!holding_) return false;
        if (watched == &form_) {
            switch (event->type()) {
            case QEvent::Show: Watch(); break;
            case QEvent::Resize:
                if (window_ && window_->isVisible()) Put();
                break;
            case QEvent::Move:
                // Where the window system put the window; or the program
                // moved the form elsewhere itself (the point then is its).
                if (event->spontaneous()) Check();
                else if (form_.pos() != frame_) holding_ = false;
                break;
            default: break;
            }
        } else if (watched == window_ && event->type() == QEvent::Expose) {
            Check();
        }
        return false;
    }

private:
    explicit FramePositionHolder(QWidget& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("FramePositionHolder"));
        form.installEventFilter(this);
    }
    // The window system's window of the form, once it has one (it may be
    // made again, when the form's window flags change).
    void Watch()
    {
        QWindow* window = form_.windowHandle();
        if (window == window_) return;
        if (window_) window_->removeEventFilter(this);
        window_ = window;
        if (!window) return;
        window->installEventFilter(this);
        // Emitted before the window is mapped: the window manager is asked
        // to put the frame at the point as it maps the window.
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible && holding_) Put();
        });
    }
    void Put() { window_->setFramePosition(frame_); }
    // Shown framed: there, or put there once more.
    void Check()
    {
        if (!window_ || !window_->isVisible() || !window_->isExposed()) return;
        if (window_->framePosition() == frame_) {
            holding_ = false;
        } else if (putAgain_) {
            putAgain_ = false;
            Put();
        } else {
            holding_ = false; // where the window manager keeps it
        }
    }

    QWidget& form_;
    QPointer<QWindow> window_;
    QPoint frame_;
    bool holding_ = false;
    bool putAgain_ = false;
};

// Sets position, and size unless the form is fixed-size.
void ApplyPlacement(QWidget& form, const Placement& p)
{
    if (!IsFixedSizeForm(form)) form.resize(p.Width, p.Height);
    MoveFrameTo(form, QPoint(p.Left, p.Top));
}

// Where the form's frame stands: the point it is held at until it shows
// framed there (the form may count an older frame, or none yet), else the
// form's position. The form learns its frame as it moves or is resized:
// framed where it first showed, before the window manager told the frame's
// edges, and neither moved nor resized since, it counts no frame and its
// position is its own corner; the frame then stands the edges its window
// system's window has further up and left.
QPoint FramePosition(const QWidget& form)
{
    if (const FramePositionHolder* holder = FramePositionHolder::Of(form))
        if (const std::optional<QPoint> held = holder->Held()) return *held;
    if (const QWindow* window = form.isWindow() ? form.windowHandle() : nullptr; window && window->handle()) {
        const QMargins frame = window->frameMargins();
        if (form.frameGeometry().topLeft() == form.geometry().topLeft() && !frame.isNull())
            return form.geometry().topLeft() - QPoint(frame.left(), frame.top());
    }
    return form.pos();
}

Placement CurrentPlacement(const QWidget& form)
{
    // The frame's outer position and the client size, as they are now.
    const QRect g = form.geometry();
    const QPoint pos = FramePosition(form);
    return Placement{pos.x(), pos.y(), g.width(), g.height()};
}

} // namespace

void MoveFrameTo(QWidget& form, const QPoint& frame)
{
    if (!form.isWindow()) {
        form.move(frame);
        return;
    }
    // A window that shows is moved by its window system's window alone
    // (the form may count an older frame); one that does not takes the
    // point as its position too.
    if (form.isVisible()) form.setAttribute(Qt::WA_Moved);
    else form.move(frame);
    FramePositionHolder::Hold(form, frame);
}

QByteArray EncodePlacement(const Placement& p)
{
    QByteArray b(kPlacementSize, '\0');
    PutInt32(b, 0, p.Left);
    PutInt32(b, 4, p.Top);
    PutInt32(b, 8, p.Width);
    PutInt32(b, 12, p.Height);
    return b;
}

Placement DecodePlacement(const QByteArray& bytes)
{
    QByteArray b = bytes.left(kPlacementSize);
    b.append(QByteArray(kPlacementSize - b.size(), '\0'));
    return Placement{GetInt32(b, 0), GetInt32(b, 4), GetInt32(b, 8), GetInt32(b, 12)};
}

QByteArray EncodeGridPlacement(const GridPlacement& g)
{
    QByteArray b = EncodePlacement(g.form);
    b.append(QByteArray(kGridPlacementSize - kPlacementSize, '\0'));
    for (int i = 0; i < kGridPlacementSlots; ++i) {
        b[kPlacementSize + 2 * i] = char(g.widths[i] & 0xFF);
        b[kPlacementSize + 2 * i + 1] = char(g.widths[i] >> 8);
    }
    return b;
}

GridPlacement DecodeGridPlacement(const QByteArray& bytes)
{
    QByteArray b = bytes.left(kGridPlacementSize);
    b.append(QByteArray(kGridPlacementSize - b.size(), '\0'));
    GridPlacement g;
    g.form = DecodePlacement(b.left(kPlacementSize));
    for (int i = 0; i < kGridPlacementSlots; ++i)
        g.widths[i] = uint16_t(uint8_t(b.at(kPlacementSize + 2 * i)) | (uint8_t(b.at(kPlacementSize + 2 * i + 1)) << 8));
    return g;
}

QString PlacementValueName(const QString& caption, const QString& hint)
{
    if (!hint.isEmpty() && caption.toUpper().contains(hint.toUpper())) return hint;
    return caption;
}

Placement FitPlacementToDesktop(Placement p, int desktopWidth, int desktopHeight)
{
    if (desktopHeight < p.Top + kEdgeMargin)
        p.Top = p.Height < desktopHeight ? (desktopHeight - p.Height) / 2 : 0;
    if (desktopWidth < p.Left + kEdgeMargin)
        p.Left = p.Width < desktopWidth ? (desktopWidth - p.Width) / 2 : 0;
    return p;
}

Placement FitWholeFormToDesktop(Placement p, int desktopWidth, int desktopHeight)
{
    if (desktopHeight < p.Top + p.Height)
        p.Top = p.Height < desktopHeight ? (desktopHeight - p.Height) / 2 : 0;
    if (desktopWidth < p.Left + p.Width)
        p.Left = p.Width < desktopWidth ? (desktopWidth - p.Width) / 2 : 0;
    return p;
}

bool IsFixedSizeForm(const QWidget& form)
{
    if (form.property("FixedBorder").toBool()) return true;
    return form.minimumSize() == form.maximumSize();
}

QStringList PlacementValueNames(const QWidget& form)
{
    QStringList names;
    const auto add = [&names](const QString& n) {
        if (!n.isEmpty() && !names.contains(n)) names << n;
    };
    const QString fixed = form.property("PlacementName").toString();
    add(fixed.isEmpty() ? form.objectName() : fixed);
    add(PlacementValueName(form.windowTitle(), FormHint(form)));
    // The caption the program's language module gives the form, under which
    // a start in that language stored it before.
    const LanguageModule& module = ProgramLanguageModule();
    if (module.Loaded() && !form.objectName().isEmpty()) {
        const auto texts = module.Forms().constFind(form.objectName());
        if (texts != module.Forms().constEnd() && texts->captions.contains(QString()))
            add(PlacementValueName(texts->captions.value(QString()), FormHint(form)));
    }
    return names;
}

namespace {

// The first placement stored under one of the form's names (zero: none).
Placement StoredPlacement(const QWidget& form, const Registry& reg)
{
    for (const QString& name : PlacementValueNames(form)) {
        const Placement p = DecodePlacement(reg.ReadBinary(name, kPlacementSize));
        if (!p.IsZero()) return p;
    }
    return {};
}

// Stores the form's placement each time it hides (see KeepPlacement).
class PlacementKeeper final : public QObject {
public:
    PlacementKeeper(QWidget& form, std::function<void()> store)
        : QObject(&form), form_(form), formClass_(form.metaObject()), store_(std::move(store))
    {
        setObjectName(QStringLiteral("PlacementKeeper"));
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A hide of the window's own (not its minimising, which the window
        // system reports), while the form is whole: one being destroyed
        // (its own class gone already) was stored by its destructor.
        if (watched == &form_ && event->type() == QEvent::Hide && !event->spontaneous() && form_.isWindow() &&
            form_.metaObject()->inherits(formClass_))
            Keep();
        return false;
    }

private:
    void Keep()
    {
        if (form_.isMinimized()) return;
        // Where the frame stands now, also where the window manager moved
        // it (which moves the window, not the form): the form's own
        // position from here on, so that it shows there again (a dialog is
        // not centred over its owner again) and it is stored. (Enlarged to
        // full screen it keeps its normal position; what the store writes
        // then is its own.)
        if (!form_.isMaximized() && !form_.isFullScreen()) MoveFrameTo(form_, FramePosition(form_));
        if (store_) store_();
    }

    QWidget& form_;
    const QMetaObject* formClass_;
    std::function<void()> store_;
};

} // namespace

void LoadPlacement(QWidget& form, const QString& key)
{
    if (PlacementValueNames(form).isEmpty()) return;
    Registry reg(Registry::FullKey{key});
    const Placement stored = StoredPlacement(form, reg);
    if (stored.IsZero()) return;
    const QRect desk = DesktopRect();
    ApplyPlacement(form, FitPlacementToDesktop(stored, desk.width(), desk.height()));
}

bool PlacementStored(const QWidget& form, const QString& key)
{
    if (PlacementValueNames(form).isEmpty()) return false;
    Registry reg(Registry::FullKey{key});
    return !StoredPlacement(form, reg).IsZero();
}

void SavePlacement(QWidget& form, const QString& key)
{
    if (form.isMaximized() || form.isFullScreen() || !HasOwnPlacement(form)) return;
    const QStringList names = PlacementValueNames(form);
    if (names.isEmpty()) return;
    Registry reg(Registry::FullKey{key});
    reg.WriteBinary(names.first(), EncodePlacement(CurrentPlacement(form)));
    reg.Flush();
}

void KeepPlacement(QWidget& form, const QString& key)
{
    LoadPlacement(form, key);
    QWidget* kept = &form;
    KeepPlacementWith(form, [kept, key] { SavePlacement(*kept, key); });
}

void KeepPlacementWith(QWidget& form, std::function<void()> store) { new PlacementKeeper(form, std::move(store)); }

void KeepPlacementWhileRunning(QWidget& form) { KeepPlacementWith(form, {}); }

bool HasOwnPlacement(const QWidget& form)
{
    return form.testAttribute(Qt::WA_Moved) || form.testAttribute(Qt::WA_WState_Created);
}

void PlaceClearOf(QWidget& form, const QWidget& keepClear, DesktopEdge edge)
{
    // The frame is the window manager's: as wide and as high as the frame
    // of the control's own window, which shows.
    const QWidget* owner = keepClear.window();
    const int frameWidth = owner->frameGeometry().width() - owner->geometry().width();
    const int frameHeight = owner->frameGeometry().height() - owner->geometry().height();
    const QRect clear(keepClear.mapToGlobal(QPoint(0, 0)), keepClear.size());
    const QScreen* screen = owner->screen();
    const QRect free = screen ? screen->availableGeometry() : DesktopRect();

    const int top = clear.bottom() + 1;
    int height = form.height();
    const int room = free.bottom() + 1 - top - frameHeight;
    if (height > room) height = std::max(room, form.minimumHeight());
    if (!IsFixedSizeForm(form)) form.resize(form.width(), height);
    const int left =
        edge == DesktopEdge::Left ? free.left() : std::max(free.left(), free.right() + 1 - form.width() - frameWidth);
    MoveFrameTo(form, QPoint(left, top));
}

void LoadGridPlacement(QWidget& form, QTableWidget& grid, const QString& key)
{
    LoadGridPlacement(form, grid, key, QStringList{form.windowTitle()});
}

void LoadGridPlacement(QWidget& form, QTableWidget& grid, const QString& key, const QStringList& valueNames)
{
    if (std::all_of(valueNames.begin(), valueNames.end(), [](const QString& n) { return n.isEmpty(); })) return;
    Registry reg(Registry::FullKey{key});
    QString name;
    for (const QString& n : valueNames)
        if (!n.isEmpty() && reg.ValueExists(n)) {
            name = n;
            break;
        }
    const QByteArray raw = name.isEmpty() ? QByteArray() : reg.ReadBinary(name, kGridPlacementSize);
    const bool read = !raw.isEmpty();
    const GridPlacement stored = DecodeGridPlacement(raw);

    const bool placementRead = read && !stored.form.IsZero();
    if (!form.isMaximized() && !form.isFullScreen() && (placementRead || HasOwnPlacement(form))) {
        Placement p = CurrentPlacement(form);
        if (placementRead) {
            p.Left = stored.form.Left;
            p.Top = stored.form.Top;
            if (!IsFixedSizeForm(form)) {
                p.Width = stored.form.Width;
                p.Height = stored.form.Height;
            }
        }
        const QRect desk = DesktopRect();
        ApplyPlacement(form, FitWholeFormToDesktop(p, desk.width(), desk.height()));
    }

    const int n = std::min(grid.columnCount() - 1, kGridPlacementSlots);
    if (!read || n <= 0) return;
    for (int i = 0; i < n; ++i)
        if (stored.widths[i] > kMaxStoredColumnWidth) return;
    const int shift = FixedCols(grid) > 0 ? 0 : 1;
    for (int slot = 1; slot <= n; ++slot) {
        const int column = slot - shift;
        if (column >= 0 && column < grid.columnCount()) grid.setColumnWidth(column, stored.widths[slot - 1]);
    }
}

void SaveGridPlacement(QWidget& form, QTableWidget& grid, const QString& key)
{
    SaveGridPlacement(form, grid, key, form.windowTitle());
}

void SaveGridPlacement(QWidget& form, QTableWidget& grid, const QString& key, const QString& name)
{
    if (name.isEmpty() || !HasOwnPlacement(form)) return;
    GridPlacement g;
    // Enlarged to full screen the form stores its full-screen bounds.
    g.form = CurrentPlacement(form);
    const int n = std::min(grid.columnCount() - 1, kGridPlacementSlots);
    const int shift = FixedCols(grid) > 0 ? 0 : 1;
    for (int slot = 1; slot <= n; ++slot) {
        const int column = slot - shift;
        if (column >= 0 && column < grid.columnCount())
            g.widths[slot - 1] = uint16_t(std::clamp(grid.columnWidth(column), 0, 0xFFFF));
    }
    Registry reg(Registry::FullKey{key});
    reg.WriteBinary(name, EncodeGridPlacement(g));
    reg.Flush();
}

bool StartCheck(const QString& editionCode)
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return StartCheck(editionCode, ProgramInstanceLock(), ColorDepth(nullptr), file);
}

bool StartCheck(const QString& editionCode, SingleInstanceLock& lock, int colorDepth, const QString& programFileName)
{
    if (!lock.TryAcquire()) {
        const QString quoted = u'"' + programFileName + u'"';
        const QString text = editionCode == QLatin1String("DEU")
                                 ? QStringLiteral("Programm ") + quoted + QStringLiteral(" läuft bereits")
                                 : LoadStr(65270) + u' ' + quoted + u' ' + LoadStr(65271);
        ShowMessage(MsgKind::Information, text, MsgButtons::Ok, LoadStr(kSecondCopyCaptionText));
        return false;
    }
    if (colorDepth < 8) {
        const QString text = LoadStr(65270) + u' ' + programFileName +
                             QStringLiteral(" wymaga grafiki z co najmniej 256 kolorami.\n"
                                            "Przy obecnych ustawieniach może nastąpić zawieszenie koputera.\n"
                                            "Kontynuować?");
        if (ShowMessage(MsgKind::Warning, text, MsgButtons::YesNo, QStringLiteral("UWAGA!")) != MsgResult::Yes) {
            lock.Release();
            return false;
        }
    }
    return true;
}

void UpdateRecentFiles(QStringList& list, const QString& fileName)
{
    list.insert(0, fileName);
    for (int i = 0; i < list.size();) {
        if (!QFileInfo::exists(list.at(i))) {
            list.removeAt(i);
            i = 0;
        } else {
            ++i;
        }
    }
    for (int i = 0; i < list.size(); ++i)
        for (int j = list.size() - 1; j > i; --j)
            if (list.at(j) == list.at(i)) list.removeAt(j);
    while (list.size() > kRecentFileLimit) list.removeLast();
}

namespace {

void SetControlState(QWidget* c, bool on)
{
    if (!c) return;
    const QPalette app = QApplication::palette();
    const QColor background = on ? app.color(QPalette::Base) : app.color(QPalette::Button);
    const QColor text = on ? app.color(QPalette::Text) : app.color(QPalette::Dark);
    auto paint = [&](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        w->setPalette(p);
    };
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setEnabled(on);
        e->setReadOnly(!on);
        paint(e);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) {
        s->setEnabled(on);
        s->setReadOnly(!on);
        paint(s);
    } else if (qobject_cast<QComboBox*>(c) || qobject_cast<QTableWidget*>(c)) {
        c->setEnabled(on);
        paint(c);
    } else {
        c->setEnabled(on);
    }
}

} // namespace

int HelpContextOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant v = w->property("HelpContext");
        if (v.isValid() && v.toInt() != 0) return v.toInt();
        if (w->isWindow()) break;
    }
    return 0;
}

bool ShowContextHelp(const QWidget* control)
{
    const int context = HelpContextOf(control);
    return context != 0 && ShowHelp(ProgramHelpFile(), context, HelpLanguageFolder());
}

void InstallHelpKey(QWidget* window, int context)
{
    window->setProperty("HelpContext", context);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), window);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(help, &QShortcut::activated, window, [window] {
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(focus && window->isAncestorOf(focus) ? focus : window);
    });
}

void EnableControl(QWidget* control) { SetControlState(control, true); }
void DisableControl(QWidget* control) { SetControlState(control, false); }

void FitColumnWidth(QTableWidget* grid, int column)
{
    if (!grid || column < 0 || column >= grid->columnCount() || column > 255 || grid->rowCount() == 0) return;
    const QFontMetrics fm(grid->font());
    QString widest;
    int widestPx = 0;
    for (int row = 1; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* it = grid->item(row, column);
        if (!it) continue;
        QString t = it->text();
        while (t.endsWith(u' ')) t.chop(1);
        const int px = fm.horizontalAdvance(t);
        if (px > widestPx) {
            widestPx = px;
            widest = t;
        }
    }
    if (!widest.isEmpty()) grid->setColumnWidth(column, widestPx + 5);
}

QString PadToWidth(const QFontMetrics& metrics, const QString& text, const QString& reference)
{
    QString r = text;
    const int target = metrics.horizontalAdvance(reference);
    // A font whose blank has no width would never get there.
    if (metrics.horizontalAdvance(u' ') <= 0) return r;
    while (metrics.horizontalAdvance(r) < target) r += u' ';
    return r;
}

void BitsToGrid(std::span<const uint8_t> image, int offset, QTableWidget* grid, int column, int row, int bitCount,
                bool horizontal, bool reversed)
{
    ShowBitsInGrid(image, offset, grid, column, row, bitCount, horizontal, reversed);
}

void GridToBits(std::span<uint8_t> image, int offset, QTableWidget* grid, int column, int row, int bitCount,
                bool horizontal, bool reversed)
{
    ReadBitsFromGrid(image, offset, grid, column, row, bitCount, horizontal, reversed);
}

} // namespace zel
