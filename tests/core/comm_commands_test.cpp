/*
 * Runs the communication commands against fake engines, links and windows and checks which calls
 * they make, in what order, and the state they leave. SetUp puts lambdas into the hook tables, and
 * these append to one log; a test sets globals such as CommState and PanelType, calls a command as
 * a click would, and compares the joined log. The fake engines only record a request and transfer
 * nothing, so CommState stays where the command put it. A test that runs several commands
 * therefore resets the state and the log between them.
 */
#include "commands_fixture.h"

#include "core/format_profile.h"

#include <sstream>

using namespace zel;
using namespace zel::test;

namespace {

// Fake engines, links and windows that write what they are asked into one log.
struct CommCommandsTest : CommandsFixture {
    std::vector<std::string> log;
    // rsOpen and modemOpen are the present port states, while rsOpens and modemOpens decide
    // whether the next attempt to open succeeds.
    bool rsOpen = false, modemOpen = false, rsOpens = true, modemOpens = true;
    // The answer of the faked waiting dialog: true means the user aborted, false that it closed
    // because the panel answered.
    bool abortLocalWait = true;
    // -1 cannot come from CommState, so it means that the waiting dialog was not reached.
    int stateWhileWaiting = -1;
    QString waitText;

    void SetUp() override
    {
        // The base part resets the command modules, so it has to run before the hooks are filled
        // in below.
        CommandsFixture::SetUp();
        auto& e = ProtocolEngines();
        e.SendRsReadRequest = [this](int b) { Log("RsRead", b); };
        e.SendZolReadRequest = [this](int u) { Log("ZolRead", u); };
        e.SendZolWriteRequest = [this](int u) { Log("ZolWrite", u); };
        e.SendModemReadRequest = [this](int u, int w) { Log("ModemRead", u, w); };
        e.SendModemWriteRequest = [this](int u) { Log("ModemWrite", u); };
        e.MarkFirstReadPending = [this] { log.push_back("FirstReadPending"); };
        auto& l = LinkControl();
        l.PortOpen = [this](CommLink p) { return p == CommLink::Rs ? rsOpen : modemOpen; };
        // The outcome goes into the same flag that PortOpen reads, so a command that asks again
        // after opening sees a consistent port. The second argument is logged as 1 or 0: "OpenRs
        // 1" is an open with messages.
        l.OpenLink = [this](CommLink p, bool messages) {
            Log(p == CommLink::Rs ? "OpenRs" : "OpenModem", messages ? 1 : 0);
            (p == CommLink::Rs ? rsOpen : modemOpen) = p == CommLink::Rs ? rsOpens : modemOpens;
            return p == CommLink::Rs ? rsOpen : modemOpen;
        };
        l.CloseLink = [this](CommLink p) {
            log.push_back(p == CommLink::Rs ? "CloseRs" : "CloseModem");
            (p == CommLink::Rs ? rsOpen : modemOpen) = false;
        };
        l.SetPortBaud = [this](int s) { Log("Baud", s); };
        l.SetResponseTimeout = [this](int ms) { Log("Timeout", ms); };
        auto& s = SessionWindow();
        s.ClearMemo = [this] { log.push_back("memo clear"); };
        s.AddMemoLine = [this](const QString& t) { log.push_back("memo " + t.toStdString()); };
        s.StartModemInit = [this] { log.push_back("ModemInit"); };
        // The fake leaves the state at csLinkOpen, so a test that ends in csIdle after a
        // disconnect shows that the command itself made the last step.
        s.SendDisconnect = [this] { log.push_back("Disconnect"); CommState = csLinkOpen; };
        s.BringUp = [this] { log.push_back("SessionUp"); };
        auto& o = OnlineWindows();
        // The state is captured during the call because an aborted wait puts CommState back before
        // the test can look at it.
        o.WaitForLocalPanel = [this](const QString& text) {
            waitText = text;
            stateWhileWaiting = CommState;
            return abortLocalWait;
        };
        o.CloseOnlineWindows = [this] { log.push_back("CloseOnline"); };
        o.ShowZolKeypad = [this] { log.push_back("KeypadZol"); };
        o.ShowDaxKeypad = [this] { log.push_back("KeypadDax"); };
        o.ShowHalkKeypad = [this] { log.push_back("KeypadHalk"); };
        o.ShowConnectionDialog = [this] { log.push_back("RsCon"); };
    }

    // Writes the name, a space before the first argument and commas before the others:
    // Log("ModemRead", 0, 3) gives "ModemRead 0,3". Pass numbers as int, since a uint8_t would be
    // streamed as a character.
    template <typename... A>
    void Log(const char* what, A... args)
    {
        std::ostringstream s;
        s << what;
        const char* sep = " ";
        ((s << sep << args, sep = ","), ...);
        log.push_back(s.str());
    }
    // Joins the log with semicolons but skips entries that begin with "memo", so wording in the
    // session log does not disturb the comparison of calls; MemoHas looks at those entries
    // instead.
    std::string Calls() const
    {
        std::string r;
        for (const auto& l : log) {
            if (l.rfind("memo", 0) == 0) continue;
            if (!r.empty()) r += ";";
            r += l;
        }
        return r;
    }
    // The whole line has to be equal, trailing spaces included.
    bool MemoHas(const std::string& line) const { return std::find(log.begin(), log.end(), "memo " + line) != log.end(); }
};

enum class Cmd { Read, Write, Events };

} // namespace

TEST_F(CommCommandsTest, ProtocolChoiceAndStateTable)
{
    struct Case {
        Cmd cmd;
        int state;
        int type;
        int after;
        const char* calls;
        bool writeRequested;
    };
    // With a session (state 9) type 80 uses the Zol engine and the other types here the modem
    // engine. Without one (state 0) reads and writes start over RS only for the Halk types, while
    // an event read starts for all three families. Writing type 4 begins with a read: the state
    // becomes 10 or 1, not a write state, and WriteRequested remembers that the write is still to
    // come.
    const Case cases[] = {
        // Read
        {Cmd::Read, 9, 80, 10, "ZolRead 0", false},
        {Cmd::Read, 9, 4, 10, "ModemRead 0,3", false},
        {Cmd::Read, 9, 100, 10, "ModemRead 0,3", false},
        {Cmd::Read, 0, 4, 1, "RsRead 0", false},
        {Cmd::Read, 0, 2, 1, "RsRead 0", false},
        {Cmd::Read, 0, 80, 0, "", false},
        {Cmd::Read, 0, 100, 0, "", false},
        {Cmd::Read, 10, 4, 10, "", false}, // a transfer runs: refused
        // Write
        {Cmd::Write, 9, 80, 11, "ZolWrite 0", false},
        {Cmd::Write, 9, 100, 11, "ModemWrite 0", false},
        {Cmd::Write, 9, 98, 11, "ModemWrite 0", false},
        {Cmd::Write, 9, 4, 10, "FirstReadPending;ModemRead 15,0", true},
        {Cmd::Write, 0, 4, 1, "RsRead 0", true},
        {Cmd::Write, 0, 80, 0, "", false},
        {Cmd::Write, 0, 100, 0, "", false},
        {Cmd::Write, 1, 4, 1, "", false},
        // Read events
        {Cmd::Events, 9, 80, 10, "ZolRead 32", false},
        {Cmd::Events, 9, 4, 10, "ModemRead 64,3", false},
        {Cmd::Events, 9, 100, 10, "ModemRead 64,3", false},
        {Cmd::Events, 0, 4, 3, "RsRead 4", false},
        {Cmd::Events, 0, 80, 3, "RsRead 4", false},
        {Cmd::Events, 0, 100, 3, "RsRead 4", false},
    };
    int shownEventLists = 0;
    CommandShell().ShowEventList = [&] { ++shownEventLists; };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.cmd) << " state " << c.state << " type " << c.type);
        log.clear();
        CommState = uint8_t(c.state);
        PanelType = uint8_t(c.type);
        WriteRequested = !c.writeRequested && c.cmd == Cmd::Write && c.state == 1; // must stay as it was when refused
        // A data set with a file name keeps the event read from asking to save first;
        // EventReadNeedsASavedDataSet covers that question.
        DataFileName = QStringLiteral("obiekt.C04");
        switch (c.cmd) {
        case Cmd::Read: ToolButtonRdClick(); break;
        case Cmd::Write: ToolButtonWRClick(); break;
        case Cmd::Events: ToolButtonRdEvClick(); break;
        }
        EXPECT_EQ(CommState, c.after);
        EXPECT_EQ(Calls(), std::string(c.calls));
        if (*c.calls)
            EXPECT_EQ(WriteRequested, c.writeRequested);
    }
    // One for each of the six event rows; reads and writes must not open the list.
    EXPECT_EQ(shownEventLists, 6);
}

TEST_F(CommCommandsTest, SessionLogLinesOfTheCommands)
{
    CommState = csSessionIdle;
    PanelType = 4;
    ToolButtonRdClick();
    EXPECT_TRUE(MemoHas("Start odczytu."));
    // The read above left a transfer running, so the state goes back to idle before the next
    // command.
    CommState = csSessionIdle;
    DataFileName = QStringLiteral("x.C04");
    ToolButtonRdEvClick();
    EXPECT_TRUE(MemoHas("Start odczytu zdarzeń. "));
}

TEST_F(CommCommandsTest, CancelGoesBackToTheIdleOfItsLink)
{
    PanelType = 4;
    CommState = csRsRead;
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Calls(), "CloseOnline");

    log.clear();
    // With the modem port open, a cancelled transfer keeps the session: the state returns to
    // csSessionIdle, not to csIdle.
    modemOpen = true;
    CommState = csSessionRead;
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(MemoHas("Przerwano transmisję."));

    log.clear();
    modemOpen = false;
    // The modem port is closed here, yet a local session also has to survive the cancel.
    LocalSession = true;
    CommState = csSessionWrite;
    ToolButtonCancelClick();
    EXPECT_EQ(CommState, csSessionIdle);
}

TEST_F(CommCommandsTest, ModuleDataGoToTheirWindows)
{
    // The constructor registers the double in FormRbz, where the commands find it. It must come
    // from new, because its CloseWindow deletes the object.
    new FakeRadioBase(&log);
    PanelType = 225;
    ToolButtonRdClick();
    ToolButtonWRClick();
    ToolButtonCancelClick();
    ToolButtonRdEvClick();
    // The event command adds no entry: for type 225 only read, write and cancel are passed to the
    // window, and CommState stays idle throughout.
    EXPECT_EQ(Calls(), "rbz read;rbz write;rbz cancel");
    EXPECT_EQ(CommState, csIdle);
    CloseServiceWindow(FormRbz);

    // GSM data without a window: nothing starts.
    log.clear();
    PanelType = 244;
    ToolButtonRdClick();
    ToolButtonWRClick();
    ToolButtonRdEvClick();
    EXPECT_EQ(Calls(), "");
}

TEST_F(CommCommandsTest, RightsAreCheckedWhereTheCommandsRun)
{
    PanelType = 4;
    UserTable[1].Rights = 4; // read only
    ToolButtonWRClick();     // also the write the new-codes dialog starts
    // The refused write leaves the state idle, which lets the read below start.
    EXPECT_EQ(CommState, csIdle);
    ToolButtonRdClick();
    EXPECT_EQ(CommState, csRsRead);

    log.clear();
    CommState = csIdle;
    UserTable[1].Rights = 0;
    // Drops the messages of the earlier refusal, so the count at the end covers only the five
    // commands below, one message each.
    messages->Clear();
    ToolButtonRdClick();
    Zolv1RS2321Click();
    Daxv4RS2321Click();
    Pol_HalkHClick();
    Modem1Click();
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(messages->Messages().size(), 5u);
}

TEST_F(CommCommandsTest, EventReadNeedsASavedDataSet)
{
    // A new data set has no file yet, so the event read asks to save it; Cancel then stops the
    // command before the list or the request.
    ASSERT_TRUE(NewDataSet(4));
    CommandShell().ShowEventList = [this] { log.push_back("EventList"); };
    messages->QueueAnswer(MsgResult::Cancel);
    ToolButtonRdEvClick();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Calls(), "");

    messages->QueueAnswer(MsgResult::Yes);
    SaveDialogReturns(data + QStringLiteral("zdarzenia.c"));
    ToolButtonRdEvClick();
    // The extension is rebuilt from the type, ".c" becoming ".C04" for type 4, and the name is
    // kept without its folder.
    EXPECT_EQ(DataFileName, QStringLiteral("zdarzenia.C04"));
    EXPECT_EQ(CommState, csRsEvents);
    EXPECT_EQ(Calls(), "EventList;RsRead 4");
}

TEST_F(CommCommandsTest, ModemAndRsCommands)
{
    // Opening the modem has to close the RS port first, as the order of the calls shows.
    rsOpen = true;
    Modem1Click();
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(Calls(), "CloseRs;OpenModem 1;ModemInit");
    EXPECT_FALSE(LocalSession);

    log.clear();
    RS2321Click(); // modem port open: the session window comes up
    EXPECT_EQ(Calls(), "SessionUp");

    log.clear();
    modemOpen = false;
    modemOpens = false;
    // The first Modem1Click left csLinkOpen; starting from csIdle makes a wrong change after the
    // failed open visible.
    CommState = csIdle;
    Modem1Click(); // the port cannot be opened: the state stays
    EXPECT_EQ(CommState, csIdle);

    log.clear();
    RS2321Click();
    // The response timeout is set before the port is opened.
    EXPECT_EQ(Calls(), "Timeout 2000;OpenRs 1");
    log.clear();
    RS2321Click(); // already open
    EXPECT_EQ(Calls(), "");
    ShStanMouseDown();
    EXPECT_EQ(Calls(), "CloseRs");
}

TEST_F(CommCommandsTest, LocalConnections)
{
    // Zol with a Dax data set open: a new Zol data set first.
    ASSERT_TRUE(NewDataSet(100));
    Zolv1RS2321Click();
    EXPECT_EQ(PanelType, 80);
    EXPECT_EQ(stateWhileWaiting, csWaitLocal);
    EXPECT_EQ(waitText, QStringLiteral("Uruchom funkcję serwisową FS78"));
    EXPECT_EQ(CommState, csIdle); // aborted
    // The speed has to reach both the stored settings and the open port, the latter through the
    // Baud hook.
    EXPECT_EQ(RsPortSettings.Speed, 3);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Baud 3") != log.end());

    // Cancelling the save question keeps the data set and still waits.
    SaveDialogReturns(data + QStringLiteral("dax.c"));
    ASSERT_TRUE(NewDataSet(100));
    ASSERT_TRUE(SaveAsCommand());
    // Flipping all bits makes the byte differ from the saved one whatever it held.
    PanelData[400] ^= 0xFF; // a change, so the save question is asked
    messages->QueueAnswer(MsgResult::Cancel);
    // Cleared so that the value left by the first wait cannot pass for a second one.
    stateWhileWaiting = -1;
    Zolv1RS2321Click();
    EXPECT_EQ(PanelType, 100);
    EXPECT_EQ(stateWhileWaiting, csWaitLocal);

    // Dax: answered by the panel (the dialog closed without Abort).
    abortLocalWait = false;
    PanelType = 4;
    messages->QueueAnswer(MsgResult::No);
    Daxv4RS2321Click();
    EXPECT_EQ(PanelType, 100);
    EXPECT_EQ(waitText, QStringLiteral("Uruchom funkcję serwisową FS112"));
    EXPECT_EQ(CommState, csWaitLocal);

    // The port cannot be opened: nothing else happens.
    rsOpen = false;
    rsOpens = false;
    CommState = csIdle;
    stateWhileWaiting = -1;
    Daxv4RS2321Click();
    // Still -1: the command gave up before the waiting dialog.
    EXPECT_EQ(stateWhileWaiting, -1);
    EXPECT_EQ(CommState, csIdle);

    log.clear();
    LocalSession = true;
    CommState = csSessionIdle;
    Zakocz1Click();
    EXPECT_EQ(Calls(), "Disconnect");
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(CommCommandsTest, OnLineChoosesTheKeypadOfTheFamily)
{
    for (int t : {80, 100, 4, 6}) {
        PanelType = uint8_t(t);
        ToolButtonOnLnClick();
    }
    EXPECT_EQ(Calls(), "KeypadZol;KeypadDax;KeypadHalk;KeypadHalk");
}

TEST_F(CommCommandsTest, StatusVersionTexts)
{
    struct Case { int type; const char* header; const char* zolText; const char* expected; };
    // The version comes from the header at the start of the panel data, except for Zol, whose text
    // is stored in the file image: "1.05" gives ZolV1.05 and an empty text plain Zol. Type 50 is
    // decimal and so is not Zol, which is 80, or 50 in hexadecimal.
    const Case cases[] = {{4, "VER.04", "", "HalkV4"},   {6, "VER.06", "", "HalkV6"},
                          {100, "VER.64", "", "DaxV4"},  {98, "VER.62", "", "DaxV2"},
                          {80, "Zolv10", "1.05", "ZolV1.05"}, {80, "Zolv10", "", "Zol"},
                          {225, "", "", "Kelvora"},   {244, "", "", "Trevo/Paskor"},
                          {50, "", "", "???"}};
    QString shown;
    CommandShell().SetStatusVersionText = [&](const QString& t) { shown = t; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clears the header of the previous row; the zeros also end the text, since memcpy copies
        // no terminator.
        PanelData.fill(0);
        std::memcpy(PanelData.data(), c.header, std::strlen(c.header));
        SetImageZolVersionText(DataFileImage.data(), QString::fromLatin1(c.zolText));
        PanelType = uint8_t(c.type);
        EXPECT_EQ(StatusVersionTextFor(), QString::fromLatin1(c.expected));
        RefreshAfterLoad();
        EXPECT_EQ(shown, QString::fromLatin1(c.expected));
    }
}

TEST_F(CommCommandsTest, AZolSessionStoresTheConnectedPanelsVersion)
{
    ASSERT_TRUE(NewDataSet(80));
    FormatProfile p = Profile();
    // The profile is shared by the whole program, so the original is kept and put back at the end;
    // later tests would otherwise see the altered table.
    const FormatProfile saved = p;
    // ZolVersion 3 selects row 3 of the table, and its characters 24 to 26, "103", become the text
    // 1.03.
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

TEST_F(CommCommandsTest, RadioBaseDataReopenTheRsLink)
{
    auto* base = new FakeRadioBase(&log);
    PanelType = 225;
    RefreshAfterLoad();
    // The port is opened without messages, and the window is filled before it is shown.
    EXPECT_EQ(Calls(), "OpenRs 0;rbz devices;rbz settings;rbz show");
    // FormRbz is still the double made above, so the refresh used the existing window and created
    // no second one.
    EXPECT_EQ(FormRbz, base);
    CloseServiceWindow(base);
}
