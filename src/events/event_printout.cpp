/*
 * Turns a range of event records into framed printer pages or text lines. EventPrintFirstIndex,
 * EventPrintEndIndex and Stop fix the range for both outputs, and EventPrintLine makes each row.
 * MeasureEventPages works out the lines per page beforehand from bare metrics; PrintEventList
 * repeats the same arithmetic on the real printer, so a change to the line height must be made in
 * both. For each page it calls EventPageFrame for the border and header, then fills the returned
 * body until the end marker or the chosen page number is reached.
 */
#include "events/event_printout.h"

#include "core/file_errors.h"
#include "core/grid_print_layout.h"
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
    // The hint guides the substitute when the family is not installed: the columns need another
    // fixed-pitch font to line up.
    if (qstrcmp(family, "Courier New") == 0) f.setStyleHint(QFont::TypeWriter);
    else f.setStyleHint(QFont::SansSerif);
    return f;
}

// Courier New 10 bold, one point smaller while a line of 117 characters is
// wider than the body.
QFont LineFont(const QPaintDevice& device, int bodyWidth, QChar fill)
{
    QFont f = Font("Courier New", 10, true);
    // In a fixed-pitch font the '.' of MeasureEventPages and the '_' of PrintEventList are equally
    // wide and lead to the same size.
    const QString probe(kLineWidth, fill);
    // Measured against the device, as widths in printer dots differ from screen ones. At 1 point
    // the loop ends even if the line is still too wide.
    while (f.pointSize() > 1 && QFontMetrics(f, &device).horizontalAdvance(probe) > bodyWidth)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

// The page's border.
QRect PageFrame(const QPaintDevice& dev)
{
    // EventPageBody and EventPageFrame repeat these margins as L, T, R and B and must follow a
    // change here.
    return QRect(QPoint(10, 15), QPoint(dev.width() - 20, dev.height() - 45));
}

QString TrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n);
}

// The font of `base` made smaller while `text` is wider than `room`.
QFont Fitting(const QPaintDevice& dev, QFont f, const QString& text, int room)
{
    while (f.pointSize() > 1 && QFontMetrics(f, &dev).horizontalAdvance(text) > room)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

bool Stop(const EventPrintSetup& s, int index, int end)
{
    if (index >= end) return true;
    // EventPrintEndIndex returns the list size for a selection, so its last row is checked here:
    // for rows 3 to 7 index 8 stops.
    return s.range == EventPrintRange::Selection && index > s.lastSelected;
}

} // namespace

QString EventPrintLine(const EventRecordList& list, int i)
{
    QString text = EventTextForPanel(list[size_t(i)].event.data());
    if (text.size() > 12) text[12] = u' ';
    // Index 6 is numbered 7 after three blanks. From 10000 on the number takes five places and
    // moves the text one column right.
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
    // At the page limit the whole list is meant, however full the last page is. Below it, 2 pages
    // of 39 lines end before index 78, or at the list's end if that comes first.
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
    // Starts 4 units under the lowest header line and ends just above the footer line. On a page
    // 1000 high with both font heights 16 the top is 15 + 64 + 16 + 4 = 99 and the bottom 955 - 16
    // - 3 = 936, which makes 838 units.
    body.setTop(T + 4 * hN + hB + 4);
    body.setLeft(L + 4);
    body.setRight(R);
    body.setBottom(B - hN - 3);
    return body;
}

QRect EventPageFrame(QPainter& p, const EventPageHeader& h, bool draw)
{
    // The painter must already be active, as its device is dereferenced here.
    QPaintDevice* dev = p.device();
    const QRect body = EventPageBody(*dev);
    if (!draw) return body;
    const int hB = QFontMetrics(Font("Arial", 10, true), dev).height();
    const int hN = QFontMetrics(Font("Arial", 10, false), dev).height();
    const int L = 10, T = 15, R = dev->width() - 20, B = dev->height() - 45;
    const QRect frame = PageFrame(*dev);
    const int page = h.pageNumber;

    p.save();
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine));
    // The date field holds the date and its label; the date has a blank on
    // each side, as in the tables' header box, so that it keeps clear of the
    // frame at any printer's resolution.
    QFont f = Font("Arial", 10, true);
    const QString when = u' ' + PrintDateTimeText(h.printedAt) + u' ';
    const int dateWidth = QFontMetrics(f, dev).horizontalAdvance(when);
    const QString dateLabel = LoadStr(evstr::kPrintDate);
    const int w = std::max(dateWidth, QFontMetrics(Font("Arial", 8, false), dev).horizontalAdvance(dateLabel) - 3);
    // The date field follows the wider of the date and its label. With R at 980 and w at 150 the
    // split falls at 810, and the name field gets the rest.
    const int split = R - w - 20;
    const QRect nameField(QPoint(L, T), QPoint(split, T + hN + hB));
    const QRect dateField(QPoint(split, T), QPoint(R, T + hN + hB));
    const QRect descriptionBand(QPoint(L, T + hN + hB), QPoint(R, T + 3 * hN + hB - 6));
    const QRect footer(QPoint(L, B - hN - 2), QPoint(R, B));

    p.setFont(Fitting(*dev, Font("Arial", 8, false), LoadStr(evstr::kAlarmSystem), split - 13));
    PrintTextAt(p, 13, 18, LoadStr(evstr::kAlarmSystem), page, nameField, frame);
    int captionEnd = 13 + p.fontMetrics().horizontalAdvance(LoadStr(evstr::kAlarmSystem));
    p.setFont(Fitting(*dev, Font("Arial", 7, false), h.versionText, split - 13));
    PrintTextAt(p, 13, 18 + hN, h.versionText, page, nameField, frame);
    // The wider of the two captions counts, each measured in the font it was drawn with; the data
    // set name starts to the right of it.
    captionEnd = std::max(captionEnd, 13 + p.fontMetrics().horizontalAdvance(h.versionText));

    for (int y : {T + hN + hB, T + 3 * hN + hB - 6, T + 4 * hN + hB}) p.drawLine(L, y, R, y);
    p.drawLine(L, B - hN - 2, R, B - hN - 2);

    p.setFont(f);
    PrintTextAt(p, R - dateWidth - 10, T + hN - 4, when, page, dateField, frame);

    f = Fitting(*dev, f, h.description, R - L - 8);
    p.setFont(f);
    PrintTextAt(p, std::max(L + 4, ((R - L) - QFontMetrics(f, dev).horizontalAdvance(h.description)) / 2),
                T + 2 * hN + hB / 2, h.description, page, descriptionBand, frame);

    // The data set's name centred in its field, smaller when it would not
    // fit; it stands as high as the caption and the version on its left and
    // keeps clear of them.
    const int nameLeft = captionEnd + QFontMetrics(Font("Arial", 10, true), dev).horizontalAdvance(u' ');
    const QString name = FitHeaderText(p, Font("Arial", 10, true), h.dataSetName, split - 4 - nameLeft);
    const int nameWidth = p.fontMetrics().horizontalAdvance(name);
    // Centred in its field, then pushed clear of the captions: with split 810, nameLeft 300 and
    // width 300 the centre gives 260, so 300 is used. The inner max keeps the upper bound from
    // falling below the lower one, for which std::clamp is undefined.
    PrintTextAt(p, std::clamp(L + (split - L) / 2 - nameWidth / 2, nameLeft, std::max(nameLeft, split - 4 - nameWidth)),
                T + hN / 2, name, page, nameField, frame);
    p.drawLine(split, T, split, T + 2 * hN);

    p.setFont(Font("Arial", 8, false));
    PrintTextAt(p, R - w - 7, 18, dateLabel, page, dateField, frame);
    const QString pageText = LoadStr(evstr::kPage) + QString::number(h.pageNumber);
    PrintTextAt(p, L + (R - L) / 2 - QFontMetrics(p.font(), dev).horizontalAdvance(pageText) / 2, B - hN + 3, pageText,
                page, footer, frame);

    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.restore();
    return body;
}

PageMeasure::PageMeasure(const QPaintDevice& d)
{
    // The index is not checked, so the array must stay larger than the highest metric stored here.
    // The source device itself is not kept.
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
    // A line is the font height plus 4, as in PrintEventList. Body 838 and font height 17 give 838
    // / 21 = 39 lines; the minimum of 1 prevents a division by zero below.
    c.linesPerPage = std::max(1, body.height() / (QFontMetrics(f, &page).height() + 4));
    // Rounds up with the end marker counted as a line. At 39 lines per page, 39 events give 78 /
    // 39 = 2 pages, the second for the marker alone, and an empty list still gives 1.
    c.pageCount = (count + 1 + c.linesPerPage - 1) / c.linesPerPage;
    return c;
}

bool PrintEventList(QPrinter& printer, const EventPrintSetup& s, QString* error)
{
    // Set before begin, which starts the job under this name.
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
        const QRect frame = PageFrame(printer);
        const int hB = QFontMetrics(Font("Arial", 10, true), &printer).height();
        const int hN = QFontMetrics(Font("Arial", 10, false), &printer).height();
        const QRect headingBand(QPoint(frame.left(), frame.top() + 3 * hN + hB - 6),
                                QPoint(frame.right(), frame.top() + 4 * hN + hB));
        // A line wider than the body (a long description) in a smaller size
        // of its font, on its own line still.
        auto line = [&](int y, const QString& text, const QRect& room) {
            const QString ink = TrimRight(text);
            const int width = QFontMetrics(f, &printer).horizontalAdvance(ink);
            // A text 1000 wide in a body of 900 goes from 10 points to 8.91; the factor 0.99
            // leaves a small margin.
            QFont lineFont = f;
            if (width > body.width())
                lineFont.setPointSizeF(f.pointSizeF() * body.width() / width * 0.99);
            p.setFont(lineFont);
            PrintTextAt(p, body.left(), y, ink, header.pageNumber, room, frame);
        };
        line(body.top() - lineHeight - 4, EventColumnHeaderLine(), headingBand);
        bool finished = false;
        for (int k = 0; k < lines; ++k) {
            const int y = body.top() + k * lineHeight;
            const QRect room(QPoint(body.left(), y), QPoint(body.right(), y + lineHeight));
            // The marker takes a line slot. When the events fill the last page exactly, one more
            // page follows with the marker at its top.
            if (Stop(s, index + k, end)) {
                line(y, EventPrintEndLine(), room);
                finished = true;
                break;
            }
            line(y, EventPrintLine(list, index + k), room);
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
    // Ended explicitly, because the painter's destructor could not report a job that fails on
    // closing.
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
    // Written for a smaller number of pages too, where the printout stops without a marker.
    out << LoadStr(evstr::kEndMark);
    return out;
}

bool WriteEventTextFile(const QString& path, const QStringList& lines, QString* error)
{
    // A text file of this platform: UTF-8 with LF line ends, as a Linux
    // text editor reads it (the panel's Windows-1250 names are characters
    // by now).
    QByteArray bytes;
    // The last line ends with LF as well.
    for (const QString& l : lines) bytes += l.toUtf8() + '\n';
    int e = 0;
    if (WritePrivateFile(path, bytes, &e)) return true;
    if (error) *error = FileErrorReason(e, path);
    return false;
}

} // namespace zel
