/*
 * Exercises replaceable interface texts from end to end: parsing a tab-separated module, putting
 * its numbered strings into the shared table, and applying its form entries to live widgets found
 * by object name. Further tests cover Qt's own button texts, the refusal of malformed input, and
 * the module choice kept for each program path. The string table and the installed translators are
 * process-wide, so a test that changes them has to put them back before it ends. Numbered strings
 * must be applied before a window is built, while form entries go onto a window that already
 * exists.
 */
#include "app/app_startup.h"
#include "core/globals.h"
#include "core/language_module.h"
#include "app/main_window.h"
#include "core/string_table.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QTranslator>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zel {
namespace {

// A tab separates key from text. In a form section a bare name sets the control's main text, a
// suffix such as .hint picks another property, and a key starting with a dot addresses the form
// itself. The doubled backslash leaves the two characters \t in the module, which parsing turns
// into a real tab.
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

    // Read before ApplyStrings overwrites the table. 65271 is in the module and must change, while
    // 65270 is absent from it and must not.
    const QString ownRunning = LoadStr(65271);
    const QString ownProgram = LoadStr(65270);
    m.ApplyStrings();
    EXPECT_EQ(LoadStr(65271), QStringLiteral("is already running"));
    EXPECT_EQ(LoadStr(65270), ownProgram) << "numbers the module lacks keep the program's text";
    {
        // Built after ApplyStrings because the captions are taken from the table during
        // construction. The inner scope destroys the window before the built-in table is loaded
        // again.
        TForm1 w;
        EXPECT_EQ(w.Otwrz1->text(), QStringLiteral("Open...")) << "captions come from the replaced table";
        // Four of the five entries find a target: the caption, Otwrz1, Plik1 and the hint.
        // NoSuchControl is skipped without failing the call or adding to the count.
        EXPECT_EQ(m.ApplyFormTexts(&w), 4);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Service program"));
        EXPECT_EQ(w.Otwrz1->text(), QStringLiteral("Open...\tF3"));
        EXPECT_EQ(w.Plik1->title(), QStringLiteral("&File"));
        EXPECT_EQ(w.ToolButtonRd->toolTip(), QStringLiteral("Read"));
    }
    // Reloading the built-in table undoes ApplyStrings, so the replaced text does not leak into
    // later tests.
    ASSERT_TRUE(LoadBuiltInStringTable(&why));
    EXPECT_EQ(LoadStr(65271), ownRunning);
    test::ResetSharedState();
}

// A form whose pages repeat a control's name, with a combo box, a radio
// group and a grid with its heading row and column.
struct PagedForm {
    // Owns all the widgets below through Qt parentage; the other members are plain pointers, valid
    // only as long as this form lives.
    QWidget form;
    QWidget* pages[2];
    QLabel* labels[2];
    QComboBox* combo;
    QGroupBox* radio;
    QTableWidget* grid;
    PagedForm()
    {
        form.setObjectName(QStringLiteral("FormZ"));
        for (int i = 0; i < 2; ++i) {
            pages[i] = new QWidget(&form);
            pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
            labels[i] = new QLabel(QStringLiteral("Etykieta %1").arg(i + 1), pages[i]);
            // Both labels get the same name on purpose, so only the page name in front can tell
            // them apart.
            labels[i]->setObjectName(QStringLiteral("Label1"));
        }
        combo = new QComboBox(pages[1]);
        combo->setObjectName(QStringLiteral("ComboBox1"));
        combo->addItems({QStringLiteral("jeden"), QStringLiteral("dwa"), QStringLiteral("trzy")});
        radio = new QGroupBox(QStringLiteral("Tryb"), pages[1]);
        radio->setObjectName(QStringLiteral("RG1"));
        auto* lay = new QVBoxLayout(radio);
        for (const char* t : {"stały", "auto"}) lay->addWidget(new QRadioButton(QString::fromUtf8(t), radio));
        grid = new QTableWidget(3, 3, pages[0]);
        grid->setObjectName(QStringLiteral("SG1"));
        // Cell text is column then row, so item(0, 1) starts as "10" and item(2, 0) as "02".
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1%2").arg(c).arg(r)));
    }
};

TEST(LanguageModule, NamesControlsWithinTheirPageAndTranslatesListsAndHeadings)
{
    // Bars separate list entries and an empty entry leaves its target alone. "headings" counts
    // from column 0, so its leading bar skips the corner; "rowheadings" starts at row 1 and needs
    // no such placeholder.
    const char* text =
        "[form FormZ]\n"
        "TabSheet1.Label1\tLabel of page one\n"
        "TabSheet2.Label1\tLabel of page two\n"
        "ComboBox1.items\tone||three\n"
        "TabSheet2.RG1.items\tfixed\\|steady|auto\n"
        "SG1.headings\t|Zone|Line\\ntype\n"
        "SG1.rowheadings\tInput 1|Input 2\n";
    LanguageModule m;
    QString why;
    ASSERT_TRUE(m.Parse(text, &why)) << why.toStdString();
    PagedForm f;
    // Counts texts set, not module lines: two labels, two combo items (the empty middle one is not
    // counted), two radio buttons, two column headings and two row headings, ten in all.
    EXPECT_EQ(m.ApplyFormTexts(&f.form), 2 + 2 + 2 + 2 + 2);
    EXPECT_EQ(f.labels[0]->text(), QStringLiteral("Label of page one")) << "the first page's Label1";
    EXPECT_EQ(f.labels[1]->text(), QStringLiteral("Label of page two")) << "the second page's Label1, same name";
    EXPECT_EQ(f.combo->itemText(0), QStringLiteral("one"));
    EXPECT_EQ(f.combo->itemText(1), QStringLiteral("dwa")) << "an empty entry keeps the item";
    EXPECT_EQ(f.combo->itemText(2), QStringLiteral("three"));
    const QList<QRadioButton*> items = f.radio->findChildren<QRadioButton*>();
    EXPECT_EQ(items[0]->text(), QStringLiteral("fixed|steady")) << "an escaped bar is the text's";
    EXPECT_EQ(items[1]->text(), QStringLiteral("auto"));
    EXPECT_EQ(f.grid->item(0, 0)->text(), QStringLiteral("00")) << "the corner kept";
    EXPECT_EQ(f.grid->item(0, 1)->text(), QStringLiteral("Zone"));
    EXPECT_EQ(f.grid->item(0, 2)->text(), QStringLiteral("Line\ntype"));
    EXPECT_EQ(f.grid->item(1, 0)->text(), QStringLiteral("Input 1"));
    EXPECT_EQ(f.grid->item(2, 0)->text(), QStringLiteral("Input 2"));
    EXPECT_EQ(f.grid->item(1, 1)->text(), QStringLiteral("11")) << "data cells are not the module's";

    // What the language test checks every shipped module with.
    const QStringList names = m.Forms().value(QStringLiteral("FormZ")).Names();
    // Six entries give five names, because SG1.headings and SG1.rowheadings share the control SG1.
    EXPECT_EQ(names.size(), 5) << "a grid named once for its two lists";
    EXPECT_EQ(FindFormControl(&f.form, QStringLiteral("TabSheet2.Label1")), f.labels[1]);
    EXPECT_EQ(FindFormControl(&f.form, QStringLiteral("TabSheet1.ComboBox1")), nullptr) << "not on that page";
    // A path ending in a dot has an empty last part, which must match nothing rather than the page
    // itself.
    EXPECT_EQ(FindFormControl(&f.form, QStringLiteral("TabSheet1.")), nullptr);
    EXPECT_EQ(FormListCapacity(f.combo, QStringLiteral("items")), 3);
    EXPECT_EQ(FormListCapacity(f.radio, QStringLiteral("items")), 2);
    // All three columns count, corner included, whereas the row headings below leave out row 0 and
    // give 2.
    EXPECT_EQ(FormListCapacity(f.grid, QStringLiteral("headings")), 3);
    EXPECT_EQ(FormListCapacity(f.grid, QStringLiteral("rowheadings")), 2);
    EXPECT_EQ(FormListCapacity(f.labels[0], QStringLiteral("items")), -1) << "a label takes no items";
}

TEST(QtTexts, TheStandardButtonsAndDialogsSpeakTheProgramsLanguage)
{
    EXPECT_EQ(QtTextLanguage(QStringLiteral("PL")), QStringLiteral("pl"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("EN")), QStringLiteral("en"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("ENM")), QStringLiteral("en"));
    EXPECT_EQ(QtTextLanguage(QStringLiteral("RU")), QStringLiteral("ru"));

    // Looks the text up afresh on each call, so the result follows whichever translator is
    // installed at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    {
        // The returned object keeps the translation installed, so it must stay in a named
        // variable; the end of the scope removes it.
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
    // In order: an entry before any section, a key that is not a number, a repeated number, a line
    // without a tab, a form section with no name, and an unknown section.
    const char* bad[] = {
        "64801\tno section\n",
        "[strings]\nabc\tnot a number\n",
        "[strings]\n64801\tone\n64801\ttwo\n",
        "[form Form1]\nno tab here\n",
        "[form ]\nx\ty\n",
        "[unknown]\n",
    };
    for (const char* text : bad) {
        // A fresh module for each text, so that no state from an earlier case can affect the
        // result.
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
    // A bare file name is resolved to the lang directory, while the absolute path stored further
    // down comes back unchanged.
    SelectLanguageModule(prog, QStringLiteral("zelmont.ENU"));
    EXPECT_TRUE(SelectedLanguageModule(prog).endsWith(QStringLiteral("/lang/zelmont.ENU")));
    EXPECT_TRUE(SelectedLanguageModule(other).isEmpty());
    SelectLanguageModule(prog, QStringLiteral("/srv/lang/ru.lng"));
    EXPECT_EQ(SelectedLanguageModule(prog), QStringLiteral("/srv/lang/ru.lng"));
    // An empty name clears the stored choice, which also leaves nothing behind for this program
    // path.
    SelectLanguageModule(prog, QString());
    EXPECT_TRUE(SelectedLanguageModule(prog).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/m.lng");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kModule);
    // Closing flushes the buffered write; without it Load could read an empty or partial file.
    f.close();
    LanguageModule m;
    QString why;
    EXPECT_TRUE(m.Load(path, &why));
    EXPECT_FALSE(LanguageModule().Load(dir.path() + QStringLiteral("/none.lng"), &why));
}

} // namespace
} // namespace zel
