#pragma once
// The format profile: the fixed values of the stored formats and of the
// device protocols (scrambler constants, built-in keys, frame tables).
// One file in the program folder, read once at start-up; the simulators read
// the same file. None of these values is ever written to the trace.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

struct ScramblerConstants {
    uint8_t A0 = 0, B0 = 0, C0 = 0, D0 = 0;
    uint8_t m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0;
    uint8_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0;
};

struct FormatProfile {
    ScramblerConstants scrambler;
    QString defaultMainPassword;   // four digits
    QString userTableKey;          // eleven characters
    QString dataFileFallbackKey;   // four characters
    uint8_t definitionKeyByte = 0;
    QString smallGsmLoginCode;     // six characters: the login code the smaller GSM modules accept
    QByteArray frameKeyTable;      // 128 bytes
    std::array<QByteArray, 10> zolVersionTable; // 10 rows of 256 bytes
};

// File name of the profile in the program folder.
inline constexpr const char* kFormatProfileName = "zelmont.profile";

// Parses a profile text. On failure returns false and says why in *error
// (the line and key at fault, never a value).
bool ParseFormatProfile(const QByteArray& text, FormatProfile& out, QString* error);
// Reads the profile file and makes it the program's profile.
bool LoadFormatProfile(const QString& path, QString* error);
// Loads the profile from the program folder.
bool LoadProgramFormatProfile(QString* error);
bool FormatProfileLoaded();
// The loaded profile; using it before a successful load is a program fault.
const FormatProfile& Profile();
// Replaces the program's profile (tests).
void SetProfile(const FormatProfile& p);

} // namespace zel
