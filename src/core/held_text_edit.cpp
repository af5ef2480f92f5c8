#include "core/held_text_edit.h"

#include <QLineEdit>
#include <QValidator>

namespace zel {

namespace {

class HeldTextValidator : public QValidator {
public:
    HeldTextValidator(QLineEdit* edit, TextChars chars) : QValidator(edit), edit_(edit), chars_(std::move(chars)) {}

    State validate(QString& input, int&) const override
    {
        // The blank a mask shows in its empty positions (after its last ';', '_' else).
        const QString mask = edit_->inputMask();
        QChar blank;
        if (!mask.isEmpty()) {
            const qsizetype at = mask.lastIndexOf(u';');
            blank = at >= 0 && at + 1 < mask.size() ? mask[at + 1] : QChar(u'_');
        }
        for (QChar c : input) {
            if (!mask.isEmpty() && c == blank) continue;
            if (!chars_(c)) return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* edit_;
    TextChars chars_;
};

} // namespace

void KeepToChars(QLineEdit* edit, TextChars chars)
{
    if (!edit) return;
    edit->setValidator(chars ? new HeldTextValidator(edit, std::move(chars)) : nullptr);
}

} // namespace zel
