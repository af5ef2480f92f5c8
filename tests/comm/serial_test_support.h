#pragma once
// Shared set-up of the serial tests: fresh globals, configuration, handlers
// and trace; a raw pseudo-terminal pair for tests that play the far end
// themselves; waiting with the event loop running.
#include "comm/link_control.h"
#include "comm/link_handlers.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace zel::test {

// Runs the event loop until the condition holds or the limit passes (the
// limit only bounds a failing test).
bool WaitFor(const std::function<bool()>& condition, int limitMs = 8000);

// Count of trace lines that begin with the text.
int TraceCount(const QString& prefix);
bool TraceHas(const QString& part);

// The master side of a pseudo-terminal, played by the test.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    QString SlavePath() const { return slave_; }
    void Write(const QByteArray& bytes);
    QByteArray ReadAvailable(int waitMs = 0);
    int MasterFd() const { return master_; }
    // The far end goes away, as an unplugged adapter or a killed simulator.
    void CloseMaster();

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString slave_;
};

// Fresh state for every serial test, and the program's serial link.
class SerialFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // RS-232 record on Com1 pointing at the path, 8 data bits, 1 stop bit.
    void UsePort(const QString& devicePath, int speed = 4, int parity = 2);
    std::unique_ptr<TSerialPort> port;
};

} // namespace zel::test
