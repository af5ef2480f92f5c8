#include "commands_fixture.h"
#include "program_fixture.h"

#include "app/main_window.h"
#include <QTimer>
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/rs_connection_dialog.h"
#include "comm/link_port.h"
#include "comm/modem_session.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "comm/zol_keypad_window.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/config_dialog.h"
#include "core/format_profile.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "editors/common/string_grid.h"
#include "events/event_list_window.h"
#include "modules/radio_base_window.h"
#include "platform/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <sstream>

using namespace zel;
using namespace zel::test;

namespace {

// The commands on the program's own serial link (two pseudo-terminals for
// the RS-232 and the modem port) and permanent windows; the engines are
// their entry points (comm/engines.h), read back from the trace.
struct CommCommandsTest : CommandsFixture {
    PtyPair rsPty, modemPty;
    std::unique_ptr<TSerialPort> port;
    std::unique_ptr<TFormKeypad> halk;
    std::unique_ptr<TFormKeypadDax> dax;
    std::unique_ptr<TFormKeypadZol> zol;
    std::unique_ptr<TFormModProc> session;
    std::unique_ptr<TFormRsCon> rsCon;
    std::unique_ptr<TFormEV> events;
    ModalCloser modals;

    void SetUp() override
    {
        CommandsFixture::SetUp();
        ClearTrace();
        port = std::make_unique<TSerialPort>();
        SerialPort = port.get();
        SetActiveLink(port.get()); // as the main window does with its link
        UseDevice(RsPortSettings, 1, rsPty.SlavePath());
        UseDevice(ModemPortSettings, 2, modemPty.SlavePath());
        halk = std::make_unique<TFormKeypad>();
        FormKeypad = halk.get();
        dax = std::make_unique<TFormKeypadDax>();
        FormKeypadDax = dax.get();
        zol = std::make_unique<TFormKeypadZol>();
        FormKeypadZol = zol.get();
        session = std::make_unique<TFormModProc>();
        FormModProc = session.get();
        rsCon = std::make_unique<TFormRsCon>();
        FormRsCon = rsCon.get();
    }
    void TearDown() override
    {
        CloseLink(RsPortSettings);
        CloseLink(ModemPortSettings);
        FormKeypad = nullptr;
        FormKeypadDax = nullptr;
        FormKeypadZol = nullptr;
        FormModProc = nullptr;
        FormRsCon = nullptr;
        halk.reset();
        dax.reset();
        zol.reset();
        session.reset();
        rsCon.reset();
        delete FormEV;
        SetActiveLink(nullptr);
        port.reset();
        ResetEngines();
        ResetConfig();
        CommandsFixture::TearDown();
    }
    // The engine entry points called since the last ClearTrace, as
    // "Name(arguments)", without the session window's log lines. The Halk
    // RS-232 read shows by its request: "Tx: [01]RD.PCF0[0D]" is
    // SendRsReadRequest(0).
    std::string Calls() const
    {
        std::string r;
        const QString prefix = QStringLiteral("engine not built: ");
        const QString rsRead = QStringLiteral("Tx: [01]RD.PCF");
        for (const QString& line : TraceLines()) {
            // The Dax/Halk frame engines are built: their request lines.
            if (line.startsWith(QLatin1String("ODCZYT 1, NB=")) || line.startsWith(QLatin1String("ModemWr: "))) {
                r += (r.empty() ? "" : ";") + line.toStdString();
                continue;
            }
            if (line.startsWith(rsRead)) {
                r += (r.empty() ? "" : ";") + ("SendRsReadRequest(" + line.mid(rsRead.size(), 1) + u')').toStdString();
                continue;
            }
            if (!line.startsWith(prefix)) continue;
            const QString call = line.mid(prefix.size());
            if (call.startsWith(QLatin1String("Session"))) continue;
            r += (r.empty() ? "" : ";") + call.toStdString();
        }
        // The Zol frame engine names the block it asks for.
        for (const QString& line : TraceLines()) {
            if (line.startsWith(QLatin1String("ODCZYT   , NB=")))
                r += (r.empty() ? "" : ";") + ("ZolRead(" + line.mid(14) + u')').toStdString();
            else if (line.startsWith(QLatin1String("ZAPIS, NB=")))
                r += (r.empty() ? "" : ";") + ("ZolWrite(" + line.mid(10) + u')').toStdString();
        }
        return r;
    }
    void Clear()
    {
        ClearTrace();
    }
    static bool MemoHas(const char* line) { return ModemProc.W.memo.contains(QString::fromUtf8(line)); }
    bool RsOpen() const { return RsPortSettings.Open == 1; }
    bool ModemOpen() const { return ModemPortSettings.Open == 1; }
    static bool Showing(QWidget* w) { return w && w->isVisible(); }
};

enum class Cmd { Read, Write, Events };

} // namespace

TEST_F(CommCommandsTest, ProtocolChoiceAndStateTable)
{
    ASSERT_TRUE(OpenLink(CommLink::Rs, false)); // the RS-232 read asks only on an open port
    struct Case {
        Cmd cmd;
        int state;
        int type;
        int after;
        const char* calls;
        bool writeRequested;
    };
    const Case cases[] = {
        // Read
        {Cmd::Read, 9, 80, 10, "ZolRead(0)", false},
        {Cmd::Read, 9, 4, 10, "ODCZYT 1, NB=00 WB=3", false},
        {Cmd::Read, 9, 100, 10, "ODCZYT 1, NB=00 WB=3", false},
        {Cmd::Read, 0, 4, 1, "SendRsReadRequest(0)", false},
        {Cmd::Read, 0, 2, 1, "SendRsReadRequest(0)", false},
        {Cmd::Read, 0, 80, 0, "", false},
        {Cmd::Read, 0, 100, 0, "", false},
        {Cmd::Read, 10, 4, 10, "", false}, // a transfer runs: refused
        // Write
        // Data not read in this session: the question, answered No.
        {Cmd::Write, 9, 80, 9, "", false},
        {Cmd::Write, 9, 100, 11, "ModemWr: 1, NB=00 WB=0", false},
        {Cmd::Write, 9, 98, 11, "ModemWr: 1, NB=00 WB=0", false},
        {Cmd::Write, 9, 4, 10, "ODCZYT 1, NB=0F WB=0", true},
        {Cmd::Write, 0, 4, 1, "SendRsReadRequest(0)", true},
        {Cmd::Write, 0, 80, 0, "", false},
        {Cmd::Write, 0, 100, 0, "", false},
        {Cmd::Write, 1, 4, 1, "", false},
        // Read events
        {Cmd::Events, 9, 80, 10, "ZolRead(32)", false},
        {Cmd::Events, 9, 4, 10, "ODCZYT 1, NB=40 WB=3", false},
        {Cmd::Events, 9, 100, 10, "ODCZYT 1, NB=40 WB=3", false},
        {Cmd::Events, 0, 4, 3, "SendRsReadRequest(4)", false},
        {Cmd::Events, 0, 80, 3, "SendRsReadRequest(4)", false},
        {Cmd::Events, 0, 100, 3, "SendRsReadRequest(4)", false},
    };
    int shownEventLists = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.cmd) << " state " << c.state << " type " << c.type);
        Clear();
        CommState = uint8_t(c.state);
        PanelType = uint8_t(c.type);
        if (IsDaxType(c.type)) BuildDaxParamTable();
        else BuildHalkParamTable();
        // A Dax or Halk session that knows the panel's data, with unit 0
        // changed: a Dax write sends that unit alone.
        UnsavedRead = c.type != 80;
        PanelData[1] = uint8_t(PanelDataCopy[1] + 1);
        WriteRequested = !c.writeRequested && c.cmd == Cmd::Write && c.state == 1; // must stay as it was when refused
        DataFileName = QStringLiteral("obiekt.C04");
        switch (c.cmd) {
        case Cmd::Read: ToolButtonRdClick(); break;
        case Cmd::Write: ToolButtonWRClick(); break;
        case Cmd::Events: ToolButtonRdEvClick(); break;
        }
        EXPECT_EQ(Calls(), std::string(c.calls));
        EXPECT_EQ(CommState, c.after);
        if (*c.calls) {
            EXPECT_EQ(WriteRequested, c.writeRequested);
        }
        messages->Clear();
        if (Showing(FormEV)) {
            ++shownEventLists;
            FormEV->hide();
        }
    }
    EXPECT_EQ(shownEventLists, 6);
}

TEST_F(CommCommandsTest, SessionLogLinesOfTheCommands)
{
    CommState = csSessionIdle;
    PanelType = 4;
    ToolButtonRdClick();
    EXPECT_TRUE(MemoHas("Start odczytu."));
    CommState = csSessionIdle;
    DataFileName = QStringLiteral("x.C04");
    ToolButtonRdEvClick();
    EXPECT_TRUE(MemoHas("Start odczytu zdarzeń. "));
}

TEST_F(CommCommandsTest, CancelGoesBackToTheIdleOfItsLink)
{
    PanelType = 4;
    CommState = csRsRead;
    halk->show();
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(Showing(FormKeypad)) << "the on-line windows close";

    Clear();
    ASSERT_TRUE(OpenLink(CommLink::Modem, true)) << qPrintable(TraceLines().join(u"\n")) << qPrintable(messages->Texts());
    CommState = csSessionRead;
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(MemoHas("Przerwano transmisję."));

    Clear();
    CloseLink(CommLink::Modem);
    LocalSession = true;
    CommState = csSessionWrite;
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csSessionIdle);
}

TEST_F(CommCommandsTest, ModuleDataGoToTheirWindows)
{
    // GSM data without a window: nothing starts, and Read and Write say why
    // (the radio base's window: RadioBaseCommandsTest).
    Clear();
    messages->Clear();
    PanelType = 244;
    ToolButtonRdClick();
    ToolButtonWRClick();
    ToolButtonRdEvClick();
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(CommState, csIdle);
    ASSERT_EQ(messages->Messages().size(), 2u);
    EXPECT_TRUE(messages->Messages()[0].text.startsWith(QStringLiteral("Okno modułu nie jest otwarte")));
}

TEST_F(CommCommandsTest, RightsAreCheckedWhereTheCommandsRun)
{
    PanelType = 4;
    ASSERT_TRUE(OpenLink(CommLink::Rs, false));
    UserTable[1].Rights = 4; // read only
    ToolButtonWRClick();     // also the write the new-codes dialog starts
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Calls(), "");
    ToolButtonRdClick();
    EXPECT_EQ(Calls(), "SendRsReadRequest(0)");
    EXPECT_EQ(CommState, csRsRead);
    CloseLink(CommLink::Rs);

    // On-line needs the read right as Read does, and an idle link.
    ASSERT_TRUE(NewDataSet(4));
    CommState = csIdle;
    ToolButtonOnLnClick();
    EXPECT_TRUE(Showing(FormKeypad));
    halk->hide();
    UserTable[1].Rights = rtWrite | rtEvents;
    messages->Clear();
    ToolButtonOnLnClick();
    EXPECT_FALSE(Showing(FormKeypad));
    EXPECT_EQ(messages->Messages().size(), 1u);
    UserTable[1].Rights = rtRead;
    CommState = csRsRead;
    ToolButtonOnLnClick();
    EXPECT_FALSE(Showing(FormKeypad)) << "not while a transfer runs";
    UserTable[1].Rights = 4;

    Clear();
    CommState = csIdle;
    UserTable[1].Rights = 0;
    messages->Clear();
    ToolButtonRdClick();
    Zolv1RS2321Click();
    Daxv4RS2321Click();
    Pol_HalkHClick();
    Modem1Click();
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(RsOpen());
    EXPECT_FALSE(ModemOpen());
    EXPECT_TRUE(modals.shown.isEmpty());
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(messages->Messages().size(), 5u);
}

TEST_F(CommCommandsTest, EventReadNeedsASavedDataSet)
{
    ASSERT_TRUE(OpenLink(CommLink::Rs, false));
    ASSERT_TRUE(NewDataSet(4));
    Clear();
    messages->QueueAnswer(MsgResult::Cancel);
    ToolButtonRdEvClick();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(Showing(FormEV));
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].buttons, MsgButtons::YesCancel) << "the question offers Yes and Cancel";

    messages->QueueAnswer(MsgResult::Yes);
    SaveDialogReturns(data + QStringLiteral("zdarzenia.c"));
    ToolButtonRdEvClick();
    EXPECT_EQ(DataFileName, QStringLiteral("zdarzenia.C04"));
    EXPECT_EQ(Calls(), "SendRsReadRequest(4)");
    EXPECT_EQ(CommState, csRsEvents);
}

TEST_F(CommCommandsTest, ModemAndRsCommands)
{
    ASSERT_TRUE(OpenLink(CommLink::Rs, true));
    Clear();
    messages->Clear();
    Modem1Click();
    EXPECT_FALSE(RsOpen()) << "the RS-232 link closes";
    EXPECT_TRUE(ModemOpen());
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(TraceCount(QStringLiteral("MODINIT0")), 1) << "the modem initialisation starts";
    EXPECT_EQ(ModemProc.ModemSettings, &ModemPortSettings);
    EXPECT_EQ(LinkKind, 1);
    EXPECT_FALSE(LocalSession);

    Clear();
    RS2321Click(); // modem port open: the session window comes up
    EXPECT_TRUE(Showing(FormModProc));
    EXPECT_FALSE(RsOpen());
    CloseSessionWindow(); // hangs up and closes the modem port
    EXPECT_FALSE(ModemOpen());
    EXPECT_FALSE(Showing(FormModProc));
    ComDevicePaths[1] = QStringLiteral("/dev/zelmont-missing");
    CommState = csIdle;
    Modem1Click(); // the port cannot be opened: the state stays
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(ModemOpen());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Port:Com2 niedostępny")));

    SetLinkTimeoutInterval(700);
    RS2321Click();
    EXPECT_TRUE(RsOpen());
    EXPECT_EQ(TmrRsTout().interval(), 2000);
    RS2321Click(); // already open
    EXPECT_TRUE(RsOpen());
    ShStanMouseDown();
    EXPECT_FALSE(RsOpen()) << "a click on the link indicator closes the open link";
    ShStanMouseDown();
    EXPECT_TRUE(RsOpen()) << "and opens the closed one";
}

TEST_F(CommCommandsTest, LocalConnections)
{
    // Zol with a Dax data set open: a new Zol data set first. Without a
    // screen nobody can wait for the panel: the wait counts as aborted.
    ASSERT_TRUE(NewDataSet(100));
    Zolv1RS2321Click();
    EXPECT_TRUE(RsOpen());
    EXPECT_EQ(PanelType, 80);
    EXPECT_EQ(CommState, csIdle); // aborted
    EXPECT_EQ(RsPortSettings.Speed, 3);
    EXPECT_EQ(DaxLocalBaud, 3);
    EXPECT_EQ(port->Comm().BaudRate(), cbr2400);

    // Cancelling the save question keeps the data set.
    SaveDialogReturns(data + QStringLiteral("dax.c"));
    ASSERT_TRUE(NewDataSet(100));
    ASSERT_TRUE(SaveAsCommand());
    PanelData[400] ^= 0xFF; // a change, so the save question is asked
    messages->QueueAnswer(MsgResult::Cancel);
    Zolv1RS2321Click();
    EXPECT_EQ(PanelType, 100);

    // Dax from a Halk data set: a new Dax data set.
    PanelType = 4;
    messages->QueueAnswer(MsgResult::No);
    Daxv4RS2321Click();
    EXPECT_EQ(PanelType, 100);

    // The port cannot be opened: nothing else happens.
    CloseLink(CommLink::Rs);
    ComDevicePaths[0] = QStringLiteral("/dev/zelmont-missing");
    PanelType = 4;
    CommState = csIdle;
    messages->Clear();
    Daxv4RS2321Click();
    EXPECT_EQ(PanelType, 4);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("niedostępny")));

    Clear();
    LocalSession = true;
    CommState = csSessionIdle;
    Zakocz1Click();
    EXPECT_TRUE(DisconnectSent) << "the session window's disconnect command";
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(CommCommandsTest, OnLineChoosesTheKeypadOfTheFamily)
{
    const std::pair<int, QWidget*> cases[] = {{80, zol.get()}, {100, dax.get()}, {4, halk.get()}, {6, halk.get()}};
    for (const auto& [t, keypad] : cases) {
        PanelType = uint8_t(t);
        ToolButtonOnLnClick();
        EXPECT_TRUE(Showing(keypad)) << t;
        for (QWidget* w : {static_cast<QWidget*>(zol.get()), static_cast<QWidget*>(dax.get()), static_cast<QWidget*>(halk.get())})
            if (w != keypad) {
                EXPECT_FALSE(Showing(w)) << t;
            }
        keypad->hide();
    }
}

TEST_F(CommCommandsTest, StatusVersionTexts)
{
    struct Case { int type; const char* header; const char* zolText; const char* expected; };
    const Case cases[] = {{4, "VER.04", "", "HalkV4"},   {6, "VER.06", "", "HalkV6"},
                          {100, "VER.64", "", "DaxV4"},  {98, "VER.62", "", "DaxV2"},
                          {80, "Zolv10", "1.05", "ZolV1.05"}, {80, "Zolv10", "", "Zol"},
                          {225, "", "", "Kelvora"},   {244, "", "", "Trevo/Paskor"},
                          {50, "", "", "???"}};
    TForm1 w; // the status bar's panel 1 shows the text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PanelData.fill(0);
        std::memcpy(PanelData.data(), c.header, std::strlen(c.header));
        SetImageZolVersionText(DataFileImage.data(), QString::fromLatin1(c.zolText));
        PanelType = uint8_t(c.type);
        EXPECT_EQ(StatusVersionTextFor(), QString::fromLatin1(c.expected));
        RefreshAfterLoad();
        EXPECT_EQ(w.StatusPanelText(1), QString::fromLatin1(c.expected));
    }
}

TEST_F(CommCommandsTest, AZolSessionStoresTheConnectedPanelsVersion)
{
    ASSERT_TRUE(NewDataSet(80));
    FormatProfile p = Profile();
    const FormatProfile saved = p;
    p.zolVersionTable[3][24] = '1';
    p.zolVersionTable[3][25] = '0';
    p.zolVersionTable[3][26] = '3';
    SetProfile(p);
    ZolVersion = 3;
    LinkKind = 3;
    RefreshAfterLoad();
    EXPECT_EQ(ImageZolVersionText(DataFileImage.data()), QStringLiteral("1.03"));
    EXPECT_EQ(StatusVersionTextFor(), QStringLiteral("ZolV1.03"));
    SetProfile(saved);
}


TEST_F(CommCommandsTest, AZolOrDaxTransferOnTheCableOutsideASessionSaysHowToConnect)
{
    ASSERT_TRUE(OpenLink(CommLink::Rs, false));
    struct Case {
        int type;
        Cmd cmd;
        const char* family;
        const char* item; // the local connection's menu item
    };
    const Case cases[] = {{80, Cmd::Read, "Zol", "Zol - RS232(TTL)"},
                          {100, Cmd::Read, "Dax", "Daxv5 - RS232(TTL)"},
                          {80, Cmd::Write, "Zol", "Zol - RS232(TTL)"},
                          {98, Cmd::Write, "Dax", "Daxv5 - RS232(TTL)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << int(c.cmd));
        Clear();
        messages->Clear();
        CommState = csIdle;
        PanelType = uint8_t(c.type);
        if (c.cmd == Cmd::Read) ToolButtonRdClick();
        else ToolButtonWRClick();
        EXPECT_EQ(Calls(), "") << "nothing goes to the cable";
        EXPECT_EQ(CommState, csIdle);
        EXPECT_FALSE(WriteRequested);
        ASSERT_EQ(messages->Messages().size(), 1u) << "the command says why it does nothing";
        const QString text = messages->Messages()[0].text;
        EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
        EXPECT_TRUE(text.contains(QStringLiteral("centralą ") + QLatin1String(c.family))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("\"Komunikacja\" > \"Połącz lokalnie z...\" > \"") +
                                  QLatin1String(c.item) + u'"'))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"Komunikacja\" > \"Modem\""))) << text.toStdString();
    }
}

TEST_F(CommCommandsTest, AHalkReadOnAClosedPortSaysWhatIsMissingAndWhereToChooseIt)
{
    PanelType = 4;
    struct Case {
        bool chosen;
        const char* starts;
        const char* where;
    };
    const Case cases[] = {
        // A first start: no port chosen; it is chosen in the configuration.
        {false, "Nie wybrano portu RS-232.", "\"Konfiguracja\""},
        // A chosen port not opened: its name and the command that opens it.
        {true, "Port Com1 nie jest otwarty.", "\"RS-232\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        if (c.chosen) UseDevice(RsPortSettings, 1, rsPty.SlavePath());
        else RsPortSettings.SetPortName(QString());
        for (Cmd cmd : {Cmd::Read, Cmd::Write}) {
            CommState = csIdle;
            PendingErrorMessage.clear();
            if (cmd == Cmd::Read) ToolButtonRdClick();
            else ToolButtonWRClick();
            EXPECT_EQ(CommState, csIdle);
            EXPECT_EQ(RsPortSettings.Open, 0) << "the command opens no port";
            EXPECT_TRUE(PendingErrorMessage.startsWith(QString::fromUtf8(c.starts))) << PendingErrorMessage.toStdString();
            EXPECT_TRUE(PendingErrorMessage.contains(QString::fromUtf8(c.where))) << PendingErrorMessage.toStdString();
        }
    }
    PendingErrorMessage.clear();
}

// The event read goes over the RS-232 cable for every family outside a
// session: on a closed port its message names a way to open it that the
// user can take with the data open, the RS-232 command where it is open to
// him (the Halk panels, the Dax panels from V3.04), the status bar's port
// field where it is closed (Zol, the older Dax).
TEST_F(CommCommandsTest, AnEventReadOnAClosedPortNamesAWayToOpenItTheUserCanTake)
{
    UseDevice(RsPortSettings, 1, rsPty.SlavePath());
    LoggedUser = 1;
    UserTable[1].Rights = rtAll;
    const QString field = QStringLiteral("Port Com1 nie jest otwarty.\rOtwórz go kliknięciem pola portu na pasku stanu.");
    const QString command = QStringLiteral("Port Com1 nie jest otwarty.\rOtwórz go poleceniem \"RS-232\" (menu \"Komunikacja\").");
    struct Case {
        int type;
        bool commandOpen; // the RS-232 command is open to the user
    } cases[] = {{4, true}, {100, true}, {80, false}, {98, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PanelType = uint8_t(c.type);
        DataFileName = QStringLiteral("obiekt.C04");
        CommState = csIdle;
        PendingErrorMessage.clear();
        ASSERT_EQ(ComputeCommandEnabling(CurrentCommandContext()).rs232, c.commandOpen);
        ToolButtonRdEvClick();
        EXPECT_EQ(CommState, csIdle);
        EXPECT_EQ(RsPortSettings.Open, 0) << "the command opens no port";
        EXPECT_EQ(PendingErrorMessage, c.commandOpen ? command : field);
    }
    PendingErrorMessage.clear();
    DataFileName.clear();
}

namespace {

// The messages that send the user to a menu item name it as the main
// window's menus read in the program's language.
struct MenuNamesTest : LanguagesFixture {};

QString WithoutMark(QString caption) { return caption.remove(u'&').trimmed(); }

// Whether the captions, from a title of the menu bar down, name an item of
// the main window's menus.
bool MenusHold(const QMenuBar* bar, const QStringList& path)
{
    QList<QAction*> actions = bar->actions();
    for (int i = 0; i < path.size(); ++i) {
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction* a) {
            return !a->isSeparator() && WithoutMark(a->text()) == path[i];
        });
        if (it == actions.cend()) return false;
        if (i + 1 < path.size()) {
            if (!(*it)->menu()) return false;
            actions = (*it)->menu()->actions();
        }
    }
    return !path.isEmpty();
}

// The menu paths a message names: "menu" > "item" > ..., and a command or a
// window with its menu, "item" (menu "menu") (in English "item" window
// (menu "menu")).
std::vector<QStringList> NamedMenuPaths(const QString& text)
{
    std::vector<QStringList> paths;
    static const QRegularExpression chain(QStringLiteral("\"[^\"]+\"(?: > \"[^\"]+\")+"));
    for (auto m = chain.globalMatch(text); m.hasNext();) {
        QString s = m.next().captured(0);
        s.chop(1);
        paths.push_back(s.mid(1).split(QStringLiteral("\" > \"")));
    }
    static const QRegularExpression withMenu(QString::fromUtf8("\"([^\"]+)\"(?: window)? \\((?:menu|меню) \"([^\"]+)\"\\)"));
    for (auto m = withMenu.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        paths.push_back({match.captured(2), match.captured(1)});
    }
    return paths;
}

TEST_F(MenuNamesTest, EveryMessageThatNamesAMenuItemNamesItAsTheMenusReadInEachLanguage)
{
    for (const char* module : {"", "zelmont.en", "zelmont.ru"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        const auto qt = StartWithLanguage(QString::fromLatin1(module));
        QStringList texts;
        // A Zol or Dax read or write on the cable outside a session: the
        // local connection's item and the modem's.
        for (const int type : {80, 100})
            for (void (*command)() : {&ToolButtonRdClick, &ToolButtonWRClick}) {
                messages->Clear();
                CommState = csIdle;
                PanelType = uint8_t(type);
                command();
                for (const auto& m : messages->Messages()) texts << m.text;
            }
        EXPECT_EQ(texts.size(), 4) << "a message for each";
        // A port not chosen, and one chosen but not open: where it is chosen
        // and the command that opens it.
        PanelType = 4;
        for (PortSettings* settings : {&RsPortSettings, &ModemPortSettings}) {
            settings->SetPortName(QString());
            texts << PortClosedText(*settings);
            settings->SetPortName(QStringLiteral("Com1"));
            texts << PortClosedText(*settings);
        }
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            const std::vector<QStringList> paths = NamedMenuPaths(text);
            EXPECT_FALSE(paths.empty()) << "names no menu item";
            for (const QStringList& path : paths)
                EXPECT_TRUE(MenusHold(main->menuBar(), path)) << "no such item: " << path.join(QStringLiteral(" > ")).toStdString();
        }
        CommState = csIdle;
    }
}

} // namespace

namespace {

// The radio base's data on the whole program: its window, made by the
// family's row on the main window's MDI area, takes the main window's
// commands and the refresh after a load.
struct RadioBaseCommandsTest : ProgramFixture {
    PtyPair rsPty;
    TFormRbz* base = nullptr;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        UseDevice(RsPortSettings, 1, rsPty.SlavePath());
        main->show(); // its MDI area shows the window
        PanelType = 225;
        const PanelFamilyRow* row = FamilyRow(FamilyKey::RadioBase);
        ASSERT_TRUE(row && row->makeWindow);
        row->makeWindow();
        base = RadioBaseWindow();
        ASSERT_NE(base, nullptr);
        ASSERT_EQ(FormRbz, base);
    }
    void TearDown() override
    {
        if (FormRbz) FormRbz->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
};

TEST_F(RadioBaseCommandsTest, ModuleDataGoToTheirWindows)
{
    messages->Clear();
    ToolButtonRdClick();
    EXPECT_TRUE(base->Link().ReadRunning()) << "Read starts the window's read";
    EXPECT_EQ(CommState, csRsRead);
    ToolButtonWRClick();
    ASSERT_EQ(messages->Messages().size(), 1u) << "Write reaches the window, which refuses it during the read";
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Trwa odczyt danych z urządzenia.\r\rZapis niemożliwy."));
    ToolButtonCancelClick();
    EXPECT_FALSE(base->Link().ReadRunning()) << "Cancel ends it";
    EXPECT_EQ(CommState, csIdle);
    ToolButtonRdEvClick();
    EXPECT_EQ(CommState, csIdle) << "the radio base has no events to read";
    EXPECT_EQ(messages->Messages().size(), 1u);
    EXPECT_TRUE(TraceLines().filter(QStringLiteral("engine not built: ")).isEmpty()) << "no panel engine ran";
    EXPECT_EQ(FormRbz, base);
}

TEST_F(RadioBaseCommandsTest, RadioBaseDataReopenTheRsLink)
{
    base->parentWidget()->hide();
    ASSERT_FALSE(base->IsShowing());
    auto* devices = base->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(devices, nullptr);
    const QString stale = QStringLiteral("stale");
    devices->SetCells(0, 1, stale);
    RefreshAfterLoad();
    EXPECT_EQ(RsPortSettings.Open, 1) << "the radio base's link is opened";
    EXPECT_NE(devices->Cells(0, 1), stale) << "the device grid filled again from the data";
    EXPECT_TRUE(base->IsShowing()) << "and the window shown";
    EXPECT_EQ(FormRbz, base);
}

} // namespace

namespace {

// The configuration on the whole program: what the user chose in its dialog
// and confirmed with OK is stored at once, so that a program that ends
// without its closing (killed, or it crashed) starts again with it.
struct ConfigurationCommandTest : ProgramFixture {
    PtyPair rsPty;
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile::remove(Registry::FilePath());
        ReadConfig(); // a first start: nothing stored
        ASSERT_TRUE(RsPortSettings.PortName().isEmpty());
    }
    // The dialog as the user answers it: edit() on its controls, then OK.
    void Configure(const std::function<void(TFormKonf&)>& edit)
    {
        bool shown = false;
        QTimer::singleShot(0, main, [&] {
            auto* dialog = qobject_cast<TFormKonf*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = true;
            edit(*dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtnOK"))->click();
            if (dialog->isVisible()) dialog->reject();
        });
        main->ToolButtonKonf->click();
        ASSERT_TRUE(shown);
    }
    // The next start of a program that ended without its closing.
    static void RestartAfterACrash()
    {
        ResetConfig();
        ReadConfig();
    }
};

TEST_F(ConfigurationCommandTest, WhatTheDialogConfirmedOutlivesAProgramThatEndsWithoutClosing)
{
    const QString device = rsPty.SlavePath();
    struct Case {
        const char* what;
        std::function<void(TFormKonf&)> edit;
        std::function<bool()> kept;
    } cases[] = {
        {"the RS-232 port and its device",
         [&](TFormKonf& d) {
             d.findChild<QRadioButton*>(QStringLiteral("Com3Button"))->click();
             d.findChild<QComboBox*>(QStringLiteral("ComboBoxDevice"))->setEditText(device);
         },
         [&] { return RsPortSettings.PortName() == QStringLiteral("Com3") && PortDevicePath(RsPortSettings) == device; }},
        {"the modem's dialling",
         [](TFormKonf& d) {
             d.Pages()->setCurrentIndex(1);
             d.findChild<QRadioButton*>(QStringLiteral("RadioButtonTone"))->click();
         },
         [] { return ModemPortSettings.ToneDialling == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configure(c.edit);
        RestartAfterACrash();
        EXPECT_TRUE(c.kept());
    }
}

} // namespace
