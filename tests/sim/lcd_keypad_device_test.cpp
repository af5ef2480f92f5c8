// The LCD keypad simulator: its packets and check byte byte for byte, the
// replies to good and bad requests, a whole read and a whole write of a
// keypad played against the device, its commands and stray frames, and one
// run over a real pseudo-terminal with the simulator program, the line set
// up with termios as the program's keypad link sets it (4800 baud, 8N1),
// with a corrupted byte, a lost reply, a reply cut in two and silence.
#include "sim/lcd_keypad_device.h"
#include "sim_process_support.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zel::sim {
namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }
QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int x : bytes) b += char(x);
    return b;
}
QByteArray Address(int a) { return Bytes({a & 0xFF, a >> 8}); }
QByteArray ReadRequest(int a) { return KeypadPacket(kKeypadRead, Address(a)); }
QByteArray WriteRequest(int a, const QByteArray& four) { return KeypadPacket(kKeypadWrite, Address(a) + four); }
QByteArray Poll() { return KeypadPacket(kKeypadPoll); }

// The bytes a write test sends: different in every block, 0xFF among them.
QByteArray Pattern(int a) { return Bytes({a, a >> 8, 0xFF, a * 7}); }

// A field of a "STATE ..." or "WRITTEN ..." answer.
QString Field(const QString& answer, const QString& name)
{
    for (const QString& w : answer.split(u' '))
        if (w.startsWith(name + u'=')) return w.mid(name.size() + 1);
    return QStringLiteral("<none>");
}

TEST(LcdKeypadPackets, PacketsAndCheckBytes)
{
    const struct {
        uint8_t command;
        const char* payload;
        const char* packet;
    } cases[] = {
        {kKeypadPoll, "", "ff40ff"}, // poll and poll reply
        {kKeypadAck, "", "ff30ef"},
        {kKeypadRead, "0000", "ff22000048"},
        {kKeypadRead, "0400", "ff22040050"},
        {kKeypadRead, "0c06", "ff220c0678"}, // 1548, the last block
        {kKeypadRead, "fc07", "ff22fc075c"},
        {kKeypadWrite, "040053797374", "ff36040053797374c9"},
        {kKeypadWrite, "0c06ff00ff01", "ff360c06ff00ff01a4"},
        {kKeypadData, "00323036", "ff240032303689"},
        {kKeypadData, "ffffffff", "ff24ffffffffc5"},
        {kKeypadData, "00000000", "ff2400000000e3"},
    };
    for (const auto& c : cases) {
        const QByteArray expected = Hex(c.packet);
        EXPECT_EQ(KeypadPacket(c.command, Hex(c.payload)).toHex(), expected.toHex()) << c.packet;
        EXPECT_EQ(KeypadCheckByte(expected.mid(1, expected.size() - 2)), uint8_t(expected.back())) << c.packet;
    }
}

TEST(LcdKeypadPackets, RepliesToGoodAndBadRequests)
{
    const struct {
        const char* what;
        const char* request;
        const char* reply;
    } cases[] = {
        {"read 0: byte 0 and the version", "ff22000048", "ff240032303689"},
        {"read 4: the first state message", "ff22040050", "ff245374726532"},
        {"read 1526: the input symbols", "ff22f60548", "ff242e424e53dc"},
        {"read 1548: the last block", "ff220c0678", "ff2400000000e3"},
        {"read 2044: never on the link, still answered", "ff22fc075c", "ff24ffffffffc5"},
        {"read 2045: outside the image", "ff22fd075e", ""},
        {"write 2044: outside the link, taken", "ff36fc0701020304f9", "ff30ef"},
        {"write 4", "ff36040053797374c9", "ff30ef"},
        {"poll", "ff40ff", "ff40ff"},
        {"noise before a request", "0013a5ff40ff", "ff40ff"},
        {"0xFF twice", "ffff40ff", "ff40ff"},
        {"wrong check byte", "ff22000049", ""},
        {"wrong check byte, then a good request", "ff22000049ff40ff", "ff40ff"},
        {"unknown command", "ff3000ef", ""},
        {"a reply is no request", "ff245374726532", ""},
        {"two requests at once", "ff40ffff22000048", "ff40ffff240032303689"},
        {"noise only", "00112233", ""},
    };
    for (const auto& c : cases) {
        LcdKeypadDevice keypad;
        EXPECT_EQ(keypad.OnBytes(Hex(c.request)).toHex(), QByteArray(c.reply)) << c.what;
    }
}

TEST(LcdKeypadPackets, RequestInPiecesIsAnsweredWhenComplete)
{
    LcdKeypadDevice keypad;
    const QByteArray request = WriteRequest(8, Pattern(8));
    for (int i = 0; i + 1 < request.size(); ++i) EXPECT_TRUE(keypad.OnBytes(request.mid(i, 1)).isEmpty()) << i;
    EXPECT_EQ(keypad.OnBytes(request.right(1)), KeypadPacket(kKeypadAck));
    EXPECT_EQ(keypad.Image().mid(8, 4), Pattern(8));
    // Noise and a bad check are counted, nothing else is taken.
    keypad.OnBytes(Hex("0102ff22000049"));
    const QString state = keypad.OnCommand({QStringLiteral("state")});
    EXPECT_EQ(Field(state, QStringLiteral("ignored")), QStringLiteral("6")); // the noise and the bad request after its 0xFF
    EXPECT_EQ(Field(state, QStringLiteral("badcheck")), QStringLiteral("1"));
    EXPECT_EQ(Field(state, QStringLiteral("writes")), QStringLiteral("1"));
}

TEST(LcdKeypadSequence, WholeReadOfTheKeypad)
{
    LcdKeypadDevice keypad;
    const QByteArray image = LcdKeypadDevice::DefaultImage();
    ASSERT_EQ(image.size(), kKeypadImageSize);
    QByteArray read;
    int packets = 0;
    for (int a = 0; a <= 1548; a += 4, ++packets) {
        const QByteArray reply = keypad.OnBytes(ReadRequest(a));
        ASSERT_EQ(reply, KeypadPacket(kKeypadData, image.mid(a, 4))) << a;
        read += reply.mid(2, 4);
    }
    EXPECT_EQ(packets, 388);
    EXPECT_EQ(read, image.left(kKeypadLinkedBytes));
    EXPECT_EQ(read.mid(1, 3), QByteArray("206"));
    EXPECT_EQ(read.mid(1094, 16), QByteArray("Strefa 1        "));
    EXPECT_EQ(read.mid(1532, 16), QByteArray("Blokada wejsc   "));
    const QString state = keypad.OnCommand({QStringLiteral("state")});
    EXPECT_EQ(Field(state, QStringLiteral("phase")), QStringLiteral("read"));
    EXPECT_EQ(Field(state, QStringLiteral("reads")), QStringLiteral("388"));
    EXPECT_EQ(Field(state, QStringLiteral("last")), QStringLiteral("1548"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written")}), QStringLiteral("WRITTEN count=0"));
    EXPECT_EQ(keypad.Image(), image); // a read changes nothing
}

TEST(LcdKeypadSequence, WholeWriteOfTheKeypad)
{
    LcdKeypadDevice keypad;
    const QByteArray before = keypad.Image();
    // The version read that opens a write.
    EXPECT_EQ(keypad.OnBytes(ReadRequest(0)), KeypadPacket(kKeypadData, Hex("00323036")));
    int packets = 0;
    for (int a = 4; a <= 1548; a += 4, ++packets) ASSERT_EQ(keypad.OnBytes(WriteRequest(a, Pattern(a))), KeypadPacket(kKeypadAck)) << a;
    EXPECT_EQ(packets, 387);
    EXPECT_EQ(Field(keypad.OnCommand({QStringLiteral("state")}), QStringLiteral("phase")), QStringLiteral("write"));
    EXPECT_EQ(keypad.OnBytes(Poll()), KeypadPacket(kKeypadPoll));

    const QByteArray after = keypad.Image();
    EXPECT_EQ(after.left(4), before.left(4));
    for (int a = 4; a <= 1548; a += 4) ASSERT_EQ(after.mid(a, 4), Pattern(a)) << a;
    EXPECT_EQ(after.mid(kKeypadLinkedBytes), before.mid(kKeypadLinkedBytes));

    const QString state = keypad.OnCommand({QStringLiteral("state")});
    EXPECT_EQ(Field(state, QStringLiteral("phase")), QStringLiteral("closed"));
    EXPECT_EQ(Field(state, QStringLiteral("reads")), QStringLiteral("1"));
    EXPECT_EQ(Field(state, QStringLiteral("writes")), QStringLiteral("387"));
    EXPECT_EQ(Field(state, QStringLiteral("polls")), QStringLiteral("1"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written")}),
              QStringLiteral("WRITTEN count=387 first=4 last=1548 repeated=0 missing=0"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written"), QStringLiteral("1548")}),
              QStringLiteral("WRITTEN 1548 times=1 data=0C 06 FF 54"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written"), QStringLiteral("0")}), QStringLiteral("WRITTEN 0 none"));

    // A repeated write and a skipped block show in the summary; the next
    // session (a read at 0) starts the log afresh.
    keypad.OnBytes(WriteRequest(8, Pattern(9)) + WriteRequest(1556, Pattern(1)));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written")}),
              QStringLiteral("WRITTEN count=389 first=4 last=1556 repeated=1 missing=1"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written"), QStringLiteral("0x8")}),
              QStringLiteral("WRITTEN 8 times=2 data=09 00 FF 3F"));
    keypad.OnBytes(ReadRequest(0));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("written")}), QStringLiteral("WRITTEN count=0"));
}

TEST(LcdKeypadSequence, WriteBelowFourKeepsTheFirmwareVersion)
{
    LcdKeypadDevice keypad;
    EXPECT_EQ(keypad.OnBytes(Hex("ff360000abcdef12e8")), Hex("ff30ef"));
    EXPECT_EQ(keypad.OnBytes(ReadRequest(0)), Hex("ff24ab323036e0"));
    EXPECT_EQ(keypad.OnCommand({QStringLiteral("version"), QStringLiteral("312")}), QStringLiteral("OK version"));
    EXPECT_EQ(keypad.OnBytes(ReadRequest(0)), KeypadPacket(kKeypadData, Hex("ab333132")));
    EXPECT_EQ(Field(keypad.OnCommand({QStringLiteral("state")}), QStringLiteral("version")), QStringLiteral("312"));
}

TEST(LcdKeypadFaults, StrayFrames)
{
    const QByteArray ack = KeypadPacket(kKeypadAck);
    const struct {
        const char* kind;
        QByteArray second; // the reply to the second write
    } cases[] = {
        {"ack", ack + ack},
        {"dup", ack + ack},
        {"data", KeypadPacket(kKeypadData, Hex("00323036")) + ack},
        {"poll", KeypadPacket(kKeypadPoll) + ack},
    };
    for (const auto& c : cases) {
        LcdKeypadDevice keypad;
        ASSERT_EQ(keypad.OnCommand({QStringLiteral("stray"), QLatin1String(c.kind), QStringLiteral("2")}), QStringLiteral("OK stray"));
        EXPECT_EQ(keypad.OnBytes(WriteRequest(4, Pattern(4))), ack) << c.kind;
        EXPECT_EQ(keypad.OnBytes(Hex("00")), QByteArray()) << c.kind; // no reply, no count
        EXPECT_EQ(keypad.OnBytes(WriteRequest(8, Pattern(8))).toHex(), c.second.toHex()) << c.kind;
        EXPECT_EQ(keypad.OnBytes(WriteRequest(12, Pattern(12))), ack) << c.kind; // once only
    }
    // Before a data reply an unrequested acknowledgement stands out.
    LcdKeypadDevice keypad;
    keypad.OnCommand({QStringLiteral("stray"), QStringLiteral("ack")});
    EXPECT_EQ(keypad.OnBytes(ReadRequest(0)), ack + KeypadPacket(kKeypadData, Hex("00323036")));
}

TEST(LcdKeypadCommands, AnswersAndErrors)
{
    LcdKeypadDevice keypad;
    auto run = [&](const char* line) { return keypad.OnCommand(QString::fromLatin1(line).split(u' ')); };
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"peek 1 3", "PEEK 1 32 30 36"},
        {"peek 2046", "PEEK 2046 FF FF"},
        {"peek 0x202 4", "PEEK 514 20 20 20 20"},
        {"peek 1526 6", "PEEK 1526 2E 42 4E 53 41 50"},
        {"peek 2048", "ERROR peek: address 0..2047"},
        {"peek x", "ERROR peek: address 0..2047"},
        {"peek 0 0", "ERROR peek: count 1..256"},
        {"version 31", "ERROR version: three characters"},
        {"stray", "ERROR stray: ack, data, poll or dup"},
        {"stray ack 0", "ERROR stray: N from 1"},
        {"written zz", "ERROR written: bad address zz"},
        {"state", "STATE phase=idle version=206 reads=0 writes=0 polls=0 ignored=0 badcheck=0 outside=0 last=-1"},
        {"frobnicate", ""}, // not a keypad command: the framework says so
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), QString::fromLatin1(c.answer)) << c.line;

    keypad.OnBytes(WriteRequest(4, Pattern(4)) + Hex("ff22"));
    keypad.OnCommand({QStringLiteral("stray"), QStringLiteral("dup")});
    EXPECT_EQ(run("reset"), QStringLiteral("OK reset"));
    EXPECT_EQ(run("state"), QStringLiteral("STATE phase=idle version=206 reads=0 writes=0 polls=0 ignored=0 badcheck=0 outside=0 last=-1"));
    // The half request and the planned stray frame are gone; the image stays.
    EXPECT_EQ(keypad.OnBytes(Poll()), Poll());
    EXPECT_EQ(keypad.Image().mid(4, 4), Pattern(4));
}

TEST(LcdKeypadCommands, ImageOfAnyLengthIsTaken)
{
    LcdKeypadDevice keypad;
    keypad.SetImage(QByteArray(100, 'x'));
    EXPECT_EQ(keypad.Image(), QByteArray(100, 'x') + QByteArray(kKeypadImageSize - 100, char(0xFF)));
    keypad.SetImage(QByteArray(3000, 'y'));
    EXPECT_EQ(keypad.Image(), QByteArray(kKeypadImageSize, 'y'));
    EXPECT_EQ(keypad.OnBytes(ReadRequest(2044)), KeypadPacket(kKeypadData, "yyyy"));
}

// The program's side of the keypad link over the slave side of the
// simulator's pseudo-terminal: drop unread input, send, wait for a good
// packet of the awaited kind (skipping noise and other packets), send again
// on a time-out, at most five times.
class KeypadMaster {
public:
    ~KeypadMaster()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        termios t{};
        if (::tcgetattr(fd_, &t) != 0) return false;
        ::cfmakeraw(&t);
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        ::cfsetispeed(&t, B4800);
        ::cfsetospeed(&t, B4800);
        return ::tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    std::optional<QByteArray> Transfer(const QByteArray& request, uint8_t awaited)
    {
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (attempt > 0) ++resends;
            if (auto reply = Ask(request, awaited)) return reply;
        }
        return std::nullopt;
    }
    // Drops unread input and sends.
    bool Send(const QByteArray& request)
    {
        ::tcflush(fd_, TCIFLUSH);
        return ::write(fd_, request.constData(), size_t(request.size())) == request.size();
    }
    // What arrives until there are at least the given number of bytes, or
    // the wait is over.
    QByteArray Receive(int atLeast, int waitMs)
    {
        QByteArray in;
        pollfd p{fd_, POLLIN, 0};
        while (in.size() < atLeast && ::poll(&p, 1, waitMs) > 0) {
            char buf[256];
            const ssize_t r = ::read(fd_, buf, sizeof buf);
            if (r > 0) in.append(buf, int(r));
        }
        return in;
    }
    int resends = 0;
    int timeoutMs = 400;

private:
    std::optional<QByteArray> Ask(const QByteArray& request, uint8_t awaited)
    {
        if (!Send(request)) return std::nullopt;
        QByteArray in;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (!in.isEmpty()) {
                const qsizetype start = in.indexOf(char(kKeypadStart));
                in.remove(0, start < 0 ? in.size() : start);
                if (in.size() < 2) break;
                const int n = uint8_t(in[1]) & 0x0F;
                if (in.size() < n + 3) break;
                const QByteArray packet = in.left(n + 3);
                const bool good = (uint8_t(in[1]) == kKeypadData || uint8_t(in[1]) == kKeypadAck || uint8_t(in[1]) == kKeypadPoll)
                                  && uint8_t(in[n + 2]) == KeypadCheckByte(in.mid(1, n + 1));
                if (good && uint8_t(in[1]) == awaited) return packet;
                in.remove(0, good ? n + 3 : 1);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0) continue;
            char buf[256];
            const ssize_t r = ::read(fd_, buf, sizeof buf);
            if (r > 0) in.append(buf, int(r));
        }
    }
    int fd_ = -1;
};

TEST(LcdKeypadOverPty, ReadAndWriteWithFaults)
{
    test::SimProcess sim({QStringLiteral("--device"), QStringLiteral("lcd")});
    ASSERT_TRUE(sim.Started());
    KeypadMaster master;
    ASSERT_TRUE(master.Open(sim.SlavePath()));
    EXPECT_EQ(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")),
              QStringLiteral("SETTINGS ") + LcdKeypadDevice::KeypadLine().Text() + QStringLiteral(" LINE ")
                  + LcdKeypadDevice::KeypadLine().Text());
    const QByteArray image = LcdKeypadDevice::DefaultImage();
    const int last = 4 * 24;

    // Read: the second reply corrupted, the fourth lost, the sixth cut in two.
    ASSERT_EQ(sim.Command(QStringLiteral("corrupt 2 3"), QStringLiteral("OK ")), QStringLiteral("OK corrupt"));
    ASSERT_EQ(sim.Command(QStringLiteral("drop 4"), QStringLiteral("OK ")), QStringLiteral("OK drop"));
    ASSERT_EQ(sim.Command(QStringLiteral("split 6 3 100"), QStringLiteral("OK ")), QStringLiteral("OK split"));
    for (int a = 0; a <= last; a += 4) {
        const auto reply = master.Transfer(ReadRequest(a), kKeypadData);
        ASSERT_TRUE(reply) << a;
        EXPECT_EQ(reply->mid(2, 4), image.mid(a, 4)) << a;
    }
    EXPECT_EQ(master.resends, 2);

    // A short reply: its first three bytes, then a pause of the line (of
    // 1.5 s, so a glance of 0.3 s finds it quiet however slow this machine
    // is), then the rest.
    ASSERT_EQ(sim.Command(QStringLiteral("split 1 3 1500"), QStringLiteral("OK ")), QStringLiteral("OK split"));
    ASSERT_TRUE(master.Send(ReadRequest(16)));
    const QByteArray whole = KeypadPacket(kKeypadData, image.mid(16, 4));
    EXPECT_EQ(master.Receive(3, 5000).toHex(), whole.left(3).toHex());
    EXPECT_TRUE(master.Receive(1, 300).isEmpty());
    EXPECT_EQ(master.Receive(4, 5000).toHex(), whole.mid(3).toHex());

    // Write: the version read, the blocks (one acknowledgement doubled), the
    // closing poll. Every block reaches the keypad once.
    master.resends = 0;
    const auto version = master.Transfer(ReadRequest(0), kKeypadData);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->mid(3, 3), QByteArray("206"));
    ASSERT_EQ(sim.Command(QStringLiteral("stray dup 3"), QStringLiteral("OK ")), QStringLiteral("OK stray"));
    for (int a = 4; a <= last; a += 4) ASSERT_TRUE(master.Transfer(WriteRequest(a, Pattern(a)), kKeypadAck)) << a;
    ASSERT_TRUE(master.Transfer(Poll(), kKeypadPoll));
    EXPECT_EQ(master.resends, 0);
    EXPECT_EQ(sim.Command(QStringLiteral("written"), QStringLiteral("WRITTEN ")),
              QStringLiteral("WRITTEN count=24 first=4 last=96 repeated=0 missing=0"));
    EXPECT_EQ(Field(sim.Command(QStringLiteral("state"), QStringLiteral("STATE ")), QStringLiteral("phase")), QStringLiteral("closed"));
    const QString dump = test::TestHome() + QStringLiteral("/lcd-dump.bin");
    ASSERT_EQ(sim.Command(QStringLiteral("dump ") + dump, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected = image;
    for (int a = 4; a <= last; a += 4) expected.replace(a, 4, Pattern(a));
    EXPECT_EQ(f.readAll(), expected);

    // A keypad that never answers: the request goes out six times, then the
    // master gives up; once it speaks again the same request is answered.
    master.resends = 0;
    ASSERT_EQ(sim.Command(QStringLiteral("silence on"), QStringLiteral("OK ")), QStringLiteral("OK silence"));
    EXPECT_FALSE(master.Transfer(ReadRequest(8), kKeypadData));
    EXPECT_EQ(master.resends, 5);
    ASSERT_EQ(sim.Command(QStringLiteral("silence off"), QStringLiteral("OK ")), QStringLiteral("OK silence"));
    const auto again = master.Transfer(ReadRequest(8), kKeypadData);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mid(2, 4), Pattern(8));
}

} // namespace
} // namespace zel::sim
