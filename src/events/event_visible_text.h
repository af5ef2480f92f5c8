#pragma once
#include <QString>

namespace zel {
// STAND-IN until the small panel-data routines are joined (HasVisibleText):
// true when the text holds a character of code 32 or more that is not a blank.
bool HasVisibleTextForEvents(const QString& text);
} // namespace zel
