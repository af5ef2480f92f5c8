/*
 * Keeps the tab names and captions in one fixed table and finds a caption by a tab's name.
 */
#include "editors/halk/halk_pages.h"

namespace zel {

const std::vector<DeclaredTab>& HalkPageTabs()
{
    // Built once, on the first call; callers then share the same table by reference. The main tabs
    // and the monitoring tabs stand in one flat list, so a name must be unique across both.
    static const std::vector<DeclaredTab> tabs = {
        {QStringLiteral("TabSheetInfo"), QStringLiteral("Informacje")},
        {QStringLiteral("TabSheetOpc"), QStringLiteral("Opcje")},
        {QStringLiteral("TabSheetLCD"), QStringLiteral("Manipulatory LCD")},
        {QStringLiteral("TabSheetWe"), QStringLiteral("Wejścia")},
        {QStringLiteral("TabSheetStr"), QStringLiteral("Strefy")},
        {QStringLiteral("TabSheetWy"), QStringLiteral("Wyjścia")},
        {QStringLiteral("TabSheetMon"), QStringLiteral("Monitoring")},
        {QStringLiteral("TabSheetTel"), QStringLiteral("Powiadamianie")},
        {QStringLiteral("TabSheetLCDtbl"), QStringLiteral("_LCD_")},
        // The monitoring page's sub-pages.
        {QStringLiteral("TabSheet13"), QStringLiteral("Stacje i opcje")},
        {QStringLiteral("TabSheet14"), QStringLiteral("Kody  - wejścia")},
        {QStringLiteral("TabSheet15"), QStringLiteral("Kody - strefy")},
        {QStringLiteral("TabSheet16"), QStringLiteral("Kody - system")},
        {QStringLiteral("TabSheetTelim"), QStringLiteral("Telim")},
    };
    return tabs;
}

QString HalkTabCaption(const char* tab)
{
    for (const DeclaredTab& t : HalkPageTabs())
        if (t.tab == QLatin1String(tab)) return t.caption;
    // qFatal ends the program, so no value is returned here: a wrong name shows up as a stop and
    // not as an empty caption.
    qFatal("TFormDn has no tab %s", tab);
}

} // namespace zel
