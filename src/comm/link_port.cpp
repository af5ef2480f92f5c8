/*
 * Keeps the pointer to the link in use, and an in-process port whose Feed fills the ring before
 * OnReceive runs.
 */
#include "comm/link_port.h"

namespace zel {

namespace {
LinkPort* g_active = nullptr;
}

LinkPort* ActiveLink() { return g_active; }
void SetActiveLink(LinkPort* link) { g_active = link; }

bool MemoryLinkPort::SerialSend(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > 32767) return false;
    sent_.push_back(bytes);
    awaited = 0;
    return true;
}

void MemoryLinkPort::Feed(const QByteArray& bytes)
{
    ring_.Append(bytes);
    if (OnReceive) OnReceive(*this);
}

} // namespace zel
