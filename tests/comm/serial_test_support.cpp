#include "serial_test_support.h"

#include "core/editor_services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zel::test {

bool WaitFor(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

int TraceCount(const QString& prefix)
{
    int n = 0;
    for (const auto& l : TraceLines())
        if (l.startsWith(prefix)) ++n;
    return n;
}

bool TraceHas(const QString& part)
{
    for (const auto& l : TraceLines())
        if (l.contains(part)) return true;
    return false;
}

PtyPair::PtyPair()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    char name[128] = {};
    ::ptsname_r(master_, name, sizeof name);
    slave_ = QString::fromLocal8Bit(name);
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    ::tcgetattr(heldSlave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(heldSlave_, TCSANOW, &t);
}

PtyPair::~PtyPair()
{
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
}

void PtyPair::CloseMaster()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyPair::Write(const QByteArray& bytes)
{
    [[maybe_unused]] ssize_t w = ::write(master_, bytes.constData(), size_t(bytes.size()));
}

QByteArray PtyPair::ReadAvailable(int waitMs)
{
    QByteArray out;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return out;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(master_, buf, sizeof buf)) > 0) out.append(buf, int(r));
    return out;
}

void SerialFixture::SetUp()
{
    ResetGlobals();
    ResetConfig();
    ResetLinkHandlers();
    ResetEditorServices();
    ResetLinkControl();
    ClearTrace();
    PendingErrorMessage.clear();
    PendingInfoMessage.clear();
    SetDeferredMessageHandler({});
    port = std::make_unique<TSerialPort>();
    SerialPort = port.get();
    SetActiveLink(port.get());
}

void SerialFixture::TearDown()
{
    SetDevicePathResolver({});
    port.reset();
    SerialPort = nullptr;
    SetActiveLink(nullptr);
    ResetLinkHandlers();
    ResetLinkControl();
    SetDeferredMessageHandler({});
    ResetConfig();
}

void SerialFixture::UsePort(const QString& devicePath, int speed, int parity)
{
    ComDevicePaths[0] = devicePath;
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = uint8_t(speed);
    RsPortSettings.Parity = uint8_t(parity);
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.DTR = 1;
    RsPortSettings.RTS = 1;
}

} // namespace zel::test
