/*
 * Builds the note page and carries its text between the data and the memo. ShowInfoText loads the
 * memo, each edit is trimmed against lastText_, and loss of focus writes the result back through
 * Memo1Exit. lastText_ has to match the memo after every change, since the next edit is judged
 * against it.
 */
#include "editors/common/info_page.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include "core/globals.h"
#include "core/info_memo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace zel {

TInfoPage::TInfoPage(int helpContext, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoPage"));
    setProperty("HelpContext", helpContext);
    memo2_ = new QPlainTextEdit(this);
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo2_->setReadOnly(true);
    memo2_->setFocusPolicy(Qt::NoFocus);
    memo2_->setFixedWidth(110);
    QFont bold = memo2_->font();
    bold.setBold(true);
    memo2_->setFont(bold);
    memo2_->setStyleSheet(QStringLiteral("color: blue"));
    // Unset entries stay as blank lines, so an index is a line counted from 0: labels[6] stands on
    // the seventh line.
    QStringList labels(15);
    labels[0] = LoadStr(kInfoNameText) + u':';
    labels[2] = LoadStr(kInfoOwnerText) + u':';
    labels[6] = LoadStr(kInfoAddressText) + u':';
    labels[14] = LoadStr(kInfoNotesText) + u':';
    memo2_->setPlainText(labels.join(u'\n'));

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setProperty("HelpContext", helpContext);
    // Tab leaves the note for the next control; a tab character has no
    // place in InfoText.
    memo1_->setTabChangesFocus(true);
    memo1_->installEventFilter(this);
    connect(memo1_, &QPlainTextEdit::textChanged, this, [this] {
        // Typing stops at what InfoText keeps: of an insertion that does not
        // fit, only the part that fits stays.
        const QString text = memo1_->toPlainText();
        const QString fitted = FitInfoMemoEdit(lastText_, text);
        if (fitted != text) {
            const QSignalBlocker block(memo1_);
            // Taken before setPlainText, which sends the caret to the start. With the caret at 15
            // and 3 characters cut, it returns to 12.
            const int cursor = memo1_->textCursor().position() - int(text.size() - fitted.size());
            memo1_->setPlainText(fitted);
            QTextCursor c = memo1_->textCursor();
            c.setPosition(std::clamp(cursor, 0, int(fitted.size())));
            memo1_->setTextCursor(c);
        }
        lastText_ = fitted;
    });

    auto* lay = new QHBoxLayout(this);
    lay->addWidget(memo2_);
    lay->addWidget(memo1_, 1);
}

void TInfoPage::ShowInfoText()
{
    // With the signal blocked, the trimming does not measure the loaded text against the previous
    // lastText_.
    const QSignalBlocker block(memo1_);
    memo1_->setPlainText(InfoMemoText(DataFileName));
    lastText_ = memo1_->toPlainText();
}

void TInfoPage::Memo1Exit() { StoreInfoMemo(memo1_->toPlainText()); }

// Empties the display only; InfoText is not written until Memo1Exit runs.
void TInfoPage::ClearMemo1()
{
    const QSignalBlocker block(memo1_);
    memo1_->clear();
    lastText_.clear();
}

bool TInfoPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the memo still handles its own loss of focus.
    if (watched == memo1_ && event->type() == QEvent::FocusOut) Memo1Exit();
    return QWidget::eventFilter(watched, event);
}

} // namespace zel
