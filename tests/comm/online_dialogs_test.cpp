// The dialogs of the on-line operation: the trouble texts and the trouble
// list, the clock dialog, the connection dialog's steps and the
// leave-on-line dialog.
#include "halk_rs_support.h"

#include "comm/clock_dialog.h"
#include "comm/halk_keypad_window.h"
#include "comm/leave_online_dialog.h"
#include "comm/online_dialogs.h"
#include "comm/rs_connection_dialog.h"
#include "comm/trouble_list_dialog.h"
#include "core/my_tools.h"
#include "core/string_table.h"
#include "platform/sounds.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace zel {
namespace {

using test::RsHeader;
using test::WaitFor;

TEST(TroubleTexts, HalkAndDaxFlags)
{
    // 0x8001 has bits 0 and 15 set and gives two lines, lowest bit first. Bit 0 reads the same for
    // types 4 and 100, but bit 15 is an output failure for one and a memory error for the other,
    // so a word has no full meaning without its panel type.
    struct Case { uint16_t bits; int type; QStringList lines; } cases[] = {
        {0x8001, 4, {QStringLiteral("Nienaładowany akumulator"), QStringLiteral("Awaria wyjścia 4")}},
        {0x8001, 100, {QStringLiteral("Nienaładowany akumulator"), QStringLiteral("Błąd pamięci RAM")}},
        {0x0008, 100, {QStringLiteral("Problemy z monitorowaniem ")}},
        {0x0008, 4, {QStringLiteral("Awaria drukarki")}},
        {0x2000, 6, {QStringLiteral("Tel. - sygnał przer./problem z monitoringiem(dla Halkv4.8)")}},
        {0x4000, 5, {QStringLiteral("Tel. - brak sygnał po podniesieniu słuchawki.")}},
        {0x0F00, 4, {}}, // bits 8..11 have no text
        {0, 4, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(HalkTroubleTexts(c.bits, c.type), c.lines) << c.bits << " " << c.type;
}

TEST(TroubleTexts, ZolFlagsAndTheTroubleMemory)
{
    // The memory word goes in and comes out: the function trims it to the bits that remain listed
    // as remembered. With 5 as the last argument the whole word becomes 0, so neither of its two
    // bits yields a line.
    uint16_t memory = 0x0003;
    EXPECT_EQ(ZolTroubleTexts(0x0001, memory, 5), QStringList{QStringLiteral("Awaria zasilania AC")})
        << "firmware before 1.08 reports no memory";
    EXPECT_EQ(memory, 0);
    memory = 0x0003;
    const QString prefix = QStringLiteral("Pamięć awarii: ");
    // Current 0x0001 against memory 0x0003: bit 0 is in both and is dropped from the memory, which
    // leaves 0x0002. That remaining bit gets the prefixed line, after the current trouble.
    EXPECT_EQ(ZolTroubleTexts(0x0001, memory, 8),
              (QStringList{QStringLiteral("Awaria zasilania AC"), prefix + QStringLiteral("Nienaładowany akumulator")}))
        << "a trouble in both words is listed once, without the prefix";
    EXPECT_EQ(memory, 0x0002);
    memory = 0;
    EXPECT_TRUE(ZolTroubleTexts(0, memory, 9).isEmpty());
}

// Adds a record of sound names to the base fixture, so a test can check which sounds a dialog
// asked for and how many times.
class OnlineDialogs : public test::HalkRsFixture {
protected:
    void SetUp() override
    {
        HalkRsFixture::SetUp();
        SetSoundSink([this](const QString& s) { sounds << s; });
    }
    void TearDown() override
    {
        // The sink's lambda holds this fixture's address, so it is taken out before the fixture
        // goes; a later sound would otherwise append to a destroyed list.
        SetSoundSink({});
        HalkRsFixture::TearDown();
    }
    QStringList sounds;
};

TEST_F(OnlineDialogs, TroubleListAsksShowsAndForgets)
{
    TFormAwarie list;
    // The global pointer is set by hand because the test creates the dialog itself, on the stack.
    // It must be null again before the dialog is destroyed, or it would be left dangling for the
    // tests that follow.
    FormAwarie = &list;
    list.show();
    EXPECT_EQ(list.M1->toPlainText(), QStringLiteral("Czekam na dane z centrali..."));
    EXPECT_TRUE(TroubleListRequest.RequestPending);
    EXPECT_EQ(TroubleListRequest.PendingCommand, QByteArray("\x01RD.TRBL\r"));

    // The status word is set directly instead of arriving in a reply, so the display is tested
    // apart from the parsing. Zero gives the green text; 0x8001 below gives the two type 4 lines
    // in red.
    OnlineStatus.TroubleBits = 0;
    windows.dialogs.ShowTroubles();
    EXPECT_EQ(list.M1->toPlainText(), QStringLiteral("Nie zgłoszono awarii."));
    EXPECT_EQ(list.M1->palette().color(QPalette::Text), QColor(0, 128, 0));
    PanelType = 4;
    OnlineStatus.TroubleBits = 0x8001;
    ServiceMode = true;
    windows.dialogs.ShowTroubles();
    EXPECT_EQ(list.M1->toPlainText(), QStringLiteral("Nienaładowany akumulator\nAwaria wyjścia 4"));
    EXPECT_EQ(list.M1->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(list.StaticText1->isVisible());
    EXPECT_EQ(list.StaticText1->text(), BitMarks(0x8001, 16));

    list.BitBtn1->click();
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(TroubleListRequest.RequestPending);
    FormAwarie = nullptr;
}

TEST_F(OnlineDialogs, ClockDialogLeavesTheFrameOfItsFields)
{
    TFormZegar clock;
    EXPECT_EQ(clock.windowTitle(), QStringLiteral("Zegar"));
    clock.show();
    // Only the hour is really compared: the minutes are taken from the field itself, so a minute
    // that passes between filling the field and this check does not fail the test.
    EXPECT_EQ(clock.Edit1->text(), QDateTime::currentDateTime().toString(QStringLiteral("hh:mm")).left(2) + clock.Edit1->text().mid(2));
    EXPECT_EQ(clock.Edit2->text().size(), 10);
    clock.Edit1->setText(QStringLiteral("09:05"));
    clock.Edit2->setText(QStringLiteral("2026.12.14"));
    clock.BitBtn1->click();
    EXPECT_TRUE(ClockRequest.RequestPending);
    EXPECT_EQ(ClockRequest.PendingCommand, ClockSettingFrame(QStringLiteral("09:05"), QStringLiteral("2026.12.14")));
    EXPECT_FALSE(clock.isVisible());

    ClockRequest.RequestPending = false;
    PanelType = 80;
    clock.show();
    clock.Edit1->setText(QStringLiteral("09:05"));
    clock.Edit2->setText(QStringLiteral("2026.12.14"));
    clock.BitBtn1->click();
    // For panel type 80 the frame is text with the fields reordered: after FF come minute 05, hour
    // 09, day 14, month 12 and the year's last two digits 26, then the AAAAAA tail.
    EXPECT_EQ(ClockRequest.PendingCommand, QByteArray("FF0509141226AAAAAA"));

    // With the flag cleared first, it can be true at the end only if this last showing set it.
    ClockRequest.RequestPending = false;
    clock.show();
    clock.BitBtn2->click();
    EXPECT_FALSE(ClockRequest.RequestPending) << "\"Nie\" leaves no request";
}

// Tag is the dialog's step: 1 waits for OK, 2 probes with "?", 3 has had a probe reply and asks
// for the troubles, 4 is connected, and 0 is closed. A probe reply moves step 2 on but leaves step
// 3 as it is.
TEST_F(OnlineDialogs, ConnectionDialogDetectsThePanelStepByStep)
{
    TFormRsCon dialog;
    FormRsCon = &dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Połącz z Halk"));
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_TRUE(dialog.Memo1->toPlainText().endsWith(QStringLiteral("Potwierdź klawiszem OK")));
    EXPECT_TRUE(dialog.Timer1->isActive());
    dialog.BitBtnOK->click();
    EXPECT_EQ(dialog.Tag, 2);
    EXPECT_FALSE(dialog.BitBtnOK->isEnabled());
    // The probe may go out after the click has returned, so the test waits for it instead of
    // reading the link at once.
    ASSERT_TRUE(WaitFor([&] { return link.LastSent() == QByteArray("?"); })) << "probing";

    // Probe replies queue up; the first moves the dialog on and the rest go.
    Reply(RsHeader('?') + RsHeader('?') + RsHeader('?'));
    EXPECT_EQ(dialog.Tag, 3);
    EXPECT_EQ(link.RxAvailable(), 0);
    // Three replies but one sound: it belongs to the move from step 2 to step 3, not to each
    // reply.
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DING")});
    ASSERT_TRUE(WaitFor([&] { return link.LastSent() == QByteArray("\x01RD.TRBL\r"); }));
    // A late probe reply, then the trouble reply.
    Reply(RsHeader('?'));
    EXPECT_EQ(dialog.Tag, 3);
    Reply(RsHeader('L') + QByteArray(5, '\0') + "=\r");
    EXPECT_EQ(dialog.Tag, 4);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral(" \nPołączono z Halk."));
    EXPECT_FALSE(dialog.BitBtnCancel->isEnabled());
    EXPECT_EQ(CommState, csIdle) << "no status was read, no poll sent";
    dialog.BitBtnOKClick(false);
    EXPECT_TRUE(dialog.isVisible()) << "only the user's click closes it";
    dialog.BitBtnOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_FALSE(dialog.Timer1->isActive());

    // Dax data: the two lines, nothing sent, OK closes.
    PanelType = 100;
    // Clearing the record here makes the empty check at the end cover the Dax showing alone; the
    // probe and the trouble question above would still be in it.
    link.ClearSent();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dax - RS232"));
    EXPECT_EQ(dialog.Memo1->toPlainText(),
              QStringLiteral(" \n1)Połącz port komputera z centralą Dax\n2)Uruchom funkcję serwisową FS112."));
    EXPECT_FALSE(dialog.Timer1->isActive());
    dialog.BitBtnOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(link.Sent().empty());
    FormRsCon = nullptr;
}

// Data of another family (the command's key works whatever the menu's
// opening last enabled): the dialog closes as it shows, its modal showing
// ends and nothing runs on behind it. Closed from its show event, it hid
// and its showing waited on for ever.
TEST_F(OnlineDialogs, ConnectionDialogForDataOfAnotherFamilyClosesAsItShows)
{
    TFormRsCon dialog;
    FormRsCon = &dialog;
    for (const int type : {80, 98, 244, 225}) {
        SCOPED_TRACE(type);
        PanelType = uint8_t(type);
        link.ClearSent();
        bool waiting = false;
        // Bounds the failing case only: shown again, the dialog closes and
        // its showing ends.
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &dialog, [&] {
            waiting = true;
            dialog.show();
            if (dialog.isVisible()) dialog.reject();
        });
        bound.start(5000);
        // exec() runs its own event loop, so the timer can fire even while the dialog hangs there
        // hidden. That turns an endless wait into a failed check.
        const int result = dialog.exec();
        bound.stop();
        EXPECT_FALSE(waiting) << "the showing waited on, hidden";
        // Closing as it shows counts as accepted; a showing ended by the fallback's reject() would
        // return Rejected instead.
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.Timer1->isActive());
        EXPECT_EQ(dialog.Tag, 0);
        EXPECT_TRUE(link.Sent().empty());
    }
    FormRsCon = nullptr;
}

TEST_F(OnlineDialogs, LeaveOnlineDialogEndsOrKeepsTheCommunication)
{
    TFormOnLnOff dialog;
    TFormKeypad keypad;
    FormKeypad = &keypad;
    EXPECT_EQ(dialog.BitBtn1->text(), LoadStr(64543));
    dialog.show();
    dialog.BitBtn1->click();
    // The literal is split because \x takes in every hexadecimal digit that follows it: unsplit,
    // the E would join the 01 and make the byte 0x1E. The RD.TRBL literals need no split, as R is
    // no hexadecimal digit.
    EXPECT_EQ(link.LastSent(), QByteArray("\x01" "EX.DWNL\r"));
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    dialog.BitBtn2->click();
    EXPECT_EQ(link.LastSent(), QByteArray("\x01" "EX.ONLN\r"));
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(WaitFor([&] { return keypad.isVisible(); })) << "the keypad window again";

    // The commands of the first two buttons are still recorded, so they are cleared before
    // checking that the third sends nothing.
    link.ClearSent();
    dialog.show();
    dialog.BitBtn3->click();
    EXPECT_TRUE(link.Sent().empty());
    EXPECT_FALSE(dialog.isVisible());
    keypad.hide();
    FormKeypad = nullptr;
}

} // namespace
} // namespace zel
