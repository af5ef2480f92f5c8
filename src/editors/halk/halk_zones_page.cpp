/*
 * Makes the page from its declaration and keeps the binder that comes back, which Fill then runs.
 */
#include "editors/halk/halk_zones_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/halk/halk_zones_fields.h"

namespace zel {

HalkZonesPage::HalkZonesPage(QWidget* parent) : QWidget(parent) { binder_ = BuildDeclaredPage(this, HalkZonesPageDecl()); }

void HalkZonesPage::Fill() { binder_->Fill(); }

} // namespace zel
