#pragma once
// The event printout: the event list as framed printer pages (a printer or
// a PDF file) or as a text file with the same lines. Lines are made one at
// a time from the records.
#include "events/event_files.h"

#include <QDateTime>
#include <QPaintDevice>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>

class QPainter;
class QPrinter;

namespace zel {

enum class EventPrintRange { All, Pages, Selection };

struct EventPrintSetup {
    const EventRecordList* list = nullptr;
    // List indices of the first and last selected grid rows.
    int firstSelected = 0;
    int lastSelected = 0;
    QString dataSetName;  // the open data file's name without folder and extension
    QString description;  // the event list's caption
    QString versionText;  // the panel version text of the status bar
    EventPrintRange range = EventPrintRange::All;
    int pages = 1;        // "Stron:" value
    int pageLimit = 1;    // its upper limit (the page count)
    int linesPerPage = 1; // as measured for the printer
    QDateTime printedAt = QDateTime::currentDateTime();
};

// Line i of the list: number, date, time, description (the category letter
// blanked), padded to 118 characters.
QString EventPrintLine(const EventRecordList& list, int i);
QString EventColumnHeaderLine();
// The end marker as the printer writes it (45 blanks in front).
QString EventPrintEndLine();
// Date and time in the system's format.
QString PrintDateTimeText(const QDateTime& t);

// First list index printed and the index before which the range ends.
int EventPrintFirstIndex(const EventPrintSetup& s);
int EventPrintEndIndex(const EventPrintSetup& s);

// The page frame with its header and footer on the painter's device; returns
// the body rectangle for the event lines. With draw false it only measures.
struct EventPageHeader {
    QString dataSetName, description, versionText;
    QDateTime printedAt;
    int pageNumber = 1;
};
QRect EventPageFrame(QPainter& painter, const EventPageHeader& header, bool draw);

// The body rectangle of a page of that device (what EventPageFrame returns).
QRect EventPageBody(const QPaintDevice& device);

// A device that has another device's page metrics (size, resolution) and
// nothing to paint on: pages are measured on it.
class PageMeasure : public QPaintDevice {
public:
    explicit PageMeasure(const QPaintDevice& device);
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    std::array<int, 16> values_{};
};

// Lines per page and page count of a list of `count` events on a device
// (the extra line is the end marker). Only the device's metrics are read.
struct EventPageCount {
    int linesPerPage = 1;
    int pageCount = 1;
};
EventPageCount MeasureEventPages(const QPaintDevice& device, int count);

// Prints on the printer (or into its PDF file). False with a reason when the
// job could not be done.
bool PrintEventList(QPrinter& printer, const EventPrintSetup& setup, QString* error);

// The text file's lines; and writing them (UTF-8, LF line ends)
// through a temporary file. False with a reason when the file could not be written.
QStringList EventTextFileLines(const EventPrintSetup& setup);
bool WriteEventTextFile(const QString& path, const QStringList& lines, QString* error);

} // namespace zel
