/*
 * Turns a panel edit mask into a Qt input mask and reads a masked edit's text back as the value to
 * store. ParseEditMask splits the mask text at its semicolons, then builds the Qt mask and a list
 * of character positions in one pass. MaskedEditValue parses the same panel mask again and walks
 * the shown text against that list, so both directions agree only while the list has one entry per
 * displayed character.
 */
#include "editors/common/edit_masks.h"

#include "core/field_codecs.h"

#include <QStringList>

namespace zel {

namespace {

// Characters with a meaning of their own in a Qt input mask.
bool IsQtMaskSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><!;\\[]{}");
    return special.contains(c);
}

// The mask's three fields, split at the separators that are not escaped.
QStringList SplitFields(const QString& mask)
{
    QStringList fields{QString()};
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The backslash stays with its character: "a\;b;0" gives the fields "a\;b" and "0", and
        // ParseEditMask still finds the escape to resolve.
        if (c == u'\\' && i + 1 < mask.size()) {
            fields.last() += c;
            fields.last() += mask[++i];
        } else if (c == u';') {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

} // namespace

ParsedEditMask ParseEditMask(const QString& panelMask)
{
    ParsedEditMask m;
    const QStringList fields = SplitFields(panelMask);
    if (fields.size() > 1 && !fields[1].isEmpty()) m.saveLiterals = fields[1] != QLatin1String("0");
    if (fields.size() > 2 && !fields[2].isEmpty()) m.blank = fields[2][0];

    auto addLiteral = [&m](QChar c) {
        if (IsQtMaskSpecial(c)) m.qtMask += u'\\';
        m.qtMask += c;
        m.positions.push_back({true, c});
    };
    auto addInput = [&m](QChar qt) {
        m.qtMask += qt;
        m.positions.push_back({false, QChar()});
    };

    const QString& mask = fields[0];
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case u'\\':
            if (i + 1 < mask.size()) addLiteral(mask[++i]);
            break;
        case u'<':
            // Case switches go into the Qt mask only. They take no place on screen, and a position
            // for them would shift the later characters in MaskedEditValue.
            if (i + 1 < mask.size() && mask[i + 1] == u'>') { // "<>": no case rule
                m.qtMask += u'!';
                ++i;
            } else {
                m.qtMask += u'<';
            }
            break;
        case u'>': m.qtMask += u'>'; break;
        case u'!': break; // only how optional characters are trimmed
        case u'L': addInput(u'A'); break;
        case u'l': addInput(u'a'); break;
        case u'A': addInput(u'N'); break;
        case u'a': addInput(u'n'); break;
        case u'C': addInput(u'X'); break;
        case u'c': addInput(u'x'); break;
        case u'0': addInput(u'9'); break;
        case u'9': addInput(u'0'); break;
        case u'#': addInput(u'#'); break;
        case u':':
            for (QChar s : TimeSeparator()) addLiteral(s);
            break;
        case u'_': addLiteral(u' '); break;
        default: addLiteral(c); break;
        }
    }
    if (!m.qtMask.isEmpty()) {
        m.qtMask += u';';
        m.qtMask += m.blank;
    }
    return m;
}

QString PanelMaskLiteral(const QString& text)
{
    // The semicolon belongs to the set because SplitFields would otherwise end the field there.
    // "l/min" becomes "\l/min".
    static const QString special = QStringLiteral("\\<>!LlAaCc09#:_;");
    QString out;
    for (QChar c : text) {
        if (special.contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

QString QtInputMask(const QString& panelMask) { return ParseEditMask(panelMask).qtMask; }

QString MaskedEditValue(const QString& panelMask, const QString& displayText)
{
    const ParsedEditMask m = ParseEditMask(panelMask);
    if (m.positions.empty()) return displayText;
    QString value;
    // With "00-00;0;_" and "12-3_" shown, the dash and the blank are dropped and the value is
    // "123"; with "1" as second field it is "12-3 ". A shown text shorter than the mask reads as
    // blanks.
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const EditMaskSlot& s = m.positions[i];
        const QChar shown = i < size_t(displayText.size()) ? displayText[qsizetype(i)] : m.blank;
        if (s.literal) {
            if (m.saveLiterals) value += s.character;
        } else if (shown == m.blank) {
            if (m.saveLiterals) value += u' ';
        } else {
            value += shown;
        }
    }
    return value;
}

} // namespace zel
