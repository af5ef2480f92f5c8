/*
 * Keeps the range error's wording in one place for its box.
 */
#include "core/range_error.h"

#include "platform/dialogs.h"

namespace zel {

QString RangeErrorText() { return QStringLiteral("Range check error"); }

void ShowRangeError() { ShowError(RangeErrorText()); }

} // namespace zel
