#pragma once
// Starts the simulator program with a device, learns its pseudo-terminal and
// talks to it through its standard input and output.
//
// The program is started with posix_spawn, not QProcess: Qt starts a child by
// a clone that shares the parent's memory until the exec, and the thread
// sanitizer's hooks, run in that child, then act on the test thread's own
// state; afterwards the sanitizer no longer sees that thread's locks and
// reports every exchange between the test thread and the serial port's
// threads as a race. posix_spawn is a start the sanitizer follows.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace zel::test {

class SimProcess {
public:
    // Starts zelmont_sim (next to the test program) with the arguments.
    explicit SimProcess(const QStringList& args = {QStringLiteral("--device"), QStringLiteral("echo")});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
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
    void CloseInput();
    bool Running();
    // Ends the simulator with SIGTERM; its exit code, -1 when it did not end
    // by itself in time (it is killed then) or crashed.
    int Terminate(int waitMs = 5000);
    // Kills the simulator at once (SIGKILL), as a device that is pulled or
    // loses its power: its side of the pseudo-terminal goes with it.
    void Kill();

private:
    // Reaps the process when it has ended (waiting up to waitMs); true when
    // it has.
    bool Reap(int waitMs);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int status_ = 0;
    bool ended_ = false;
    QString slave_, lines_;
    QByteArray pending_;
    bool inputClosed_ = false;
};

} // namespace zel::test
