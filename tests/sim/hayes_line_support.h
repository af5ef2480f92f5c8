#pragma once
// The program's end of a simulated modem, played by the tests: the slave
// side of the simulator's pseudo-terminal in raw mode, the modem lines of
// its side channel, and the simulator's command answers.
#include "sim/sim_framework.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <termios.h>

namespace zel::test {

class ModemTerminal {
public:
    explicit ModemTerminal(const QString& slavePath, speed_t speed = B115200);
    ~ModemTerminal();
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const QByteArray& bytes);
    // Reads until the text has arrived since the last Take(); false when
    // the wait ran out first (it only bounds a failing test).
    bool WaitFor(const QByteArray& text, int waitMs = 5000);
    // Everything read since the last Take(), and forgets it.
    QByteArray Take();

private:
    int fd_ = -1;
    QByteArray received_;
};

// One side-channel connection: "get", "dtr 0|1", "rts 0|1".
class ModemLinesClient {
public:
    explicit ModemLinesClient(const QString& socketPath);
    ~ModemLinesClient();
    // The answer line without its line feed; empty when the channel failed.
    QByteArray Ask(const QByteArray& line);

private:
    int sock_ = -1;
};

// A simulator loop in this process with the answers to its commands.
class SimLoop {
public:
    SimLoop(std::unique_ptr<sim::Device> device, const QString& linesSocket);
    ~SimLoop();
    bool Opened() const { return opened_; }
    QString SlavePath() const { return loop_.SlavePath(); }
    // Runs a command and returns its answer ("" when none came).
    QString Ask(const QString& command);

private:
    sim::DeviceLoop loop_;
    bool opened_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<QString> answers_;
};

} // namespace zel::test
