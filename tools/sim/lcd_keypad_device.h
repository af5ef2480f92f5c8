#pragma once
// The LCD keypad of a Halk installation, as it answers the program on the
// RS-232 line (4800 baud, 8 data bits, no parity, one stop bit).
//
// The keypad keeps a 2048-byte image: its firmware version in bytes 1..3,
// state messages, options, user, zone, input and output names. Bytes 0..1551
// travel on the link, four at a time; bytes 1552..2047 never do.
//
// Packets, both directions: 0xFF, a command byte whose low nibble n is the
// payload length, n payload bytes, a check byte over the command and the
// payload (KeypadCheckByte).
//
//   program -> keypad                     keypad -> program
//   '"' read   address (low byte first)   '$' data: the 4 image bytes there
//   '6' write  address, 4 image bytes     '0' acknowledge: the bytes were taken
//   '@' poll   -                          '@' poll reply
//
// Where the link leaves the keypad's behaviour open, this keypad:
// - skips every received byte until a 0xFF, and a 0xFF that does not begin
//   a good request (an unknown command, a wrong check byte) by one byte, so
//   a request that follows noise is still found; a bad request gets no
//   answer at all (the keypad has no refusal packet), and a partial request
//   waits for the rest of its bytes;
// - keeps silent on a read or write whose four bytes do not lie within the
//   image (address above 2044);
// - acknowledges a write at an address below 4 but keeps its own version in
//   bytes 1..3 (only byte 0 is taken): the version is its firmware's;
// - answers a poll at any time; a poll after writes closes the write session;
// - counts a session from a read at address 0 (both a read and a write of
//   the program begin so): the write log and the counters start afresh then.
// - takes an image file of any length: the first 2048 bytes, a shorter file
//   padded with 0xFF (erased memory).
//
// Commands (one a line, besides the framework's), answered with one line:
//   state                  STATE phase=idle|read|write|closed version=... reads= writes= polls=
//                          ignored= badcheck= outside= last=ADDR
//   written                WRITTEN count= first= last= repeated= missing=   (this session)
//   written ADDR           WRITTEN ADDR times=N data=HH HH HH HH | WRITTEN ADDR none
//   peek ADDR [N]          PEEK ADDR HH HH ...   (N bytes, default 16)
//   version XYZ            sets the three version characters (bytes 1..3)
//   reset                  forgets the session: log, counters, phase idle
//   stray KIND [N]         the n-th reply from now (default 1) brings a stray
//                          frame: KIND ack (an unrequested acknowledgement
//                          before it), data (a data packet of bytes 0..3
//                          before it), poll (a poll reply before it), dup
//                          (the reply sent twice)
// The framework's faults (drop, corrupt, split, delay, silence) act on the
// replies as the line carries them.
#include "sim/sim_framework.h"

#include <QStringList>
#include <cstdint>
#include <map>

namespace zel::sim {

inline constexpr uint8_t kKeypadStart = 0xFF;
inline constexpr uint8_t kKeypadRead = 0x22;  // '"'
inline constexpr uint8_t kKeypadWrite = 0x36; // '6'
inline constexpr uint8_t kKeypadPoll = 0x40;  // '@', also the poll reply
inline constexpr uint8_t kKeypadData = 0x24;  // '$'
inline constexpr uint8_t kKeypadAck = 0x30;   // '0'

inline constexpr int kKeypadImageSize = 2048;
inline constexpr int kKeypadLinkedBytes = 1552; // bytes 0..1551 travel on the link

// The check byte over a command byte followed by its payload: from 0x59,
// for each byte from the last one back to the command, rotate left by one
// within 8 bits, add 13, add the byte (modulo 256).
uint8_t KeypadCheckByte(const QByteArray& commandAndPayload);
// 0xFF, the command, the payload, the check byte.
QByteArray KeypadPacket(uint8_t command, const QByteArray& payload = QByteArray());

class LcdKeypadDevice : public Device {
public:
    LcdKeypadDevice();

    // The line the keypad listens on.
    static LineSettings KeypadLine();
    LineSettings DefaultLine() const override { return KeypadLine(); }
    // A keypad as it comes configured: version "206", Polish texts
    // without diacritics, plausible options.
    static QByteArray DefaultImage();

    QByteArray OnBytes(const QByteArray& received) override;
    QString OnCommand(const QStringList& words) override;
    QString Help() const override;
    void SetImage(const QByteArray& image) override;

private:
    enum class Phase { Idle, Read, Write, Closed };
    enum class Stray { None, Ack, Data, Poll, Dup };

    QByteArray Answer(uint8_t command, const QByteArray& payload);
    QByteArray WithStray(const QByteArray& reply);
    void StartSession();
    QString StateText() const;
    QString WrittenText(const QStringList& words) const;

    QByteArray pending_; // received bytes not yet part of an answered request
    Phase phase_ = Phase::Idle;
    int reads_ = 0, writes_ = 0, polls_ = 0;
    int ignored_ = 0, badChecks_ = 0, outside_ = 0;
    int lastAddress_ = -1;
    struct Written {
        int times = 0;
        QByteArray data;
    };
    std::map<int, Written> written_; // this session, by address
    Stray stray_ = Stray::None;
    int strayNth_ = 0;
};

} // namespace zel::sim
