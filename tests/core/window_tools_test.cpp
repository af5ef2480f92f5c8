/*
 * Checks the helpers that remember window positions, guard the program's start, keep the
 * recent-file list and handle grid cells and edits. A placement travels from a widget through a
 * fixed-size binary record into a registry value named after the window, and back through the
 * desktop fitting onto another widget. The registry tests share one key, which their fixture
 * empties first, and they flush records written by hand before loading them. The start tests pair
 * instance locks in a temporary folder with a recorder that answers the message boxes, so no user
 * is needed.
 */
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace zel {
namespace {

const QString kPosKey = QStringLiteral("Software\\Dravo\\zelmont-wt\\pos");

TEST(WindowPlacement, RecordsAreLittleEndianAndFixedSize)
{
    // The fields are Left, Top, Width and Height, four bytes each with the lowest first: 1000 is
    // 0x3E8 and is stored as e8030000, and -5 as fbffffff in two's complement.
    const Placement p{-5, 1000, 300, 0x01020304};
    const QByteArray b = EncodePlacement(p);
    ASSERT_EQ(b.size(), 16);
    EXPECT_EQ(b.toHex(), QByteArray("fbffffffe80300002c01000004030201"));
    const Placement back = DecodePlacement(b);
    EXPECT_EQ(back.Left, -5);
    EXPECT_EQ(back.Height, 0x01020304);

    // The form's 16 bytes are followed by 32 widths of two bytes, 80 in all. The record itself
    // carries a width of 751; it is the loading that turns such a width down.
    GridPlacement g;
    g.form = p;
    g.widths[0] = 0x1234;
    g.widths[31] = 751;
    const QByteArray gb = EncodeGridPlacement(g);
    ASSERT_EQ(gb.size(), 80);
    EXPECT_EQ(gb.mid(16, 2).toHex(), QByteArray("3412"));
    EXPECT_EQ(DecodeGridPlacement(gb).widths[31], 751);
    // A value that is absent reads like an all-zero record, which loading takes as no stored
    // position.
    EXPECT_TRUE(DecodePlacement(QByteArray()).IsZero());
}

TEST(WindowPlacement, StoredPositionIsMovedBackOntoTheDesktop)
{
    struct Case {
        Placement in;
        int top, left;
    };
    // On a desktop 1024 high, a top of 1000 leaves 24 pixels and is centred at (1024 - 300) / 2 =
    // 362, while 998 leaves 26 and stays, although the form's lower part hangs over the edge.
    // Centring a form of 1100 would give -38, so it goes to 0. The left side follows the same rule
    // with 1280: (1280 - 400) / 2 = 440.
    const Case cases[] = {
        {{10, 1000, 200, 300}, 362, 10},   // near the bottom edge: centred
        {{10, 1000, 200, 1100}, 0, 10},    // taller than the desktop: top
        {{10, 998, 200, 300}, 998, 10},    // 26 pixels from the edge: kept
        {{1270, 50, 400, 300}, 50, 440},   // near the right edge: centred
        {{1270, 50, 2000, 300}, 50, 0},
    };
    for (const Case& c : cases) {
        const Placement out = FitPlacementToDesktop(c.in, 1280, 1024);
        EXPECT_EQ(out.Top, c.top) << c.in.Top << "/" << c.in.Height;
        EXPECT_EQ(out.Left, c.left) << c.in.Left << "/" << c.in.Width;
    }
    // The grid variant keeps the whole form on the desktop.
    EXPECT_EQ(FitWholeFormToDesktop({0, 900, 100, 300}, 1280, 1024).Top, 362);
    // 700 + 300 = 1000 still fits in 1024. The 900 above ends at 1200, so that form is centred
    // even though its top is well clear of the edge.
    EXPECT_EQ(FitWholeFormToDesktop({0, 700, 100, 300}, 1280, 1024).Top, 700);
}

TEST(WindowPlacement, ValueNameIsTheHintWhenTheCaptionHoldsIt)
{
    // The match ignores case and the hint's own spelling is returned, so windows whose captions
    // differ only in a file name share one record. An empty hint falls back to the caption, or the
    // value would have no name.
    EXPECT_EQ(PlacementValueName(QStringLiteral("Zdarzenia - dom.E04"), QStringLiteral("ZDARZENIA")), QStringLiteral("ZDARZENIA"));
    EXPECT_EQ(PlacementValueName(QStringLiteral("Zdarzenia"), QStringLiteral("Inne")), QStringLiteral("Zdarzenia"));
    EXPECT_EQ(PlacementValueName(QStringLiteral("Zdarzenia"), QString()), QStringLiteral("Zdarzenia"));
}

class PlacementTest : public ::testing::Test {
protected:
    // Emptying the key before each test, not after, also removes what an interrupted run left
    // behind.
    void SetUp() override
    {
        Registry reg(Registry::FullKey{kPosKey});
        for (const QString& n : reg.ValueNames()) reg.DeleteValue(n);
    }
};

TEST_F(PlacementTest, SavedPlacementComesBackAndZeroRecordChangesNothing)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Okno testowe"));
    w.setGeometry(40, 50, 320, 240);
    SavePlacement(w, kPosKey);
    Registry reg(Registry::FullKey{kPosKey});
    // No hint is passed, so the value carries the window's title. The second widget below needs
    // the same title to find it.
    ASSERT_EQ(reg.ReadBinary(QStringLiteral("Okno testowe")).size(), 16);

    QWidget again;
    again.setWindowTitle(QStringLiteral("Okno testowe"));
    again.setGeometry(0, 0, 100, 100);
    LoadPlacement(again, kPosKey);
    EXPECT_EQ(again.pos(), w.pos());
    EXPECT_EQ(again.size(), QSize(320, 240));

    reg.WriteBinary(QStringLiteral("Zero"), QByteArray(16, '\0'));
    // LoadPlacement is given the key's name and not this object, so the write is flushed before it
    // looks.
    reg.Flush();
    QWidget zero;
    zero.setWindowTitle(QStringLiteral("Zero"));
    zero.setGeometry(11, 12, 130, 140);
    LoadPlacement(zero, kPosKey);
    EXPECT_EQ(zero.geometry(), QRect(11, 12, 130, 140));
}

TEST_F(PlacementTest, FixedSizeDialogGetsItsPositionButNotASize)
{
    Registry reg(Registry::FullKey{kPosKey});
    // The stored 500 by 400 must be ignored, while 30 and 40 are still applied.
    reg.WriteBinary(QStringLiteral("Dialog"), EncodePlacement({30, 40, 500, 400}));
    reg.Flush();
    QWidget d;
    d.setWindowTitle(QStringLiteral("Dialog"));
    d.setFixedSize(200, 100);
    LoadPlacement(d, kPosKey);
    EXPECT_EQ(d.pos(), QPoint(30, 40));
    EXPECT_EQ(d.size(), QSize(200, 100));
}

TEST_F(PlacementTest, MaximisedFormWritesNothing)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Duże"));
    w.showMaximized();
    // The fixture has emptied the key, so finding no value afterwards proves that nothing was
    // written. Storing the maximised size would lose the form's normal one.
    SavePlacement(w, kPosKey);
    Registry reg(Registry::FullKey{kPosKey});
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Duże")));
}

TEST_F(PlacementTest, GridWidthsComeBackUnlessOneIsTooWide)
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("Siatka"));
    form.setGeometry(10, 10, 400, 300);
    QTableWidget grid(3, 4, &form);
    grid.setProperty("FixedCols", 1);
    // The widths become 40, 123, 42 and 77, all different from the 50 given to the fresh grid, so
    // a restored column can be told from an untouched one.
    for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, 40 + c);
    grid.setColumnWidth(1, 123);
    grid.setColumnWidth(3, 77);
    SaveGridPlacement(form, grid, kPosKey);

    QTableWidget fresh(3, 4, &form);
    fresh.setProperty("FixedCols", 1);
    for (int c = 0; c < 4; ++c) fresh.setColumnWidth(c, 50);
    LoadGridPlacement(form, fresh, kPosKey);
    EXPECT_EQ(fresh.columnWidth(1), 123);
    EXPECT_EQ(fresh.columnWidth(3), 77);
    EXPECT_EQ(fresh.columnWidth(0), 50); // the fixed column is not stored

    Registry reg(Registry::FullKey{kPosKey});
    GridPlacement g = DecodeGridPlacement(reg.ReadBinary(QStringLiteral("Siatka")));
    // One excessive width rejects the whole set: column 3 stays at 50 too, although its stored 77
    // is acceptable.
    g.widths[1] = 751;
    reg.WriteBinary(QStringLiteral("Siatka"), EncodeGridPlacement(g));
    reg.Flush();
    QTableWidget kept(3, 4, &form);
    kept.setProperty("FixedCols", 1);
    for (int c = 0; c < 4; ++c) kept.setColumnWidth(c, 50);
    LoadGridPlacement(form, kept, kPosKey);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(kept.columnWidth(c), 50) << c;
}

class StartCheckTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(StartCheckTest, SecondCopyIsRefusedWhateverTheColourAnswer)
{
    SingleInstanceLock first(QStringLiteral("zelmont"), dir.path());
    ASSERT_TRUE(first.TryAcquire());
    SingleInstanceLock second(QStringLiteral("zelmont"), dir.path());
    // The recorder would answer Yes to a colour question, yet only the notice about the running
    // copy appears at depth 4. The lock is therefore tried before the colours are looked at.
    test::MessageRecorder rec(MsgResult::Yes);
    EXPECT_FALSE(StartCheck(QStringLiteral("PL"), second, 4, QStringLiteral("zelmont")));
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Program \"zelmont\" jest już uruchomiony"));
    EXPECT_EQ(rec.Messages()[0].caption, QStringLiteral("Informacja"));
    EXPECT_EQ(rec.Messages()[0].kind, MsgKind::Information);
    rec.Clear();
    EXPECT_FALSE(StartCheck(QStringLiteral("DEU"), second, 24, QStringLiteral("zelmont")));
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Programm \"zelmont\" läuft bereits"));
    EXPECT_TRUE(first.Held());
}

TEST_F(StartCheckTest, ColourWarningOnlyBelow256Colours)
{
    {
        // Each block has its own lock, which must be gone at the block's end, or the next start
        // would be refused as a second copy. The number passed is a depth in bits: 16 passes
        // without a question, while 4 means 16 colours.
        SingleInstanceLock lock(QStringLiteral("zelmont"), dir.path());
        test::MessageRecorder rec;
        EXPECT_TRUE(StartCheck(QStringLiteral("PL"), lock, 16, QStringLiteral("zelmont")));
        EXPECT_TRUE(rec.Messages().empty());
    }
    {
        SingleInstanceLock lock(QStringLiteral("zelmont"), dir.path());
        test::MessageRecorder rec(MsgResult::No);
        EXPECT_FALSE(StartCheck(QStringLiteral("PL"), lock, 4, QStringLiteral("zelmont")));
        ASSERT_EQ(rec.Messages().size(), 1u);
        EXPECT_EQ(rec.Messages()[0].caption, QStringLiteral("UWAGA!"));
        EXPECT_EQ(rec.Messages()[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(rec.Messages()[0].text.startsWith(QStringLiteral("Program zelmont wymaga grafiki z co najmniej 256 kolorami.\n")));
        EXPECT_TRUE(rec.Messages()[0].text.endsWith(QStringLiteral("\nKontynuować?")));
        EXPECT_FALSE(lock.Held()) << "a declined start keeps no lock";
    }
    {
        SingleInstanceLock lock(QStringLiteral("zelmont"), dir.path());
        test::MessageRecorder rec(MsgResult::Yes);
        EXPECT_TRUE(StartCheck(QStringLiteral("PL"), lock, 4, QStringLiteral("zelmont")));
        EXPECT_EQ(rec.Messages().size(), 1u);
    }
}

class RecentFilesTest : public ::testing::Test {
protected:
    // The files have to exist because the list drops paths that do not. EXPECT is used since
    // ASSERT cannot leave a function that returns a value.
    QString Make(const QString& name)
    {
        const QString path = dir.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(RecentFilesTest, NewestFirstNoDuplicatesNoMissingAtMostSix)
{
    QStringList list;
    QStringList files;
    for (int i = 1; i <= 7; ++i) files << Make(QStringLiteral("dane%1.C04").arg(i));
    for (int i = 0; i < 6; ++i) UpdateRecentFiles(list, files[i]);
    ASSERT_EQ(list.size(), 6);
    // The seventh file pushes out the oldest, files[0].
    UpdateRecentFiles(list, files[6]);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list.first(), files[6]);
    EXPECT_FALSE(list.contains(files[0]));

    UpdateRecentFiles(list, files[3]);
    EXPECT_EQ(list.first(), files[3]);
    EXPECT_EQ(list.count(files[3]), 1);

    // Paths that differ only in case count as different entries, so neither replaces the other.
    const QString upper = Make(QStringLiteral("DANE1.C04"));
    const QString lower = Make(QStringLiteral("dane1.c04"));
    UpdateRecentFiles(list, upper);
    UpdateRecentFiles(list, lower);
    EXPECT_TRUE(list.contains(upper));
    EXPECT_TRUE(list.contains(lower));

    QFile::remove(files[3]);
    // Updating with another file is enough to drop the deleted one: each update checks the whole
    // list, not just the new path.
    UpdateRecentFiles(list, files[6]);
    EXPECT_FALSE(list.contains(files[3]));
    UpdateRecentFiles(list, dir.path() + QStringLiteral("/brak.C04"));
    EXPECT_FALSE(list.contains(dir.path() + QStringLiteral("/brak.C04")));
}

TEST(GridCells, FitColumnWidthMeasuresTheWidestTrimmedCellBelowTheTitle)
{
    QTableWidget g(3, 2);
    g.setItem(0, 0, new QTableWidgetItem(QStringLiteral("bardzo długi tytuł kolumny")));
    g.setItem(1, 0, new QTableWidgetItem(QStringLiteral("ab      ")));
    g.setItem(2, 0, new QTableWidgetItem(QStringLiteral("abcd")));
    FitColumnWidth(&g, 0);
    const QFontMetrics fm(g.font());
    // The long title in row 0 is left out and the trailing blanks of "ab" are trimmed, so "abcd"
    // decides, with 5 pixels added.
    EXPECT_EQ(g.columnWidth(0), fm.horizontalAdvance(QStringLiteral("abcd")) + 5);
    g.setColumnWidth(1, 33);
    FitColumnWidth(&g, 1); // all empty
    EXPECT_EQ(g.columnWidth(1), 33);
    FitColumnWidth(&g, 5); // outside the grid
}

TEST(GridCells, EnableAndDisableMakeEditsReadOnly)
{
    QLineEdit e;
    DisableControl(&e);
    EXPECT_FALSE(e.isEnabled());
    EXPECT_TRUE(e.isReadOnly());
    EnableControl(&e);
    EXPECT_TRUE(e.isEnabled());
    EXPECT_FALSE(e.isReadOnly());
    QWidget other;
    DisableControl(&other);
    EXPECT_FALSE(other.isEnabled());

    const QFontMetrics fm(e.font());
    // The padding goes by the font's pixel width and not by character count, so the result may end
    // slightly wider than the reference.
    const QString padded = PadToWidth(fm, QStringLiteral("ab"), QStringLiteral("abcdefgh"));
    EXPECT_TRUE(padded.startsWith(QStringLiteral("ab")));
    EXPECT_GE(fm.horizontalAdvance(padded), fm.horizontalAdvance(QStringLiteral("abcdefgh")));
}

TEST(GridCells, BitGridRoutinesRoundTripThroughTheCells)
{
    QTableWidget g(4, 10);
    std::array<uint8_t, 4> image{0, 0xA5, 0, 0};
    BitsToGrid(image, 1, &g, 1, 1, 8, true, false);
    // The second image starts at zero, so the set bits of 0xA5 can only come from the cells. Both
    // calls must get the same position arguments to meet in the same cells.
    std::array<uint8_t, 4> back{0, 0, 0, 0};
    GridToBits(back, 1, &g, 1, 1, 8, true, false);
    EXPECT_EQ(back[1], 0xA5);
}

} // namespace
} // namespace zel
