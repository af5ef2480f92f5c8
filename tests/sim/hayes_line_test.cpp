// The Hayes modem simulator end to end: the simulator loop with the modem
// behind a real pseudo-terminal, the test on the slave side in raw mode (as
// the program's port is), the modem lines through the side channel, and the
// simulator program with its options.
#include "hayes_line_support.h"
#include "sim/hayes_modem.h"
#include "sim/side_channel_address.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

namespace zel {
namespace {

using test::ModemLinesClient;
using test::ModemTerminal;
using test::SimLoop;

class HayesLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Opened());
        for (const char* c : {"dial-delay 20", "connect-delay 50", "ring-period 2000"})
            ASSERT_TRUE(sim.Ask(QLatin1String(c)).startsWith(QLatin1String("OK")));
        ASSERT_TRUE(term.IsOpen());
        ASSERT_TRUE(Says("ATE0S12=5\r", "OK\r\n")); // guard time 100 ms
    }
    // Sends the bytes and waits for the text; the reply stays for Take().
    bool Says(const QByteArray& bytes, const QByteArray& text)
    {
        term.Take();
        term.Write(bytes);
        return term.WaitFor(text);
    }
    // The escape: silence longer than the guard time, "+++", silence again.
    bool Escape()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return Says("+++", "+++\r\nOK\r\n"); // the far end (an echo) sends the pluses back
    }

    QString socket = test::SideChannelName(QStringLiteral("hayes-lines"));
    SimLoop sim{std::make_unique<sim::HayesModem>(), socket};
    ModemTerminal term{sim.SlavePath()};
    ModemLinesClient lines{socket};
};

TEST_F(HayesLine, DialAnEchoEscapeAndHangUp)
{
    EXPECT_TRUE(lines.Ask("get").contains("dcd=0"));
    ASSERT_TRUE(Says("ATDT5551234\r", "\r\nCONNECT 2400\r\n"));
    EXPECT_TRUE(lines.Ask("get").contains("dcd=1"));
    EXPECT_TRUE(sim.Ask(QStringLiteral("state")).startsWith(QLatin1String("STATE online ")));
    const QByteArray frame("\x01\x01\x01" "1**\x7f\x10\x20\x30\r\n" "AT\r");
    ASSERT_TRUE(Says(frame, frame));
    ASSERT_TRUE(Escape());
    EXPECT_TRUE(lines.Ask("get").contains("dcd=1")); // the carrier stays in command mode
    ASSERT_TRUE(Says("ATO\r", "\r\nCONNECT 2400\r\n"));
    ASSERT_TRUE(Says("again", "again"));
    ASSERT_TRUE(Escape());
    ASSERT_TRUE(Says("ATH\r", "\r\nOK\r\n"));
    EXPECT_TRUE(lines.Ask("get").contains("dcd=0"));
    EXPECT_TRUE(sim.Ask(QStringLiteral("state")).startsWith(QLatin1String("STATE command ")));
    EXPECT_EQ(sim.Ask(QStringLiteral("dialled")), QStringLiteral("DIALLED T5551234"));
}

TEST_F(HayesLine, FailuresOnRequest)
{
    struct Case {
        const char* failure;
        QByteArray dial;
        QByteArray result;
    } cases[] = {
        {"busy", "ATDT1\r", "\r\nBUSY\r\n"},
        {"nocarrier", "ATDT1\r", "\r\nNO CARRIER\r\n"},
        {"nodialtone", "ATDT1\r", "\r\nNO DIALTONE\r\n"},
        {"noanswer", "ATDT@1\r", "\r\nNO ANSWER\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim.Ask(QStringLiteral("fail ") + QLatin1String(c.failure)), QStringLiteral("OK fail"));
        ASSERT_TRUE(Says(c.dial, c.result)) << c.failure;
        EXPECT_FALSE(term.Take().contains("CONNECT")) << c.failure;
        EXPECT_TRUE(lines.Ask("get").contains("dcd=0"));
    }
    // A call that drops in the middle.
    ASSERT_TRUE(Says("ATDT1\r", "\r\nCONNECT 2400\r\n"));
    EXPECT_EQ(sim.Ask(QStringLiteral("hangup now")), QStringLiteral("OK hangup"));
    ASSERT_TRUE(term.WaitFor("\r\nNO CARRIER\r\n"));
    EXPECT_TRUE(lines.Ask("get").contains("dcd=0"));
    ASSERT_TRUE(Says("AT\r", "\r\nOK\r\n")); // back in command mode
}

TEST_F(HayesLine, FaultsOfTheLoopApplyToTheModemsReplies)
{
    // A corrupted byte: "O" of "OK" is byte 2 of the reply.
    ASSERT_TRUE(sim.Ask(QStringLiteral("corrupt 1 2")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(Says("AT\r", "K\r\n"));
    EXPECT_EQ(term.Take(), QByteArray("\r\n\xb0K\r\n"));
    // A lost reply: the first RING (a reply of its own) never arrives.
    ASSERT_TRUE(sim.Ask(QStringLiteral("ring-period 1000")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(sim.Ask(QStringLiteral("drop 1")).startsWith(QLatin1String("OK")));
    ASSERT_EQ(sim.Ask(QStringLiteral("ring")), QStringLiteral("OK ring"));
    ASSERT_TRUE(term.WaitFor("\r\nRING\r\n"));
    const QString state = sim.Ask(QStringLiteral("state"));
    EXPECT_GE(state.section(QStringLiteral("rings="), 1).section(u' ', 0, 0).toInt(), 2) << qPrintable(state);
}

TEST_F(HayesLine, RingAnswerAndAutoAnswer)
{
    ASSERT_EQ(sim.Ask(QStringLiteral("ring")), QStringLiteral("OK ring"));
    ASSERT_TRUE(term.WaitFor("\r\nRING\r\n"));
    EXPECT_TRUE(lines.Ask("get").contains("ri=1")); // on for the first half of the ring period
    ASSERT_TRUE(Says("ATA\r", "\r\nCONNECT 2400\r\n"));
    const QByteArray got = lines.Ask("get");
    EXPECT_TRUE(got.contains("ri=0") && got.contains("dcd=1")) << got.constData();
    ASSERT_TRUE(Escape());
    ASSERT_TRUE(Says("ATH\r", "\r\nOK\r\n"));

    ASSERT_TRUE(Says("ATS0=2\r", "OK\r\n"));
    ASSERT_TRUE(sim.Ask(QStringLiteral("ring-period 100")).startsWith(QLatin1String("OK")));
    term.Take();
    ASSERT_EQ(sim.Ask(QStringLiteral("call")), QStringLiteral("OK call"));
    ASSERT_TRUE(term.WaitFor("CONNECT 2400\r\n"));
    EXPECT_EQ(term.Take(), "\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 2400\r\n");
}

TEST_F(HayesLine, DtrDropThroughTheSideChannelHangsUp)
{
    ASSERT_EQ(lines.Ask("dtr 1"), "ok");
    ASSERT_TRUE(Says("AT&D2\r", "OK\r\n"));
    ASSERT_TRUE(Says("ATDT1\r", "\r\nCONNECT 2400\r\n"));
    term.Take();
    // As the program hangs up: "ATH" into the data stream, then DTR off.
    term.Write("ATH\r");
    ASSERT_TRUE(term.WaitFor("ATH\r")); // data, echoed by the far end
    ASSERT_EQ(lines.Ask("dtr 0"), "ok");
    ASSERT_TRUE(term.WaitFor("\r\nNO CARRIER\r\n"));
    EXPECT_TRUE(lines.Ask("get").contains("dcd=0"));
    ASSERT_EQ(lines.Ask("dtr 1"), "ok");
    EXPECT_TRUE(sim.Ask(QStringLiteral("state")).startsWith(QLatin1String("STATE command ")));
    ASSERT_TRUE(Says("AT\r", "\r\nOK\r\n"));
}

TEST(HayesProgram, OptionsOfTheSimulatorProgram)
{
    const QString socket = test::SideChannelName(QStringLiteral("hayes-program"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"),
              {QStringLiteral("--device"), QStringLiteral("hayes"), QStringLiteral("--remote"), QStringLiteral("echo"),
               QStringLiteral("--lines"), socket, QStringLiteral("--dial-delay"), QStringLiteral("10"),
               QStringLiteral("--cmd"), QStringLiteral("connect-delay 10")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QByteArray out;
    while (!out.contains("LINES ") && sim.waitForReadyRead(5000)) out += sim.readAllStandardOutput();
    const qsizetype at = out.indexOf("PTY ");
    ASSERT_GE(at, 0) << out.constData();
    const QString slave = QString::fromLocal8Bit(out.mid(at + 4, out.indexOf('\n', at) - at - 4));
    {
        ModemTerminal term(slave);
        ASSERT_TRUE(term.IsOpen());
        term.Write("ATE0\rATDT1\r");
        ASSERT_TRUE(term.WaitFor("\r\nCONNECT 2400\r\n"));
        ModemLinesClient lines(socket);
        EXPECT_TRUE(lines.Ask("get").contains("dcd=1"));
        term.Write("from the program");
        EXPECT_TRUE(term.WaitFor("from the program"));
    }
    sim.write("state\n");
    while (!out.contains("\nSTATE ") && sim.waitForReadyRead(5000)) out += sim.readAllStandardOutput();
    sim.write("quit\n");
    sim.closeWriteChannel();
    ASSERT_TRUE(sim.waitForFinished(5000));
    out += sim.readAllStandardOutput();
    EXPECT_FALSE(out.contains("ERROR")) << out.constData();
    EXPECT_TRUE(out.contains("STATE online dcd=1 ri=0 offhook=1 ringing=0 rings=0 remote=echo")) << out.constData();
}

// The side channel's address: a file's path with its zero byte, as long as
// the address holds it, or a name in the abstract namespace (a zero byte
// and the name), which holds below a temporary folder of any length.
TEST(SideChannelAddress, AFilePathThatFitsOrANameInTheAbstractNamespace)
{
    const size_t room = sizeof(sockaddr_un{}.sun_path);
    const size_t base = offsetof(sockaddr_un, sun_path);
    struct Case {
        QString name;
        bool valid;
        bool abstract;
        size_t length; // of the address, when valid
    };
    const Case cases[] = {
        {QStringLiteral("/tmp/lines.sock"), true, false, base + 16},
        {u'/' + QString(int(room) - 2, u'x'), true, false, base + room},
        {u'/' + QString(int(room) - 1, u'x'), false, false, 0},
        {QStringLiteral("@zelmont-lines"), true, true, base + 14},
        {u'@' + QString(int(room) - 1, u'x'), true, true, base + room},
        {u'@' + QString(int(room), u'x'), false, true, 0},
        {QStringLiteral("@"), false, true, 0},
        {QString(), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const sim::SideChannelAddress a(c.name);
        EXPECT_EQ(a.valid, c.valid);
        EXPECT_EQ(a.abstract, c.abstract);
        if (!c.valid) continue;
        EXPECT_EQ(size_t(a.length), c.length);
        EXPECT_EQ(a.addr.sun_family, AF_UNIX);
        EXPECT_EQ(a.addr.sun_path[0] == 0, c.abstract);
    }
}

} // namespace
} // namespace zel
