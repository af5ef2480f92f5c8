#include "core/globals.h"
#include "core/hex_view.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "control_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QScrollBar>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace zel;

namespace {

class HexViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetUsers();
        area = std::make_unique<QMdiArea>();
        // The stored table as the program loads it at start-up.
        LoadUsersAtStart();
        UserTable[2] = ProgramUser{QStringLiteral("kody"), QStringLiteral("Kody"), uint16_t(rtCodes | rtRead)};
        UserTable[3] = ProgramUser{QStringLiteral("bez"), QStringLiteral("Bez kodów"), uint16_t(rtAll & ~rtCodes)};
    }
    static void CloseView()
    {
        if (!FormTbl) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(FormTbl->parentWidget()))
            delete sub;
        else
            delete FormTbl;
        EXPECT_EQ(FormTbl, nullptr);
    }
    void TearDown() override
    {
        CloseView();
        area.reset();
        ResetUsers();
        ResetGlobals();
    }
    std::unique_ptr<QMdiArea> area;
};

} // namespace

TEST_F(HexViewTest, OpensOnlyWithTheServiceSwitchAndTheCodesRight)
{
    struct {
        bool service;
        int user;
        bool opens;
    } cases[] = {{false, 1, false}, {true, 3, false}, {true, -1, false}, {true, 2, true}, {true, 1, true}};
    for (const auto& c : cases) {
        CloseView();
        ServiceMode = c.service;
        LoggedUser = c.user;
        ShowHexView(*area);
        EXPECT_EQ(FormTbl != nullptr, c.opens) << c.service << " " << c.user;
    }
    ASSERT_TRUE(FormTbl);
    EXPECT_EQ(area->subWindowList().size(), 1);
    ShowHexView(*area); // shown again, not made twice
    EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(HexViewTest, ShowsOffsetsBytesTextAndParameterNames)
{
    PanelType = 4;
    BuildHalkParamTable();
    PanelData[0x18] = 0xAB;
    PanelData[0x20] = 'Z';
    TFormTbl view;
    EXPECT_EQ(view.CellText(0, 1), QStringLiteral("0000"));
    EXPECT_EQ(view.CellText(0, 32), QStringLiteral("00F8"));
    EXPECT_EQ(view.CellText(0, 33), QStringLiteral("0100"));
    EXPECT_EQ(view.CellText(0, 128), QStringLiteral("03F8"));
    EXPECT_EQ(view.CellText(2, 0), QStringLiteral("00"));
    EXPECT_EQ(view.CellText(9, 0), QStringLiteral("07"));
    EXPECT_EQ(view.CellText(2, 4), QStringLiteral("AB"));
    EXPECT_TRUE(view.CellText(10, 5).startsWith(u'Z'));
    EXPECT_EQ(view.CellText(1, 4), QStringLiteral("we_strefy0"));
    EXPECT_EQ(view.CellText(1, 2), QStringLiteral("haslo_serw"));
    EXPECT_EQ(view.CellText(1, 3), QStringLiteral("czas_tlm"));

    PanelType = 244; // GSM module data: no names
    view.RefreshParameterNames();
    for (int row = 1; row <= 128; ++row) EXPECT_TRUE(view.CellText(1, row).isEmpty()) << row;
}

// An image holding every byte value: the text column shows each byte as its
// printable Windows-1250 character or as the placeholder ("¤" for a carriage
// return, "·" for the rest), never as a control character, as the
// replacement character or as nothing; the control characters (DEL among
// them) and the code points Windows-1250 leaves undefined take "·". Showing
// the image changes no byte of it.
TEST_F(HexViewTest, TheTextColumnShowsEveryByteAsItsCharacterOrThePlaceholder)
{
    PanelType = 4;
    BuildHalkParamTable();
    for (int i = 0; i < kPanelDataSize; ++i) PanelData[size_t(i)] = uint8_t(i);
    const auto before = PanelData;
    TFormTbl view;
    const std::vector<uint8_t> none = {0x7F, 0x81, 0x83, 0x88, 0x90, 0x98};
    for (int i = 0; i < kPanelDataSize; ++i) {
        const uint8_t b = uint8_t(i);
        SCOPED_TRACE(QStringLiteral("byte %1").arg(b, 2, 16, QLatin1Char('0')).toStdString());
        const QString text = view.CellText(10, i / 8 + 1);
        ASSERT_EQ(text.size(), 8);
        const QChar c = text.at(i % 8);
        const bool placeholder = c == QChar(u'\u00B7') || (b == 13 && c == QChar(u'\u00A4'));
        EXPECT_TRUE(placeholder || (c == Cp1250ToChar(b) && c.isPrint() && c != QChar::ReplacementCharacter))
            << "U+" << QString::number(c.unicode(), 16).toStdString();
        if (b < 0x20 && b != 13) EXPECT_EQ(c, QChar(u'\u00B7'));
        if (std::find(none.begin(), none.end(), b) != none.end()) EXPECT_EQ(c, QChar(u'\u00B7'));
    }
    EXPECT_TRUE(PanelData == before) << "the view changes no byte";
}

TEST_F(HexViewTest, OffsetAndNameColumnsStayWhenTheViewScrollsSideways)
{
    PanelType = 4;
    BuildHalkParamTable();
    TFormTbl view;
    view.resize(300, 400); // narrower than its columns
    view.show();
    QTableWidget* grid = view.Grid();
    auto* fixed = grid->findChild<QTableView*>(QStringLiteral("SG1Fixed"));
    ASSERT_NE(fixed, nullptr) << "the fixed columns";
    QScrollBar* sideways = grid->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());

    // The grid's own cells have moved left; the fixed view still shows the
    // offset and the name at the left edge, over them.
    EXPECT_LT(grid->columnViewportPosition(0), 0);
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->geometry().left(), grid->frameWidth());
    EXPECT_EQ(fixed->width(), grid->columnWidth(0) + grid->columnWidth(1));
    EXPECT_EQ(fixed->columnViewportPosition(0), 0);
    EXPECT_EQ(fixed->columnViewportPosition(1), grid->columnWidth(0));
    for (int c = 2; c < TFormTbl::kCols; ++c) EXPECT_TRUE(fixed->isColumnHidden(c)) << c;
    // The name beside the bytes of offset 0018 (grid row 3), at their height.
    const int y = grid->rowViewportPosition(3) + grid->rowHeight(3) / 2;
    const QModelIndex name = fixed->indexAt(QPoint(grid->columnWidth(0) + 5, y));
    EXPECT_EQ(name.column(), 1);
    EXPECT_EQ(name.data().toString(), QStringLiteral("we_strefy0"));
    // The title of the name column (the selected byte's address) is the same.
    view.SelectCell(9, 2);
    EXPECT_EQ(fixed->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("0F"));

    // Up and down the fixed columns follow the grid.
    grid->verticalScrollBar()->setValue(40);
    EXPECT_EQ(fixed->verticalScrollBar()->value(), 40);
    EXPECT_EQ(fixed->rowAt(0), grid->rowAt(0));

    // A byte cell chosen at the left is brought out from under the fixed columns.
    grid->setCurrentCell(grid->rowAt(0) + 1, 2);
    EXPECT_GE(grid->visualRect(grid->model()->index(grid->rowAt(0) + 1, 2)).left(), fixed->width());
}

// Under any font the fixed columns keep the grid's rows and title: the
// offset and the name beside a row's bytes are that row's, all the way down
// and after scrolling, and the title over the names is the selected byte's
// address. The rows are as high as the font needs.
TEST_F(HexViewTest, TheFixedColumnsKeepTheGridsRowsAndTitleUnderAnyFont)
{
    PanelType = 100;
    BuildDaxParamTable();
    ServiceMode = true;
    LoggedUser = 1;
    area->resize(900, 700);
    area->show();
    ShowHexView(*area); // as the service toolbar opens it: at full size in the main window
    ASSERT_TRUE(FormTbl);
    QTableWidget* grid = FormTbl->Grid();
    auto* fixed = grid->findChild<QTableView*>(QStringLiteral("SG1Fixed"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_GE(grid->rowHeight(0), QFontMetrics(grid->font()).height()) << "a row holds a line of its font";
    EXPECT_EQ(fixed->horizontalHeader()->height(), grid->horizontalHeader()->height());
    EXPECT_EQ(fixed->viewport()->mapTo(grid, QPoint(0, 0)).y(), grid->viewport()->mapTo(grid, QPoint(0, 0)).y());

    // Every row shown: the offset beside the bytes is the row's own.
    const auto labelsFollowTheRows = [&] {
        const int top = grid->rowAt(0);
        const int bottom = grid->rowAt(grid->viewport()->height() - 1);
        ASSERT_GE(top, 0);
        ASSERT_GT(bottom, top + 10);
        for (int r = top; r <= bottom; ++r) {
            EXPECT_EQ(fixed->rowViewportPosition(r), grid->rowViewportPosition(r)) << r;
            EXPECT_EQ(fixed->rowHeight(r), grid->rowHeight(r)) << r;
            const int y = grid->rowViewportPosition(r) + grid->rowHeight(r) - 2;
            EXPECT_EQ(fixed->indexAt(QPoint(5, y)).data().toString(), FormTbl->CellText(0, r + 1)) << r;
        }
    };
    labelsFollowTheRows();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    labelsFollowTheRows();
    grid->scrollToTop();

    // A click on the byte that stands beside "0078", then an edit: the
    // title over the names names that byte, as the name beside it does.
    int row = -1;
    for (int r = grid->rowAt(0); r <= grid->rowAt(grid->viewport()->height() - 1); ++r)
        if (fixed->model()->index(r, 0).data().toString() == QStringLiteral("0078")) row = r;
    ASSERT_GE(row, 0);
    const QRect label = fixed->visualRect(fixed->model()->index(row, 0));
    const QPoint at(grid->columnViewportPosition(3) + 3, label.center().y());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(grid, Qt::Key_5); // typing on the grid opens the cell's editor
    QTest::keyClicks(FormTbl->CellEditor(), QStringLiteral("A"));
    QTest::keyClick(FormTbl->CellEditor(), Qt::Key_Return);
    EXPECT_EQ(PanelData[0x79], 0x5A);
    EXPECT_EQ(fixed->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("79"));
    EXPECT_EQ(fixed->indexAt(QPoint(grid->columnWidth(0) + 5, label.center().y())).data().toString(),
              FormTbl->CellText(1, 0x78 / 8 + 1));
}

TEST_F(HexViewTest, EditingWritesTheImageAtTheRightOffset)
{
    TFormTbl view;
    view.resize(700, 500);
    view.show();
    // Row 4 is offset 0x18; column 5 is its fourth byte: 0x1B.
    view.SelectCell(5, 4);
    EXPECT_EQ(view.CellText(1, 0), QStringLiteral("1B"));
    QLineEdit* ed = view.CellEditor();
    ASSERT_TRUE(ed->isVisible());
    ed->clear();
    QTest::keyClicks(ed, QStringLiteral("1f"));
    EXPECT_EQ(ed->text(), QStringLiteral("1F"));
    EXPECT_EQ(PanelData[0x1B], 0x1F);
    EXPECT_EQ(PanelData[0x1A], 0);
    EXPECT_EQ(PanelData[0x1C], 0);
    EXPECT_EQ(view.CellText(10, 4).size(), 8);
    // A changed byte is drawn in the changed colour; the others are not.
    QTableWidget* grid = view.Grid();
    EXPECT_EQ(grid->item(3, 5)->background().color(), ChangedColor);
    EXPECT_NE(grid->item(3, 6)->background().color(), ChangedColor);

    // Right arrow: the next byte; "G" is a blank and writes nothing.
    QTest::keyClick(ed, Qt::Key_Right);
    EXPECT_EQ(view.CellText(1, 0), QStringLiteral("1C"));
    ed->clear();
    QTest::keyClicks(ed, QStringLiteral("G"));
    EXPECT_EQ(ed->text(), QStringLiteral(" "));
    EXPECT_EQ(PanelData[0x1C], 0);
    QTest::keyClicks(ed, QStringLiteral("7"));
    EXPECT_EQ(PanelData[0x1C], 0x07);

    // The last byte column does not move further right.
    view.SelectCell(9, 128);
    QTest::keyClick(ed, Qt::Key_Right);
    EXPECT_EQ(view.CellText(1, 0), QStringLiteral("03FF"));
    ed->clear();
    QTest::keyClicks(ed, QStringLiteral("A5"));
    EXPECT_EQ(PanelData[1023], 0xA5);

    // A load refreshes the view: the copy equal again, no changed colour.
    PanelDataCopy = PanelData;
    grid->scrollToTop();
    view.SG1TopLeftChanged();
    EXPECT_NE(grid->item(3, 5)->background().color(), ChangedColor);
}

// A key typed on a byte cell, or into its open editor, that types no
// character leaves every byte and the cell as they were and ends nothing
// (a control character went from the editor to the grid and back without
// end); the editor closes on its own cell, and a digit typed on the cell
// still opens its editor with it.
TEST_F(HexViewTest, NoControlOrFunctionKeyEndsTheViewOrChangesAByte)
{
    for (size_t i = 0; i < PanelData.size(); ++i) PanelData[i] = uint8_t(i * 7 + 3);
    PanelDataCopy = PanelData;
    const auto image = PanelData;
    TFormTbl view;
    view.resize(700, 500);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTableWidget* grid = view.Grid();
    for (const bool inEditor : {false, true}) {
        for (const test::SweptKey& k : test::ControlAndFunctionKeys()) {
            SCOPED_TRACE(k.Name() +
                         (inEditor ? " in the cell's editor" : " on the grid"));
            view.SelectCell(5, 4);
            if (!inEditor) QTest::keyClick(view.CellEditor(), Qt::Key_Escape);
            ASSERT_EQ(view.CellEditor()->isVisible(), inEditor);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_EQ(focus, inEditor ? static_cast<QWidget*>(view.CellEditor()) : grid);
            QTest::sendKeyEvent(QTest::Click, focus, k.key, k.text, k.modifiers);
            QCoreApplication::processEvents();
            EXPECT_TRUE(PanelData == image) << "a byte changed";
            EXPECT_EQ(grid->currentRow(), 3);
            EXPECT_EQ(grid->currentColumn(), 5) << "the cell moved";
            if (view.CellEditor()->isVisible()) {
                EXPECT_TRUE(test::HoldsOnlyCharacters(view.CellEditor()->text()))
                    << "typed: " << view.CellEditor()->text().toStdString();
            }
        }
    }
    // Escape and Enter close the editor on its own cell.
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Return}) {
        view.SelectCell(5, 4);
        QTest::keyClick(view.CellEditor(), close);
        EXPECT_FALSE(view.CellEditor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentColumn(), 5) << "the cell moved";
    }
    QTest::keyClick(grid, Qt::Key_5);
    ASSERT_TRUE(view.CellEditor()->isVisible());
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("5"));
    EXPECT_EQ(PanelData[0x1B], 0x05);
    QTest::keyClicks(view.CellEditor(), QStringLiteral("a"));
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("5A"));
    EXPECT_EQ(PanelData[0x1B], 0x5A);
}
