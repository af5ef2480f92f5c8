/*
 * Declares the pager dialog's captions, fields and buttons as data, together with the input mask
 * of its parameter field.
 */
#include "editors/common/pager_fields.h"

#include "editors/common/key_rules.h"

namespace zel {

// With the dashes kept out of the text, a field showing 3B-42-0B-0F-01-7D yields 3B420B0F017D, the
// form WritePagerBlock cuts into pairs.
QString PagerParametersMask() { return QStringLiteral(">AA\\-AA\\-AA\\-AA\\-AA\\-AA;0;_"); }

// TFormPager finds the controls by these names, so a rename has to be made there too.
PageDecl PagerDialogDecl()
{
    PageDecl page{QStringLiteral("FormPager"), 0, {}};
    std::vector<ControlDecl>& c = page.controls;
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("StaticText1"), .caption = QStringLiteral("Typ pagera:")});
    // A fixed list: nothing can be typed into it.
    c.push_back({.kind = ControlKind::ComboBox, .name = QStringLiteral("CBx_Name"), .gridColumn = 1});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("StaticText2"),
                 .caption = QStringLiteral("Parametry identyfikacji:"), .gridRow = 1});
    // Lower-case digits are let through because the mask upper-cases them.
    c.push_back({.kind = ControlKind::Edit, .name = QStringLiteral("ME_par"), .gridRow = 1, .gridColumn = 1,
                 .keys = KeepOnly(QStringLiteral("0123456789ABCDEFabcdef"), false), .editMask = PagerParametersMask()});
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn1"), .caption = QStringLiteral("OK"),
                 .gridRow = 2, .gridColumn = 1});
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn2"), .caption = QStringLiteral("Anuluj"),
                 .gridRow = 2, .gridColumn = 2});
    return page;
}

} // namespace zel
