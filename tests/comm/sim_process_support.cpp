/*
 * Runs the simulator as a child process with pipes on its standard input and output. The
 * constructor starts it and waits for the lines that name its pseudo-terminal and, if asked for,
 * its line channel. Commands go down one pipe, and WaitLine picks answers from the other. Reap
 * records the exit status once, and Running, Terminate and Kill all rely on it.
 */
#include "sim_process_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zel::test {

SimProcess::SimProcess(const QStringList& args)
{
    // A write to a simulator that has gone must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"));
    std::vector<QByteArray> words{program};
    for (const QString& a : args) words.push_back(a.toLocal8Bit());
    // These pointers refer into words, so words must be complete before they are taken and must
    // outlive the spawn.
    std::vector<char*> argv;
    for (QByteArray& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates don't inherit O_CLOEXEC, so the child keeps just these two pipe ends, and
    // closing ours later really gives it end of input.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int rc = ::posix_spawn(&pid_, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
    ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
    if (rc != 0) {
        pid_ = -1;
        ended_ = true;
        return;
    }
    // PTY must be awaited before LINES, because WaitLine discards the lines it passes over. "PTY
    // /dev/pts/3" leaves "/dev/pts/3" as the path; a time-out leaves it empty, and Started() is
    // then false.
    const QString pty = WaitLine(QStringLiteral("PTY "), 5000);
    if (args.contains(QStringLiteral("--lines"))) lines_ = WaitLine(QStringLiteral("LINES "), 5000).mid(6);
    slave_ = pty.mid(4);
}

SimProcess::~SimProcess()
{
    // With the input closed, "quit" can't be delivered, so SIGTERM ends the simulator instead.
    if (inputClosed_) {
        Terminate(3000);
    } else if (Running()) {
        Command(QStringLiteral("quit"));
        CloseInput();
        if (!Reap(3000)) Kill();
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

bool SimProcess::Reap(int waitMs)
{
    if (ended_) return true;
    if (pid_ < 0) return true;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
        // An error other than EINTR also counts as ended, as there is no child left to wait for.
        // Once ended_ is set, the pid is not waited for again, and the later kill calls are
        // skipped.
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            ended_ = true;
            return true;
        }
        if (deadline.hasExpired()) return false;
        ::usleep(5000);
    }
}

bool SimProcess::Running() { return !Reap(0); }

void SimProcess::CloseInput()
{
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    inputClosed_ = true;
}

QString SimProcess::WaitLine(const QString& prefix, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        int nl;
        // Complete lines are consumed whether they match or not; an unfinished one stays in
        // pending_ until its newline arrives.
        while ((nl = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending_.left(nl));
            pending_.remove(0, nl + 1);
            if (line.startsWith(prefix)) return line;
        }
        if (deadline.hasExpired() || out_ < 0) return {};
        // Keep the program's event loop running while waiting.
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            QCoreApplication::processEvents();
            // Reached only when the poll found nothing, so output left in the pipe by an ended
            // simulator is read first.
            if (!Running()) return {};
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n > 0) pending_.append(buf, int(n));
        else if (n == 0 && !Running()) return {};
    }
}

int SimProcess::Terminate(int waitMs)
{
    // A simulator that has already exited still yields its own exit code; one ended by a signal
    // gives -1.
    if (!Running()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    ::kill(pid_, SIGTERM);
    if (!Reap(waitMs)) {
        Kill();
        return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void SimProcess::Kill()
{
    if (!Running()) return;
    ::kill(pid_, SIGKILL);
    Reap(5000);
}

QString SimProcess::Command(const QString& line, const QString& answerPrefix, int waitMs)
{
    if (in_ >= 0) {
        const QByteArray bytes = line.toLocal8Bit() + '\n';
        qsizetype off = 0;
        // A pipe may take just part of the bytes, so the rest is sent from the offset reached.
        while (off < bytes.size()) {
            const ssize_t w = ::write(in_, bytes.constData() + off, size_t(bytes.size() - off));
            if (w > 0) off += w;
            else if (w < 0 && errno == EINTR) continue;
            else break;
        }
    }
    if (answerPrefix.isEmpty()) return {};
    return WaitLine(answerPrefix, waitMs);
}

} // namespace zel::test
