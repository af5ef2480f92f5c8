/*
 * Derives the registry key, help file and family names from the edition code and the name of the
 * running program file. That name is part of the key, so renaming the program file changes the key
 * worked out here.
 */
#include "core/edition.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zel {

QString RegistryKey;
QString HelpFile;
std::array<QString, 3> StatusFamilyName{QStringLiteral("Zol"), QStringLiteral("Dax"), QStringLiteral("Halk")};

EditionSettings EditionSettingsFor(const QString& code, const QString& base)
{
    const std::array<QString, 3> own{QStringLiteral("Zol"), QStringLiteral("Dax"), QStringLiteral("Halk")};
    if (code == QLatin1String("PL") || code == QLatin1String("GE"))
        return {QStringLiteral("Software\\Dravo\\") + base, QStringLiteral("Zelmont.hlp"), own};
    if (code == QLatin1String("ENM"))
        return {QStringLiteral("Software\\Morlake\\") + base, QStringLiteral("Pernot.hlp"),
                {QStringLiteral("Rova"), QStringLiteral("Rovan"), QStringLiteral("Rovet")}};
    if (code == QLatin1String("ENV"))
        return {QStringLiteral("Software\\Vintrel\\") + base, QStringLiteral("Lant.hlp"),
                {QStringLiteral("Lantoz"), QStringLiteral("Lantad"), QStringLiteral("Lantahk")}};
    // This key sits directly under Software, with no folder between: base "app" gives
    // Software\app.
    if (code == QLatin1String("DRW")) return {QStringLiteral("Software\\") + base, QStringLiteral("Zelmonte.hlp"), own};
    // Unknown and empty codes end here; the result differs from that of PL and GE only in the help
    // file.
    return {QStringLiteral("Software\\Dravo\\") + base, QStringLiteral("Zelmonte.hlp"), own};
}

QString PanelNamePrefix() { return QString(); }

QString ProgramHelpFile()
{
    // While HelpFile is empty the name is worked out on each call and not stored.
    if (!HelpFile.isEmpty()) return HelpFile;
    return EditionSettingsFor(EditionCode(), ProgramBaseName()).helpFile;
}

QString HelpLanguageFolder()
{
    const QString code = EditionCode();
    if (code.isEmpty() || code == QLatin1String("PL")) return QString();
    return code.toLower();
}

QString ProgramBaseName()
{
    // Only the last extension is dropped: app.v2.exe gives app.v2. The fallback keeps the registry
    // key from ending in a bare backslash.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("zelmont") : name;
}

QString ProgramFileName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return name.isEmpty() ? QStringLiteral("zelmont") : name;
}

} // namespace zel
