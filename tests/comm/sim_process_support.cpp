#include "sim_process_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace zel::test {

SimProcess::SimProcess(const QStringList& args)
{
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"), args);
    if (!proc_.waitForStarted(5000)) return;
    const QString pty = WaitLine(QStringLiteral("PTY "), 5000);
    if (args.contains(QStringLiteral("--lines"))) lines_ = WaitLine(QStringLiteral("LINES "), 5000).mid(6);
    slave_ = pty.mid(4);
}

SimProcess::~SimProcess()
{
    if (inputClosed_) {
        Terminate(3000);
    } else if (proc_.state() != QProcess::NotRunning) {
        proc_.write("quit\n");
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(1000);
        }
    }
}

QString SimProcess::WaitLine(const QString& prefix, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        int nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending_.left(nl));
            pending_.remove(0, nl + 1);
            if (line.startsWith(prefix)) return line;
        }
        if (deadline.hasExpired() || proc_.state() == QProcess::NotRunning) return {};
        // Keep the program's event loop running while waiting.
        if (!proc_.waitForReadyRead(20)) QCoreApplication::processEvents();
        pending_ += proc_.readAllStandardOutput();
    }
}

int SimProcess::Terminate(int waitMs)
{
    if (proc_.state() == QProcess::NotRunning) return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -1;
    proc_.terminate();
    if (!proc_.waitForFinished(waitMs)) {
        proc_.kill();
        proc_.waitForFinished(1000);
        return -1;
    }
    return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -1;
}

QString SimProcess::Command(const QString& line, const QString& answerPrefix, int waitMs)
{
    proc_.write(line.toLocal8Bit() + '\n');
    proc_.waitForBytesWritten(1000);
    if (answerPrefix.isEmpty()) return {};
    return WaitLine(answerPrefix, waitMs);
}

} // namespace zel::test
