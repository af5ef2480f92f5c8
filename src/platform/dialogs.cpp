#include "platform/dialogs.h"

#include "platform/file_dialogs.h"
#include "platform/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QHash>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace zel {

namespace {
MessageHook g_hook;

// The order in which the windows that stay on top came up (shown or
// activated), as a property of each: the last one is the one on top.
constexpr const char* kOnTopOrder = "zelOnTopOrder";
// A modal window made transient for a window that stays on top.
constexpr const char* kPutAbove = "zelPutAbove";
// The stay-on-top hint given by PrepareModalDialog (not the dialog's own).
constexpr const char* kHintGiven = "zelOnTopHintGiven";
qint64 g_onTopOrder = 0;

bool StaysOnTop(const QWidget& w)
{
    const Qt::WindowType type = w.windowType();
    return (w.windowFlags() & Qt::WindowStaysOnTopHint) && type != Qt::ToolTip && type != Qt::Popup;
}

// On top by its own design, not for the while a window on top shows.
bool OnTopByDesign(const QWidget& w) { return StaysOnTop(w) && !w.property(kHintGiven).toBool(); }

// The window that stays on top the dialog was made transient for; nullptr
// when it stays transient for its own parent.
QWidget* PutAbove(QWidget& dialog)
{
    QWindow* handle = dialog.windowHandle();
    if (!handle || OnTopByDesign(dialog)) return nullptr;
    // A window-modal dialog blocks the windows it is transient for: it keeps
    // its own parent, or it would let its parent go.
    if (dialog.windowModality() != Qt::ApplicationModal) return nullptr;
    QWidget* top = StayOnTopWindowShowing(&dialog);
    if (top && top->windowHandle()) {
        handle->setTransientParent(top->windowHandle());
        dialog.setProperty(kPutAbove, true);
        return top;
    }
    if (dialog.property(kPutAbove).toBool()) {
        QWidget* parent = dialog.parentWidget();
        handle->setTransientParent(parent ? parent->window()->windowHandle() : nullptr);
        dialog.setProperty(kPutAbove, false);
    }
    return nullptr;
}

void ForgetButtonFocus(QWidget& dialog)
{
    if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget())) button->clearFocus();
}

class ModalDialogKeeper final : public QObject {
public:
    explicit ModalDialogKeeper(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("ModalDialogKeeper")); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        // What the user does next is the user's choice of window.
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && takeBack_.window) takeBack_ = {};
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (type != QEvent::Hide && StaysOnTop(*w)) w->setProperty(kOnTopOrder, ++g_onTopOrder);
        if (type == QEvent::WindowActivate) TakeBackFromWindowOnTop(*w);
        if (!w->isModal()) {
            if (type == QEvent::Show && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) ++windowsShown_;
            return false;
        }
        // Shown: not yet on the screen, so what it is transient for goes
        // with it when it is mapped.
        if (type == QEvent::Show) {
            if (auto* files = qobject_cast<QFileDialog*>(w)) FitFileDialogColumns(*files);
            NoteActiveBefore(*w, PutAbove(*w));
        } else if (type == QEvent::Hide && !e->spontaneous()) {
            ForgetButtonFocus(*w);
            GiveBackActivation(*w);
        }
        return false;
    }

private:
    // The window the user worked in when a modal dialog showed, how many
    // other windows had come up by then, and the window that stays on top
    // the dialog went above.
    struct Before {
        QPointer<QWidget> window;
        qint64 windowsShown = 0;
        QPointer<QWidget> above;
    };

    void NoteActiveBefore(QWidget& dialog, QWidget* above)
    {
        QWidget* active = QApplication::activeWindow();
        if (active == &dialog) active = nullptr;
        activeBefore_.insert(&dialog, Before{active, windowsShown_, above});
    }

    // A window manager gives the keyboard to the window a closed dialog was
    // transient for, which is the window on top it went above, or to none:
    // the window that was active before it showed is active again, unless
    // another window came up meanwhile (a window the dialog opened keeps it).
    void GiveBackActivation(QWidget& dialog)
    {
        const Before before = activeBefore_.take(&dialog);
        QWidget* window = before.window;
        takeBack_ = {};
        if (!window || before.windowsShown != windowsShown_) return;
        if (!window->isVisible() || window->isMinimized()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != &dialog && modal != window) return;
        if (!window->isActiveWindow()) window->activateWindow();
        // The window manager may hand the keyboard to the window on top only
        // after this request (once it sees that the dialog's window lost
        // it): the window before takes it back once more, as that comes.
        if (before.above && before.above != window) {
            takeBack_.window = window;
            takeBack_.from = before.above;
            takeBack_.until.setRemainingTime(kTakeBackMs);
        }
    }

    void TakeBackFromWindowOnTop(QWidget& activated)
    {
        if (!takeBack_.window || &activated != takeBack_.from) return;
        QPointer<QWidget> window = takeBack_.window;
        const bool inTime = !takeBack_.until.hasExpired();
        takeBack_ = {};
        if (inTime && window->isVisible() && !QApplication::activeModalWidget()) window->activateWindow();
    }

    // How long after a dialog closed the window on top that gets the
    // keyboard, with no click or key press of the user's meanwhile, is taken
    // for the window manager's choice.
    static constexpr int kTakeBackMs = 500;
    struct TakeBack {
        QPointer<QWidget> window;
        QPointer<QWidget> from;
        QDeadlineTimer until;
    };

    QHash<QObject*, Before> activeBefore_;
    qint64 windowsShown_ = 0;
    TakeBack takeBack_;
};

ModalDialogKeeper* Keeper()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<ModalDialogKeeper*>(QStringLiteral("ModalDialogKeeper"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Qt makes a box as wide as its text, or its title and 50 pixels: a
// window manager's title bar needs more room beside the title, or it cuts
// it ("Ze…nt" over "Zapisano."). The button row, which spans the box,
// asks for what the title needs.
void WidenForTitle(QMessageBox& box)
{
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (!buttons || !box.layout()) return;
    const QMargins m = box.layout()->contentsMargins();
    buttons->setMinimumWidth(std::max(0, WindowWidthForTitle(box, box.windowTitle()) - m.left() - m.right()));
}

MsgResult Show(const MessageRequest& r, QWidget* parent)
{
    if (g_hook) return g_hook(r);

    QMessageBox box(MessageOwner(parent));
    box.setObjectName(QStringLiteral("MessageBox"));
    PrepareModalDialog(box);
    switch (r.kind) {
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(r.caption.isEmpty() ? QApplication::applicationDisplayName() : r.caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageDisplayText(r.text));
    switch (r.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    WidenForTitle(box);
    if (r.safeDefault) {
        QAbstractButton* safe = box.button(QMessageBox::No);
        if (!safe) safe = box.button(QMessageBox::Cancel);
        if (auto* button = qobject_cast<QPushButton*>(safe)) box.setDefaultButton(button);
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

} // namespace

void SetMessageHook(MessageHook hook) { g_hook = std::move(hook); }

QString MessageDisplayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QWidget* MessageOwner(QWidget* requested)
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return requested ? requested->window() : nullptr;
}

void KeepModalDialogsAbove()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || Keeper()) return;
    app->installEventFilter(new ModalDialogKeeper(app)); // goes with the application
}

bool ModalDialogsKeptAbove() { return Keeper() != nullptr; }

QWidget* StayOnTopWindowShowing(const QWidget* except)
{
    QWidget* last = nullptr;
    qint64 lastOrder = -1;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !StaysOnTop(*w)) continue;
        if (except && (w == except || except->isAncestorOf(w))) continue;
        const qint64 order = w->property(kOnTopOrder).toLongLong();
        if (order > lastOrder) {
            last = w;
            lastOrder = order;
        }
    }
    return last;
}

void PrepareModalDialog(QWidget& dialog)
{
    if (dialog.isVisible()) return;
    const bool has = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
    if (OnTopByDesign(dialog)) return;
    const bool wanted = StayOnTopWindowShowing(&dialog) != nullptr;
    if (wanted == has) return;
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
    dialog.setProperty(kHintGiven, wanted);
}

MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons, const QString& caption, QWidget* parent)
{
    return Show(MessageRequest{kind, text, caption, buttons}, parent);
}

MsgResult AskBeforeDestroying(const QString& text, MsgButtons buttons, const QString& caption, QWidget* parent)
{
    return Show(MessageRequest{MsgKind::Confirmation, text, caption, buttons, true}, parent);
}

} // namespace zel
