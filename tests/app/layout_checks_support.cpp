#include "layout_checks.h"

#include "core/my_tools.h"
#include "core/text_room.h"
#include "editors/common/string_grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <QTabWidget>
#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

namespace zel::test {

namespace {

bool Container(const QWidget* w)
{
    // Plain holders and group boxes hold controls; every other widget is a
    // control with its own insides.
    return qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject ||
           w->metaObject() == &QFrame::staticMetaObject;
}

// What a field shows: its whole text, or for a field that holds a path
// (one made to show a path's end) the end of a path too long for it, with
// the whole path as the field's tooltip. `field` is the edit, or the list
// field the edit belongs to. The number of texts checked.
int ExpectFieldTextShown(const QLineEdit* edit, const QWidget* field)
{
    const std::string name = Name(field).toStdString();
    const QString shown = edit->displayText();
    if (shown.isEmpty()) return 0;
    const bool whole = LineEditRoom(edit) >= QFontMetrics(edit->font()).horizontalAdvance(shown);
    if (!ShowsPathEnd(*field)) {
        EXPECT_TRUE(whole) << name << ": \"" << shown.toStdString() << "\" is cut ("
                           << QFontMetrics(edit->font()).horizontalAdvance(shown) << " px in " << LineEditRoom(edit)
                           << ")";
        return 1;
    }
    EXPECT_EQ(field->toolTip(), edit->text()) << name << ": the tooltip is not the whole path";
    if (!whole && !field->hasFocus()) {
        // The edit scrolls its text to keep the cursor in view.
        EXPECT_EQ(edit->cursorPosition(), int(edit->text().size()))
            << name << ": \"" << shown.toStdString() << "\" does not show its end";
        EXPECT_FALSE(edit->hasSelectedText()) << name;
    }
    return 1;
}

} // namespace

void CollectControls(QWidget* holder, QList<QWidget*>& out)
{
    for (QWidget* w : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->isHidden()) continue;
        if (auto* s = qobject_cast<QScrollArea*>(w); s && s->widget()) {
            CollectControls(s->widget(), out);
            continue;
        }
        out << w;
        if (Container(w)) CollectControls(w, out);
    }
}

QString Name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

int LineEditRoom(const QLineEdit* edit)
{
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    // The edit keeps 2 pixels of its own on each side inside its text margins.
    const QMargins tm = edit->textMargins();
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() - 4 - tm.left() - tm.right();
}

QRect In(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

QRect InsideFrame(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, g) & g->rect();
}

QRect BelowTitle(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return g->title().isEmpty() ? g->rect() : QRect(0, title.bottom() + 1, g->width(), g->height() - title.bottom() - 1);
}

int ExpectListWhole(const QListWidget* list)
{
    const std::string name = Name(list).toStdString();
    const QWidget* parent = list->parentWidget();
    // Inside a group's frame, which would cover the list's border.
    const auto* group = qobject_cast<const QGroupBox*>(parent);
    const QRect room = group ? InsideFrame(group) : parent->rect();
    EXPECT_TRUE(room.contains(list->geometry()))
        << name << " at " << list->x() << "," << list->y() << " " << list->width() << "x" << list->height()
        << " is cut by " << Name(parent).toStdString() << " (" << room.width() << "x" << room.height() << " at "
        << room.x() << "," << room.y() << ")";
    const QRect view = list->viewport()->rect();
    int rows = 0, widest = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->isRowHidden(i)) continue;
        rows += list->sizeHintForRow(i);
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    }
    if (rows > view.height())
        EXPECT_TRUE(list->verticalScrollBar()->isVisible() && list->verticalScrollBar()->maximum() > 0)
            << name << ": " << list->count() << " items in a view of " << view.height() << " px, none to scroll";
    if (widest > view.width())
        EXPECT_TRUE(list->horizontalScrollBar()->isVisible() && list->horizontalScrollBar()->maximum() > 0)
            << name << ": an item of " << widest << " px in a view of " << view.width() << " px, none to scroll";
    for (const QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()})
        if (bar->isVisible())
            EXPECT_TRUE(list->rect().contains(QRect(bar->mapTo(list, QPoint(0, 0)), bar->size())))
                << name << ": its scroll bar lies outside it";
    return list->count();
}

void ExpectControlsHeld(const QList<QWidget*>& controls, const QWidget* top, const QRect& view)
{
    for (QWidget* w : controls) {
        const QRect r = In(w, top);
        EXPECT_TRUE(view.contains(r)) << Name(w).toStdString() << " at " << r.x() << "," << r.y() << " " << r.width()
                                      << "x" << r.height() << " lies outside the view";
        QWidget* parent = w->parentWidget();
        const auto* group = qobject_cast<const QGroupBox*>(parent);
        const QRect room = group ? BelowTitle(group) : parent->rect();
        EXPECT_TRUE(room.contains(w->geometry()))
            << Name(w).toStdString() << " is cut by " << Name(parent).toStdString();
        // A grid without scroll bars shows all its cells.
        if (auto* g = qobject_cast<TStringGrid*>(w)) {
            int cols = 0, rows = 0;
            for (int c = 0; c < g->ColCount(); ++c) cols += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            for (int r = 0; r < g->RowCount(); ++r) rows += g->isRowHidden(r) ? 0 : g->rowHeight(r);
            if (g->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                EXPECT_LE(cols, g->viewport()->width()) << Name(w).toStdString() << ": columns cut at its edge";
            if (g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                EXPECT_LE(rows, g->viewport()->height()) << Name(w).toStdString() << ": rows cut at its edge";
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            if (a->parentWidget() != b->parentWidget()) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << Name(a).toStdString() << " and " << Name(b).toStdString() << " overlap";
        }
}

int ExpectTextsFit(QWidget* holder, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    QList<QWidget*> controls;
    CollectControls(holder, controls);
    int checked = 0;
    for (QWidget* w : controls) {
        const QFontMetrics fm(w->font());
        const std::string name = Name(w).toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) continue;
            const int room = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
            for (const QString& line : l->text().split(u'\n')) {
                // A label with a buddy shows its accelerator mark as the
                // letter's underline.
                const int need = fm.horizontalAdvance(l->buddy() ? WithoutAccelerator(line) : line);
                EXPECT_GE(room, need) << name << ": \"" << line.toStdString() << "\" is cut";
                ++checked;
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // What a field shows (a value read, a proposal) is whole in it.
            checked += ExpectFieldTextShown(e, e);
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable() && c->lineEdit()) {
            checked += ExpectFieldTextShown(c->lineEdit(), c);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            // A push button needs its text and the style's margins (its size
            // hint adds the style's least button width, which a small button
            // beside a field does without); other buttons their size hint.
            auto* push = qobject_cast<QPushButton*>(b);
            const int need = push ? ButtonWidthForText(*push) : b->sizeHint().width();
            EXPECT_GE(b->width(), need) << name << ": \"" << b->text().toStdString() << "\" is cut";
            ++checked;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            EXPECT_GE(g->width(), fm.horizontalAdvance(g->title()) + 8)
                << name << ": \"" << g->title().toStdString() << "\" is cut";
            ++checked;
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            checked += ExpectListWhole(list);
        } else if (auto* grid = qobject_cast<TStringGrid*>(w)) {
            for (int c = 0; c < grid->ColCount(); ++c)
                for (int r = 0; r < grid->RowCount(); ++r) {
                    if (grid->isColumnHidden(c) || grid->isRowHidden(r)) continue;
                    const QString text = grid->ShownText(c, r);
                    if (text.trimmed().isEmpty()) continue;
                    const QVariant f = grid->item(r, c) ? grid->item(r, c)->data(Qt::FontRole) : QVariant();
                    const QFontMetrics cell(f.isValid() ? f.value<QFont>() : grid->font());
                    // The text is drawn 2 pixels in from the cell's top-left
                    // corner, inside a pixel at its right and the grid line:
                    // its advance and its ink (a last letter may reach a
                    // pixel past the advance) both within that room.
                    const int drawn = std::max(cell.horizontalAdvance(text), cell.boundingRect(text).right() + 1);
                    EXPECT_GE(grid->columnWidth(c), drawn + 4)
                        << name << " column " << c << " row " << r << ": \"" << text.toStdString() << "\" is cut";
                    // A separator line below a row takes its bottom 3 pixels.
                    const int line = grid->SeparatorRows().count(r) ? 3 : 0;
                    EXPECT_GE(grid->rowHeight(r), cell.height() + 2 + line)
                        << name << " row " << r << ": \"" << text.toStdString() << "\" is cut below";
                    ++checked;
                }
        }
    }
    return checked;
}

int ExpectPagesWhole(QWidget* window, QWidget* holder, const QString& where, const QRect& windowRoom)
{
    SCOPED_TRACE(where.toStdString());
    QList<QWidget*> controls;
    CollectControls(holder, controls);
    // What a scroll area holds lies in its content, which scrolls; the rest
    // in the window.
    std::map<QScrollArea*, QList<QWidget*>> views;
    for (QWidget* w : controls) {
        QScrollArea* area = nullptr;
        for (QWidget* p = w->parentWidget(); p && p != window && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea*>(p);
        views[area] << w;
    }
    for (const auto& [area, held] : views)
        ExpectControlsHeld(held, window, area ? In(area->widget(), window) : windowRoom);
    int checked = ExpectTextsFit(holder, where);
    for (QWidget* w : controls) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (!tabs) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            checked += ExpectPagesWhole(window, tabs->widget(i), where + QStringLiteral(" / ") + tabs->tabText(i), windowRoom);
        }
        tabs->setCurrentIndex(shown);
    }
    return checked;
}

bool ShowsLastLine(QPlainTextEdit* log)
{
    QCoreApplication::processEvents();
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    return log->viewport()->rect().contains(log->cursorRect(end));
}

} // namespace zel::test
