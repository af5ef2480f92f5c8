/*
 * Gives Qt's input widgets the behaviour the editors need: radio buttons addressed by index, key
 * rules applied before an edit sees the key, masked edits, hidden texts shown while a button is
 * held, and hints without delay. Key rules and hints work as event filters that are children of
 * the widget they watch, so they live and die with it. An edit's font, length and mask must be set
 * before its width is fitted, since the width is measured from them.
 */
#include "editors/common/edit_controls.h"

#include "editors/common/edit_masks.h"
#include "core/field_codecs.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zel {

// --- TRadioGroup -------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    // Set before SetItems, which builds each button's name from it, such as "Mode_0" for a group
    // named "Mode".
    setObjectName(objectName);
    group_->setExclusive(true);
    new QVBoxLayout(this);
    layout()->setContentsMargins(6, 2, 6, 2);
    layout()->setSpacing(0);
    SetItems(items);
    // idClicked comes from a click, by the user or through Click, but not from setChecked, so
    // SetItemIndex changes the choice without reaching Clicked.
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

// Buttons already there only get a new text, so the choice and the ids survive a change of
// language. Further items are appended with the next index as id; a list shorter than the group
// leaves the remaining buttons as they are.
void TRadioGroup::SetItems(const QStringList& items)
{
    for (int i = 0; i < int(items.size()); ++i) {
        if (i < Count()) {
            buttons_[size_t(i)]->setText(items[i]);
            continue;
        }
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        group_->addButton(b, i);
        layout()->addWidget(b);
        buttons_.push_back(b);
    }
}

// Gives -1 when no button is checked.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the choice is cleared.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_) b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    buttons_[size_t(index)]->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const
{
    return index >= 0 && index < Count() ? buttons_[size_t(index)] : nullptr;
}

void TRadioGroup::Click(int index)
{
    // Acts as the user's own click, so a disabled button ignores it.
    if (QRadioButton* b = Item(index)) b->click();
}

// --- KeyFilter ---------------------------------------------------------

KeyFilter::KeyFilter(QLineEdit* edit, KeyRule rule, bool overwriteWhenFull)
    : QObject(edit), edit_(edit), rule_(std::move(rule)), overwriteWhenFull_(overwriteWhenFull)
{
    edit->installEventFilter(this);
}

// The rule decides each typed character: a null result swallows the key, the same character lets
// the original event through, and another one is typed in its place.
bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const QChar typed = TypedCharacter(*k);
    if (typed.isNull()) return false;
    const QChar c = rule_(typed);
    if (c.isNull()) return true;
    // Selecting the character after the cursor makes the typed one replace it. With a maximum
    // length of 4, text "1234" and the cursor after the 1, typing 9 gives "1934". At the end of a
    // full text nothing is selected.
    if (overwriteWhenFull_ && !edit_->hasSelectedText() && !edit_->isReadOnly() &&
        edit_->text().size() >= edit_->maxLength() && edit_->cursorPosition() < edit_->text().size())
        edit_->setSelection(edit_->cursorPosition(), 1);
    if (c == typed) return false;
    QKeyEvent changed(QEvent::KeyPress, k->key(), k->modifiers(), QString(c), k->isAutoRepeat(), ushort(k->count()));
    // Calling event() directly bypasses the event filters, so the substitute is not put through
    // the rule again.
    edit_->event(&changed);
    return true;
}

KeyRule KeepOnly(const QString& allowed, bool upperCase)
{
    return [allowed, upperCase](QChar c) {
        // The character is raised before it is looked up, so with upperCase the allowed letters
        // must be capitals: "ABC" turns b into B.
        const QChar u = upperCase ? c.toUpper() : c;
        return allowed.contains(u) ? u : QChar();
    };
}

KeyRule PhoneNumberKeys()
{
    return [](QChar c) { return IsPhoneNumberKey(c) ? c : QChar(); };
}

// --- masked edits ------------------------------------------------------

namespace {
constexpr const char* kPanelMaskProperty = "PanelEditMask";
}

void SetPanelEditMask(QLineEdit* edit, const QString& panelMask)
{
    // EditValue later needs the mask in its panel form, so it is kept beside the Qt mask made from
    // it.
    edit->setProperty(kPanelMaskProperty, panelMask);
    edit->setInputMask(QtInputMask(panelMask));
    FitEditToItsText(edit);
}

void FitEditToItsText(QLineEdit* edit)
{
    constexpr int kLongest = 40; // beyond it an edit keeps its own width
    const int length = edit->maxLength();
    // An edit with no limit set has Qt's large default length and is left alone here.
    if (length <= 0 || length > kLongest) return;
    const QFontMetrics fm(edit->font());
    int text = fm.horizontalAdvance(QString(length, u'0'));
    if (!edit->inputMask().isEmpty()) text = std::max(text, fm.horizontalAdvance(edit->displayText()));
    // The text's margins inside the frame (as QLineEdit's own size hint
    // counts them), the frame and the cursor.
    const QMargins m = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The minimum width only ever grows. A text of 60 pixels with no text margins and a frame of 2
    // needs 60 + 4 + 4 + 2 = 70.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), text + 2 * 2 + m.left() + m.right() + 2 * frame + 2));
}

QString EditValue(const QLineEdit* edit)
{
    const QString mask = edit->property(kPanelMaskProperty).toString();
    // Under an input mask text() drops the blanks, which would lose the positions of the
    // characters; displayText() keeps them.
    return mask.isEmpty() ? edit->text() : MaskedEditValue(mask, edit->displayText());
}

// --- reveal buttons ----------------------------------------------------

void MakeRevealButton(QAbstractButton* button, QLineEdit* edit, std::function<bool()> allowed)
{
    edit->setEchoMode(QLineEdit::Password);
    // Permission is asked anew at each press, and an empty `allowed` never reveals the text. With
    // the edit as context, the connection ends when the edit is destroyed.
    QObject::connect(button, &QAbstractButton::pressed, edit, [edit, allowed] {
        if (allowed && allowed()) edit->setEchoMode(QLineEdit::Normal);
    });
    QObject::connect(button, &QAbstractButton::released, edit,
                     [edit] { edit->setEchoMode(QLineEdit::Password); });
}

TUpDown::TUpDown(QWidget* parent) : QSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Without its line edit only the arrows remain, which the fixed width is meant for; the focus
    // policy keeps the control out of the Tab order.
    lineEdit()->hide();
    setFocusPolicy(Qt::ClickFocus);
    setFixedWidth(18);
}

namespace {

// Shows the control's hint on entering and moves it along with the mouse, bypassing the usual
// delay. The hint is read at each event, so a later change of text takes effect, and the events
// still reach the control.
class HintAtOnce : public QObject {
public:
    explicit HintAtOnce(QWidget* control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == control_ && !control_->toolTip().isEmpty()) {
            if (e->type() == QEvent::Enter)
                QToolTip::showText(static_cast<QEnterEvent*>(e)->globalPosition().toPoint(), control_->toolTip(), control_);
            else if (e->type() == QEvent::MouseMove)
                QToolTip::showText(static_cast<QMouseEvent*>(e)->globalPosition().toPoint(), control_->toolTip(), control_);
        }
        return false;
    }

private:
    QWidget* control_;
};

} // namespace

void ShowHintAtOnce(QWidget* control)
{
    // Without tracking, a widget gets mouse moves only while a button is held down.
    control->setMouseTracking(true);
    control->installEventFilter(new HintAtOnce(control));
}

} // namespace zel
