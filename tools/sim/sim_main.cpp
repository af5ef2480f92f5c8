// zelmont_sim: plays a device behind a pseudo-terminal. Prints
// "PTY <slave path>" (and "LINES <socket>" with --lines), then reads commands
// from its standard input, one a line (see DeviceLoop::Command); answers go
// to the standard output. Ends on "quit" or at the end of the input.
//
//   zelmont_sim --device echo [--image FILE] [--dump FILE] [--lines SOCKET]
//               [--drop N] [--corrupt N] [--delay MS] [--silent]
//               [--remote NAME] [--cmd LINE]...
// --remote names the device behind a modem (--device hayes); every --cmd
// line runs as a command before the device starts.
#include "sim/echo_device.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    const QString deviceName = value("--device").isEmpty() ? QStringLiteral("echo") : value("--device");
    auto device = zel::sim::MakeDevice(deviceName);
    if (!device) {
        std::fprintf(stderr, "unknown device: %s\n", qPrintable(deviceName));
        return 2;
    }
    zel::sim::DeviceLoop loop(std::move(device));
    QString why;
    if (!loop.Open(&why, value("--lines"))) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (!value("--image").isEmpty() && !loop.LoadImage(value("--image"), &why)) {
        std::fprintf(stderr, "image: %s\n", qPrintable(why));
        return 1;
    }
    std::mutex out;
    loop.OnReply = [&](const QString& text) {
        std::lock_guard<std::mutex> lock(out);
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    if (!value("--drop").isEmpty()) loop.Command(QStringLiteral("drop ") + value("--drop"));
    if (!value("--corrupt").isEmpty()) loop.Command(QStringLiteral("corrupt ") + value("--corrupt"));
    if (!value("--delay").isEmpty()) loop.Command(QStringLiteral("delay ") + value("--delay"));
    if (args.contains(QLatin1String("--silent"))) loop.Command(QStringLiteral("silence on"));
    if (!value("--remote").isEmpty()) loop.Command(QStringLiteral("remote ") + value("--remote"));
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--cmd")) loop.Command(args[i + 1]);
    loop.Start();
    {
        std::lock_guard<std::mutex> lock(out);
        std::printf("PTY %s\n", qPrintable(loop.SlavePath()));
        if (!loop.LinesSocketPath().isEmpty()) std::printf("LINES %s\n", qPrintable(loop.LinesSocketPath()));
        std::fflush(stdout);
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        loop.Command(QString::fromStdString(line));
    }
    loop.Stop();
    if (!value("--dump").isEmpty() && !loop.DumpImage(value("--dump"), &why)) {
        std::fprintf(stderr, "dump: %s\n", qPrintable(why));
        return 1;
    }
    return 0;
}
