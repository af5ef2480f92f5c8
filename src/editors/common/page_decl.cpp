#include "editors/common/page_decl.h"

#include "core/language_module.h"

namespace zel {

std::vector<ControlRow> DeclaredRows(const PageDecl& page)
{
    std::vector<ControlRow> rows;
    for (const ControlDecl& c : page.controls)
        if (c.row.codec) {
            ControlRow r = c.row;
            r.control = c.name;
            rows.push_back(std::move(r));
        }
    return rows;
}

const ControlDecl& DeclaredControl(const PageDecl& page, const QString& control)
{
    for (const ControlDecl& c : page.controls)
        if (c.name == control) return c;
    qFatal("page %s declares no control %s", qPrintable(page.name), qPrintable(control));
}

namespace {

// "&Komunikacja" -> "Komunikacja"; "&&" stands for one "&".
QString WithoutAccelerator(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') out += u'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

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

} // namespace zel
