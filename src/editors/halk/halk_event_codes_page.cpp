#include "editors/halk/halk_event_codes_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_event_codes_fields.h"

#include <QGridLayout>

namespace zel {

// --- Kody - wejścia -----------------------------------------------------

HalkInputCodesPage::HalkInputCodesPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkInputCodesPageDecl());
    grid_ = binder_->Grid(QStringLiteral("SG_KodyWE"));
    grid_->SetRightArrowLeavesEditor(true);
}

void HalkInputCodesPage::Fill()
{
    // The line block and unblock rows come with the fixed block.
    grid_->SetSize(grid_->ColCount(), HalkInputCodeGridRows());
    grid_->FitToCells();
    binder_->Fill();
}

// --- Kody - strefy ------------------------------------------------------

HalkZoneCodesPage::HalkZoneCodesPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkZoneCodesPageDecl());
    // The zones' heading row stands right on the codes grid.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->setVerticalSpacing(0);
    // Its columns as wide as the codes grid's column groups, as they widen.
    auto* zones = findChild<TStringGrid*>(QStringLiteral("SG_KodyStrX"));
    auto* codes = findChild<TStringGrid*>(QStringLiteral("SG_KodySTR"));
    if (zones && codes) zones->FollowColumnGroups(codes, {{0, 0}, {1, 3}, {4, 6}, {7, 9}, {10, 12}});
}

void HalkZoneCodesPage::Fill() { binder_->Fill(); }

// --- Kody - system ------------------------------------------------------

HalkSystemCodesPage::HalkSystemCodesPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkSystemCodesPageDecl());
}

void HalkSystemCodesPage::Fill() { binder_->Fill(); }

} // namespace zel
