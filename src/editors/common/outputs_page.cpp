/*
 * Shows the grid of outputs and, beside it, the triggering of one output, whose row is held in
 * tag_. Selecting a row or filling the page leads to ShowTriggerOf, which sets tag_ before
 * refreshing, since the trigger grid's callbacks read it and the checked button when called. Edits
 * in either grid and button clicks then refresh what depends on them through the binder.
 */
#include "editors/common/outputs_page.h"

#include "editors/common/field_binder.h"
#include "core/range_error.h"
#include "editors/common/string_grid.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace zel {

TOutputsPage::TOutputsPage(const OutputLayout& layout, std::function<int()> lastFunction, int helpContext,
                           QWidget* parent)
    : QWidget(parent), layout_(layout)
{
    setProperty("HelpContext", helpContext);

    // The shape is taken from the first control of the declaration, so the grid must stay first
    // there.
    const GridShape shape = OutputsGridDecl(layout_).controls.front().grid;
    wy_ = new TStringGrid(shape.cols, shape.rows, shape.fixedCols, shape.fixedRows, this);
    wy_->setObjectName(QStringLiteral("SG_wy"));
    for (int c = 0; c < int(shape.colWidths.size()); ++c) wy_->setColumnWidth(c, shape.colWidths[size_t(c)]);
    for (const GridText& t : shape.texts) wy_->SetCells(t.col, t.row, t.text);
    wy_->SetHeadingsFit(true);
    wy_->FitToCells();
    wy_->move(8, 30);
    auto* opcje = new QLabel(QStringLiteral("Opcje"), this);
    opcje->setObjectName(QStringLiteral("StaticTextOpcje"));
    opcje->setFrameShape(QFrame::Box);
    opcje->setAlignment(Qt::AlignCenter);
    opcje->setFixedHeight(18);
    wy_->AttachGroupHeading(opcje, 3, 6);

    auto* listBox2 = new QListWidget(this);
    listBox2->setObjectName(QStringLiteral("ListBox2"));
    listBox2->hide();

    auto* group = new QGroupBox(QStringLiteral("Wyzwalanie"), this);
    group->setObjectName(QStringLiteral("GroupBoxWzw"));
    auto* gl = new QGridLayout(group);
    const char* const names[3] = {"RadioButton1", "RadioButton2", "RadioButton3"};
    const char* const captions[3] = {"Wszystko", "Strefy", "Wejścia"};
    // The index is also the OutputTrigger value, cast both ways, so the buttons must keep the
    // enumerators' order.
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        buttons_[i]->setObjectName(QString::fromLatin1(names[i]));
        gl->addWidget(buttons_[i], i, 0);
        // A user's click (a programmatic selection does not come here).
        connect(buttons_[i], &QRadioButton::clicked, this, [this, i] { TriggerButtonClicked(OutputTrigger(i)); });
    }
    wzw_ = new TStringGrid(4, layout_.triggerRows, 0, 0, group);
    wzw_->setObjectName(QStringLiteral("SG_wzw"));
    wzw_->SetColWidths({24, 24, 24, 24});
    wzw_->FitToCells();
    gl->addWidget(wzw_, 0, 1, 3, 1);
    group->move(8, wy_->y() + wy_->height() + 12);
    group->adjustSize();

    GridRows outputs = OutputsGrid(layout_, std::move(lastFunction));
    outputs.after = [this](GridCell c) { CellEdited(c); };
    GridRows trigger = TriggerGrid(layout_, [this] { return tag_; }, [this] { return SelectedTrigger(); });
    // binder_ is reached through this because it is made only after these callbacks are set.
    trigger.after = [this](GridCell) { binder_->RefreshGrid(QStringLiteral("SG_wy")); };
    binder_ = new FieldBinder(this, {}, {outputs, trigger});

    // Connected last, because RowSelected needs binder_ and both grids.
    connect(wy_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { RowSelected(row); });
}

OutputTrigger TOutputsPage::SelectedTrigger() const
{
    for (int i = 0; i < 3; ++i)
        if (buttons_[i]->isChecked()) return OutputTrigger(i);
    // No button is checked until a row has been shown.
    return OutputTrigger::Everything;
}

void TOutputsPage::EnableTriggerButtons(int row)
{
    const TriggerButtons b = TriggerButtonsFor(OutputTriggerModes(OutputFunction(layout_, row)));
    buttons_[0]->setEnabled(b.everything);
    buttons_[1]->setEnabled(b.zones);
    buttons_[2]->setEnabled(b.inputs);
    // A negative value keeps the current selection.
    if (b.select >= 0) buttons_[b.select]->setChecked(true);
}

void TOutputsPage::ShowOutputTrigger(int row, bool select)
{
    binder_->RefreshGrid(QStringLiteral("SG_wy"));
    // setChecked does not emit clicked, so showing a row never runs TriggerButtonClicked, which
    // clears trigger fields.
    if (select) buttons_[int(StoredOutputTrigger(layout_, row))]->setChecked(true);
}

void TOutputsPage::ShowTriggerOf(int row)
{
    tag_ = row;
    wy_->setProperty("Tag", tag_);
    try {
        EnableTriggerButtons(row);
        // Runs second, so the stored trigger wins over the button chosen by the function.
        ShowOutputTrigger(row, true);
    } catch (const RangeError&) {
        // The row's fields failed their bound when the page was filled,
        // which said so.
    }
    binder_->RefreshGrid(QStringLiteral("SG_wzw"));
}

void TOutputsPage::RowSelected(int row)
{
    // Skips the heading row, the -1 Qt gives when no cell is current, and moves within the row
    // already shown.
    if (row >= 1 && row <= layout_.count && row != tag_) ShowTriggerOf(row);
}

void TOutputsPage::CellEdited(GridCell cell)
{
    if (cell.col != 1) return;
    EnableTriggerButtons(cell.row);
    ShowOutputTrigger(tag_, true);
    binder_->RefreshGrid(QStringLiteral("SG_wzw"));
}

void TOutputsPage::TriggerButtonClicked(OutputTrigger chosen)
{
    try {
        ClearOutputTrigger(layout_, tag_, chosen);
    } catch (const RangeError&) {
        ShowRangeError();
    }
    // Both grids are refreshed even after a range error, so they show what the fields now hold.
    binder_->RefreshGrid(QStringLiteral("SG_wy"));
    binder_->RefreshGrid(QStringLiteral("SG_wzw"));
}

void TOutputsPage::Fill()
{
    binder_->Fill();
    // Called directly because RowSelected ignores a row equal to tag_, which starts at 1, so a
    // first fill would leave row 1 unshown.
    ShowTriggerOf(wy_->Row() >= 1 ? wy_->Row() : 1);
}

} // namespace zel
