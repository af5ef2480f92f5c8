// The English and Russian language modules shipped in the program folder:
// the program started with each shows its texts, every string resource has
// its translation, and every form text a module carries finds its control.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/language_module.h"
#include "core/runtime_text_ids.h"
#include "core/login_dialog.h"
#include "core/string_table.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/level_chart_paint.h"
#include "modules/radio_base_window.h"
#include "modules/radio_device_table.h"
#include "modules/gsm_module_window.h"
#include "modules/receiver_lists.h"
#include "modules/radio_receiver_window.h"
#include "modules/remote_learning_wizard.h"
#include "modules/remote_learning.h"
#include "comm/radio_base_link.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "editors/halk/halk_editor_window.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>
#include "editors/common/editor_window.h"
#include "editors/common/page_decl.h"
#include "editors/zol/zol_options_fields.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include "platform/registry.h"

#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

#include <optional>
#include <vector>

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
    const char* zolOptionsTab; // a page of the Zol editor
    const char* daxDialer;     // a group of the Dax editor's options page
    const char* gsmOptions;    // a group of the GSM module window
    const char* baseNewDevice; // a button of the radio base window
    const char* newDevice;     // the new device dialog's caption
    const char* chartOpen;     // a button of the level chart
    const char* noPort;        // the status bar's port field without a port
    const char* modemOn;       // ... with the modem port open
    const char* halkSensitivity; // a heading of the Halk inputs grid
    const char* halkStations;    // a radio item of the Halk monitoring page
    const char* zolIdentifier;   // "Label1" of the Zol monitoring page
    const char* zolAlarmTime;    // "Label1" of the Zol inputs/outputs page
    const char* zolOutputType;   // an item of a Zol output type combo box
    const char* zolRings;        // "Label1" of the Zol options page, as its printout shows it
    const char* daxExitDelay;    // a row heading of the Dax timers grid
    const char* infoName;        // the information page's first label
    const char* gsmStrip;        // the GSM module window's status strip, built at run time
    const char* baseConnection;  // the radio base's connection line, built at run time
    const char* gsmEvent;        // a row heading of the GSM module's notification grid
    const char* baseNothingRead; // a message box of the radio base window
    const char* deviceHeading;   // a heading of the radio base's device grid
    const char* deviceType;      // a device type name in that grid
    const char* deviceState;     // a state text in that grid
    const char* baseLabel;       // a label of the radio base window named in the module
    const char* newDeviceSerial; // a field label of the new device dialog
    const char* chartSpan;       // the end of the level chart's history status line
    const char* gsmRefused;      // a transfer message of the GSM module's link
    const char* remoteNote;      // a note in the receiver's remote list
    const char* channelOffset;   // a channel offset in that list
    const char* learnNoMatch;    // a message of the remote learning wizard
    const char* learnStored;     // its last line: the remote is learned, not yet written
    const char* configRsTab;     // the RS-232 page of the configuration dialog
    const char* configDevice;    // that page's device label
    const char* remotesHeading;  // a heading of the receiver's remote list
    const char* channelHeading;  // a heading of the receiver's channel grid
    const char* sensitivity;     // an input's sensitivity in the Halk inputs grid, with its unit
    const char* daxQuickArming;  // a box of the Dax options page
    const char* daxRestoreCode;  // the last input option's description in the Dax inputs printout
};
const Shipped kModules[] = {
    {"zelmont.en", "EN", "en", "&File", "Read", "Program password", "Dialer options", "Arming", "Inputs", "Read re&motes",
     "Options", "Dialer options", "Notification options", "New device", "New device", "Open",
     "No port", "Modem on Com2", "Sensitivity", "Station 1 only", "Panel identifier:", "Alarm time:",
     "1: Alarm until reset", "Number of rings:", "Exit delay", "Name:", "Trevo - no connection ", "Not connected  ",
     "Input 1 violated", "No data have been read\r\rWriting is not possible.", "Detector type", "Magrova (reed contact)",
     "Always active", "Event counter: ", "Serial number", ", on the chart: 1h 2min 30s",
     "The data's version is 1.0 and the module's is 2.0: writing refused.",
     "New, to be written WARNING: low battery!", "0: channels 1..4", "The remote's codes do not match, try again.", "Remote learned.", "    RS-232 port    ", "Device:",
     "Serial no.", "Time", "16 ms", "No quick arming of the whole system",
     "Restore code after the alarm is cleared (RESTORE AFTER DISARM)"},
    {"zelmont.ru", "RU", "ru", "&Файл", "Чтение", "Пароль программы", "Опции дозвонщика", "Постановка на охрану", "Входы", "Ч&тение пультов",
     "Опции", "Опции дозвонщика", "Опции оповещения", "Новое устройство", "Новое устройство", "Открыть",
     "Нет порта", "Модем на Com2", "Чувствительность", "Только станция 1", "Идентификатор прибора:",
     "Время тревоги:", "1: Тревога до сброса", "Количество звонков:", "Время на выход", "Название:", "Trevo - нет связи ",
     "Нет соединения  ", "Вход 1 нарушен", "Данные не прочитаны\r\rЗапись невозможна.", "Тип извещателя",
     "Magrova (геркон)", "Всегда акт.", "Счётчик событий: ", "Серийный номер", ", на графике: 1ч. 2мин. 30сек.",
     "Версия данных 1.0, а версия модуля 2.0: запись отклонена.", "Новый, для записи ВНИМАНИЕ: слабая батарея!",
     "0: каналы 1..4", "Коды пульта не совпадают, попробуйте ещё раз.", "Пульт запомнен.",
     "    Порт RS-232    ", "Устройство:", "Серийный №", "Время", "16 мс", "Без быстрой постановки всей системы",
     "Код восстановления после сброса тревоги (RESTORE AFTER DISARM)"},
};

QString PageTab(QWidget* form, const char* sheet)
{
    QWidget* page = form ? form->findChild<QWidget*>(QString::fromLatin1(sheet)) : nullptr;
    if (!page || !page->parentWidget()) return QStringLiteral("<no page %1>").arg(QString::fromLatin1(sheet));
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
}

// A control's text inside a window: a grid's cell, a combo box's or radio
// group's item, a label's text (`path` as a language module names it).
QString CellText(QWidget* form, const QString& path, int col, int row)
{
    auto* grid = qobject_cast<QTableWidget*>(FindFormControl(form, path));
    if (!grid || !grid->item(row, col)) return QStringLiteral("<no grid %1>").arg(path);
    return grid->item(row, col)->text();
}
QString ItemText(QWidget* form, const QString& path, int index)
{
    QObject* o = FindFormControl(form, path);
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->itemText(index);
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        const auto items = g->findChildren<QRadioButton*>();
        if (index < items.size()) return items[index]->text();
    }
    return QStringLiteral("<no list %1>").arg(path);
}
QString LabelText(QWidget* form, const QString& path)
{
    auto* l = qobject_cast<QLabel*>(FindFormControl(form, path));
    return l ? l->text() : QStringLiteral("<no label %1>").arg(path);
}
// Shows a page of the window as a click on its tab does (its fill runs).
void ShowSheet(QWidget* form, const char* sheet)
{
    QWidget* page = form->findChild<QWidget*>(QString::fromLatin1(sheet));
    ASSERT_TRUE(page && page->parentWidget());
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    ASSERT_NE(tabs, nullptr);
    TEditorWindow::ShowPage(tabs, QString::fromLatin1(sheet));
}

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
        auto qt = StartWithLanguage(moduleName);
        main->show();
        return qt;
    }
};

// The program started as the installer left it, for a user with no
// language value of his own (a second user of the installation, or one who
// removed his settings file): the folder's active module, as the installer
// takes it too. A value that is there keeps its meaning: the module it
// names, or with nothing in it the program's own Polish.
TEST_F(LanguageModulesTest, AUserWithoutALanguageValueGetsTheInstalledModule)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString lang = prog + QStringLiteral("/lang");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files; // in "lang", and the shipped module it is
        std::optional<const char*> value;                        // none: this user has no value
        const char* edition;
        const char* fileMenu;
        const char* cancel; // Qt's own button
    };
    const Case cases[] = {
        {"no value beside the installed English module", {{"zelmont.lng", "zelmont.en"}}, std::nullopt, "EN", "&File",
         "Cancel"},
        {"no value beside the installed Russian module", {{"zelmont.lng", "zelmont.ru"}}, std::nullopt, "RU", "&Файл",
         "Отмена"},
        {"no value, the active module's name in capitals", {{"ZELMONT.LNG", "zelmont.en"}}, std::nullopt, "EN",
         "&File", "Cancel"},
        {"no value and no installed module", {}, std::nullopt, "PL", "&Plik", "Anuluj"},
        {"a value naming another module than the active one",
         {{"zelmont.lng", "zelmont.ru"}, {"zelmont.en", "zelmont.en"}}, "zelmont.en", "EN", "&File", "Cancel"},
        {"a value naming the active module", {{"zelmont.lng", "zelmont.ru"}}, "zelmont.lng", "RU", "&Файл", "Отмена"},
        {"an empty value: the program's own Polish", {{"zelmont.lng", "zelmont.en"}}, "", "PL", "&Plik", "Anuluj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(lang).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(lang));
        for (const auto& [file, shipped] : c.files)
            ASSERT_TRUE(QFile::copy(ShippedLangFolder() + u'/' + QLatin1String(shipped), lang + u'/' + QLatin1String(file)));
        SelectLanguageModule(program, QString());
        if (c.value) {
            Registry reg(Registry::FullKey{LanguageSettingKey()});
            reg.WriteString(LanguageValueName(program), QString::fromUtf8(*c.value));
            ASSERT_TRUE(reg.Flush());
        }
        // A start afresh: the program's own texts first.
        if (Form1) DestroyPermanentForms();
        ApplyFormTextsWhenShown(false);
        SetProgramLanguageModule(LanguageModule());
        QString why;
        ASSERT_TRUE(LoadBuiltInStringTable(&why));
        messages->Clear();

        const auto qt = StartAsThisUser();
        EXPECT_EQ(EditionCode(), QString::fromLatin1(c.edition));
        EXPECT_EQ(ProgramLanguageModule().Loaded(), QLatin1String(c.edition) != QLatin1String("PL"));
        EXPECT_EQ(main->Plik1->title(), QString::fromUtf8(c.fileMenu)) << "a menu from the string table";
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel))
            << "Qt's texts in the same language";
        EXPECT_TRUE(messages->Messages().empty()) << messages->Texts().toStdString();
    }
}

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
        // The status bar's port field, made once from the table, is made
        // again in the module's language.
        const QString rsPort = RsPortSettings.PortName();
        RsPortSettings.SetPortName(QString());
        LinkStatus();
        EXPECT_EQ(main->StatusPanelText(0), QString::fromUtf8(m.noPort));
        RsPortSettings.SetPortName(rsPort);
        const QString modemPort = ModemPortSettings.PortName();
        ModemPortSettings.SetPortName(QStringLiteral("Com2"));
        ModemPortSettings.Open = 1;
        LinkStatus();
        EXPECT_EQ(main->StatusPanelText(0), QString::fromUtf8(m.modemOn));
        ModemPortSettings.Open = 0;
        ModemPortSettings.SetPortName(modemPort);
        LinkStatus();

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
        // Grid headings and list items, kept when their page is filled.
        auto* memo2 = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
        ASSERT_NE(memo2, nullptr);
        EXPECT_EQ(memo2->toPlainText().section(u'\n', 0, 0), QString::fromUtf8(m.infoName)) << "a label drawn in a memo";
        ShowSheet(editor, "TabSheetWe");
        EXPECT_EQ(CellText(editor, QStringLiteral("SG_we"), 5, 0), QString::fromUtf8(m.halkSensitivity));
        EXPECT_EQ(CellText(editor, QStringLiteral("SG_we"), 5, 1), QString::fromUtf8(m.sensitivity)) << "the unit's text";
        EXPECT_EQ(ItemText(editor, QStringLiteral("RGStacje"), 0), QString::fromUtf8(m.halkStations));
        CloseServiceWindow(FormDn);

        // A window of another layer made on demand takes them when it shows.
        ObdiornikradiowyVenlQuor1Click();
        auto* receiver = dynamic_cast<QWidget*>(FormRadio);
        ASSERT_NE(receiver, nullptr);
        auto* read = receiver->findChild<QAbstractButton*>(QStringLiteral("BitBtnOdczyt"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(), QString::fromUtf8(m.readRemotes));
        EXPECT_EQ(CellText(receiver, QStringLiteral("SG_PLT"), 3, 0), QString::fromUtf8(m.remotesHeading));
        EXPECT_EQ(CellText(receiver, QStringLiteral("SG_kan"), 1, 0), QString::fromUtf8(m.channelHeading));
        CloseServiceWindow(FormRadio);

        // The Zol and Dax editors, the GSM module and the radio base with
        // its dialogs.
        ASSERT_TRUE(NewDataSet(80));
        Dane1Click();
        ASSERT_NE(FormZol, nullptr);
        auto* zol = dynamic_cast<QWidget*>(FormZol);
        EXPECT_EQ(PageTab(zol, "TabSheet2"), QString::fromUtf8(m.zolOptionsTab));
        // "Label1" of two pages, each with its own text.
        ShowSheet(zol, "TabSheet3");
        EXPECT_EQ(LabelText(zol, QStringLiteral("ZolMonitoringPage.Label1")), QString::fromUtf8(m.zolIdentifier));
        EXPECT_EQ(LabelText(zol, QStringLiteral("ZolInOutPage.Label1")), QString::fromUtf8(m.zolAlarmTime));
        EXPECT_EQ(ItemText(zol, QStringLiteral("ComboBox_O2"), 1), QString::fromUtf8(m.zolOutputType));
        // The printout takes a page's own "Label1" too.
        EXPECT_EQ(DeclaredCaption(ZolOptionsPageDecl(), QStringLiteral("Label1"), QStringLiteral("FormZol")),
                  QString::fromUtf8(m.zolRings));
        CloseServiceWindow(FormZol);
        PanelType = 100;
        Dane1Click();
        ASSERT_NE(FormDax, nullptr);
        auto* daxDialer = dynamic_cast<QWidget*>(FormDax)->findChild<QGroupBox*>(QStringLiteral("GroupBox7"));
        ASSERT_NE(daxDialer, nullptr);
        EXPECT_EQ(daxDialer->title(), QString::fromUtf8(m.daxDialer));
        auto* quick = dynamic_cast<QWidget*>(FormDax)->findChild<QAbstractButton*>(QStringLiteral("CheckBox16"));
        ASSERT_NE(quick, nullptr);
        EXPECT_EQ(quick->text(), QString::fromUtf8(m.daxQuickArming));
        // The inputs printout describes the input options below its grid.
        ASSERT_TRUE(BuildPrintSection(PrintSection::InputsOutputs));
        const auto printed = FormDrukSG->Grids();
        ASSERT_GE(printed.size(), 2u);
        ASSERT_NE(printed[1]->item(8, 1), nullptr);
        EXPECT_EQ(printed[1]->item(8, 1)->text(), QString::fromUtf8(m.daxRestoreCode));
        EXPECT_EQ(CellText(dynamic_cast<QWidget*>(FormDax), QStringLiteral("SG_T"), 0, 1), QString::fromUtf8(m.daxExitDelay));
        CloseServiceWindow(FormDax);
        ASSERT_TRUE(ModuTrevo1Click());
        auto* pin = dynamic_cast<QWidget*>(FormTrevo)->findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->title(), QString::fromUtf8(m.gsmOptions));
        EXPECT_EQ(LabelText(dynamic_cast<QWidget*>(FormTrevo), QStringLiteral("ST1")), QString::fromUtf8(m.gsmStrip));
        EXPECT_EQ(CellText(dynamic_cast<QWidget*>(FormTrevo), QStringLiteral("SG_pow"), 0, 1), QString::fromUtf8(m.gsmEvent));
        // A write its link refuses: the data are of another version.
        auto* gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
        ASSERT_NE(gsm, nullptr);
        gsm->Link().ModuleLoggedIn = true;
        gsm->Link().ModuleVersion = QStringLiteral("2.0");
        gsm->Link().DataVersion = QStringLiteral("1.0");
        messages->Clear();
        EXPECT_FALSE(gsm->Link().StartWrite());
        ASSERT_EQ(messages->Messages().size(), 1u);
        EXPECT_EQ(messages->Messages()[0].text, QString::fromUtf8(m.gsmRefused));
        messages->Clear();
        FormTrevo->CloseWindow();
        ASSERT_TRUE(Radiobaza1Click());
        auto* newDevice = dynamic_cast<QWidget*>(FormRbz)->findChild<QAbstractButton*>(QStringLiteral("BitBtn5"));
        ASSERT_NE(newDevice, nullptr);
        EXPECT_EQ(newDevice->text(), QString::fromUtf8(m.baseNewDevice));
        EXPECT_EQ(LabelText(dynamic_cast<QWidget*>(FormRbz), QStringLiteral("Label8")), QString::fromUtf8(m.baseConnection));
        EXPECT_EQ(FormNowaCz->windowTitle(), QString::fromUtf8(m.newDevice));
        // Its message boxes, its device grid's headings, type names and
        // states and the dialogs' labels built at run time.
        auto* base = dynamic_cast<TFormRbz*>(FormRbz);
        ASSERT_NE(base, nullptr);
        messages->Clear();
        EXPECT_FALSE(base->Button3Click(TFormRbz::WriteSender::User));
        ASSERT_EQ(messages->Messages().size(), 1u);
        EXPECT_EQ(messages->Messages()[0].text, QString::fromUtf8(m.baseNothingRead));
        RegisterDevice(PanelData, std::span<uint8_t>(LcdData[0].data(), LcdData[0].size()), 1, 1234567, 2,
                       QStringLiteral("Door"), 1, 1);
        PanelData[DeviceRecordOffset(1) + 4] = 255;
        base->FillDeviceGrid();
        EXPECT_EQ(CellText(base, QStringLiteral("SG_cz"), 2, 0), QString::fromUtf8(m.deviceHeading));
        EXPECT_EQ(CellText(base, QStringLiteral("SG_cz"), 2, 1), QString::fromUtf8(m.deviceType));
        EXPECT_EQ(CellText(base, QStringLiteral("SG_cz"), 6, 1), QString::fromUtf8(m.deviceState));
        EXPECT_EQ(LabelText(base, QStringLiteral("Label11")), QString::fromUtf8(m.baseLabel));
        EXPECT_EQ(LabelText(FormNowaCz, QStringLiteral("Label3")), QString::fromUtf8(m.newDeviceSerial));
        EXPECT_TRUE(LevelHistoryStatus(LevelSeriesHeader{}, 375, 10000).endsWith(QString::fromUtf8(m.chartSpan)))
            << LevelHistoryStatus(LevelSeriesHeader{}, 375, 10000).toStdString();
        auto* open = FormLVLST->findChild<QAbstractButton*>(QStringLiteral("BitBtn2"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->text(), QString::fromUtf8(m.chartOpen));
        {
            // The configuration dialog, made when it is asked for.
            TFormKonf konf;
            konf.show();
            EXPECT_EQ(PageTab(&konf, "TabSheet1"), QString::fromUtf8(m.configRsTab));
            EXPECT_EQ(LabelText(&konf, QStringLiteral("LabelDevice")), QString::fromUtf8(m.configDevice));
        }
        CloseServiceWindow(FormRbz);
        // The receiver's remote list and the remote learning wizard.
        RemoteRecord remote;
        remote.Name = QStringLiteral("Gate");
        remote.Listed = true;
        remote.IsNew = true;
        remote.LowBattery = true;
        EXPECT_EQ(RemoteRowText(remote).note, QString::fromUtf8(m.remoteNote));
        EXPECT_EQ(ChannelOffsetText(0, true), QString::fromUtf8(m.channelOffset));
        EXPECT_EQ(CompareAndStore().message, QString::fromUtf8(m.learnNoMatch));
        EXPECT_EQ(LoadStr(kLearnStoredText), QString::fromUtf8(m.learnStored));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DestroyPermanentForms();
        main = nullptr;
    }
}

// The radio receiver has one name in each language, the one its window and
// its menu command give it ("Sterownik radiowy Venl/Quor/Ubrik", "Kanały
// sterownika"): its window's texts, the learning wizard's, and every
// message of the program call it so, none of them "odbiornik", "receiver"
// or "приёмник" (the cut-off write's message did).
TEST_F(LanguageModulesTest, TheRadioControllerHasOneNameInEveryTextOfEachLanguage)
{
    struct Language {
        const char* module; // empty: the program's own Polish
        const char* name;   // the stem of the window's name
        const char* other;  // another name of it
    } languages[] = {{"", "sterowni", "odbiorni"},
                     {"zelmont.en", "controller", "receiver"},
                     {"zelmont.ru", "контроллер", "(приёмник|приемник)"}};
    // The messages of the receiver window and its link.
    const int messagesOfTheWindow[] = {kReceiverChangesText, 65010, 65011, 65012, 65013, 65014, 64572, 65471};
    for (const Language& l : languages) {
        SCOPED_TRACE(*l.module ? l.module : "Polish");
        const auto qt = Start(QString::fromLatin1(l.module));
        const QRegularExpression name(QString::fromUtf8(l.name), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression other(QString::fromUtf8(l.other), QRegularExpression::CaseInsensitiveOption);
        ObdiornikradiowyVenlQuor1Click();
        ASSERT_NE(FormRadio, nullptr);
        auto* window = dynamic_cast<QWidget*>(FormRadio);
        ASSERT_NE(window, nullptr);
        QStringList texts{main->ObdiornikradiowyVenlQuor1->text()};
        for (QWidget* form : {window, static_cast<QWidget*>(FormNewPlt)}) {
            for (const QLabel* w : form->findChildren<QLabel*>()) texts << w->text();
            for (const QGroupBox* w : form->findChildren<QGroupBox*>()) texts << w->title();
            for (const QAbstractButton* w : form->findChildren<QAbstractButton*>()) texts << w->text();
        }
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(other)) << text.toStdString();
        EXPECT_TRUE(texts[0].contains(name)) << texts[0].toStdString();
        EXPECT_TRUE(window->findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title().contains(name));
        for (const int id : messagesOfTheWindow)
            EXPECT_TRUE(LoadStr(id).contains(name)) << id << ": " << LoadStr(id).toStdString();
        for (int id = 64048; id <= 65535; ++id)
            EXPECT_FALSE(LoadStr(id).contains(other)) << id << ": " << LoadStr(id).toStdString();
        CloseServiceWindow(FormRadio);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    // would lose its text silently). The windows made on demand are checked
    // while each is open.
    std::vector<LanguageModule> modules(std::size(kModules));
    for (size_t i = 0; i < modules.size(); ++i)
        ASSERT_TRUE(modules[i].Load(ShippedLangFolder() + u'/' + QString::fromLatin1(kModules[i].file), &why));
    QSet<QString> seen;
    const auto check = [&](QWidget* form) {
        ASSERT_NE(form, nullptr);
        seen.insert(form->objectName());
        for (size_t i = 0; i < modules.size(); ++i) {
            SCOPED_TRACE(kModules[i].file);
            const auto f = modules[i].Forms().constFind(form->objectName());
            if (f == modules[i].Forms().cend()) continue;
            for (const QString& n : f->Names())
                EXPECT_NE(FindFormControl(form, n), nullptr)
                    << form->objectName().toStdString() << " has no control " << n.toStdString();
            // A list longer than its control (items or headings the window
            // no longer has) or given to a control of another kind; a list
            // of items shorter than its control's leaves the items after it
            // in the program's own words.
            const std::pair<const char*, const QHash<QString, QStringList>*> lists[] = {
                {"items", &f->items}, {"headings", &f->headings}, {"rowheadings", &f->rowHeadings}};
            for (const auto& [kind, hash] : lists)
                for (auto l = hash->cbegin(); l != hash->cend(); ++l)
                    if (QObject* o = FindFormControl(form, l.key())) {
                        const int capacity = FormListCapacity(o, QLatin1String(kind));
                        EXPECT_LE(l.value().size(), capacity)
                            << form->objectName().toStdString() << ": " << l.key().toStdString() << "." << kind;
                        if (qstrcmp(kind, "items") == 0)
                            EXPECT_EQ(l.value().size(), capacity)
                                << form->objectName().toStdString() << ": " << l.key().toStdString()
                                << ".items translates " << l.value().size() << " of its control's " << capacity;
                    }
        }
    };
    main = CreatePermanentForms();
    for (QWidget* w : QApplication::allWidgets())
        if (!w->objectName().isEmpty() && w->isWindow()) check(w);
    ASSERT_TRUE(NewDataSet(4));
    Dane1Click();
    check(dynamic_cast<TFormDn*>(FormDn));
    CloseServiceWindow(FormDn);
    ObdiornikradiowyVenlQuor1Click();
    check(dynamic_cast<QWidget*>(FormRadio));
    CloseServiceWindow(FormRadio);
    ASSERT_TRUE(NewDataSet(80));
    Dane1Click();
    check(dynamic_cast<QWidget*>(FormZol));
    CloseServiceWindow(FormZol);
    PanelType = 100;
    Dane1Click();
    check(dynamic_cast<QWidget*>(FormDax));
    CloseServiceWindow(FormDax);
    ASSERT_TRUE(ModuTrevo1Click());
    check(dynamic_cast<QWidget*>(FormTrevo));
    FormTrevo->CloseWindow();
    ASSERT_TRUE(Radiobaza1Click());
    check(dynamic_cast<QWidget*>(FormRbz));
    CloseServiceWindow(FormRbz);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (size_t i = 0; i < modules.size(); ++i)
        for (auto f = modules[i].Forms().cbegin(); f != modules[i].Forms().cend(); ++f)
            EXPECT_TRUE(seen.contains(f.key())) << kModules[i].file << ": no form " << f.key().toStdString();
}

} // namespace
