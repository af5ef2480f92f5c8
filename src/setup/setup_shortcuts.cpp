/*
 * Writes the desktop entry files that start the installed program. CreateShortcut takes the folder
 * from DesktopFolder or MenuFolder, has DesktopEntryText build the text and saves it in one step.
 * Paths are escaped before they enter the text: ExecArgument quotes the command and hands it on to
 * StringValue, while the working folder and the icon go through StringValue alone.
 */
#include "setup/setup_shortcuts.h"

#include "setup/setup_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zel::setup {

namespace {

// A value of type string: "\" and the control characters escaped.
QString StringValue(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One argument of Exec: in double quotes, with '"', '`', '$' and '\' escaped
// by a backslash, '%' doubled; then the string value's own escapes.
QString ExecArgument(const QString& arg)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // The order of the two layers matters: for /a$b the loop gives "/a\$b", and StringValue then
    // doubles the backslash to "/a\\$b". A reader of the entry undoes them in reverse.
    return StringValue(quoted);
}

} // namespace

QString DesktopEntryText(const QString& programPath, const QString& workingFolder, const QString& iconPath)
{
    // One arg call fills all three places, so a "%2" inside a path is not taken for a place
    // marker, as it could be with chained calls. An empty iconPath drops the whole Icon line.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=Zelmont\n"
                          "Comment=Service program of the Zol, Dax and Halk alarm control panels\n"
                          "Exec=%1\n"
                          "Path=%2\n"
                          "%3"
                          "Terminal=false\n"
                          "Categories=Utility;\n")
        .arg(ExecArgument(programPath), StringValue(workingFolder),
             iconPath.isEmpty() ? QString() : QStringLiteral("Icon=") + StringValue(iconPath) + u'\n');
}

QString DesktopFolder()
{
    QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/Desktop");
    return d;
}

QString MenuFolder(const QString& group)
{
    QString d = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/.local/share/applications");
    return group.isEmpty() ? d : d + u'/' + group;
}

QString CreateShortcut(const QString& programPath, const QString& workingFolder, bool onDesktop, const QString& group)
{
    const QString folder = onDesktop ? DesktopFolder() : MenuFolder(group);
    if (!QDir().mkpath(folder)) return {};
    const QString path = folder + u'/' + QFileInfo(programPath).completeBaseName() + QStringLiteral(".desktop");
    // QSaveFile replaces path only at commit, so an older entry stays whole until then. A failed
    // write makes commit fail too, hence no check after write.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // An entry never names an icon file that is not there.
    const QString icon = QFileInfo(programPath).absolutePath() + u'/' + QString::fromLatin1(kIconFile);
    f.write(DesktopEntryText(programPath, workingFolder, QFileInfo::exists(icon) ? icon : QString()).toUtf8());
    if (!f.commit()) return {};
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace zel::setup
