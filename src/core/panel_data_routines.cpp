/*
 * Reorders and decodes raw panel data and appends lines to the text logs. Most routines here
 * depend on their arguments alone; IsGsmModuleData reads the global PanelType instead. The log
 * routines share g_logFolder, which AppendLogLine consults through LogFolder for each relative
 * name, so a new folder affects later lines only.
 */
#include "core/panel_data_routines.h"

#include "core/globals.h"
#include "core/my_tools.h"
#include "platform/folders.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace zel {

EventRing EventBuffer{};

namespace {

QString g_logFolder;

// The four record bytes alone decide; the slot's words at kEventWordsOffset are not looked at.
bool SlotEmpty(const EventRing& ring, int slot)
{
    const uint8_t* r = ring.data() + slot * kEventRecordSize;
    return r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0;
}

} // namespace

bool UnrollEventRing(const EventRing& raw, EventRing& out)
{
    int newest = -1;
    for (int n = 0; n < kEventSlots; ++n) {
        // The modulo makes slot 0 the neighbour of slot 255. With records in 250..255 and 0..9 and
        // slot 10 empty, slot 9 is the newest. The first such slot from 0 upwards wins.
        if (!SlotEmpty(raw, n) && SlotEmpty(raw, (n + 1) % kEventSlots)) {
            newest = n;
            break;
        }
    }
    if (newest < 0) return false;
    EventRing ordered{};
    int n = newest;
    for (int d = 0; d < kEventSlots; ++d) {
        std::memcpy(ordered.data() + d * kEventRecordSize, raw.data() + n * kEventRecordSize, kEventRecordSize);
        std::memcpy(ordered.data() + kEventWordsOffset + d * kEventWordsSize,
                    raw.data() + kEventWordsOffset + n * kEventWordsSize, kEventWordsSize);
        // Steps back in time and wraps: newest 1 is followed by 0, 255, 254. Empty slots are
        // copied too, so all 256 positions are filled.
        n = n == 0 ? kEventSlots - 1 : n - 1;
    }
    out = ordered; // the raw ring and the output may be one buffer
    return true;
}

bool SameEventRecord(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kEventRecordSize) == 0; }

QString StateName(uint8_t state)
{
    static const char* const kNames[] = {
        "stop_",  "odczyt_",       "zapis_",        "zda_odczyt_",       "zda_kas_",      "online_",
        "LCDrd_", "LCDwr_",        "modem_",        "modem_ready_",      "modem_odczyt_", "modem_zapis_",
        "modem_zda_odczyt_",       "modem_online_",
    };
    const uint8_t s = state & 0x7F;
    if (s < std::size(kNames)) return QString::fromLatin1(kNames[s]);
    if (s == 15) return QStringLiteral("Start RS dla Dax");
    return QStringLiteral("???");
}

QString DialString(const QString& digits)
{
    QString r;
    r.reserve(digits.size() * 3);
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'W' || (u >= u'0' && u <= u'9'))
            r += c;
        else if (u == u'D')
            r += u'W';
        else if (u == u'E')
            r += u',';
        else if (u == u'F')
            r += QStringLiteral(",,,");
    }
    return r;
}

bool HasVisibleText(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 32; });
}

uint16_t FileImagePanelType(const uint8_t* image, int size)
{
    if (!image || size < kImagePanelDataOffset + 6) return 255;
    const uint8_t* h = image + kImagePanelDataOffset;
    auto digits = [](uint8_t a, uint8_t b) { return QString(QChar(Cp1250ToChar(a))) + QChar(Cp1250ToChar(b)); };
    if (std::memcmp(h, "VER.", 4) == 0) {
        // The two characters are read as hexadecimal: "VER.0F" gives 15 and "VER.64" gives 100.
        const uint32_t v = HexValue(digits(h[4], h[5]));
        if ((v >= 2 && v <= 15) || v == 98 || v == 100) return uint16_t(v);
        return 255;
    }
    // The digit follows a fixed 5 and the pair is read as hexadecimal, so 3 gives 0x53, that is
    // 83.
    if (std::memcmp(h, "Zolv", 4) == 0) return uint16_t(HexValue(u'5' + QString(Cp1250ToChar(h[5]))));
    return 255;
}

uint16_t FileImagePanelType(const QByteArray& image)
{
    return FileImagePanelType(reinterpret_cast<const uint8_t*>(image.constData()), int(image.size()));
}

bool IsGsmModuleData() { return PanelType == 244; }

uint8_t SwapNibbles(uint8_t b) { return uint8_t((b << 4) | (b >> 4)); }

QString SwappedHexText(uint32_t value)
{
    QString h = HexText(value);
    // The bound i + 1 keeps the exchange inside the text; an odd last digit would stay in place.
    for (qsizetype i = 0; i + 1 < h.size(); i += 2) {
        const QChar t = h[i];
        h[i] = h[i + 1];
        h[i + 1] = t;
    }
    return h;
}

void SetLogFolder(const QString& folder) { g_logFolder = folder; }

QString LogFolder() { return g_logFolder.isEmpty() ? DefaultDataFolder() : g_logFolder; }

bool AppendLogLine(const QString& fileName, const QString& line)
{
    const QString path = QFileInfo(fileName).isAbsolute() ? fileName : LogFolder() + u'/' + fileName;
    // Opening a file does not create its directory, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Append)) return false;
    f.write(UnicodeToCp1250(line) + "\r\n"); // a failed write is not reported
    f.close();
    return true;
}

} // namespace zel
