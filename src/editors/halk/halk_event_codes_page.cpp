#include "editors/halk/halk_event_codes_page.h"

#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "core/field_codecs.h"
#include "editors/common/string_grid.h"
#include "core/window_tools.h"
#include "editors/halk/halk_event_codes_fields.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kCodeWidth = 30;
constexpr int kMarkWidth = 24;

void Headings(TStringGrid* g, const QStringList& headings)
{
    for (int c = 0; c < headings.size(); ++c) g->SetCells(c, 0, headings[c]);
}

} // namespace

// --- Kody - wejścia -----------------------------------------------------

HalkInputCodesPage::HalkInputCodesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkInputCodesPage"));
    setProperty("HelpContext", 1065);
    grid_ = new TStringGrid(19, 10, 1, 1, this);
    grid_->setObjectName(QStringLiteral("SG_KodyWE"));
    grid_->setColumnWidth(0, 170);
    QStringList headings{QStringLiteral("Kody zdarzeń")};
    for (int c = 1; c <= 16; ++c) {
        grid_->setColumnWidth(c, kCodeWidth);
        headings << QString::number(c);
    }
    headings << QStringLiteral("S1") << QStringLiteral("S2");
    grid_->setColumnWidth(17, kMarkWidth);
    grid_->setColumnWidth(18, kMarkWidth);
    Headings(grid_, headings);
    grid_->SetRightArrowLeavesEditor(true);
    grid_->move(8, 8);
    binder_ = new FieldBinder(this, {}, {HalkInputCodesGrid()});
}

void HalkInputCodesPage::Fill()
{
    // The line block and unblock rows come with the fixed block.
    grid_->SetSize(19, HalkInputCodeGridRows());
    grid_->FitToCells();
    binder_->Fill();
}

// --- Kody - strefy ------------------------------------------------------

HalkZoneCodesPage::HalkZoneCodesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkZoneCodesPage"));
    setProperty("HelpContext", 1065);
    auto* zones = new TStringGrid(5, 1, 5, 1, this);
    zones->setObjectName(QStringLiteral("SG_KodyStrX"));
    auto* grid = new TStringGrid(13, 19, 1, 1, this);
    grid->setObjectName(QStringLiteral("SG_KodySTR"));
    grid->setColumnWidth(0, 170);
    zones->setColumnWidth(0, 170);
    QStringList headings{QStringLiteral("Kody zdarzeń")};
    for (int z = 0; z < 4; ++z) {
        grid->setColumnWidth(1 + 3 * z, kCodeWidth + 6);
        grid->setColumnWidth(2 + 3 * z, kMarkWidth);
        grid->setColumnWidth(3 + 3 * z, kMarkWidth);
        headings << QStringLiteral("KOD") << QStringLiteral("S1") << QStringLiteral("S2");
        zones->setColumnWidth(1 + z, kCodeWidth + 6 + 2 * kMarkWidth);
        zones->SetCells(1 + z, 0, QStringLiteral("Strefa ") + QStringLiteral(" ") + QChar(u'A' + z));
    }
    Headings(grid, headings);
    grid->FitToCells();
    zones->FitToCells();
    zones->move(8, 8);
    grid->move(8, 8 + zones->height());
    binder_ = new FieldBinder(this, {}, {HalkZoneCodesGrid()});
}

void HalkZoneCodesPage::Fill() { binder_->Fill(); }

// --- Kody - system ------------------------------------------------------

HalkSystemCodesPage::HalkSystemCodesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkSystemCodesPage"));
    setProperty("HelpContext", 1065);
    auto* page = new QGridLayout(this);
    auto* sys1 = new TStringGrid(4, 17, 1, 1, this);
    sys1->setObjectName(QStringLiteral("SG_Sys1"));
    sys1->SetColWidths({200, kCodeWidth + 6, kMarkWidth, kMarkWidth});
    Headings(sys1, {QStringLiteral("Kody zdarzeń"), QStringLiteral("KOD"), QStringLiteral("S1"), QStringLiteral("S2")});
    sys1->FitToCells();
    page->addWidget(sys1, 0, 0, 3, 1, Qt::AlignTop);
    auto* sys2 = new TStringGrid(2, 11, 1, 1, this);
    sys2->setObjectName(QStringLiteral("SG_sys2"));
    sys2->SetColWidths({200, kCodeWidth + 6});
    Headings(sys2, {QStringLiteral("Kody zdarzeń"), QStringLiteral("KOD")});
    sys2->FitToCells();
    page->addWidget(sys2, 0, 1, Qt::AlignTop);

    auto* test = new QGroupBox(QStringLiteral("Transmisja testowa"), this);
    test->setObjectName(QStringLiteral("GroupBox13"));
    auto* tl = new QGridLayout(test);
    auto* at = new QLabel(QStringLiteral("o godzinie:"), test);
    at->setObjectName(QStringLiteral("Label8"));
    tl->addWidget(at, 0, 0);
    auto* time = new QLineEdit(test);
    time->setObjectName(QStringLiteral("MaskEdit1"));
    SetPanelEditMask(time, QStringLiteral("!99:99;1;_"));
    tl->addWidget(time, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("co:"), test), 1, 0);
    auto* period = new QLineEdit(test);
    period->setObjectName(QStringLiteral("ME_OMtest"));
    SetPanelEditMask(period, HalkTestPeriodMask(EditionCode()));
    tl->addWidget(period, 1, 1);
    page->addWidget(test, 1, 1);

    auto* ac = new QWidget(this);
    auto* al = new QHBoxLayout(ac);
    auto* acLabel = new QLabel(QStringLiteral("Opóźnienie zgłoszenia awarii zasilania AC:"), ac);
    acLabel->setObjectName(QStringLiteral("Label7"));
    al->addWidget(acLabel);
    auto* delay = new QSpinBox(ac);
    delay->setObjectName(QStringLiteral("SE_ACdel"));
    delay->setRange(0, 99);
    al->addWidget(delay);
    al->addWidget(new QLabel(HalkUnitMinutes(), ac));
    page->addWidget(ac, 2, 1, Qt::AlignTop);
    page->setRowStretch(3, 1);
    page->setColumnStretch(2, 1);

    binder_ = new FieldBinder(this, HalkSystemCodeRows(), {HalkSystemCodesGrid(), HalkSystemCodes2Grid()});
}

void HalkSystemCodesPage::Fill()
{
    auto* period = findChild<QLineEdit*>(QStringLiteral("ME_OMtest"));
    HalkHasTestPeriod() ? EnableControl(period) : DisableControl(period);
    binder_->Fill();
}

} // namespace zel
