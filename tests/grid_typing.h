#pragma once
// A user at a string grid: a cell selected with the grid focused, and text
// typed into the cell's editor (replacing what it opens with) and left with
// Enter.
#include "editors/common/string_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zel::test {

inline void SelectGridCell(TStringGrid* g, int c, int r)
{
    g->setFocus();
    ASSERT_TRUE(g->SelectCell(c, r)) << c << "," << r;
}

inline void TypeIntoGridCell(TStringGrid* g, int c, int r, const QString& text)
{
    SelectGridCell(g, c, r);
    QTest::keyClick(g, Qt::Key_F2);
    QLineEdit* e = g->CellEditor();
    ASSERT_TRUE(e) << "no editor on " << c << "," << r;
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->setCursorPosition(0);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace zel::test
