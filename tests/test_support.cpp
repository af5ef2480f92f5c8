#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <sys/stat.h>

namespace zel::test {

MessageRecorder::MessageRecorder(MsgResult answer) : answer_(answer)
{
    SetMessageHook([this](const MessageRequest& r) {
        messages_.push_back(r);
        if (!queue_.empty()) {
            const MsgResult a = queue_.front();
            queue_.erase(queue_.begin());
            return a;
        }
        return answer_;
    });
}

MessageRecorder::~MessageRecorder() { SetMessageHook({}); }

QString MessageRecorder::Texts() const
{
    QString r;
    for (const auto& m : messages_) r += m.text + u'\n';
    return r;
}

int FileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

NoUmask::NoUmask() : old_(::umask(0)) {}
NoUmask::~NoUmask() { ::umask(mode_t(old_)); }

QString TestDataDir() { return QStringLiteral(ZELMONT_TEST_DATA); }

QString PdfText(const QString& path, int page)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace zel::test
