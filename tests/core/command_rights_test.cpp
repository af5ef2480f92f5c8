#include "core/command_rights.h"
#include "core/globals.h"
#include "core/users.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

constexpr uint16_t kAll = 0xFFFF;

// Expected states in a compact form: one letter per command, upper case for
// enabled. Order: R(ead) W(rite) O(n-line) E(vents) M(odem) S(ave)
// C(onfiguration) P(rint) X (cancel) T (RS-232 item) A (editor abort).
std::string Code(const CommandEnabling& e)
{
    std::string s;
    auto put = [&](bool on, char c) { s += on ? c : char(c + 32); };
    put(e.read, 'R');
    put(e.write, 'W');
    put(e.onLine, 'O');
    put(e.events, 'E');
    put(e.modem, 'M');
    put(e.save, 'S');
    put(e.configuration, 'C');
    put(e.print, 'P');
    put(e.cancel, 'X');
    put(e.rs232, 'T');
    put(e.editorAbort, 'A');
    return s;
}

struct Case {
    const char* what;
    uint8_t state;
    uint8_t type;
    uint16_t rights;
    bool local;
    const char* expected;
};

} // namespace

TEST(CommandRights, EnablingTable)
{
    const Case cases[] = {
        // The link states, for a user with every right and a Halk data set.
        {"idle", 0, 4, kAll, false, "RWOEMSCPxTa"},
        {"session idle", 9, 4, kAll, false, "RWOEMScPXTa"},
        {"RS read", 1, 4, kAll, false, "rwoeMScPXTa"},
        {"RS write", 2, 4, kAll, false, "rwoeMScPXTa"},
        {"RS events", 3, 4, kAll, false, "rwoeMScPXTa"},
        {"RS on-line", 5, 4, kAll, false, "rwoeMScPXTa"},
        {"session read", 10, 4, kAll, false, "rwoeMScPXTa"},
        {"session write", 11, 4, kAll, false, "rwoeMScPXTa"},
        {"session on-line", 13, 4, kAll, false, "rwoeMScPXTa"},
        {"waiting for a local panel", 15, 4, kAll, false, "rwoeMScPXTa"},
        {"LCD read", 6, 4, kAll, false, "rwoeMScPxTA"},
        {"LCD write", 7, 4, kAll, false, "rwoeMScPxTA"},
        {"modem up, no session", 8, 4, kAll, false, "rwoeMScPxTa"},
        {"receiver transfer", 14, 4, kAll, false, "rwoeMScPxTa"},
        // Rights.
        {"no rights", 0, 4, 0, false, "rwoemscpxTa"},
        {"read only", 0, 4, rtRead, false, "RwOemscpxTa"},
        {"write without read", 0, 4, rtWrite, false, "rwoemscpxTa"},
        {"read and write", 0, 4, rtRead | rtWrite, false, "RWOemscpxTa"},
        {"events", 0, 4, rtEvents, false, "rwoEmscpxTa"},
        {"phone", 0, 4, rtPhone, false, "rwoeMscpxTa"},
        {"save", 0, 4, rtSave, false, "rwoemScpxTa"},
        {"config", 0, 4, rtConfig, false, "rwoemsCpxTa"},
        {"print", 0, 4, rtPrint, false, "rwoemscPxTa"},
        {"codes alone open nothing", 0, 4, rtCodes, false, "rwoemscpxTa"},
        // Data types.
        {"GSM module", 0, 244, kAll, false, "RWoemSCpxTa"},
        {"radio base 225", 0, 225, kAll, false, "RWoEMSCpxTa"},
        {"radio base 230", 0, 230, kAll, false, "RWOEMSCPxTa"},
        {"Zol", 0, 80, kAll, false, "RWOEMSCPxta"},
        {"old Dax", 0, 98, kAll, false, "RWOEMSCPxta"},
        {"Dax 100", 0, 100, kAll, false, "RWOEMSCPxTa"},
        {"Dax 111", 0, 111, kAll, false, "RWOEMSCPxTa"},
        {"Halk 15", 0, 15, kAll, false, "RWOEMSCPxTa"},
        // A local session closes the modem command.
        {"local session", 9, 100, kAll, true, "RWOEmScPXTa"},
    };
    for (const Case& c : cases) {
        CommandContext ctx;
        ctx.commState = c.state;
        ctx.panelType = c.type;
        ctx.rights = c.rights;
        ctx.localSession = c.local;
        EXPECT_EQ(Code(ComputeCommandEnabling(ctx)), std::string(c.expected)) << c.what;
    }
}

TEST(CommandRights, LocalConnectionItems)
{
    CommandContext c;
    c.panelType = 4;
    c.rsPortOpen = true;
    EXPECT_TRUE(ComputeCommandEnabling(c).localHalk);
    c.commState = 9;
    EXPECT_FALSE(ComputeCommandEnabling(c).localHalk);
    c.commState = 0;
    c.rsPortOpen = false;
    EXPECT_FALSE(ComputeCommandEnabling(c).localHalk);
    c.rsPortOpen = true;
    c.panelType = 100;
    EXPECT_FALSE(ComputeCommandEnabling(c).localHalk);
    EXPECT_TRUE(ComputeCommandEnabling(c).localFrames);
    c.modemPortOpen = true;
    EXPECT_FALSE(ComputeCommandEnabling(c).localFrames);
}

TEST(CommandRights, RunningCommandChecksTheLoggedUser)
{
    ResetGlobals();
    ResetUsers();
    UserTable[1].Password = QStringLiteral("1111");
    UserTable[2] = ProgramUser{QStringLiteral("2222"), QStringLiteral("Drugi"), uint16_t(rtRead | rtCodes)};

    // Before the login nothing runs.
    EXPECT_FALSE(UserMayRun(UserCommand::Read));
    EXPECT_FALSE(UserMayRun(UserCommand::Save));

    LoggedUser = 2;
    EXPECT_TRUE(UserMayRun(UserCommand::Read));
    EXPECT_TRUE(UserMayRun(UserCommand::OnLine));
    EXPECT_FALSE(UserMayRun(UserCommand::Write));
    EXPECT_FALSE(UserMayRun(UserCommand::Save));
    EXPECT_FALSE(UserMayRun(UserCommand::Configuration));
    EXPECT_TRUE(UserMayRun(UserCommand::PanelCodes));
    ServiceMode = false;
    EXPECT_FALSE(UserMayRun(UserCommand::HexView)); // the switch is needed as well
    ServiceMode = true;
    EXPECT_TRUE(UserMayRun(UserCommand::HexView));
    UserTable[2].Rights = rtRead;
    EXPECT_FALSE(UserMayRun(UserCommand::HexView)); // and the codes right

    LoggedUser = 1;
    for (UserCommand c : {UserCommand::Read, UserCommand::Write, UserCommand::Events, UserCommand::OnLine,
                          UserCommand::Modem, UserCommand::Save, UserCommand::Print, UserCommand::Configuration,
                          UserCommand::PanelCodes, UserCommand::HexView})
        EXPECT_TRUE(UserMayRun(c));
    LoggedUser = 17;
    EXPECT_FALSE(UserMayRun(UserCommand::Read));
    ResetGlobals();
    ResetUsers();
}

// The panel commands wait while the receiver window shows; the RS-232
// command stays, whatever data are open, so that a port closed under the
// window (or its device gone) is opened again with the window showing.
TEST(CommandRights, TheReceiverWindowClosesThePanelCommands)
{
    for (uint8_t state : {uint8_t(0), uint8_t(14)}) {
        CommandContext c;
        c.commState = state;
        c.panelType = 4;
        c.rights = kAll;
        c.rsPortOpen = true;
        c.receiverWindow = true;
        const CommandEnabling e = ComputeCommandEnabling(c);
        EXPECT_EQ(Code(e), state == 0 ? "rwoemSCpxTa" : "rwoemScpxTa") << int(state);
        EXPECT_FALSE(e.localHalk || e.localFrames) << "no local connection over the receiver's line";
        EXPECT_FALSE(e.panelMenus) << "Centrala, Połącz lokalnie z... and the data button";
        c.receiverWindow = false;
        EXPECT_TRUE(ComputeCommandEnabling(c).panelMenus);
    }
    // Over the data of a family whose own rule leaves the command closed
    // (Zol, the old Dax), too.
    for (uint8_t type : {uint8_t(80), uint8_t(98)}) {
        CommandContext c;
        c.panelType = type;
        c.rights = kAll;
        EXPECT_FALSE(ComputeCommandEnabling(c).rs232) << int(type);
        c.receiverWindow = true;
        EXPECT_TRUE(ComputeCommandEnabling(c).rs232) << int(type);
    }
}
