#pragma once
// Test double of the modem lines: CTS, DSR and the rest as a test sets them,
// DTR and RTS as the program set them; or no modem-status lines at all.
#include "comm/serial_component.h"

#include <atomic>
#include <sys/ioctl.h>

namespace zel::test {

class LineControlDouble : public LineControl {
public:
    std::atomic<bool> hasLines{true};
    std::atomic<bool> cts{true}, dsr{true}, dcd{false}, ri{false};
    std::atomic<bool> dtr{false}, rts{false};
    std::atomic<int> statusReads{0};

    std::optional<int> ModemStatus(int) override
    {
        ++statusReads;
        if (!hasLines) return std::nullopt;
        int st = 0;
        if (cts) st |= TIOCM_CTS;
        if (dsr) st |= TIOCM_DSR;
        if (dcd) st |= TIOCM_CD;
        if (ri) st |= TIOCM_RI;
        return st;
    }
    bool SetLine(int, int line, bool on) override
    {
        if (!hasLines) return false;
        if (line == TIOCM_DTR) dtr = on;
        else if (line == TIOCM_RTS) rts = on;
        else return false;
        return true;
    }
};

} // namespace zel::test
