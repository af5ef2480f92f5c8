// The program's dialogs as the pages are checked, in Polish and in the
// English and Russian language modules: each shown as its command shows it
// (every page of its page controls in turn, and the states that change
// what it shows), every control inside what holds it and inside the
// dialog, none covering another, and every text whole in its room. Every
// size is taken from the widgets and their fonts, so the checks hold with
// any fonts installed.
#include "layout_checks.h"
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/print_section_dialog.h"
#include "app/splash_window.h"
#include "comm/clock_dialog.h"
#include "comm/leave_online_dialog.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/new_codes_dialog.h"
#include "comm/rs_connection_dialog.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "core/config_dialog.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "core/id_list_dialog.h"
#include "core/language_module.h"
#include "core/login_dialog.h"
#include "core/program_users_dialog.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/lcd_image.h"
#include "editors/common/pager_dialog.h"
#include "editors/halk/lcd_input_dialog.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/remote_learning_wizard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QTranslator>

#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

// A dialog and the state it is shown in.
struct ShownDialog {
    QString what;
    std::function<QWidget*()> open; // prepares it and gives it, not shown yet
};

std::vector<ShownDialog> Dialogs()
{
    const auto plain = [](const char* what, auto** form) {
        return ShownDialog{QString::fromLatin1(what), [form] { return static_cast<QWidget*>(*form); }};
    };
    std::vector<ShownDialog> dialogs = {
        plain("configuration", &FormKonf),
        plain("program users", &FormProgUser),
        plain("modem list", &FormModem),
        plain("session window", &FormModProc),
        plain("leave on-line", &FormOnLnOff),
        plain("new codes", &FormNewPswd),
        plain("pager", &FormPager),
        plain("clock", &FormZegar),
        plain("troubles", &FormAwarie),
        plain("identifiers", &FormIdList),
        plain("remote learning", &FormNewPlt),
        plain("new radio device", &FormNowaCz),
        plain("level chart", &FormLVLST),
        plain("event filter", &FormEventSort),
        plain("link trace", &FormTesty),
    };
    // The password dialog: the login, a new password and its repetition.
    for (const auto& [what, prompt] : {std::pair{"login", 0}, std::pair{"new password", kNewPasswordText},
                                       std::pair{"password again", kPasswordAgainText}})
        dialogs.push_back({QString::fromLatin1(what), [prompt] {
                               FormHaslo->Prepare(prompt ? LoadStr(prompt) : QString(), prompt ? 1 : 0);
                               return static_cast<QWidget*>(FormHaslo);
                           }});
    // The LCD input display of a Halk keypad in its two styles: the
    // keypad's (a set of inputs for each zone) and the panel's (a count).
    for (const uint8_t mode : {uint8_t(0), uint8_t(2)})
        dialogs.push_back({QStringLiteral("LCD input display %1").arg(mode), [mode] {
                               EXPECT_TRUE(NewDataSet(4));
                               FormLcdWe->Tag = 1;
                               LcdImageByte(1, LcdOptionsOffset) = mode;
                               return static_cast<QWidget*>(FormLcdWe);
                           }});
    // The printouts dialog for each family's data set.
    for (const int type : {4, 80, 100})
        dialogs.push_back({QStringLiteral("printouts %1").arg(type), [type] {
                               EXPECT_TRUE(NewDataSet(type));
                               return static_cast<QWidget*>(FormPrn);
                           }});
    // The print form of every section of each family's printout.
    for (const int type : {4, 80, 100})
        for (const PrintSection section : FamilyPrintSections(type))
            dialogs.push_back({QStringLiteral("print form %1.%2").arg(type).arg(int(section)), [type, section] {
                                   EXPECT_TRUE(NewDataSet(type));
                                   EXPECT_TRUE(BuildPrintSection(section));
                                   return static_cast<QWidget*>(FormDrukSG);
                               }});
    // The event list's print dialog, as the list hands it over.
    dialogs.push_back({QStringLiteral("event printout"), [] {
                           FormDrukuj->Prepare(0, 0, &EventList, QStringLiteral("T1"), QStringLiteral("T1"));
                           return static_cast<QWidget*>(FormDrukuj);
                       }});
    // The RS-232 connection dialog's first step for the Halk and Dax panels.
    for (const int type : {4, 100})
        dialogs.push_back({QStringLiteral("RS-232 connection %1").arg(type), [type] {
                               EXPECT_TRUE(NewDataSet(type));
                               return static_cast<QWidget*>(FormRsCon);
                           }});
    return dialogs;
}

// Shows every page of the page controls inside `holder` in turn (their
// sub-pages too) and checks each against the window.
int CheckHolder(QWidget* window, QWidget* holder, const QString& where)
{
    return ExpectPagesWhole(window, holder, where, window->rect());
}

struct DialogTextsTest : LanguagesFixture {};

TEST_F(DialogTextsTest, EveryDialogShowsItsControlsAndTextsWholeInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(module));
        main->resize(1280, 800);
        main->show();
        QCoreApplication::processEvents();
        int checked = 0;
        for (const ShownDialog& d : Dialogs()) {
            SCOPED_TRACE(d.what.toStdString());
            QWidget* dialog = d.open();
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            QCoreApplication::processEvents();
            checked += CheckHolder(dialog, dialog, d.what);
            dialog->hide();
            QCoreApplication::processEvents();
        }
        // The About box, as "Pomoc" > "O programie" shows it.
        {
            TFormSplash about(main);
            about.show();
            QCoreApplication::processEvents();
            checked += CheckHolder(&about, &about, QStringLiteral("about"));
        }
        EXPECT_GT(checked, 250) << "texts checked";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
