#include "sim/sim_framework.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace zel::sim {

namespace {

using Clock = std::chrono::steady_clock;
using Micro = std::chrono::microseconds;

int BaudOf(speed_t s)
{
    switch (s) {
    case B110: return 110; case B300: return 300; case B1200: return 1200; case B2400: return 2400;
    case B4800: return 4800; case B9600: return 9600; case B19200: return 19200; case B38400: return 38400;
    case B57600: return 57600; case B115200: return 115200; case B230400: return 230400;
    case B460800: return 460800; case B921600: return 921600;
    default: return 0;
    }
}

} // namespace

QString LineSettings::Text() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(QChar::fromLatin1(parity)).arg(stopBits);
}

struct DeviceLoop::Impl {
    std::unique_ptr<Device> device;
    int master = -1;
    int heldSlave = -1; // keeps the slave side open, so the master never sees a hang-up
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::thread thread;

    mutable std::mutex mutex; // commands, plan, lines, settings
    std::deque<QString> commands;
    FaultPlan plan;
    ModemLines lines;
    LineSettings settings;
    std::atomic<uint64_t> bytesIn{0}, bytesOut{0};

    struct Client {
        int fd;
        QByteArray buffer;
    };
    std::vector<Client> clients;

    // Pacing state (loop thread only).
    bool inBusy = false;
    Clock::time_point inClock;
    QByteArray outQueue;
    bool outBusy = false;
    Clock::time_point outClock;
    Clock::time_point outReadyAt;

    std::function<void(const QString&)>* onReply = nullptr;
    std::function<void()>* onQuit = nullptr;

    ~Impl()
    {
        for (auto& c : clients) ::close(c.fd);
        for (int fd : {master, heldSlave, listenFd, wakeFd})
            if (fd >= 0) ::close(fd);
    }

    LineSettings ReadSettings()
    {
        LineSettings s;
        termios t{};
        if (::tcgetattr(master, &t) == 0) {
            s.baud = BaudOf(::cfgetospeed(&t));
            switch (t.c_cflag & CSIZE) {
            case CS5: s.dataBits = 5; break;
            case CS6: s.dataBits = 6; break;
            case CS7: s.dataBits = 7; break;
            default: s.dataBits = 8; break;
            }
            if (t.c_cflag & PARENB) {
                if (t.c_cflag & CMSPAR) s.parity = (t.c_cflag & PARODD) ? 'M' : 'S';
                else s.parity = (t.c_cflag & PARODD) ? 'O' : 'E';
            }
            s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
        }
        std::lock_guard<std::mutex> lock(mutex);
        settings = s;
        return s;
    }

    void Reply(const QString& text)
    {
        if (onReply && *onReply && !text.isEmpty()) (*onReply)(text);
    }

    // Faults apply to whole replies.
    void QueueReply(QByteArray reply)
    {
        if (reply.isEmpty()) return;
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (plan.silent) return;
            if (plan.dropNth > 0 && --plan.dropNth == 0) return;
            if (plan.corruptNth > 0 && --plan.corruptNth == 0) {
                const int at = std::clamp(plan.corruptByte, 0, int(reply.size()) - 1);
                reply[at] = char(uint8_t(reply[at]) ^ 0xFF);
            }
            delay = plan.delayMs;
        }
        if (outQueue.isEmpty()) outReadyAt = Clock::now() + std::chrono::milliseconds(delay);
        outQueue += reply;
    }

    QString RunCommand(const QString& line)
    {
        const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty()) return {};
        const QString& c = w[0];
        const int arg = w.size() > 1 ? w[1].toInt() : 0;
        const bool on = w.size() > 1 && (w[1] == QLatin1String("1") || w[1] == QLatin1String("on"));
        if (c == QLatin1String("settings")) return QStringLiteral("SETTINGS ") + ReadSettings().Text();
        std::unique_lock<std::mutex> lock(mutex);
        if (c == QLatin1String("drop")) plan.dropNth = std::max(arg, 1);
        else if (c == QLatin1String("corrupt")) {
            plan.corruptNth = std::max(arg, 1);
            plan.corruptByte = w.size() > 2 ? w[2].toInt() : 0;
        } else if (c == QLatin1String("delay")) plan.delayMs = std::max(arg, 0);
        else if (c == QLatin1String("silence")) plan.silent = on;
        else if (c == QLatin1String("cts")) lines.cts = on;
        else if (c == QLatin1String("dsr")) lines.dsr = on;
        else if (c == QLatin1String("dcd")) lines.dcd = on;
        else if (c == QLatin1String("ri")) lines.ri = on;
        else if (c == QLatin1String("stats"))
            return QStringLiteral("STATS in=%1 out=%2").arg(bytesIn.load()).arg(bytesOut.load());
        else if (c == QLatin1String("load") || c == QLatin1String("dump")) {
            lock.unlock();
            QString why;
            const QString path = line.simplified().section(u' ', 1);
            const bool ok = c == QLatin1String("load") ? LoadImage(path, &why) : DumpImage(path, &why);
            return ok ? QStringLiteral("OK ") + c : QStringLiteral("ERROR ") + why;
        } else if (c == QLatin1String("quit")) {
            stop = true;
            if (onQuit && *onQuit) (*onQuit)();
        } else {
            lock.unlock();
            QByteArray send;
            const QString answer = device->OnCommand(w, &send);
            QueueReply(send);
            return answer.isEmpty() ? QStringLiteral("ERROR unknown command ") + c : answer;
        }
        return QStringLiteral("OK ") + c;
    }

    bool LoadImage(const QString& path, QString* why)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (why) *why = f.errorString();
            return false;
        }
        device->SetImage(f.readAll());
        return true;
    }

    bool DumpImage(const QString& path, QString* why) const
    {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(device->Image()) != device->Image().size() || !f.commit()) {
            if (why) *why = f.errorString();
            return false;
        }
        return true;
    }

    QString LineAnswer(const QString& line)
    {
        const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
        std::lock_guard<std::mutex> lock(mutex);
        if (w.size() == 2 && w[0] == QLatin1String("dtr")) {
            lines.dtr = w[1] == QLatin1String("1");
            return QStringLiteral("ok\n");
        }
        if (w.size() == 2 && w[0] == QLatin1String("rts")) {
            lines.rts = w[1] == QLatin1String("1");
            return QStringLiteral("ok\n");
        }
        return QStringLiteral("cts=%1 dsr=%2 dcd=%3 ri=%4\n")
            .arg(int(lines.cts)).arg(int(lines.dsr)).arg(int(lines.dcd)).arg(int(lines.ri));
    }

    void Run()
    {
        std::vector<uint8_t> buf(4096);
        while (!stop) {
            const LineSettings s = ReadSettings();
            const auto now = Clock::now();
            const Micro charTime = s.baud > 0 ? Micro(int64_t(s.BitsPerChar()) * 1000000 / s.baud) : Micro(0);
            int timeoutMs = 10000;
            bool watchInput = true;

            // Program -> device, at the line rate.
            if (inBusy && charTime.count() > 0) {
                const auto due = inClock + charTime;
                if (due > now) {
                    watchInput = false;
                    timeoutMs = std::min<int>(timeoutMs, int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1);
                }
            }
            // Output the device sends by itself.
            const int deviceDue = device->MsUntilTimer();
            if (deviceDue == 0) QueueReply(device->OnTimer());
            else if (deviceDue > 0) timeoutMs = std::min(timeoutMs, deviceDue);

            // Device -> program, at the line rate.
            if (!outQueue.isEmpty()) {
                if (now < outReadyAt) {
                    timeoutMs = std::min<int>(timeoutMs, int(std::chrono::duration_cast<std::chrono::milliseconds>(outReadyAt - now).count()) + 1);
                } else {
                    if (!outBusy) {
                        outBusy = true;
                        outClock = now;
                    }
                    int n = outQueue.size();
                    if (charTime.count() > 0) n = std::min<int64_t>(n, (now - outClock) / charTime);
                    if (n > 0) {
                        const ssize_t w = ::write(master, outQueue.constData(), size_t(n));
                        if (w > 0) {
                            outQueue.remove(0, int(w));
                            bytesOut += uint64_t(w);
                            outClock += charTime * w;
                        }
                    }
                    if (outQueue.isEmpty()) {
                        outBusy = false;
                    } else {
                        const auto next = outClock + charTime;
                        timeoutMs = std::min<int>(timeoutMs, std::max<int>(1, int(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count())));
                    }
                }
            }

            std::vector<pollfd> fds;
            fds.push_back({wakeFd, POLLIN, 0});
            if (watchInput) fds.push_back({master, POLLIN, 0});
            const size_t firstClient = fds.size();
            if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
            for (auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
            const int rc = ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
            if (rc < 0 && errno != EINTR) break;

            if (fds[0].revents) {
                uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(wakeFd, &v, sizeof v);
                std::deque<QString> todo;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    todo.swap(commands);
                }
                for (const auto& c : todo) Reply(RunCommand(c));
            }

            if (watchInput && fds[1].revents & POLLIN) {
                const auto t = Clock::now();
                if (!inBusy) {
                    inBusy = true;
                    inClock = t;
                }
                int64_t n = int64_t(buf.size());
                if (charTime.count() > 0) n = std::min<int64_t>(n, (t - inClock) / charTime);
                if (n > 0) {
                    const ssize_t r = ::read(master, buf.data(), size_t(n));
                    if (r > 0) {
                        bytesIn += uint64_t(r);
                        inClock += charTime * r;
                        QueueReply(device->OnBytes(QByteArray(reinterpret_cast<char*>(buf.data()), int(r))));
                        if (r < n) inBusy = false; // the line ran dry
                    } else {
                        inBusy = false;
                    }
                }
            } else if (watchInput && inBusy) {
                inBusy = false;
            }

            // Side channel for the modem lines.
            if (listenFd >= 0) {
                if (fds[firstClient].revents & POLLIN) {
                    const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                    if (c >= 0) clients.push_back({c, {}});
                }
                for (size_t i = 0; i < clients.size() && firstClient + 1 + i < fds.size(); ++i) {
                    if (!fds[firstClient + 1 + i].revents) continue;
                    char tmp[256];
                    const ssize_t r = ::read(clients[i].fd, tmp, sizeof tmp);
                    if (r <= 0) {
                        ::close(clients[i].fd);
                        clients[i].fd = -1;
                        continue;
                    }
                    clients[i].buffer.append(tmp, int(r));
                    int nl;
                    while ((nl = clients[i].buffer.indexOf('\n')) >= 0) {
                        const QString line = QString::fromLatin1(clients[i].buffer.left(nl));
                        clients[i].buffer.remove(0, nl + 1);
                        const QByteArray answer = LineAnswer(line).toLatin1();
                        [[maybe_unused]] ssize_t w = ::write(clients[i].fd, answer.constData(), size_t(answer.size()));
                    }
                }
                std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
            }
        }
    }
};

DeviceLoop::DeviceLoop(std::unique_ptr<Device> device) : d_(std::make_unique<Impl>())
{
    d_->device = std::move(device);
    d_->onReply = &OnReply;
    d_->onQuit = &OnQuit;
}

DeviceLoop::~DeviceLoop()
{
    Stop();
    if (!linesPath_.isEmpty()) ::unlink(QFile::encodeName(linesPath_).constData());
}

bool DeviceLoop::Open(QString* why, const QString& linesSocketPath)
{
    auto fail = [&](const char* what) {
        if (why) *why = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    d_->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d_->master < 0) return fail("posix_openpt");
    if (::grantpt(d_->master) != 0 || ::unlockpt(d_->master) != 0) return fail("unlockpt");
    char name[128];
    if (::ptsname_r(d_->master, name, sizeof name) != 0) return fail("ptsname");
    slavePath_ = QString::fromLocal8Bit(name);
    d_->heldSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d_->heldSlave < 0) return fail("open slave");
    termios t{};
    ::tcgetattr(d_->heldSlave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(d_->heldSlave, TCSANOW, &t);
    d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d_->wakeFd < 0) return fail("eventfd");
    if (!linesSocketPath.isEmpty()) {
        const QByteArray p = QFile::encodeName(linesSocketPath);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (size_t(p.size()) >= sizeof addr.sun_path) {
            if (why) *why = QStringLiteral("side-channel path too long");
            return false;
        }
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        ::unlink(p.constData());
        d_->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (d_->listenFd < 0) return fail("socket");
        if (::bind(d_->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("bind");
        if (::listen(d_->listenFd, 4) != 0) return fail("listen");
        linesPath_ = linesSocketPath;
    }
    d_->ReadSettings();
    return true;
}

void DeviceLoop::Start()
{
    if (d_->thread.joinable()) return;
    d_->stop = false;
    d_->thread = std::thread([this] { d_->Run(); });
}

void DeviceLoop::Stop()
{
    d_->stop = true;
    if (d_->wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(d_->wakeFd, &one, sizeof one);
    }
    if (d_->thread.joinable() && d_->thread.get_id() != std::this_thread::get_id()) d_->thread.join();
}

void DeviceLoop::Command(const QString& line)
{
    {
        std::lock_guard<std::mutex> lock(d_->mutex);
        d_->commands.push_back(line);
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(d_->wakeFd, &one, sizeof one);
}

LineSettings DeviceLoop::CurrentSettings() const
{
    std::lock_guard<std::mutex> lock(d_->mutex);
    return d_->settings;
}

uint64_t DeviceLoop::BytesIn() const { return d_->bytesIn; }
uint64_t DeviceLoop::BytesOut() const { return d_->bytesOut; }

ModemLines DeviceLoop::Lines() const
{
    std::lock_guard<std::mutex> lock(d_->mutex);
    return d_->lines;
}

bool DeviceLoop::LoadImage(const QString& path, QString* why) { return d_->LoadImage(path, why); }
bool DeviceLoop::DumpImage(const QString& path, QString* why) const { return d_->DumpImage(path, why); }

} // namespace zel::sim
