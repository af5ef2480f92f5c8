// The Dax editor's grids as an installer meets them in the main window at
// 1280x800, on data whose texts are long: every column is as wide as the
// longest text it can show (every line of its pick list, a name of 16 of
// the widest letters) or, for the pager messages, what it shows; a pick
// list shows its lines whole; and the page still fits its view. Sizes come
// from the widgets, so the checks hold with any fonts.
#include "program_fixture.h"

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "core/editor_services.h"
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "editors/common/editor_window.h"
#include "editors/common/field_rows.h"
#include "editors/common/lcd_name_cells.h"
#include "editors/common/string_grid.h"
#include "editors/dax/dax_editor_window.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct GridColumnsTest : ProgramFixture {
    QWidget* dax = nullptr;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(NewDataSet(100));
        // Names of 16 wide letters, a pager message of 80 digits.
        WriteLcdName(LcdData[0], LcdInputNamesOffset, 1, QString(16, u'W'));
        WriteLcdName(LcdData[0], LcdOutputNamesOffset, 2, QString(16, u'M'));
        WritePagerMessage(PanelData, QString(80, u'8'), FieldRef::Param(kom1).Location(), 80);
        PanelDataCopy = PanelData;
        Dane1Click();
        dax = FormDax ? FormDax->Widget() : nullptr;
        ASSERT_NE(dax, nullptr);
    }
    void TearDown() override
    {
        CloseServiceWindow(FormDax);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
    QWidget* Show(const char* tab)
    {
        auto* pages = dax->findChild<QTabWidget*>(QStringLiteral("PC1"));
        TEditorWindow::ShowPage(pages, QString::fromLatin1(tab));
        QCoreApplication::processEvents();
        return dax->findChild<QWidget*>(QString::fromLatin1(tab));
    }
    TStringGrid* Grid(const char* name) const
    {
        auto* g = dax->findChild<TStringGrid*>(QString::fromLatin1(name));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }
    // The text is drawn 2 pixels in from the cell's left edge and is not
    // cut by the grid line.
    static void ExpectWhole(TStringGrid* g, int col, const QString& text)
    {
        EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(text) + 4)
            << g->objectName().toStdString() << " column " << col << ": \"" << text.toStdString() << "\" is cut";
    }
    static void ExpectPageUnscrolled(QWidget* sheet)
    {
        for (QScrollArea* s : sheet->findChildren<QScrollArea*>())
            if (s->isVisible()) EXPECT_EQ(s->horizontalScrollBar()->maximum(), 0) << "the page scrolls sideways";
    }
};

} // namespace

TEST_F(GridColumnsTest, TheInputsColumnsHoldEveryLineOfTheirPickListsAndTheListsShowThemWhole)
{
    QWidget* sheet = Show("TabSheetWe");
    TStringGrid* grid = Grid("SG_we");
    ASSERT_NE(grid, nullptr);
    auto* list = dax->findChild<QListWidget*>(QStringLiteral("ChListBox"));
    ASSERT_NE(list, nullptr);
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) ExpectWhole(grid, c, grid->ShownText(c, r));
    const struct {
        int col;
        int lines;
    } lists[] = {{4, 6}, {5, 20}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.col);
        // The installer opens the column's list on input 3.
        grid->setFocus();
        ASSERT_TRUE(grid->SelectCell(l.col, 3));
        QTest::keyClick(grid, Qt::Key_Menu);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), l.lines);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the list scrolls sideways";
        const QFontMetrics fm(list->font());
        for (int i = 0; i < list->count(); ++i) {
            const QString line = list->item(i)->text();
            ExpectWhole(grid, l.col, line);
            EXPECT_LE(fm.horizontalAdvance(line), list->viewport()->width()) << line.toStdString();
        }
        // The installer takes the list's longest line: the cell shows it whole.
        int longest = 0;
        for (int i = 1; i < list->count(); ++i)
            if (fm.horizontalAdvance(list->item(i)->text()) > fm.horizontalAdvance(list->item(longest)->text()))
                longest = i;
        list->setCurrentRow(longest);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(grid->ShownText(l.col, 3), list->item(longest)->text());
        ExpectWhole(grid, l.col, grid->ShownText(l.col, 3));
    }
    EXPECT_EQ(grid->ShownText(5, 3), U("18: Zał. czuw. z blokadą"));
    ExpectPageUnscrolled(sheet);
}

TEST_F(GridColumnsTest, TheNameColumnsHoldSixteenOfTheWidestLetters)
{
    QWidget* sheet = Show("TabSheetLCD");
    int letter = 0;
    for (const char* name : {"SGwe", "SGwy", "SGstr", "SGusr"}) {
        SCOPED_TRACE(name);
        TStringGrid* g = Grid(name);
        ASSERT_NE(g, nullptr);
        for (QChar ch : NameLetters()) letter = std::max(letter, g->fontMetrics().horizontalAdvance(ch));
        EXPECT_GE(g->columnWidth(1), 16 * letter + 4);
        for (int r = 1; r < g->RowCount(); ++r) ExpectWhole(g, 1, g->Cells(1, r));
    }
    EXPECT_EQ(Grid("SGwe")->Cells(1, 1), QString(16, u'W'));
    ExpectPageUnscrolled(sheet);
    // The outputs page shows the output names beside their numbers whole.
    sheet = Show("TabSheetWy");
    TStringGrid* outputs = Grid("SG_wy");
    ASSERT_NE(outputs, nullptr);
    EXPECT_TRUE(outputs->Cells(0, 2).endsWith(QString(16, u'M')));
    for (int r = 1; r < outputs->RowCount(); ++r)
        for (int c = 0; c < outputs->ColCount(); ++c) ExpectWhole(outputs, c, outputs->ShownText(c, r));
    ExpectPageUnscrolled(sheet);
}

TEST_F(GridColumnsTest, ThePagerMessagesShowWhole)
{
    QWidget* sheet = Show("TabSheetTel");
    TStringGrid* pager = Grid("SG_KomPg");
    ASSERT_NE(pager, nullptr);
    ASSERT_GE(pager->ShownText(1, 1).size(), 40);
    for (int r = 1; r < pager->RowCount(); ++r) ExpectWhole(pager, 1, pager->ShownText(1, r));
    int cells = 2 * pager->frameWidth();
    for (int c = 0; c < pager->ColCount(); ++c) cells += pager->columnWidth(c);
    EXPECT_LE(cells, pager->width()) << "the grid shows its whole column";
    ExpectPageUnscrolled(sheet);
}
