/*
 * Runs DeferredMessageTick and ShowDeferredMessage against the two pending text globals and
 * records the sounds and message boxes that result. The texts, the trace and the two sinks are
 * global, so the fixture clears or replaces them before a test fills in a text and calls the tick.
 * One log takes both kinds of event, which lets a test check their order as well as their content.
 */
#include "core/deferred_messages.h"
#include "core/link_trace.h"
#include "platform/sounds.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

class DeferredMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        ClearTrace();
        // Sounds and boxes go into one log, so their order shows.
        SetSoundSink([this](const QString& n) { events << QStringLiteral("sound:") + n; });
        SetMessageHook([this](const MessageRequest& r) {
            events << QStringLiteral("box:") + r.text;
            boxes.push_back(r);
            return MsgResult::Ok;
        });
    }
    void TearDown() override
    {
        // Both sinks hold lambdas that capture this fixture, so they have to be replaced before it
        // is destroyed.
        SetSoundSink({});
        SetMessageHook({});
    }
    QStringList events;
    std::vector<MessageRequest> boxes;
};

TEST_F(DeferredMessagesTest, InformationWinsOneBoxPerTickDiscardedErrorIsTraced)
{
    // The error is assigned first and still loses to the information.
    PendingErrorMessage = QStringLiteral("Centrala alarmowa nie odpowiada.");
    PendingInfoMessage = QStringLiteral("Odczytano dane centrali.");
    EXPECT_TRUE(DeferredMessageTick());
    EXPECT_EQ(events, QStringList({"sound:DING", "box:Odczytano dane centrali."}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
    // The losing error is dropped in the same tick, not kept for the next one; its text lives on
    // only in the trace line.
    EXPECT_TRUE(PendingErrorMessage.isEmpty());
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    ASSERT_EQ(TraceLines().size(), 1);
    EXPECT_TRUE(TraceLines()[0].contains(QStringLiteral("Centrala alarmowa nie odpowiada.")));
    EXPECT_FALSE(DeferredMessageTick()) << "nothing left for the next tick";
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DeferredMessagesTest, ErrorBoxShowsTheTextExactlyLastAssignmentWins)
{
    PendingErrorMessage = QStringLiteral("pierwszy");
    // The second assignment simply replaces the first text. The lone \r and the \n must both reach
    // the box unchanged.
    PendingErrorMessage = QStringLiteral("Błąd zapisu\rblok 3\nkoniec");
    EXPECT_TRUE(DeferredMessageTick());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Błąd zapisu\rblok 3\nkoniec"));
    EXPECT_EQ(events.first(), QStringLiteral("sound:DING"));
    EXPECT_TRUE(TraceLines().isEmpty()) << "a shown error is not traced as discarded";
}

TEST_F(DeferredMessagesTest, MessageGoesToTheHandlerOnlyWithItsNumber)
{
    int calls = 0;
    {
        // The shell host lives only inside this block, so its count is copied to calls before it
        // goes.
        test::TestShellHost shell;
        ShowDeferredMessage(1424);
        ShowDeferredMessage(1423);
        ShowDeferredMessage();
        calls = shell.deferredShown;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(DeferredMessageTick()) << "both texts empty: the tick shows nothing";
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
} // namespace zel
