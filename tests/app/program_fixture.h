#pragma once
// The whole program for the session, keypad and link tests: the program
// folder of the command tests with the shipped definition files, the
// program's wiring, its permanent forms (main window first), silent sounds
// (their names kept), the engines reset and the main user logged in with
// every right. The RS-232 port is not opened by the first idle call (each
// test opens the port its simulator plays); what a test opened, its
// simulator and the forms go at its end.
#include "commands_fixture.h"
#include "sim_process_support.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/dax_keypad_window.h"
#include "comm/zol_keypad_window.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "core/edition.h"
#include "core/language_module.h"
#include "core/string_table.h"
#include "core/link_trace.h"
#include "core/users.h"
#include "platform/sounds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <array>
#include <memory>

namespace zel::test {

struct ProgramFixture : CommandsFixture {
    TForm1* main = nullptr;
    std::unique_ptr<SimProcess> sim; // the device the test talks to, when it starts one
    QStringList sounds;              // the sounds the program played

    void SetUp() override
    {
        CommandsFixture::SetUp();
        registryKey_ = RegistryKey;
        helpFile_ = HelpFile;
        familyNames_ = StatusFamilyName;
        UseShippedDefinitionFiles();
        SetSoundSink([this](const QString& name) { sounds << name; });
        ResetEngines();
        main = CreatePermanentForms();
        // The main window's creation read the configuration and the user
        // table: the test's data directory, and the main user, logged in
        // with every right.
        DataDirectory = data;
        ScanDataDirectory(PanelIdList);
        LoggedUser = 1;
        UserTable[1].Rights = rtAll;
        main->Tag = 0; // the port is opened by the test, not by the first idle call
        ClearTrace();
    }

    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(FormKeypad), static_cast<QWidget*>(FormKeypadDax),
                           static_cast<QWidget*>(FormKeypadZol)})
            if (w) w->hide();
        if (FormModProc && FormModProc->isVisible()) FormModProc->close();
        // A port left open stays on this simulator's line for the next test.
        if (PortOpen(CommLink::Modem)) CloseLink(CommLink::Modem);
        if (PortOpen(CommLink::Rs)) CloseLink(CommLink::Rs);
        if (SerialPort) SerialPort->Comm().SetLineControl(nullptr);
        sim.reset();
        if (Form1) DestroyPermanentForms();
        main = nullptr;
        ResetEngines();
        SetSoundSink({});
        CommandsFixture::TearDown();
    }

    // The shipped language modules (those beside the test program) put in
    // the program folder's "lang", as an installation holds them.
    void InstallShippedLanguageModules()
    {
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/lang");
        QDir().mkpath(prog + QStringLiteral("/lang"));
        for (const QString& f : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + u'/' + f, prog + QStringLiteral("/lang/") + f);
    }

    // After starts in a language module: the program's own Polish back (its
    // string table, no module chosen or applied) and what the main window
    // took from the module's edition.
    void PutTheProgramsOwnLanguageBack()
    {
        ApplyFormTextsWhenShown(false);
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString());
        SetProgramLanguageModule(LanguageModule());
        QString why;
        LoadBuiltInStringTable(&why);
        RegistryKey = registryKey_;
        HelpFile = helpFile_;
        StatusFamilyName = familyNames_;
    }

    // The start-up's steps with the language module named (empty: the
    // program's own Polish): see StartAsThisUser.
    std::unique_ptr<QTranslator> StartWithLanguage(const QString& moduleName)
    {
        SelectLanguageModule(QCoreApplication::applicationFilePath(), moduleName);
        return StartAsThisUser();
    }
    // The start-up's steps as the program takes them for this user's
    // language value (or his lack of one): the language module's string
    // table, Qt's texts in its language, the permanent forms (those of an
    // earlier start go first) with the module's form texts, the main user
    // logged in with every right; the main window is not shown yet. Qt's
    // translation is the caller's to keep while the program runs.
    std::unique_ptr<QTranslator> StartAsThisUser()
    {
        if (Form1) DestroyPermanentForms();
        const LanguageModule& module = LoadProgramLanguage(QCoreApplication::applicationFilePath());
        auto qt = InstallQtTranslation(QtTextLanguage(EditionCode()));
        main = CreateProgramForms(module);
        LoggedUser = 1;
        UserTable[1].Rights = rtAll;
        main->Tag = 0;
        return qt;
    }

    QString registryKey_, helpFile_;
    std::array<QString, 3> familyNames_;

    // Starts the device the test talks to.
    void StartSimulator(const QStringList& arguments)
    {
        sim = std::make_unique<SimProcess>(arguments);
        ASSERT_TRUE(sim->Started());
    }
    // A command to the simulator, answered with a line that starts so.
    QString Sim(const QString& command, const QString& answer = QStringLiteral("OK "))
    {
        const QString a = sim->Command(command, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(command);
        return a;
    }
    // Replies the device held back since it fell silent.
    int Unanswered()
    {
        const QString stats = Sim(QStringLiteral("stats"), QStringLiteral("STATS "));
        return stats.section(QStringLiteral("unanswered="), 1).section(u' ', 0, 0).toInt();
    }
    // The text typed over what a window's line edit holds, as the user types it.
    static void TypeOver(QWidget* window, const QString& field, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(field);
        ASSERT_TRUE(edit) << qPrintable(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The link trace's last lines, for the message of a test that failed.
    static QString Tail() { return TraceLines().mid(std::max<qsizetype>(0, TraceLines().size() - 30)).join(u'\n'); }
};

// The program as an installation holds it with the shipped language
// modules, for tests that start it in each language: its own Polish comes
// back at the end.
struct LanguagesFixture : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        InstallShippedLanguageModules();
    }
    void TearDown() override
    {
        PutTheProgramsOwnLanguageBack();
        ProgramFixture::TearDown();
    }
};

} // namespace zel::test
