// The logs the program adds lines to show their newest line: the session
// window's log as the session writes it (a line added, the last line grown
// by a read's progress and then lines after it, as a modem lost during a
// read gives them), and the link trace opened after lines came while it was
// hidden; a log the user scrolled back in stays where he put it.
#include "program_fixture.h"

#include "comm/link_trace_window.h"
#include "comm/modem_session.h"
#include "comm/session_window.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "layout_checks.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace zel::test;

class LogEndTest : public ProgramFixture {
protected:
    void TearDown() override
    {
        ModemProc.CloseTheWindow();
        PanelType = panelType_;
        ClearTrace();
        ProgramFixture::TearDown();
    }

    // The session window shown for a panel of `type` (a Halk's window has
    // no connection choice, so its log has another height), its log empty.
    static void ShowSession(int type)
    {
        PanelType = type;
        ModemProc.FormCreate();
        ModemProc.ShowWindow();
        ModemProc.ClearMemo();
        ModemProc.Changed();
    }
    static void Add(const QString& line)
    {
        ModemProc.AddLine(line);
        ModemProc.Changed();
    }

private:
    int panelType_ = PanelType;
};

TEST_F(LogEndTest, TheSessionLogShowsItsNewestLineAsTheSessionWritesIt)
{
    struct Panel {
        const char* name;
        int type;
    };
    for (const Panel& panel : {Panel{"Halk", 4}, Panel{"Zol", 80}}) {
        // Every length of log from one line to well past what the view
        // holds, the last line grown and then one to three lines after it.
        for (int lines = 1; lines < 40; ++lines) {
            for (int after = 1; after <= 3; ++after) {
                SCOPED_TRACE(testing::Message() << panel.name << ", " << lines << " lines, " << after << " after");
                ShowSession(panel.type);
                for (int i = 0; i < lines; ++i) Add(QStringLiteral("Linia %1").arg(i + 1));
                ASSERT_TRUE(ShowsLastLine(FormModProc->Memo1)) << "a line added";
                ModemProc.AppendToLastLine(QStringLiteral(" ...."));
                ModemProc.Changed();
                ASSERT_TRUE(ShowsLastLine(FormModProc->Memo1)) << "the last line grown";
                for (int i = 0; i < after; ++i) ModemProc.AddLine(QStringLiteral("Po %1").arg(i + 1));
                ModemProc.Changed();
                ASSERT_TRUE(ShowsLastLine(FormModProc->Memo1)) << "lines after the grown one";
            }
        }
    }
}

TEST_F(LogEndTest, ASessionLogScrolledBackStaysWhereTheUserPutItUntilHeScrollsDownAgain)
{
    ShowSession(80);
    for (int i = 0; i < 40; ++i) Add(QStringLiteral("Linia %1").arg(i + 1));
    QScrollBar* bar = FormModProc->Memo1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the log is longer than its view";

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    Add(QStringLiteral("Nowa linia"));
    ModemProc.AppendToLastLine(QStringLiteral(" ...."));
    ModemProc.Changed();
    EXPECT_FALSE(ShowsLastLine(FormModProc->Memo1));
    EXPECT_EQ(bar->value(), 0) << "the log stays at its top";

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    Add(QStringLiteral("Jeszcze jedna"));
    EXPECT_TRUE(ShowsLastLine(FormModProc->Memo1)) << "back at the end, the log follows it";
}

TEST_F(LogEndTest, TheLinkTraceShowsItsNewestLineWhenItOpensAfterLinesCameAndAsLinesAreAdded)
{
    ASSERT_FALSE(FormTesty->isVisible());
    ClearTrace();
    for (int i = 0; i < 200; ++i) TraceLine(QStringLiteral("Ramka %1").arg(i + 1));
    auto* trace = FormTesty->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_TRUE(trace);
    FormTesty->show();
    EXPECT_TRUE(ShowsLastLine(trace)) << "opened";
    TraceLine(QStringLiteral("Jeszcze jedna"));
    EXPECT_TRUE(ShowsLastLine(trace)) << "a line added";
    FormTesty->hide();
}

} // namespace
} // namespace zel
