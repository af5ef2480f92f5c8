/*
 * Builds the options page from its declaration and passes filling on to the binder. The two code
 * edits are looked up by name after the build, because their enabled state is switched from
 * outside through SetCodeEditsEnabled.
 */
#include "editors/halk/halk_options_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "core/field_codecs.h"
#include "editors/common/string_grid.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

HalkOptionsPage::HalkOptionsPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkOptionsPageDecl());
    edit2_ = findChild<QLineEdit*>(QStringLiteral("Edit2"));
    edit3_ = findChild<QLineEdit*>(QStringLiteral("Edit3"));
}

void HalkOptionsPage::SetCodeEditsEnabled(bool on)
{
    // Both edits always change together. The pointers come from the constructor's name search, so
    // the declared controls must keep the names Edit2 and Edit3.
    for (QLineEdit* e : {edit2_, edit3_}) on ? EnableControl(e) : DisableControl(e);
}

void HalkOptionsPage::Fill()
{
    binder_->Fill();
}

} // namespace zel
