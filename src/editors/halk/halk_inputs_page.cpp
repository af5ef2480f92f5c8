#include "editors/halk/halk_inputs_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_inputs_fields.h"

namespace zel {

HalkInputsPage::HalkInputsPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkInputsPageDecl());
    // The grid fills the page and scrolls sideways to the columns that do
    // not fit.
    grid_ = binder_->Grid(QStringLiteral("SG_we"));
}

void HalkInputsPage::Fill()
{
    binder_->Fill();
    // The designed widths were made for a smaller font: a column widens to
    // its heading and to its widest text, so that none is cut.
    WidenColumnsToText(grid_);
}

} // namespace zel
