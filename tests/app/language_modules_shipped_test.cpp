// The English and Russian language modules shipped in the program folder:
// the program started with each shows its texts, every string resource has
// its translation, and every form text a module carries finds its control.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "core/edition.h"
#include "core/language_module.h"
#include "core/login_dialog.h"
#include "core/string_table.h"
#include "editors/halk/halk_editor_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

using namespace zel;
using namespace zel::test;

namespace {

struct Shipped {
    const char* file;
    const char* edition;
    const char* qtLanguage;
    const char* fileMenu;
    const char* readButton;
    const char* passwordCaption;
    const char* optionsGroup; // a control of the Halk editor's options page
    const char* eventText;    // a string resource (an event text)
    const char* inputsTab;    // the caption of a page of the Halk editor
    const char* readRemotes;  // a button of the radio receiver window
};
const Shipped kModules[] = {
    {"zelmont.en", "EN", "en", "&File", "Read", "Program password", "Dialer options", "Arming", "Inputs", "&Read remotes"},
    {"zelmont.ru", "RU", "ru", "&Файл", "Чтение", "Пароль программы", "Опции дозвонщика", "Постановка на охрану", "Входы", "Ч&тение пультов"},
};

QString ShippedLangFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lang"); }

// The program as its start-up makes it with a language module selected the
// way the installer selects it: by its name, found in the program folder's
// "lang".
struct LanguageModulesTest : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QDir().mkpath(prog + QStringLiteral("/lang"));
        for (const QString& f : QDir(ShippedLangFolder()).entryList(QDir::Files))
            QFile::copy(ShippedLangFolder() + u'/' + f, prog + QStringLiteral("/lang/") + f);
        DestroyPermanentForms(); // made again below, as the start-up makes them
        main = nullptr;
    }
    void TearDown() override
    {
        CloseServiceWindow(FormDn);
        CloseServiceWindow(FormRadio);
        ApplyFormTextsWhenShown(false);
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString());
        QString why;
        LoadBuiltInStringTable(&why);
        ProgramFixture::TearDown();
    }
    // The start-up's steps: the module's table, the Qt texts, the forms and
    // the module's form texts.
    std::unique_ptr<QTranslator> Start(const QString& moduleName)
    {
        SelectLanguageModule(QCoreApplication::applicationFilePath(), moduleName);
        const LanguageModule& module = LoadProgramLanguage(QCoreApplication::applicationFilePath());
        auto qt = InstallQtTranslation(QtTextLanguage(EditionCode()));
        main = CreatePermanentForms();
        LoggedUser = 1;
        main->Tag = 0;
        module.ApplyFormTexts(QApplication::topLevelWidgets());
        ApplyFormTextsWhenShown(true);
        main->show();
        return qt;
    }
};

TEST_F(LanguageModulesTest, TheProgramStartedWithEachModuleShowsItsTexts)
{
    for (const Shipped& m : kModules) {
        SCOPED_TRACE(m.file);
        const auto qt = Start(QString::fromLatin1(m.file));
        ASSERT_TRUE(ProgramLanguageModule().Loaded()) << messages->Texts().toStdString();
        EXPECT_EQ(EditionCode(), QString::fromLatin1(m.edition));
        EXPECT_EQ(main->Plik1->title(), QString::fromUtf8(m.fileMenu)) << "a menu from the string table";
        EXPECT_EQ(main->ToolButtonRd->text(), QString::fromUtf8(m.readButton)) << "a toolbar text of the form";
        EXPECT_EQ(FormHaslo->windowTitle(), QString::fromUtf8(m.passwordCaption)) << "a permanent form's caption";
        EXPECT_EQ(LoadStr(64685).trimmed(), QString::fromUtf8(m.eventText));
        // Qt's own buttons speak the same language.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        if (QString::fromLatin1(m.qtLanguage) == QLatin1String("ru")) EXPECT_EQ(cancel, QStringLiteral("Отмена"));
        else EXPECT_EQ(cancel, QStringLiteral("Cancel"));

        // A window made later (the Halk editor) takes the module's texts too.
        ASSERT_TRUE(NewDataSet(4));
        Dane1Click();
        auto* editor = dynamic_cast<TFormDn*>(FormDn);
        ASSERT_NE(editor, nullptr);
        auto* dialer = editor->findChild<QGroupBox*>(QStringLiteral("GroupBox7"));
        ASSERT_NE(dialer, nullptr);
        EXPECT_EQ(dialer->title(), QString::fromUtf8(m.optionsGroup));
        QWidget* inputs = editor->findChild<QWidget*>(QStringLiteral("TabSheetWe"));
        ASSERT_NE(inputs, nullptr);
        auto* tabs = qobject_cast<QTabWidget*>(inputs->parentWidget()->parentWidget());
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(tabs->indexOf(inputs)), QString::fromUtf8(m.inputsTab)) << "a page's tab";
        CloseServiceWindow(FormDn);

        // A window of another layer made on demand takes them when it shows.
        ObdiornikradiowyVenlQuor1Click();
        auto* receiver = dynamic_cast<QWidget*>(FormRadio);
        ASSERT_NE(receiver, nullptr);
        auto* read = receiver->findChild<QAbstractButton*>(QStringLiteral("BitBtnOdczyt"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(), QString::fromUtf8(m.readRemotes));
        CloseServiceWindow(FormRadio);
        DestroyPermanentForms();
        main = nullptr;
    }
}

TEST_F(LanguageModulesTest, EveryStringAndEveryFormTextOfAModuleIsTheProgramsOwn)
{
    QString why;
    ASSERT_TRUE(LoadBuiltInStringTable(&why));
    QList<int> own;
    for (int id = 64048; id <= 65535; ++id)
        if (!LoadStr(id).isEmpty()) own << id;
    ASSERT_GT(own.size(), 300);
    for (const Shipped& m : kModules) {
        SCOPED_TRACE(m.file);
        LanguageModule module;
        ASSERT_TRUE(module.Load(ShippedLangFolder() + u'/' + QString::fromLatin1(m.file), &why)) << why.toStdString();
        // A string resource added to the program without its translation.
        for (int id : own) EXPECT_TRUE(module.Strings().contains(id)) << "string " << id << " has no translation";
        for (auto it = module.Strings().cbegin(); it != module.Strings().cend(); ++it)
            EXPECT_FALSE(LoadStr(it.key()).isEmpty()) << "string " << it.key() << " is not the program's";
    }

    // Every control a module names exists on its form (a renamed control
    // would lose its text silently).
    main = CreatePermanentForms();
    ASSERT_TRUE(NewDataSet(4));
    Dane1Click();
    auto* editor = dynamic_cast<TFormDn*>(FormDn);
    ASSERT_NE(editor, nullptr);
    ObdiornikradiowyVenlQuor1Click();
    QHash<QString, QWidget*> forms;
    for (QWidget* w : QApplication::allWidgets())
        if (!w->objectName().isEmpty() && (w->isWindow() || w == editor || w == dynamic_cast<QWidget*>(FormRadio)))
            forms.insert(w->objectName(), w);
    for (const Shipped& m : kModules) {
        SCOPED_TRACE(m.file);
        LanguageModule module;
        ASSERT_TRUE(module.Load(ShippedLangFolder() + u'/' + QString::fromLatin1(m.file), &why));
        for (auto f = module.Forms().cbegin(); f != module.Forms().cend(); ++f) {
            QWidget* form = forms.value(f.key());
            ASSERT_NE(form, nullptr) << "no form " << f.key().toStdString();
            QStringList names = f->captions.keys() + f->hints.keys();
            for (const QString& n : names)
                if (!n.isEmpty())
                    EXPECT_NE(form->findChild<QObject*>(n), nullptr)
                        << f.key().toStdString() << " has no control " << n.toStdString();
        }
    }
}

} // namespace
