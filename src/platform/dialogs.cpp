#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace zel {

namespace {
MessageHook g_hook;

// A window that stays on top shows (the link trace, the keypads ...).
bool StayOnTopWindowShowing()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) return true;
    return false;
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

MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons, const QString& caption, QWidget* parent)
{
    if (g_hook) return g_hook(MessageRequest{kind, text, caption, buttons});

    QMessageBox box(MessageOwner(parent));
    box.setObjectName(QStringLiteral("MessageBox"));
    if (StayOnTopWindowShowing()) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (kind) {
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageDisplayText(text));
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

} // namespace zel
