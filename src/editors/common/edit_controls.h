#pragma once
// Controls the editors and module windows have in common: the radio group
// (a framed list of choices with one item index), the key filter of an
// edit (a typed character kept, changed or dropped as the field says) and
// the reveal-while-pressed button of a code edit.
#include "editors/common/key_rules.h"

#include <QGroupBox>
#include <QObject>
#include <QSpinBox>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace zel {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                QWidget* parent = nullptr);

    // -1 when no item is selected.
    int ItemIndex() const;
    // Selects the item without a click.
    void SetItemIndex(int index);
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Item(int index) const;
    void SetItems(const QStringList& items);
    // The user's click on an item (not a programmatic selection).
    void Click(int index);

signals:
    void Clicked(int index);

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};


// An up-down control: two arrow buttons over a position min..max, without
// a text of its own (the cell or label it stands by shows the value). The
// binder treats it as a spin edit.
class TUpDown : public QSpinBox {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    int Position() const { return value(); }
};

// Filters the keys typed into an edit (installed as its event filter).
// With `overwriteWhenFull`, a character let in while the edit holds its
// maximum length replaces the character at the cursor (a telephone number
// shown with all its 16 digits is typed over from where the user clicks).
class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* edit, KeyRule rule, bool overwriteWhenFull = false);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    KeyRule rule_;
    bool overwriteWhenFull_;
};

// An edit mask in the panel notation (edit_masks.h) on an edit: the edit
// takes the mask, and EditValue reads the edit's value as the mask gives it
// (without the literals where the mask keeps them out).
void SetPanelEditMask(QLineEdit* edit, const QString& panelMask);
QString EditValue(const QLineEdit* edit);

// The edit is at least as wide as its longest text (its mask's whole text,
// or as many digits as it holds), so that a full value can be read; an edit
// without a limit keeps its own width.
void FitEditToItsText(QLineEdit* edit);

// While the button is held down the edit shows its text in clear, when
// `allowed` says so; releasing it always shows '*' again.
void MakeRevealButton(QAbstractButton* button, QLineEdit* edit, std::function<bool()> allowed);

// The control's hint (its tool tip) shows at the cursor as soon as the mouse
// comes onto it or moves over it, not after the desktop's hint delay.
void ShowHintAtOnce(QWidget* control);


} // namespace zel
