#pragma once
// Starts the simulator program with a device, learns its pseudo-terminal and
// talks to it through its standard input and output.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zel::test {

class SimProcess {
public:
    // Starts zelmont_sim (next to the test program) with the arguments.
    explicit SimProcess(const QStringList& args = {QStringLiteral("--device"), QStringLiteral("echo")});
    ~SimProcess();
    bool Started() const { return !slave_.isEmpty(); }
    QString SlavePath() const { return slave_; }
    QString LinesPath() const { return lines_; }
    // Sends a command line; with a prefix, waits for the answer that begins
    // with it (processing events meanwhile) and returns it.
    QString Command(const QString& line, const QString& answerPrefix = QString(), int waitMs = 5000);
    // Waits for the next output line that begins with the prefix (lines
    // before it are passed over); empty when none came in time.
    QString WaitLine(const QString& prefix, int waitMs = 5000);
    // Closes the simulator's standard input.
    void CloseInput()
    {
        proc_.closeWriteChannel();
        inputClosed_ = true;
    }
    bool Running() const { return proc_.state() != QProcess::NotRunning; }
    // Ends the simulator with SIGTERM; its exit code, -1 when it did not end
    // by itself in time (it is killed then) or crashed.
    int Terminate(int waitMs = 5000);

private:
    QProcess proc_;
    QString slave_, lines_;
    QByteArray pending_;
    bool inputClosed_ = false;
};

} // namespace zel::test
