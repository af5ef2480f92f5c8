#include "core/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>

namespace zel {

namespace {

constexpr char kShowsPathEnd[] = "ShowsPathEnd";

// Keeps a path field's tooltip the whole path and, each time the keyboard
// leaves the field for another control, its cursor at the path's end, so
// that a path too long for the field shows its end (the edit scrolls its
// text to keep the cursor in view).
class PathEndKeeper : public QObject {
public:
    PathEndKeeper(QLineEdit& edit, QWidget& field) : QObject(&field), edit_(edit), field_(field)
    {
        field.setProperty(kShowsPathEnd, true);
        field.setToolTip(edit.text());
        connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { field_.setToolTip(text); });
        // The field that takes the keyboard: the list field, not its edit.
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &field_ && event->type() == QEvent::FocusOut) {
            // Another window taking the keyboard, or the field's own menu
            // or list, leaves the cursor where the user has it.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                edit_.setCursorPosition(int(edit_.text().size()));
        }
        return false;
    }

private:
    QLineEdit& edit_;
    QWidget& field_;
};

} // namespace

void ShowPathEnd(QLineEdit& edit) { new PathEndKeeper(edit, edit); }

void ShowPathEnd(QComboBox& combo)
{
    if (QLineEdit* edit = combo.lineEdit()) new PathEndKeeper(*edit, combo);
}

bool ShowsPathEnd(const QWidget& field) { return field.property(kShowsPathEnd).toBool(); }

int ButtonWidthForText(const QPushButton& button)
{
    const QStyle* style = button.style();
    const int text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    int side = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    if (button.autoDefault() || button.isDefault())
        side += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &button);
    int icon = 0;
    if (!button.icon().isNull()) icon = button.iconSize().width() + 4;
    return text + icon + 2 * side;
}

QSize TTextButton::sizeHint() const
{
    const QSize hint = QPushButton::sizeHint();
    return {std::max(hint.width(), ButtonWidthForText(*this)), hint.height()};
}

QSize TTextButton::minimumSizeHint() const
{
    const QSize hint = QPushButton::minimumSizeHint();
    return {std::max(hint.width(), ButtonWidthForText(*this)), hint.height()};
}

void FixSizeForTexts(QWidget& window, const QSize& designed)
{
    QLayout* layout = window.layout();
    if (!layout) {
        window.setFixedSize(designed);
        return;
    }
    const QSize least = layout->totalMinimumSize();
    const int width = std::max(designed.width(), least.width());
    int height = std::max(designed.height(), least.height());
    if (layout->hasHeightForWidth()) height = std::max(height, layout->totalHeightForWidth(width));
    window.setFixedSize(width, height);
}

int LineEditWidthForText(const QLineEdit& edit, int textWidth)
{
    // The edit keeps 2 pixels of its own on each side of the text, inside
    // its text margins and the style's frame.
    constexpr int kOwnMargin = 2;
    const QMargins tm = edit.textMargins();
    const QMargins cm = edit.contentsMargins();
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.rect = edit.rect();
    opt.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    const int inner = textWidth + 2 * kOwnMargin + tm.left() + tm.right() + cm.left() + cm.right();
    const QSize size = edit.style()->sizeFromContents(QStyle::CT_LineEdit, &opt,
                                                      QSize(inner, edit.fontMetrics().height()), &edit);
    return std::max(size.width(), inner);
}

int LineEditWidthForCharacters(const QLineEdit& edit, int count, const QString& characters)
{
    const QFontMetrics fm = edit.fontMetrics();
    const QChar hidden(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit));
    // A run of one character is measured whole: its advances are fractions.
    int widest = fm.horizontalAdvance(QString(count, hidden));
    for (const QChar c : characters) widest = std::max(widest, fm.horizontalAdvance(QString(count, c)));
    return LineEditWidthForText(edit, widest);
}

} // namespace zel
