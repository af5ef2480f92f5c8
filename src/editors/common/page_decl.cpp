/*
 * Answers questions about a declared page: its bound rows, one control by name, and the texts to
 * show. Captions and headings are sought in the language module under the page-qualified name,
 * then the bare name, and fall back to the program's own text.
 */
#include "editors/common/page_decl.h"

#include "core/language_module.h"
#include "core/my_tools.h"

namespace zel {

std::vector<ControlRow> DeclaredRows(const PageDecl& page)
{
    std::vector<ControlRow> rows;
    for (const ControlDecl& c : page.controls)
        if (c.row.codec) {
            ControlRow r = c.row;
            // The declared name replaces whatever control name the row carries.
            r.control = c.name;
            rows.push_back(std::move(r));
        }
    return rows;
}

const ControlDecl& DeclaredControl(const PageDecl& page, const QString& control)
{
    for (const ControlDecl& c : page.controls)
        if (c.name == control) return c;
    // qFatal ends the program, so no return is needed.
    qFatal("page %s declares no control %s", qPrintable(page.name), qPrintable(control));
}

QString DeclaredCaption(const PageDecl& page, const QString& control, const QString& form)
{
    const auto& forms = ProgramLanguageModule().Forms();
    const auto f = forms.constFind(form);
    if (f != forms.constEnd()) {
        // A name that repeats on the form's pages is given within its page.
        for (const QString& key : {page.name + u'.' + control, control}) {
            const auto t = f->captions.constFind(key);
            if (t != f->captions.constEnd()) return WithoutAccelerator(*t);
        }
    }
    return WithoutAccelerator(DeclaredControl(page, control).caption);
}

QString DeclaredHeading(const QString& page, const QString& grid, GridCell cell, const QString& form,
                        const QString& own)
{
    const bool headingRow = cell.row == 0;
    if (!headingRow && cell.col != 0) return own;
    const QString kind = headingRow ? QStringLiteral("headings") : QStringLiteral("rowheadings");
    // Row headings skip the corner, which belongs to row 0: column 0, row 3 reads "rowheadings"
    // entry 2, while row 0, column 3 reads "headings" entry 3.
    const int index = headingRow ? cell.col : cell.row - 1;
    for (const QString& name : {page + u'.' + grid, grid}) {
        const QString text = ProgramLanguageModule().ListEntry(form, name, kind, index);
        if (!text.isEmpty()) return text;
    }
    return own;
}

CellCodec HeadingCells(const QString& page, const QString& grid, const QString& form,
                       std::function<QString(GridCell)> own)
{
    // The module is asked at each call, not when the codec is made.
    return TextCells([page, grid, form, own = std::move(own)](GridCell g) {
        return DeclaredHeading(page, grid, g, form, own(g));
    });
}

} // namespace zel
