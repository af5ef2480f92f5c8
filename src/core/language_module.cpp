/*
 * Loads a language module and puts its texts on the program's strings and live widgets. Parse
 * fills strings_ and forms_; ApplyStrings lays the first over the program's string table, and
 * ApplyFormTexts finds a form by its objectName and sets captions, hints and list entries on its
 * controls. The module given to SetProgramLanguageModule is also used by an application event
 * filter, which translates a form when it is shown. The functions at the end keep, per program
 * path, the setting that names the module file to load.
 */
#include "core/language_module.h"

#include "core/my_tools.h"
#include "core/string_table.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace zel {

namespace {

QString EncodedName(const QString& programPath)
{
    // Encoding turns the slashes of the path into %2F, so the whole path stays one value name and
    // does not split into settings groups. "/opt/a b" becomes "%2Fopt%2Fa%20b".
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(programPath).absoluteFilePath()));
}

// The order of the casts matters: menus, buttons, labels and group boxes are widgets too, and
// would get a window title if the QWidget branch came first. False means the object takes no
// caption, and the caller does not count it.
bool SetCaption(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(text);
        return true;
    }
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(text);
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(o)) {
        // A field the label names keeps being named by its text.
        QWidget* named = l->buddy();
        // The comparison needs the label's old text, so it comes before setText. A buddy whose
        // accessible name differs from that text keeps its own name.
        if (named && named->accessibleName() == WithoutAccelerator(l->text())) named->setAccessibleName(WithoutAccelerator(text));
        l->setText(text);
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
        return true;
    }
    // QTabWidget holds its pages in an inner stacked widget, so the tab control is the page's
    // grandparent, not its parent. A widget that is no tab page gets the caption as its window
    // title.
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // A page of a tab control: the caption is its tab's.
        if (QWidget* stack = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                if (const int i = tabs->indexOf(w); i >= 0) {
                    tabs->setTabText(i, text);
                    return true;
                }
        w->setWindowTitle(text);
        return true;
    }
    return false;
}

QList<QRadioButton*> RadioItems(QObject* o)
{
    auto* g = qobject_cast<QGroupBox*>(o);
    return g ? g->findChildren<QRadioButton*>() : QList<QRadioButton*>();
}

// Sets the list's entries on the control; the number of texts set.
int SetList(QObject* o, const QString& kind, const QStringList& texts)
{
    // Throughout, an empty text leaves its entry unchanged but still takes up a position: texts
    // "a", "", "c" set entries 0 and 2 and return 2. Texts beyond the control's own entries are
    // ignored, so a module cannot add any.
    int n = 0;
    if (kind == QLatin1String("items")) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            for (int i = 0; i < texts.size() && i < c->count(); ++i)
                if (!texts[i].isEmpty()) {
                    c->setItemText(i, texts[i]);
                    ++n;
                }
            return n;
        }
        const QList<QRadioButton*> buttons = RadioItems(o);
        for (int i = 0; i < texts.size() && i < buttons.size(); ++i)
            if (!texts[i].isEmpty()) {
                buttons[i]->setText(texts[i]);
                ++n;
            }
        return n;
    }
    auto* t = qobject_cast<QTableWidget*>(o);
    if (!t) return 0;
    const bool row = kind == QLatin1String("headings");
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty()) continue;
        // Column headings fill row 0 from column 0. Row headings fill column 0 from row 1, as row
        // 0 is the heading row, so text 0 goes to row 1. Cells without an item are skipped, not
        // created.
        QTableWidgetItem* it = row ? t->item(0, i) : t->item(i + 1, 0);
        if (!it) continue;
        it->setText(texts[i]);
        ++n;
    }
    return n;
}

// The raw value a\|b|c gives "a|b" and "c". The result has at least one entry, since the last
// piece is added even when empty.
QStringList SplitList(const QString& value)
{
    // The raw value of a list: "\|" is a "|" of an entry (its other escapes
    // are resolved entry by entry afterwards).
    QStringList out;
    QString cur;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u'|') {
            cur += u'|';
            ++i;
        } else if (value[i] == u'|') {
            out << cur;
            cur.clear();
        } else {
            cur += value[i];
        }
    }
    out << cur;
    return out;
}

bool SetHint(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(text);
        a->setStatusTip(text);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(text);
        w->setStatusTip(text);
        return true;
    }
    return false;
}

} // namespace

QStringList FormTexts::Names() const
{
    QStringList names;
    for (const auto* h : {&captions, &hints})
        for (auto it = h->cbegin(); it != h->cend(); ++it)
            if (!it.key().isEmpty()) names << it.key();
    for (const auto* h : {&items, &headings, &rowHeadings}) names += h->keys();
    names.removeDuplicates();
    return names;
}

// Each part of a dotted path is searched among all descendants of the object found before it, so
// intermediate parents may be left out, while naming one tells apart equal names in different
// places. An empty path or part gives null.
QObject* FindFormControl(QWidget* form, const QString& path)
{
    QObject* o = form;
    for (const QString& part : path.split(u'.')) {
        if (!o || part.isEmpty()) return nullptr;
        o = o->findChild<QObject*>(part);
    }
    return o == form ? nullptr : o;
}

// -1 means that the control cannot take a list of this kind, while 0 is possible for an empty
// combo box. Row headings leave out the heading row, matching the offset in SetList: a table of 5
// rows takes 4.
int FormListCapacity(QObject* control, const QString& kind)
{
    if (kind == QLatin1String("items")) {
        if (auto* c = qobject_cast<QComboBox*>(control)) return c->count();
        if (qobject_cast<QGroupBox*>(control)) {
            const int n = int(RadioItems(control).size());
            return n > 0 ? n : -1;
        }
        return -1;
    }
    auto* t = qobject_cast<QTableWidget*>(control);
    if (!t) return -1;
    if (kind == QLatin1String("headings")) return t->columnCount();
    if (kind == QLatin1String("rowheadings")) return t->rowCount() - 1;
    return -1;
}

bool LanguageModule::Parse(const QByteArray& text, QString* error)
{
    strings_.clear();
    forms_.clear();
    // Stays false until everything has been read, so after a failed parse ApplyStrings and
    // ApplyFormTexts do nothing.
    loaded_ = false;
    enum { None, Strings, Form } section = None;
    QString form;
    QByteArray stringLines;
    int lineNo = 0;
    for (QByteArray raw : text.split('\n')) {
        ++lineNo;
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#')) {
            // A skipped line still goes in as an empty one, so the collected text has as many
            // lines as the section.
            if (section == Strings) stringLines += '\n';
            continue;
        }
        if (raw.startsWith('[')) {
            const QString head = QString::fromUtf8(raw).trimmed();
            if (head == QLatin1String("[strings]")) {
                section = Strings;
            } else if (head.startsWith(QLatin1String("[form ")) && head.endsWith(u']')) {
                section = Form;
                // "[form " is 6 characters and the closing bracket one more: "[form Main]" has 11,
                // so 4 are taken from position 6, giving "Main".
                form = head.mid(6, head.size() - 7).trimmed();
                if (form.isEmpty()) {
                    if (error) *error = QStringLiteral("line %1: form without a name").arg(lineNo);
                    return false;
                }
            } else {
                if (error) *error = QStringLiteral("line %1: unknown section").arg(lineNo);
                return false;
            }
            continue;
        }
        switch (section) {
        case None:
            if (error) *error = QStringLiteral("line %1: text outside a section").arg(lineNo);
            return false;
        case Strings:
            // Strings are only collected here and parsed after the loop, so several [strings]
            // sections are joined into one table.
            stringLines += raw + '\n';
            break;
        case Form: {
            // The first tab ends the name; later tabs belong to the text.
            const int tab = int(raw.indexOf('\t'));
            if (tab < 0) {
                if (error) *error = QStringLiteral("line %1: expected <name><TAB><text>").arg(lineNo);
                return false;
            }
            QString name = QString::fromUtf8(raw.left(tab)).trimmed();
            const QString rawValue = QString::fromUtf8(raw.mid(tab + 1));
            const QString value = UnescapeTableText(rawValue);
            // Repeated sections for one form add to the same entry, and a later line for the same
            // control replaces the earlier one.
            FormTexts& ft = forms_[form];
            // Stores the line as a list if its name has the given suffix with a control name
            // before it; otherwise returns false so that the next kind is tried.
            const auto list = [&](const char* suffix, QHash<QString, QStringList>& into) {
                const QString end = QLatin1Char('.') + QLatin1String(suffix);
                if (!name.endsWith(end) || name.size() == end.size()) return false;
                QStringList entries;
                // An escaped backslash is hidden as \x01 while splitting, and put back for
                // UnescapeTableText. Without this, the second backslash in a\\|b would be taken
                // together with the bar, and the two entries would become one.
                for (const QString& e : SplitList(QString(rawValue).replace(QLatin1String("\\\\"), QStringLiteral("\x01"))))
                    entries << UnescapeTableText(QString(e).replace(QStringLiteral("\x01"), QLatin1String("\\\\")));
                into.insert(name.left(name.size() - end.size()), entries);
                return true;
            };
            // Lists are tested before captions, as "Box.items" would otherwise be stored as the
            // caption of a control. The dot in the suffix keeps "T.rowheadings" from matching
            // "headings".
            if (list("items", ft.items) || list("headings", ft.headings) || list("rowheadings", ft.rowHeadings)) break;
            // The form's own title is kept under an empty key. The ".hint" branch does the same
            // for the form's hint, since cutting its 5 characters leaves nothing.
            if (name == QLatin1String(".caption")) ft.captions.insert(QString(), value);
            else if (name.endsWith(QLatin1String(".hint"))) ft.hints.insert(name.left(name.size() - 5), value);
            else if (!name.isEmpty()) ft.captions.insert(name, value);
            else {
                if (error) *error = QStringLiteral("line %1: empty control name").arg(lineNo);
                return false;
            }
            break;
        }
        }
    }
    QString why;
    if (!ParseStringTable(stringLines, strings_, &why)) {
        if (error) *error = QStringLiteral("strings: ") + why;
        strings_.clear();
        forms_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

// An empty result can mean a missing form, control, kind or index as well as an entry left empty
// in the module.
QString LanguageModule::ListEntry(const QString& form, const QString& control, const QString& kind, int index) const
{
    const auto f = forms_.constFind(form);
    if (f == forms_.cend() || index < 0) return {};
    const QHash<QString, QStringList>* lists = kind == QLatin1String("items")      ? &f->items
                                               : kind == QLatin1String("headings") ? &f->headings
                                               : kind == QLatin1String("rowheadings") ? &f->rowHeadings
                                                                                      : nullptr;
    if (!lists) return {};
    const auto l = lists->constFind(control);
    return l != lists->cend() && index < l->size() ? l->at(index) : QString();
}

bool LanguageModule::Load(const QString& path, QString* error)
{
    QFile f(path);
    // A file that cannot be opened leaves the texts loaded earlier in place, because Parse, which
    // clears them, is not reached.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return Parse(f.readAll(), error);
}

void LanguageModule::ApplyStrings() const
{
    if (!loaded_) return;
    QHash<int, QString> table;
    // Start from the program's own texts so a number the module lacks still
    // shows something.
    for (int id = 64048; id <= 65535; ++id) {
        const QString t = LoadStr(id);
        if (!t.isEmpty()) table.insert(id, t);
    }
    // Inserted last, so the module's text wins over the program's text with the same number.
    for (auto it = strings_.cbegin(); it != strings_.cend(); ++it) table.insert(it.key(), it.value());
    ReplaceStringTable(table);
}

// Returns how many texts were set; names that match no control are passed over. It does not test
// the LanguageTexts property itself, so a direct call applies the texts again even to a form
// already done.
int LanguageModule::ApplyFormTexts(QWidget* form) const
{
    if (!form || !loaded_) return 0;
    const auto it = forms_.constFind(form->objectName());
    if (it == forms_.cend()) return 0;
    int n = 0;
    for (auto c = it->captions.cbegin(); c != it->captions.cend(); ++c) {
        if (c.key().isEmpty()) {
            form->setWindowTitle(c.value());
            ++n;
            continue;
        }
        QObject* o = FindFormControl(form, c.key());
        if (o && SetCaption(o, c.value())) ++n;
    }
    for (auto h = it->hints.cbegin(); h != it->hints.cend(); ++h) {
        QObject* o = h.key().isEmpty() ? form : FindFormControl(form, h.key());
        if (o && SetHint(o, h.value())) ++n;
    }
    const std::pair<const char*, const QHash<QString, QStringList>*> lists[] = {
        {"items", &it->items}, {"headings", &it->headings}, {"rowheadings", &it->rowHeadings}};
    for (const auto& [kind, hash] : lists)
        for (auto l = hash->cbegin(); l != hash->cend(); ++l)
            if (QObject* o = FindFormControl(form, l.key())) n += SetList(o, QLatin1String(kind), l.value());
    form->setProperty("LanguageTexts", true); // once: a later showing keeps what the form set since
    return n;
}

// The list must hold no null pointer, as each form is also asked for its children. Only direct
// children that are windows are added, not windows nested deeper.
int LanguageModule::ApplyFormTexts(const QList<QWidget*>& forms) const
{
    int n = 0;
    for (QWidget* w : forms) {
        n += ApplyFormTexts(w);
        // Permanent forms owned by the main window are its children.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow()) n += ApplyFormTexts(child);
    }
    return n;
}

namespace {
LanguageModule g_programModule;
}

// Keeps a copy, so the caller's module need not outlive the call. Forms already marked with
// LanguageTexts are not translated again by the filter.
void SetProgramLanguageModule(const LanguageModule& module) { g_programModule = module; }

namespace {

class FormTextsOnShow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show events reach this filter for every object of the application, so the tests pick out
        // widgets that the module names and that are not yet marked. The property test is what
        // keeps a second showing from overwriting texts the form has changed.
        if (event->type() == QEvent::Show && watched->isWidgetType() && g_programModule.Loaded() &&
            g_programModule.Forms().contains(watched->objectName()) && !watched->property("LanguageTexts").toBool()) {
            g_programModule.ApplyFormTexts(static_cast<QWidget*>(watched));
        }
        // The event is passed on, so the form's own showEvent runs after the texts are set and may
        // still change them.
        return false;
    }
};

FormTextsOnShow* g_onShow = nullptr;

} // namespace

void ApplyFormTextsWhenShown(bool on)
{
    // Needs an existing application object; without one, switching on does nothing and must be
    // repeated later. Repeated calls with the same value have no effect.
    if (on && !g_onShow && QCoreApplication::instance()) {
        g_onShow = new FormTextsOnShow;
        QCoreApplication::instance()->installEventFilter(g_onShow);
    } else if (!on && g_onShow) {
        delete g_onShow; // an event filter removes itself when it goes
        g_onShow = nullptr;
    }
}
const LanguageModule& ProgramLanguageModule() { return g_programModule; }

QString LanguageSettingKey() { return QStringLiteral("Software\\Dravo\\Locales"); }

QString LanguageValueName(const QString& programPath) { return EncodedName(programPath); }

namespace {

// This user's language value for the program at that path; none when he has
// none. Read without creating the settings file.
std::optional<QString> LanguageValue(const QString& programPath)
{
    const QString file = Registry::FilePath();
    if (!QFileInfo::exists(file)) return std::nullopt;
    QSettings s(file, QSettings::IniFormat);
    QString group = LanguageSettingKey();
    // QSettings separates groups with "/", while the key is written with backslashes.
    group.replace(u'\\', u'/');
    const QString key = group + u'/' + EncodedName(programPath);
    // A missing value and a stored empty one are kept apart, because LanguageModuleToLoad treats
    // them differently.
    if (!s.contains(key)) return std::nullopt;
    return s.value(key).toString();
}

// The file of that name in the folder, its letter case aside (the exact name
// first); "" when there is none.
QString FileInFolder(const QString& folder, const QString& name)
{
    const QString exact = folder + u'/' + name;
    if (QFileInfo(exact).isFile()) return exact;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return folder + u'/' + e;
    return {};
}

} // namespace

// Unlike LanguageModuleToLoad, this takes a missing value and an empty one alike, and does not
// check that the file exists.
QString SelectedLanguageModule(const QString& programPath)
{
    const QString value = LanguageValue(programPath).value_or(QString());
    if (value.isEmpty()) return {};
    if (QFileInfo(value).isAbsolute()) return value;
    return ProgramFolder() + QStringLiteral("/lang/") + value;
}

QString LanguageModuleToLoad(const QString& programPath, const QString& langFolder)
{
    const std::optional<QString> value = LanguageValue(programPath);
    // No stored value means the default module, if the folder has it. A stored empty value means
    // no module at all, an absolute path is used as it stands, and any other value is looked up in
    // langFolder.
    if (!value) return FileInFolder(langFolder, QString::fromLatin1(kActiveLanguageModule));
    if (value->isEmpty()) return {};
    if (QFileInfo(*value).isAbsolute()) return *value;
    // A module named but missing is named all the same (its loading says so).
    const QString found = FileInFolder(langFolder, *value);
    return found.isEmpty() ? langFolder + u'/' + *value : found;
}

void SelectLanguageModule(const QString& programPath, const QString& moduleFile)
{
    Registry reg(Registry::FullKey{LanguageSettingKey()});
    // Clearing the choice deletes the value instead of storing an empty one, so the next
    // LanguageModuleToLoad looks for the default module again.
    if (moduleFile.isEmpty()) reg.DeleteValue(EncodedName(programPath));
    else reg.WriteString(EncodedName(programPath), moduleFile);
    // LanguageValue reads the settings file directly rather than through Registry, so the change
    // has to be in the file.
    reg.Flush();
}

} // namespace zel
