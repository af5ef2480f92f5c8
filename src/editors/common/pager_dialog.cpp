/*
 * Shows the pager block as an operator list and a parameter field, and writes the field back on
 * "OK". FormShow fills the list, reads the block and selects the matching entry; a pick then swaps
 * the field's text, and BitBtn1Click stores from the field, not from the list. Entry 0 takes its
 * text from userParameters_, which FormShow sets anew each time.
 */
#include "editors/common/pager_dialog.h"

#include "editors/common/declared_page.h"
#include "editors/common/edit_controls.h"
#include "editors/common/pager_block.h"
#include "editors/common/pager_fields.h"
#include "core/range_error.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace zel {

TFormPager* FormPager = nullptr;

TFormPager::TFormPager(QWidget* parent) : QDialog(parent), userParameters_(QLatin1String(kDefaultUserPagerParameters))
{
    setWindowTitle(QStringLiteral("Pager"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls exist only after this call. The names looked up below must match those in
    // PagerDialogDecl, as the pointers are used without a null test.
    BuildDeclaredPage(this, PagerDialogDecl());
    staticText1_ = findChild<QLabel*>(QStringLiteral("StaticText1"));
    staticText2_ = findChild<QLabel*>(QStringLiteral("StaticText2"));
    name_ = findChild<QComboBox*>(QStringLiteral("CBx_Name"));
    par_ = findChild<QLineEdit*>(QStringLiteral("ME_par"));
    auto* ok = findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* cancel = findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    ok->setDefault(true);

    // Qt emits activated only for the user's picks, so filling the list in FormShow does not run
    // CBx_NameChange.
    connect(name_, &QComboBox::activated, this, [this](int index) { CBx_NameChange(index); });
    connect(ok, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPager::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // refilling then would discard what was typed.
    if (e->spontaneous()) return;
    FormShow();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormPager::FormShow()
{
    name_->clear();
    QString text;
    try {
        text = PagerBlockText(ee_spgr);
    } catch (const RangeError&) {
        ShowRangeError();
        text.clear();
    }
    par_->setText(text);
    userParameters_ = text;
    name_->addItem(UserPagerName());
    for (const PagerOperator& o : KnownPagerOperators()) name_->addItem(QString::fromUtf8(o.name));
    // A text that matches no operator, including the empty one after a range error, selects entry
    // 0 and so leaves the field editable.
    name_->setCurrentIndex(PagerOperatorOf(text));
    par_->setEnabled(name_->currentIndex() == 0);
}

void TFormPager::CBx_NameChange(int index)
{
    if (index < 0) return;
    name_->setCurrentIndex(index);
    // Entry 3 is table index 2, since entry 0 is the user's own.
    par_->setText(index == 0 ? userParameters_
                             : QString::fromLatin1(KnownPagerOperators()[size_t(index - 1)].parameters));
    par_->setEnabled(index == 0);
}

void TFormPager::BitBtn1Click()
{
    try {
        WritePagerBlock(ee_spgr, EditValue(par_));
    } catch (const RangeError&) {
        ShowRangeError();
    }
}

QString TFormPager::TypeCaption() const { return staticText1_->text(); }
QString TFormPager::OperatorName() const { return name_->currentText(); }
QString TFormPager::ParametersCaption() const { return staticText2_->text(); }
QString TFormPager::Parameters() const { return EditValue(par_); }

} // namespace zel
