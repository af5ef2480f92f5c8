#include "editors/halk/halk_inputs_page.h"

#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_inputs_fields.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace zel {

HalkInputsPage::HalkInputsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkInputsPage"));
    grid_ = new TStringGrid(kSgWeCols, kHalkInputs + 1, 1, 1, this);
    grid_->setObjectName(QStringLiteral("SG_we"));
    grid_->setProperty("HelpContext", 1030);
    grid_->SetColWidths({120, 17, 17, 17, 17, 55, 82, 120, 58, 50, 50, 20, 20, 20, 20, 20, 20, 20, 20});
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_->SetColumnSizing(true);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList headings = HalkInputsHeadings();
    for (int c = 0; c < kSgWeCols; ++c) grid_->SetCells(c, 0, headings[c]);
    grid_->setGeometry(8, 30, 790, grid_->RowCount() * 18 + 20);

    auto heading = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(18);
        return l;
    };
    grid_->AttachGroupHeading(heading("StaticText5", QStringLiteral("Strefy")), 1, 4);
    grid_->AttachGroupHeading(heading("StaticText6", QStringLiteral("Opcje")), 11, 18);

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ChListBox"));
    list->setProperty("HelpContext", 635);
    list->hide();

    binder_ = new FieldBinder(this, {}, {HalkInputsGrid()});
}

void HalkInputsPage::Fill()
{
    grid_->resize(grid_->width(), grid_->RowCount() * 18 + 20);
    binder_->Fill();
    // The designed widths were made for a smaller font: a column widens to
    // its heading and to its widest text, so that none is cut.
    WidenColumnsToText(grid_);
}

} // namespace zel
