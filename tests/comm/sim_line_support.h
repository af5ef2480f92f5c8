#pragma once
// The program's side of the simulator's modem-line channel (tests): a LineControl
// that asks the simulator for CTS, DSR, DCD and RI and tells it DTR and RTS.
#include "comm/serial_component.h"

#include <QString>
#include <mutex>

namespace zel::test {

class SimLineClient : public LineControl {
public:
    explicit SimLineClient(QString socketPath) : path_(std::move(socketPath)) {}
    ~SimLineClient() override;
    std::optional<int> ModemStatus(int fd) override;
    bool SetLine(int fd, int line, bool on) override;

private:
    bool Ask(const QByteArray& line, QByteArray* answer);
    QString path_;
    std::mutex mutex_;
    int sock_ = -1;
};

} // namespace zel::test
