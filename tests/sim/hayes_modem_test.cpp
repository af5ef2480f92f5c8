// The Hayes modem simulator in-process, on a clock the tests move: the
// command parser as a table, the strings the session window and the modem
// list send, dialling and its failures, rings and answering, the escape,
// the far end's hang-up and the DTR drop.
#include "sim/hayes_modem.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

using sim::CallEvent;
using sim::HayesModem;
using Ms = std::chrono::milliseconds;

// The far end of the line: echoes with a mark, records what it is told and
// sends what the test gives it on its own.
class FarEnd : public sim::Device {
public:
    QByteArray OnBytes(const QByteArray& received) override
    {
        got += received;
        return "<" + received + ">";
    }
    QByteArray OnTime() override { return std::exchange(toSend, QByteArray()); }
    void OnCall(CallEvent event) override { events.push_back(event); }
    bool HoldsLine() const override { return holds; }
    QString OnCommand(const QStringList& words) override
    {
        return words[0] == QLatin1String("hello") ? QStringLiteral("OK hello") : QString();
    }

    QByteArray got, toSend;
    std::vector<CallEvent> events;
    bool holds = true;
};

TEST(HayesCommands, LineInReplyOut)
{
    struct Case {
        const char* setup; // sent first, its reply not checked
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"", "AT\r", "AT\r\r\nOK\r\n"},                          // echo is on from the factory
        {"", "at\r", "at\r\r\nOK\r\n"},
        {"", "noise aT\r", "noise aT\r\r\nOK\r\n"},              // characters before AT are skipped
        {"ATE0\r", "AT\r", "\r\nOK\r\n"},
        {"ATE0\r", "ATV0\r", "0\r"},
        {"ATE0V0\r", "ATK\r", "4\r"},                            // unknown command, numeric
        {"ATE0\r", "ATK\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT!\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATQ1\r", ""},                                // quiet: no result at all
        {"ATE0Q1\r", "ATI3\r", "\r\nZelmont Hayes modem emulator\r\n"},
        {"ATE0\r", "ATI\r", "\r\nZELMONT HAYES\r\n\r\nOK\r\n"},
        {"ATE0\r", "ATS7=120S7?\r", "\r\n120\r\n\r\nOK\r\n"},
        {"ATE0\r", "ats3?\r", "\r\n013\r\n\r\nOK\r\n"},
        {"ATE0V0\r", "ATS12?\r", "050\r\n0\r"},
        {"ATE0\r", "ATS7=256\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATS3=200\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATS256=1\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATX5\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATE0 X 3 M 1\r", "\r\nOK\r\n"},               // blanks between commands
        {"ATE0\r", "ATS7?&\b\r", "\r\n050\r\n\r\nOK\r\n"},        // backspace takes the last character back
        {"ATE0\rATS7?\r", "A/", "\r\n050\r\n\r\nOK\r\n"},         // A/ repeats the last line
        {"ATE0\r", "ATO\r", "\r\nNO CARRIER\r\n"},               // no call to go back to
        {"ATE0V0\r", "ATO\r", "3\r"},
        {"ATE0\r", "ATH\r", "\r\nOK\r\n"},
        {"ATE0\r", "ATH2\r", "\r\nERROR\r\n"},
        {"ATE0\r", "ATDL\r", "\r\nERROR\r\n"},                   // no number to dial again
        {"ATE0\r", "ATZ\rAT\r", "\r\nOK\r\nAT\r\r\nOK\r\n"},      // ATZ: the stored profile (echo on)
        {"ATE0&W\rATE1V0\r", "ATZ\rAT\r", "ATZ\r\r\nOK\r\n\r\nOK\r\n"},
        {"ATE0&W\r", "AT&F\rAT\r", "\r\nOK\r\nAT\r\r\nOK\r\n"},  // &F: factory settings
        {"ATE0\r", "ATE1K\rAT\r", "\r\nERROR\r\nAT\r\r\nOK\r\n"}, // what came before the error holds
        {"ATE0\r", "AT+MS=B103,0,300,300\rAT+MS?\r", "\r\nOK\r\n\r\n+MS: B103,0,300,300\r\n\r\nOK\r\n"},
        {"ATE0\r", "AT+MS=Q99\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT+MS=V21,0,600,300\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT+XYZ=1\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT&Z\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT&D4\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT\\Z\r", "\r\nERROR\r\n"},
        {"ATE0\r", "AT%C1&K3\\N3\r", "\r\nOK\r\n"},
        {"ATE0S3=35\r", "AT#", "#\nOK#\n"},                      // S3 ends the line and the results
        {"ATE0\r", "AT" + QByteArray(300, 'E') + "\r", "\r\nERROR\r\n"}, // line too long
        {"ATE0\r", "AT\n\r", "\r\nOK\r\n"},                      // a line feed is no part of a line
    };
    for (const auto& c : cases) {
        HayesModem modem;
        modem.OnBytes(c.setup);
        EXPECT_EQ(modem.OnBytes(c.in), c.out) << "setup " << c.setup << " line " << c.in.constData();
    }
}

TEST(HayesCommands, EveryStringTheProgramSendsIsAccepted)
{
    // The reset, the speaker/result command built from the settings, the
    // initialisation strings of the built-in modem entries and the defaults,
    // the dial and answer commands and the hang-up.
    const QByteArray lines[] = {
        "ATZ", "ATX4M1L2", "ATX0M0L0", "ATX4M2L3",
        "ATE0V1Q0&D2\\N0\\V2", "ATB1E0V1Q0N0S37=3", "ATB1E0V1Q0N0S37=3w2s35=0", "ATB0E0V1Q0&N1",
        "ATE0V1Q0W2+MS=B103,0,300,300", "ATE0V1Q0W2+MS=V21,0,300,300", "ATB0E0V1Q0",
        "ATS0=0S9=1S7=120S10=255", "ATS0=0S9=1S7=120S10=250", "ATS9=1S7=120S10=255", "ATH",
    };
    HayesModem modem;
    for (const QByteArray& line : lines) {
        const QByteArray reply = modem.OnBytes(line + '\r');
        EXPECT_TRUE(reply.endsWith("\r\nOK\r\n") && !reply.contains("ERROR")) << line.constData() << " -> " << reply.constData();
    }
    const QString regs = modem.OnCommand({QStringLiteral("sregs")});
    for (const char* r : {" S0=0 ", " S7=120 ", " S9=1 ", " S10=255 ", " S35=0", " S37=3"})
        EXPECT_TRUE(regs.contains(QLatin1String(r))) << r << " in " << qPrintable(regs);
}

// A modem on a clock the test moves, with a far end the test sees.
class Modem : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto far = std::make_unique<FarEnd>();
        remote = far.get();
        modem.SetRemote(std::move(far), QStringLiteral("far"));
        for (const char* c : {"dial-delay 100", "connect-delay 500", "ring-period 3000"}) Cmd(c);
        ASSERT_EQ(Send("ATE0\r"), "ATE0\r\r\nOK\r\n"); // echoed: factory E1
    }
    QByteArray Send(const QByteArray& bytes) { return modem.OnBytes(bytes); }
    QString Cmd(const QString& line) { return modem.OnCommand(line.split(u' ')); }
    // Lets the time pass, a turn whenever the modem asks for one; all it said.
    QByteArray Pass(int ms)
    {
        const auto end = now + Ms(ms);
        QByteArray out = modem.OnTime();
        for (int wake = modem.WakeInMs(); wake >= 0 && now + Ms(wake) <= end; wake = modem.WakeInMs()) {
            now += Ms(std::max(wake, 1));
            out += modem.OnTime();
        }
        now = end;
        return out + modem.OnTime();
    }
    sim::ModemLines Lines(bool dtr = true)
    {
        sim::ModemLines l;
        l.dtr = dtr;
        modem.OnLines(l);
        return l;
    }
    QString State() { return Cmd(QStringLiteral("state")).section(u' ', 1, 1); }
    void Connect()
    {
        Send("ATDT1\r");
        ASSERT_EQ(Pass(600), "\r\nCONNECT 2400\r\n");
        now += Ms(1500); // silence before anything the test sends
    }
    // Back to command mode with the escape, and on hook.
    void HangUp()
    {
        now += Ms(1100);
        Send("+++");
        Pass(1100);
        Send("ATH\r");
    }

    HayesModem::TimePoint now = HayesModem::TimePoint() + std::chrono::hours(1);
    HayesModem modem{[this] { return now; }};
    FarEnd* remote = nullptr;
};

TEST_F(Modem, DialConnectsTheFarEndAndCarriesData)
{
    EXPECT_EQ(Send("ATDT 555-1234\r"), "");
    EXPECT_EQ(State(), QLatin1String("dialling"));
    EXPECT_FALSE(Lines().dcd);
    EXPECT_EQ(Pass(599), "");
    EXPECT_EQ(Pass(1), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByProgram});
    EXPECT_TRUE(Lines().dcd);
    EXPECT_EQ(Send("AT\rdata"), "<AT\rdata>"); // data mode: commands are data
    EXPECT_EQ(remote->got, "AT\rdata");
    remote->toSend = "from the panel";
    EXPECT_EQ(Pass(10), "from the panel");
    EXPECT_EQ(Cmd(QStringLiteral("dialled")), QStringLiteral("DIALLED T555-1234")); // without the blank
    EXPECT_EQ(Cmd(QStringLiteral("remote-cmd hello")), QStringLiteral("OK hello"));
}

TEST_F(Modem, DialOutcomes)
{
    struct Case {
        const char* settings;
        const char* failure;
        QByteArray dial;
        QByteArray result;
        bool connects;
    } cases[] = {
        {"X4", "busy", "T1", "\r\nBUSY\r\n", false},
        {"X3", "busy", "T1", "\r\nBUSY\r\n", false},
        {"X2", "busy", "T1", "\r\nNO CARRIER\r\n", false},  // busy is not detected below X3
        {"X4", "nodialtone", "T1", "\r\nNO DIALTONE\r\n", false},
        {"X2", "nodialtone", "T1", "\r\nNO DIALTONE\r\n", false},
        {"X3", "nodialtone", "T1", "\r\nNO CARRIER\r\n", false}, // blind dialling
        {"X4", "noanswer", "T@1", "\r\nNO ANSWER\r\n", false},
        {"X4", "noanswer", "T1", "\r\nNO CARRIER\r\n", false}, // without @ the modem only misses the carrier
        {"X4", "nocarrier", "T1", "\r\nNO CARRIER\r\n", false},
        {"X4", "off", "P1", "\r\nCONNECT 2400\r\n", true},
        {"X0", "off", "T1", "\r\nCONNECT\r\n", true},
        {"X4S7=0", "off", "T1", "\r\nNO CARRIER\r\n", false}, // the carrier wait runs out first
        {"X4V0", "busy", "T1", "7\r", false},
        {"X4V0", "nodialtone", "T1", "6\r", false},
        {"X4V0", "noanswer", "T@1", "8\r", false},
        {"X4V0", "off", "T1", "10\r", true},
        {"X0V0", "off", "T1", "1\r", true},
        {"X4+MS=B103,0,300,300", "off", "T1", "\r\nCONNECT 300\r\n", true},
    };
    for (const auto& c : cases) {
        Send("ATZ\rATE0" + QByteArray(c.settings) + "\r");
        ASSERT_EQ(Cmd(QStringLiteral("fail ") + QLatin1String(c.failure)), QStringLiteral("OK fail"));
        EXPECT_EQ(Send("ATD" + c.dial + "\r"), "");
        EXPECT_EQ(Pass(5000), c.result) << c.settings << " " << c.failure;
        EXPECT_EQ(State(), c.connects ? QLatin1String("online") : QLatin1String("command")) << c.settings << " " << c.failure;
        if (c.connects) HangUp();
    }
}

TEST_F(Modem, PlannedFailureServesOneCall)
{
    Cmd(QStringLiteral("fail busy"));
    Send("ATDT1\r");
    EXPECT_EQ(Pass(1000), "\r\nBUSY\r\n");
    Send("ATDT1\r");
    EXPECT_EQ(Pass(1000), "\r\nCONNECT 2400\r\n");
    EXPECT_TRUE(Cmd(QStringLiteral("fail sometimes")).startsWith(QLatin1String("ERROR")));
}

TEST_F(Modem, AnyCharacterEndsTheDialling)
{
    Send("ATDT1\r");
    EXPECT_EQ(Send("\n"), ""); // the line feed after the line does not count
    EXPECT_EQ(Send("ATH\r"), "\r\nNO CARRIER\r\n");  // "A" ends it; "TH" is no command
    EXPECT_EQ(State(), QLatin1String("command"));
    EXPECT_EQ(Pass(2000), "");
    EXPECT_TRUE(remote->events.empty());
}

TEST_F(Modem, DialWithSemicolonThenAnswerAsTheSessionWindowDoes)
{
    Send("ATS8=1\r");
    EXPECT_EQ(Send("ATM1DTW0,22,,,1;\r"), "");
    EXPECT_EQ(Pass(100 + 4000 - 1), ""); // four comma pauses of S8 seconds
    EXPECT_EQ(Pass(1), "\r\nOK\r\n");
    EXPECT_EQ(State(), QLatin1String("held"));
    EXPECT_EQ(Cmd(QStringLiteral("dialled")), QStringLiteral("DIALLED TW0,22,,,1;"));
    EXPECT_EQ(Send("ATA\r"), "");
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByProgram});
}

TEST_F(Modem, HeldCallAfterAnAnswerRefusedGoesOnWithR)
{
    Cmd(QStringLiteral("ata-offhook error"));
    Send("ATDT1;\r");
    EXPECT_EQ(Pass(100), "\r\nOK\r\n");
    EXPECT_EQ(Send("ATA\r"), "\r\nERROR\r\n");
    EXPECT_EQ(Send("ATDR\r"), "");
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(Cmd(QStringLiteral("dialled")), QStringLiteral("DIALLED T1;")); // R dials no number
}

TEST_F(Modem, HeldBusyCallFailsWhenAnswered)
{
    Cmd(QStringLiteral("fail busy"));
    Send("ATDT1;\r");
    EXPECT_EQ(Pass(100), "\r\nOK\r\n");
    Send("ATA\r");
    EXPECT_EQ(Pass(5000), "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(remote->events.empty());
}

TEST_F(Modem, DoubleCallAsTheSessionWindowMakesIt)
{
    EXPECT_EQ(Cmd(QStringLiteral("double-call on")), QStringLiteral("OK double-call"));
    // The first call rings unanswered until the user hangs up (as the
    // program does: "ATH" and DTR off).
    Lines(true);
    Send("ATM2DT1\r");
    EXPECT_EQ(Pass(300), "");
    EXPECT_EQ(Send("ATH\r"), "\r\nNO CARRIER\r\n");
    Lines(false);
    Lines(true);
    // Eight seconds later the second call, with ";", is answered.
    now += Ms(8000);
    Send("ATM1DT1;\r");
    EXPECT_EQ(Pass(100), "\r\nOK\r\n");
    Send("ATA\r");
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByProgram});
    Lines(false);
    EXPECT_EQ(Pass(0), "\r\nNO CARRIER\r\n");
    // A single call is not answered; nor is a second one after the window.
    Send("ATDT1\r");
    EXPECT_EQ(Pass(5000), "\r\nNO CARRIER\r\n");
    now += Ms(61000);
    Send("ATDT1\r");
    EXPECT_EQ(Pass(5000), "\r\nNO CARRIER\r\n");
}

TEST_F(Modem, RedialTheLastNumber)
{
    Send("ATDT555;\r");
    Pass(100);
    EXPECT_EQ(Send("ATH\r"), "\r\nOK\r\n");
    EXPECT_EQ(State(), QLatin1String("command"));
    Send("ATDL\r");
    EXPECT_EQ(Pass(600), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(Cmd(QStringLiteral("dialled")), QStringLiteral("DIALLED T555"));
}

TEST_F(Modem, RingsUntilAnswered)
{
    EXPECT_EQ(Cmd(QStringLiteral("ring")), QStringLiteral("OK ring"));
    EXPECT_EQ(Pass(0), "\r\nRING\r\n");
    EXPECT_TRUE(Lines().ri);
    EXPECT_EQ(Pass(1500), "");
    EXPECT_FALSE(Lines().ri);
    EXPECT_EQ(Pass(1500), "\r\nRING\r\n");
    EXPECT_TRUE(Cmd(QStringLiteral("state")).contains(QLatin1String("rings=2")));
    EXPECT_EQ(Send("ATA\r"), "");
    EXPECT_FALSE(Lines().ri);
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByDevice});
    EXPECT_EQ(Pass(10000), ""); // no more rings once answered
    EXPECT_TRUE(Cmd(QStringLiteral("ring")).startsWith(QLatin1String("ERROR"))); // the line is busy
}

TEST_F(Modem, CallerGivesUpAfterItsRings)
{
    Cmd(QStringLiteral("call 3"));
    EXPECT_EQ(Pass(20000), "\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n");
    EXPECT_TRUE(Cmd(QStringLiteral("state")).contains(QLatin1String("rings=0")));
    EXPECT_EQ(Send("ATA\r"), "");
    EXPECT_EQ(Pass(1000), "\r\nNO CARRIER\r\n"); // nobody on the line any more
}

TEST_F(Modem, AutoAnswerAfterS0Rings)
{
    Send("ATS0=2\r");
    Cmd(QStringLiteral("ring"));
    EXPECT_EQ(Pass(0), "\r\nRING\r\n");
    EXPECT_EQ(State(), QLatin1String("command"));
    EXPECT_EQ(Pass(3000), "\r\nRING\r\n");
    EXPECT_EQ(State(), QLatin1String("connecting"));
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByDevice});
}

TEST_F(Modem, NoAutoAnswerWhileDtrIsOff)
{
    Send("ATS0=1\r");
    Lines(true);
    Lines(false);
    Cmd(QStringLiteral("ring"));
    EXPECT_EQ(Pass(6000), "\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n");
    EXPECT_EQ(State(), QLatin1String("command"));
}

TEST_F(Modem, LocalPanelIsReachedByAnswering)
{
    EXPECT_EQ(Cmd(QStringLiteral("local on")), QStringLiteral("OK local"));
    Send("ATA\r");
    EXPECT_EQ(Pass(500), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(remote->events, std::vector<CallEvent>{CallEvent::PlacedByDevice});
}

TEST_F(Modem, EscapeNeedsTheGuardTimeOnBothSides)
{
    Connect();
    // Straight after other data: no escape.
    EXPECT_EQ(Send("x+++"), "<x+++>");
    EXPECT_EQ(Pass(2000), "");
    // Silence, "+++", silence: command mode.
    EXPECT_EQ(Send("+++"), "<+++>");
    EXPECT_EQ(Pass(999), "");
    EXPECT_EQ(Pass(1), "\r\nOK\r\n");
    EXPECT_EQ(State(), QLatin1String("online-command"));
    EXPECT_TRUE(Lines().dcd);
    // What the far end sends meanwhile waits for ATO.
    remote->toSend = "kept";
    EXPECT_EQ(Pass(10), "");
    EXPECT_EQ(Send("ATO\r"), "\r\nCONNECT 2400\r\nkept");
    // A character after the pluses cancels the escape.
    now += Ms(1500);
    Send("+++a");
    EXPECT_EQ(Pass(2000), "");
    EXPECT_EQ(State(), QLatin1String("online"));
    // A shorter guard time (S12 in fiftieths of a second).
    now += Ms(1500);
    Send("+++");
    Pass(1000);
    Send("ATS12=5O\r");
    now += Ms(100);
    Send("+++");
    EXPECT_EQ(Pass(100), "\r\nOK\r\n");
    EXPECT_EQ(Send("ATH\r"), "\r\nOK\r\n");
    EXPECT_EQ(State(), QLatin1String("command"));
    EXPECT_FALSE(Lines().dcd);
    EXPECT_EQ(remote->events.back(), CallEvent::Ended);
}

TEST_F(Modem, FarEndHangsUp)
{
    Connect();
    EXPECT_EQ(Cmd(QStringLiteral("hangup")), QStringLiteral("OK hangup"));
    EXPECT_EQ(Pass(1399), ""); // S10: 1.4 s of lost carrier
    EXPECT_EQ(Pass(1), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(Lines().dcd);
    EXPECT_EQ(remote->events.back(), CallEvent::Ended);
    EXPECT_TRUE(Cmd(QStringLiteral("hangup")).startsWith(QLatin1String("ERROR")));

    // A far end that hangs up by itself, with "hangup now" elsewhere.
    Connect();
    remote->holds = false;
    Send("bye");
    EXPECT_EQ(Pass(1400), "\r\nNO CARRIER\r\n");
    remote->holds = true;
    Connect();
    Cmd(QStringLiteral("hangup now"));
    EXPECT_EQ(Pass(0), "\r\nNO CARRIER\r\n");
}

TEST_F(Modem, DtrDrop)
{
    struct Case {
        const char* setting;
        QByteArray result;
        const char* state;
    } cases[] = {
        {"&D2", "\r\nNO CARRIER\r\n", "command"},
        {"&D3", "\r\nNO CARRIER\r\n", "command"},
        {"&D1", "\r\nOK\r\n", "online-command"},
        {"&D0", "", "online"},
    };
    for (const auto& c : cases) {
        Send("ATZ\rATE0" + QByteArray(c.setting) + "\r");
        Lines(true);
        Connect();
        Lines(false);
        EXPECT_EQ(Pass(0), c.result) << c.setting;
        EXPECT_EQ(State(), QLatin1String(c.state)) << c.setting;
        Lines(true);
        if (State() != QLatin1String("command")) HangUp();
    }
    // &D3 reset the modem to its stored profile: echo is on again.
    Send("ATZ\rATE0&D3\r");
    Connect();
    Lines(false);
    Pass(0);
    EXPECT_EQ(Send("AT\r"), "AT\r\r\nOK\r\n");
}

TEST_F(Modem, DtrDropWithoutACallSaysNothing)
{
    Lines(true);
    Lines(false);
    EXPECT_EQ(Pass(0), "");
    EXPECT_FALSE(Lines(false).dcd);
    Send("AT&C0\r");
    EXPECT_TRUE(Lines().dcd); // &C0: DCD always on
}

TEST_F(Modem, RemoteChoiceAndImage)
{
    EXPECT_EQ(Cmd(QStringLiteral("remote nosuch")).left(5), QStringLiteral("ERROR"));
    EXPECT_EQ(Cmd(QStringLiteral("remote hayes")).left(5), QStringLiteral("ERROR"));
    modem.SetImage(QByteArray(1024, '\x33'));
    EXPECT_EQ(Cmd(QStringLiteral("remote echo")), QStringLiteral("OK remote"));
    EXPECT_EQ(modem.Image(), QByteArray(1024, '\x33')); // the image went to the new far end
    EXPECT_TRUE(Cmd(QStringLiteral("state")).endsWith(QLatin1String("remote=echo")));
    EXPECT_EQ(Cmd(QStringLiteral("remote-cmd hello")).left(5), QStringLiteral("ERROR"));
    Send("ATDT1\r");
    Pass(600);
    EXPECT_EQ(Cmd(QStringLiteral("remote far")).left(5), QStringLiteral("ERROR")); // not during a call
    EXPECT_EQ(Send("abc"), "abc");
    EXPECT_TRUE(Cmd(QStringLiteral("no such command")).isNull());
}

} // namespace
} // namespace zel
