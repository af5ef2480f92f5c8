#pragma once
// The simulator program (zelmont_sim next to the benchmark) and its command
// channel, for the benchmarks that run an exchange through it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zel::bench {

class SimClient {
public:
    explicit SimClient(const QStringList& args)
    {
        proc_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"), args);
        if (proc_.waitForStarted(5000)) slave_ = Line(QStringLiteral("PTY ")).mid(4);
    }
    ~SimClient()
    {
        proc_.write("quit\n");
        if (!proc_.waitForFinished(3000)) proc_.kill();
    }
    // The slave side of its pseudo-terminal; empty when it did not start.
    QString Slave() const { return slave_; }
    // Sends a command line and waits for the answer that begins with the
    // prefix (empty when none came within 5 s).
    QString Command(const QString& line, const QString& answerPrefix)
    {
        proc_.write(line.toLocal8Bit() + '\n');
        return Line(answerPrefix);
    }
    // The simulator's CPU time so far, in seconds (-1 when it does not say).
    double CpuSeconds()
    {
        const QString s = Command(QStringLiteral("stats"), QStringLiteral("STATS "));
        const int at = s.indexOf(QLatin1String("cpu_ns="));
        return at < 0 ? -1 : s.mid(at + 7).section(u' ', 0, 0).toLongLong() / 1e9;
    }

private:
    QString Line(const QString& prefix)
    {
        QDeadlineTimer deadline(5000);
        for (;;) {
            int nl;
            while ((nl = buf_.indexOf('\n')) >= 0) {
                const QString l = QString::fromLocal8Bit(buf_.left(nl));
                buf_.remove(0, nl + 1);
                if (l.startsWith(prefix)) return l;
            }
            if (deadline.hasExpired() || !proc_.waitForReadyRead(int(deadline.remainingTime()))) return {};
            buf_ += proc_.readAllStandardOutput();
        }
    }
    QProcess proc_;
    QByteArray buf_;
    QString slave_;
};

} // namespace zel::bench
