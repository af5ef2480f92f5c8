#pragma once
// An edit whose text is stored in a narrower code page (or a device's
// character set) than the one it is typed in: a text with a character the
// field cannot hold is refused as it comes, typed, pasted, dropped or
// composed alike; the edit keeps the text it had, so that what it shows is
// always what is stored.
#include "core/my_tools.h"

class QLineEdit;

namespace zel {

// The edit takes only texts whose every character `chars` holds (an empty
// set: any text). A masked edit's blank positions are not characters of
// the text. The rule stays with the edit (its validator).
void KeepToChars(QLineEdit* edit, TextChars chars);

} // namespace zel
