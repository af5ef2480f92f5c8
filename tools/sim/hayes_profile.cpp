/*
 * Keeps one set of modem settings and turns results into the bytes a program on the line sees.
 * Set, SetRegister and SetModulation check a value first and store it after, so a false return
 * leaves the profile as it was. The two text functions then read those same fields: quiet, verbose
 * and x choose the form of a result, and registers S3 and S4 supply its line-end characters. A
 * command that changes a setting therefore changes the next text formatted from that profile.
 */
#include "sim/hayes_profile.h"

#include <QList>

namespace zel::sim {

namespace {

struct Range {
    const char* name;
    int low, high;
};

// The parameter commands of the modem and their values. Only E, V, Q, X,
// M, L, &C and &D change what this modem does; the others (modulation,
// error control, flow control, connect-message choices of the common
// modems) are accepted and kept.
constexpr Range kRanges[] = {
    {"B", 0, 1}, {"C", 0, 1}, {"E", 0, 1}, {"F", 0, 1}, {"L", 0, 3}, {"M", 0, 3}, {"N", 0, 1},
    {"Q", 0, 1}, {"V", 0, 1}, {"W", 0, 2}, {"X", 0, 4}, {"Y", 0, 1},
    {"&A", 0, 3}, {"&B", 0, 2}, {"&C", 0, 1}, {"&D", 0, 3}, {"&G", 0, 2}, {"&H", 0, 7}, {"&I", 0, 5},
    {"&J", 0, 1}, {"&K", 0, 6}, {"&L", 0, 1}, {"&M", 0, 5}, {"&N", 0, 20}, {"&P", 0, 3}, {"&Q", 0, 9},
    {"&R", 0, 2}, {"&S", 0, 1}, {"&T", 0, 8}, {"&X", 0, 2}, {"&Y", 0, 1},
    {"\\A", 0, 3}, {"\\B", 0, 9}, {"\\C", 0, 2}, {"\\G", 0, 1}, {"\\J", 0, 1}, {"\\K", 0, 5},
    {"\\N", 0, 7}, {"\\Q", 0, 3}, {"\\T", 0, 90}, {"\\V", 0, 2}, {"\\X", 0, 1},
    {"%C", 0, 3}, {"%E", 0, 2},
};

struct Modulation {
    const char* name;
    int speed;
};

constexpr Modulation kModulations[] = {
    {"B103", 300}, {"V21", 300}, {"B212", 1200}, {"V22", 1200}, {"V23C", 1200},
    {"V22B", 2400}, {"V32", 9600}, {"V32B", 14400}, {"V34", 33600},
};

// Numeric CONNECT codes of the speeds; any other speed gives plain 1.
int ConnectCode(int speed)
{
    switch (speed) {
    case 1200: return 5;
    case 2400: return 10;
    case 4800: return 11;
    case 9600: return 12;
    case 14400: return 13;
    case 19200: return 14;
    case 33600: return 15;
    default: return 1;
    }
}

const char* ResultWord(HayesResult r)
{
    switch (r) {
    case HayesResult::Ok: return "OK";
    case HayesResult::Connect: return "CONNECT";
    case HayesResult::Ring: return "RING";
    case HayesResult::NoCarrier: return "NO CARRIER";
    case HayesResult::Error: return "ERROR";
    case HayesResult::NoDialtone: return "NO DIALTONE";
    case HayesResult::Busy: return "BUSY";
    case HayesResult::NoAnswer: return "NO ANSWER";
    }
    return "ERROR";
}

// Takes a whole number from 0 up; empty text, a sign of minus or stray characters give false. The
// target is overwritten even then, so a caller must drop it on false.
bool ToNumber(const QByteArray& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 0;
}

} // namespace

HayesProfile::HayesProfile()
{
    s[2] = 43;  // escape character '+'
    s[3] = 13;  // end of a command line
    s[4] = 10;  // line feed of the results
    s[5] = 8;   // backspace
    s[6] = 2;   // wait before blind dialling, s
    s[7] = 50;  // wait for the carrier, s
    s[8] = 2;   // comma pause, s
    s[9] = 6;   // carrier detect time, 1/10 s
    s[10] = 14; // lost-carrier delay, 1/10 s
    s[11] = 95; // tone duration, ms
    s[12] = 50; // escape guard time, 1/50 s
}

bool HayesProfile::Set(const QByteArray& name, int value)
{
    // Names are compared exactly, so the caller passes them in upper case with their prefix, as in
    // "&D". A name in the table without a field of its own lands in kept.
    for (const Range& r : kRanges) {
        if (name != r.name) continue;
        if (value < r.low || value > r.high) return false;
        if (name == "E") echo = value;
        else if (name == "V") verbose = value;
        else if (name == "Q") quiet = value;
        else if (name == "X") x = value;
        else if (name == "M") speaker = value;
        else if (name == "L") volume = value;
        else if (name == "&C") dcdMode = value;
        else if (name == "&D") dtrMode = value;
        else kept[name] = value;
        return true;
    }
    return false;
}

bool HayesProfile::SetRegister(int index, int value)
{
    if (index < 0 || index > 255 || value < 0 || value > 255) return false;
    // S3, S4 and S5 hold characters used on the line and stay within 7 bits; the other registers
    // take a full byte.
    if ((index == 3 || index == 4 || index == 5) && value > 127) return false;
    s[size_t(index)] = uint8_t(value);
    sWritten[size_t(index)] = true;
    return true;
}

bool HayesProfile::SetModulation(const QByteArray& args)
{
    const QList<QByteArray> parts = args.toUpper().split(',');
    const Modulation* m = nullptr;
    for (const Modulation& k : kModulations)
        if (parts[0] == k.name) m = &k;
    if (!m || parts.size() > 4) return false;
    int automode = 1, low = 0, high = 0;
    if (parts.size() > 1 && (!ToNumber(parts[1], &automode) || automode > 1)) return false;
    if (parts.size() > 2 && !ToNumber(parts[2], &low)) return false;
    if (parts.size() > 3 && !ToNumber(parts[3], &high)) return false;
    // A maximum of 0, given or left out, means no upper limit, so the two bounds are compared only
    // when one is set.
    if (high > 0 && low > high) return false;
    modulation = args.toUpper();
    // The modulation's own speed caps the requested maximum: "V32B,1,300,9600" gives 9600, while
    // "V32B,1,300,33600" gives 14400.
    carrier = high > 0 ? std::min(high, m->speed) : m->speed;
    return true;
}

QByteArray HayesProfile::Listing() const
{
    QByteArray t = QByteArrayLiteral("E%1 L%2 M%3 Q%4 V%5 X%6 &C%7 &D%8");
    t = QString::fromLatin1(t).arg(echo).arg(volume).arg(speaker).arg(quiet).arg(verbose).arg(x)
            .arg(dcdMode).arg(dtrMode).toLatin1();
    // Kept commands follow in the map's name order, and just those that were set at least once
    // appear.
    for (const auto& [name, value] : kept) t += ' ' + name + QByteArray::number(value);
    t += "\r\n";
    for (int i = 0; i <= 12; ++i) t += (i ? " S" : "S") + QByteArray::number(i) + ':' + QByteArray::number(s[size_t(i)]);
    return t;
}

QByteArray HayesResultText(const HayesProfile& p, HayesResult r, int speed)
{
    if (p.quiet) return {};
    const char cr = char(p.s[3]), lf = char(p.s[4]);
    const bool withSpeed = r == HayesResult::Connect && p.x >= 1 && speed > 0;
    if (!p.verbose) {
        // At 2400 with X1 or higher the numeric form is "10" and the word form "CONNECT 2400";
        // under X0 they are "1" and "CONNECT". Other results use their enum value, so those values
        // are part of the line format.
        const int code = withSpeed ? ConnectCode(speed) : int(r);
        return QByteArray::number(code) + cr;
    }
    QByteArray word = ResultWord(r);
    if (withSpeed) word += ' ' + QByteArray::number(speed);
    // The empty QByteArray must come first: cr + lf on their own would add two characters as
    // numbers.
    return QByteArray() + cr + lf + word + cr + lf;
}

QByteArray HayesInfoText(const HayesProfile& p, const QByteArray& text)
{
    const char cr = char(p.s[3]), lf = char(p.s[4]);
    return p.verbose ? QByteArray() + cr + lf + text + cr + lf : text + cr + lf;
}

} // namespace zel::sim
