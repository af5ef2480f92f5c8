#include "events/event_printout.h"

#include "core/file_errors.h"
#include "core/my_tools.h"
#include "core/string_table.h"
#include "events/event_strings.h"
#include "events/event_texts.h"
#include "platform/private_files.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>

namespace zel {

namespace {

constexpr int kLineWidth = 117;

QFont Font(const char* family, int points, bool bold)
{
    QFont f(QString::fromLatin1(family), points, bold ? QFont::Bold : QFont::Normal);
    if (qstrcmp(family, "Courier New") == 0) f.setStyleHint(QFont::TypeWriter);
    else f.setStyleHint(QFont::SansSerif);
    return f;
}

// Courier New 10 bold, one point smaller while a line of 117 characters is
// wider than the body.
QFont LineFont(const QPaintDevice& device, int bodyWidth, QChar fill)
{
    QFont f = Font("Courier New", 10, true);
    const QString probe(kLineWidth, fill);
    while (f.pointSize() > 1 && QFontMetrics(f, &device).horizontalAdvance(probe) > bodyWidth)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

// Text with its top-left corner at (x, y), as the page layout gives positions.
void TextAt(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(x, y + QFontMetrics(p.font(), p.device()).ascent(), text);
}

bool Stop(const EventPrintSetup& s, int index, int end)
{
    if (index >= end) return true;
    return s.range == EventPrintRange::Selection && index > s.lastSelected;
}

} // namespace

QString EventPrintLine(const EventRecordList& list, int i)
{
    QString text = EventTextForPanel(list[size_t(i)].event.data());
    if (text.size() > 12) text[12] = u' ';
    QString line = QString::number(i + 1).rightJustified(4, u' ') + u' ' + text;
    PadRight(line, 118);
    return line;
}

QString EventColumnHeaderLine()
{
    QString h = LoadStr(evstr::kHeader) + LoadStr(evstr::kDetails);
    PadRight(h, kLineWidth);
    return h;
}

QString EventPrintEndLine() { return QString(45, u' ') + LoadStr(evstr::kEndMark); }

QString PrintDateTimeText(const QDateTime& t) { return ProgramLocale().toString(t, QLocale::ShortFormat); }

int EventPrintFirstIndex(const EventPrintSetup& s)
{
    return s.range == EventPrintRange::Selection ? std::max(0, s.firstSelected) : 0;
}

int EventPrintEndIndex(const EventPrintSetup& s)
{
    const int count = s.list ? int(s.list->size()) : 0;
    if (s.range == EventPrintRange::Pages && s.pages < s.pageLimit)
        return std::min(count, s.pages * s.linesPerPage);
    return count;
}

QRect EventPageBody(const QPaintDevice& dev)
{
    const int hB = QFontMetrics(Font("Arial", 10, true), &dev).height();
    const int hN = QFontMetrics(Font("Arial", 10, false), &dev).height();
    const int L = 10, T = 15, R = dev.width() - 20, B = dev.height() - 45;
    QRect body;
    body.setTop(T + 4 * hN + hB + 4);
    body.setLeft(L + 4);
    body.setRight(R);
    body.setBottom(B - hN - 3);
    return body;
}

QRect EventPageFrame(QPainter& p, const EventPageHeader& h, bool draw)
{
    QPaintDevice* dev = p.device();
    const QRect body = EventPageBody(*dev);
    if (!draw) return body;
    const int hB = QFontMetrics(Font("Arial", 10, true), dev).height();
    const int hN = QFontMetrics(Font("Arial", 10, false), dev).height();
    const int L = 10, T = 15, R = dev->width() - 20, B = dev->height() - 45;

    p.save();
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine));
    p.setFont(Font("Arial", 8, false));
    TextAt(p, 13, 18, LoadStr(evstr::kAlarmSystem));
    p.setFont(Font("Arial", 7, false));
    TextAt(p, 13, 18 + hN, h.versionText);

    for (int y : {T + hN + hB, T + 3 * hN + hB - 6, T + 4 * hN + hB}) p.drawLine(L, y, R, y);
    p.drawLine(L, B - hN - 2, R, B - hN - 2);

    QFont f = Font("Arial", 10, true);
    p.setFont(f);
    const QString when = PrintDateTimeText(h.printedAt);
    const int w = QFontMetrics(f, dev).horizontalAdvance(when);
    TextAt(p, R - w - 10, T + hN - 4, when);

    while (f.pointSize() > 1 && QFontMetrics(f, dev).horizontalAdvance(h.description) > R - L)
        f.setPointSize(f.pointSize() - 1);
    p.setFont(f);
    TextAt(p, ((R - L) - QFontMetrics(f, dev).horizontalAdvance(h.description)) / 2, T + 2 * hN + hB / 2, h.description);

    f.setPointSize(10);
    p.setFont(f);
    const int nameWidth = QFontMetrics(f, dev).horizontalAdvance(h.dataSetName);
    TextAt(p, L + std::max(0, (R - w - 20 - L) / 2 - nameWidth / 2), T + hN / 2, h.dataSetName);
    p.drawLine(R - w - 20, T, R - w - 20, T + 2 * hN);

    p.setFont(Font("Arial", 8, false));
    TextAt(p, R - w - 7, 18, LoadStr(evstr::kPrintDate));
    const QString page = LoadStr(evstr::kPage) + QString::number(h.pageNumber);
    TextAt(p, L + (R - L) / 2 - QFontMetrics(p.font(), dev).horizontalAdvance(page) / 2, B - hN + 3, page);

    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(L, T), QPoint(R, B)));
    p.restore();
    return body;
}

PageMeasure::PageMeasure(const QPaintDevice& d)
{
    const auto put = [this](PaintDeviceMetric m, int v) { values_[size_t(m)] = v; };
    put(PdmWidth, d.width());
    put(PdmHeight, d.height());
    put(PdmWidthMM, d.widthMM());
    put(PdmHeightMM, d.heightMM());
    put(PdmNumColors, d.colorCount());
    put(PdmDepth, d.depth());
    put(PdmDpiX, d.logicalDpiX());
    put(PdmDpiY, d.logicalDpiY());
    put(PdmPhysicalDpiX, d.physicalDpiX());
    put(PdmPhysicalDpiY, d.physicalDpiY());
    put(PdmDevicePixelRatio, int(d.devicePixelRatio()));
    put(PdmDevicePixelRatioScaled, int(d.devicePixelRatio() * devicePixelRatioFScale()));
}

int PageMeasure::metric(PaintDeviceMetric m) const
{
    const size_t i = size_t(m);
    return i < values_.size() ? values_[i] : 0;
}

EventPageCount MeasureEventPages(const QPaintDevice& device, int count)
{
    // Measured on the page's metrics alone: no painter is opened on the
    // printer, which would start a job and keep its settings from changing.
    const PageMeasure page(device);
    const QRect body = EventPageBody(page);
    const QFont f = LineFont(page, body.width(), u'.');
    EventPageCount c;
    c.linesPerPage = std::max(1, body.height() / (QFontMetrics(f, &page).height() + 4));
    c.pageCount = (count + 1 + c.linesPerPage - 1) / c.linesPerPage;
    return c;
}

bool PrintEventList(QPrinter& printer, const EventPrintSetup& s, QString* error)
{
    printer.setDocName(LoadStr(evstr::kJobTitle));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = LoadStr(evstr::kPrintFailed);
        return false;
    }
    static const EventRecordList none;
    const EventRecordList& list = s.list ? *s.list : none;
    EventPageHeader header{s.dataSetName, s.description, s.versionText, s.printedAt, 1};
    const int end = EventPrintEndIndex(s);
    int index = EventPrintFirstIndex(s);
    for (;;) {
        const QRect body = EventPageFrame(p, header, true);
        const QFont f = LineFont(printer, body.width(), u'_');
        p.setFont(f);
        p.setPen(Qt::black);
        const int lineHeight = QFontMetrics(f, &printer).height() + 4;
        const int lines = std::max(1, body.height() / lineHeight);
        TextAt(p, body.left(), body.top() - lineHeight - 4, EventColumnHeaderLine());
        bool finished = false;
        for (int k = 0; k < lines; ++k) {
            const int y = body.top() + k * lineHeight;
            if (Stop(s, index + k, end)) {
                TextAt(p, body.left(), y, EventPrintEndLine());
                finished = true;
                break;
            }
            TextAt(p, body.left(), y, EventPrintLine(list, index + k));
        }
        index += lines;
        if (finished) break;
        // A selection and the whole list are printed to their end marker;
        // "Stron:" stops after the chosen number of pages.
        if (s.range == EventPrintRange::Pages && header.pageNumber >= s.pages) break;
        if (!printer.newPage()) {
            p.end();
            if (error) *error = LoadStr(evstr::kPrintFailed);
            return false;
        }
        ++header.pageNumber;
    }
    if (!p.end() || printer.printerState() == QPrinter::Error) {
        if (error) *error = LoadStr(evstr::kPrintFailed);
        return false;
    }
    return true;
}

QStringList EventTextFileLines(const EventPrintSetup& s)
{
    static const EventRecordList none;
    const EventRecordList& list = s.list ? *s.list : none;
    QStringList out;
    out << LoadStr(evstr::kFileTitle) + s.dataSetName + QStringLiteral("  (") + s.versionText + u')';
    out << s.description;
    out << LoadStr(evstr::kFileDate) + PrintDateTimeText(s.printedAt);
    out << QString();
    out << EventColumnHeaderLine();
    out << QString(kLineWidth, u'-');
    const int end = EventPrintEndIndex(s);
    for (int i = EventPrintFirstIndex(s); !Stop(s, i, end); ++i) out << EventPrintLine(list, i);
    out << LoadStr(evstr::kEndMark);
    return out;
}

bool WriteEventTextFile(const QString& path, const QStringList& lines, QString* error)
{
    // A text file of this platform: UTF-8 with LF line ends, as a Linux
    // text editor reads it (the panel's Windows-1250 names are characters
    // by now).
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toUtf8() + '\n';
    int e = 0;
    if (WritePrivateFile(path, bytes, &e)) return true;
    if (error) *error = FileErrorReason(e, path);
    return false;
}

} // namespace zel
