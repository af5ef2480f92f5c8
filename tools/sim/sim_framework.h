#pragma once
// The simulator framework: a device behind the master side of a
// pseudo-terminal. The program opens the slave side as its serial port. A
// pseudo-terminal itself is instant and keeps no parity, so the loop paces
// both directions by the device's own line settings (speed and frame: 11 bits
// a character at 8E1), or, for a device without settings of its own, by what
// the program set on the line: no byte moves before the real wire would have
// carried it; to cost little, bytes may be held back a little (up to the
// "group" time, 50 ms) and move together, but the last byte of a burst moves
// exactly on time. It hands the received bytes to the device,
// injects faults into its replies on request, and reports a program whose
// speed differs from the device's. Modem lines, which a pseudo-terminal does
// not carry, are served on a Unix-socket side channel. Commands (one a line)
// come from the standard input of the simulator program or from Command()
// in-process; a device adds commands of its own.
#include "sim/line_pacer.h"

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
    int baud = 0;        // 0: unknown (master side unreadable) or, as a device's line, none of its own
    int dataBits = 8;
    char parity = 'N';   // as read from the pseudo-terminal always 'N': it never keeps parity
    int stopBits = 1;
    // Bits on the wire for one character: start + data + parity + stop.
    int BitsPerChar() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    QString Text() const;
    // "4800,8E1" or "4800 8E1" (data bits 5..8, parity N E O M S, stop bits
    // 1 or 2); false with a reason.
    static bool Parse(const QString& text, LineSettings* out, QString* why);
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
// Everything but OnBytes has a default; all calls come from the loop's
// thread (or from the thread that owns the loop while it is not running).
class Device {
public:
    virtual ~Device() = default;
    virtual QByteArray OnBytes(const QByteArray& received) = 0;
    // Memory image: loaded from and dumped to a file.
    virtual QByteArray Image() const { return image_; }
    virtual void SetImage(const QByteArray& image) { image_ = image; }
    // An image the device cannot take (wrong size ...): false with a reason.
    virtual bool CheckImage(const QByteArray& image, QString* why) const { return true; }
    // The device's own line (speed and frame); baud 0: the device follows
    // whatever the program sets.
    virtual LineSettings DefaultLine() const { return {}; }
    // The program's settings as the loop last read them and the device's
    // own line in force, told before each OnBytes: a device with a speed of
    // its own hears noise when the program sends at another one.
    virtual void OnProgramLine(const LineSettings& program, const LineSettings& own) {}
    // A command of the device's own (the words of the line). Its answer;
    // empty when the command is not the device's.
    virtual QString OnCommand(const QStringList& words) { return {}; }
    // The same for a device whose command also sends bytes: true when the
    // command is the device's; *answer is printed ("OK <command>" when left
    // empty) and *send goes out on the line as one reply (faults apply).
    // The default asks the short form.
    virtual bool OnCommand(const QStringList& words, QString* answer, QByteArray* send)
    {
        *answer = OnCommand(words);
        return !answer->isEmpty();
    }
    // A device that acts on its own (a modem that rings, a panel that calls
    // first) is asked after every turn of the loop; the answer is a reply as
    // from OnBytes. WakeInMs says how soon it wants the next turn (-1: no wish).
    virtual QByteArray OnTime() { return {}; }
    virtual int WakeInMs() const { return -1; }
    // Modem lines: the device sees the program's outputs (DTR, RTS) and may
    // set its own (CTS, DSR, DCD, RI). Called after every turn and whenever
    // the side channel changes or reads them.
    virtual void OnLines(ModemLines& lines) {}
    // Calls through a modem: the device learns who called and when the line
    // drops; a device that hangs up by itself says so here.
    virtual void OnCall(CallEvent event) {}
    virtual bool HoldsLine() const { return true; }
    // Start options the device's maker reads from the command line itself
    // (names without "--"); the program does not run them as commands.
    virtual QStringList OwnOptions() const { return {}; }
    // Lines of help: the device's commands (each also a start option
    // "--command args").
    virtual QString Help() const { return {}; }

    // Lines the device reports by itself (what it did), printed as answers.
    void SetNoteHandler(std::function<void(const QString&)> handler) { note_ = std::move(handler); }

protected:
    void Note(const QString& line) const
    {
        if (note_) note_(line);
    }
    QByteArray image_;

private:
    std::function<void(const QString&)> note_;
};

// Faults for the next replies.
struct FaultPlan {
    int dropNth = 0;      // drop the n-th reply from now (1 = the next one)
    int corruptNth = 0;   // corrupt one byte of the n-th reply ...
    int corruptByte = 0;  // ... (which byte: 0-based, clamped to the reply) ...
    int corruptMore = 0;  // ... and of this many replies after it
    int delayMs = 0;      // every reply starts this late
    bool silent = false;  // never answer
    int muteAfter = 0;    // answer this many replies more, then fall silent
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

    // A command line: "drop N", "corrupt N [BYTE [COUNT]]", "split N [AT [MS]]", "delay MS", "silence on|off",
    // "cts 0|1", "dsr 0|1", "dcd 0|1", "ri 0|1", "line SPEED,FRAME|program", "group MS",
    // "load PATH", "dump PATH", "settings", "stats", "help", "quit", or a command of
    // the device. It runs on the loop's thread; the answer (possibly empty)
    // goes to the reply handler (the program prints it).
    void Command(const QString& line);
    // Runs a command at once and returns its answer; only while the loop is
    // not running (start-up options).
    QString Execute(const QString& line);
    std::function<void(const QString&)> OnReply;
    // Called on the loop thread when "quit" arrives.
    std::function<void()> OnQuit;

    // The device's line; baud 0: the loop paces by the program's settings.
    void SetLine(const LineSettings& line);
    LineSettings Line() const;
    // The program's settings as last read from the master side.
    LineSettings CurrentSettings() const;
    uint64_t BytesIn() const;
    uint64_t BytesOut() const;
    ModemLines Lines() const;
    // Image of the device (load and dump).
    bool LoadImage(const QString& path, QString* why);
    bool DumpImage(const QString& path, QString* why) const;

    // Help of the framework's own commands.
    static QString CommandHelp();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString slavePath_;
    QString linesPath_;
};

} // namespace zel::sim
