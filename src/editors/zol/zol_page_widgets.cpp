#include "editors/zol/zol_page_widgets.h"

#include "editors/common/declared_page.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/zol/zol_inout_fields.h"
#include "editors/zol/zol_monitoring_fields.h"
#include "editors/zol/zol_options_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace zel {

FieldBinder* BuildZolInOutPage(QWidget* page)
{
    FieldBinder* binder = BuildDeclaredPage(page, ZolInOutPageDecl());
    for (const char* name : {"SE_TA1", "SE_TO1", "SE_TA2", "SE_TA3", "SE_TO2", "SE_TO3"})
        if (auto* s = page->findChild<QSpinBox*>(QString::fromLatin1(name))) {
            s->setSingleStep(4);
            s->setSuffix(u' ' + ZolSeconds());
        }
    // "Opcje" over the option columns 6..15, laid again as the grid scrolls
    // and its columns are resized.
    if (auto* grid = page->findChild<TStringGrid*>(QStringLiteral("SG_WeZol"))) {
        auto* heading = new QLabel(QStringLiteral("Opcje"), page);
        heading->setObjectName(QStringLiteral("StaticText6"));
        heading->setFrameShape(QFrame::Box);
        heading->setAlignment(Qt::AlignCenter);
        heading->setFixedHeight(18);
        grid->AttachGroupHeading(heading, 6, 15);
        // The user may resize the columns; the grid grows with them.
        grid->SetColumnSizing(true);
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid, [grid] { grid->FitToCells(); });
        heading->raise();
    }
    for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3"})
        if (auto* g = page->findChild<QGroupBox*>(QString::fromLatin1(name))) g->setProperty("HelpContext", 535);
    return binder;
}

void FillZolInOutPage(QWidget* page, FieldBinder* binder)
{
    // The type lists hold the types of the open version.
    const QStringList items = ZolOutputTypeItems();
    for (const char* name : {"ComboBox_O2", "ComboBox_O3"})
        if (auto* list = page->findChild<QComboBox*>(QString::fromLatin1(name)); list && list->count() != items.size()) {
            const QSignalBlocker block(list);
            list->clear();
            list->addItems(items);
        }
    binder->Fill();
    // A column widens to its heading and its widest text, so that none is
    // cut, and the grid to its columns.
    if (auto* grid = page->findChild<TStringGrid*>(QStringLiteral("SG_WeZol"))) WidenColumnsToText(grid);
}

FieldBinder* BuildZolMonitoringPage(QWidget* page, std::function<void()> import)
{
    FieldBinder* binder = BuildDeclaredPage(page, ZolMonitoringPageDecl());
    if (auto* e = page->findChild<QLineEdit*>(QStringLiteral("ME_TMtest"))) SetPanelEditMask(e, ZolTestTimeMask());
    if (auto* e = page->findChild<QLineEdit*>(QStringLiteral("ME_OMtest"))) SetPanelEditMask(e, ZolTestPeriodMask());
    if (auto* b = page->findChild<QPushButton*>(QStringLiteral("BitBtn7"))) {
        b->setProperty("HelpContext", 101);
        QObject::connect(b, &QPushButton::clicked, page, [import = std::move(import)] {
            if (import) import();
        });
    }
    // The panel beside a box takes the box's marking colour on a click.
    for (auto [box, panel] : {std::pair{"CB5_2", "Panel4"}, std::pair{"CB6_4", "Panel5"}}) {
        auto* b = page->findChild<QCheckBox*>(QString::fromLatin1(box));
        auto* p = page->findChild<QLabel*>(QString::fromLatin1(panel));
        if (!b || !p) continue;
        p->setAutoFillBackground(true);
        QObject::connect(b, &QCheckBox::clicked, p, [b, p] {
            QPalette pal = p->palette();
            pal.setColor(QPalette::Window, FieldBinder::MarkColour(b));
            p->setPalette(pal);
        });
    }
    return binder;
}

void FillZolMonitoringPage(QWidget*, FieldBinder* binder) { binder->Fill(); }

} // namespace zel
