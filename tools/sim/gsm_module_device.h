#pragma once
// A GSM module (the larger Trevo, versions 4.00..4.09, or the smaller
// Paskor, 1.01..1.09) on its RS-232 line, 8 data bits, no parity, at a
// speed of its own (4800, 9600 or 19200 baud; 9600 unless told): the
// program must find it by its speed search. Bytes sent at another speed
// reach the module as noise, and it keeps silent.
//
// Frames both ways: "$", the payload as upper-case hex digit pairs, a check
// byte (255 minus the sum of the digit codes, modulo 256) as two hex digits,
// CR LF. The module answers
//   00 identify      80 + version (4 characters), or with --identity long
//                    (the default) 80 + a 16-character version field, a
//                    32-character text and the GSM engine code (50 bytes)
//   01 login + 6     81 when the six characters are its code, else 82
//   03 read AH AL    83 + the 16 bytes at the address (logged in, a block of
//                    the module's size), else 82
//   04 write AH AL + 16 bytes   84 (stored), under the same conditions
//   05 short status  85 + 3 bytes
//   0D long status   8D + 28 bytes (larger modules from 4.04; else silent)
// Its login code: bytes 756..761 of its memory for the larger module; for
// the smaller one the small_gsm_login_code of the format profile.
// Blocks: 0..63 (larger), 0..4 / 0..6 (1.08) / 0..9 (1.09) for the smaller.
//
// Commands (besides the framework's drop, corrupt, split, delay, silence):
//   state                 STATE version= logged= reads= writes= logins= refused= baud= noise=
// Its speed: the framework's line (--line 19200,8N1; 9600 unless told).
//   peek ADDR [N]         PEEK ADDR HH ...
//   poke ADDR HH ...      OK poke
//   code TEXT             the larger module's code (bytes 756..761)
//   version V             the firmware version (4 characters)
//   identity long|short   the identification reply's form
//   engine N              the GSM engine code of the long identification
//   refuse-login on|off   refuse every login (82)
//   duplicate N           the n-th reply from now goes out twice
//   late N MS             the n-th reply from now goes out MS late
//   truncate N            the n-th reply from now loses its last data byte
//                         (a check byte made to fit)
//   lose BLOCK            the next reply to a read or write of the block is
//                         lost on the way (the module did what was asked)
//   away MS               for MS milliseconds the module hears nothing and
//                         answers nothing (its cable pulled for a moment)
//   heard [clear]         HEARD CC[:AAAA]@MS ...: the requests heard (code,
//                         address of a block request, milliseconds on the
//                         monotonic clock since the module started), oldest
//                         first, the last kHeardKept of them
// Every command is also a start option: --version 1.09 --line 19200,8N1.
#include "sim/sim_framework.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

namespace zel::sim {

// The frame of a payload.
QByteArray GsmModuleFrame(const QByteArray& payload);

class GsmModuleDevice : public Device {
public:
    GsmModuleDevice();

    LineSettings DefaultLine() const override;
    void OnProgramLine(const LineSettings& program, const LineSettings& own) override;
    QByteArray OnBytes(const QByteArray& received) override;
    QString OnCommand(const QStringList& words) override;
    QByteArray OnTime() override;
    int WakeInMs() const override;
    QString Help() const override;
    bool CheckImage(const QByteArray& image, QString* why) const override;
    void SetImage(const QByteArray& image) override;

    // A module as it comes configured (memory of 1024 bytes).
    static QByteArray DefaultImage(const QString& version);
    bool Small() const { return version_ < QLatin1String("4.00"); }
    int LastBlock() const;

private:
    QByteArray Answer(const QByteArray& payload);
    QByteArray LoginCode() const;
    QByteArray Faulted(const QByteArray& frame);

    QString version_ = QStringLiteral("4.05");
    int baud_ = 9600;
    bool noise_ = false;
    bool longIdentity_ = true;
    int engine_ = 27;
    bool refuseLogin_ = false;
    bool loggedIn_ = false;
    QByteArray smallCode_;
    QByteArray pending_;
    int reads_ = 0, writes_ = 0, logins_ = 0, refused_ = 0;
    int duplicateNth_ = 0, lateNth_ = 0, lateMs_ = 0, truncateNth_ = 0;
    QByteArray late_;
    std::chrono::steady_clock::time_point lateAt_{};
    int loseBlock_ = -1;
    std::chrono::steady_clock::time_point awayUntil_{};
    // The requests heard: code, block address (-1: none), when.
    struct Heard {
        uint8_t code;
        int address;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr int kHeardKept = 1024;
    std::vector<Heard> heard_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace zel::sim
