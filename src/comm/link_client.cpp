/*
 * Holds the registered clients as a stack in registration order, its back being the owner.
 */
#include "comm/link_client.h"

#include <algorithm>
#include <vector>

namespace zel {

namespace {
std::vector<LinkClient*>& Clients()
{
    static std::vector<LinkClient*> clients;
    return clients;
}
} // namespace

void RegisterLinkClient(LinkClient* client)
{
    if (!client) return;
    // Dropping any earlier entry first keeps a client listed once, at the back.
    UnregisterLinkClient(client);
    Clients().push_back(client);
}

void UnregisterLinkClient(LinkClient* client)
{
    auto& c = Clients();
    c.erase(std::remove(c.begin(), c.end(), client), c.end());
}

LinkClient* TheLinkClient() { return Clients().empty() ? nullptr : Clients().back(); }

} // namespace zel
