// Every window of the program walked in the English and the Russian
// language module: the main window with its menus, every permanent form and
// dialog, the three editors on every page for the families' versions with
// their printouts, the three module windows, the event list and the
// keypads; and the modem session window through the modem dialogue, the
// panels' headers and a session, with the message boxes and deferred
// messages of the sessions and of the commands (where each caption of the
// session window fits its room in every state). No text the program shows
// of its own may be left Polish: no Polish letter and no Polish word. The
// Polish words are those of the program's own texts (the same walk in
// Polish, and its string table) that
// neither module uses, and a few that must never show in another language.
// Data (names stored in a data set, the modem list of modem.ini, the link
// trace) is not the program's text; the texts that stay Polish by design
// are listed below with the reason.
#include "program_fixture.h"
#include "test_support.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/file_commands.h"
#include "app/print_section_dialog.h"
#include "app/splash_window.h"
#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/daxhalk_frames.h"
#include "comm/daxhalk_read_session.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/leave_online_dialog.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/modem_session.h"
#include "comm/new_codes_dialog.h"
#include "comm/panel_handshake.h"
#include "comm/rs_connection_dialog.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_frame_protocol.h"
#include "comm/zol_keypad_window.h"
#include "core/config_dialog.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/edition.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/help_topics.h"
#include "core/hex_view.h"
#include "core/id_list_dialog.h"
#include "core/language_module.h"
#include "core/link_trace.h"
#include "core/login_dialog.h"
#include "core/monitoring_import.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/program_users_dialog.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "core/window_tools.h"
#include "editors/common/pager_dialog.h"
#include "editors/common/string_grid.h"
#include "editors/halk/lcd_input_dialog.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "modules/level_chart_window.h"
#include "comm/receiver_records.h"
#include "modules/new_device_dialog.h"
#include "modules/remote_learning_wizard.h"
#include "platform/file_dialogs.h"
#include "platform/folders.h"
#include "platform/single_instance.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <functional>

using namespace zel;
using namespace zel::test;

namespace {

struct Shown {
    QString where; // window, control and what of it
    QString text;
};

// A control's Alt key (the "&" of its text): the window, the pages of the
// window it stands on (a control on a page shares the window with the
// controls around the page control and on no other page), the key and the
// control.
struct AltKey {
    QStringList scope;
    QString key;
    QString control;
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
        root_ = w;
        scope_ = QStringList{label};
        // A window inside the main window (the hex view, an editor) shows
        // its caption in its frame and in the main window's; the main
        // window's menu bar and its commands' Alt keys reach it too.
        if (!w->isWindow()) Add(w->objectName() + QStringLiteral(".caption"), w->windowTitle());
        if (!w->isWindow() || w == Form1) MainWindowKeys();
        Widget(w);
        // Its menus (windows of their own) and their commands.
        for (QMenu* m : w->findChildren<QMenu*>()) {
            const QString n = m->objectName();
            Add(n + QStringLiteral(".title"), m->title());
            scope_ = QStringList{label + QStringLiteral(" menu ") + n};
            for (QAction* a : m->actions()) {
                Add(n + u'.' + a->objectName(), a->text());
                Add(n + u'.' + a->objectName() + QStringLiteral(".hint"), a->toolTip());
                Add(n + u'.' + a->objectName() + QStringLiteral(".status"), a->statusTip());
                // (Qt's own menus, the menu bar's overflow among them, are not the program's.)
                if (!n.isEmpty() && a->isVisible() && !a->isSeparator()) Key(a->text(), n + u'.' + a->objectName());
            }
        }
        scope_ = QStringList{label};
    }

    std::vector<AltKey> keys;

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

    // What a printout puts on paper besides its grids' texts (the box at
    // the top of each page): the printed pages' lines, each run of text
    // between wider gaps one text.
    void Paper(const QString& label, const QString& pdf)
    {
        where_ = label;
        const QStringList lines = PdfText(pdf).split(u'\n');
        static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
        for (int i = 0; i < int(lines.size()); ++i)
            for (const QString& piece : lines[i].split(gap, Qt::SkipEmptyParts))
                Add(QStringLiteral("line%1").arg(i), piece);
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

    // The Alt key that a text's "&" gives its control, if any.
    void Key(const QString& text, const QString& control)
    {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) keys.push_back({scope_, key.toString(), control});
    }
    // A control named by the names of its parents within the window.
    QString Path(const QWidget* w) const
    {
        QStringList names;
        for (const QWidget* p = w; p && p != root_; p = p->parentWidget())
            names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        return names.join(u'/');
    }
    // The main window's menus on its menu bar and its commands' Alt keys
    // ("RS-232" Alt+R, "Modem" Alt+T, the program's end Alt+X).
    void MainWindowKeys()
    {
        if (!Form1) return;
        if (QMenuBar* bar = Form1->menuBar())
            for (QAction* a : bar->actions())
                if (a->isVisible() && a->menu()) Key(a->text(), QStringLiteral("menu bar.") + a->menu()->objectName());
        for (QAction* a : Form1->findChildren<QAction*>())
            for (const QKeySequence& s : a->shortcuts())
                if (s.count() == 1 && s[0].keyboardModifiers() == Qt::AltModifier)
                    keys.push_back({scope_, s.toString(), QStringLiteral("command ") + a->objectName()});
    }

    void Widget(QWidget* w)
    {
        const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (w->isWindow()) Add(n + QStringLiteral(".caption"), w->windowTitle());
        // A field that holds a path has that path as its tooltip: what it
        // holds, not a text of the program.
        if (!ShowsPathEnd(*w)) Add(n + QStringLiteral(".hint"), w->toolTip());
        // What the status bar shows while the mouse is over it.
        Add(n + QStringLiteral(".status"), w->statusTip());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            Add(n, l->text());
            if (l->buddy()) Key(l->text(), Path(w));
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            Add(n, b->text());
            Key(b->text(), Path(w));
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            Add(n, g->title());
            Key(g->title(), Path(w));
        }
        if (auto* g = qobject_cast<TGauge*>(w)) Add(n, g->Text());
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
            Add(an + QStringLiteral(".status"), a->statusTip());
        }
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i) {
                Add(n + QStringLiteral(".tab%1").arg(i), bar->tabText(i));
                Add(n + QStringLiteral(".tab%1.hint").arg(i), bar->tabToolTip(i));
                if (!qobject_cast<QTabWidget*>(bar->parentWidget()))
                    Key(bar->tabText(i), Path(w) + QStringLiteral(".tab%1").arg(i));
            }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                Key(tabs->tabText(i), Path(w) + QStringLiteral(".tab%1").arg(i));
            }
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                Add(n + QStringLiteral(".tab%1").arg(i), tabs->tabText(i));
                // Only one page shows at a time.
                scope_.append(Path(tabs->widget(i)));
                Widget(tabs->widget(i));
                scope_.removeLast();
            }
            tabs->setCurrentIndex(0);
            return;
        }
        // A window inside the main window keys only while it has the focus.
        const bool subWindow = w->windowType() == Qt::SubWindow;
        if (subWindow) scope_.append(Path(w));
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && !c->isHidden()) Widget(c);
        }
        if (subWindow) scope_.removeLast();
    }

    QString where_;
    const QWidget* root_ = nullptr;
    QStringList scope_;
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
        InstallShippedLanguageModules();
        DestroyPermanentForms();
        main = nullptr;
    }
    void TearDown() override
    {
        Stop();
        PutTheProgramsOwnLanguageBack();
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

    // The program's own Polish words: those of what a walk in Polish sees
    // and of its string table (taken while the table is the program's own).
    static QSet<QString> ProgramPolishWords(const QStringList& polishTexts)
    {
        QSet<QString> polish;
        for (const QString& t : polishTexts) polish += Words(t);
        for (int id = 64048; id <= 65535; ++id) polish += Words(LoadStr(id));
        // Two letters are mostly an abbreviation of any language ("ms", "CH",
        // "RB"); these are Polish words.
        polish.removeIf([](const QString& w) { return w.size() < 3; });
        return polish;
    }

    // The words that are Polish in a module's texts: the program's own
    // Polish words that neither the English module nor this one uses, and a
    // few that must never show in another language.
    static QSet<QString> PolishWordsFor(const QSet<QString>& polish, const QString& file)
    {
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
            QStringLiteral("clk"),   QStringLiteral("alm"),      QStringLiteral("atz"),      QStringLiteral("com"),
            // The modem's commands and its replies, the maker's address and
            // the About box's owner line.
            QStringLiteral("atx"),   QStringLiteral("busy"),     QStringLiteral("dialtone"), QStringLiteral("carrier"),
            QStringLiteral("http"),  QStringLiteral("www"),      QStringLiteral("copyright")};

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
        const QSet<QString> own = moduleWords(QStringLiteral("zelmont.en")) + moduleWords(file);
        return (polish - own - neutral) + alwaysPolish;
    }

    // The program's texts that `walk` sees, in Polish and in each module:
    // no module's text is Polish (a Polish letter, or a word of the
    // program's own Polish texts that the module's texts do not use).
    void ExpectNoPolishInTheModules(const std::function<std::vector<Shown>()>& walk, int least)
    {
        Start(QString());
        QStringList polishTexts;
        for (const Shown& s : walk()) polishTexts << s.text;
        const QSet<QString> polish = ProgramPolishWords(polishTexts);

        for (const char* file : {"zelmont.en", "zelmont.ru"}) {
            SCOPED_TRACE(file);
            const QSet<QString> words = PolishWordsFor(polish, QString::fromLatin1(file));

            Start(QString::fromLatin1(file));
            ASSERT_TRUE(ProgramLanguageModule().Loaded());
            QStringList found;
            int walked = 0;
            for (const Shown& s : walk()) {
                ++walked;
                const QSet<QString> w = Words(s.text) & words;
                if ((HasPolishLetter(s.text) || !w.isEmpty()) && !ByDesign(s))
                    found << s.where + QStringLiteral(": \"") +
                                 QString(s.text).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r")) + u'"';
            }
            EXPECT_GT(walked, least);
            found.removeDuplicates();
            EXPECT_TRUE(found.isEmpty()) << found.size() << " Polish texts:\n" << found.join(u'\n').toStdString();
        }
    }

    std::vector<Shown> Walk()
    {
        Collector c;
        c.Window(main, QStringLiteral("main"));
        // The transfer gauge in every transfer: the reads and writes of the
        // cable and of a session.
        for (const uint8_t state : {csRsRead, csRsWrite, csRsEvents, csSessionRead, csSessionWrite}) {
            CommState = state;
            LinkStatus();
            c.Window(main->G1, QStringLiteral("main.gauge%1").arg(state));
        }
        CommState = csIdle;
        LinkStatus();
        for (QWidget* f : std::initializer_list<QWidget*>{
                 FormKonf, FormKeypad, FormTesty, FormLcdWe, FormPager, FormZegar, FormAwarie, FormOnLnOff, FormModem,
                 FormModProc, FormKeypadZol, FormKeypadDax, FormEventSort, FormDrukuj, FormPrn,
                 FormNewPswd, FormIdList, FormNewPlt, FormNowaCz, FormLVLST})
            WalkForm(c, f);
        // The folder dialogs: the configuration's data folder ("...") and
        // the DOS import's.
        {
            FileDialogReader folders;
            FormKonf->show();
            FormKonf->Pages()->setCurrentWidget(FormKonf->findChild<QWidget*>(QStringLiteral("TabSheet3")));
            FormKonf->findChild<QPushButton*>(QStringLiteral("BitBtnBrowse"))->click();
            FormKonf->hide();
            EXPECT_EQ(folders.titles.size(), 1u) << "the data folder's dialog";
            for (const QString& title : folders.titles) c.Text(QStringLiteral("FormKonf"), QStringLiteral("folder dialog.caption"), title);
            SetFolderBrowserHook([&c](const QString& title) {
                c.Text(QStringLiteral("DOS import"), QStringLiteral("folder dialog.caption"), title);
                return QString();
            });
            ImportDosCommand();
            SetFolderBrowserHook({});
        }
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
        // The About box, as "Pomoc" > "O programie" shows it.
        {
            TFormSplash about(Form1);
            WalkForm(c, &about);
        }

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
            // The last section on paper.
            {
                const QString pdf = data + QStringLiteral("walk.pdf");
                QPdfWriter writer(pdf);
                writer.setResolution(600);
                EXPECT_TRUE(FormDrukSG->PrintGridsTo(&writer));
            }
            c.Paper(QStringLiteral("paper") + set, data + QStringLiteral("walk.pdf"));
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
        walkedKeys = std::move(c.keys);
        return std::move(c.shown);
    }
    std::vector<AltKey> walkedKeys; // the Alt keys of the last Walk

    // Qt's file dialogs the program shows (its folder dialogs): each one's
    // title, and the dialog closed as it shows.
    struct FileDialogReader : QObject {
        std::vector<QString> titles;
        FileDialogReader() { qApp->installEventFilter(this); }
        ~FileDialogReader() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* dialog = qobject_cast<QFileDialog*>(o);
            if (dialog && e->type() == QEvent::Show) {
                titles.push_back(dialog->windowTitle());
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
            return QObject::eventFilter(o, e);
        }
    };

    // ---- the session window and the messages ----------------------------------

    // Every box the program shows goes to the recorder (answered No or
    // Cancel); the phone number box is read and cancelled as it shows.
    struct InputBoxReader : QObject {
        std::vector<Shown> shown;
        InputBoxReader() { qApp->installEventFilter(this); }
        ~InputBoxReader() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* box = qobject_cast<QInputDialog*>(o);
            if (box && e->type() == QEvent::Show) {
                shown.push_back({QStringLiteral("QInputDialog.caption"), box->windowTitle()});
                shown.push_back({QStringLiteral("QInputDialog.label"), box->labelText()});
                QTimer::singleShot(0, box, &QDialog::reject);
            }
            return QObject::eventFilter(o, e);
        }
    };

    // A Zol reply of the session ("st", "sp", "ng" ...), as the panel sends
    // it: its check over the plain bytes, bytes 4..11 scrambled.
    static QByteArray ZolReply(const char* tag)
    {
        QByteArray r(13, '\0');
        r[0] = 1;
        r[1] = tag[0];
        r[2] = tag[1];
        r[3] = 0x21;
        for (int i = 4; i < 12; ++i) r[i] = char(0x10 + i);
        r[12] = char(XorCheck(r, 1, 11));
        ScrambleFrameZol(r, 11, 3);
        return r;
    }
    // A Zol panel's header ("c5", "a5", "b5") under the key set of ZolVersion 0.
    static QByteArray ZolHeader(const char* tag)
    {
        QByteArray h(13, '\0');
        h[0] = 1;
        h[1] = tag[0];
        h[2] = tag[1];
        h[3] = 0x15;
        for (int i = 0; i < 8; ++i) h[4 + i] = char(ParamByte(HasCent, i));
        h[12] = char(XorCheck(h, 1, 11));
        const uint8_t version = ZolVersion;
        ZolVersion = 0;
        ScrambleFrameZol(h, 11, 3);
        ZolVersion = version;
        return h;
    }
    // A Zol header that no key set of the program opens (a newer panel's).
    static QByteArray NewerZolHeader()
    {
        QByteArray h = ZolHeader("c5");
        const uint8_t version = ZolVersion;
        for (int k = 1; k < 256; ++k) {
            h[12] = char(k);
            QByteArray trial = h;
            if (!ZolHeaderKeyTrial(trial)) break;
        }
        ZolVersion = version;
        return h;
    }
    // A Dax or Halk panel's header "HI" (its check right or wrong).
    static QByteArray DaxHalkHeader(uint8_t type, bool checkRight)
    {
        QByteArray h(13, '\0');
        h[0] = 1;
        h[1] = 'H';
        h[2] = 'I';
        h[3] = char(type);
        h[4] = 0x33;
        h[5] = 0x0A;
        h[6] = 0x0B;
        h[7] = 0x0C;
        h[11] = char(checkRight ? 0x33 : 0x34);
        ScrambleFrame(h, kPanelHeaderSize - 1, 4);
        return h;
    }
    // A Dax/Halk session reply of 16 bytes ("ST", "OK" with its operation).
    static QByteArray DaxHalkReply(const char* tag, uint8_t op)
    {
        QByteArray r(16, '\0');
        r[0] = 1;
        r[1] = tag[0];
        r[2] = tag[1];
        r[4] = 0x27;
        r[8] = char(op);
        ScrambleFrame(r, 16, 4);
        return r;
    }

    std::vector<Shown> SessionAndMessages()
    {
        std::vector<Shown> shown;
        walkedKeys.clear();
        ResetEngines();
        InputBoxReader inputBoxes;
        MemoryLinkPort link;
        LinkPort* const programLink = ActiveLink();
        SetActiveLink(&link);
        // No timer of the session runs by itself: the test moves it on.
        SessionTimings& t = ModemTimings;
        for (int* interval : {&t.hangUpToReset, &t.initReplies, &t.ringsStop, &t.answerCarrier, &t.manualAnswerCarrier,
                              &t.dialOk, &t.dialledCarrier, &t.header, &t.startReply, &t.startReplyLocal,
                              &t.sessionReply, &t.zolSessionReply, &t.disconnectReply, &t.keepAliveFirst,
                              &t.keepAliveNext, &t.timer1Tick})
            *interval = 3600 * 1000;
        messages->Clear();
        ClearTrace();

        PortSettings& modem = ModemPortSettings;
        modem.SetModemNameText(QStringLiteral("M1"));
        modem.SetPortName(QStringLiteral("Com4"));
        modem.SetResetCommandText(QStringLiteral("ATZ"));
        modem.SetIni1Text(QStringLiteral("&F"));
        modem.SetIni2Text(QStringLiteral("&C1"));
        modem.AutoAnswer = 1;
        modem.RingCount = 1;
        modem.ToneDialling = 1;

        int step = 0;
        // What the user was told since the last look: the window as it stands
        // (and every caption fits its room), every line its log got, every
        // box shown.
        const auto look = [&](const char* what) {
            const QString where = QStringLiteral("session%1.%2").arg(++step).arg(QLatin1String(what));
            // Bytes no handler took are not for the next step, and no
            // response time-out a request set runs out while the window is
            // read (the test runs the time-outs itself).
            link.DropInput();
            StopLinkTimeout();
            WaitFor([] { return !Form1->TimerMSG->isActive(); }, 2000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            Collector c;
            c.Window(FormModProc, where);
            for (Shown& s : c.shown) shown.push_back(std::move(s));
            for (AltKey& k : c.keys) walkedKeys.push_back(std::move(k));
            for (const QString& line : TraceLines())
                if (line.startsWith(QLatin1String("Log")))
                    shown.push_back({where + QStringLiteral(" log"), line.section(u':', 1)});
            for (const MessageRequest& m : messages->Messages()) {
                // The folders and files are the user's names.
                QString text = m.text;
                text.replace(QDir::toNativeSeparators(data), QStringLiteral("<data>/"))
                    .replace(QDir::toNativeSeparators(prog + QStringLiteral("/help/X.html")), QStringLiteral("<help>"));
                shown.push_back({where + QStringLiteral(" box"), text});
                shown.push_back({where + QStringLiteral(" box.caption"), m.caption});
            }
            for (Shown& s : inputBoxes.shown) shown.push_back({where + u' ' + s.where, s.text});
            inputBoxes.shown.clear();
            messages->Clear();
            ClearTrace();
            if (FormModProc->isVisible()) ExpectSessionWindowTextsFit(where);
        };
        const auto feed = [&](const QByteArray& bytes) {
            link.Ring().Append(bytes);
            if (LinkKind == 1) {
                if (ModemInitStep() > 0) InitModemStep();
            } else if (LinkKind == 2 && CommState <= csSessionIdle) {
                ModemProc.HandleModemReply();
            } else if (PanelType == 80) {
                HandleZolSessionReply();
            } else {
                HandleSessionReply();
            }
        };
        const QByteArray ok("\r\nOK\r\n");
        const auto ready = [&] {
            ModemProc.StartInit(&modem);
            ModemProc.HandleModemTimeout(); // the reset command after the hang-up
            for (int i = 0; i < 4; ++i) feed(ok);
        };
        const auto carrier = [&] {
            ready();
            PanelPhoneNumber = QStringLiteral("705");
            ModemProc.BitBtnCallClick();
            feed(ok);
            feed("CONNECT 9600\r");
        };
        const auto sessionUp = [&] {
            carrier();
            feed(ZolHeader("c5"));
            feed(ZolReply("st"));
        };

        // The Zol panel's data set, its phone number, a single call.
        EXPECT_TRUE(NewDataSet(80));
        ZolVersion = 0;

        // The modem initialisation: its steps, an error, a silent modem.
        ModemProc.StartInit(&modem);
        look("init");
        ModemProc.HandleModemTimeout();
        for (int i = 0; i < 4; ++i) feed(ok);
        look("ready");
        ModemProc.StartInit(&modem);
        ModemProc.HandleModemTimeout();
        feed("\r\nERROR\r\n");
        look("init error");
        ModemProc.StartInit(&modem);
        ModemProc.HandleModemTimeout();
        ModemProc.HandleModemTimeout();
        look("modem silent");

        // The connection choices, and the warnings of a call that cannot start.
        ready();
        ModemProc.ChooseConnection(ConnectChoice::Local);
        look("local");
        ModemProc.ChooseConnection(ConnectChoice::Remote);
        look("remote");
        for (int state = 0; state <= 13; ++state)
            shown.push_back({QStringLiteral("warning%1").arg(state), ModemStateWarning(state)});
        PanelPhoneNumber = QStringLiteral("705");
        ModemProc.ModemState = msRinging;
        ModemProc.BitBtnCallClick();
        LinkKind = 1;
        ModemProc.BitBtnCallClick();
        look("not ready");

        // A call: asked for the number, dialled, the modem's failures.
        ready();
        PanelPhoneNumber.clear();
        ModemProc.BitBtnCallClick();
        look("number asked");
        for (const char* failure : {"BUSY", "NO DIALTONE", "NO ANSWER", "NO CARRIER"}) {
            ready();
            PanelPhoneNumber = QStringLiteral("705");
            ModemProc.BitBtnCallClick();
            look("dialling");
            feed(ok);
            feed(QByteArray("\r\n") + failure + "\r\n");
            look(failure);
        }
        ready();
        ModemProc.BitBtnCallClick();
        feed(ok);
        ModemProc.HandleModemTimeout();
        look("no carrier");

        // The double call: the rings, the pause, the second call.
        ready();
        ParamByte(iOpcjeT1, 1) |= 2;
        ModemProc.BitBtnCallClick();
        look("double call");
        ModemProc.FormKeyDown();
        look("pause");
        for (int tick = 0; tick <= kDoubleCallPause; ++tick) ModemProc.Timer1Timer();
        look("second call");
        ParamByte(iOpcjeT1, 1) &= uint8_t(~2);

        // A call in: answered by itself, and by the user in each way.
        ready();
        feed("\r\nRING\r\n");
        look("answered");
        modem.AutoAnswer = 0;
        for (const ConnectChoice choice : {ConnectChoice::Remote, ConnectChoice::Local}) {
            ready();
            ModemProc.ChooseConnection(choice);
            feed("\r\nRING\r\n");
            look("ringing");
            ModemProc.BitBtnQClick();
            look("answering");
        }
        modem.AutoAnswer = 1;
        ModemProc.ChooseConnection(ConnectChoice::Remote);
        ready();
        feed("\r\nRING\r\n");
        ModemProc.HandleModemTimeout(); // the rings stopped

        // The carrier and the panels' headers.
        carrier();
        look("carrier");
        ModemProc.HandleModemTimeout();
        look("no header");
        for (const QByteArray& header :
             {QByteArray("\x01hi0000000000", 13), ZolHeader("a5"), ZolHeader("b5"), NewerZolHeader(),
              DaxHalkHeader(4, false), DaxHalkHeader(7, true), DaxHalkHeader(4, true)}) {
            carrier();
            feed(header);
            look("header");
            ZolVersion = 0;
        }
        carrier();
        feed(ZolHeader("c5"));
        look("start");
        for (int i = 0; i < kStartFrames; ++i) ModemProc.HandleModemTimeout();
        look("no start reply");
        carrier();
        feed(ZolHeader("c5"));
        feed(ZolReply("sd"));
        look("call back");

        // A session: its caption, the commands in it and their failures.
        sessionUp();
        look("session");
        ModemProc.Timer1Timer();
        look("connected for");
        ToolButtonRdClick();
        look("read");
        for (int i = 0; i < kZolMaxFailuresInRow; ++i) feed(ZolReply("ng"));
        look("read refused");
        sessionUp();
        ToolButtonRdClick();
        if (SerialPort) SerialPort->CtsOn = true;
        for (int i = 0; i < 6; ++i) TmrRsToutTimer(true);
        look("read unanswered");
        sessionUp();
        feed(ZolReply("ng"));
        look("refused");
        sessionUp();
        UnsavedRead = false;
        ToolButtonWRClick();
        UnsavedRead = true;
        ToolButtonWRClick();
        look("write asked");
        PanelData[0] ^= 0x01;
        ToolButtonWRClick();
        look("write");
        for (int i = 0; i < kZolMaxFailuresInRow; ++i) feed(ZolReply("ng"));
        look("write refused");
        sessionUp();
        DataFileName.clear();
        ToolButtonRdEvClick();
        look("events");
        LocalSession = true;
        ToolButtonCancelClick();
        LocalSession = false;
        look("cancelled");
        // Its end: the panel silent, a disconnect, a suspension.
        sessionUp();
        ModemProc.KeepAliveCount = kKeepAliveLimit - 1;
        ModemProc.TimerKeepOnLineTimer();
        look("panel silent");
        sessionUp();
        ModemProc.BitBtnNieClick();
        look("disconnect");
        feed(ZolReply("sp"));
        look("ended");
        sessionUp();
        ModemProc.BitBtnSuspClick();
        look("suspend");
        feed(ZolReply("sz"));
        look("suspended");
        ModemProc.Timer1Timer();
        look("countdown");

        // A Halk panel: the window without its connection choice, lower.
        EXPECT_TRUE(NewDataSet(4));
        ready();
        look("halk ready");
        PanelPhoneNumber = QStringLiteral("705");
        ModemProc.BitBtnCallClick();
        look("halk dialling");
        ModemProc.SessionAccepted();
        look("halk session");
        ModemProc.BitBtnSuspClick();
        look("halk suspending");
        ModemProc.FormClose();

        // A Dax panel: wired to the modem locally, without a keypad, in a
        // session; its local connections that the panel never accepts.
        EXPECT_TRUE(NewDataSet(100));
        ready();
        ModemProc.FormActivate();
        ModemProc.ChooseConnection(ConnectChoice::DaxNoKeypad);
        look("dax without keypad");
        ModemProc.BitBtnCallClick();
        look("dax answering");
        feed("CONNECT 9600\r");
        feed(DaxHalkHeader(100, true));
        look("dax local");
        ModemProc.ChooseConnection(ConnectChoice::Remote);
        feed(DaxHalkReply("ST", 0));
        look("dax session");
        UnsavedRead = false;
        ToolButtonWRClick();
        look("dax write asked");
        ToolButtonRdClick();
        while (CommState == csSessionRead) ModemReadRetry();
        look("dax read refused");
        UnsavedRead = true;
        PanelData[16] ^= 0x01;
        ToolButtonWRClick();
        while (CommState == csSessionWrite) ModemWriteRetry();
        look("dax write refused");
        ModemProc.FormClose();
        for (const uint8_t error : {uint8_t(4), uint8_t(7)}) {
            LocalSession = true;
            LastPanelError = error;
            ModemProc.StartRetries = kStartFrames - 1;
            ModemProc.StartFrameTimedOut();
            look("dax not accepted");
        }
        EXPECT_TRUE(NewDataSet(80));
        LocalSession = true;
        ModemProc.StartRetries = kStartFrames - 1;
        ModemProc.StartFrameTimedOut();
        look("zol not accepted");
        LocalSession = false;
        ModemProc.FormClose();

        // The ends of an LCD keypad's read and of its write: the last block
        // read, the poll reply after the last block written.
        for (const bool write : {false, true}) {
            CommState = write ? csLcdWrite : csLcdRead;
            LcdKeypadNumber = 2;
            LcdTransferAddress = write ? uint16_t(kLcdLastRequest + 2) : kLcdLastBlock;
            QByteArray reply = write ? QByteArray(1, char(kLcdPoll)) : QByteArray(1, char(kLcdData)) + QByteArray(4, '\x01');
            reply.append(char(LcdCheck(reply)));
            link.Ring().Append(char(kLcdPacketStart) + reply);
            EXPECT_EQ(HandleLcdReply(), LcdReplyOutcome::Finished);
            look(write ? "lcd keypad written" : "lcd keypad read");
        }
        ResetLcdKeypadTransfer();
        SetActiveLink(programLink);

        // The commands' messages without a session.
        ToolButtonRdClick();
        ToolButtonWRClick();
        look("no session");
        UserTable[1].Rights = 0;
        ToolButtonRdClick();
        UserTable[1].Rights = rtAll;
        look("no right");
        const PortSettings rs = RsPortSettings, modemKept = ModemPortSettings;
        RsPortSettings.SetPortName(QString());
        OpenLink(CommLink::Rs, true);
        ModemPortSettings.SetPortName(QString());
        OpenLink(CommLink::Modem, true);
        UseDevice(RsPortSettings, 6, data + QStringLiteral("no-such-port"));
        OpenLink(CommLink::Rs, true);
        shown.push_back({QStringLiteral("port closed"), PortClosedText(RsPortSettings)});
        shown.push_back({QStringLiteral("port closed"), PortClosedText(ModemPortSettings)});
        RsPortSettings = rs;
        ModemPortSettings = modemKept;
        look("ports");
        DataFileBuffer image{};
        ReadDataFile(data + QStringLiteral("none.C50"), image.data(), DataFileKey, true);
        ReadDataFile(data, image.data(), DataFileKey, true);
        {
            QFile junk(data + QStringLiteral("junk.C50"));
            junk.open(QIODevice::WriteOnly);
            junk.write(QByteArray(1000, 'x'));
        }
        ReadDataFile(data + QStringLiteral("junk.C50"), image.data(), DataFileKey, true);
        // A receiver file of the wrong size, and one whose record is damaged
        // (its message names it: a name of no language).
        ObdiornikradiowyVenlQuor1Click();
        if (FormRadio) {
            for (const QByteArray& bytes : {QByteArray(1000, 'x'), QByteArray(kReceiverFileSize, '\xff')}) {
                QFile junk(data + QStringLiteral("x.QV2"));
                junk.open(QIODevice::WriteOnly);
                junk.write(bytes);
                junk.close();
                EXPECT_FALSE(FormRadio->LoadReceiverFile(junk.fileName()));
            }
        }
        CloseServiceWindow(FormRadio);
        look("files");
        // The file dialogs' titles and their filters' descriptions: opening
        // and saving a data set and a receiver file, the monitoring import.
        {
            const auto dialog = [&shown](const FileDialogRequest& r) {
                shown.push_back({QStringLiteral("file dialog.caption"), r.title});
                const QStringList parts = r.filter.split(u'|');
                for (int i = 0; i + 1 < int(parts.size()); i += 2)
                    shown.push_back({QStringLiteral("file dialog.filter%1").arg(i / 2), parts[i]});
                return QString();
            };
            SetFileDialogHook(dialog);
            EXPECT_TRUE(NewDataSet(80));
            OpenCommand();
            SaveAsCommand();
            ObdiornikradiowyVenlQuor1Click();
            OpenCommand();
            SaveAsCommand();
            CloseServiceWindow(FormRadio);
            for (const uint8_t type : {uint8_t(4), uint8_t(80), uint8_t(100), uint8_t(0)})
                dialog({FileDialogKind::Open, LoadStr(kImportDialogText), MonitoringImportFilter(type), data, QString()});
            SetFileDialogHook([this](const FileDialogRequest& r) {
                return r.kind == FileDialogKind::Open ? openAnswer : saveAnswer;
            });
        }
        look("file dialogs");
        MakeDataFile(80, data + QStringLiteral("T1.C50"));
        PanelData[101] ^= 0x01;
        AskSaveChanges(DataFileName);
        ImportMonitoringData();
        ShowHelp(QStringLiteral("X"), 0);
        ReportMissingPanelDefinition(0x51);
        // A new data set, changed and never saved: its question has no name.
        NewDataSet(80);
        PanelData[101] ^= 0x01;
        AskSaveChanges(DataFileName);
        look("data set");
        // A second copy of the program refused at its start.
        {
            SingleInstanceLock first(QStringLiteral("zelmont"), tmp.path()), second(QStringLiteral("zelmont"), tmp.path());
            EXPECT_TRUE(first.TryAcquire());
            EXPECT_FALSE(StartCheck(EditionCode(), second, 24, QStringLiteral("zelmont")));
        }
        look("second copy");
        return shown;
    }

    // Every label's and button's text of the session window fits its room,
    // measured in its own font, and lies inside the window.
    static void ExpectSessionWindowTextsFit(const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        QWidget* window = FormModProc;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window)) continue;
            const std::string name = w->objectName().toStdString();
            QString text;
            int need = 0;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                text = l->text();
                need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin() + std::max(l->indent(), 0);
                EXPECT_GE(l->contentsRect().width(), need) << name << ": \"" << text.toStdString() << "\" is cut";
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
                auto* push = qobject_cast<QPushButton*>(b);
                need = push ? ButtonWidthForText(*push) : b->sizeHint().width();
                EXPECT_GE(b->width(), need) << name << ": \"" << text.toStdString() << "\" is cut";
            } else {
                continue;
            }
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(r))
                << name << ": \"" << text.toStdString() << "\" at " << r.x() << "," << r.y() << " " << r.width() << "x"
                << r.height() << " lies outside the window's " << window->width() << "x" << window->height();
        }
    }
};

TEST_F(LanguageWalkTest, NoWindowShowsAPolishTextInEnglishOrRussian)
{
    ExpectNoPolishInTheModules([this] { return Walk(); }, 2000);
}

// Two controls that show at once in one window with the same Alt key: the
// key only moves the focus between them, and presses neither (Qt's
// ambiguous shortcut). A window inside the main window shares the keys of
// the main window's menus and commands: "&Read remotes" in the receiver
// window took Alt+R, the key of "RS-232", which then opened nothing.
// Named by the window and the two controls.
QSet<QString> AltKeyClashes(const std::vector<AltKey>& keys)
{
    const auto within = [](const QStringList& a, const QStringList& b) {
        return a.size() <= b.size() && b.mid(0, a.size()) == a;
    };
    QSet<QString> clashes;
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j) {
            const AltKey& a = keys[i];
            const AltKey& b = keys[j];
            if (a.key.compare(b.key, Qt::CaseInsensitive) != 0) continue;
            if (!within(a.scope, b.scope) && !within(b.scope, a.scope)) continue;
            if (a.control == b.control && a.scope == b.scope) continue; // the same control walked again
            const QString first = std::min(a.control, b.control), second = std::max(a.control, b.control);
            clashes.insert(a.scope.first() + QStringLiteral(": ") + first + QStringLiteral(" / ") + second);
        }
    return clashes;
}

TEST_F(LanguageWalkTest, NoModuleGivesTwoControlsOfAWindowOneAltKey)
{
    // The clashes the program's own texts have stay as they are; a module
    // brings none of its own.
    const auto clashes = [this](const QString& module, QStringList* shown) {
        Start(module);
        Walk();
        std::vector<AltKey> keys = std::move(walkedKeys);
        // The session window in each of its states.
        SessionAndMessages();
        walkedKeys.insert(walkedKeys.begin(), keys.begin(), keys.end());
        EXPECT_GT(walkedKeys.size(), 200u) << module.toStdString();
        if (shown)
            for (const AltKey& k : walkedKeys) *shown << k.scope.join(u'>') + u' ' + k.control + u' ' + k.key;
        return AltKeyClashes(walkedKeys);
    };
    QStringList polishKeys;
    const QSet<QString> polish = clashes(QString(), &polishKeys);
    // The walk sees the keys the clashes were found with: the receiver
    // window's read button beside the "RS-232" command's Alt+R.
    EXPECT_TRUE(polishKeys.filter(QRegularExpression(QStringLiteral("^receiver4 .*BitBtnOdczyt Alt\\+O$"))).size() == 1)
        << polishKeys.filter(QStringLiteral("receiver4")).join(u'\n').toStdString();
    EXPECT_EQ(polishKeys.filter(QRegularExpression(QStringLiteral("^receiver4 command RS2321 Alt\\+R$"))).size(), 1);
    for (const char* file : {"zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(file);
        QStringList found = (clashes(QString::fromLatin1(file), nullptr) - polish).values();
        found.sort();
        EXPECT_TRUE(found.isEmpty()) << found.size() << " controls that share an Alt key:\n"
                                     << found.join(u'\n').toStdString();
    }
    Stop();
}

TEST_F(LanguageWalkTest, TheSessionWindowAndTheMessagesSpeakTheModulesLanguage)
{
    // The session window through the modem dialogue, the panels' headers,
    // a session and its end, with every message box and deferred message
    // that these and the commands show; the window's captions fit their
    // room in every state.
    ExpectNoPolishInTheModules([this] { return SessionAndMessages(); }, 300);
}

// The help pages of each language quote the captions and messages the
// program shows in that language. A quoted text that the program shows in
// another language (its own Polish, or English in a Russian page) but not
// in the page's, or a Polish one, is one the reader never sees; the
// program's texts that stay Polish by design are quoted as they are.
TEST_F(LanguageWalkTest, TheHelpPagesQuoteWhatTheProgramShowsInTheirLanguage)
{
    // A text as a page quotes it: one line, its blanks simplified; what
    // the program shows also without its accelerator marks, and a menu
    // command without its shortcut.
    const auto plain = [](QString t) { return t.replace(u'\r', u' ').replace(u'\n', u' ').simplified(); };
    const auto quotable = [&](const QString& text) {
        static const QRegularExpression mark(QStringLiteral("&(.)"));
        const QString shown = QString(text).replace(mark, QStringLiteral("\\1"));
        QSet<QString> forms = {plain(shown), plain(shown.section(u'\t', 0, 0))};
        for (const QString& line : QString(shown).replace(u'\r', u'\n').split(u'\n')) forms.insert(plain(line));
        forms.remove(QString());
        return forms;
    };
    // What the program shows in a language: every window walked, and its
    // string table.
    const auto shown = [&](const char* file, QStringList* texts) {
        Start(QString::fromLatin1(file));
        QSet<QString> all;
        for (const Shown& s : Walk()) {
            all += quotable(s.text);
            if (texts) *texts << s.text;
        }
        for (int id = 64048; id <= 65535; ++id) all += quotable(LoadStr(id));
        return all;
    };
    QStringList polishTexts;
    const QSet<QString> polish = shown("", &polishTexts);
    const QSet<QString> polishWords = ProgramPolishWords(polishTexts);
    const QSet<QString> english = shown("zelmont.en", nullptr);
    const QSet<QString> russian = shown("zelmont.ru", nullptr);
    Stop();

    // The program's texts that stay Polish by design (the README's list).
    const QSet<QString> byDesign = {
        QString::fromUtf8("Błędy transmisji (TX) - odczyt przerwano."),
        QString::fromUtf8("Błędy transmisji (RX) - odczyt przerwano."),
        QString::fromUtf8("Błędny numer bloku do odczytu."),
        QString::fromUtf8("Błędny numer bloku do zapisu."),
        QString::fromUtf8("KodToSG - błąd, zła wartość btcnt"),
        QString::fromUtf8("Czekam na dane z centrali..."),
        QString::fromUtf8("Nie zgłoszono awarii."),
        QString::fromUtf8("włączone"),
        QString::fromUtf8("wyłączone"),
        QString::fromUtf8("przeciążone"),
        QString::fromUtf8("brak obciążenia"),
        QString::fromUtf8("Pożar"),
        QString::fromUtf8("Kasuj zdarzenia w Zol")};

    struct Language {
        const char* module;
        const char* folder; // the pages, under the program folder's help
        const QSet<QString>* own;
        std::vector<const QSet<QString>*> others;
    };
    const Language languages[] = {{"zelmont.en", "Zelmonte", &english, {&polish}},
                                  {"zelmont.ru", "ru/Zelmonte", &russian, {&polish, &english}}};
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression quote(QString::fromUtf8("\"([^\"]*)\"|«([^»]*)»"));
    for (const Language& language : languages) {
        SCOPED_TRACE(language.module);
        const QSet<QString> words = PolishWordsFor(polishWords, QString::fromLatin1(language.module));
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + QString::fromLatin1(language.folder);
        const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
        EXPECT_GT(pages.size(), 30) << folder.toStdString();
        QStringList found;
        int quotes = 0;
        for (const QString& page : pages) {
            QFile f(folder + u'/' + page);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
            // Each paragraph and list item is a line of its own.
            for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
                line.remove(tag)
                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                    .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&#x27;"), QStringLiteral("'"))
                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                for (auto it = quote.globalMatch(line); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    const QString q = plain(m.captured(1).isNull() ? m.captured(2) : m.captured(1));
                    if (q.isEmpty()) continue;
                    ++quotes;
                    if (language.own->contains(q) || byDesign.contains(q)) continue;
                    bool other = false;
                    for (const QSet<QString>* o : language.others) other = other || o->contains(q);
                    if (other || HasPolishLetter(q) || !(Words(q) & words).isEmpty())
                        found << page + QStringLiteral(": \"") + q + u'"';
                }
            }
        }
        EXPECT_GT(quotes, 100) << "the pages' quotes were not found";
        found.removeDuplicates();
        EXPECT_TRUE(found.isEmpty()) << found.size() << " quoted texts the program does not show in the pages' language:\n"
                                     << found.join(u'\n').toStdString();
    }
}

} // namespace
