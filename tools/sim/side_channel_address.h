#pragma once
// The address of a simulator's side channel (the modem lines' Unix socket),
// as the simulator binds it and a client connects to it: a file's path, or
// a name that begins with "@" in the abstract namespace, which makes no
// file and so holds whatever folder the caller keeps its files in (a
// socket's path is limited to about a hundred bytes).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace zel::sim {

struct SideChannelAddress {
    explicit SideChannelAddress(const QString& name)
    {
        abstract = name.startsWith(u'@');
        // An abstract name is a zero byte and the name's own bytes; a path
        // keeps a zero byte after it.
        const QByteArray bytes = abstract ? QByteArray(1, '\0') + name.mid(1).toUtf8() : QFile::encodeName(name);
        const size_t end = abstract ? 0 : 1;
        addr.sun_family = AF_UNIX;
        if (bytes.size() < (abstract ? 2 : 1) || size_t(bytes.size()) + end > sizeof addr.sun_path) return;
        std::memcpy(addr.sun_path, bytes.constData(), size_t(bytes.size()));
        length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(bytes.size()) + end);
        valid = true;
    }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&addr); }

    bool valid = false; // false: a name too long (or none)
    bool abstract = false;
    sockaddr_un addr{};
    socklen_t length = 0; // as bind and connect take it
};

} // namespace zel::sim
