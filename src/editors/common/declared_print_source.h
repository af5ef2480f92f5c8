#pragma once
// A printout's view of an editor window through its page declarations: the
// captions of declared controls and of the window's tabs, the items of
// declared radio groups and combo boxes, and the declared grids (their
// columns and fixed texts) come from the declarations and the language
// module's texts of the form, so that a section printed without the window
// names its rows as the window would. What only the window knows (the
// user's choices: a tab selected, a check box that picks a mode, a memo,
// a control a version gate leaves as it stands) is asked of the window; a
// grid the window has is taken as it stands (its widths as the user left
// them). Widget-free.
#include "core/print_section.h"
#include "editors/common/page_decl.h"

#include <vector>

namespace zel {

// A tab of a window's table of pages: its sheet's objectName and caption.
struct DeclaredTab {
    QString tab;
    QString caption;
};

class DeclaredPrintSource : public PrintFormSource {
public:
    // `window` answers what the declarations do not; `form` is the
    // language module's form of the window ("FormDn").
    DeclaredPrintSource(const PrintFormSource& window, QString form, std::vector<PageDecl> pages,
                        std::vector<DeclaredTab> tabs = {});

    QString Caption(const QString& control) const override;
    QString ItemText(const QString& control, int index) const override;
    int SpinValue(const QString& control, int value) const override;
    int ControlValue(const QString& control) const override;
    int TabIndex(const QString& control) const override;
    PrintGrid Grid(const QString& grid) const override;
    QStringList Lines(const QString& memo) const override;

private:
    // The page declaring `control` and its declaration (nullptr: none).
    std::pair<const PageDecl*, const ControlDecl*> Find(const QString& control) const;
    // A list of the language module for the control (items, headings), empty without one.
    QStringList LanguageList(const PageDecl& page, const QString& control, const char* kind) const;

    const PrintFormSource& window_;
    QString form_;
    std::vector<PageDecl> pages_;
    std::vector<DeclaredTab> tabs_;
};

// A declared grid as the page makes it: its columns (of their declared
// widths, else the default), its rows and its fixed texts.
PrintGrid DeclaredPrintGrid(const GridShape& shape);

} // namespace zel
