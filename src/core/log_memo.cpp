#include "core/log_memo.h"

#include <QScrollBar>

namespace zel {

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // Only the user takes the view from the end or back to it: the scroll
    // bar's actions (its arrows and pages, the wheel, the log's keys) and a
    // drag of its slider. The text's own scrolling as it is laid out again
    // (Qt sets the bar back without a signal when the text is written anew)
    // is no choice of his.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, bar] { atEnd_ = bar->sliderPosition() >= bar->maximum(); });
    connect(bar, &QAbstractSlider::sliderMoved, this, [this, bar](int to) { atEnd_ = to >= bar->maximum(); });
}

void TLogMemo::AddLine(const QString& line)
{
    appendPlainText(line);
    FollowEnd();
}

void TLogMemo::SetLines(const QString& text)
{
    QScrollBar* bar = verticalScrollBar();
    const int at = bar->value();
    setPlainText(text);
    if (atEnd_) {
        moveCursor(QTextCursor::End);
        FollowEnd();
    } else {
        bar->setValue(at); // where the user reads, as far as the new text goes
    }
}

void TLogMemo::Clear()
{
    clear();
    atEnd_ = true;
}

void TLogMemo::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    FollowEnd();
}

void TLogMemo::showEvent(QShowEvent* e)
{
    QPlainTextEdit::showEvent(e);
    FollowEnd();
}

void TLogMemo::FollowEnd()
{
    QScrollBar* bar = verticalScrollBar();
    if (atEnd_ && !bar->isSliderDown()) bar->setValue(bar->maximum());
}

} // namespace zel
