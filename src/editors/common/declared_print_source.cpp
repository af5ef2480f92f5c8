/*
 * Answers a printout's questions about a window's controls from the page declarations, laying the
 * language module's texts over the declared ones. Captions, items and spin ranges try the
 * declarations first and go to the wrapped window for what those do not cover; grids go the other
 * way, the window first. Find gives both the declaration and its page, because the page's name is
 * part of the key under which the language texts are looked up.
 */
#include "editors/common/declared_print_source.h"

#include "core/language_module.h"
#include "editors/common/print_form_source.h"

#include <algorithm>

namespace zel {

namespace {

// The language module's text of a control of `form` (named within its page
// or by its name alone), or none.
const QString* LanguageText(const QHash<QString, QString>& texts, const QString& page, const QString& control)
{
    // The key with the page's name wins over the bare one, so controls of the same name on two
    // pages can have different texts. The pointer returned points into `texts` and is valid only
    // as long as that hash is unchanged.
    for (const QString& key : {page + u'.' + control, control}) {
        const auto t = texts.constFind(key);
        if (t != texts.constEnd()) return &*t;
    }
    return nullptr;
}

} // namespace

PrintGrid DeclaredPrintGrid(const GridShape& shape)
{
    PrintGrid g = EmptyPrintGrid(shape.cols, shape.rows);
    // Stops at the shorter of the two lists: with 5 columns and 3 declared widths, columns 3 and 4
    // keep the width EmptyPrintGrid gave them.
    for (size_t c = 0; c < shape.colWidths.size() && c < g.colWidths.size(); ++c) g.colWidths[c] = shape.colWidths[c];
    for (const GridText& t : shape.texts) SetPrintCell(g, t.col, t.row, t.text);
    return g;
}

// `window` is kept by reference, so it must outlive this source; the pages and tabs are held by
// value.
DeclaredPrintSource::DeclaredPrintSource(const PrintFormSource& window, QString form, std::vector<PageDecl> pages,
                                         std::vector<DeclaredTab> tabs)
    : window_(window), form_(std::move(form)), pages_(std::move(pages)), tabs_(std::move(tabs))
{
}

std::pair<const PageDecl*, const ControlDecl*> DeclaredPrintSource::Find(const QString& control) const
{
    // The first match in page order wins. The pointers lead into pages_, so they hold only while
    // this source lives.
    for (const PageDecl& p : pages_)
        for (const ControlDecl& c : p.controls)
            if (c.name == control) return {&p, &c};
    return {nullptr, nullptr};
}

QStringList DeclaredPrintSource::LanguageList(const PageDecl& page, const QString& control, const char* kind) const
{
    const auto& forms = ProgramLanguageModule().Forms();
    const auto f = forms.constFind(form_);
    if (f == forms.constEnd()) return {};
    // Every kind other than "items" and "headings" reads the row headings.
    const QHash<QString, QStringList>& lists = QLatin1String(kind) == QLatin1String("items")      ? f->items
                                               : QLatin1String(kind) == QLatin1String("headings") ? f->headings
                                                                                                  : f->rowHeadings;
    for (const QString& key : {page.name + u'.' + control, control}) {
        const auto l = lists.constFind(key);
        if (l != lists.constEnd()) return *l;
    }
    return {};
}

QString DeclaredPrintSource::Caption(const QString& control) const
{
    if (const auto [page, decl] = Find(control); decl) return DeclaredCaption(*page, control, form_);
    for (const DeclaredTab& t : tabs_) {
        if (t.tab != control) continue;
        const auto& forms = ProgramLanguageModule().Forms();
        const auto f = forms.constFind(form_);
        // A tab belongs to no declared page, so the page name is empty and the text is found under
        // the tab's bare name.
        if (f != forms.constEnd())
            if (const QString* text = LanguageText(f->captions, QString(), control)) return WithoutAccelerator(*text);
        return WithoutAccelerator(t.caption);
    }
    return window_.Caption(control);
}

QString DeclaredPrintSource::ItemText(const QString& control, int index) const
{
    const auto [page, decl] = Find(control);
    if (!decl || decl->items.isEmpty()) return window_.ItemText(control, index);
    // An index outside the declared items gives an empty text; the window is asked only when no
    // items are declared.
    if (index < 0 || index >= decl->items.size()) return {};
    const QStringList language = LanguageList(*page, control, "items");
    // An empty entry of the module's list keeps the control's own item.
    return WithoutAccelerator(!language.value(index).isEmpty() ? language[index] : decl->items[index]);
}

int DeclaredPrintSource::SpinValue(const QString& control, int value) const
{
    const auto [page, decl] = Find(control);
    // Keeps to the range the page's spin box would have: with 1 to 99 declared, 120 prints as 99.
    // The declared min must not exceed max.
    if (decl && decl->kind == ControlKind::SpinEdit) return std::clamp(value, decl->min, decl->max);
    return window_.SpinValue(control, value);
}

int DeclaredPrintSource::ControlValue(const QString& control) const { return window_.ControlValue(control); }
int DeclaredPrintSource::TabIndex(const QString& control) const { return window_.TabIndex(control); }
QStringList DeclaredPrintSource::Lines(const QString& memo) const { return window_.Lines(memo); }

PrintGrid DeclaredPrintSource::Grid(const QString& grid) const
{
    PrintGrid live = window_.Grid(grid);
    // A window grid with at least one column is taken whole, without the module's headings laid
    // over it.
    if (live.ColCount() > 0) return live;
    const auto [page, decl] = Find(grid);
    if (!decl || decl->kind != ControlKind::Grid) return live;
    PrintGrid g = DeclaredPrintGrid(decl->grid);
    // The module's headings and row headings; an empty entry keeps the
    // declared text.
    const QStringList headings = LanguageList(*page, grid, "headings");
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty()) SetPrintCell(g, c, 0, headings[c]);
    const QStringList rowHeadings = LanguageList(*page, grid, "rowheadings");
    // Row 0 holds the column headings, so row heading 0 goes to row 1.
    for (int r = 0; r < rowHeadings.size(); ++r)
        if (!rowHeadings[r].isEmpty()) SetPrintCell(g, 0, r + 1, rowHeadings[r]);
    return g;
}

} // namespace zel
