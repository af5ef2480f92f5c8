#include "editors/common/pager_dialog.h"

#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "editors/common/pager_block.h"
#include "core/range_error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace zel {

TFormPager* FormPager = nullptr;

namespace {
const QString kParametersMask = QStringLiteral(">AA\\-AA\\-AA\\-AA\\-AA\\-AA;0;_");
}

TFormPager::TFormPager(QWidget* parent) : QDialog(parent), userParameters_(QLatin1String(kDefaultUserPagerParameters))
{
    setObjectName(QStringLiteral("FormPager"));
    setWindowTitle(QStringLiteral("Pager"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* lay = new QGridLayout(this);
    staticText1_ = new QLabel(QStringLiteral("Typ pagera:"), this);
    staticText1_->setObjectName(QStringLiteral("StaticText1"));
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("CBx_Name"));
    name_->setEditable(false);
    staticText2_ = new QLabel(QStringLiteral("Parametry identyfikacji:"), this);
    staticText2_->setObjectName(QStringLiteral("StaticText2"));
    par_ = new QLineEdit(this);
    par_->setObjectName(QStringLiteral("ME_par"));
    SetPanelEditMask(par_, kParametersMask);
    new KeyFilter(par_, KeepOnly(QStringLiteral("0123456789ABCDEFabcdef"), false));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    lay->addWidget(staticText1_, 0, 0);
    lay->addWidget(name_, 0, 1);
    lay->addWidget(staticText2_, 1, 0);
    lay->addWidget(par_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons, 2, 0, 1, 2);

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
    name_->setCurrentIndex(PagerOperatorOf(text));
    par_->setEnabled(name_->currentIndex() == 0);
}

void TFormPager::CBx_NameChange(int index)
{
    if (index < 0) return;
    name_->setCurrentIndex(index);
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
