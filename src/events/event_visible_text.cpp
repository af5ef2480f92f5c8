/*
 * Tells whether a text holds anything beyond blanks and control characters.
 */
#include "events/event_visible_text.h"

namespace zel {
bool HasVisibleTextForEvents(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 32) return true;
    return false;
}
} // namespace zel
