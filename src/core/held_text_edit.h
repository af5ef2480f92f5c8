#pragma once
// An edit whose text is stored in a narrower code page (or a device's
// character set) than the one it is typed in, or whose keys follow a rule
// of the field's own: a text with a character the field cannot hold, or a
// character its key rule refuses, is refused as it comes, typed, pasted,
// dropped or composed alike; the edit keeps the text it had, so that what
// it shows is always what is stored.
#include "core/my_tools.h"
#include "core/typed_keys.h"

class QLineEdit;

namespace zel {

// The edit takes only texts whose every new character `chars` holds (an
// empty set: any character), and, with a key rule, only what could be typed
// through it: a text that comes whole (a paste, a drop, a composed text) is
// taken as if its characters were typed one by one, each as the rule gives
// it (a lower-case letter where the rule upper-cases), and refused whole
// where the rule drops a character or where one is no character a key
// types (a line end, a tab). A masked edit's blanks and the literals of its
// mask are not characters of the text. Only what the user brings into the
// text is judged: a text the program sets stands as it is. The rules stay
// with the edit (its validator).
void KeepToChars(QLineEdit* edit, TextChars chars, KeyRule keys = {});

} // namespace zel
