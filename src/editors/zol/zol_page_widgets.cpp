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
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace zel {

namespace {

// The panel beside a check box that has no caption of its own: it is the
// box's caption (a click on it clicks the box, it names the box for
// accessibility) and it shows the box's marking colour, whenever the box is
// marked: when the page is filled, when the box is clicked, when a write
// makes the data the panel's own.
class CaptionPanel : public QObject {
public:
    CaptionPanel(QCheckBox* box, QLabel* panel) : QObject(panel), box_(box), panel_(panel)
    {
        panel->setAutoFillBackground(true);
        panel->setCursor(Qt::PointingHandCursor);
        panel->setBuddy(box);
        box->setAccessibleName(panel->text());
        box->installEventFilter(this);
        panel->installEventFilter(this);
        FollowBox();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == box_ && e->type() == QEvent::PaletteChange) FollowBox();
        if (watched == panel_ && e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && panel_->rect().contains(m->position().toPoint()) && box_->isEnabled())
                box_->click();
        }
        return false;
    }

private:
    void FollowBox()
    {
        QPalette pal = panel_->palette();
        const QColor colour = FieldBinder::MarkColour(box_);
        if (pal.color(QPalette::Window) == colour) return;
        pal.setColor(QPalette::Window, colour);
        panel_->setPalette(pal);
    }

    QCheckBox* box_;
    QLabel* panel_;
};

} // namespace

FieldBinder* BuildZolInOutPage(QWidget* page)
{
    FieldBinder* binder = BuildDeclaredPage(page, ZolInOutPageDecl());
    for (const char* name : {"SE_TA1", "SE_TO1", "SE_TA2", "SE_TA3", "SE_TO2", "SE_TO3"})
        if (auto* s = page->findChild<QSpinBox*>(QString::fromLatin1(name))) {
            s->setSingleStep(4);
            s->setSuffix(u' ' + ZolSeconds());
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
    for (auto [box, panel] : {std::pair{"CB5_2", "Panel4"}, std::pair{"CB6_4", "Panel5"}}) {
        auto* b = page->findChild<QCheckBox*>(QString::fromLatin1(box));
        auto* p = page->findChild<QLabel*>(QString::fromLatin1(panel));
        if (b && p) new CaptionPanel(b, p);
    }
    return binder;
}

void FillZolMonitoringPage(QWidget*, FieldBinder* binder) { binder->Fill(); }

} // namespace zel
