// The link trace window: the trace sink shown in Memo1 whether or not the
// window was shown, Delete clearing it, and the tools that need no engine.
#include "comm/link_trace_window.h"
#include "core/definition_files.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace zel {
namespace {

class TraceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ClearTrace();
        TraceWindowHooks() = TraceWindowHandlers{};
    }
    void TearDown() override { TraceWindowHooks() = TraceWindowHandlers{}; }
};

TEST_F(TraceWindow, ShowsEveryLineSinceTheLastClear)
{
    TraceLine(QStringLiteral("before the window"));
    TFormTesty w;
    TraceLine(QStringLiteral("while hidden"));
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("before the window\nwhile hidden"));
    w.show();
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(TraceLines().isEmpty());
    TraceLine(QStringLiteral("after"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("after"));
}

TEST_F(TraceWindow, WriteTableShowsUnitsZeroTo47Only)
{
    TFormTesty w;
    TraceWindowHooks().UnitChanged = [](int unit) { return unit == 0 || unit == 47 || unit == 50; };
    w.ShowWriteTable();
    auto* sg = w.findChild<QTableWidget*>(QStringLiteral("SG1"));
    ASSERT_NE(sg, nullptr);
    int marked = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) marked += sg->item(r, c)->text() == QLatin1String("X");
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(sg->item(0, 0)->text(), QStringLiteral("X"));
    EXPECT_EQ(sg->item(5, 7)->text(), QStringLiteral("X"));
}

TEST_F(TraceWindow, ZolEventClearOnlyInAZolSession)
{
    TFormTesty w;
    int sent = 0;
    TraceWindowHooks().SendZolWriteRequest = [&](int block) {
        EXPECT_EQ(block, 32);
        ++sent;
    };
    auto* btn = w.findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    ASSERT_NE(btn, nullptr);
    PanelType = 98;
    CommState = csSessionIdle;
    btn->click();
    PanelType = 80;
    CommState = csIdle;
    btn->click();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(CommState, csIdle);
    CommState = csSessionIdle;
    btn->click();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(CommState, csSessionWrite);
}

TEST_F(TraceWindow, WindowTestMaskFromTheGrid)
{
    QStringList cells(64, QStringLiteral(" "));
    int start = 0;
    EXPECT_EQ(WindowTestMask(cells, &start), -1);
    cells[3] = QStringLiteral("X");
    cells[5] = QStringLiteral("X");
    cells[10] = QStringLiteral("!");
    EXPECT_EQ(WindowTestMask(cells, &start), 1 | (1 << 2) | (1 << 7));
    EXPECT_EQ(start, 3);
}

TEST_F(TraceWindow, FileTools)
{
    const QString dir = test::TestHome() + QStringLiteral("/trace-tools");
    QDir().mkpath(dir);
    {
        QFile f(dir + QStringLiteral("/kl.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("00ff1a"));
    }
    ASSERT_TRUE(ConvertBinaryToHexList(dir + QStringLiteral("/kl.bin"), dir + QStringLiteral("/kl.txt")));
    QFile t(dir + QStringLiteral("/kl.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("$00,$FF,$1A,\r\n"));
    EXPECT_FALSE(ConvertBinaryToHexList(dir + QStringLiteral("/missing.bin"), dir + QStringLiteral("/x.txt")));

    {
        QFile f(dir + QStringLiteral("/zol.dfd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first line\r\nsecond\r\n");
    }
    ASSERT_TRUE(ConvertListingToDefinition(dir + QStringLiteral("/zol.dfd")));
    QFile d(dir + QStringLiteral("/zol.dfc"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = d.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(UnscrambleDefinitionLine(lines[0].chopped(1)), QByteArray("first line"));
    EXPECT_EQ(UnscrambleDefinitionLine(lines[1].chopped(1)), QByteArray("second"));

    PanelData[0] = 0xAB;
    PanelData[1023] = 0x01;
    {
        // The image holds the panel's codes: both dumps are private.
        const test::NoUmask open;
        ASSERT_TRUE(SavePanelDataBinary(dir + QStringLiteral("/Data.BIN"), dir + QStringLiteral("/BinData.BIN")));
    }
    EXPECT_EQ(test::FileMode(dir + QStringLiteral("/Data.BIN")), 0600);
    EXPECT_EQ(test::FileMode(dir + QStringLiteral("/BinData.BIN")), 0600);
    EXPECT_EQ(test::FileMode(dir + QStringLiteral("/kl.txt")), 0600);
    EXPECT_EQ(test::FileMode(dir + QStringLiteral("/zol.dfc")), 0600);
    QFile b(dir + QStringLiteral("/Data.BIN"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray image = b.readAll();
    ASSERT_EQ(image.size(), 1024);
    EXPECT_EQ(uint8_t(image[0]), 0xAB);
    QFile bt(dir + QStringLiteral("/BinData.BIN"));
    ASSERT_TRUE(bt.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = bt.readAll().split('\n');
    EXPECT_EQ(rows.size(), 65);
    EXPECT_TRUE(rows[0].startsWith("$AB,$00,"));
    EXPECT_TRUE(rows[63].startsWith("$00,") && rows[63].contains("$01,"));
}

} // namespace
} // namespace zel
