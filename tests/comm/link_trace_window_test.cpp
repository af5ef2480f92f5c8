// The link trace window: the trace sink shown in Memo1 whether or not the
// window was shown, Delete clearing it, and the tools that need no engine.
#include "comm/daxhalk_write_session.h"
#include "comm/link_trace_window.h"
#include "comm/engines.h"
#include "comm/link_port.h"
#include "core/definition_files.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/config.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "platform/file_dialogs.h"
#include "serial_test_support.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace zel {
namespace {

// Fixture for the trace window tests. The trace lines, the panel globals and the file dialog hook
// are process-wide, so each test starts from cleared ones and gives them back at the end. The
// member windows exists from before SetUp until after TearDown.
class TraceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ClearTrace();
    }
    void TearDown() override
    {
        // A hook may capture a test's locals by reference, and a failed ASSERT leaves the test
        // early, so the hook is dropped here in any case.
        SetFileDialogHook({});
        // Deleting a null pointer does nothing, so a test that never brought up the event list
        // needs no check.
        delete FormEV;
        ResetLinkControl();
        test::ResetSharedState();
    }
    test::BoundOnlineWindows windows;
};

TEST_F(TraceWindow, ShowsEveryLineSinceTheLastClear)
{
    // Traced before the window exists: the memo has to take over the stored lines, not just follow
    // new ones.
    TraceLine(QStringLiteral("before the window"));
    TFormTesty w;
    TraceLine(QStringLiteral("while hidden"));
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("before the window\nwhile hidden"));
    w.show();
    // Delete has to empty the stored lines as well as the memo; otherwise the old lines would come
    // back with the next one traced.
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(TraceLines().isEmpty());
    TraceLine(QStringLiteral("after"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("after"));
}

TEST_F(TraceWindow, TheDictionaryListingReplacesWhatTheSecondMemoShowed)
{
    TFormTesty w;
    auto* m2 = w.findChild<QPlainTextEdit*>(QStringLiteral("M2"));
    ASSERT_NE(m2, nullptr);
    // A line left in M2 before the first listing; if it survived, the size check below would be
    // one too high.
    TraceLine2(QStringLiteral("a level note"));
    BuildHalkParamTable();
    // Every load lists the dictionary again (here: the backquote typed into M2).
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        // The second pass tells replacing from appending: an appended listing would show twice
        // kHalkTableSize lines. The typed backquote must not stay in the text either, as the memo
        // has to equal the stored lines.
        QTest::keyClicks(m2, QStringLiteral("`"));
        const QStringList shown = m2->toPlainText().split(u'\n');
        EXPECT_EQ(shown.size(), kHalkTableSize) << "one line per entry, nothing kept from before";
        EXPECT_EQ(shown.value(0), QStringLiteral("wersja_ROM    : $00"));
        EXPECT_EQ(shown, TraceLines(TraceMemo::M2)) << "the memo shows the stored lines";
    }
    // Emptying the stored lines empties the memo.
    ClearTrace(TraceMemo::M2);
    EXPECT_TRUE(m2->toPlainText().isEmpty());
}

TEST_F(TraceWindow, WriteTableShowsUnitsZeroTo47OnlyAndTheWindowAboutToGo)
{
    TFormTesty w;
    auto* sg = w.findChild<QTableWidget*>(QStringLiteral("SG1"));
    auto* st1 = w.findChild<QLabel*>(QStringLiteral("ST1"));
    ASSERT_NE(sg, nullptr);
    ASSERT_NE(st1, nullptr);
    // A Halk type 6 write with every unit 0..51 still to write.
    for (int u = 0; u <= 51; ++u) ChangedUnits[size_t(u)] = true;
    w.ShowWriteTable();
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(sg->item(r, c)->text(), r < 6 ? QStringLiteral("X") : QStringLiteral(" ")) << r << ',' << c;

    // Units 10 and 11 left: the step view marks the two-unit window.
    ChangedUnits.fill(false);
    ChangedUnits[10] = ChangedUnits[11] = true;
    w.ShowWriteTable();
    w.StepTest();
    // Unit 10 is row 1, column 2 (8 + 2) and unit 11 the cell after it. The mark is added behind
    // the X, so a cell shows both that it is unwritten and that it is in the window.
    EXPECT_EQ(sg->item(1, 2)->text(), QStringLiteral("X!"));
    EXPECT_EQ(sg->item(1, 3)->text(), QStringLiteral("X!"));
    EXPECT_EQ(sg->item(1, 4)->text(), QStringLiteral(" "));
    // The figures for window sizes 1, 2, 4 and 8 fit units left / (windows needed * (size + 2)):
    // 2/(2*3), 2/(1*4), 2/(1*6), 2/(1*10). Size 2 scores highest, which agrees with the two cells
    // marked.
    EXPECT_EQ(st1->text(), QStringLiteral("1: 33% 2: 50% 4: 33% 8: 20%"));
    ChangedUnits.fill(false);
}

TEST_F(TraceWindow, ZolEventClearOnlyInAZolSession)
{
    MemoryLinkPort link;
    SetActiveLink(&link);
    TFormTesty w;
    auto* btn = w.findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    ASSERT_NE(btn, nullptr);
    // Each of the first two clicks breaks one condition: first the wrong panel type in an idle
    // session, then the right type without a session. Neither may send a frame or change the
    // state.
    PanelType = 98;
    CommState = csSessionIdle;
    btn->click();
    PanelType = 80;
    CommState = csIdle;
    btn->click();
    EXPECT_TRUE(link.Sent().empty());
    EXPECT_EQ(CommState, csIdle);
    CommState = csSessionIdle;
    btn->click();
    EXPECT_EQ(test::TraceCount(QStringLiteral("Log: Kasuje pamięć zdarzeń! ")), 1);
    EXPECT_EQ(CommState, csSessionWrite);
    // The first event block goes out filled with 0xFF.
    ASSERT_EQ(link.Sent().size(), 1u);
    QByteArray frame = link.LastSent();
    ASSERT_EQ(frame.size(), kZolWriteRequestSize);
    // Scrambling is an XOR, so a second pass restores the plain bytes. The seed is byte 5 and byte
    // 38 the last one scrambled: the count in byte 6 and the 32 data bytes in 7 to 38. It works
    // only while ZolVersion is the one the frame was sent with.
    ScrambleFrameZol(frame, 38, 5);
    EXPECT_EQ(frame.mid(3, 2), QByteArray("WR"));
    EXPECT_EQ(uint8_t(frame[6]), 32);
    EXPECT_EQ(frame.mid(7, 32), QByteArray(32, '\xFF'));
    EXPECT_EQ(test::TraceCount(QStringLiteral("ZAPIS, NB=32")), 1);
    StopLinkTimeout();
    // The link is a local of this test and is gone before TearDown runs, so the global pointer to
    // it must be cleared here.
    SetActiveLink(nullptr);
    ResetEngines();
}

TEST_F(TraceWindow, ReadEventsMergesADumpsRingIntoTheEventFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataDirectory = dir.path() + u'/';
    DataFileName = QStringLiteral("Dom.C04");
    EventFileName = QStringLiteral("Dom.E04");
    // A memory dump: 1024 bytes of something else, then the raw event ring,
    // ten records written (slot 9 the newest), the rest empty.
    QByteArray dump(1024, '\x77');
    QByteArray ring(1024, '\0');
    // Records are four bytes long, slot n at offset 4 * n. The second byte, 0x10 + slot, tells
    // them apart: 0x10 for slot 0, 0x19 for slot 9.
    for (int slot = 0; slot < 10; ++slot) {
        ring[4 * slot] = char(0x21);
        ring[4 * slot + 1] = char(0x10 + slot);
        ring[4 * slot + 2] = char(0x05);
        ring[4 * slot + 3] = char(0x03);
    }
    dump += ring;
    const QString dumpPath = dir.filePath(QStringLiteral("dump.bin"));
    {
        // The inner scope closes the file, so the whole dump is on disk before the button reads
        // it.
        QFile f(dumpPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dump);
    }
    int asked = 0;
    SetFileDialogHook([&](const FileDialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.kind, FileDialogKind::Open);
        return dumpPath;
    });

    TFormTesty w;
    auto* button = w.findChild<QPushButton*>(QStringLiteral("Button8"));
    ASSERT_NE(button, nullptr);
    button->click();

    EXPECT_EQ(asked, 1);
    ASSERT_NE(FormEV, nullptr) << "the event list is shown first";
    EXPECT_TRUE(FormEV->isVisible());
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Dom.E04")))) << "merged into the data set's event file";
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_GE(EventList.size(), 10u);
    // Newest first: slot 9, its panel address the byte offset 36.
    EXPECT_EQ(EventList[0].event[1], 0x19);
    EXPECT_EQ(EventList[0].address, 36);
    EXPECT_EQ(EventList[9].event[1], 0x10);

    // No file chosen: nothing more happens.
    const QByteArray stored = [&] {
        // The event file's bytes after the first merge, to compare with after the cancelled
        // dialog.
        QFile f(dir.filePath(QStringLiteral("Dom.E04")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // An empty path is what a cancelled dialog returns.
    SetFileDialogHook([](const FileDialogRequest&) { return QString(); });
    button->click();
    QFile f(dir.filePath(QStringLiteral("Dom.E04")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
}

TEST_F(TraceWindow, WindowTestMaskFromTheGrid)
{
    QStringList cells(64, QStringLiteral(" "));
    int start = 0;
    EXPECT_EQ(WindowTestMask(cells, &start), -1);
    cells[3] = QStringLiteral("X");
    cells[5] = QStringLiteral("X");
    cells[10] = QStringLiteral("!");
    // Bit 0 is the first marked cell, the others count from it: cells 3, 5 and 10 give bits 0, 2
    // and 7, so 133 with start 3. "X" and "!" count alike, and a blank grid gives -1.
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
    // Every byte is followed by a comma, the last one too, and the line ends with CR LF.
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
    // Splitting at LF leaves the CR on each line; chopped(1) takes it off before unscrambling.
    const QList<QByteArray> lines = d.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(UnscrambleDefinitionLine(lines[0].chopped(1)), QByteArray("first line"));
    EXPECT_EQ(UnscrambleDefinitionLine(lines[1].chopped(1)), QByteArray("second"));

    // Marks at both ends of the 1024-byte image show that it is written whole and in order.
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
    // The cast matters: where char is signed, 0xAB would read as a negative number and never
    // compare equal.
    EXPECT_EQ(uint8_t(image[0]), 0xAB);
    QFile bt(dir + QStringLiteral("/BinData.BIN"));
    ASSERT_TRUE(bt.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = bt.readAll().split('\n');
    // 1024 bytes at 16 a row make 64 rows; the line end after the last one adds an empty 65th
    // piece. Row 63 starts at byte 1008 and holds byte 1023.
    EXPECT_EQ(rows.size(), 65);
    EXPECT_TRUE(rows[0].startsWith("$AB,$00,"));
    EXPECT_TRUE(rows[63].startsWith("$00,") && rows[63].contains("$01,"));
}

} // namespace
} // namespace zel
