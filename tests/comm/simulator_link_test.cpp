// End to end through the simulator program: the real serial code on the
// slave side of its pseudo-terminal, at several line settings, with a
// corrupted byte, a lost reply and a silent device; the modem lines through
// the simulator's side channel.
#include "serial_test_support.h"
#include "sim_line_support.h"
#include "sim_process_support.h"
#include "test_support.h"

#include <QTimer>

namespace zel {
namespace {

using test::SimProcess;
using test::WaitFor;

// A request frame: 0x01, four payload bytes, their sum. The echo device
// sends it back; the test engine takes a whole frame with a good sum.
QByteArray Frame(uint8_t seed)
{
    QByteArray f(1, '\x01');
    uint8_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = uint8_t(0x10 * (i + 1) + seed);
        f.append(char(b));
        sum = uint8_t(sum + b);
    }
    f.append(char(sum));
    return f;
}

// The test's engine sits where the link hands the LCD keypad link its
// replies (CommState 6) and where the time-out asks it to repeat.
struct PlayedEngine : EditorLink {
    std::function<void()> reply, resend;
    void HandleLcdReply() override { reply(); }
    void SendLcdReadRequest(uint16_t) override { resend(); }
    void SendLcdWriteRequest(uint16_t) override {}
};

class SimulatorLink : public test::SerialFixture {
protected:
    void SetUp() override
    {
        SerialFixture::SetUp();
        ASSERT_TRUE(sim.Started());
        UsePort(sim.SlavePath());
        PanelType = 4;
        // The test plays a protocol engine on the echo device: a good frame
        // stops the time-out, anything else waits for the repetition.
        engine.reply = [this] { ReceiveReply(); };
        engine.resend = [this] { Resend(); };
        BindEditorLink(&engine);
        shell->out = &shown;
    }
    void ReceiveReply()
    {
        {
            while (port->RxAvailable() >= 6) {
                QByteArray f;
                port->RxRead(f, 6);
                uint8_t sum = 0;
                for (int i = 1; i < 5; ++i) sum = uint8_t(sum + uint8_t(f[i]));
                if (f[0] == '\x01' && uint8_t(f[5]) == sum) {
                    StopLinkTimeout();
                    good << f;
                } else {
                    TraceLine(QStringLiteral("test: bad frame"));
                    port->DropInput();
                }
            }
        }
    }
    void Resend()
    {
        ++resends;
        port->SerialSend(request);
    }
    void Send(const QByteArray& r)
    {
        request = r;
        CommState = csLcdRead;
        port->SerialSend(r);
    }
    SimProcess sim;
    PlayedEngine engine;
    QByteArray request;
    QList<QByteArray> good;
    int resends = 0;
    QString shown;
};

TEST_F(SimulatorLink, RoundTripAtSeveralLineSettings)
{
    struct Case { int speed, parity, dataBits, stopBits; const char* simSees; const char* traced; } cases[] = {
        {4, 2, 4, 0, "4800 8N1", "parzystość Even"},
        {5, 0, 4, 0, "9600 8N1", nullptr},
        {9, 1, 3, 2, "115200 8N2", "bity danych 7"},
        {3, 0, 4, 2, "2400 8N2", nullptr},
    };
    uint8_t seed = 0;
    for (const auto& c : cases) {
        ClearTrace();
        good.clear();
        RsPortSettings.Speed = uint8_t(c.speed);
        RsPortSettings.Parity = uint8_t(c.parity);
        RsPortSettings.DataBits = uint8_t(c.dataBits);
        RsPortSettings.StopBits = uint8_t(c.stopBits);
        port->OpenPort(RsPortSettings);
        ASSERT_EQ(RsPortSettings.Open, 1) << qPrintable(TraceLines().join(u'\n'));
        EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")),
                  QStringLiteral("SETTINGS ") + QLatin1String(c.simSees));
        if (c.traced) {
            EXPECT_TRUE(test::TraceHas(QString::fromUtf8(c.traced))) << c.simSees << qPrintable(TraceLines().join(u"\n"));
        }
        const QByteArray f = Frame(++seed);
        Send(f);
        ASSERT_TRUE(WaitFor([&] { return !good.isEmpty(); })) << c.simSees;
        EXPECT_EQ(good.first(), f);
        EXPECT_FALSE(TmrRsTout().isActive());
        EXPECT_EQ(resends, 0);
        port->ClosePort();
        RsPortSettings.Open = 0;
    }
}

TEST_F(SimulatorLink, CorruptedByteIsAskedAgain)
{
    port->OpenPort(RsPortSettings);
    ASSERT_EQ(RsPortSettings.Open, 1);
    SetLinkTimeoutInterval(300);
    ASSERT_FALSE(sim.Command(QStringLiteral("corrupt 1 3"), QStringLiteral("OK ")).isEmpty());
    const QByteArray f = Frame(7);
    Send(f);
    ASSERT_TRUE(WaitFor([&] { return !good.isEmpty(); }));
    EXPECT_EQ(good.first(), f);
    EXPECT_EQ(resends, 1);
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rs Timeout, cnt=0 ")), 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SimulatorLink, LostReplyIsAskedAgain)
{
    port->OpenPort(RsPortSettings);
    SetLinkTimeoutInterval(300);
    ASSERT_FALSE(sim.Command(QStringLiteral("drop 1"), QStringLiteral("OK ")).isEmpty());
    Send(Frame(3));
    ASSERT_TRUE(WaitFor([&] { return !good.isEmpty(); }));
    EXPECT_GE(resends, 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SimulatorLink, SilentDeviceEndsWithItsMessage)
{
    PanelType = 2; // a type whose time-outs count only with CTS on: a pseudo-terminal has no CTS line
    port->OpenPort(RsPortSettings);
    ASSERT_EQ(RsPortSettings.Open, 1);
    SetLinkTimeoutInterval(100);
    ASSERT_FALSE(sim.Command(QStringLiteral("silence on"), QStringLiteral("OK ")).isEmpty());
    Send(Frame(1));
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada."));
    EXPECT_EQ(resends, 5);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(TmrRsTout().isActive());
    EXPECT_TRUE(good.isEmpty());
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rs Timeout, cnt=")), 6);
}

TEST(SimulatorSideChannel, ModemLinesAndImage)
{
    const QString sock = test::SideChannelName(QStringLiteral("sim-lines"));
    const QString image = test::TestHome() + QStringLiteral("/sim-image.bin");
    const QString dump = test::TestHome() + QStringLiteral("/sim-dump.bin");
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024, '\x5A'));
    }
    SimProcess sim({QStringLiteral("--device"), QStringLiteral("echo"), QStringLiteral("--lines"), sock,
                    QStringLiteral("--image"), image});
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(sim.LinesPath(), sock);

    TComm64 comm;
    test::SimLineClient lines(sock);
    comm.SetLineControl(&lines);
    comm.DeviceName = sim.SlavePath();
    ASSERT_TRUE(comm.Open());
    EXPECT_TRUE(comm.CtsState());
    ASSERT_FALSE(sim.Command(QStringLiteral("cts 0"), QStringLiteral("OK ")).isEmpty());
    EXPECT_FALSE(comm.CtsState());
    EXPECT_TRUE(comm.SetDtr(1));

    EXPECT_EQ(sim.Command(QStringLiteral("dump ") + dump, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
    QFile d(dump);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), QByteArray(1024, '\x5A'));
}

} // namespace
} // namespace zel
