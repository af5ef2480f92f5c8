#pragma once
// Language modules: a data file that carries a translated string table and
// the texts of the forms. Which module the program uses is a per-user setting
// named after the program's full path (written by the installer). A module is
// only ever read as data.
//
// File format (UTF-8 text):
//   # comment
//   [strings]
//   <number><TAB><text>                (as the program's own string tables)
//   [form <objectName of the form>]
//   <objectName><TAB><text>            caption of a control, item or menu
//   <objectName>.hint<TAB><text>       its hint
//   .caption<TAB><text>                the form's own caption
//   <objectName>.items<TAB><a>|<b>|..  a combo box's or radio group's items
//   <objectName>.headings<TAB><a>|..   a grid's heading row, from column 0
//   <objectName>.rowheadings<TAB><a>|..  its heading column, from row 1
// A control whose name repeats on several pages of a form is named within
// its page or group: "<page>.<objectName>" (a path of names, each looked up
// inside the one before). In a list an empty entry keeps the control's own
// text, and "\|" is a "|" of the text.
// Texts take the escapes "\n", "\t" and "\\".
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace zel {

struct FormTexts {
    QHash<QString, QString> captions; // objectName -> caption ("" for the form)
    QHash<QString, QString> hints;    // objectName -> hint
    QHash<QString, QStringList> items;       // objectName -> combo box / radio group items
    QHash<QString, QStringList> headings;    // objectName -> a grid's heading row
    QHash<QString, QStringList> rowHeadings; // objectName -> a grid's heading column
    // Every control name the form's texts use (each must exist on the form).
    QStringList Names() const;
};

// The control of a form that a module's name ("Label1", "TabSheet2.Label1")
// stands for; null when the form has none.
QObject* FindFormControl(QWidget* form, const QString& path);
// How many entries of a list the control takes (its items, its grid's
// columns or rows); -1 when it takes no list of that kind.
int FormListCapacity(QObject* control, const QString& kind);

class LanguageModule {
public:
    // Parses a module; false with the line at fault in *error.
    bool Parse(const QByteArray& text, QString* error);
    bool Load(const QString& path, QString* error);
    bool Loaded() const { return loaded_; }

    const QHash<int, QString>& Strings() const { return strings_; }
    const QHash<QString, FormTexts>& Forms() const { return forms_; }
    // An entry of a list the module gives a control of a form ("items",
    // "headings" or "rowheadings", the control named as in the module):
    // "" when the module gives none (no list, a shorter one, or an empty
    // entry that keeps the control's own text).
    QString ListEntry(const QString& form, const QString& control, const QString& kind, int index) const;

    // The module's table becomes the program's string table (numbers the
    // module lacks keep the program's own text).
    void ApplyStrings() const;
    // Sets the texts of every listed form (and of the forms' children) that
    // the module names. Returns the number of texts set.
    int ApplyFormTexts(const QList<QWidget*>& forms) const;
    int ApplyFormTexts(QWidget* form) const;

private:
    QHash<int, QString> strings_;
    QHash<QString, FormTexts> forms_;
    bool loaded_ = false;
};

// The module the program runs with, kept from start-up so that windows made
// later (the editors) take its form texts too; an empty module when none.
void SetProgramLanguageModule(const LanguageModule& module);
const LanguageModule& ProgramLanguageModule();

// While on, every form the program's module names takes the module's texts
// when it is first shown (the windows made on demand, whichever layer makes
// them); a form takes them once.
void ApplyFormTextsWhenShown(bool on);

// The active module of an installation, in its program folder's "lang": the
// installer gives the chosen module this name and names it in the user's
// language value.
inline constexpr const char* kActiveLanguageModule = "zelmont.lng";

// The module file selected for the program at that path ("" when none). A
// relative name is looked up in <program folder>/lang.
QString SelectedLanguageModule(const QString& programPath);
// Selects a module for the program (the installer; "" removes the choice).
void SelectLanguageModule(const QString& programPath, const QString& moduleFile);
// The settings key of the choice, and the name of the program's value in it.
QString LanguageSettingKey();
QString LanguageValueName(const QString& programPath);

// The module the program at that path starts with, its language folder
// given (<its program folder>/lang): the module this user's language value
// names (a relative name in that folder, its letter case aside); with no
// value of this user (another user of the installation, a settings file
// made afresh) the folder's active module, when it is there. "" for the
// program's own Polish texts: a value that is there and empty, or no value
// and no active module.
QString LanguageModuleToLoad(const QString& programPath, const QString& langFolder);

} // namespace zel
