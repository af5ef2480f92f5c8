/*
 * Holds the one handler table and can reset it to empty.
 */
#include "comm/link_handlers.h"

namespace zel {

LinkHandlerTable& LinkHandlers()
{
    static LinkHandlerTable table;
    return table;
}

void ResetLinkHandlers() { LinkHandlers() = LinkHandlerTable{}; }

} // namespace zel
