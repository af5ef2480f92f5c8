#include "editors/common/declared_page.h"

#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

QWidget* MakeControl(const ControlDecl& c, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Group: w = new QGroupBox(c.caption, parent); break;
    case ControlKind::CheckBox: w = new QCheckBox(c.caption, parent); break;
    case ControlKind::RadioGroup: return new TRadioGroup(c.name, c.caption, c.items, parent);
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
    }
    w->setObjectName(c.name);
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
    for (const ControlDecl& c : decl.controls) {
        QVBoxLayout* inGroup = c.group.isEmpty() ? nullptr : groups.value(c.group);
        if (!c.group.isEmpty() && !inGroup)
            qFatal("page %s: %s stands in %s, which is not declared before it", qPrintable(decl.name),
                   qPrintable(c.name), qPrintable(c.group));
        QWidget* w = MakeControl(c, inGroup ? inGroup->parentWidget() : page);
        if (c.tag >= 0) w->setProperty("Tag", c.tag);
        if (inGroup) {
            inGroup->addWidget(w);
        } else {
            grid->addWidget(w, c.gridRow, c.gridColumn, Qt::AlignTop);
            lastRow = std::max(lastRow, c.gridRow);
            lastColumn = std::max(lastColumn, c.gridColumn);
        }
        if (c.kind == ControlKind::Group) groups.insert(c.name, new QVBoxLayout(w));
    }
    for (QVBoxLayout* g : groups) g->addStretch(1);
    grid->setRowStretch(lastRow + 1, 1);
    grid->setColumnStretch(lastColumn + 1, 1);
    return new FieldBinder(page, DeclaredRows(decl), decl.grids);
}

} // namespace zel
