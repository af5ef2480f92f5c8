#pragma once
// The whole program (ProgramFixture, or LanguagesFixture for starts in each
// language) for tests of transfers with a device and its window: the device
// played by a simulator on the RS-232 port, the modal boxes closed as they
// come, the receiver's name list and the LCD keypad transfer fresh, and
// the module windows closed at the end. The test shows the main window.
#include "program_fixture.h"

#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "modules/gsm_module_window.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"

#include <QFile>
#include <QPushButton>
#include <QTranslator>
#include <memory>

namespace zel::test {

template <class Base>
struct DeviceWindowsFixture : Base {
    void SetUp() override
    {
        Base::SetUp();
        QFile::remove(TFormRadio::NameListPath());
        ResetLcdKeypadTransfer();
        modals = std::make_unique<ModalCloser>();
        // The main window is the test's to show, once it has started the
        // program in the language it wants.
    }
    void TearDown() override
    {
        modals.reset();
        if (FormRadio) FormRadio->CloseWindow();
        if (FormTrevo) FormTrevo->CloseWindow();
        if (FormRbz) FormRbz->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(TFormRadio::NameListPath());
        Base::TearDown();
        qt.reset();
        ResetLcdKeypadTransfer();
    }

    // The program started anew in the language module named (empty: its
    // own Polish, as SetUp left it), the main window shown.
    void StartIn(const char* module)
    {
        if (*module) {
            qt = this->StartWithLanguage(QString::fromLatin1(module));
            ApplyFormTextsWhenShown(true);
            DataDirectory = this->data;
            ScanDataDirectory(PanelIdList);
        }
        this->main->show();
    }

    // The device on the RS-232 port.
    void Start(const QStringList& device)
    {
        this->StartSimulator(device);
        UseDevice(RsPortSettings, 1, this->sim->SlavePath());
    }

    // The devices as each transfer test finds them, the transfer not started.
    // A Halk V6 data set and its panel on the RS-232 commands, the port open.
    void ConnectHalkRs()
    {
        Start({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("06")});
        ASSERT_TRUE(NewDataSet(6));
        RsPortSettings.Parity = 2;
        RS2321Click();
        ASSERT_EQ(RsPortSettings.Open, 1);
    }
    // A Dax panel (the open data set's type 100) on the modem-link frames,
    // its local session up; `more`: more of the simulator's options.
    void ConnectDaxSession(const QStringList& more = {})
    {
        Start(QStringList{QStringLiteral("--device"), QStringLiteral("dax"), QStringLiteral("--type"), QStringLiteral("100"),
                          QStringLiteral("--line"), QStringLiteral("57600,8N1")} +
              more);
        ASSERT_TRUE(OpenLink(CommLink::Rs, true)) << qPrintable(this->messages->Texts());
        CommState = csSessionIdle;
        LinkKind = 3;
        SessionConnected = true;
        LocalSession = true;
    }
    // A Zol V1.08 data set saved as Dom.C50, its panel on its frames, the
    // local session up.
    void ConnectZolSession()
    {
        Start({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
        this->MakeDataFile(80, this->data + QStringLiteral("Dom.C50"));
        RS2321Click();
        ASSERT_EQ(RsPortSettings.Open, 1);
        ZolVersion = 8;
        LinkKind = 3;
        LocalSession = true;
        SessionConnected = true;
        CommState = csSessionIdle;
    }
    // The GSM module's window, the module logged in with its code and its
    // data read (the read the login offers).
    void LogInToGsm()
    {
        Start({QStringLiteral("--device"), QStringLiteral("gsm")});
        ASSERT_TRUE(ModuTrevo1Click());
        gsm = dynamic_cast<TFormTrevo*>(FormTrevo);
        ASSERT_TRUE(gsm);
        this->messages->QueueAnswer(MsgResult::Yes); // the read over the typed code
        ASSERT_NO_FATAL_FAILURE(this->TypeOver(gsm, QStringLiteral("EditHdwnl"), QStringLiteral("246810")));
        ASSERT_TRUE(WaitFor([&] { return !gsm->Link().DataVersion.isEmpty() && gsm->Link().DataVersion == gsm->Link().ModuleVersion &&
                                         !gsm->Link().Transferring() && CommState == csIdle; }, 60000))
            << qPrintable(this->Tail());
    }
    // The radio base's window, the base's identifier typed, connected and
    // polled.
    void ConnectRadioBase()
    {
        Start({QStringLiteral("--device"), QStringLiteral("radio-base")});
        ASSERT_TRUE(Radiobaza1Click());
        base = RadioBaseWindow();
        ASSERT_TRUE(base);
        auto* edit = base->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        ASSERT_TRUE(edit);
        edit->setText(QString());
        QTest::keyClicks(edit, QStringLiteral("4b1e20260731a55c"));
        ASSERT_TRUE(WaitFor([&] { return base->Link().Connected() && !base->Link().TransferRunning() && CommState == csIdle &&
                                         TraceCount(QStringLiteral("Rd : B0?")) > 0; }, 40000)) // bounds a failing test only
            << qPrintable(this->Tail());
    }
    // The radio receiver's window, the receiver (`more`: more of the
    // simulator's options) on the open port.
    void OpenReceiver(const QStringList& more = {})
    {
        Start(QStringList{QStringLiteral("--device"), QStringLiteral("receiver")} + more);
        OpenLink(RsPortSettings, false);
        ASSERT_EQ(RsPortSettings.Open, 1);
        ObdiornikradiowyVenlQuor1Click();
        radio = dynamic_cast<TFormRadio*>(FormRadio);
        ASSERT_TRUE(radio);
    }
    // The LCD keypad page of a Halk V2 data set, the keypad on the port the
    // first idle opened.
    void OpenLcdKeypadPage()
    {
        Start({QStringLiteral("--device"), QStringLiteral("lcd")});
        PanelType = 4;
        this->main->Tag = 6666; // as after the login: the first idle opens the RS-232 link
        this->main->IdleTick();
        ASSERT_EQ(RsPortSettings.Open, 1);
        Dane1Click();
        editor = dynamic_cast<TFormDn*>(FormDn);
        ASSERT_TRUE(editor);
        editor->ShowPage(QStringLiteral("TabSheetLCD"));
        this->main->IdleTick();
    }

    std::unique_ptr<QTranslator> qt; // Qt's texts in the language started in
    std::unique_ptr<ModalCloser> modals;
    TFormRadio* radio = nullptr;
    TFormTrevo* gsm = nullptr;
    TFormRbz* base = nullptr;
    TFormDn* editor = nullptr;
};

} // namespace zel::test
