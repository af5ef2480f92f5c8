#include "core/held_text_edit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <vector>

namespace zel {

namespace {

// The positions of an input mask's text (Qt's notation, without its blank)
// that hold a literal of the mask rather than a character of the user's.
std::vector<bool> MaskLiterals(const QString& mask)
{
    static const QString inputs = QStringLiteral("AaNnXx90Dd#HhBb");
    std::vector<bool> literal;
    bool escaped = false;
    for (QChar c : mask) {
        if (escaped) {
            literal.push_back(true);
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'>' || c == u'<' || c == u'!') {
            // A case switch: no position of its own.
        } else {
            literal.push_back(!inputs.contains(c));
        }
    }
    return literal;
}

class HeldTextValidator : public QValidator {
public:
    HeldTextValidator(QLineEdit* edit, TextChars chars, KeyRule keys)
        : QValidator(edit), edit_(edit), chars_(std::move(chars)), keys_(std::move(keys))
    {
    }

    // The edit's text changed (after every change the validator was asked
    // about): what it now holds is what the next change is told from.
    void TextChanged() { before_ = last_; }
    // Takes what the edit holds now, in the form its changes come in (with
    // a mask's blanks and literals).
    void TakeText()
    {
        adopting_ = true;
        edit_->hasAcceptableInput();
        adopting_ = false;
        TextChanged();
    }

    State validate(QString& input, int& pos) const override
    {
        // A change that leaves no step to undo is the program's own setting
        // of the text, or the user's undo back to a text it had: it stands.
        // (A refused text is not the edit's: it keeps the one it had.)
        if (adopting_ || !edit_->isUndoAvailable()) {
            last_ = input;
            return Acceptable;
        }
        // The mask's blank (the character after its last ';') and literals.
        const QString mask = edit_->inputMask();
        QChar blank;
        std::vector<bool> literal;
        if (!mask.isEmpty()) {
            const qsizetype at = mask.lastIndexOf(u';');
            blank = at >= 0 && at + 1 < mask.size() ? mask[at + 1] : QChar(u' ');
            literal = MaskLiterals(at >= 0 ? mask.left(at) : mask);
        }
        QString taken = input;
        const auto [from, to] = NewPart(input, pos);
        for (qsizetype i = from; i < to; ++i) {
            QChar c = input[i];
            if (!mask.isEmpty() && ((size_t(i) < literal.size() && literal[size_t(i)]) || c == blank)) continue;
            if (keys_) {
                if (!c.isPrint()) return Invalid;
                c = keys_(c);
                if (c.isNull()) return Invalid;
            }
            if (chars_ && !chars_(c)) return Invalid;
            taken[i] = c;
        }
        input = taken;
        last_ = input;
        return Acceptable;
    }

private:
    // The part of the input that the change brought in: what lies between
    // the start the text kept and the end it kept. The cursor stands after
    // what came in, so the text after it is the end the text kept, where it
    // is (a character typed beside one like it is told apart so).
    std::pair<qsizetype, qsizetype> NewPart(const QString& input, int pos) const
    {
        const qsizetype n = input.size(), m = before_.size(), common = std::min(n, m);
        qsizetype tail = std::clamp<qsizetype>(n - pos, 0, common);
        if (QStringView(input).right(tail) != QStringView(before_).right(tail)) {
            tail = 0;
            while (tail < common && input[n - 1 - tail] == before_[m - 1 - tail]) ++tail;
        }
        qsizetype head = 0;
        while (head < common - tail && input[head] == before_[head]) ++head;
        return {head, n - tail};
    }

    QLineEdit* edit_;
    TextChars chars_;
    KeyRule keys_;
    QString before_;
    mutable QString last_;
    bool adopting_ = false;
};

} // namespace

void KeepToChars(QLineEdit* edit, TextChars chars, KeyRule keys)
{
    if (!edit) return;
    if (!chars && !keys) {
        edit->setValidator(nullptr);
        return;
    }
    auto* v = new HeldTextValidator(edit, std::move(chars), std::move(keys));
    edit->setValidator(v);
    QObject::connect(edit, &QLineEdit::textChanged, v, [v] { v->TextChanged(); });
    v->TakeText();
}

} // namespace zel
