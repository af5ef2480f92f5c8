#include "core/deferred_messages.h"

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

} // namespace zel
