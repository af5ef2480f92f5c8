#include "app/app_startup.h"
#include "core/globals.h"
#include "core/language_module.h"
#include "app/main_window.h"
#include "core/string_table.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QTranslator>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zel {
namespace {

const char* kModule =
    "# English\n"
    "[strings]\n"
    "64801\tOpen...\n"
    "65271\tis already running\n"
    "\n"
    "[form Form1]\n"
    ".caption\tService program\n"
    "Otwrz1\tOpen...\\tF3\n"
    "Plik1\t&File\n"
    "ToolButtonRd.hint\tRead\n"
    "NoSuchControl\tignored\n";

TEST(LanguageModule, ReplacesStringsAndFormTextsByName)
{
    LanguageModule m;
    QString why;
    ASSERT_TRUE(m.Parse(kModule, &why)) << why.toStdString();
    EXPECT_EQ(m.Strings().value(64801), QStringLiteral("Open..."));

    const QString ownRunning = LoadStr(65271);
    const QString ownProgram = LoadStr(65270);
    m.ApplyStrings();
    EXPECT_EQ(LoadStr(65271), QStringLiteral("is already running"));
    EXPECT_EQ(LoadStr(65270), ownProgram) << "numbers the module lacks keep the program's text";
    {
        TForm1 w;
        EXPECT_EQ(w.Otwrz1->text(), QStringLiteral("Open...")) << "captions come from the replaced table";
        EXPECT_EQ(m.ApplyFormTexts(&w), 4);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Service program"));
        EXPECT_EQ(w.Otwrz1->text(), QStringLiteral("Open...\tF3"));
        EXPECT_EQ(w.Plik1->title(), QStringLiteral("&File"));
        EXPECT_EQ(w.ToolButtonRd->toolTip(), QStringLiteral("Read"));
    }
    ASSERT_TRUE(LoadBuiltInStringTable(&why));
    EXPECT_EQ(LoadStr(65271), ownRunning);
    test::ResetSharedState();
}

TEST(QtTexts, TheStandardButtonsAndDialogsSpeakTheProgramsLanguage)
{
    EXPECT_EQ(QtTextLanguage(QStringLiteral("PL")), QStringLiteral("pl"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("EN")), QStringLiteral("en"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("ENM")), QStringLiteral("en"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("RU")), QStringLiteral("ru"));

    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    {
        const auto pl = InstallQtTranslation(QtTextLanguage(EditionCode()));
        ASSERT_NE(pl, nullptr) << "Qt's Polish texts are installed with the program's packages";
        EXPECT_EQ(cancel(), QStringLiteral("Anuluj"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Tak"));
    }
    EXPECT_EQ(cancel(), QStringLiteral("Cancel")) << "gone with its object";
    {
        const auto ru = InstallQtTranslation(QStringLiteral("ru"));
        ASSERT_NE(ru, nullptr);
        EXPECT_NE(cancel(), QStringLiteral("Cancel"));
    }
    // A language whose file is missing is no error: Qt's English stays.
    EXPECT_EQ(InstallQtTranslation(QStringLiteral("xx")), nullptr);
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST(LanguageModule, MalformedModulesAreRefused)
{
    const char* bad[] = {
        "64801\tno section\n",
        "[strings]\nabc\tnot a number\n",
        "[strings]\n64801\tone\n64801\ttwo\n",
        "[form Form1]\nno tab here\n",
        "[form ]\nx\ty\n",
        "[unknown]\n",
    };
    for (const char* text : bad) {
        LanguageModule m;
        QString why;
        EXPECT_FALSE(m.Parse(text, &why)) << text;
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(m.Loaded());
    }
}

TEST(LanguageModule, ChoiceIsStoredPerProgramPath)
{
    const QString prog = QStringLiteral("/opt/Zelmont v2/zelmont");
    const QString other = QStringLiteral("/opt/other/zelmont");
    SelectLanguageModule(prog, QStringLiteral("zelmont.ENU"));
    EXPECT_TRUE(SelectedLanguageModule(prog).endsWith(QStringLiteral("/lang/zelmont.ENU")));
    EXPECT_TRUE(SelectedLanguageModule(other).isEmpty());
    SelectLanguageModule(prog, QStringLiteral("/srv/lang/ru.lng"));
    EXPECT_EQ(SelectedLanguageModule(prog), QStringLiteral("/srv/lang/ru.lng"));
    SelectLanguageModule(prog, QString());
    EXPECT_TRUE(SelectedLanguageModule(prog).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/m.lng");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kModule);
    f.close();
    LanguageModule m;
    QString why;
    EXPECT_TRUE(m.Load(path, &why));
    EXPECT_FALSE(LanguageModule().Load(dir.path() + QStringLiteral("/none.lng"), &why));
}

} // namespace
} // namespace zel
