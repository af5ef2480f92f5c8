// zelmont_sim: plays a device behind a pseudo-terminal. Prints
// "PTY <slave path>" (and "LINES <socket>" with --lines), then reads commands
// from its standard input, one a line (see DeviceLoop::Command); answers and
// the device's own reports go to the standard output. The end of the input
// does not end it (it may run in the background); it ends on "quit", SIGTERM
// or SIGINT (writing --dump first), or when killed. --help lists everything.
#include "sim/echo_device.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

using namespace zel::sim;

void PrintHelp()
{
    std::printf(
        "zelmont_sim: plays a device on a pseudo-terminal for the program to open as its\n"
        "serial port. It prints \"PTY <slave path>\" and then serves commands from its\n"
        "standard input until \"quit\", SIGTERM or SIGINT; a closed input does not end it.\n"
        "\n"
        "Usage: zelmont_sim [--device NAME] [options] [--COMMAND ARGS ...]\n"
        "  --device NAME      the device to play (default echo)\n"
        "  --image FILE       load the device's memory image at start\n"
        "  --dump FILE        write the device's memory image at the end\n"
        "  --lines SOCKET     serve the modem lines on a Unix socket (prints LINES <socket>);\n"
        "                     a name that begins with @ is in the abstract namespace\n"
        "  --silent           the same as --silence on\n"
        "  --cmd LINE         run the command line LINE before the device starts\n"
        "  --help             this text\n"
        "  --COMMAND ARGS     any command below, run before the device starts\n"
        "                     (--line 4800,8E1  --drop 2  --corrupt 1 5  --delay 300 ...)\n"
        "\n%s",
        qPrintable(DeviceLoop::CommandHelp()));
    for (const QString& name : DeviceNames()) {
        const auto device = MakeDevice(name);
        if (!device) { // its maker said why on the error output
            std::printf("\nDevice %s: cannot be played with these options\n", qPrintable(name));
            continue;
        }
        const LineSettings line = device->DefaultLine();
        std::printf("\nDevice %s (line %s):\n%s", qPrintable(name),
                    line.baud > 0 ? qPrintable(line.Text()) : "as the program sets it",
                    qPrintable(device->Help()));
    }
}

struct Options {
    QString device = QStringLiteral("echo");
    QString image, dump, lines;
    QStringList commands; // start-up commands, in order
    bool help = false;
};

// Options are "--name" followed by its arguments (the words up to the next
// option); every option that is not the program's own is a command.
bool ParseOptions(const QStringList& args, Options* o, QString* why)
{
    for (int i = 1; i < args.size();) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) && a != QLatin1String("-h")) {
            *why = QStringLiteral("unexpected argument ") + a;
            return false;
        }
        QStringList values;
        int j = i + 1;
        while (j < args.size() && !args[j].startsWith(QLatin1String("--"))) values << args[j++];
        const QString name = a.mid(2);
        auto single = [&](QString* into) {
            if (values.size() != 1) {
                *why = a + QStringLiteral(" takes one value");
                return false;
            }
            *into = values[0];
            return true;
        };
        if (a == QLatin1String("-h") || name == QLatin1String("help")) o->help = true;
        else if (name == QLatin1String("device")) { if (!single(&o->device)) return false; }
        else if (name == QLatin1String("image")) { if (!single(&o->image)) return false; }
        else if (name == QLatin1String("dump")) { if (!single(&o->dump)) return false; }
        else if (name == QLatin1String("lines")) { if (!single(&o->lines)) return false; }
        else if (name == QLatin1String("silent")) o->commands << QStringLiteral("silence on");
        else if (name == QLatin1String("cmd")) { // a whole command line as one value
            QString line;
            if (!single(&line)) return false;
            o->commands << line;
        }
        else if (name.isEmpty()) {
            *why = QStringLiteral("empty option");
            return false;
        } else o->commands << (QStringList{name} + values).join(u' ');
        i = j;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options opt;
    QString why;
    if (!ParseOptions(app.arguments(), &opt, &why)) {
        std::fprintf(stderr, "%s (see --help)\n", qPrintable(why));
        return 2;
    }
    if (opt.help) {
        PrintHelp();
        return 0;
    }
    auto device = MakeDevice(opt.device);
    if (!device) {
        std::fprintf(stderr, "unknown device: %s (see --help)\n", qPrintable(opt.device));
        return 2;
    }
    const QStringList own = device->OwnOptions();
    opt.commands.erase(std::remove_if(opt.commands.begin(), opt.commands.end(),
                                      [&](const QString& c) { return own.contains(c.section(u' ', 0, 0)); }),
                       opt.commands.end());

    // SIGTERM and SIGINT are taken by the main thread alone, as events;
    // every thread started from here inherits the blocked mask.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);
    const int signalFd = ::signalfd(-1, &ends, SFD_CLOEXEC);
    const int quitFd = ::eventfd(0, EFD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN); // in the background a read of the terminal fails instead of stopping us

    DeviceLoop loop(std::move(device));
    std::mutex out;
    loop.OnReply = [&](const QString& text) {
        std::lock_guard<std::mutex> lock(out);
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    loop.OnQuit = [quitFd] {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(quitFd, &one, sizeof one);
    };
    if (!loop.Open(&why, opt.lines)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (!opt.image.isEmpty() && !loop.LoadImage(opt.image, &why)) {
        std::fprintf(stderr, "image: %s\n", qPrintable(why));
        return 1;
    }
    for (const QString& c : opt.commands) {
        const QString answer = loop.Execute(c);
        if (answer.startsWith(QLatin1String("ERROR"))) {
            std::fprintf(stderr, "--%s: %s\n", qPrintable(c), qPrintable(answer));
            return 2;
        }
    }
    loop.Start();
    {
        std::lock_guard<std::mutex> lock(out);
        std::printf("PTY %s\n", qPrintable(loop.SlavePath()));
        if (!loop.LinesSocketPath().isEmpty()) std::printf("LINES %s\n", qPrintable(loop.LinesSocketPath()));
        std::fflush(stdout);
    }

    bool inputOpen = true;
    QByteArray pending;
    for (;;) {
        pollfd fds[3] = {{signalFd, POLLIN, 0}, {quitFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, inputOpen ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents || fds[1].revents) break;
        if (!inputOpen || !fds[2].revents) continue;
        char buf[4096];
        const ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
        if (r <= 0) {
            if (r < 0 && errno == EINTR) continue;
            inputOpen = false; // end of input (or a terminal we may not read): keep running
            continue;
        }
        pending.append(buf, int(r));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            // "quit" too goes through the loop, after the commands before it.
            if (!line.isEmpty()) loop.Command(line);
        }
    }
    loop.Stop();
    if (!opt.dump.isEmpty() && !loop.DumpImage(opt.dump, &why)) {
        std::fprintf(stderr, "dump: %s\n", qPrintable(why));
        return 1;
    }
    return 0;
}
