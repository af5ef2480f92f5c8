// The help the program opens: every context number a window of the program
// passes has its topic in the table, every topic its page in every
// language, and F1 and "Pomoc" reach those pages.
#include "program_fixture.h"

#include "app/main_window.h"
#include "app/panel_family_table.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/help_topics.h"
#include "core/panel_families.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "editors/common/lcd_image.h"
#include "editors/halk/lcd_input_dialog.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "platform/help.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The help files of the languages: the Polish one, the English one, and the
// Russian pages in their own folder under the same name as the English.
struct HelpLanguage {
    const char* name;
    const char* helpFile;
    const char* folder;
};
const HelpLanguage kLanguages[] = {
    {"Polish", "Zelmont.hlp", ""}, {"English", "Zelmonte.hlp", ""}, {"Russian", "Zelmonte.hlp", "ru"}};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QSet<int> ContextsOfOpenWindows()
{
    QSet<int> found;
    for (QWidget* w : QApplication::allWidgets()) {
        const QVariant v = w->property("HelpContext");
        if (v.isValid() && v.toInt() != 0) found.insert(v.toInt());
    }
    return found;
}

// The contexts of every window the program makes: the permanent forms, and
// the window of every family of the table, of the radio receiver, opened as
// the menu commands open them.
struct HelpTopicsTest : ProgramFixture {
    QSet<int> found;
    void Collect() { found += ContextsOfOpenWindows(); }
    void CloseFamilyWindows()
    {
        for (const PanelFamilyRow& row : PanelFamilies())
            if (row.window) CloseServiceWindow(row.window());
        CloseServiceWindow(FormRadio);
    }
};

TEST_F(HelpTopicsTest, EveryContextAWindowPassesHasItsTopic)
{
    Collect();
    // The data sets the program makes, one family after the other, each
    // with its window opened by "Dane".
    for (int tag : {2, 3, 4, 5, 6, 80, 88, 98, 100}) {
        ASSERT_TRUE(NewDataSet(tag)) << tag;
        Dane1Click();
        Collect();
    }
    ModuTrevo1Click();
    Collect();
    Radiobaza1Click();
    Collect();
    ObdiornikradiowyVenlQuor1Click();
    Collect();
    CloseFamilyWindows();

    for (int context : {10, 1000, 1005, 1010, 1020, 1030, 1040, 1050, 1060, 1065, 1070, 101, 635, 7002, 7003, 9000,
                        9001, 9003, 500, 510, 520, 530, 535, 540})
        EXPECT_TRUE(found.contains(context)) << context << " was not found: the walk misses a window";
    for (int context : found)
        EXPECT_NE(HelpTopicOf(context), nullptr)
            << "help context " << context << " is passed by a window but has no topic in core/help_topics.cpp";
}

// F1 on the information memo of each editor opens that editor's own topic
// (the kit's page carries the topic its window gives, not one family's).
TEST_F(HelpTopicsTest, TheInformationMemoCarriesItsEditorsTopic)
{
    const struct {
        int tag;
        const char* form;
        int topic;
    } editors[] = {{6, "FormDn", 1005}, {80, "FormZol", 510}, {100, "FormDax", 610}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.form);
        ASSERT_TRUE(NewDataSet(e.tag));
        Dane1Click();
        QWidget* form = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(e.form)) form = w;
        ASSERT_NE(form, nullptr);
        auto* memo = form->findChild<QWidget*>(QStringLiteral("Memo1"));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(HelpContextOf(memo), e.topic);
        CloseFamilyWindows();
    }
}

// The pages next to the built program (the program folder), as they are
// installed.
TEST(HelpPages, EveryTopicHasItsPageInEveryLanguage)
{
    const QString help = QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
    QSet<int> numbers;
    for (const HelpTopic& t : HelpTopics()) {
        EXPECT_FALSE(numbers.contains(t.context)) << "context " << t.context << " listed twice";
        numbers.insert(t.context);
    }
    for (const HelpLanguage& lang : kLanguages) {
        SCOPED_TRACE(lang.name);
        const QString base = QFileInfo(QString::fromLatin1(lang.helpFile)).completeBaseName();
        const QString folder = help + (*lang.folder ? QString::fromLatin1(lang.folder) + u'/' : QString());
        const QByteArray contents = ReadFile(folder + base + QStringLiteral(".html"));
        ASSERT_FALSE(contents.isEmpty()) << "no contents page in " << folder.toStdString();
        for (const HelpTopic& t : HelpTopics()) {
            const QString page = folder + base + u'/' + QString::number(t.context) + QStringLiteral(".html");
            const QByteArray text = ReadFile(page);
            EXPECT_TRUE(text.contains("<title>") && text.contains("<p>")) << page.toStdString() << " is missing or empty";
            EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1/%2.html\"").arg(base).arg(t.context).toUtf8()))
                << "the contents do not link topic " << t.context;
        }
        // No page for a number the table does not know.
        QDirIterator it(folder + base, {QStringLiteral("*.html")}, QDir::Files);
        while (it.hasNext()) {
            const int n = QFileInfo(it.next()).completeBaseName().toInt();
            EXPECT_TRUE(numbers.contains(n)) << "page " << n << " has no topic in the table";
        }
    }
    // The Russian pages are Russian, not a copy of the English ones.
    const QByteArray en = ReadFile(help + QStringLiteral("Zelmonte/1000.html"));
    const QByteArray ru = ReadFile(help + QStringLiteral("ru/Zelmonte/1000.html"));
    EXPECT_NE(en, ru);
    EXPECT_TRUE(QString::fromUtf8(ru).contains(QStringLiteral("Редактор")));
    EXPECT_TRUE(QString::fromUtf8(ReadFile(help + QStringLiteral("Zelmont/1000.html"))).contains(QStringLiteral("Edytor")));
}

// F1 and "Pomoc" in the program folder's real help: the page of the topic,
// in the edition's language.
struct HelpKeysTest : ProgramFixture {
    QList<QUrl> opened;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The shipped help in the test's program folder.
        const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString to = prog + QStringLiteral("/help/") + QDir(from).relativeFilePath(f);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(f, to);
        }
        SetUrlOpenerForTests([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    void TearDown() override
    {
        SetUrlOpenerForTests({});
        HelpFile.clear();
        QString why;
        LoadBuiltInStringTable(&why);
        ProgramFixture::TearDown();
    }
    void PressF1(QWidget* w)
    {
        opened.clear();
        w->activateWindow();
        QApplication::setActiveWindow(w->window());
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
    }
};

TEST_F(HelpKeysTest, F1AndHelpOpenTheTopicsPageInTheEditionsLanguage)
{
    main->show();
    PressF1(main);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), prog + QStringLiteral("/help/Zelmont/10.html")) << "the main window's topic";
    EXPECT_TRUE(opened[0].fragment().isEmpty());

    FormEventSort->show();
    PressF1(FormEventSort);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), prog + QStringLiteral("/help/Zelmont/7002.html"));
    FormEventSort->hide();

    opened.clear();
    Pomoc2Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), prog + QStringLiteral("/help/Zelmont/10.html"));

    // The Russian edition: its own pages under the English help's name.
    QHash<int, QString> table;
    for (int id = 64048; id <= 65535; ++id)
        if (!LoadStr(id).isEmpty()) table.insert(id, LoadStr(id));
    table.insert(65272, QStringLiteral("RU"));
    ReplaceStringTable(table);
    HelpFile = EditionSettingsFor(EditionCode(), ProgramBaseName()).helpFile;
    opened.clear();
    Pomoc2Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), prog + QStringLiteral("/help/ru/Zelmonte/10.html"));
    main->hide();
}

// F1 in each window of its own that has a topic opens the topic's page:
// the event list (the main window's topic, which describes its command
// "Zdarzenia"), the event filter and printout dialogs, each page of the
// configuration, and the LCD input display dialog in each of its styles
// (its topic follows the keypad's zone-state display).
TEST_F(HelpKeysTest, F1InEachDialogWithATopicOpensItsPage)
{
    const auto configPage = [](int index) {
        return [index]() -> QWidget* {
            FormKonf->show();
            FormKonf->Pages()->setCurrentIndex(index);
            return FormKonf;
        };
    };
    const auto lcdInputs = [](uint8_t mode) {
        return [mode]() -> QWidget* {
            FormLcdWe->Tag = 2;
            LcdImageByte(2, LcdOptionsOffset) = mode;
            FormLcdWe->show();
            return FormLcdWe;
        };
    };
    struct Case {
        const char* what;
        std::function<QWidget*()> show;
        int topic;
    };
    const Case cases[] = {
        {"event list", [] { TB_eventsClick(); return static_cast<QWidget*>(FormEV); }, 10},
        {"event filter", [] { FormEventSort->show(); return static_cast<QWidget*>(FormEventSort); }, 7002},
        {"event printout", [] { FormDrukuj->show(); return static_cast<QWidget*>(FormDrukuj); }, 7003},
        {"configuration, RS-232 page", configPage(0), 9001},
        {"configuration, modem page", configPage(1), 9000},
        {"configuration, data page", configPage(2), 9003},
        {"LCD input display, keypad style", lcdInputs(3), 1022},
        {"LCD input display, panel style", lcdInputs(2), 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* window = c.show();
        PressF1(window);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toLocalFile(), prog + QStringLiteral("/help/Zelmont/%1.html").arg(c.topic));
        window->hide();
    }
    LcdImageByte(2, LcdOptionsOffset) = 0;
}

} // namespace
