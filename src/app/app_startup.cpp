#include "app/app_startup.h"
#include "app/wiring.h"
#include "app/idle_handler.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/serial_port.h"
#include "core/config.h"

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
#include "app/comm_commands.h"
#include "core/config_dialog.h"
#include "core/data_files.h"
#include "core/editor_services.h"
#include "app/file_commands.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/id_list_dialog.h"
#include "core/language_module.h"
#include "core/login_dialog.h"
#include "app/main_window.h"
#include "core/param_dictionary.h"
#include "app/print_section_dialog.h"
#include "core/program_users_dialog.h"
#include "app/splash_window.h"
#include "core/string_table.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "editors/common/keyboard_rules.h"
#include "editors/halk/lcd_input_dialog.h"
#include "editors/common/pager_dialog.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/remote_learning_wizard.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/sounds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTime>

namespace zel {

QString BuildStamp()
{
    // __DATE__ is "Mmm dd yyyy", __TIME__ "hh:mm:ss".
    const QString d = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QLocale::c().toDate(d, QStringLiteral("MMM d yyyy"));
    return (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("0000-00-00")) + u' ' +
           QString::fromLatin1(__TIME__);
}

bool IsServiceSwitch(const QStringList& arguments)
{
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("/serw");
}

QStringList PermanentFormClasses()
{
    return {QStringLiteral("TForm1"),       QStringLiteral("TFormKonf"),      QStringLiteral("TFormKeypad"),
            QStringLiteral("TFormTesty"),   QStringLiteral("TFormLcdWe"),     QStringLiteral("TFormPager"),
            QStringLiteral("TFormZegar"),   QStringLiteral("TFormAwarie"),    QStringLiteral("TFormOnLnOff"),
            QStringLiteral("TFormModem"),   QStringLiteral("TFormModProc"),   QStringLiteral("TFormKeypadZol"),
            QStringLiteral("TFormHaslo"),   QStringLiteral("TFormKeypadDax"), QStringLiteral("TFormRsCon"),
            QStringLiteral("TFormEventSort"), QStringLiteral("TFormDrukuj"),  QStringLiteral("TFormDrukSG"),
            QStringLiteral("TFormPrn"),     QStringLiteral("TFormNewPswd"),   QStringLiteral("TFormIdList"),
            QStringLiteral("TFormNewPlt"),  QStringLiteral("TFormProgUser"),  QStringLiteral("TFormNowaCz"),
            QStringLiteral("TFormLVLST")};
}

namespace {

template <class T>
void Make(T*& global, QWidget* parent)
{
    global = new T(parent);
}

template <class T>
void Drop(T*& global)
{
    delete global;
    global = nullptr;
}

} // namespace

TForm1* CreatePermanentForms()
{
    // The program's icon, for every window that sets none (MDI children too).
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelmont.png")));
    // The main window first; the others live with it to the end.
    auto* main = new TForm1;
    Form1 = main;
    Make(FormKonf, main);
    Make(FormKeypad, main);
    Make(FormTesty, main);
    Make(FormLcdWe, main);
    Make(FormPager, main);
    Make(FormZegar, main);
    Make(FormAwarie, main);
    Make(FormOnLnOff, main);
    Make(FormModem, main);
    Make(FormModProc, main);
    Make(FormKeypadZol, main);
    Make(FormHaslo, main);
    Make(FormKeypadDax, main);
    Make(FormRsCon, main);
    Make(FormEventSort, main);
    Make(FormDrukuj, main);
    Make(FormDrukSG, main);
    Make(FormPrn, main);
    Make(FormNewPswd, main);
    Make(FormIdList, main);
    Make(FormNewPlt, main);
    Make(FormProgUser, main);
    Make(FormNowaCz, main);
    Make(FormLVLST, main);
    // The keyboard's rules for every window, in front of the main window's
    // MDI area, which would take Ctrl+Tab from the editors' pages.
    UseProgramKeyboardRules(true);
    return main;
}

void DestroyPermanentForms()
{
    // The event list, made on first use, lives to the end too: it goes
    // first (its destruction stores its placement and column widths).
    Drop(FormEV);
    UseProgramKeyboardRules(false);
    // In the reverse order of creation; the main window last.
    Drop(FormLVLST);
    Drop(FormNowaCz);
    Drop(FormProgUser);
    Drop(FormNewPlt);
    Drop(FormIdList);
    Drop(FormNewPswd);
    Drop(FormPrn);
    Drop(FormDrukSG);
    Drop(FormDrukuj);
    Drop(FormEventSort);
    Drop(FormRsCon);
    Drop(FormKeypadDax);
    Drop(FormHaslo);
    Drop(FormKeypadZol);
    Drop(FormModProc);
    Drop(FormModem);
    Drop(FormOnLnOff);
    Drop(FormAwarie);
    Drop(FormZegar);
    Drop(FormPager);
    Drop(FormLcdWe);
    Drop(FormTesty);
    Drop(FormKeypad);
    Drop(FormKonf);
    TForm1* main = Form1;
    Form1 = nullptr;
    delete main;
}

const LanguageModule& LoadProgramLanguage(const QString& programPath)
{
    const QString modulePath = LanguageModuleToLoad(programPath, ProgramFolder() + QStringLiteral("/lang"));
    if (!modulePath.isEmpty()) {
        LanguageModule module;
        QString why;
        if (module.Load(modulePath, &why)) {
            module.ApplyStrings();
            SetProgramLanguageModule(module);
        } else {
            ShowMessage(MsgKind::Warning,
                        QStringLiteral("Nie można wczytać modułu językowego %1.\n%2\nProgram użyje tekstów polskich.")
                            .arg(modulePath, why));
        }
    }
    return ProgramLanguageModule();
}

TForm1* CreateProgramForms(const LanguageModule& module)
{
    TForm1* main = CreatePermanentForms();
    if (module.Loaded()) {
        module.ApplyFormTexts(QApplication::topLevelWidgets());
        ApplyFormTextsWhenShown(true);
    }
    return main;
}

QString QtTextLanguage(const QString& editionCode)
{
    if (editionCode == QLatin1String("PL")) return QStringLiteral("pl");
    if (editionCode == QLatin1String("RU")) return QStringLiteral("ru");
    if (editionCode == QLatin1String("GE") || editionCode == QLatin1String("DEU")) return QStringLiteral("de");
    if (editionCode == QLatin1String("CZ")) return QStringLiteral("cs");
    return QStringLiteral("en");
}

std::unique_ptr<QTranslator> InstallQtTranslation(const QString& language)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

void ShowMainWindow(TForm1* main)
{
    if (PlacementStored(*main, RegistryKey + QStringLiteral("\\pos"))) main->show();
    else main->showMaximized();
}

int RunProgram(int argc, char** argv)
{
    // A file-size limit makes a write fail with its reason, never end the
    // program with the unsaved edits.
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmont"));
    // The layers' upward interfaces, bound before anything can call them.
    WireProgram();

    // Nothing is read or written before the format profile is known good.
    QString why;
    if (!LoadProgramFormatProfile(&why)) {
        ShowMessage(MsgKind::Error, QStringLiteral("Nie można wczytać profilu formatów programu (%1).\n%2")
                                        .arg(QString::fromLatin1(kFormatProfileName), why));
        return 1;
    }
    if (!LoadBuiltInStringTable(&why)) {
        ShowMessage(MsgKind::Error, QStringLiteral("Nie można wczytać tekstów programu.\n%1").arg(why));
        return 1;
    }
    // A selected language module replaces the texts (it is only read here).
    const LanguageModule& module = LoadProgramLanguage(QCoreApplication::applicationFilePath());

    // Qt's standard buttons and dialogs speak the program's language.
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation(QtTextLanguage(EditionCode()));

    // 1.-2. Edition and start check.
    const QString edition = EditionCode();
    if (!StartCheck(edition)) return 0;
    ServiceMode = IsServiceSwitch(QCoreApplication::arguments());

    // 3. Splash, painted at once.
    FormSplash = new TFormSplash;
    FormSplash->show();
    FormSplash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // 4. The permanent forms.
    TForm1* main = CreateProgramForms(module);
    ShowMainWindow(main);
    if (FormSplash) FormSplash->raise();

    // 5. The message loop until the main window closes.
    const int rc = QApplication::exec();
    if (FormSplash) {
        delete FormSplash;
        FormSplash = nullptr;
    }
    DestroyPermanentForms();
    ApplyFormTextsWhenShown(false);
    return rc;
}

} // namespace zel
