// The Halk panel simulator end to end: the simulator program on one side of
// a pseudo-terminal, the program's own serial component on the other at
// 4800 baud 8E1, reading and writing blocks as the program's engine does,
// with a corrupted byte, a lost reply, a refusal and a panel that never
// answers.
#include "comm/sim_process_support.h"
#include "sim_link_support.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::ProgramLine;
using test::SimProcess;

QByteArray Frame(const char* text) { return QByteArray(1, '\x01') + QByteArray(text) + '\r'; }
QByteArray Ack(char d) { return QByteArray("\x01OK.PCF", 7) + d + '\r'; }

uint8_t XorOf(const QByteArray& b)
{
    uint8_t x = 0;
    for (char c : b) x ^= uint8_t(c);
    return x;
}

enum class Got { Good, BadCheck, Refused, Nothing, Other };

class HalkRsLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Started());
        ASSERT_TRUE(line.Open(sim.SlavePath(), cbr4800, paEven)) << qPrintable(line.Why());
    }
    // One block read: the request, then up to 2 s (the program's response
    // time-out) for the 266-byte reply, its header and its check byte.
    Got ReadBlock(char block, QByteArray* data = nullptr)
    {
        line.Send(Frame("RD.PCF") .insert(7, block));
        const QByteArray head = line.Receive(4, 2000);
        if (head.isEmpty()) return Got::Nothing;
        if (head == QByteArray("\x01NG.", 4)) return Got::Refused;
        const QByteArray reply = head + line.Receive(262, 2000);
        if (reply.size() != 266 || !reply.startsWith(Ack(block))) return Got::Other;
        if (XorOf(reply.mid(9, 257)) != 0) return Got::BadCheck;
        if (data) *data = reply.mid(9, 256);
        return Got::Good;
    }
    SimProcess sim{{QStringLiteral("--device"), QStringLiteral("halk-rs")}};
    ProgramLine line;
};

TEST_F(HalkRsLink, ReadsAndWritesTheConfigurationAt4800Baud8E1)
{
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), QStringLiteral("SETTINGS 4800 8N1 LINE 4800 8E1"));
    ASSERT_FALSE(sim.Command(QStringLiteral("version 06"), QStringLiteral("OK ")).isEmpty());
    QByteArray image;
    for (char b : {'0', '1', '2', '3'}) {
        QByteArray data;
        ASSERT_EQ(ReadBlock(b, &data), Got::Good) << b;
        image += data;
    }
    EXPECT_TRUE(image.startsWith("VER.06"));
    EXPECT_EQ(ReadBlock('4'), Got::Good);
    EXPECT_EQ(ReadBlock('8'), Got::Refused);

    // The write: each block's command, its acknowledgement, the data and
    // their XOR, the acknowledgement; then the end of write.
    QByteArray written = image;
    for (int i = 16; i < 1024; ++i) written[i] = char(i * 7);
    for (int b = 0; b < 4; ++b) {
        line.Send(Frame("WR.PCF").insert(7, char('0' + b)));
        ASSERT_EQ(line.Receive(9), Ack(char('0' + b))) << b;
        const QByteArray data = written.mid(256 * b, 256);
        line.Send(data + char(XorOf(data)));
        ASSERT_EQ(line.Receive(9), Ack(char('0' + b))) << b;
    }
    line.Send(Frame("WM.RSTX"));
    EXPECT_EQ(line.Receive(9), Ack('X'));
    EXPECT_EQ(sim.WaitLine(QStringLiteral("COMMIT ")), QStringLiteral("COMMIT blocks 0,1,2,3"));

    QByteArray readBack;
    for (char b : {'0', '1', '2', '3'}) {
        QByteArray data;
        ASSERT_EQ(ReadBlock(b, &data), Got::Good) << b;
        readBack += data;
    }
    EXPECT_EQ(readBack, written);
    const QString dump = test::TestHome() + QStringLiteral("/halk-rs-dump.bin");
    EXPECT_EQ(sim.Command(QStringLiteral("dump ") + dump, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

TEST_F(HalkRsLink, CorruptedByteLostReplyRefusalAndSilence)
{
    // A byte of the data inverted on the way: the check byte gives it away,
    // and the block asked again comes whole.
    ASSERT_FALSE(sim.Command(QStringLiteral("corrupt 1 100"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('1'), Got::BadCheck);
    EXPECT_EQ(ReadBlock('1'), Got::Good);
    // The same byte of the second reply from now and of the two after it.
    ASSERT_FALSE(sim.Command(QStringLiteral("corrupt 2 100 3"), QStringLiteral("OK ")).isEmpty());
    for (Got expected : {Got::Good, Got::BadCheck, Got::BadCheck, Got::BadCheck, Got::Good})
        EXPECT_EQ(ReadBlock('1'), expected);
    // A reply lost: nothing within the time-out, then the repetition works.
    ASSERT_FALSE(sim.Command(QStringLiteral("drop 1"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('2'), Got::Nothing);
    EXPECT_EQ(ReadBlock('2'), Got::Good);
    // A refusal, and a reply that names another block.
    ASSERT_FALSE(sim.Command(QStringLiteral("ng 1"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('0'), Got::Refused);
    ASSERT_FALSE(sim.Command(QStringLiteral("stray 1"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('0'), Got::Other);
    // A panel that never answers, then answers again.
    ASSERT_FALSE(sim.Command(QStringLiteral("silence on"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('0'), Got::Nothing);
    line.Send(QByteArray("?"));
    EXPECT_TRUE(line.ReceiveFor(300).isEmpty());
    ASSERT_FALSE(sim.Command(QStringLiteral("silence off"), QStringLiteral("OK ")).isEmpty());
    EXPECT_EQ(ReadBlock('0'), Got::Good);
    const QString requests = sim.Command(QStringLiteral("requests"), QStringLiteral("REQUESTS "));
    EXPECT_TRUE(requests.startsWith(QLatin1String("REQUESTS read=13 "))) << qPrintable(requests);
}

} // namespace
} // namespace zel
