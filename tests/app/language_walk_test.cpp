// Every window of the program walked in the English and the Russian
// language module: the main window with its menus, every permanent form and
// dialog, the three editors on every page for the families' versions with
// their printouts, the three module windows, the event list and the
// keypads. No text the program shows of its own may be left Polish: no
// Polish letter and no Polish word. The Polish words are those of the
// program's own texts (the same walk in Polish, and its string table) that
// neither module uses, and a few that must never show in another language.
// Data (names stored in a data set, the modem list of modem.ini, the link
// trace) is not the program's text; the texts that stay Polish by design
// are listed below with the reason.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/print_section_dialog.h"
#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/leave_online_dialog.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/new_codes_dialog.h"
#include "comm/rs_connection_dialog.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/hex_view.h"
#include "core/id_list_dialog.h"
#include "core/language_module.h"
#include "core/login_dialog.h"
#include "core/panel_data_routines.h"
#include "core/program_users_dialog.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/pager_dialog.h"
#include "editors/common/string_grid.h"
#include "editors/halk/lcd_input_dialog.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/remote_learning_wizard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>

using namespace zel;
using namespace zel::test;

namespace {

struct Shown {
    QString where; // window, control and what of it
    QString text;
};

// The texts the user sees in a window and everything in it, page by page:
// captions, titles, hints, items, grid cells and hints, edit masks,
// read-only texts. Hidden controls are left out; every page of a page
// control is shown (its fill runs, as a click on its tab runs it).
class Collector {
public:
    std::vector<Shown> shown;

    void Window(QWidget* w, const QString& label)
    {
        ASSERT_NE(w, nullptr) << label.toStdString();
        where_ = label;
        Widget(w);
        // Its menus (windows of their own) and their commands.
        for (QMenu* m : w->findChildren<QMenu*>()) {
            const QString n = m->objectName();
            Add(n + QStringLiteral(".title"), m->title());
            for (QAction* a : m->actions()) {
                Add(n + u'.' + a->objectName(), a->text());
                Add(n + u'.' + a->objectName() + QStringLiteral(".hint"), a->toolTip());
            }
        }
    }

    // The print form as a page builder left it.
    void Printout(const QString& label)
    {
        where_ = label;
        Add(QStringLiteral("caption"), FormDrukSG->windowTitle());
        Add(QStringLiteral("header"), FormDrukSG->PrintHeaderLine);
        const auto grids = FormDrukSG->Grids();
        for (size_t g = 0; g < grids.size(); ++g) {
            QTableWidget* t = grids[g];
            if (t->isHidden()) continue;
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QTableWidgetItem* it = t->item(r, c))
                        Add(QStringLiteral("grid%1(%2,%3)").arg(g).arg(c).arg(r), it->text());
        }
    }

    void Text(const QString& label, const QString& what, const QString& text)
    {
        where_ = label;
        Add(what, text);
    }

private:
    void Add(const QString& what, const QString& text)
    {
        if (!text.trimmed().isEmpty()) shown.push_back({where_ + u' ' + what, text});
    }

    void Widget(QWidget* w)
    {
        const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (w->isWindow()) Add(n + QStringLiteral(".caption"), w->windowTitle());
        Add(n + QStringLiteral(".hint"), w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) Add(n, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(n, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) Add(n, g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) Add(n + QStringLiteral(".item%1").arg(i), c->itemText(i));
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i) Add(n + QStringLiteral(".item%1").arg(i), l->item(i)->text());
        if (auto* s = qobject_cast<QSpinBox*>(w)) {
            Add(n + QStringLiteral(".prefix"), s->prefix());
            Add(n + QStringLiteral(".suffix"), s->suffix());
            Add(n + QStringLiteral(".special"), s->specialValueText());
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // What an edit shows of its own: its mask's literal characters,
            // and the text of an edit that only shows.
            if (!e->inputMask().isEmpty() || e->isReadOnly() || !e->isEnabled())
                Add(n + QStringLiteral(".text"), e->displayText());
            Add(n + QStringLiteral(".placeholder"), e->placeholderText());
        }
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            if (m->isReadOnly()) Add(n + QStringLiteral(".text"), m->toPlainText());
        if (auto* t = qobject_cast<QTableWidget*>(w)) {
            auto* grid = qobject_cast<TStringGrid*>(w);
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) {
                    if (t->isColumnHidden(c) || t->isRowHidden(r)) continue;
                    const QString cell = QStringLiteral("(%1,%2)").arg(c).arg(r);
                    if (QTableWidgetItem* it = t->item(r, c)) {
                        Add(n + cell, it->text());
                        Add(n + cell + QStringLiteral(".hint"), it->toolTip());
                    }
                    if (grid) {
                        Add(n + cell + QStringLiteral(".shown"), grid->ShownText(c, r));
                        if (grid->Handler()) Add(n + cell + QStringLiteral(".hint"), grid->Handler()->CellHint(c, r));
                    }
                }
        }
        for (QAction* a : w->actions()) {
            const QString an = n + QStringLiteral(".") + a->objectName();
            Add(an, a->text());
            Add(an + QStringLiteral(".hint"), a->toolTip());
        }
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i) {
                Add(n + QStringLiteral(".tab%1").arg(i), bar->tabText(i));
                Add(n + QStringLiteral(".tab%1.hint").arg(i), bar->tabToolTip(i));
            }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                Add(n + QStringLiteral(".tab%1").arg(i), tabs->tabText(i));
                Widget(tabs->widget(i));
            }
            tabs->setCurrentIndex(0);
            return;
        }
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && !c->isHidden()) Widget(c);
        }
    }

    QString where_;
};

QString ShippedLangFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lang"); }

// Texts that stay Polish by design (the README's list): what of a window
// and which text.
struct StaysPolish {
    const char* where; // a regular expression over Shown::where
    const char* text;  // a regular expression over the text
    const char* why;
};
const StaysPolish kStaysPolish[] = {
    // The link trace window is the developers' tool: its lines and tools.
    {"^FormTesty ", ".*", "the link trace and its tools"},
    // The receiver's channel times are typed over the edit mask "990 sek.".
    {"^receiver\\d? SG_kan\\(1,\\d+\\)", "^\\d+ sek\\.$", "the channel time's mask"},
    // The modem list is modem.ini's own section names, the devices are the
    // system's and the main window's caption is the program's file name.
    {"^FormModem ComboBox1\\.item", ".*", "modem.ini"},
    {"^FormKonf ComboBox\\w*Device\\.item", "^/dev/", "a device path"},
    {"^main Form1\\.caption$", ".*", "the program's name"},
    // The hex view shows the parameters' names (the panel's own words) and
    // the image's bytes as characters.
    {"^hex SG1\\(\\d+,\\d+\\)", ".*", "the parameter names and the image"},
    // The Telim messages are German in every language.
    {"^editor\\d+\\.\\d+ (ComboBox\\d+\\.item\\d+|QLabel)$", "^(.{18}[0-9A-F]{2}|Meldungen mit \"[+-]\")$",
     "the Telim messages"},
};

bool ByDesign(const Shown& s)
{
    for (const StaysPolish& e : kStaysPolish)
        if (QRegularExpression(QString::fromUtf8(e.where)).match(s.where).hasMatch() &&
            QRegularExpression(QString::fromUtf8(e.text)).match(s.text).hasMatch())
            return true;
    return false;
}

QSet<QString> Words(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    QSet<QString> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured().toLower();
        if (w.size() >= 2) words.insert(w);
    }
    return words;
}

bool HasPolishLetter(const QString& text)
{
    static const QString letters = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    for (QChar c : text)
        if (letters.contains(c)) return true;
    return false;
}

struct LanguageWalkTest : ProgramFixture {
    std::unique_ptr<QTranslator> qt;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        QDir().mkpath(prog + QStringLiteral("/lang"));
        for (const QString& f : QDir(ShippedLangFolder()).entryList(QDir::Files))
            QFile::copy(ShippedLangFolder() + u'/' + f, prog + QStringLiteral("/lang/") + f);
        DestroyPermanentForms();
        main = nullptr;
    }
    void TearDown() override
    {
        Stop();
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString());
        QString why;
        LoadBuiltInStringTable(&why);
        SetProgramLanguageModule(LanguageModule());
        ProgramFixture::TearDown();
    }

    // The start-up's steps with the module chosen ("" for none).
    void Start(const QString& moduleName)
    {
        Stop();
        QString why;
        LoadBuiltInStringTable(&why);
        SetProgramLanguageModule(LanguageModule());
        // With the service views ("/serw"): their toolbar, the hex view, the
        // raw keypad page and the service columns.
        ServiceMode = true;
        qt = StartWithLanguage(moduleName);
        main->show();
    }
    void Stop()
    {
        CloseServiceWindow(FormDn);
        CloseServiceWindow(FormZol);
        CloseServiceWindow(FormDax);
        CloseServiceWindow(FormRadio);
        CloseServiceWindow(FormTrevo);
        CloseServiceWindow(FormRbz);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (FormTbl) FormTbl->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApplyFormTextsWhenShown(false);
        if (Form1) DestroyPermanentForms();
        main = nullptr;
        qt.reset();
        ServiceMode = false;
    }

    // Gives every name of the data set a text of its own, so that what the
    // walk sees of the names is the program's, not a default name the
    // pages store into an empty one.
    static void NameEverything()
    {
        struct Table {
            uint16_t base;
            int count;
        };
        for (auto& image : LcdData) {
            for (const Table t : {Table{LcdUserNamesOffset, 52}, Table{LcdZoneNamesOffset, 5},
                                  Table{LcdInputNamesOffset, 16}, Table{LcdOutputNamesOffset, 6}})
                for (int n = 1; n <= t.count; ++n) WriteLcdName(image, t.base, n, QStringLiteral("N%1").arg(n));
            for (int row = 1; row <= 17; ++row)
                WriteLcdName(image, LcdMessageOffset(row), 1, QStringLiteral("M%1").arg(row));
        }
    }

    // Shows a form, walks it and hides it again.
    static void WalkForm(Collector& c, QWidget* form)
    {
        ASSERT_NE(form, nullptr);
        form->show();
        c.Window(form, form->objectName());
        form->hide();
    }

    std::vector<Shown> Walk()
    {
        Collector c;
        c.Window(main, QStringLiteral("main"));
        for (QWidget* f : std::initializer_list<QWidget*>{
                 FormKonf, FormKeypad, FormTesty, FormLcdWe, FormPager, FormZegar, FormAwarie, FormOnLnOff, FormModem,
                 FormModProc, FormKeypadZol, FormKeypadDax, FormEventSort, FormDrukuj, FormPrn,
                 FormNewPswd, FormIdList, FormNewPlt, FormNowaCz, FormLVLST})
            WalkForm(c, f);
        // The users, with a name of the main user's own (a stored name).
        UserTable[1].Name = QStringLiteral("U1");
        WalkForm(c, FormProgUser);
        // The password dialog asking, welcoming and taking a new password.
        FormHaslo->Prepare(QString(), 0);
        WalkForm(c, FormHaslo);
        UserTable[1].Password = QStringLiteral("4321");
        FormHaslo->Prepare(QString(), 0);
        FormHaslo->show();
        FormHaslo->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("4321"));
        FormHaslo->OkClick();
        c.Window(FormHaslo, QStringLiteral("FormHaslo.welcome"));
        FormHaslo->Prepare(LoadStr(kNewPasswordText), 1);
        c.Window(FormHaslo, QStringLiteral("FormHaslo.new"));
        FormHaslo->Prepare(LoadStr(kPasswordAgainText), 1);
        c.Window(FormHaslo, QStringLiteral("FormHaslo.again"));
        FormHaslo->hide();

        struct DataSet {
            int type;
            int zolVersion;
        };
        for (const DataSet s : {DataSet{2, 0}, DataSet{3, 0}, DataSet{4, 0}, DataSet{5, 0}, DataSet{6, 0},
                                DataSet{80, 1}, DataSet{80, 7}, DataSet{80, 8}, DataSet{80, 9}, DataSet{98, 0},
                                DataSet{100, 0}}) {
            EXPECT_TRUE(NewDataSet(s.type));
            if (s.type == 80) ZolVersion = uint8_t(s.zolVersion);
            NameEverything();
            const QString set = QStringLiteral("%1.%2").arg(s.type).arg(s.zolVersion);
            Dane1Click();
            ServiceWindow* editor = FormDn ? static_cast<ServiceWindow*>(FormDn)
                                   : FormZol ? static_cast<ServiceWindow*>(FormZol)
                                             : static_cast<ServiceWindow*>(FormDax);
            c.Window(editor ? editor->Widget() : nullptr, QStringLiteral("editor") + set);
            for (PrintSection section : FamilyPrintSections(s.type)) {
                EXPECT_TRUE(BuildPrintSection(section));
                c.Printout(QStringLiteral("print%1.%2").arg(set).arg(int(section)));
            }
            CloseServiceWindow(FormDn);
            CloseServiceWindow(FormZol);
            CloseServiceWindow(FormDax);
            // The RS-232 connection dialog's first step for the family.
            if (s.type == 4 || s.type == 100) {
                FormRsCon->show();
                c.Window(FormRsCon, QStringLiteral("FormRsCon.") + set);
                FormRsCon->reject();
            }
        }
        // The LCD input display dialog of a Halk keypad, and the hex view.
        EXPECT_TRUE(NewDataSet(4));
        WalkForm(c, FormLcdWe);
        ToolButton2Click();
        c.Window(FormTbl, QStringLiteral("hex"));
        if (FormTbl) FormTbl->close();

        ObdiornikradiowyVenlQuor1Click();
        c.Window(FormRadio ? FormRadio->Widget() : nullptr, QStringLiteral("receiver2"));
        if (FormRadio) {
            FormRadio->SetFourChannel(true);
            FormRadio->FillRemoteGrid();
            FormRadio->FillChannelGrid();
            c.Window(FormRadio->Widget(), QStringLiteral("receiver4"));
        }
        CloseServiceWindow(FormRadio);
        EXPECT_TRUE(ModuTrevo1Click());
        if (FormTrevo) {
            c.Window(FormTrevo->Widget(), QStringLiteral("gsm"));
            // The smaller module's data (its page for the version).
            FormTrevo->SetDataVersion(QStringLiteral("1.09"));
            FormTrevo->ApplyModuleVersion(QStringLiteral("1.09"));
            FormTrevo->PageControl1Change();
            c.Window(FormTrevo->Widget(), QStringLiteral("gsm1.09"));
        }
        CloseServiceWindow(FormTrevo);
        EXPECT_TRUE(Radiobaza1Click());
        c.Window(FormRbz ? FormRbz->Widget() : nullptr, QStringLiteral("base"));
        CloseServiceWindow(FormRbz);

        TB_eventsClick();
        c.Window(FormEV, QStringLiteral("events"));
        if (FormEV) FormEV->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::move(c.shown);
    }
};

TEST_F(LanguageWalkTest, NoWindowShowsAPolishTextInEnglishOrRussian)
{
    // The program's own words: what the walk sees in Polish and its string
    // table.
    Start(QString());
    QSet<QString> polish;
    for (const Shown& s : Walk()) polish += Words(s.text);
    for (int id = 64048; id <= 65535; ++id) polish += Words(LoadStr(id));
    // Two letters are mostly an abbreviation of any language ("ms", "CH",
    // "RB"); these are Polish words.
    polish.removeIf([](const QString& w) { return w.size() < 3; });
    const QSet<QString> alwaysPolish = {QStringLiteral("tak"),  QStringLiteral("nie"),    QStringLiteral("sek"),
                                        QStringLiteral("godz"), QStringLiteral("dni"),    QStringLiteral("opcje"),
                                        QStringLiteral("strefa"), QStringLiteral("strefy"), QStringLiteral("nr"),
                                        QStringLiteral("co"),   QStringLiteral("od"),     QStringLiteral("na"),
                                        QStringLiteral("po"),   QStringLiteral("ze"),     QStringLiteral("we")};
    // Words the program shows alike in every language: the port settings,
    // the modem speeds, the pager operators' and the devices' names.
    const QSet<QString> neutral = {
        QStringLiteral("baud"),  QStringLiteral("rate"),     QStringLiteral("size"),     QStringLiteral("stop"),
        QStringLiteral("bits"),  QStringLiteral("dtr"),      QStringLiteral("rts"),      QStringLiteral("mark"),
        QStringLiteral("space"), QStringLiteral("isdn"),     QStringLiteral("bis"),      QStringLiteral("polpager"),
        QStringLiteral("easy"),  QStringLiteral("call"),     QStringLiteral("metro"),    QStringLiteral("beep"),
        QStringLiteral("telepage"), QStringLiteral("trel"),  QStringLiteral("kelvora"),  QStringLiteral("puls"),
        QStringLiteral("clk"),   QStringLiteral("alm"),      QStringLiteral("atz"),      QStringLiteral("com")};

    // A word a module uses is its language's: never Polish in a module's
    // texts ("Alarm", "Monitoring", "Test"); the English module's words are
    // none either where the Russian one shows them as they are ("Parity").
    const auto moduleWords = [](const QString& file) {
        LanguageModule module;
        QString why;
        EXPECT_TRUE(module.Load(ShippedLangFolder() + u'/' + file, &why)) << why.toStdString();
        QSet<QString> words;
        for (const QString& t : module.Strings()) words += Words(t);
        for (const FormTexts& f : module.Forms()) {
            for (const QString& t : f.captions) words += Words(t);
            for (const QString& t : f.hints) words += Words(t);
            for (const auto* lists : {&f.items, &f.headings, &f.rowHeadings})
                for (const QStringList& l : *lists) words += Words(l.join(u' '));
        }
        return words;
    };
    const QSet<QString> english = moduleWords(QStringLiteral("zelmont.en"));

    for (const char* file : {"zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(file);
        const QSet<QString> own = english + moduleWords(QString::fromLatin1(file));
        const QSet<QString> words = (polish - own - neutral) + alwaysPolish;

        Start(QString::fromLatin1(file));
        ASSERT_TRUE(ProgramLanguageModule().Loaded());
        QStringList found;
        int walked = 0;
        for (const Shown& s : Walk()) {
            ++walked;
            const QSet<QString> w = Words(s.text) & words;
            if ((HasPolishLetter(s.text) || !w.isEmpty()) && !ByDesign(s))
                found << s.where + QStringLiteral(": \"") +
                             QString(s.text).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r")) + u'"';
        }
        EXPECT_GT(walked, 2000);
        found.removeDuplicates();
        EXPECT_TRUE(found.isEmpty()) << found.size() << " Polish texts:\n" << found.join(u'\n').toStdString();
    }
}

} // namespace
