#include "editors/common/declared_page.h"

#include "editors/common/edit_controls.h"
#include "core/held_text_edit.h"
#include "core/window_tools.h"
#include "editors/common/field_binder.h"
#include "editors/common/print_form_source.h"
#include "editors/common/string_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <map>
#include <utility>
#include <vector>

namespace zel {

namespace {

constexpr int kHeadingHeight = 18;

// The grid in a holder that leaves room above it for its column-group
// headings, which stand in the holder beside it; the holder takes the
// grid's place on the page.
QWidget* WithHeadings(TStringGrid* grid, const std::vector<GridHeading>& headings)
{
    auto* holder = new QWidget(grid->parentWidget());
    grid->setParent(holder);
    auto* lay = new QVBoxLayout(holder);
    // A heading reaches 2 pixels past its last column.
    lay->setContentsMargins(0, kHeadingHeight, 2, 0);
    lay->addWidget(grid);
    for (const GridHeading& h : headings) {
        auto* l = new QLabel(h.text, holder);
        l->setObjectName(h.name);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(kHeadingHeight);
        grid->AttachGroupHeading(l, h.firstCol, h.lastCol);
        l->raise();
    }
    return holder;
}

QWidget* MakeControl(const ControlDecl& c, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Group: w = new QGroupBox(c.caption, parent); break;
    case ControlKind::CheckBox: w = new QCheckBox(c.caption, parent); break;
    case ControlKind::RadioGroup: w = new TRadioGroup(c.name, c.caption, c.items, parent); break;
    case ControlKind::SpinEdit: {
        auto* s = new QSpinBox(parent);
        s->setRange(c.min, c.max);
        w = s;
        break;
    }
    case ControlKind::Edit: w = new QLineEdit(parent); break;
    case ControlKind::ComboBox: {
        auto* b = new QComboBox(parent);
        b->addItems(c.items);
        w = b;
        break;
    }
    case ControlKind::Label: w = new QLabel(c.caption, parent); break;
    case ControlKind::Button: w = new QPushButton(c.caption, parent); break;
    case ControlKind::RevealButton: {
        auto* b = new QToolButton(parent);
        b->setText(c.caption.isEmpty() ? QStringLiteral("?") : c.caption);
        w = b;
        break;
    }
    case ControlKind::Grid: {
        const GridShape& s = c.grid;
        auto* g = new TStringGrid(s.cols, s.rows, s.fixedCols, s.fixedRows, parent);
        if (!s.fontFamily.isEmpty() || s.boldFont) {
            QFont font = g->font();
            if (!s.fontFamily.isEmpty()) {
                font.setFamily(s.fontFamily);
                font.setStyleHint(QFont::TypeWriter);
            }
            font.setBold(s.boldFont);
            g->setFont(font);
        }
        for (int i = 0; i < int(s.colWidths.size()); ++i) g->setColumnWidth(i, s.colWidths[size_t(i)]);
        for (const GridText& t : s.texts) g->SetCells(t.col, t.row, t.text);
        g->SetSeparatorRows(s.separatorRows);
        g->SetColumnSizing(s.columnSizing);
        g->SetHeadingUnitsAligned(s.alignUnits);
        // No heading is cut, in any language's texts.
        g->SetHeadingsFit(true);
        if (s.fills) {
            w = g;
            break;
        }
        if (!s.scrollBars) {
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        g->FitToCells();
        w = g;
        break;
    }
    case ControlKind::PickList: w = new QListWidget(parent); break;
    case ControlKind::TabBar: {
        auto* t = new QTabBar(parent);
        for (const QString& item : c.items) t->addTab(item);
        w = t;
        break;
    }
    case ControlKind::UpDown: {
        auto* u = new TUpDown(parent);
        u->setRange(c.min, c.max);
        w = u;
        break;
    }
    }
    if (!c.hint.isEmpty()) {
        w->setToolTip(c.hint);
        ShowHintAtOnce(w);
    }
    w->setObjectName(c.name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (c.maxLength > 0) e->setMaxLength(c.maxLength);
        if (!c.editMask.isEmpty()) SetPanelEditMask(e, c.editMask);
        e->setReadOnly(c.style & kReadOnly);
        if (c.style & kPasswordChars) e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        if (c.keys) new KeyFilter(e, c.keys, c.style & kOverwriteFull);
        // A text pasted or dropped into the edit keeps to its key rule too.
        if (c.keys || c.chars) KeepToChars(e, c.chars, c.keys);
        FitEditToItsText(e);
    }
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(c.style & kChecked);
    if (auto* l = qobject_cast<QLabel*>(w); l && (c.style & kFramed)) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
    }
    if (c.style & kDisabled) DisableControl(w);
    if (c.helpContext) w->setProperty("HelpContext", c.helpContext);
    return w;
}

bool IsField(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::SpinEdit || kind == ControlKind::ComboBox;
}

// The label names the field: a mnemonic of its text moves the focus to it,
// and the accessibility tree names the field by the label's text.
void NameField(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    field->setAccessibleName(WithoutAccelerator(label->text()));
}

// What stands with a field (its caption, its unit) is shown and hidden
// with the field. A caption also takes a text given to the field as its
// caption (its window title, as a language module sets a control's
// caption), and keeps naming the field.
class FollowsField : public QObject {
public:
    FollowsField(QWidget* field, QWidget* follower) : QObject(follower), field_(field), follower_(follower)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!field_ || !follower_) return false;
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            follower_->setVisible(!field_->isHidden());
        if (e->type() == QEvent::WindowTitleChange && !field_->windowTitle().isEmpty())
            if (auto* caption = qobject_cast<QLabel*>(follower_.data()); caption && caption->buddy() == field_) {
                caption->setText(field_->windowTitle());
                field_->setAccessibleName(WithoutAccelerator(caption->text()));
            }
        return false;
    }

private:
    QPointer<QWidget> field_, follower_;
};

// One line of a group: a field with its caption before it, or a control
// across the group; what is declared to stand beside it follows it.
struct GroupLine {
    QWidget* caption = nullptr;
    QWidget* first = nullptr;
    bool field = false;
    std::vector<QWidget*> after;
};

struct DeclaredGroup {
    QGroupBox* box = nullptr;
    std::vector<GroupLine> lines;
    QWidget* lastField = nullptr;
};

// The group's lines on a grid: captions in the first column, fields in the
// second, what stands after a field in the columns after it; a control
// across the group spans every column, with what stands beside it after it.
void LayGroup(DeclaredGroup& g)
{
    auto* lay = new QGridLayout(g.box);
    int row = 0;
    for (const GroupLine& line : g.lines) {
        if (line.field) {
            if (line.caption) lay->addWidget(line.caption, row, 0);
            lay->addWidget(line.first, row, 1, 1, line.after.empty() ? -1 : 1);
            for (size_t i = 0; i < line.after.size(); ++i) lay->addWidget(line.after[i], row, 2 + int(i));
        } else if (line.after.empty()) {
            lay->addWidget(line.first, row, 0, 1, -1);
        } else {
            auto* holder = new QWidget(g.box);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            line.first->setParent(holder);
            h->addWidget(line.first);
            for (QWidget* w : line.after) {
                w->setParent(holder);
                h->addWidget(w);
            }
            h->addStretch(1);
            lay->addWidget(holder, row, 0, 1, -1);
        }
        ++row;
    }
    lay->setColumnStretch(1, 1);
    lay->setRowStretch(row, 1);
}

} // namespace

FieldBinder* BuildDeclaredPage(QWidget* page, const PageDecl& decl)
{
    page->setObjectName(decl.name);
    if (decl.helpContext) page->setProperty("HelpContext", decl.helpContext);
    auto* grid = new QGridLayout(page);
    // In columns: each column a stack of its own, in the order of its rows;
    // each place of a stack one control, or a line of controls declared
    // beside each other.
    std::map<int, std::multimap<int, std::vector<QWidget*>>> columns;
    std::multimap<int, std::vector<QWidget*>>::iterator lastPlace;
    int lastPlaceColumn = -1;
    std::vector<DeclaredGroup> groups;
    QHash<QString, size_t> groupIndex;
    int lastRow = 0, lastColumn = 0;
    std::set<int> fillRows, fillColumns; // of the grids that fill the room left
    QLabel* pendingCaption = nullptr;    // a label declared right before its field
    const auto& all = decl.controls;
    for (size_t i = 0; i < all.size(); ++i) {
        const ControlDecl& c = all[i];
        DeclaredGroup* inGroup = nullptr;
        if (!c.group.isEmpty()) {
            const auto at = groupIndex.constFind(c.group);
            if (at == groupIndex.cend())
                qFatal("page %s: %s stands in %s, which is not declared before it", qPrintable(decl.name),
                       qPrintable(c.name), qPrintable(c.group));
            inGroup = &groups[*at];
        }
        QWidget* w = MakeControl(c, inGroup ? inGroup->box : page);
        if (c.tag >= 0) w->setProperty("Tag", c.tag);
        if (c.kind == ControlKind::RevealButton) {
            auto* edit = page->findChild<QLineEdit*>(c.revealFor);
            if (!edit) qFatal("page %s: %s reveals %s, which is not declared before it", qPrintable(decl.name),
                              qPrintable(c.name), qPrintable(c.revealFor));
            MakeRevealButton(static_cast<QToolButton*>(w), edit, c.revealAllowed);
        }
        if (c.kind == ControlKind::UpDown) {
            auto* in = page->findChild<TStringGrid*>(c.inCell.grid);
            if (!in) qFatal("page %s: %s stands in grid %s, which is not declared before it", qPrintable(decl.name),
                            qPrintable(c.name), qPrintable(c.inCell.grid));
            in->AttachCellWidget(w, c.inCell.col, c.inCell.row);
            continue;
        }
        if (c.kind == ControlKind::PickList) {
            // Placed over its grid's cell when it opens; no layout moves it.
            w->hide();
            continue;
        }
        QWidget* placed = w;
        if (c.kind == ControlKind::Grid && !c.grid.headings.empty())
            placed = WithHeadings(static_cast<TStringGrid*>(w), c.grid.headings);
        // A field's caption: a label declared right before it, or its own.
        QLabel* caption = nullptr;
        if (IsField(c.kind)) {
            caption = std::exchange(pendingCaption, nullptr);
            if (!caption && !c.caption.isEmpty()) {
                caption = new QLabel(c.caption, inGroup ? inGroup->box : page);
                caption->setObjectName(c.label.isEmpty() ? c.name + QStringLiteral("Label") : c.label);
            }
            if (caption) {
                NameField(caption, w);
                new FollowsField(w, caption);
            }
        } else if (c.kind == ControlKind::Label && inGroup && !(c.style & (kFramed | kUnit | kBeside)) &&
                   i + 1 < all.size() && IsField(all[i + 1].kind) && all[i + 1].group == c.group &&
                   all[i + 1].caption.isEmpty() && !(all[i + 1].style & kBeside)) {
            pendingCaption = static_cast<QLabel*>(w);
            continue;
        }
        if (inGroup) {
            GroupLine* last = inGroup->lines.empty() ? nullptr : &inGroup->lines.back();
            const bool unit = c.kind == ControlKind::Label && (c.style & kUnit);
            const bool reveal = c.kind == ControlKind::RevealButton && inGroup->lastField &&
                                inGroup->lastField->objectName() == c.revealFor;
            if (last && (unit || reveal || (c.style & kBeside))) {
                if (unit && inGroup->lastField) new FollowsField(inGroup->lastField, w);
                if (caption) last->after.push_back(caption);
                last->after.push_back(placed);
            } else {
                inGroup->lines.push_back({caption, placed, IsField(c.kind), {}});
            }
            if (IsField(c.kind)) inGroup->lastField = w;
        } else {
            if (caption) {
                // A field on the page itself stands with its caption in a
                // holder of its own.
                auto* holder = new QWidget(page);
                auto* h = new QHBoxLayout(holder);
                h->setContentsMargins(0, 0, 0, 0);
                caption->setParent(holder);
                placed->setParent(holder);
                h->addWidget(caption);
                h->addWidget(placed, 1);
                placed = holder;
            }
            const bool fills = c.kind == ControlKind::Grid && c.grid.fills;
            const Qt::Alignment align = fills ? Qt::Alignment() : Qt::AlignTop;
            if (decl.columns) {
                if ((c.style & kBeside) && lastPlaceColumn == c.gridColumn) {
                    lastPlace->second.push_back(placed);
                } else {
                    lastPlace = columns[c.gridColumn].insert({c.gridRow, {placed}});
                    lastPlaceColumn = c.gridColumn;
                }
                if (fills) fillColumns.insert(c.gridColumn);
            } else {
                if (c.rowSpan > 1 || c.columnSpan > 1)
                    grid->addWidget(placed, c.gridRow, c.gridColumn, c.rowSpan, c.columnSpan, align);
                else grid->addWidget(placed, c.gridRow, c.gridColumn, align);
                if (fills) fillRows.insert(c.gridRow), fillColumns.insert(c.gridColumn);
                lastRow = std::max(lastRow, c.gridRow + c.rowSpan - 1);
                lastColumn = std::max(lastColumn, c.gridColumn + c.columnSpan - 1);
            }
        }
        if (c.kind == ControlKind::Group) {
            groupIndex.insert(c.name, groups.size());
            groups.push_back({static_cast<QGroupBox*>(w), {}, nullptr});
        }
    }
    for (DeclaredGroup& g : groups) LayGroup(g);
    if (decl.columns) {
        int at = 0;
        for (const auto& [column, stack] : columns) {
            auto* v = new QVBoxLayout;
            const bool fills = fillColumns.count(column) > 0;
            for (const auto& [row, line] : stack) {
                if (line.size() == 1) {
                    v->addWidget(line.front());
                    continue;
                }
                auto* h = new QHBoxLayout;
                for (QWidget* w : line) h->addWidget(w, 0, Qt::AlignTop);
                h->addStretch(1);
                v->addLayout(h);
            }
            if (!fills) v->addStretch(1);
            grid->addLayout(v, 0, at++);
        }
        grid->setColumnStretch(at, 1);
    } else if (fillRows.empty()) {
        grid->setRowStretch(lastRow + 1, 1);
        grid->setColumnStretch(lastColumn + 1, 1);
    } else {
        for (int r : fillRows) grid->setRowStretch(r, 1);
        for (int col : fillColumns) grid->setColumnStretch(col, 1);
    }
    return new FieldBinder(page, DeclaredRows(decl), decl.grids);
}

} // namespace zel
