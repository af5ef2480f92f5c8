/*
 * Holds one information text and one error text until a timer tick turns one of them into a box.
 * ShowDeferredMessage carries no text itself: it only passes the request to the shell, and does
 * nothing without one. A new text assigned before the tick replaces the one still waiting.
 */
#include "core/deferred_messages.h"

#include "core/link_trace.h"
#include "core/shell_host.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"

namespace zel {

QString PendingInfoMessage;
QString PendingErrorMessage;

void ShowDeferredMessage()
{
    if (ShellHost* shell = Shell()) shell->ShowDeferredMessage();
}

void ShowDeferredMessage(int msg)
{
    if (msg == kDeferredMessageId) ShowDeferredMessage();
}

bool DeferredMessageTick()
{
    if (!PendingInfoMessage.isEmpty()) {
        // Both texts are taken and cleared before the box opens; a tick running while it is up
        // would otherwise show them again.
        const QString text = PendingInfoMessage;
        const QString discarded = PendingErrorMessage;
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        if (!discarded.isEmpty()) {
            // Line breaks become blanks so that the text stays on one trace line.
            QString oneLine = discarded;
            oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
            TraceLine(QStringLiteral("Komunikat błędu pominięty: ") + oneLine);
        }
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Information, text, MsgButtons::Ok);
        return true;
    }
    if (!PendingErrorMessage.isEmpty()) {
        const QString text = PendingErrorMessage;
        PendingErrorMessage.clear();
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Error, text, MsgButtons::Ok);
        return true;
    }
    return false;
}

} // namespace zel
