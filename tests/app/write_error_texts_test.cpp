// The reason a file could not be written, in the program's language: the
// data files' save, the receiver file, the event list's text file, in the
// program's own Polish and in the shipped English and Russian modules. No
// system text (English whatever the language) reaches a message.
#include "program_fixture.h"

#include "core/data_files.h"
#include "core/file_errors.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "events/event_printout.h"
#include "modules/radio_receiver_window.h"
#include "modules/level_chart_window.h"
#include "core/definition_files.h"
#include "core/help_topics.h"
#include "events/event_files.h"
#include "events/event_print_dialog.h"
#include "platform/help.h"

#include <QCheckBox>
#include <array>

#include <QDir>
#include <QFile>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

using namespace zel;
using namespace zel::test;

namespace {

// Makes saves, loads and other file operations fail and compares what the program says with
// expected texts in three languages. The tests loop over kLanguages, start the program in one
// language, provoke the failures and pick the expected text by the language's column. Messages are
// read back from the fixture's recorder, which is cleared before an operation whose messages are
// counted. Some failures are real ones in the data folder, others are armed through
// SetSaveFaultForTests. Faults, permissions, moved files and DataDirectory are shared with the
// following cases, so they are put back before the next case runs.
QString U(const char* s) { return QString::fromUtf8(s); }

// Ties a language module to its position in the three-element text arrays, which are written in
// the order Polish, English, Russian throughout.
struct Language {
    const char* module; // empty: the program's own Polish
    int column;         // of the texts below
};
// The column is stored explicitly, so the rows may change places, but a new language needs a
// further element in the text arrays of the tests.
const Language kLanguages[] = {{"", 0}, {"zelmont.en", 1}, {"zelmont.ru", 2}};

// The fixture adds one helper, which takes a snapshot of the program's current data; a data set
// must therefore exist before Image is called.
struct WriteErrorTextsTest : LanguagesFixture {
    // A data set's image, to be written.
    DataFileBuffer Image()
    {
        // The buffer starts as zeros, so bytes that MemoryToImage might leave alone still have a
        // defined value.
        DataFileBuffer image{};
        MemoryToImage(image.data());
        return image;
    }
};

} // namespace

// Each reason, as the data file's save shows it: after the message's own
// text, in the language of the program. The failures are real where a user
// (the super-user too) meets them the same way: the file's name taken by a
// folder, a folder in the path that is a plain file, a folder that is not
// there, a name too long; the others come from the save's own failure points.
TEST_F(WriteErrorTextsTest, TheDataFilesSaveSaysWhyInTheProgramsLanguage)
{
    // Opening for writing and closing leaves an empty plain file. Used as a folder in a path, as
    // in "plik/A.C04", it makes the system refuse with ENOTDIR.
    QFile plain(data + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString readOnly = data + QStringLiteral("tylko_odczyt/");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The inner folder x keeps Kat.C04 from being empty, so not even an rmdir could clear the name
    // for the file to be saved.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Kat.C04/x")));
    // The name has 300 letters and the four characters of ".C04", 304 bytes together, which is
    // over the 255 bytes that common Linux file systems allow for one name.
    const QString longName = QString(300, u'n') + QStringLiteral(".C04");

    // One failing save. The table is built once, before the languages are gone through, so the
    // paths stay the same in each of them. Two rows carry the same EACCES and expect different
    // reasons: what differs is the folder, closed to writing in one row and open in the other.
    struct Case {
        const char* what;
        QString path;
        // Rows with SaveFault::None and error 0 rely on the file system to refuse the path; the
        // other rows name the step of the save that fails and the errno it reports.
        SaveFault fault;
        int error;
        // The last row shows what happens to an error without wording of its own: EMLINK is 31 on
        // Linux, and the reason becomes "system error no. 31".
        const char* reason[3]; // Polish, English, Russian
    } cases[] = {
        {"a full disk", data + QStringLiteral("A.C04"), SaveFault::TemporaryFile, ENOSPC,
         {"brak miejsca na dysku", "no space left on the disk", "нет места на диске"}},
        {"a full disk at the rename", data + QStringLiteral("A.C04"), SaveFault::Rename, ENOSPC,
         {"brak miejsca na dysku", "no space left on the disk", "нет места на диске"}},
        {"the quota used up", data + QStringLiteral("A.C04"), SaveFault::TemporaryFile, EDQUOT,
         {"wyczerpany przydział miejsca na dysku", "the disk quota is used up", "исчерпана квота на диске"}},
        {"a read-only disk", data + QStringLiteral("A.C04"), SaveFault::Rename, EROFS,
         {"dysk tylko do odczytu", "the disk is read-only", "диск только для чтения"}},
        {"a read-only folder", readOnly + QStringLiteral("A.C04"), SaveFault::TemporaryFile, EACCES,
         {"folder jest tylko do odczytu", "the folder is read-only", "папка только для чтения"}},
        {"no right to write", data + QStringLiteral("A.C04"), SaveFault::TemporaryFile, EACCES,
         {"brak uprawnień", "no permission", "нет прав доступа"}},
        {"not permitted", data + QStringLiteral("A.C04"), SaveFault::Rename, EPERM,
         {"brak uprawnień", "no permission", "нет прав доступа"}},
        {"the name taken by a folder", data + QStringLiteral("Kat.C04"), SaveFault::None, 0,
         {"pod tą nazwą jest folder", "a folder has this name", "под этим именем находится папка"}},
        {"a folder that is a plain file", plain.fileName() + QStringLiteral("/A.C04"), SaveFault::None, 0,
         {"część ścieżki nie jest folderem", "a part of the path is not a folder", "часть пути не является папкой"}},
        {"a folder that is not there", data + QStringLiteral("brak/A.C04"), SaveFault::None, 0,
         {"folder nie istnieje", "the folder does not exist", "папка не существует"}},
        {"a name too long", data + longName, SaveFault::None, 0,
         {"nazwa jest za długa", "the name is too long", "имя слишком длинное"}},
        {"a disk's input/output error", data + QStringLiteral("A.C04"), SaveFault::TemporaryFile, EIO,
         {"błąd wejścia/wyjścia dysku", "a read or write fault of the disk", "ошибка ввода-вывода диска"}},
        {"another error", data + QStringLiteral("A.C04"), SaveFault::TemporaryFile, EMLINK,
         {"błąd systemu nr 31", "system error no. 31", "системная ошибка № 31"}},
    };
    const char* writeError[3] = {"Błąd zapisu pliku", "Error writing the file", "Ошибка записи файла"};
    for (const Language& language : kLanguages) {
        // The Polish entry has an empty module name, so its first character is the terminating
        // zero and the trace shows "Polish" instead of nothing.
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        // The returned object is kept in a named variable for the whole pass; as a temporary it
        // would be destroyed at the end of this statement.
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        // The data set has to be made after the start in this language and before Image, which
        // copies the program's data.
        ASSERT_TRUE(NewDataSet(4));
        const DataFileBuffer image = Image();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Without the owner's write bit the folder counts as read-only; the execute bit stays
            // because a folder without it cannot be entered. The super-user's writes ignore these
            // bits, which is why the row for this folder also arms an EACCES.
            ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            messages->Clear();
            // Arms the failure for the next save. It must come after the messages are cleared and
            // directly before the write, so that nothing else runs into it.
            SetSaveFaultForTests(c.fault, QString(), c.error);
            EXPECT_FALSE(WriteDataFile(c.path, image.data(), DataFileKey));
            // The fault is disarmed and the folder opened again before the ASSERT below, which
            // leaves the test at once when it fails and would otherwise let both outlast it.
            SetSaveFaultForTests(SaveFault::None);
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // One failed save gives exactly one message. This is an ASSERT because the lines below
            // index the first element.
            ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
            // For the first row in English the result is: Error writing the file "…/A.C04": no
            // space left on the disk. The path goes in as it was given, even the one of 304
            // characters' name.
            const QString expected = U(writeError[language.column]) + QStringLiteral(" \"") + c.path +
                                     QStringLiteral("\": ") + U(c.reason[language.column]) + u'.';
            // Both sides are turned into UTF-8 std::string, which googletest prints as readable
            // text when they differ.
            EXPECT_EQ(messages->Messages()[0].text.toStdString(), expected.toStdString());
            EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        }
        // Several rows aim at the same A.C04, so one look after the loop covers them. The rows
        // that fail at the rename get past the temporary file; the listing below includes hidden
        // names and so also shows that no temporary file was left behind.
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("A.C04"))) << "nothing was written";
        EXPECT_FALSE(QFileInfo::exists(readOnly + QStringLiteral("A.C04")));
        // Nothing but the file and folder names of the cases is left.
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({QStringLiteral("Kat.C04"), QStringLiteral("plik"), QStringLiteral("tylko_odczyt")}));
    }
}

// Every reason has its text in each language, and none of them is the
// system's own text of the error.
TEST_F(WriteErrorTextsTest, EveryReasonHasItsOwnTextInEachLanguage)
{
    // EMLINK stands here for the errors answered with a number, so the checks below cover the
    // fallback text as well as the worded reasons.
    const int errors[] = {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EISDIR, ENOTDIR, ENOENT, ENAMETOOLONG,
                          EIO, EFBIG, EINVAL, EBUSY, ETXTBSY, EMLINK, EXDEV, ELOOP};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        QStringList polishOnes;
        for (const int e : errors) {
            SCOPED_TRACE(e);
            // Called with the number alone: there is no path to look at, so the reason has to
            // follow from the error itself and still must not be empty.
            const QString reason = FileErrorReason(e);
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_NE(reason.toStdString(), std::string(std::strerror(e)));
            // strerror answers in the encoding of the locale, hence fromLocal8Bit. The check looks
            // for the whole system text inside the reason: "no space left on the disk" passes,
            // since it does not contain "No space left on device" although the beginning is the
            // same.
            EXPECT_FALSE(reason.contains(QString::fromLocal8Bit(std::strerror(e)), Qt::CaseInsensitive));
            // Polish is the program's own language and is skipped; in the other two a letter such
            // as "ł" would mean that the Polish text came through untranslated.
            if (language.column != 0) {
                // A translated module shows no Polish letters.
                for (const QChar ch : reason)
                    EXPECT_FALSE(QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ").contains(ch)) << reason.toStdString();
            }
        }
        // The file that is read-only, in a folder that may be written.
        const QString file = data + QStringLiteral("zamkniety.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // The file exists and may be read by its owner but not written, while its folder stays
        // writable. This separates the read-only file from the read-only folder of the test above.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        const char* fileReadOnly[3] = {"plik jest tylko do odczytu", "the file is read-only", "файл только для чтения"};
        // Without a third argument the path is treated as one being written, so a missing write
        // bit on the file explains the EACCES.
        EXPECT_EQ(FileErrorReason(EACCES, file), U(fileReadOnly[language.column]));
        // Read, the same file is one the user may not open; a file that is
        // not there is missing itself (written, its folder is).
        const char* noPermission[3] = {"brak uprawnień", "no permission", "нет прав доступа"};
        // For a read the missing write bit explains nothing, so the same error and the same file
        // give the general "no permission".
        EXPECT_EQ(FileErrorReason(EACCES, file, FileOperation::Read), U(noPermission[language.column]));
        const char* fileMissing[3] = {"plik nie istnieje", "the file does not exist", "файл не существует"};
        // The data folder exists, so ENOENT on a read means that the file itself is missing.
        EXPECT_EQ(FileErrorReason(ENOENT, data + QStringLiteral("brak.QV2"), FileOperation::Read),
                  U(fileMissing[language.column]));
        const char* folderMissing[3] = {"folder nie istnieje", "the folder does not exist", "папка не существует"};
        // Creating a file gives ENOENT when a folder on its path is missing, so for a write the
        // reason names the folder and not the file.
        EXPECT_EQ(FileErrorReason(ENOENT, data + QStringLiteral("brak/x.QV2")), U(folderMissing[language.column]));
        // The file is made writable and removed at the end of the pass: if it stayed read-only,
        // opening it for writing in the next language would be refused to an ordinary user.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
    }
}

// The receiver file: a folder chosen as its name is said to be a folder (no
// question whether to replace it as a file); the event list's text file
// tells the reason it was not written.
TEST_F(WriteErrorTextsTest, TheReceiverFileOntoAFolderAndTheEventTextSayWhyInTheProgramsLanguage)
{
    QFile plain(data + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = data + QStringLiteral("odb.QV2");
    // The folder carries the complete file name with its ending, and the inner x keeps it from
    // being empty.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/x")));
    // Here the path stands inside the sentence, at %1, and not between a message and a reason, so
    // these texts are whole messages.
    const char* isAFolder[3] = {"\"%1\" jest folderem, nie plikiem: podaj nazwę pliku.",
                                "\"%1\" is a folder, not a file: give a file name.",
                                "\"%1\" — это папка, а не файл: укажите имя файла."};
    const char* notAFolder[3] = {"część ścieżki nie jest folderem", "a part of the path is not a folder",
                                 "часть пути не является папкой"};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        // Opens the receiver window, after which SaveAsCommand saves the receiver file instead of
        // the data set.
        main->ObdiornikradiowyVenlQuor1->trigger();
        ASSERT_NE(FormRadio, nullptr);
        ASSERT_FALSE(FormRadio->FourChannel());

        // "Zapisz jako..." onto the folder's name.
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes); // were it asked whether to replace it
        // The dialog returns "odb" without an ending, and the message must name "odb.QV2": the
        // check for a folder has to be made on the name after the ending is added.
        SaveDialogReturns(data + QStringLiteral("odb"));
        EXPECT_FALSE(SaveAsCommand());
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        EXPECT_EQ(messages->Messages()[0].text, U(isAFolder[language.column]).arg(folder));
        // The refusal must leave the folder standing, neither removed nor replaced.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        FormRadio->CloseWindow();
        // Objects given to deleteLater wait for the event loop, which does not run here. Sending
        // the deferred deletions by hand finishes the closed window before the next language
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The event list's text file.
        QString why;
        // This function shows no message in the test's view; it returns false and hands the bare
        // reason to the caller, without path, quotes or full stop.
        EXPECT_FALSE(WriteEventTextFile(plain.fileName() + QStringLiteral("/zdarzenia.txt"), {QStringLiteral("x")}, &why));
        EXPECT_EQ(why, U(notAFolder[language.column]));
    }
}

// Every file the program fails to write or to read says so in one form, in
// the program's language: the message of the operation, the file's path in
// quotes, the reason after a colon, a full stop. Data files and their
// backups, files too large to open, templates, receiver files, event files
// and their copies, the event list's text file, level logs, definition files
// and the help file, each failing as a user meets it.
TEST_F(WriteErrorTextsTest, EveryFileErrorHasOneFormInEachLanguage)
{
    QFile plain(data + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString aFolder = data + QStringLiteral("Kat");
    // Puts a folder that is not empty where the program expects a file; mkpath creates the missing
    // parents on the way.
    const auto makeFolder = [](const QString& path) { QDir().mkpath(path + QStringLiteral("/x")); };

    // The operations' messages and the reasons, in Polish, English, Russian.
    using Texts = std::array<const char*, 3>;
    // The texts hold neither path nor quotes nor full stop; the loop at the end of the test adds
    // them, so that one form is demanded of the whole table.
    const Texts writeError{"Błąd zapisu pliku", "Error writing the file", "Ошибка записи файла"};
    const Texts notOpened{"Nie otwarto pliku", "Cannot open the file", "Не удалось открыть файл"};
    const Texts notFound{"Nie znaleziono pliku", "Cannot find the file", "Не найден файл"};
    const Texts readError{"Błąd odczytu pliku", "Error reading the file", "Ошибка чтения файла"};
    const Texts receiverNotSaved{"Nie zapisano danych w pliku", "The data could not be saved in the file",
                                 "Не удалось сохранить данные в файл"};
    const Texts moduleNotRead{"Nie odczytano danych z pliku", "The data could not be read from the file",
                              "Не удалось прочитать данные из файла"};
    const Texts eventsNotSaved{"Nie udało się zapisać pliku zdarzeń", "Cannot write the event file",
                               "Не удалось записать файл событий"};
    const Texts eventsNotCopied{"Nie można skopiować pliku zdarzeń do", "The event file cannot be copied to",
                                "Нельзя скопировать файл событий в"};
    const Texts textNotSaved{"Nie udało się zapisać pliku tekstowego", "Cannot write the text file",
                             "Не удалось записать текстовый файл"};
    const Texts levelsNotSaved{"Wystąpił błąd zapisu pliku", "An error occurred while writing the file",
                               "Произошла ошибка записи файла"};
    // The version number is part of the message, so each of the three definition cases has its own
    // text: 01, 02 and 03.
    const Texts noDefinition{"Nie znaleziono pliku definicji centrali wersji 02",
                             "No definition file has been found for the panel version 02",
                             "Не найден файл описания прибора версии 02"};
    const Texts noDefinition1{"Nie znaleziono pliku definicji centrali wersji 01",
                              "No definition file has been found for the panel version 01",
                              "Не найден файл описания прибора версии 01"};
    const Texts noDefinition3{"Nie znaleziono pliku definicji centrali wersji 03",
                              "No definition file has been found for the panel version 03",
                              "Не найден файл описания прибора версии 03"};
    const Texts noHelp{"Nie znaleziono pliku pomocy", "Cannot find the help file", "Не найден файл справки"};
    const Texts isAFolder{"pod tą nazwą jest folder", "a folder has this name", "под этим именем находится папка"};
    const Texts notAFolder{"część ścieżki nie jest folderem", "a part of the path is not a folder",
                           "часть пути не является папкой"};
    const Texts tooBig{"plik przekracza dozwoloną wielkość", "the file exceeds the size allowed",
                       "файл превышает допустимый размер"};
    const Texts missing{"plik nie istnieje", "the file does not exist", "файл не существует"};
    // The 3 B are the bytes "abc" that the case writes into its receiver file; 17732 B is the size
    // the program must report as expected.
    const Texts wrongSize{"plik ma 3 B zamiast 17732 B", "the file has 3 B instead of 17732 B",
                          "файл имеет 3 Б вместо 17732 Б"};
    const Texts notADefinition{"plik nie jest plikiem definicji", "the file is not a definition file",
                               "файл не является файлом описания прибора"};
    const Texts folderGone{"folder nie istnieje", "the folder does not exist", "папка не существует"};
    const Texts diskFault{"błąd wejścia/wyjścia dysku", "a read or write fault of the disk", "ошибка ввода-вывода диска"};
    // Null pointers mark a message without a reason; it ends right after the quoted path.
    const Texts none{nullptr, nullptr, nullptr};

    // One operation and what it must say. The functions in run capture the locals of this test by
    // reference and are called before it ends.
    struct Case {
        const char* what;
        Texts text, reason;
        // Makes the operation fail as a user meets it; returns the file the
        // message must name (a folder and a file name beginning, for a file
        // whose name the program makes with the time: the level log).
        std::function<QString()> run;
        bool namePrefix = false;
    } cases[] = {
        {"a data file's save", writeError, notAFolder, [&] {
             // The data set made with 4 is saved under the ending .C04: the dialog returns
             // "plik/A" and the message must name "plik/A.C04".
             EXPECT_TRUE(NewDataSet(4));
             SaveDialogReturns(plain.fileName() + QStringLiteral("/A"));
             EXPECT_FALSE(SaveAsCommand());
             return plain.fileName() + QStringLiteral("/A.C04");
         }},
        {"the backup of a data file", writeError, isAFolder, [&] {
             EXPECT_TRUE(NewDataSet(4));
             // The first save must succeed, so that B.C04 exists and the second one has something
             // to back up. The folder is put under the backup's name between the two.
             SaveDialogReturns(data + QStringLiteral("B"));
             EXPECT_TRUE(SaveAsCommand());
             makeFolder(data + QStringLiteral("B.C04.BAK"));
             // Clears what the preparation may have shown; the loop counts the errors of the
             // second save alone.
             messages->Clear();
             EXPECT_FALSE(SaveCommand());
             return data + QStringLiteral("B.C04.BAK");
         }},
        {"a data file too large to open", notOpened, tooBig, [&] {
             QFile big(data + QStringLiteral("Duzy.C04"));
             // resize sets the length to 62,914,560 bytes without writing that much data.
             EXPECT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(60 * 1024 * 1024));
             big.close();
             EXPECT_FALSE(OpenDataFile(big.fileName()));
             return big.fileName();
         }},
        {"a data file opened that is a folder", notOpened, isAFolder, [&] {
             makeFolder(aFolder + QStringLiteral(".C04"));
             EXPECT_FALSE(OpenDataFile(aFolder + QStringLiteral(".C04")));
             return aFolder + QStringLiteral(".C04");
         }},
        {"a data file that is not there", notFound, none, [&] {
             EXPECT_FALSE(OpenDataFile(data + QStringLiteral("brak.C04")));
             return data + QStringLiteral("brak.C04");
         }},
        {"a template that is not there", notFound, none, [&] {
             // The template is moved away just for the one command and moved back before the
             // function returns, since the program folder serves the later cases and languages
             // too.
             QFile::rename(prog + QStringLiteral("/halkv5.wzr"), prog + QStringLiteral("/halkv5.old"));
             main->Halkv431->trigger();
             QFile::rename(prog + QStringLiteral("/halkv5.old"), prog + QStringLiteral("/halkv5.wzr"));
             return prog + QStringLiteral("/halkv5.wzr");
         }},
        {"a receiver file's save", receiverNotSaved, notAFolder, [&] {
             main->ObdiornikradiowyVenlQuor1->trigger();
             SaveDialogReturns(plain.fileName() + QStringLiteral("/odb"));
             EXPECT_FALSE(SaveAsCommand());
             return plain.fileName() + QStringLiteral("/odb.QV2");
         }},
        {"a receiver file opened that is a folder", moduleNotRead, isAFolder, [&] {
             main->ObdiornikradiowyVenlQuor1->trigger();
             makeFolder(aFolder + QStringLiteral(".QV2"));
             OpenDialogReturns(aFolder + QStringLiteral(".QV2"));
             // With the receiver window open, OpenCommand reads a receiver file. Its result is not
             // looked at; the message is what the case is about.
             OpenCommand();
             return aFolder + QStringLiteral(".QV2");
         }},
        {"a receiver file of another size", moduleNotRead, wrongSize, [&] {
             main->ObdiornikradiowyVenlQuor1->trigger();
             QFile f(data + QStringLiteral("krotki.QV2"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("abc") == 3);
             f.close();
             OpenDialogReturns(f.fileName());
             OpenCommand();
             return f.fileName();
         }},
        {"the event file's merge", eventsNotSaved, folderGone, [&] {
             // The data set's folder went away after it was saved.
             EXPECT_TRUE(QDir().mkpath(data + QStringLiteral("obiekt")));
             EXPECT_TRUE(NewDataSet(4));
             SaveDialogReturns(data + QStringLiteral("obiekt/Zdarzenia"));
             EXPECT_TRUE(SaveAsCommand());
             QDir(data + QStringLiteral("obiekt")).removeRecursively();
             messages->Clear();
             const std::vector<uint8_t> buffer(kEventBufferBytes, 0);
             // The name is given without a folder and is looked for beside the saved data file, so
             // the message must name the path in the removed folder.
             EXPECT_FALSE(MergeEventsIntoFile(QStringLiteral("Zdarzenia.E04"), buffer));
             return data + QStringLiteral("obiekt/Zdarzenia.E04");
         }},
        {"the event file's load", readError, diskFault, [&] {
             // A file that opens and whose read fails.
             EXPECT_TRUE(NewDataSet(4));
             SaveDialogReturns(data + QStringLiteral("Zdarzenia"));
             EXPECT_TRUE(SaveAsCommand());
             // /proc/self/mem opens like a file, but a read at its start fails with EIO, because
             // nothing is mapped at address 0. The link is made after the data file is saved and
             // leads the load to it under the event file's name.
             EXPECT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), data + QStringLiteral("Zdarzenia.E04")));
             messages->Clear();
             EXPECT_FALSE(LoadEventFile(QStringLiteral("Zdarzenia.E04")));
             return data + QStringLiteral("Zdarzenia.E04");
         }},
        {"the event file's copy under the new name", eventsNotCopied, isAFolder, [&] {
             EXPECT_TRUE(NewDataSet(4));
             SaveDialogReturns(data + QStringLiteral("Stary"));
             EXPECT_TRUE(SaveAsCommand());
             QFile events(data + QStringLiteral("Stary.E04"));
             // An event file must lie beside the old data file, otherwise the save under a new
             // name would have nothing to copy.
             EXPECT_TRUE(events.open(QIODevice::WriteOnly) && events.write(QByteArray(6, '\x01')) == 6);
             events.close();
             makeFolder(data + QStringLiteral("Nowy.E04"));
             messages->Clear();
             SaveDialogReturns(data + QStringLiteral("Nowy"));
             // The result is not checked: the folder stands in the way of the event file's copy
             // and not of Nowy.C04 itself.
             SaveAsCommand();
             return data + QStringLiteral("Nowy.E04");
         }},
        {"the event list's text file", textNotSaved, notAFolder, [&] {
             FormDrukuj->Prepare(0, 0, &EventList, QStringLiteral("Sklep"), QString());
             FormDrukuj->CB_TextFile->setChecked(true);
             const QString path = plain.fileName() + QStringLiteral("/lista.txt");
             // Replaces the file dialog with a function that returns the path at once. It holds
             // its own copy of the path and is emptied after the click, so that a later save does
             // not get this answer.
             FormDrukuj->SaveDialog1 = [path] { return path; };
             FormDrukuj->BitBtn2Click();
             FormDrukuj->SaveDialog1 = {};
             return path;
         }},
        {"a level log's save", levelsNotSaved, notAFolder, [&] {
             // DataDirectory is program-wide. Pointing it at the plain file makes the log's path
             // impossible; it must be set back before the function returns, or the following cases
             // would work in the wrong place.
             DataDirectory = plain.fileName();
             FormLVLST->AddLevelSample(0, 60, true, false);
             EXPECT_FALSE(FormLVLST->BitBtn1Click(true));
             DataDirectory = data;
             return plain.fileName() + u'/';
         }, true},
        {"a level log opened that is a folder", moduleNotRead, isAFolder, [&] {
             makeFolder(aFolder + QStringLiteral(".log"));
             EXPECT_FALSE(FormLVLST->LoadFile(aFolder + QStringLiteral(".log")));
             return aFolder + QStringLiteral(".log");
         }},
        {"a definition file that is not there", noDefinition1, missing, [&] {
             QFile::remove(prog + QStringLiteral("/halk1.dfc"));
             EXPECT_FALSE(LoadPanelDefinition(1));
             EXPECT_TRUE(main->TimerMSG->isActive()) << "the deferred message is raised";
             // The failed load only sets the timer. Calling its handler directly shows the message
             // now, without waiting in an event loop.
             main->TimerMSGTimer();
             UseShippedDefinitionFiles();
             return prog + QStringLiteral("/halk1.dfc");
         }},
        {"a definition file that is a folder", noDefinition, isAFolder, [&] {
             // The shipped file has to go first, as mkpath cannot make a folder where a file has
             // the name. Later the folder is removed before the shipped files are put back, for
             // the same reason the other way round.
             QFile::remove(prog + QStringLiteral("/halk2.dfc"));
             makeFolder(prog + QStringLiteral("/halk2.dfc"));
             EXPECT_FALSE(LoadPanelDefinition(2));
             main->TimerMSGTimer();
             QDir(prog + QStringLiteral("/halk2.dfc")).removeRecursively();
             UseShippedDefinitionFiles();
             return prog + QStringLiteral("/halk2.dfc");
         }},
        {"a definition file whose lines are no definition", noDefinition3, notADefinition, [&] {
             const QString path = prog + QStringLiteral("/halk3.dfc");
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(ScrambleDefinitionLine("  1  X10000  ee_kol: ds 1") + "\r\n");
             // Closing flushes the buffered line to the disk, so the load that follows sees the
             // complete file.
             f.close();
             EXPECT_FALSE(LoadPanelDefinition(3));
             main->TimerMSGTimer();
             UseShippedDefinitionFiles();
             return path;
         }},
        {"the help file that is not there", noHelp, none, [&] {
             EXPECT_FALSE(ShowHelp(QStringLiteral("Zelmont.hlp"), 10));
             // toLocalFile keeps just the path of the URL, so nothing else that the URL may carry
             // for the topic is expected in the message.
             return HelpTopicUrl(QStringLiteral("Zelmont.hlp"), 10).toLocalFile();
         }},
    };
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            messages->Clear();
            // The operation runs here and tells which path the message must name; the path cannot
            // stand in the table, because some cases build it on the way.
            const QString path = c.run();
            QStringList errors;
            // The cases run whole user operations, which may also show questions or notices; only
            // errors are counted, and there must be exactly one.
            for (const auto& m : messages->Messages())
                if (m.kind == MsgKind::Error) errors << m.text;
            ASSERT_EQ(errors.size(), 1) << qPrintable(messages->Texts());
            const QString text = U(c.text[language.column]) + QStringLiteral(" \"") + path;
            // With a reason the message ends as in: "…/krotki.QV2": the file has 3 B instead of
            // 17732 B. Without one the full stop follows the closing quote.
            const QString end = c.reason[language.column]
                                    ? QStringLiteral("\": ") + U(c.reason[language.column]) + u'.'
                                    : QStringLiteral("\".");
            if (c.namePrefix) {
                EXPECT_TRUE(errors[0].startsWith(text)) << errors[0].toStdString();
                EXPECT_TRUE(errors[0].endsWith(end)) << errors[0].toStdString();
                // Start and end are compared apart, as the log's name between them depends on the
                // time. Exactly two quotes mean that this unknown part lies within the one quoted
                // path.
                EXPECT_EQ(errors[0].count(u'"'), 2) << errors[0].toStdString();
            } else {
                EXPECT_EQ(errors[0].toStdString(), (text + end).toStdString());
            }
            // A receiver window left open would make the next SaveAsCommand save a receiver file
            // instead of a data set.
            if (FormRadio) FormRadio->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The next language repeats the cases in the same folder and needs it as it was:
        // QFile::link, for one, does not replace an existing name. The file "plik" stays because
        // it is made once, before the loop.
        for (const QString& name : QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name != QStringLiteral("plik")) {
                // The link to /proc/self/mem is no folder, so it goes to QFile::remove, which
                // deletes the link and not what it leads to.
                QFileInfo(data + name).isDir() ? QDir(data + name).removeRecursively() : QFile::remove(data + name);
            }
    }
}
