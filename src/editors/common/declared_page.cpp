#include "editors/common/declared_page.h"

#include "editors/common/edit_controls.h"
#include "core/window_tools.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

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
    lay->setContentsMargins(0, kHeadingHeight, 0, 0);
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

} // namespace

FieldBinder* BuildDeclaredPage(QWidget* page, const PageDecl& decl)
{
    page->setObjectName(decl.name);
    if (decl.helpContext) page->setProperty("HelpContext", decl.helpContext);
    auto* grid = new QGridLayout(page);
    QHash<QString, QVBoxLayout*> groups;
    int lastRow = 0, lastColumn = 0;
    std::set<int> fillRows, fillColumns; // of the grids that fill the room left
    for (const ControlDecl& c : decl.controls) {
        QVBoxLayout* inGroup = c.group.isEmpty() ? nullptr : groups.value(c.group);
        if (!c.group.isEmpty() && !inGroup)
            qFatal("page %s: %s stands in %s, which is not declared before it", qPrintable(decl.name),
                   qPrintable(c.name), qPrintable(c.group));
        QWidget* w = MakeControl(c, inGroup ? inGroup->parentWidget() : page);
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
        if (inGroup) {
            inGroup->addWidget(placed);
        } else {
            const bool fills = c.kind == ControlKind::Grid && c.grid.fills;
            const Qt::Alignment align = fills ? Qt::Alignment() : Qt::AlignTop;
            if (c.rowSpan > 1 || c.columnSpan > 1)
                grid->addWidget(placed, c.gridRow, c.gridColumn, c.rowSpan, c.columnSpan, align);
            else grid->addWidget(placed, c.gridRow, c.gridColumn, align);
            if (fills) fillRows.insert(c.gridRow), fillColumns.insert(c.gridColumn);
            lastRow = std::max(lastRow, c.gridRow + c.rowSpan - 1);
            lastColumn = std::max(lastColumn, c.gridColumn + c.columnSpan - 1);
        }
        if (c.kind == ControlKind::Group) groups.insert(c.name, new QVBoxLayout(w));
    }
    for (QVBoxLayout* g : groups) g->addStretch(1);
    if (fillRows.empty()) {
        grid->setRowStretch(lastRow + 1, 1);
        grid->setColumnStretch(lastColumn + 1, 1);
    } else {
        for (int r : fillRows) grid->setRowStretch(r, 1);
        for (int col : fillColumns) grid->setColumnStretch(col, 1);
    }
    return new FieldBinder(page, DeclaredRows(decl), decl.grids);
}

} // namespace zel
