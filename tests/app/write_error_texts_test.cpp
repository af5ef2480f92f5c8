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

QString U(const char* s) { return QString::fromUtf8(s); }

struct Language {
    const char* module; // empty: the program's own Polish
    int column;         // of the texts below
};
const Language kLanguages[] = {{"", 0}, {"zelmont.en", 1}, {"zelmont.ru", 2}};

struct WriteErrorTextsTest : LanguagesFixture {
    // A data set's image, to be written.
    DataFileBuffer Image()
    {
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
    QFile plain(data + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString readOnly = data + QStringLiteral("tylko_odczyt/");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Kat.C04/x")));
    const QString longName = QString(300, u'n') + QStringLiteral(".C04");

    struct Case {
        const char* what;
        QString path;
        SaveFault fault;
        int error;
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
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        ASSERT_TRUE(NewDataSet(4));
        const DataFileBuffer image = Image();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            messages->Clear();
            SetSaveFaultForTests(c.fault, QString(), c.error);
            EXPECT_FALSE(WriteDataFile(c.path, image.data(), DataFileKey));
            SetSaveFaultForTests(SaveFault::None);
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
            const QString expected = U(writeError[language.column]) + QStringLiteral(" \"") + c.path +
                                     QStringLiteral("\": ") + U(c.reason[language.column]) + u'.';
            EXPECT_EQ(messages->Messages()[0].text.toStdString(), expected.toStdString());
            EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        }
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
    const int errors[] = {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EISDIR, ENOTDIR, ENOENT, ENAMETOOLONG,
                          EIO, EFBIG, EINVAL, EBUSY, ETXTBSY, EMLINK, EXDEV, ELOOP};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        QStringList polishOnes;
        for (const int e : errors) {
            SCOPED_TRACE(e);
            const QString reason = FileErrorReason(e);
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_NE(reason.toStdString(), std::string(std::strerror(e)));
            EXPECT_FALSE(reason.contains(QString::fromLocal8Bit(std::strerror(e)), Qt::CaseInsensitive));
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
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        const char* fileReadOnly[3] = {"plik jest tylko do odczytu", "the file is read-only", "файл только для чтения"};
        EXPECT_EQ(FileErrorReason(EACCES, file), U(fileReadOnly[language.column]));
        // Read, the same file is one the user may not open; a file that is
        // not there is missing itself (written, its folder is).
        const char* noPermission[3] = {"brak uprawnień", "no permission", "нет прав доступа"};
        EXPECT_EQ(FileErrorReason(EACCES, file, FileOperation::Read), U(noPermission[language.column]));
        const char* fileMissing[3] = {"plik nie istnieje", "the file does not exist", "файл не существует"};
        EXPECT_EQ(FileErrorReason(ENOENT, data + QStringLiteral("brak.QV2"), FileOperation::Read),
                  U(fileMissing[language.column]));
        const char* folderMissing[3] = {"folder nie istnieje", "the folder does not exist", "папка не существует"};
        EXPECT_EQ(FileErrorReason(ENOENT, data + QStringLiteral("brak/x.QV2")), U(folderMissing[language.column]));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
    }
}

// The receiver file: a folder chosen as its name is said to be a folder (no
// question whether to replace it as a file), and a file that cannot be
// written says why; the event list's text file says why too.
TEST_F(WriteErrorTextsTest, TheReceiverFileAndTheEventTextSayWhyInTheProgramsLanguage)
{
    QFile plain(data + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = data + QStringLiteral("odb.QV2");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/x")));
    const char* isAFolder[3] = {"\"%1\" jest folderem, nie plikiem: podaj nazwę pliku.",
                                "\"%1\" is a folder, not a file: give a file name.",
                                "\"%1\" — это папка, а не файл: укажите имя файла."};
    const char* notSaved[3] = {"Nie zapisano danych.", "The data could not be saved.", "Не удалось сохранить данные."};
    const char* notAFolder[3] = {"część ścieżki nie jest folderem", "a part of the path is not a folder",
                                 "часть пути не является папкой"};
    const char* folderName[3] = {"pod tą nazwą jest folder", "a folder has this name", "под этим именем находится папка"};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        main->ObdiornikradiowyVenlQuor1->trigger();
        ASSERT_NE(FormRadio, nullptr);
        ASSERT_FALSE(FormRadio->FourChannel());

        // "Zapisz jako..." onto the folder's name.
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes); // were it asked whether to replace it
        SaveDialogReturns(data + QStringLiteral("odb"));
        EXPECT_FALSE(SaveAsCommand());
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        EXPECT_EQ(messages->Messages()[0].text, U(isAFolder[language.column]).arg(folder));
        EXPECT_TRUE(QFileInfo(folder).isDir());

        // Under a folder that is a plain file.
        messages->Clear();
        SaveDialogReturns(plain.fileName() + QStringLiteral("/odb"));
        EXPECT_FALSE(SaveAsCommand());
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        const QString text = messages->Messages()[0].text;
        EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        EXPECT_TRUE(text.startsWith(LoadStr(kReceiverNotSavedText))) << text.toStdString();
        EXPECT_TRUE(text.startsWith(U(notSaved[language.column]))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(U(notAFolder[language.column]))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << text.toStdString();
        // "Otwórz..." of the folder: it is said to be one.
        messages->Clear();
        OpenDialogReturns(folder);
        OpenCommand();
        ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        EXPECT_TRUE(messages->Messages()[0].text.endsWith(u'\r' + U(folderName[language.column])))
            << messages->Messages()[0].text.toStdString();
        FormRadio->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The event list's text file.
        QString why;
        EXPECT_FALSE(WriteEventTextFile(plain.fileName() + QStringLiteral("/zdarzenia.txt"), {QStringLiteral("x")}, &why));
        EXPECT_EQ(why, U(notAFolder[language.column]));
    }
}
