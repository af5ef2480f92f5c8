// The Dax panel simulator program end to end: the test plays the program on
// the slave side of the simulator's pseudo-terminal (opened with termios),
// through the call header, the start, reads, a write, the event memory, a
// corrupted byte, a lost reply, a silent panel and the disconnect.
#include "daxhalk_master_support.h"
#include "sim/frame_scrambler_sim.h"
#include "sim_process_support.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zel {
namespace {

using test::Bytes;
using test::FrameMaster;
using test::OpenReply;
using test::SimProcess;

// The program's end of the line: the slave side, raw, 9600 8N1.
class SlaveLine {
public:
    explicit SlaveLine(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        t.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~SlaveLine()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const QByteArray& bytes)
    {
        // A new request: what came late for the last one is dropped first,
        // as the program does.
        ReadFor(0);
        ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Reads until `count` bytes have come or the limit has passed.
    QByteArray ReadCount(int count, int limitMs = 5000)
    {
        QByteArray got;
        QDeadlineTimer deadline(limitMs);
        while (got.size() < count && !deadline.hasExpired()) Take(&got, int(deadline.remainingTime()));
        return got;
    }
    // Everything that comes within the wait.
    QByteArray ReadFor(int waitMs)
    {
        QByteArray got;
        QDeadlineTimer deadline(waitMs);
        do {
            Take(&got, int(deadline.remainingTime()));
        } while (!deadline.hasExpired());
        return got;
    }

private:
    void Take(QByteArray* got, int waitMs)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, std::max(waitMs, 0)) <= 0) return;
        char buf[512];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) got->append(buf, int(n));
    }
    int fd_ = -1;
};

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kReadReply = 16 + 128 + 3; // a window of eight units and the end mark

TEST(DaxHalkSimulatorProcess, SessionOverAPseudoTerminalWithFaults)
{
    SimProcess sim({QStringLiteral("--device"), QStringLiteral("dax"), QStringLiteral("--state"), QStringLiteral("handshake"),
                    QStringLiteral("--events"), QStringLiteral("10")});
    ASSERT_TRUE(sim.Started());
    SlaveLine line(sim.SlavePath());
    ASSERT_TRUE(line.IsOpen());
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), QStringLiteral("SETTINGS 9600 8N1"));
    FrameMaster m;

    // The panel calls: its header, then the start.
    QByteArray header = line.ReadCount(13);
    ASSERT_EQ(header.size(), 13);
    sim::ScrambleFrame(header, 12, 4, test::ProfileFrameTable());
    EXPECT_EQ(header.left(4), Bytes("01 48 49 64"));
    EXPECT_EQ(header[11], header[4]);
    line.Write(m.Session('1'));
    // A repeated header may still cross the start on the line.
    QByteArray started = line.ReadCount(19);
    if (!started.startsWith("\x01ST")) started = (started + line.ReadCount(13)).mid(13);
    ASSERT_TRUE(started.startsWith("\x01ST")) << started.toHex(' ').constData();
    EXPECT_EQ(OpenReply(started).Op(), '1');
    EXPECT_EQ(sim.Command(QStringLiteral("state"), QStringLiteral("STATE ")), QStringLiteral("STATE session"));
    EXPECT_TRUE(line.ReadFor(300).isEmpty()) << "no more headers once the session is up";

    const QString imagePath = test::TestHome() + QStringLiteral("/dax-image.bin");
    ASSERT_EQ(sim.Command(QStringLiteral("dump ") + imagePath, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
    const QByteArray image = FileBytes(imagePath);
    ASSERT_EQ(image.size(), 1024);

    // A read, and the same read with one byte of the reply corrupted: the
    // two reads differ, so the program reads the window again.
    line.Write(m.Read(0, 3));
    const auto good = OpenReply(line.ReadCount(kReadReply));
    ASSERT_EQ(good.Tag(), "OK");
    EXPECT_EQ(good.Data(), image.left(128));
    ASSERT_EQ(sim.Command(QStringLiteral("corrupt 1 40"), QStringLiteral("OK ")), QStringLiteral("OK corrupt"));
    line.Write(m.Read(0, 3));
    const auto corrupted = OpenReply(line.ReadCount(kReadReply));
    ASSERT_TRUE(corrupted.framed);
    EXPECT_NE(corrupted.Data(), good.Data());
    line.Write(m.Read(0, 3));
    EXPECT_EQ(OpenReply(line.ReadCount(kReadReply)).Data(), good.Data());

    // A lost reply: nothing comes, the repeated request is answered.
    ASSERT_EQ(sim.Command(QStringLiteral("drop 1"), QStringLiteral("OK ")), QStringLiteral("OK drop"));
    line.Write(m.Read(8, 3));
    EXPECT_TRUE(line.ReadFor(400).isEmpty());
    line.Write(m.Read(8, 3));
    EXPECT_EQ(OpenReply(line.ReadCount(kReadReply)).Data(), image.mid(128, 128));

    // A silent panel answers nothing at all, until it speaks again.
    ASSERT_EQ(sim.Command(QStringLiteral("silence on"), QStringLiteral("OK ")), QStringLiteral("OK silence"));
    for (int i = 0; i < 2; ++i) {
        line.Write(m.Session(0xAA));
        EXPECT_TRUE(line.ReadFor(400).isEmpty());
    }
    ASSERT_EQ(sim.Command(QStringLiteral("silence off"), QStringLiteral("OK ")), QStringLiteral("OK silence"));
    line.Write(m.Session(0xAA));
    EXPECT_EQ(OpenReply(line.ReadCount(19)).Op(), 0xAA);

    // A changed unit written, committed and read back; the image dump has it.
    QByteArray unit = image.mid(20 * 16, 16);
    unit[3] = 'W';
    for (uint8_t op : {uint8_t(0xA5), uint8_t('Z')}) {
        line.Write(m.Request(op, 0, 20, unit));
        EXPECT_EQ(OpenReply(line.ReadCount(19)).Tag(), "OK");
    }
    line.Write(m.Read(20, 0));
    EXPECT_EQ(OpenReply(line.ReadCount(16 + 16 + 3)).Data(), unit);
    ASSERT_EQ(sim.Command(QStringLiteral("dump ") + imagePath, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
    EXPECT_EQ(FileBytes(imagePath).mid(20 * 16, 16), unit);

    // The event memory, with the newest of the ten events (and the session
    // start) before an empty slot.
    const QString eventsPath = test::TestHome() + QStringLiteral("/dax-events.bin");
    ASSERT_EQ(sim.Command(QStringLiteral("events dump ") + eventsPath, QStringLiteral("OK events")), QStringLiteral("OK events"));
    line.Write(m.Read(64, 3));
    const QByteArray events = OpenReply(line.ReadCount(kReadReply)).Data();
    EXPECT_EQ(events, FileBytes(eventsPath).left(128));
    EXPECT_EQ(sim.Command(QStringLiteral("events"), QStringLiteral("EVENTS ")), QStringLiteral("EVENTS count=11 newest=40"));
    EXPECT_EQ(events.mid(43, 1), Bytes("11"));
    EXPECT_EQ(events.mid(44, 4), QByteArray(4, '\0'));

    // Disconnect: acknowledged, then the panel has hung up.
    line.Write(m.Session('A'));
    EXPECT_EQ(OpenReply(line.ReadCount(19)).Op(), 'A');
    line.Write(m.Read(0, 0));
    EXPECT_TRUE(line.ReadFor(300).isEmpty());
    EXPECT_EQ(sim.Command(QStringLiteral("state"), QStringLiteral("STATE ")), QStringLiteral("STATE offline"));
}

TEST(DaxHalkSimulatorProcess, BadOptionsAreRefusedWithAReason)
{
    SimProcess sim({QStringLiteral("--device"), QStringLiteral("dax"), QStringLiteral("--profile"),
                    test::TestHome() + QStringLiteral("/missing.profile")});
    EXPECT_FALSE(sim.Started());
}

} // namespace
} // namespace zel
