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

struct ModemLines;

// What happens to a call that carries the device (a panel behind a modem).
enum class CallEvent {
    PlacedByDevice,  // the device called and the program answered
    PlacedByProgram, // the program dialled and the device answered
    Ended,           // the line was dropped
};

// A device played on the link. OnBytes gets the received bytes in order
// and returns its reply (empty: none); each reply is one unit for the faults.
// Everything is called on the loop's thread.
class Device {
public:
    virtual ~Device() = default;
    virtual QByteArray OnBytes(const QByteArray& received) = 0;
    // A device that acts on its own (a modem that rings, a panel that calls
    // first) is asked after every turn of the loop; the answer is a reply as
    // from OnBytes. WakeInMs says how soon it wants the next turn (-1: no wish).
    virtual QByteArray OnTime() { return {}; }
    virtual int WakeInMs() const { return -1; }
    // The device's own commands (the short form): the answer, or a null
    // string when the command is not the device's.
    virtual QString OnCommand(const QStringList& words) { return {}; }
    // Modem lines: the device sees the program's outputs (DTR, RTS) and may
    // set its own (CTS, DSR, DCD, RI). Called after every turn and whenever
    // the side channel changes or reads them.
    virtual void OnLines(ModemLines& lines) {}
    // Calls through a modem: the device learns who called and when the line
    // drops; a device that hangs up by itself says so here.
    virtual void OnCall(CallEvent event) {}
    virtual bool HoldsLine() const { return true; }
    // Memory image: loaded from and dumped to a file.
    virtual QByteArray Image() const { return image_; }
    virtual void SetImage(const QByteArray& image) { image_ = image; }
    // A command line the framework does not know, split into words. True when
    // the device knows it; *answer is printed ("OK <command>" when left
    // empty) and *send goes out on the line as one reply (faults apply).
    // Runs on the loop thread, like OnBytes.
    // The default asks the short form.
    virtual bool OnCommand(const QStringList& words, QString* answer, QByteArray* send)
    {
        *answer = OnCommand(words);
        return !answer->isNull();
    }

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
    int splitNth = 0;     // cut the n-th reply in two ...
    int splitAt = 0;      // ... after this many bytes (clamped; 0: half) ...
    int splitMs = 0;      // ... and pause this long before the rest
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

    // A command line: "drop N", "corrupt N [BYTE]", "split N [AT [MS]]",
    // "delay MS", "silence on|off", "cts 0|1", "dsr 0|1", "dcd 0|1", "ri 0|1",
    // "load PATH", "dump PATH", "settings", "stats", "quit", or one of the
    // device's own commands (Device::OnCommand). The answer (possibly empty)
    // goes to the reply handler (the program prints it).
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
