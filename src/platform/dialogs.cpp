#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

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

void PutAbove(QWidget& dialog)
{
    QWindow* handle = dialog.windowHandle();
    if (!handle || OnTopByDesign(dialog)) return;
    // A window-modal dialog blocks the windows it is transient for: it keeps
    // its own parent, or it would let its parent go.
    if (dialog.windowModality() != Qt::ApplicationModal) return;
    QWidget* top = StayOnTopWindowShowing(&dialog);
    if (top && top->windowHandle()) {
        handle->setTransientParent(top->windowHandle());
        dialog.setProperty(kPutAbove, true);
    } else if (dialog.property(kPutAbove).toBool()) {
        QWidget* parent = dialog.parentWidget();
        handle->setTransientParent(parent ? parent->window()->windowHandle() : nullptr);
        dialog.setProperty(kPutAbove, false);
    }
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
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (type != QEvent::Hide && StaysOnTop(*w)) w->setProperty(kOnTopOrder, ++g_onTopOrder);
        if (!w->isModal()) return false;
        // Shown: not yet on the screen, so what it is transient for goes
        // with it when it is mapped.
        if (type == QEvent::Show) PutAbove(*w);
        else if (type == QEvent::Hide) ForgetButtonFocus(*w);
        return false;
    }
};

ModalDialogKeeper* Keeper()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<ModalDialogKeeper*>(QStringLiteral("ModalDialogKeeper"), Qt::FindDirectChildrenOnly)
               : nullptr;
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
