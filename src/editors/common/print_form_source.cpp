/*
 * Answers a printout's questions about a window by finding the named control and reading its
 * current state. The queries go through Find, which matches both name and type; those that serve
 * several kinds of control try them in turn. A missing window or control is not an error: the
 * answer is then an empty text, list or grid, -1, or for SpinValue the value passed in.
 */
#include "editors/common/print_form_source.h"

#include "editors/common/edit_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace zel {

WidgetPrintSource::WidgetPrintSource(QWidget* form) : form_(form) {}

template <typename T>
T* WidgetPrintSource::Find(const QString& name) const
{
    // form_ is a QPointer, so it turns null when the window is destroyed and the queries then find
    // nothing.
    if (!form_) return nullptr;
    // findChild searches descendants only, so the window itself has to be compared separately.
    if (form_->objectName() == name)
        if (auto* self = qobject_cast<T*>(form_.data())) return self;
    return form_->findChild<T*>(name);
}

namespace {

// The page control whose page the widget is, or nullptr.
QTabWidget* PageControlOf(QWidget* page)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, which makes the tab control the
    // page's grandparent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

} // namespace

QString WidgetPrintSource::Caption(const QString& control) const
{
    QWidget* w = Find<QWidget>(control);
    if (!w) return {};
    // The page test comes first because a tab page's caption is held by the tab control, whatever
    // class the page itself has.
    if (QTabWidget* pages = PageControlOf(w)) return WithoutAccelerator(pages->tabText(pages->indexOf(w)));
    if (auto* g = qobject_cast<QGroupBox*>(w)) return WithoutAccelerator(g->title());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return WithoutAccelerator(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

QString WidgetPrintSource::ItemText(const QString& control, int index) const
{
    if (auto* g = Find<TRadioGroup>(control)) {
        const QRadioButton* b = g->Item(index);
        return b ? WithoutAccelerator(b->text()) : QString();
    }
    if (auto* c = Find<QComboBox>(control)) return index >= 0 && index < c->count() ? c->itemText(index) : QString();
    return {};
}

int WidgetPrintSource::SpinValue(const QString& control, int value) const
{
    const QSpinBox* s = Find<QSpinBox>(control);
    // With a range of 0 to 99, 120 becomes 99; without a spin box it stays 120.
    return s ? std::clamp(value, s->minimum(), s->maximum()) : value;
}

int WidgetPrintSource::ControlValue(const QString& control) const
{
    if (const auto* g = Find<TRadioGroup>(control)) return g->ItemIndex();
    if (const auto* b = Find<QAbstractButton>(control)) return b->isChecked() ? 1 : 0;
    // A combo box with nothing selected also gives -1, so -1 alone does not mean that the control
    // is missing.
    if (const auto* c = Find<QComboBox>(control)) return c->currentIndex();
    if (const auto* s = Find<QSpinBox>(control)) return s->value();
    return -1;
}

int WidgetPrintSource::TabIndex(const QString& control) const
{
    if (const QTabBar* bar = Find<QTabBar>(control)) return bar->currentIndex();
    if (const QTabWidget* pages = Find<QTabWidget>(control)) return pages->currentIndex();
    return -1;
}

PrintGrid WidgetPrintSource::Grid(const QString& grid) const
{
    PrintGrid g;
    const QTableWidget* t = Find<QTableWidget>(grid);
    if (!t) return g;
    g.colWidths.resize(size_t(t->columnCount()));
    // A hidden column keeps its place with width 0, so column numbers still match the window's
    // grid.
    for (int c = 0; c < t->columnCount(); ++c) g.colWidths[size_t(c)] = t->isColumnHidden(c) ? 0 : t->columnWidth(c);
    g.rows.resize(size_t(t->rowCount()));
    for (int r = 0; r < t->rowCount(); ++r) {
        auto& row = g.rows[size_t(r)];
        row.resize(size_t(t->columnCount()));
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* it = t->item(r, c)) row[size_t(c)] = it->text();
    }
    return g;
}

QStringList WidgetPrintSource::Lines(const QString& memo) const
{
    QString text;
    if (const auto* p = Find<QPlainTextEdit>(memo)) text = p->toPlainText();
    else if (const auto* e = Find<QTextEdit>(memo)) text = e->toPlainText();
    else return {};
    // The memo's lines: an empty memo has none, and a final line break
    // ends the last line rather than opening one.
    if (text.isEmpty()) return {};
    // The pair must go first: replacing the lone \r before it would turn one \r\n into two breaks
    // and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Only one empty entry is dropped: "a\n\n" still gives "a" and one empty line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace zel
