// Builds the new-data-set templates from their readable sources.
//
//   gen_templates <format profile> <sources folder> <output folder>
//
// A source is a text file of directives, one a line ("#" starts a comment):
//   file <name>            the template's file name (required)
//   header <six chars>     the first six characters of the panel image
//   zolversion <d.dd>      the Zol version text
//   moduletag <text>       the module tag (at most 7 characters)
//   info <text>            one line of the information text (CR LF after it)
//   panel <hex offset> <hex byte> ...   bytes of the panel image
//   fill <hex offset> <hex count> <hex byte>   `count` equal bytes of the panel image
//   lcd <block> <hex offset> <text>     text bytes (Windows-1250) in a keypad image
// The reference copy equals the image (a new data set shows no changes).
// Templates are packed under the data files' fixed fallback key, so they
// open whatever the main user's password is.
#include "core/data_files.h"
#include "core/data_file_fields.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/record_scrambler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>

using namespace zel;

namespace {

bool Fail(const QString& where, int line, const QString& why)
{
    std::fprintf(stderr, "%s:%d: %s\n", qPrintable(where), line, qPrintable(why));
    return false;
}

bool ParseHex(const QString& text, int& value, int max)
{
    bool ok = false;
    value = text.toInt(&ok, 16);
    return ok && value >= 0 && value <= max;
}

bool BuildTemplate(const QString& sourcePath, QString& fileName, DataFileBuffer& image)
{
    QFile f(sourcePath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(sourcePath, 0, QStringLiteral("cannot be read"));
    image.fill(0);
    QByteArray info;
    int lineNo = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int sp = int(line.indexOf(QLatin1Char(' ')));
        const QString word = sp < 0 ? line : line.left(sp);
        const QString rest = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (word == QStringLiteral("file")) {
            fileName = rest;
        } else if (word == QStringLiteral("header")) {
            if (rest.size() != 6)
                return Fail(sourcePath, lineNo, QStringLiteral("a header has six characters"));
            std::memcpy(image.data() + kDfPanelData, rest.toLatin1().constData(), 6);
        } else if (word == QStringLiteral("zolversion")) {
            if (rest.size() != 4 || rest[1] != QLatin1Char('.'))
                return Fail(sourcePath, lineNo, QStringLiteral("a Zol version reads d.dd"));
            SetImageZolVersionText(image.data(), rest);
        } else if (word == QStringLiteral("moduletag")) {
            if (rest.size() > 7)
                return Fail(sourcePath, lineNo, QStringLiteral("a module tag has at most 7 characters"));
            SetImageModuleTag(image.data(), rest);
        } else if (word == QStringLiteral("info")) {
            info += UnicodeToCp1250(rest) + "\r\n";
        } else if (word == QStringLiteral("panel")) {
            const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            int offset = 0;
            if (parts.size() < 2 || !ParseHex(parts[0], offset, kPanelDataSize - 1) ||
                offset + parts.size() - 1 > kPanelDataSize)
                return Fail(sourcePath, lineNo, QStringLiteral("panel <offset> <bytes> inside the image"));
            for (int i = 1; i < parts.size(); ++i) {
                int b = 0;
                if (!ParseHex(parts[i], b, 255))
                    return Fail(sourcePath, lineNo, QStringLiteral("a byte is two hexadecimal digits"));
                image[size_t(kDfPanelData + offset + i - 1)] = uint8_t(b);
            }
        } else if (word == QStringLiteral("fill")) {
            const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            int offset = 0, count = 0, b = 0;
            if (parts.size() != 3 || !ParseHex(parts[0], offset, kPanelDataSize - 1) ||
                !ParseHex(parts[1], count, kPanelDataSize) || offset + count > kPanelDataSize || !ParseHex(parts[2], b, 255))
                return Fail(sourcePath, lineNo, QStringLiteral("fill <offset> <count> <byte> inside the image"));
            std::memset(image.data() + kDfPanelData + offset, b, size_t(count));
        } else if (word == QStringLiteral("lcd")) {
            const QStringList parts = rest.split(QLatin1Char(' '));
            int block = 0, offset = 0;
            if (parts.size() < 3 || !ParseHex(parts[0], block, 3) || !ParseHex(parts[1], offset, kKeypadImageSize - 1))
                return Fail(sourcePath, lineNo, QStringLiteral("lcd <block> <offset> <text>"));
            const QByteArray text = UnicodeToCp1250(parts.mid(2).join(QLatin1Char(' ')));
            if (offset + text.size() > kKeypadImageSize)
                return Fail(sourcePath, lineNo, QStringLiteral("the text runs past the keypad image"));
            std::memcpy(image.data() + kDfLcdData + block * kKeypadImageSize + offset, text.constData(),
                        size_t(text.size()));
        } else {
            return Fail(sourcePath, lineNo, QStringLiteral("unknown directive ") + word);
        }
    }
    if (fileName.isEmpty())
        return Fail(sourcePath, lineNo, QStringLiteral("no file name"));
    if (info.size() > 500)
        return Fail(sourcePath, lineNo, QStringLiteral("the information text is longer than 500 characters"));
    std::memcpy(image.data() + kDfInfoText + 1, info.constData(), size_t(info.size()));
    std::memcpy(image.data() + kDfPanelDataCopy, image.data() + kDfPanelData, kPanelDataSize);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_templates <format profile> <sources folder> <output folder>\n");
        return 2;
    }
    QString why;
    if (!LoadFormatProfile(QString::fromLocal8Bit(argv[1]), &why)) {
        std::fprintf(stderr, "format profile: %s\n", qPrintable(why));
        return 2;
    }
    const QDir sources(QString::fromLocal8Bit(argv[2]));
    const QDir out(QString::fromLocal8Bit(argv[3]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[3]);
        return 2;
    }
    const QStringList files = sources.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no sources in %s\n", argv[2]);
        return 2;
    }
    for (const QString& s : files) {
        QString name;
        DataFileBuffer image;
        if (!BuildTemplate(sources.filePath(s), name, image))
            return 1;
        PackRecord(image.data(), kDataFileSize, Profile().dataFileFallbackKey);
        QSaveFile target(out.filePath(name));
        if (!target.open(QIODevice::WriteOnly) ||
            target.write(reinterpret_cast<const char*>(image.data()), kDataFileSize) != kDataFileSize ||
            !target.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            return 1;
        }
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}
