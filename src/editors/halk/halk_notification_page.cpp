/*
 * Builds the page from its declaration, then wires the two reactions it handles itself: a click on
 * CB_txt redraws SG_KomPg, and BitBtn6 opens the pager dialog.
 */
#include "editors/halk/halk_notification_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/common/pager_dialog.h"
#include "editors/halk/halk_notification_fields.h"

#include <QCheckBox>
#include <QPushButton>

namespace zel {

HalkNotificationPage::HalkNotificationPage(QWidget* parent) : QWidget(parent)
{
    // cbTxt_ is set only on the next line, so a call of the mode function during the build finds
    // it null and gets false, which means digits.
    binder_ = BuildDeclaredPage(this, HalkNotificationPageDecl([this] { return cbTxt_ && cbTxt_->isChecked(); }));
    cbTxt_ = findChild<QCheckBox*>(QStringLiteral("CB_txt"));
    // The mode switch shows the messages again in the other form.
    connect(cbTxt_, &QCheckBox::clicked, this, [this] { binder_->RefreshGrid(QStringLiteral("SG_KomPg")); });
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn6")), &QPushButton::clicked, this, [this] { BitBtn6Click(); });
}

void HalkNotificationPage::Fill() { binder_->Fill(); }

void HalkNotificationPage::BitBtn6Click()
{
    if (FormPager) FormPager->exec();
}

} // namespace zel
