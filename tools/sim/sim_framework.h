#pragma once
// The simulator framework: a device behind the master side of a
// pseudo-terminal. The program opens the slave side as its serial port. The
// loop reads the program's line settings from the master side and paces both
// directions at that line rate (a pseudo-terminal itself is instant), hands
// the received bytes to the device, and injects faults into its replies on
// request. Modem lines, which a pseudo-terminal does not carry, are served on
// a Unix-socket side channel. Commands (one a line) come from the standard
// input of the simulator program or from Command() in-process.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zel::sim {

struct LineSettings {
    int baud = 0;        // 0 when the master side cannot be read
    int dataBits = 8;
    char parity = 'N';   // a pseudo-terminal never keeps parity: always 'N'
    int stopBits = 1;
    // Bits on the wire for one character: start + data + parity + stop.
    int BitsPerChar() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    QString Text() const;
};

// A device played on the link. OnBytes gets the received bytes in order
// and returns its reply (empty: none); each reply is one unit for the faults.
class Device {
public:
    virtual ~Device() = default;
    virtual QByteArray OnBytes(const QByteArray& received) = 0;
    // Memory image: loaded from and dumped to a file.
    virtual QByteArray Image() const { return image_; }
    virtual void SetImage(const QByteArray& image) { image_ = image; }
    // The device's own commands, asked for a command the loop does not know
    // (split into words). Returns the answer; empty when the device does not
    // know it either. Bytes left in *send go out like a reply.
    virtual QString OnCommand(const QStringList& words, QByteArray* send) { return {}; }
    // Output the device sends unprompted (a panel that calls): milliseconds
    // until it wants OnTimer, negative for never.
    virtual int MsUntilTimer() const { return -1; }
    virtual QByteArray OnTimer() { return {}; }

protected:
    QByteArray image_;
};

// Faults for the next replies.
struct FaultPlan {
    int dropNth = 0;      // drop the n-th reply from now (1 = the next one)
    int corruptNth = 0;   // corrupt one byte of the n-th reply
    int corruptByte = 0;  // which byte (0-based, clamped to the reply)
    int delayMs = 0;      // every reply starts this late
    bool silent = false;  // never answer
};

struct ModemLines {
    bool cts = true, dsr = true, dcd = false, ri = false; // device outputs
    bool dtr = false, rts = false;                        // program outputs
};

class DeviceLoop {
public:
    explicit DeviceLoop(std::unique_ptr<Device> device);
    ~DeviceLoop();

    // Opens the pseudo-terminal pair (and the side channel when a path is
    // given); false with a reason.
    bool Open(QString* why, const QString& linesSocketPath = QString());
    QString SlavePath() const { return slavePath_; }
    QString LinesSocketPath() const { return linesPath_; }

    // Runs the loop on its own thread until Stop() / destruction.
    void Start();
    void Stop();

    // A command line: "drop N", "corrupt N [BYTE]", "delay MS", "silence on|off",
    // "cts 0|1", "dsr 0|1", "dcd 0|1", "ri 0|1", "load PATH", "dump PATH",
    // "settings", "stats", "quit"; any other goes to the device (OnCommand).
    // The answer (possibly empty) goes to the reply handler (the program
    // prints it).
    void Command(const QString& line);
    std::function<void(const QString&)> OnReply;
    // Called on the loop thread when "quit" arrives.
    std::function<void()> OnQuit;

    LineSettings CurrentSettings() const;
    uint64_t BytesIn() const;
    uint64_t BytesOut() const;
    ModemLines Lines() const;
    // Image of the device (load and dump).
    bool LoadImage(const QString& path, QString* why);
    bool DumpImage(const QString& path, QString* why) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString slavePath_;
    QString linesPath_;
};

} // namespace zel::sim
