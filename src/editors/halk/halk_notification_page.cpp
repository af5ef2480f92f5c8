#include "editors/halk/halk_notification_page.h"

#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_notification_fields.h"
#include "editors/common/pager_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zel {

HalkNotificationPage::HalkNotificationPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkNotificationPage"));
    setProperty("HelpContext", 1070);
    auto* page = new QGridLayout(this);

    auto* dialing = new QGroupBox(QStringLiteral("Telefonowanie"), this);
    dialing->setObjectName(QStringLiteral("GroupBoxTel"));
    auto* dl = new QGridLayout(dialing);
    auto* label10 = new QLabel(QStringLiteral("Ilość kolejek:"), dialing);
    label10->setObjectName(QStringLiteral("Label10"));
    dl->addWidget(label10, 0, 0);
    auto* kol = new QSpinBox(dialing);
    kol->setObjectName(QStringLiteral("SE_kol"));
    kol->setRange(0, 7);
    dl->addWidget(kol, 0, 1);
    auto* label11 = new QLabel(QStringLiteral("Max. powtarzania telefonowania w jednej kolejce:"), dialing);
    label11->setObjectName(QStringLiteral("Label11"));
    dl->addWidget(label11, 1, 0);
    auto* powt = new QSpinBox(dialing);
    powt->setObjectName(QStringLiteral("SE_powt"));
    powt->setRange(0, 9);
    dl->addWidget(powt, 1, 1);
    page->addWidget(dialing, 0, 0, Qt::AlignLeft);

    auto* holder = new QWidget(this);
    auto* tel = new TStringGrid(6, 9, 0, 1, holder);
    tel->setObjectName(QStringLiteral("SG_tel"));
    tel->SetColWidths({24, 24, 24, 24, 160, 150});
    const QStringList headings = HalkPhoneGridHeadings();
    for (int c = 0; c < 6; ++c) tel->SetCells(c, 0, headings[c]);
    tel->FitToCells();
    auto* zones = new QLabel(QStringLiteral("Strefa "), holder);
    zones->setObjectName(QStringLiteral("StaticTextStrefa"));
    zones->setFrameShape(QFrame::Box);
    zones->setAlignment(Qt::AlignCenter);
    zones->setFixedHeight(18);
    tel->move(0, 20);
    holder->setMinimumSize(tel->width() + 2, tel->height() + 22);
    tel->AttachGroupHeading(zones, 0, 3);
    page->addWidget(holder, 1, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* kom = new TStringGrid(2, 5, 1, 1, this);
    kom->setObjectName(QStringLiteral("SG_KomPg"));
    kom->SetColWidths({30, 560});
    kom->SetCells(1, 0, QStringLiteral("Komunikaty pagerów"));
    for (int r = 1; r <= 4; ++r) kom->SetCells(0, r, u' ' + QString::number(r));
    kom->FitToCells();
    page->addWidget(kom, 2, 0, Qt::AlignLeft);

    cbTxt_ = new QCheckBox(QStringLiteral("Tekst"), this);
    cbTxt_->setObjectName(QStringLiteral("CB_txt"));
    cbTxt_->setChecked(true);
    page->addWidget(cbTxt_, 3, 0, Qt::AlignLeft);
    auto* pager = new QPushButton(QStringLiteral("Pager"), this);
    pager->setObjectName(QStringLiteral("BitBtn6"));
    page->addWidget(pager, 4, 0, Qt::AlignLeft);
    page->setRowStretch(5, 1);
    page->setColumnStretch(1, 1);

    binder_ = new FieldBinder(this, HalkNotificationRows(),
                              {HalkPhoneGrid(), HalkPagerMessagesGrid([this] { return cbTxt_->isChecked(); })});
    connect(cbTxt_, &QCheckBox::clicked, this, [this] { binder_->RefreshGrid(QStringLiteral("SG_KomPg")); });
    connect(pager, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
}

void HalkNotificationPage::Fill() { binder_->Fill(); }

void HalkNotificationPage::BitBtn6Click()
{
    if (FormPager) FormPager->exec();
}

} // namespace zel
