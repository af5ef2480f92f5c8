// The simulator program as a person and the tests use it: its help, its own
// line settings against the program's, and a run that outlives its input.
#include "comm/sim_process_support.h"
#include "sim/echo_device.h"
#include "sim_link_support.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::ProgramLine;
using test::SimProcess;

QString SimPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"); }

QString HelpText()
{
    QProcess p;
    p.start(SimPath(), {QStringLiteral("--help")});
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// One device's part of the help: the entries (indented by four) of its
// "Options:" and "Commands:" lists, by their first word; a command entry
// "a|b ARGS" names the commands a and b.
struct DeviceHelp {
    bool found = false;
    QStringList options, commands;
};

DeviceHelp DeviceSection(const QString& help, const QString& device)
{
    DeviceHelp d;
    enum { None, Options, Commands } list = None;
    bool inside = false;
    for (const QString& line : help.split(u'\n')) {
        if (line.startsWith(QLatin1String("Device "))) {
            inside = line.startsWith(QStringLiteral("Device ") + device + QStringLiteral(" ("));
            d.found = d.found || inside;
            list = None;
            continue;
        }
        if (!inside) continue;
        if (line == QLatin1String("  Options:")) list = Options;
        else if (line == QLatin1String("  Commands:")) list = Commands;
        else if (!line.startsWith(QLatin1String("    "))) list = None;
        else if (line.at(4) != u' ') {
            const QString first = line.mid(4).section(u' ', 0, 0);
            if (list == Options && first.startsWith(QLatin1String("--"))) d.options << first.mid(2);
            if (list == Commands) d.commands << first.split(u'|');
        }
    }
    return d;
}

TEST(SimProgram, HelpListsEveryOptionDeviceAndCommand)
{
    QProcess p;
    p.start(SimPath(), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const char* word : {"--device", "--image", "--dump", "--lines", "--silent", "--help", "drop N", "corrupt N", "split N",
                             "delay MS", "silence on|off", "mute N", "line SPEED,FRAME", "line program", "settings", "stats",
                             "load PATH", "dump PATH", "quit", "Device echo", "PTY"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word << "\n" << qPrintable(help);
    EXPECT_FALSE(help.contains(QLatin1String("\n\n\n")));

    // A wrong option or a start-up command the device refuses ends it at once.
    QProcess bad;
    bad.start(SimPath(), {QStringLiteral("--device"), QStringLiteral("echo"), QStringLiteral("--line"), QStringLiteral("4800,8Q1")});
    ASSERT_TRUE(bad.waitForFinished(5000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(bad.readAllStandardError()).contains(QLatin1String("bad frame")));
    QProcess unknown;
    unknown.start(SimPath(), {QStringLiteral("--device"), QStringLiteral("teleporter")});
    ASSERT_TRUE(unknown.waitForFinished(5000));
    EXPECT_EQ(unknown.exitCode(), 2);
}

// The commands each device's command code dispatches on, echo's none.
struct DispatchedCommands {
    const char* device;
    QString commands;
};
std::vector<DispatchedCommands> Dispatched()
{
    const QString daxHalk = QStringLiteral(
        "state status type header header-every panel-id computer-id adr-man peek poke events event input output zone "
        "troubles service code clock online history ng fail wrong-password verify-mismatch callback key");
    return {
        {"halk-rs", QStringLiteral("ng stray stale duplicate probe rtck-reply ex-reply requests version panel-id computer-id "
                                   "peek poke status clock code exit-delay key service input zone output trouble event events")},
        {"lcd", QStringLiteral("state written peek version reset stray")},
        {"hayes", QStringLiteral("ring call fail hangup state dialled sregs remote remote-cmd local double-call ata-offhook "
                                 "dial-delay connect-delay ring-period carrier")},
        {"zol", QStringLiteral("state version session call key get set block input arm disarm fire trouble troublemem service "
                               "out1mode clock event events refuse fail callback lock lock-time olnext last count")},
        {"dax", daxHalk},
        {"halk-modem", daxHalk},
        {"gsm", QStringLiteral("state peek poke code version identity engine refuse-login duplicate late truncate lose away heard")},
        {"radio-base", QStringLiteral("get set version offer level status counter short otherblock lateblock stream")},
        {"receiver", QStringLiteral("channels fill zero-serial set entry count learn low-battery wrong-echo state")},
    };
}

// Every device's part of the help lists the commands it takes and the start
// options its maker reads, and every command it lists is one the device
// takes through the command channel.
TEST(SimProgram, HelpListsTheCommandsAndOptionsOfEveryDevice)
{
    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    const std::vector<DispatchedCommands> devices = Dispatched();
    ASSERT_EQ(sim::DeviceNames().size(), qsizetype(devices.size()) + 1) << "echo and the devices above";
    for (const auto& d : devices) {
        const QString name = QLatin1String(d.device);
        SCOPED_TRACE(d.device);
        const DeviceHelp section = DeviceSection(help, name);
        ASSERT_TRUE(section.found) << qPrintable(help);
        for (const QString& c : d.commands.split(u' '))
            EXPECT_TRUE(section.commands.contains(c)) << "command " << qPrintable(c);

        auto device = sim::MakeDevice(name);
        ASSERT_TRUE(device);
        for (const QString& option : device->OwnOptions())
            EXPECT_TRUE(section.options.contains(option)) << "option --" << qPrintable(option);
        sim::DeviceLoop loop(std::move(device));
        for (const QString& c : section.commands)
            EXPECT_FALSE(loop.Execute(c).startsWith(QLatin1String("ERROR unknown command"))) << "listed: " << qPrintable(c);
    }
}

// The commands an answer to "help" names: the entries of the common list
// (indented by two, under "Commands (") and of the device's own
// "Commands:" (indented by four), by their first word; "a|b ARGS" names a
// and b.
QStringList HelpAnswerCommands(const QString& answer)
{
    QStringList commands;
    enum { None, Common, Own } list = None;
    for (const QString& line : answer.split(u'\n')) {
        if (line.startsWith(QLatin1String("Commands ("))) list = Common;
        else if (line == QLatin1String("  Commands:")) list = Own;
        else if (line.isEmpty()) list = None;
        else if (list == Common && line.startsWith(QLatin1String("  ")) && line.at(2) != u' ')
            commands << line.mid(2).section(u' ', 0, 0).split(u'|');
        else if (list == Own && line.startsWith(QLatin1String("    ")) && line.at(4) != u' ')
            commands << line.mid(4).section(u' ', 0, 0).split(u'|');
        else if (list == Own && !line.startsWith(QLatin1String("    "))) list = None;
    }
    return commands;
}

// What the README's part on the simulators says each device takes: its
// list "- every device: `cmd`, ..." and one "- `device`[, `device`]:
// `cmd`, ..." for each device; the first word of every quoted command.
struct ReadmeCommands {
    QStringList everyDevice;
    QMap<QString, QStringList> own;
};

ReadmeCommands ReadmeSimulatorCommands()
{
    ReadmeCommands out;
    QFile f(QStringLiteral(ZELMONT_SOURCE_DIR) + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QLatin1String("\n## Trying it without hardware\n"));
    if (from < 0) return out;
    const qsizetype to = text.indexOf(QLatin1String("\n## "), from + 1);
    QStringList bullets;
    for (const QString& line : text.mid(from, to < 0 ? -1 : to - from).split(u'\n')) {
        if (line.startsWith(QLatin1String("- "))) bullets << line.mid(2);
        else if (!bullets.isEmpty() && line.startsWith(QLatin1String("  ")) && !bullets.last().isNull())
            bullets.last() += u' ' + line.trimmed();
        else if (!bullets.isEmpty()) bullets << QString(); // the list has ended
    }
    static const QRegularExpression quoted(QStringLiteral("`([^`]*)`"));
    const QStringList devices = sim::DeviceNames();
    for (const QString& b : bullets) {
        const qsizetype colon = b.indexOf(QLatin1String(": "));
        if (colon < 0) continue;
        const QString head = b.left(colon);
        QStringList words;
        for (auto m = quoted.globalMatch(b.mid(colon)); m.hasNext();) words << m.next().captured(1).section(u' ', 0, 0);
        if (head == QLatin1String("every device")) out.everyDevice = words;
        for (auto m = quoted.globalMatch(head); m.hasNext();)
            if (const QString name = m.next().captured(1); devices.contains(name)) out.own[name] = words;
    }
    return out;
}

// Typed at a running simulator, "help" answers with the common commands and
// those of the device played, every command the device takes among them;
// the README names, for every device, commands it takes ("status" only
// where the device has one), each of them in its help.
TEST(SimProgram, EveryDeviceAnswersHelpWithItsCommandsAsTheReadmeNamesThem)
{
    const ReadmeCommands readme = ReadmeSimulatorCommands();
    ASSERT_FALSE(readme.everyDevice.isEmpty()) << "the README's list of the commands every device takes";
    const QStringList common = HelpAnswerCommands(sim::DeviceLoop::CommandHelp());
    ASSERT_TRUE(common.contains(QLatin1String("help")));
    std::vector<DispatchedCommands> devices = Dispatched();
    devices.push_back({"echo", QString()});
    for (const auto& d : devices) {
        const QString name = QLatin1String(d.device);
        SCOPED_TRACE(d.device);
        sim::DeviceLoop loop(sim::MakeDevice(name));
        const QString answer = loop.Execute(QStringLiteral("help"));
        ASSERT_FALSE(answer.startsWith(QLatin1String("ERROR"))) << qPrintable(answer);
        const QStringList named = HelpAnswerCommands(answer);
        for (const QString& c : common) EXPECT_TRUE(named.contains(c)) << "common command " << qPrintable(c);
        for (const QString& c : d.commands.split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(named.contains(c)) << "its command " << qPrintable(c) << "\n" << qPrintable(answer);

        ASSERT_TRUE(readme.own.contains(name)) << "the README names no commands of " << d.device;
        for (const QString& c : readme.everyDevice + readme.own.value(name)) {
            EXPECT_TRUE(named.contains(c)) << "the README's " << qPrintable(c) << " is not in its help";
            if (common.contains(c)) continue;
            EXPECT_FALSE(loop.Execute(c).startsWith(QLatin1String("ERROR unknown command"))) << "the README's " << qPrintable(c);
        }
    }
    // The modem's far end tells its own commands through the modem.
    sim::DeviceLoop hayes(sim::MakeDevice(QStringLiteral("hayes")));
    ASSERT_EQ(hayes.Execute(QStringLiteral("remote zol")), QStringLiteral("OK remote"));
    EXPECT_TRUE(hayes.Execute(QStringLiteral("remote-cmd help")).contains(QLatin1String("\n    olnext CODE HEX ")));
    // A command a device does not take says where the commands are.
    sim::DeviceLoop lcd(sim::MakeDevice(QStringLiteral("lcd")));
    EXPECT_EQ(lcd.Execute(QStringLiteral("status")), QStringLiteral("ERROR unknown command status (help lists the commands)"));
}

TEST(SimProgram, KeepsServingWhenItsInputIsClosedAndEndsCleanlyOnSigterm)
{
    const QString dump = test::TestHome() + QStringLiteral("/sim-closed-input.bin");
    QFile::remove(dump);
    SimProcess sim({QStringLiteral("--device"), QStringLiteral("echo"), QStringLiteral("--dump"), dump});
    ASSERT_TRUE(sim.Started());
    sim.CloseInput();
    ProgramLine line;
    ASSERT_TRUE(line.Open(sim.SlavePath(), cbr115200, paNone)) << qPrintable(line.Why());
    QTest::qWait(200); // well after the end of its input
    ASSERT_TRUE(sim.Running());
    line.Send("still there?");
    EXPECT_EQ(line.Receive(12), QByteArray("still there?"));
    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_TRUE(QFile::exists(dump)); // the end on SIGTERM still writes the dump
}

TEST(SimProgram, DeviceLineIsItsOwnAndAProgramAtAnotherSpeedIsReported)
{
    SimProcess sim({QStringLiteral("--device"), QStringLiteral("echo"), QStringLiteral("--line"), QStringLiteral("4800,8E1")});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(sim.Command(QStringLiteral("line"), QStringLiteral("LINE ")), QStringLiteral("LINE 4800 8E1"));

    ProgramLine line;
    ASSERT_TRUE(line.Open(sim.SlavePath(), cbr9600, paEven)) << qPrintable(line.Why());
    line.Send("x");
    EXPECT_EQ(sim.WaitLine(QStringLiteral("MISMATCH ")), QStringLiteral("MISMATCH program speed 9600, device line 4800 8E1"));
    EXPECT_EQ(line.Receive(1), QByteArray("x"));
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")),
              QStringLiteral("SETTINGS 9600 8N1 LINE 4800 8E1 MISMATCH 9600"));
    // Paced by its own frame: 11 bits a character, in nanoseconds.
    const QString stats = sim.Command(QStringLiteral("stats"), QStringLiteral("STATS "));
    EXPECT_TRUE(stats.contains(QLatin1String(" line=4800,8E1 char_ns=2291667 "))) << qPrintable(stats);
    EXPECT_TRUE(stats.endsWith(QLatin1String(" mismatch=9600"))) << qPrintable(stats);

    ASSERT_TRUE(line.Comm().SetBaudRate(cbr4800));
    line.Send("y");
    EXPECT_EQ(sim.WaitLine(QStringLiteral("MATCH ")), QStringLiteral("MATCH program speed 4800"));
    EXPECT_EQ(line.Receive(1), QByteArray("y"));
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), QStringLiteral("SETTINGS 4800 8N1 LINE 4800 8E1"));

    // Changed on the command channel; "program" follows the program again.
    sim.Command(QStringLiteral("line 2400,7E2"));
    EXPECT_EQ(sim.WaitLine(QStringLiteral("MISMATCH ")), QStringLiteral("MISMATCH program speed 4800, device line 2400 7E2"));
    EXPECT_EQ(sim.WaitLine(QStringLiteral("OK ")), QStringLiteral("OK line"));
    EXPECT_TRUE(sim.Command(QStringLiteral("line 2400,7Z2"), QStringLiteral("ERROR ")).contains(QLatin1String("bad frame")));
    sim.Command(QStringLiteral("line program"));
    EXPECT_EQ(sim.WaitLine(QStringLiteral("MATCH ")), QStringLiteral("MATCH program speed 4800"));
    EXPECT_EQ(sim.WaitLine(QStringLiteral("OK ")), QStringLiteral("OK line"));
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), QStringLiteral("SETTINGS 4800 8N1"));
    EXPECT_TRUE(sim.Command(QStringLiteral("stats"), QStringLiteral("STATS ")).contains(QLatin1String(" line=program char_ns=2083334 ")));
}

} // namespace
} // namespace zel
