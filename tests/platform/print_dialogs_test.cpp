// The PDF file a print dialog proposes for a job: its name made of the job's
// title with every character a file name cannot hold (here or on another
// desktop's file system) replaced, in the folder the dialog shows.
#include "platform/print_dialogs.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zel;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(PdfFileName, EveryCharacterAFileNameCannotHoldIsReplaced)
{
    struct Case {
        QString title, name;
    };
    const Case cases[] = {
        {U("HalkV6 :  Opcje / Strefy"), U("HalkV6 -  Opcje - Strefy.pdf")},
        {U("Dax V3.04 :  Opcje / Strefy / Nazwy"), U("Dax V3.04 -  Opcje - Strefy - Nazwy.pdf")},
        {U("Zol v1.09 :  Opcje / Wejścia / Wyjścia"), U("Zol v1.09 -  Opcje - Wejścia - Wyjścia.pdf")},
        {U("HalkV6 :  Опции / Зоны"), U("HalkV6 -  Опции - Зоны.pdf")},
        {U("Zelmont - wydruk listy zdarzeń"), U("Zelmont - wydruk listy zdarzeń.pdf")},
        {U("a\\b:c*d?e\"f<g>h|i"), U("a-b-c-d-e-f-g-h-i.pdf")},
        {QStringLiteral("tab\there") + QChar(0) + QStringLiteral("nul\nline") + QChar(0x7F), U("tab-here-nul-line-.pdf")},
        {U("  .kropki i spacje.. "), U("kropki i spacje.pdf")},
        {U(""), U("print.pdf")},
        {U(" / "), U("-.pdf")},
        {U(" . "), U("print.pdf")},
        {U("raport.pdf"), U("raport.pdf.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QString name = PdfFileNameForJob(c.title);
        EXPECT_EQ(name, c.name);
        for (QChar bad : QStringView(u"/\\:*?\"<>|")) EXPECT_FALSE(name.contains(bad));
    }
    // A title longer than a file name may be: cut at a whole character, the
    // name within what every file system holds.
    const QString longTitle = QString(300, QChar(0x0416)) + QStringLiteral(" / ") + QString(10, u'x');
    const QString cut = PdfFileNameForJob(longTitle);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(cut.startsWith(QString(100, QChar(0x0416))));
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    const QString smiles = PdfFileNameForJob(QString(230, u'a') + smile + smile + smile + smile + smile);
    EXPECT_EQ(smiles, QString(230, u'a') + smile + QStringLiteral(".pdf")) << "a character cut in half";
}

TEST(PdfFileName, TheProposedFileCanBeWrittenInTheFolderShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer;
    // A printer whose last file lies in a folder: the next job's file goes
    // beside it, under the job's own name.
    printer.setOutputFileName(dir.filePath(QStringLiteral("poprzedni.pdf")));
    EXPECT_EQ(PdfFolderFor(printer), QDir(dir.path()).absolutePath());
    for (const char* title : {"HalkV6 :  Opcje / Strefy", "a\\b:c*d?e\"f<g>h|i", "", "HalkV6 :  Опции / Зоны"}) {
        const QString file = ProposedPdfFile(printer, U(title));
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(dir.path()).absolutePath()) << title;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(file);
        f.close();
        f.remove();
    }
    // A last file whose folder is gone: the folder the dialog shows by itself.
    printer.setOutputFileName(dir.filePath(QStringLiteral("gone/poprzedni.pdf")));
    const QString home = QDir::cleanPath(QDir::homePath()), current = QDir::cleanPath(QDir::currentPath());
    EXPECT_EQ(PdfFolderFor(printer), current == home || current.startsWith(home + u'/') ? current : home);
    printer.setOutputFileName(QString());
    EXPECT_EQ(PdfFolderFor(printer), current == home || current.startsWith(home + u'/') ? current : home);
}
