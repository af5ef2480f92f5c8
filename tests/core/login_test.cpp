#include "core/data_files.h"
#include "core/config.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/login_dialog.h"
#include "core/record_scrambler.h"
#include "core/runtime_text_ids.h"
#include "core/program_users_dialog.h"
#include "core/users.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <unistd.h>

using namespace zel;

namespace {

// Types the given entries into the password dialog whenever it waits for
// one, then closes it when none is left.
class PasswordTyper {
public:
    explicit PasswordTyper(QStringList entries) : entries_(entries.begin(), entries.end())
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }
    int Typed() const { return typed_; }

private:
    void Tick()
    {
        if (!FormHaslo || !FormHaslo->isVisible() || FormHaslo->Welcoming()) return;
        if (entries_.empty()) {
            FormHaslo->reject();
            return;
        }
        FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(entries_.front());
        entries_.pop_front();
        ++typed_;
        FormHaslo->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }
    std::deque<QString> entries_;
    QTimer timer_;
    int typed_ = 0;
};

// The prompt of every showing of the password dialog.
class PromptsShown : public QObject {
public:
    explicit PromptsShown(QLabel* prompt) : prompt_(prompt) { FormHaslo->installEventFilter(this); }
    ~PromptsShown() override
    {
        if (FormHaslo) FormHaslo->removeEventFilter(this);
    }
    QStringList shown;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) shown << prompt_->text();
        return false;
    }

private:
    QLabel* prompt_;
};

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Registry::FilePath());
        ResetGlobals();
        ResetConfig();
        ResetUsers();
        UserTable[2] = ProgramUser{QStringLiteral("serwis"), QStringLiteral("Serwisant"), rtRead};
        SaveUserTable(UserTable);
        delete FormHaslo;
        FormHaslo = new TFormHaslo; // loads the stored table
    }
    void TearDown() override
    {
        delete FormHaslo;
        FormHaslo = nullptr;
        QFile::remove(Registry::FilePath());
        test::ResetSharedState();
    }
    static void Type(const QString& text)
    {
        FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
        FormHaslo->OkClick();
    }
};

} // namespace

TEST_F(LoginTest, RightPasswordLogsInAndWelcomesTheUser)
{
    FormHaslo->Prepare(QString(), 0);
    Type(QStringLiteral("serwis"));
    EXPECT_EQ(FormHaslo->Result(), 2);
    EXPECT_TRUE(FormHaslo->Welcoming());
    auto* edit = FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    EXPECT_EQ(edit->text(), QStringLiteral("Serwisant"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

// In another language the dialog asks, welcomes and takes a new password
// with the string table's texts, every time it asks (the prompt that
// makes it a login included), and the password change speaks it too.
TEST_F(LoginTest, TheDialogSpeaksTheLanguageOfTheStringTable)
{
    const test::StringOverride prompt(kLoginPromptText, QStringLiteral("Enter the password:"));
    const test::StringOverride welcome(kWelcomeText, QStringLiteral("Welcome, user:"));
    const test::StringOverride newPassword(kNewPasswordText, QStringLiteral("New password:"));
    const test::StringOverride again(kPasswordAgainText, QStringLiteral("Once again:"));
    const test::StringOverride notChanged(kPasswordNotChangedText, QStringLiteral("The password has not been changed."));
    const test::StringOverride caption(kPasswordCaptionText, QStringLiteral("Program password"));
    delete FormHaslo;
    FormHaslo = new TFormHaslo;
    EXPECT_EQ(FormHaslo->windowTitle(), QStringLiteral("Program password"));
    auto* label = FormHaslo->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    for (const QString& asked : {QString(), QStringLiteral("Enter the password:")}) {
        FormHaslo->Prepare(asked, 0);
        EXPECT_TRUE(FormHaslo->LoginMode());
        EXPECT_EQ(label->text(), QStringLiteral("Enter the password:"));
        Type(QStringLiteral("serwis"));
        EXPECT_EQ(FormHaslo->Result(), 2);
        EXPECT_EQ(label->text(), QStringLiteral("Welcome, user:"));
    }
    FormHaslo->Prepare(QString(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("Enter the password:")) << "asked again after the welcome";

    // The change asks for the new password in the same language.
    LoggedUser = 2;
    PromptsShown prompts(label);
    test::MessageRecorder boxes;
    PasswordTyper typer({QStringLiteral("serwis"), QStringLiteral("nowe1"), QStringLiteral("nowe2")});
    ChangePassword();
    EXPECT_EQ(prompts.shown, QStringList({QStringLiteral("Enter the password:"), QStringLiteral("New password:"),
                                          QStringLiteral("Once again:")}));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("The password has not been changed."));
}

TEST_F(LoginTest, TheWelcomeShowsTheWholeUserName)
{
    // The 16-character limit is for typing a password; a stored name of up
    // to 24 characters is shown whole, and fits the field.
    UserTable[3] = ProgramUser{QStringLiteral("dlugie"), QStringLiteral("Zbigniew Wąsowicz-Żółkie"), rtRead};
    ASSERT_EQ(UserTable[3].Name.size(), 24);
    auto* edit = FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    const struct {
        QString password, name;
    } cases[] = {{UserTable[1].Password, QStringLiteral("Użytkownik Główny")}, {QStringLiteral("dlugie"), UserTable[3].Name}};
    for (const auto& c : cases) {
        FormHaslo->Prepare(QString(), 0);
        EXPECT_EQ(edit->maxLength(), 16) << "typing stays limited";
        Type(c.password);
        ASSERT_TRUE(FormHaslo->Welcoming());
        EXPECT_EQ(edit->text(), c.name);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(c.name), edit->contentsRect().width() - 4)
            << "the name fits the field";
    }
}

TEST_F(LoginTest, WrongPasswordsCountAndTheThirdEndsTheLogin)
{
    FormHaslo->Prepare(QString(), 0);
    Type(QStringLiteral("zle1"));
    Type(QStringLiteral("SERWIS"));
    EXPECT_EQ(FormHaslo->Failures(), 2);
    EXPECT_TRUE(FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text().isEmpty());
    // A right one after two wrong ones still logs in.
    Type(QStringLiteral("serwis"));
    EXPECT_EQ(FormHaslo->Result(), 2);

    FormHaslo->Prepare(QString(), 0);
    EXPECT_EQ(FormHaslo->Failures(), 0);
    Type(QStringLiteral("a"));
    Type(QStringLiteral("bb"));
    Type(QStringLiteral("ccc"));
    EXPECT_EQ(FormHaslo->Failures(), 3);
    EXPECT_EQ(FormHaslo->Result(), -1);
}

TEST_F(LoginTest, ModalLoginReturnsTheUserOrMinusOne)
{
    {
        PasswordTyper typer({QStringLiteral("nie"), Profile().defaultMainPassword});
        EXPECT_EQ(AskPassword(QString(), 0), 1);
    }
    {
        PasswordTyper typer({QStringLiteral("zle1"), QStringLiteral("zle2"), QStringLiteral("zle3")});
        EXPECT_EQ(AskPassword(QString(), 0), -1);
        EXPECT_EQ(typer.Typed(), 3);
    }
    {
        PasswordTyper typer({}); // closed without an entry
        EXPECT_EQ(AskPassword(QString(), 0), -1);
    }
}

TEST_F(LoginTest, NewPasswordNeedsTwoEqualEntriesOfFourCharacters)
{
    FormHaslo->Prepare(QString(), 0);
    Type(QStringLiteral("serwis")); // clears what was pending
    FormHaslo->Prepare(QStringLiteral("Nowe Hasło:"), 0);
    Type(QStringLiteral("abc")); // too short: nothing pending
    EXPECT_EQ(FormHaslo->Result(), -1);
    FormHaslo->Prepare(QStringLiteral("Jeszcze raz:"), 2);
    Type(QStringLiteral("abcd")); // becomes the pending entry
    EXPECT_EQ(FormHaslo->Result(), -1);
    EXPECT_EQ(UserTable[2].Password, QStringLiteral("serwis"));
    FormHaslo->Prepare(QStringLiteral("Jeszcze raz:"), 2);
    Type(QStringLiteral("abcd"));
    EXPECT_EQ(FormHaslo->Result(), -2);
    EXPECT_EQ(UserTable[2].Password, QStringLiteral("abcd"));
}

namespace {

// The main user logged in, and a data file and a monitoring-code file (a
// data file under another name) stored under his password in the data
// directory.
class PasswordChangeTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        ASSERT_TRUE(data.isValid());
        DataDirectory = data.path() + u'/';
        LoggedUser = 1;
        LoadUsersAtStart();
        oldKey = DataFileKey;
        DataFileBuffer image{};
        image[kDfPanelData] = 0x5A;
        for (const char* name : kFiles)
            ASSERT_TRUE(WriteDataFile(DataDirectory + QString::fromLatin1(name), image.data(), oldKey));
    }
    void ChangeTo(const QString& password)
    {
        PasswordTyper typer({oldKey, password, password});
        ChangePassword();
    }
    // Each file is packed under the key itself.
    void ExpectFilesPackedUnder(const QString& key)
    {
        for (const char* name : kFiles) {
            QFile f(DataDirectory + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray raw = f.readAll();
            EXPECT_TRUE(UnpackRecord(reinterpret_cast<uint8_t*>(raw.data()), int(raw.size()), key)) << name;
        }
    }
    // A failed change: the old password in memory, in the stored table and
    // on every file, and no password in the trace.
    void ExpectNothingChanged()
    {
        EXPECT_EQ(DataFileKey, oldKey);
        EXPECT_EQ(UserTable[1].Password, oldKey);
        UserTableType stored;
        ASSERT_TRUE(LoadUserTable(stored));
        EXPECT_NE(stored[1].Password, QStringLiteral("nowe1234"));
        ExpectFilesPackedUnder(oldKey);
        for (const char* name : kFiles) {
            DataFileBuffer back{};
            EXPECT_TRUE(ReadDataFile(DataDirectory + QString::fromLatin1(name), back.data(), DataFileKey, false)) << name;
        }
        EXPECT_FALSE(TraceLines().join(u'\n').contains(QStringLiteral("nowe1234")));
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static constexpr const char* kFiles[] = {"A.C04", "Kody.prd"};
    QTemporaryDir data;
    QString oldKey;
};

} // namespace

TEST_F(PasswordChangeTest, MainPasswordChangeRescramblesTheDataFiles)
{
    test::MessageRecorder boxes;
    ChangeTo(QStringLiteral("nowe1234"));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Information);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Zmieniono hasło.\rUżytkownik: Użytkownik Główny"));
    EXPECT_EQ(DataFileKey, QStringLiteral("nowe1234"));
    DataFileBuffer back{};
    EXPECT_TRUE(ReadDataFile(DataDirectory + QStringLiteral("A.C04"), back.data(), QStringLiteral("nowe1234"), false));
    EXPECT_EQ(back[kDfPanelData], 0x5A);
    ExpectFilesPackedUnder(QStringLiteral("nowe1234"));

    // The stored table holds the new password.
    UserTableType stored;
    ASSERT_TRUE(LoadUserTable(stored));
    EXPECT_EQ(stored[1].Password, QStringLiteral("nowe1234"));
    // No password in the trace.
    EXPECT_FALSE(TraceLines().join(u'\n').contains(QStringLiteral("nowe1234")));
}

TEST_F(PasswordChangeTest, ChangeThatCannotStoreTheTableIsUndone)
{
    // The settings file lies below a plain file: no one, the super-user
    // included, can write it.
    const QString settings = Registry::FilePath();
    QFile blocker(data.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = blocker.fileName() + QStringLiteral("/zelmont.ini");
    Registry::SetFilePathForTests(unwritable);
    test::MessageRecorder boxes;
    ChangeTo(QStringLiteral("nowe1234"));
    Registry::SetFilePathForTests(settings);

    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Messages()[0].text,
              QStringLiteral("Nie zmieniono hasła.\rNie można zapisać tabeli użytkowników w pliku ustawień \"") +
                  unwritable + QStringLiteral("\"."));
    EXPECT_EQ(DataFileKey, oldKey);
    EXPECT_EQ(UserTable[1].Password, oldKey);
    // Every file opens under the password the program still knows.
    ExpectFilesPackedUnder(oldKey);
    EXPECT_FALSE(TraceLines().join(u'\n').contains(QStringLiteral("nowe1234")));
}

// A re-coding that fails for one file (here the second in the folder's
// order: the first is done before and must be put back) keeps the old
// password everywhere, and says which file and why.
TEST_F(PasswordChangeTest, ChangeWhoseReCodingFailsForOneFileIsUndone)
{
    const QByteArray before = ReadFile(DataDirectory + QStringLiteral("A.C04"));
    SetSaveFaultForTests(SaveFault::TemporaryFile, QStringLiteral("Kody.prd"));
    test::MessageRecorder boxes;
    ChangeTo(QStringLiteral("nowe1234"));
    SetSaveFaultForTests(SaveFault::None);

    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Nie zmieniono hasła.\rBłąd zapisu pliku \"") + DataDirectory +
                                            QStringLiteral("Kody.prd\": brak uprawnień."));
    ExpectNothingChanged();
    EXPECT_EQ(ReadFile(DataDirectory + QStringLiteral("A.C04")), before);
}

// The same with a real read-only data folder, and with one file that cannot
// be read (file modes do not stop the super-user).
TEST_F(PasswordChangeTest, ChangeWithAReadOnlyFolderOrAnUnreadableFileIsRefused)
{
    if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop the super-user from writing";
    ASSERT_TRUE(QFile::setPermissions(data.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    test::MessageRecorder boxes;
    ChangeTo(QStringLiteral("nowe1234"));
    QFile::setPermissions(data.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
    EXPECT_TRUE(boxes.Messages()[0].text.startsWith(QStringLiteral("Nie zmieniono hasła.\rBłąd zapisu pliku \"") +
                                                    DataDirectory + QStringLiteral("A.C04\": ")))
        << boxes.Messages()[0].text.toStdString();
    ExpectNothingChanged();

    // One file the user may not even read: it might be a data set, which a
    // new password would lock away, so the change stops there as well.
    const QString codes = DataDirectory + QStringLiteral("Kody.prd");
    const QByteArray before = ReadFile(DataDirectory + QStringLiteral("A.C04"));
    ASSERT_TRUE(QFile::setPermissions(codes, QFileDevice::Permissions()));
    test::MessageRecorder again;
    ChangeTo(QStringLiteral("nowe1234"));
    QFile::setPermissions(codes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(again.Messages().size(), 1u);
    EXPECT_EQ(again.Messages()[0].text, QStringLiteral("Nie zmieniono hasła.\rNie otwarto pliku \"") + codes +
                                            QStringLiteral("\": brak uprawnień."));
    EXPECT_EQ(ReadFile(DataDirectory + QStringLiteral("A.C04")), before);
    ExpectNothingChanged();
}

TEST_F(LoginTest, FailedPasswordChangeChangesNothing)
{
    LoggedUser = 2;
    const QString key = DataFileKey;
    const struct {
        QStringList entries;
    } cases[] = {
        {{QStringLiteral("serwis"), QStringLiteral("nowe1"), QStringLiteral("nowe2")}}, // entries differ
        {{QStringLiteral("zle"), QStringLiteral("nowe1"), QStringLiteral("nowe1")}},    // not his password
        {{Profile().defaultMainPassword, QStringLiteral("nowe1"), QStringLiteral("nowe1")}}, // another user's
    };
    for (const auto& c : cases) {
        test::MessageRecorder boxes;
        PasswordTyper typer(c.entries);
        ChangePassword();
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].kind, MsgKind::Error);
        EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Nie zmieniono hasła."));
        EXPECT_EQ(UserTable[2].Password, QStringLiteral("serwis"));
        EXPECT_EQ(DataFileKey, key);
    }
}

TEST_F(LoginTest, ProgramUsersDialogLetsOnlyTheMainUserEdit)
{
    UserTable[3] = ProgramUser{QString(), QStringLiteral("Nowy"), 0};
    TFormProgUser dlg;
    auto* box4 = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox4"));
    auto* box0 = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox0"));
    auto* pass = dlg.findChild<QLineEdit*>(QStringLiteral("EditPassword"));
    ASSERT_TRUE(box4 && box0 && pass);
    EXPECT_TRUE(box0->isHidden());

    LoggedUser = 2; // not the main user
    dlg.FillUsers();
    dlg.SelectUser(2);
    EXPECT_FALSE(box4->isEnabled());
    EXPECT_TRUE(pass->isReadOnly());
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    dlg.RightCheckBoxClick(4);
    EXPECT_EQ(UserTable[2].Rights, rtRead);

    LoggedUser = 1;
    UserTable[3] = ProgramUser{QString(), QStringLiteral("Nowy"), 0};
    dlg.FillUsers(); // a user without password loses his name
    EXPECT_TRUE(UserTable[3].Name.isEmpty());
    dlg.SelectUser(2);
    EXPECT_TRUE(box4->isEnabled());
    box4->click();
    EXPECT_EQ(UserTable[2].Rights, rtRead | rtEvents);
    dlg.SelectUser(1);
    EXPECT_FALSE(box4->isEnabled()); // the main user's rights are fixed
    EXPECT_TRUE(box4->isChecked());

    // A named user without a password may get one typed in by the main user.
    auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    grid->item(4, 1)->setText(QStringLiteral("Czwarty"));
    dlg.SelectUser(4);
    EXPECT_FALSE(pass->isReadOnly());
    pass->setText(QString());
    QTest::keyClicks(pass, QStringLiteral("abcd"));
    EXPECT_EQ(UserTable[4].Password, QStringLiteral("abcd"));
    EXPECT_EQ(UserTable[4].Name, QStringLiteral("Czwarty"));
    dlg.accept(); // closing stores the table
    UserTableType stored;
    ASSERT_TRUE(LoadUserTable(stored));
    EXPECT_EQ(stored[4].Password, QStringLiteral("abcd"));
    EXPECT_EQ(stored[2].Rights, rtRead | rtEvents);
}
