#pragma once
// Edit masks of the editors' typed fields. The editors' masks are written
// as "mask;saveLiterals;blank", where '0' is a
// required digit and '9' an optional one, 'L'/'l' a letter, 'A'/'a' a letter
// or digit, 'C'/'c' any character (upper case required, lower case
// optional), '#' a digit or sign, '>' and '<' switch to upper or lower case
// ("<>" switches back), '\' makes the next character literal, ':' is the
// time separator, '_' a blank and '!' only trims. Save literals "0" keeps
// the literal characters out of the value.
//
// Qt's input masks differ (its '9' is the required digit, most letters are
// mask characters), so a panel mask is converted here once and the value of
// an edit is read back through the same parse. Widget-free.
#include <QChar>
#include <QString>
#include <vector>

namespace zel {

struct EditMaskSlot {
    bool literal = false; // a fixed character of the mask
    QChar character;      // the literal itself (literal slots)
};

struct ParsedEditMask {
    QString qtMask;                      // the mask for QLineEdit::setInputMask
    std::vector<EditMaskSlot> positions; // one per character position
    bool saveLiterals = true;
    QChar blank = u'_';
};

ParsedEditMask ParseEditMask(const QString& panelMask);

// A text standing as it is in a panel mask (a unit word of the program's
// language): every character with a meaning of its own escaped.
QString PanelMaskLiteral(const QString& text);

// The Qt input mask of a panel mask ("" for an empty mask).
QString QtInputMask(const QString& panelMask);

// The value the field's handler receives for what the edit shows
// (QLineEdit::displayText(), blanks shown as the mask's blank character):
// with save literals every position, blanks as ' '; without, only the
// typed characters.
QString MaskedEditValue(const QString& panelMask, const QString& displayText);

} // namespace zel
