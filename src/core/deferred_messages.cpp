#include "core/deferred_messages.h"

#include "core/link_trace.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"

namespace zel {

QString PendingInfoMessage;
QString PendingErrorMessage;

namespace {
std::function<void()> g_handler;
}

void SetDeferredMessageHandler(std::function<void()> handler) { g_handler = std::move(handler); }

void ShowDeferredMessage()
{
    if (g_handler) g_handler();
}

void ShowDeferredMessage(int msg)
{
    if (msg == kDeferredMessageId) ShowDeferredMessage();
}

bool DeferredMessageTick()
{
    if (!PendingInfoMessage.isEmpty()) {
        const QString text = PendingInfoMessage;
        const QString discarded = PendingErrorMessage;
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        if (!discarded.isEmpty()) {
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
