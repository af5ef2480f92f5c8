#include "platform/help.h"

#include "platform/dialogs.h"
#include "platform/folders.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace zel {

namespace {
UrlOpener g_opener;
}

void SetUrlOpenerForTests(UrlOpener opener) { g_opener = std::move(opener); }

QString HelpFilePath(const QString& helpFile)
{
    QFileInfo fi(helpFile);
    QString base = fi.completeBaseName();
    if (base.isEmpty()) base = fi.fileName();
    return ProgramFolder() + QStringLiteral("/help/") + base + QStringLiteral(".html");
}

QUrl HelpTopicUrl(const QString& helpFile, int context)
{
    QUrl url = QUrl::fromLocalFile(HelpFilePath(helpFile));
    if (context != 0) url.setFragment(QString::number(context));
    return url;
}

bool ShowHelp(const QString& helpFile, int context)
{
    const QString path = HelpFilePath(helpFile);
    if (!QFileInfo::exists(path)) {
        ShowMessage(MsgKind::Error, QStringLiteral("Nie znaleziono pliku pomocy:\n%1").arg(path));
        return false;
    }
    const QUrl url = HelpTopicUrl(helpFile, context);
    const bool ok = g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
    if (!ok) ShowMessage(MsgKind::Error, QStringLiteral("Nie można otworzyć pliku pomocy:\n%1").arg(path));
    return ok;
}

} // namespace zel
