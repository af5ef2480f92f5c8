// Every printout inside its frame, in each language: the sections of every
// family's printout (Halk, Zol, Dax) printed through the "Wydruki" dialog of
// the main window as one job into a PDF, and the event list printed through
// its print dialog, with the data set holding its longest values (every
// byte of the image and of the keypad data set alike, names of wide
// letters), in Polish and in the English and Russian language modules. The
// layout tells where it put each text: every text lies inside the room it
// was given (its cell, its field of the header box, its line), every room
// inside the page's frame, the frame on the paper.
#include "program_fixture.h"

#include "app/print_section_dialog.h"
#include "core/grid_print_layout.h"
#include "core/grid_printout.h"
#include "core/panel_data_routines.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/definition_files.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "events/event_print_dialog.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

struct Family {
    const char* what;
    int type;
    int zolVersion; // 0: not a Zol
};

const Family kFamilies[] = {
    {"HalkV1", 1, 0},    {"HalkV3", 3, 0},        {"HalkV4", 4, 0},        {"HalkV6", 6, 0},
    {"Zol v1.07", 80, 7}, {"Zol v1.08", 80, 8},   {"Zol v1.09", 80, 9},    {"Dax V2", 98, 0},
    {"Dax V3.04", 100, 0},
};

// Byte values the whole data set is filled with: nothing set, every bit
// set, the largest two-digit BCD values, a wide letter in every name.
const uint8_t kFills[] = {0x00, 0xFF, 0x99, 0x57};

// The longest name a data set can have: a file's name holds 255 bytes, and
// the save writes the data file through a temporary beside it named "." +
// the file's name (the name and ".C04") + ".tmp" + six characters, with a
// suffix of two for the backup's turn (so 17 bytes more than the name). A
// wide letter of one byte.
const QString kLongestName(255 - 17, u'W');

struct PrintoutFrameTest : LanguagesFixture {
    std::vector<PrintedText> printed;

    void SetUp() override
    {
        LanguagesFixture::SetUp();
        SetPrintedTextObserver([this](const PrintedText& t) { printed.push_back(t); });
    }
    void TearDown() override
    {
        SetPrintedTextObserver({});
        SetPrinterSetupHook(nullptr);
        ProgramPrinter()->setOutputFileName(QString());
        for (ServiceWindow* w : {static_cast<ServiceWindow*>(FormDn), static_cast<ServiceWindow*>(FormZol),
                                 static_cast<ServiceWindow*>(FormDax)})
            CloseServiceWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LanguagesFixture::TearDown();
    }

    // Every text printed since the last check lies in its room, no text over
    // another, every room in its page's frame and the frame on the paper;
    // the header's date keeps clear of the frame on its right (half a
    // millimetre at least at the printer's resolution). The number of texts.
    int ExpectInsideTheFrame(const QString& where, const QSize& paper, int dpi)
    {
        SCOPED_TRACE(where.toStdString());
        const QRect sheet(QPoint(0, 0), paper);
        int failures = 0;
        // No text over another text of its page: the texts of each page from
        // the top down, each against those that begin above its bottom.
        std::vector<const PrintedText*> byPlace;
        for (const PrintedText& t : printed) byPlace.push_back(&t);
        std::stable_sort(byPlace.begin(), byPlace.end(), [](const PrintedText* a, const PrintedText* b) {
            return a->page != b->page ? a->page < b->page : a->extent.top() < b->extent.top();
        });
        for (size_t i = 0; i < byPlace.size() && failures <= 10; ++i)
            for (size_t j = i + 1; j < byPlace.size() && byPlace[j]->page == byPlace[i]->page &&
                                   byPlace[j]->extent.top() <= byPlace[i]->extent.bottom();
                 ++j)
                if (byPlace[i]->extent.intersects(byPlace[j]->extent) && ++failures <= 10)
                    ADD_FAILURE() << "page " << byPlace[i]->page << ": \"" << qPrintable(byPlace[i]->text)
                                  << "\" and \"" << qPrintable(byPlace[j]->text) << "\" are printed over each other";
        // The date: the other text of the date label's field.
        const QString dateLabel = LoadStr(kPrintDateText);
        int dates = 0;
        for (const PrintedText& label : printed) {
            if (label.text != dateLabel) continue;
            for (const PrintedText& t : printed)
                if (t.page == label.page && t.room == label.room && t.text != dateLabel && !t.text.trimmed().isEmpty()) {
                    ++dates;
                    EXPECT_GE(t.frame.right() - t.extent.right(), dpi / 50)
                        << "page " << t.page << ": the date \"" << qPrintable(t.text) << "\" touches the frame";
                }
        }
        EXPECT_GT(dates, 0) << "the header's date";
        for (const PrintedText& t : printed) {
            if (failures > 10) break;
            const bool inRoom = t.room.contains(t.extent);
            const bool roomInFrame = t.frame.contains(t.room);
            const bool frameOnPaper = sheet.contains(t.frame);
            if (inRoom && roomInFrame && frameOnPaper) continue;
            ++failures;
            auto r = [](const QRect& q) {
                return QStringLiteral("(%1,%2)-(%3,%4)").arg(q.left()).arg(q.top()).arg(q.right()).arg(q.bottom());
            };
            ADD_FAILURE() << "page " << t.page << ": \"" << qPrintable(t.text) << "\" at " << qPrintable(r(t.extent))
                          << (inRoom ? "" : " runs over its room ") << (inRoom ? "" : qPrintable(r(t.room)))
                          << (roomInFrame ? "" : " in a room over the frame ") << qPrintable(r(t.frame))
                          << (frameOnPaper ? "" : " beyond the paper ") << (frameOnPaper ? "" : qPrintable(r(sheet)));
        }
        const int count = int(printed.size());
        printed.clear();
        return count;
    }

    // The open family's every section through "Wydruki", as one job into a PDF.
    void PrintEverySection(const QString& pdf)
    {
        SetPrinterSetupHook([pdf](QPrinter* p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return true;
        });
        for (QCheckBox* c : {FormPrn->CheckBox1, FormPrn->CheckBox2, FormPrn->CheckBox3, FormPrn->CheckBox4,
                             FormPrn->CheckBox7, FormPrn->CheckBox8})
            c->setChecked(true);
        QTimer::singleShot(0, [] {
            if (FormPrn->isVisible()) FormPrn->BitBtn2->click();
        });
        PopupMenuPrnPopup();
        Wybr1Click();
        SetPrinterSetupHook(nullptr);
    }

    // A new data set of the family filled with `fill`, in its editor.
    bool Open(const Family& f, uint8_t fill)
    {
        for (ServiceWindow* w : {static_cast<ServiceWindow*>(FormDn), static_cast<ServiceWindow*>(FormZol),
                                 static_cast<ServiceWindow*>(FormDax)})
            CloseServiceWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // New makes no type 1: a type 1 data set as read from the panel.
        if (!NewDataSet(f.type == 1 ? 2 : f.type)) return false;
        if (f.zolVersion) ZolVersion = uint8_t(f.zolVersion);
        // The version text at the image's start stays.
        const auto version = PanelData;
        PanelData.fill(fill);
        std::copy_n(version.begin(), 8, PanelData.begin());
        if (f.type == 1) {
            std::memcpy(PanelData.data(), "VER.01", 6);
            PanelType = 1;
            if (!LoadPanelDefinition(1)) return false;
        }
        for (auto& lcd : LcdData) lcd.fill(fill);
        PanelDataCopy = PanelData;
        RefreshAfterLoad();
        Dane1Click();
        // The information page's text as long as it may be: a line of many
        // words and a line of one long word.
        for (ServiceWindow* w : {static_cast<ServiceWindow*>(FormDn), static_cast<ServiceWindow*>(FormZol),
                                 static_cast<ServiceWindow*>(FormDax)})
            if (w && w->Widget())
                if (auto* memo = w->Widget()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
                    memo->setPlainText(QStringList(40, QStringLiteral("WWWWWWW")).join(u' ') + u'\n' +
                                       QString(170, QChar(0x0428)));
        // A data file of the longest name (the header box's upper line).
        DataFileName = data + kLongestName + QStringLiteral(".C04");
        messages->Clear();
        return true;
    }
};

TEST_F(PrintoutFrameTest, EverySectionOfEveryFamilyStaysInsideItsFrameInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(module));
        for (const Family& f : kFamilies)
            for (uint8_t fill : kFills) {
                const QString where = QStringLiteral("%1 %2, every byte 0x%3")
                                          .arg(QString::fromLatin1(*module ? module : "Polish"),
                                               QString::fromLatin1(f.what))
                                          .arg(fill, 2, 16, QLatin1Char('0'));
                ASSERT_TRUE(Open(f, fill)) << qPrintable(where);
                const QString pdf = tmp.path() + QStringLiteral("/sections.pdf");
                QFile::remove(pdf);
                PrintEverySection(pdf);
                EXPECT_TRUE(QFileInfo(pdf).size() > 0) << qPrintable(where);
                const QSize paper(ProgramPrinter()->width(), ProgramPrinter()->height());
                EXPECT_GT(ExpectInsideTheFrame(where, paper, ProgramPrinter()->resolution()), 100)
                    << qPrintable(where) << ": texts printed";
            }
    }
}

TEST_F(PrintoutFrameTest, TheEventPrintoutStaysInsideItsFrameInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(module));
        for (const Family& f : {kFamilies[3], kFamilies[6], kFamilies[8]}) {
            const QString where =
                QString::fromLatin1(*module ? module : "Polish") + u' ' + QString::fromLatin1(f.what);
            ASSERT_TRUE(Open(f, 0x57)) << qPrintable(where);
            // Every event of every kind the family's log holds, each on a
            // day and at a time of two digits.
            EventRecordList list;
            for (int kind = 0; kind < 256; kind += 32)
                for (int code = 0; code < 256; ++code) {
                    EventFileRecord r;
                    r.event = {uint8_t(0xC0 | 0x05), 0x9B, uint8_t(kind | 28), uint8_t(code)};
                    list.push_back(r);
                }
            ASSERT_TRUE(FormDrukuj);
            FormDrukuj->Prepare(0, 0, &list, kLongestName, QString(120, u'W'));
            const QString pdf = tmp.path() + QStringLiteral("/events.pdf");
            QFile::remove(pdf);
            QPrinter& printer = FormDrukuj->Printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            FormDrukuj->FormShow();
            FormDrukuj->BitBtn2Click();
            EXPECT_TRUE(QFileInfo(pdf).size() > 0) << qPrintable(where);
            const QSize paper(printer.width(), printer.height());
            EXPECT_GT(ExpectInsideTheFrame(where, paper, printer.resolution()), int(list.size()))
                << qPrintable(where) << ": texts printed";
            printer.setOutputFileName(QString());
        }
    }
}

} // namespace
