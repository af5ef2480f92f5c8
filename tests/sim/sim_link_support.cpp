/*
 * Received bytes go from the serial component's handler into one buffer, which the two receive
 * calls drain after a wait that runs the event loop.
 */
#include "sim_link_support.h"

#include <QTest>

namespace zel::test {

ProgramLine::ProgramLine()
{
    comm_.OnRxCharSignal = [this](TComm64& c, int count) {
        QByteArray b(count, '\0');
        const int r = c.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count);
        // A short read keeps only its r bytes, not the zero filling behind them.
        if (r > 0) received_.append(b.left(r));
    };
}

// Members are destroyed in reverse order, received_ first, so the port is closed while the
// handler's buffer still exists.
ProgramLine::~ProgramLine() { comm_.Close(); }

bool ProgramLine::Open(const QString& path, TBaudRate baud, TParity parity, TDatabits dataBits, TStopbits stopBits)
{
    comm_.DeviceName = path;
    comm_.SetBaudRate(baud);
    comm_.SetParity(parity);
    comm_.SetDatabits(dataBits);
    comm_.SetStopbits(stopBits);
    received_.clear();
    return comm_.Open();
}

void ProgramLine::Send(const QByteArray& bytes) { comm_.WriteBlock(bytes); }

QByteArray ProgramLine::Receive(int n, int limitMs)
{
    [[maybe_unused]] const bool all = QTest::qWaitFor([&] { return received_.size() >= n; }, limitMs);
    // With 5 bytes buffered and n = 3, two stay for the next call.
    const QByteArray out = received_.left(n);
    received_.remove(0, out.size());
    return out;
}

QByteArray ProgramLine::ReceiveFor(int ms)
{
    QTest::qWait(ms);
    // Bytes left over from an earlier Receive come out here too.
    const QByteArray out = received_;
    received_.clear();
    return out;
}

} // namespace zel::test
