#pragma once
// Key rules of the edits: what a typed character becomes. Widget-free, so
// that a page's declaration can name the rule of each edit; KeyFilter
// (edit_controls.h) applies one to an edit.
#include "core/typed_keys.h"

#include <QChar>
#include <QString>

namespace zel {

// A typed character goes through the field's rule (KeyRule, typed_keys.h):
// the character to insert, or a null QChar to drop the key. Keys that type
// no character pass untouched. A text pasted, dropped or composed into the
// field is taken as if its characters were typed (held_text_edit.h).

// Key rules shared by the editors.
// A printable character other than the given ones is dropped (after
// upper-casing when asked); control characters pass.
KeyRule KeepOnly(const QString& allowed, bool upperCase);
// Only these characters (and codes 0..20 and 123 upward) are let in: the
// telephone-number edits of the larger families.
KeyRule PhoneNumberKeys();

} // namespace zel
