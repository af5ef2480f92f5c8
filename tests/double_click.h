#pragma once
// A double click at a point of a widget, ended as a user's is: QTest's
// double click on a widget sends the double-click event alone and leaves
// its button held down for every later mouse event of the process (a move
// with a button held enters no widget, so no hint follows the mouse, and
// the next test's clicks come as drags): its release comes after it.
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace zel::test {

inline void DoubleClick(QWidget* w, QPoint pos)
{
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

} // namespace zel::test
