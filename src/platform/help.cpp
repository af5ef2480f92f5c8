#include "platform/help.h"

#include "platform/folders.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace zel {

namespace {
UrlOpener g_opener;

QString BaseOf(const QString& helpFile)
{
    const QFileInfo fi(helpFile);
    QString base = fi.completeBaseName();
    if (base.isEmpty()) base = fi.fileName();
    return base;
}
} // namespace

void SetUrlOpenerForTests(UrlOpener opener) { g_opener = std::move(opener); }

QString HelpFilePath(const QString& helpFile, const QString& language)
{
    const QString help = ProgramFolder() + QStringLiteral("/help/");
    const QString name = BaseOf(helpFile) + QStringLiteral(".html");
    if (!language.isEmpty()) {
        const QString own = help + language + u'/' + name;
        if (QFileInfo::exists(own)) return own;
    }
    return help + name;
}

QString HelpTopicPath(const QString& helpFile, int context, const QString& language)
{
    const QString file = HelpFilePath(helpFile, language);
    return QFileInfo(file).absolutePath() + u'/' + BaseOf(helpFile) + u'/' + QString::number(context) +
           QStringLiteral(".html");
}

QUrl HelpTopicUrl(const QString& helpFile, int context, const QString& language)
{
    // A page of its own for the topic: a browser opened by the desktop drops
    // the anchor of a local file, a page needs none.
    if (context != 0) {
        const QString page = HelpTopicPath(helpFile, context, language);
        if (QFileInfo::exists(page)) return QUrl::fromLocalFile(page);
    }
    QUrl url = QUrl::fromLocalFile(HelpFilePath(helpFile, language));
    if (context != 0) url.setFragment(QString::number(context));
    return url;
}

HelpOpened OpenHelpTopic(const QString& helpFile, int context, const QString& language, QString* path)
{
    const QUrl url = HelpTopicUrl(helpFile, context, language);
    if (path) *path = url.toLocalFile();
    if (!QFileInfo::exists(url.toLocalFile())) return HelpOpened::FileMissing;
    // The desktop refuses a file it has no program for (no browser, no
    // opener installed).
    const bool ok = g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
    return ok ? HelpOpened::Shown : HelpOpened::NoProgram;
}

} // namespace zel
