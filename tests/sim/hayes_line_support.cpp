/*
 * Gives the modem tests their side of the simulator: a raw terminal on the pseudo-terminal, a
 * client putting one-line questions to a Unix socket, and a loop run inside the test process.
 * Constructors report no error: a failed open or connect leaves the descriptor negative, and later
 * calls then return false or empty. Terminal input gathers in one buffer that lasts until it is
 * taken.
 */
#include "hayes_line_support.h"

#include "sim/side_channel_address.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zel::test {

ModemTerminal::ModemTerminal(const QString& slavePath, speed_t speed)
{
    fd_ = ::open(QFile::encodeName(slavePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    // CLOCAL ignores the modem control lines; CREAD enables reception.
    t.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd_, TCSANOW, &t);
}

ModemTerminal::~ModemTerminal()
{
    if (fd_ >= 0) ::close(fd_);
}

void ModemTerminal::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t w = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (w > 0) {
            done += w;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            return;
        }
    }
}

// Searches everything gathered since the last Take, so text already received succeeds at once and
// stays in the buffer. One deadline spans all the reads.
bool ModemTerminal::WaitFor(const QByteArray& text, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!received_.contains(text)) {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0) return false;
        char buf[512];
        const ssize_t r = ::read(fd_, buf, sizeof buf);
        if (r > 0) received_.append(buf, int(r));
    }
    return true;
}

QByteArray ModemTerminal::Take()
{
    QByteArray all;
    all.swap(received_);
    return all;
}

ModemLinesClient::ModemLinesClient(const QString& socketPath)
{
    const sim::SideChannelAddress addr(socketPath);
    if (!addr.valid) return;
    sock_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock_ >= 0 && ::connect(sock_, addr.Address(), addr.length) != 0) {
        ::close(sock_);
        // Keeps the destructor from closing the same number twice.
        sock_ = -1;
    }
}

ModemLinesClient::~ModemLinesClient()
{
    if (sock_ >= 0) ::close(sock_);
}

QByteArray ModemLinesClient::Ask(const QByteArray& line)
{
    const QByteArray request = line + '\n';
    // MSG_NOSIGNAL turns a vanished peer into an empty answer instead of a SIGPIPE that would end
    // the test program.
    if (sock_ < 0 || ::send(sock_, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) return {};
    QByteArray answer;
    for (;;) {
        if (const qsizetype nl = answer.indexOf('\n'); nl >= 0) return answer.left(nl);
        pollfd p{sock_, POLLIN, 0};
        char buf[128];
        // The five seconds start afresh with each piece received.
        if (::poll(&p, 1, 5000) <= 0) return {};
        const ssize_t r = ::recv(sock_, buf, sizeof buf, 0);
        if (r <= 0) return {};
        answer.append(buf, int(r));
    }
}

SimLoop::SimLoop(std::unique_ptr<sim::Device> device, const QString& linesSocket) : loop_(std::move(device))
{
    // Set before Start, so that no reply arrives without a handler.
    loop_.OnReply = [this](const QString& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(text);
        arrived_.notify_all();
    };
    QString why;
    opened_ = loop_.Open(&why, linesSocket);
    if (opened_) loop_.Start();
}

SimLoop::~SimLoop() { loop_.Stop(); }

QString SimLoop::Ask(const QString& command)
{
    std::unique_lock<std::mutex> lock(mutex_);
    answers_.clear();
    // The reply handler takes this mutex, so it must be free while the command runs. A reply that
    // beats the wait is still found, because the predicate checks the queue first.
    lock.unlock();
    loop_.Command(command);
    lock.lock();
    if (!arrived_.wait_for(lock, std::chrono::seconds(5), [this] { return !answers_.empty(); })) return {};
    const QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace zel::test
