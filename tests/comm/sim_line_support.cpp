/*
 * Carries modem-line requests to the simulator over a Unix stream socket, one text line out and
 * one back. The first request opens the connection, and later ones reuse it. ModemStatus and
 * SetLine both go through Ask, whose mutex keeps the exchanges of different threads apart. The
 * descriptor they are given is ignored, since the socket stands for the line.
 */
#include "sim_line_support.h"

#include "sim/side_channel_address.h"

#include <QFile>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zel::test {

SimLineClient::~SimLineClient()
{
    if (sock_ >= 0) ::close(sock_);
}

bool SimLineClient::Ask(const QByteArray& line, QByteArray* answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (sock_ < 0) {
        const sim::SideChannelAddress addr(path_);
        if (!addr.valid) return false;
        sock_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sock_ < 0) return false;
        if (::connect(sock_, addr.Address(), addr.length) != 0) {
            ::close(sock_);
            sock_ = -1;
            return false;
        }
    }
    const QByteArray out = line + '\n';
    if (::write(sock_, out.constData(), size_t(out.size())) != out.size()) return false;
    answer->clear();
    while (!answer->endsWith('\n')) {
        pollfd p{sock_, POLLIN, 0};
        // The limit of 1000 ms holds for each wait, not for the whole answer, which may arrive in
        // pieces.
        if (::poll(&p, 1, 1000) <= 0) return false;
        char tmp[128];
        const ssize_t r = ::read(sock_, tmp, sizeof tmp);
        if (r <= 0) return false;
        answer->append(tmp, int(r));
    }
    return true;
}

std::optional<int> SimLineClient::ModemStatus(int)
{
    QByteArray a;
    // No answer gives nullopt, which stays distinct from 0, all lines off.
    if (!Ask("get", &a)) return std::nullopt;
    int st = 0;
    if (a.contains("cts=1")) st |= TIOCM_CTS;
    if (a.contains("dsr=1")) st |= TIOCM_DSR;
    if (a.contains("dcd=1")) st |= TIOCM_CD;
    if (a.contains("ri=1")) st |= TIOCM_RI;
    return st;
}

bool SimLineClient::SetLine(int, int line, bool on)
{
    const char* name = line == TIOCM_DTR ? "dtr" : line == TIOCM_RTS ? "rts" : nullptr;
    if (!name) return false;
    QByteArray a;
    return Ask(QByteArray(name) + (on ? " 1" : " 0"), &a) && a.startsWith("ok");
}

} // namespace zel::test
