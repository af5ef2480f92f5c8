#pragma once
// The program's end of a simulated line in the simulator's tests: the
// program's own serial component on the slave side of the simulator's
// pseudo-terminal, collecting what arrives.
#include "comm/serial_component.h"

#include <QByteArray>
#include <QString>

namespace zel::test {

class ProgramLine {
public:
    ProgramLine();
    ~ProgramLine();
    // Opens the path at the speed and frame; false with the reason in Why().
    bool Open(const QString& path, TBaudRate baud, TParity parity = paEven, TDatabits dataBits = da8,
              TStopbits stopBits = sb1_0);
    QString Why() const { return comm_.LastError(); }
    TComm64& Comm() { return comm_; }
    void Send(const QByteArray& bytes);
    // Waits (running the event loop) until n bytes are there and takes them;
    // fewer when the limit passes first.
    QByteArray Receive(int n, int limitMs = 5000);
    // Whatever arrives within ms.
    QByteArray ReceiveFor(int ms);
    int Available() const { return int(received_.size()); }

private:
    TComm64 comm_;
    QByteArray received_;
};

} // namespace zel::test
