#include "editors/common/string_grid.h"

#include "core/held_text_edit.h"
#include "core/typed_keys.h"
#include "editors/common/edit_controls.h"
#include "editors/common/edit_masks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolTip>
#include <algorithm>

namespace zel {

namespace {

constexpr int kShownTextRole = Qt::UserRole + 1;
constexpr int kTextColorRole = Qt::UserRole + 2;
constexpr int kDefaultRowHeight = 18;
constexpr int kSeparatorHeight = 3; // the white line and the band below it

} // namespace

QString StringGridHandler::CellEditText(int col, int row) { return grid ? grid->Cells(col, row) : QString(); }

// --- TStringGrid -------------------------------------------------------

TStringGrid::TStringGrid(int cols, int rows, int fixedCols, int fixedRows, QWidget* parent)
    : QTableWidget(parent), fixedCols_(fixedCols), fixedRows_(fixedRows)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(8);
    FitRowsToFont();
    horizontalHeader()->setMinimumSectionSize(8);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setMouseTracking(true);
    setItemDelegate(new StringGridDelegate(this));
    SetHandler(nullptr);
    SetSize(cols, rows);
}

TStringGrid::~TStringGrid()
{
    if (auto* d = qobject_cast<StringGridDelegate*>(itemDelegate())) d->Detach();
}

void TStringGrid::SetHandler(StringGridHandler* handler)
{
    handler_ = handler ? handler : &defaultHandler_;
    handler_->grid = this;
}

void TStringGrid::SetSize(int cols, int rows)
{
    const int oldCols = columnCount(), oldRows = rowCount();
    setColumnCount(cols);
    setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (r < oldRows && c < oldCols && item(r, c)) continue;
            auto* it = new QTableWidgetItem;
            if (IsFixed(c, r)) {
                it->setFlags(Qt::ItemIsEnabled);
                it->setBackground(palette().button());
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            setItem(r, c, it);
        }
    }
    FitSeparatorRows();
}

QTableWidgetItem* TStringGrid::Item(int col, int row) const { return Contains(col, row) ? item(row, col) : nullptr; }

QString TStringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem* it = Item(col, row);
    return it ? it->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    if (QTableWidgetItem* it = Item(col, row); it && it->text() != text) it->setText(text);
}

int TStringGrid::DrawnTextWidth(const QFontMetrics& metrics, const QString& text)
{
    if (text.isEmpty()) return 0;
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

QString TStringGrid::ShownText(int col, int row) const
{
    const QTableWidgetItem* it = Item(col, row);
    if (!it) return QString();
    const QString shown = it->data(kShownTextRole).toString();
    return shown.isNull() ? it->text() : shown;
}

void TStringGrid::SetShownText(int col, int row, const QString& text)
{
    QTableWidgetItem* it = Item(col, row);
    if (!it) return;
    const QVariant v = text == it->text() ? QVariant() : QVariant(text);
    if (it->data(kShownTextRole) != v) it->setData(kShownTextRole, v);
}

QColor TStringGrid::CellColor(int col, int row) const
{
    const QTableWidgetItem* it = Item(col, row);
    if (!it) return QColor();
    const QVariant v = it->data(Qt::BackgroundRole);
    if (v.isValid()) return v.value<QBrush>().color();
    return IsFixed(col, row) ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
}

void TStringGrid::SetCellColor(int col, int row, const QColor& background)
{
    if (QTableWidgetItem* it = Item(col, row); it && CellColor(col, row) != background)
        it->setBackground(background);
}

QColor TStringGrid::CellTextColor(int col, int row) const
{
    const QTableWidgetItem* it = Item(col, row);
    const QVariant v = it ? it->data(kTextColorRole) : QVariant();
    return v.isValid() ? v.value<QColor>() : palette().color(QPalette::Text);
}

void TStringGrid::SetCellTextColor(int col, int row, const QColor& text)
{
    if (QTableWidgetItem* it = Item(col, row); it && CellTextColor(col, row) != text)
        it->setData(kTextColorRole, text);
}

void TStringGrid::SetCellBold(int col, int row, bool bold)
{
    QTableWidgetItem* it = Item(col, row);
    if (!it || it->font().bold() == bold) return;
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

void TStringGrid::SetColWidths(std::initializer_list<int> widths)
{
    int c = 0;
    for (int w : widths) setColumnWidth(c++, w);
}

void TStringGrid::AttachGroupHeading(QWidget* label, int firstCol, int lastCol)
{
    if (headings_.empty()) {
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceGroupHeadings(); });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceGroupHeadings(); });
    }
    headings_.push_back({label, firstCol, lastCol});
    PlaceGroupHeadings();
}

void TStringGrid::AttachCellWidget(QWidget* widget, int col, int row)
{
    if (cellWidgets_.empty()) {
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceCellWidgets(); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceCellWidgets(); });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceCellWidgets(); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceCellWidgets(); });
    }
    widget->setParent(viewport());
    cellWidgets_.push_back({widget, col, row});
    PlaceCellWidgets();
}

void TStringGrid::PlaceCellWidgets()
{
    for (const CellWidget& c : cellWidgets_) {
        if (!c.widget || !Contains(c.col, c.row)) continue;
        const QModelIndex index = model()->index(c.row, c.col);
        const QRect cell = visualRect(index);
        const int w = std::min(c.widget->width(), cell.width());
        c.widget->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
        c.widget->setVisible(cell.isValid() && viewport()->rect().intersects(cell) && !UnderHeadings(index));
    }
}

void TStringGrid::FitGroupHeading(QWidget* label, int firstCol, int lastCol)
{
    int span = 0;
    for (int c = firstCol; c <= lastCol; ++c) span += columnWidth(c);
    // The label is 1 pixel narrower than its columns' span and 2 wider.
    const int missing = label->sizeHint().width() - (span + 1);
    if (missing <= 0 || lastCol < firstCol) return;
    // The columns share what is missing; their resizes lay the headings
    // again, without fitting them again half-way.
    const int n = lastCol - firstCol + 1;
    std::vector<int> widths;
    for (int c = firstCol; c <= lastCol; ++c) widths.push_back(columnWidth(c) + missing / n + (c == lastCol ? missing % n : 0));
    fittingHeadings_ = true;
    for (int c = firstCol; c <= lastCol; ++c) setColumnWidth(c, widths[size_t(c - firstCol)]);
    fittingHeadings_ = false;
}

void TStringGrid::PlaceGroupHeadings()
{
    if (!fittingHeadings_)
        for (const Heading& h : headings_)
            if (h.label) FitGroupHeading(h.label, h.first, h.last);
    const int origin = x() + viewport()->x();
    for (const Heading& h : headings_) {
        if (!h.label) continue;
        int left = origin + columnViewportPosition(h.first) + 1;
        const int right = origin + columnViewportPosition(h.last) + columnWidth(h.last);
        // Scrolled columns pass under the held heading columns.
        left = std::max(left, origin + 1 + (h.first >= fixedCols_ ? HeldWidth() : 0));
        if (columnViewportPosition(h.last) < 0 || right <= left) {
            h.label->hide();
            continue;
        }
        // A group running on beyond the view: the heading ends with the view.
        const int width = std::min(right, origin + viewport()->width()) - left + 2;
        h.label->setGeometry(left, y() - h.label->height(), width, h.label->height());
        h.label->show();
    }
}

void TStringGrid::moveEvent(QMoveEvent* e)
{
    QTableWidget::moveEvent(e);
    PlaceGroupHeadings();
}

void TStringGrid::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    // A view grown wider leaves room for what the columns still lack.
    if (fitTexts_ && !fitted_ && e->size().width() > e->oldSize().width()) FitColumnsToTexts(longest_);
    PlaceGroupHeadings();
    PlaceCellWidgets();
}

void TStringGrid::FitRowsToFont()
{
    // The designed rows, or taller for a taller font: the text stands 2
    // pixels below the cell's top and keeps a pixel above the next row.
    const int height = std::max(kDefaultRowHeight, fontMetrics().height() + 3);
    if (verticalHeader()->defaultSectionSize() != height) {
        verticalHeader()->setDefaultSectionSize(height);
        FitSeparatorRows();
    }
}

void TStringGrid::SetSeparatorRows(std::set<int> rows)
{
    separators_ = std::move(rows);
    FitSeparatorRows();
}

void TStringGrid::FitSeparatorRows()
{
    for (int r : separators_)
        if (r >= 0 && r < rowCount())
            setRowHeight(r, verticalHeader()->defaultSectionSize() + kSeparatorHeight);
}

void TStringGrid::changeEvent(QEvent* e)
{
    QTableWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        FitRowsToFont();
        if (unitsAligned_)
            for (int c = 0; c < std::min(fixedCols_, columnCount()); ++c) AlignHeadingUnits(c);
    }
}

void TStringGrid::showEvent(QShowEvent* e)
{
    QTableWidget::showEvent(e);
    // A heading's text may have changed since the grid was laid out (a
    // language module's text).
    PlaceGroupHeadings();
}

void TStringGrid::SetHeadingsFit(bool on)
{
    if (on && !headingsFit_) {
        connect(model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    for (int c = from.column(); c <= to.column(); ++c)
                        for (int r = from.row(); r <= to.row(); ++r)
                            if (IsFixed(c, r)) {
                                FitHeadingColumn(c);
                                break;
                            }
                });
    }
    headingsFit_ = on;
    if (on)
        for (int c = 0; c < columnCount(); ++c) FitHeadingColumn(c);
}

void TStringGrid::SetHeadingUnitsAligned(bool on)
{
    if (on && !unitsAligned_) {
        connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (!unitsAligned_) return;
            for (int c = from.column(); c <= std::min(to.column(), fixedCols_ - 1); ++c) AlignHeadingUnits(c);
        });
    }
    unitsAligned_ = on;
    if (on)
        for (int c = 0; c < std::min(fixedCols_, columnCount()); ++c) AlignHeadingUnits(c);
}

void TStringGrid::AlignHeadingUnits(int col)
{
    if (aligningUnits_) return; // the shown texts set below change the model too
    aligningUnits_ = true;
    // A name, the blanks after it, a unit in brackets and what follows it.
    static const QRegularExpression withUnit(QStringLiteral("^(.*\\S)\\s+(\\([^()]*\\)\\S*)$"));
    struct Heading {
        int row;
        QString name, unit;
        QFont font;
    };
    std::vector<Heading> headings;
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* it = Item(col, r);
        if (!it) continue;
        const QRegularExpressionMatch m = withUnit.match(it->text());
        if (!m.hasMatch()) continue;
        const QVariant f = it->data(Qt::FontRole);
        Heading h{r, m.captured(1) + u' ', m.captured(2), f.isValid() ? f.value<QFont>() : font()};
        widest = std::max(widest, QFontMetrics(h.font).horizontalAdvance(h.name));
        headings.push_back(std::move(h));
    }
    // Blanks as far as they go, then hair spaces for the last pixels (each
    // only while it widens the text: a font may lack the hair space).
    const QChar hair(0x200A);
    for (Heading& h : headings) {
        const QFontMetrics fm(h.font);
        for (const QChar pad : {QChar(u' '), hair}) {
            for (int now = fm.horizontalAdvance(h.name); now < widest;) {
                const int next = fm.horizontalAdvance(h.name + pad);
                if (next <= now || (pad == u' ' && next > widest)) break;
                h.name += pad;
                now = next;
            }
        }
        SetShownText(col, h.row, h.name + h.unit);
    }
    aligningUnits_ = false;
}

void TStringGrid::FitHeadingColumn(int col)
{
    if (!headingsFit_) return;
    int need = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (!IsFixed(col, r)) continue;
        const QTableWidgetItem* it = Item(col, r);
        if (!it) continue;
        const QVariant f = it->data(Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? f.value<QFont>() : font());
        need = std::max(need, DrawnTextWidth(fm, ShownText(col, r)));
    }
    // The text stands 2 pixels in from the cell's left edge.
    if (need > 0 && columnWidth(col) < need + 6) setColumnWidth(col, need + 6);
}

void TStringGrid::FollowColumnGroups(TStringGrid* other, std::vector<std::pair<int, int>> groups)
{
    // The widths come from the other grid; a heading wider than its group
    // widens the group's last column there.
    headingsFit_ = false;
    const auto follow = [this, other, groups] {
        for (size_t i = 0; i < groups.size() && int(i) < columnCount(); ++i) {
            const int col = int(i);
            int w = 0;
            for (int c = groups[i].first; c <= groups[i].second; ++c) w += other->columnWidth(c);
            int need = 0;
            for (int r = 0; r < rowCount(); ++r) {
                const QString text = ShownText(col, r);
                if (!text.isEmpty()) need = std::max(need, DrawnTextWidth(fontMetrics(), text) + 6);
            }
            if (need > w) {
                const int last = groups[i].second;
                other->setColumnWidth(last, other->columnWidth(last) + need - w);
                return; // followed again from the other grid's resize
            }
            if (columnWidth(col) != w) setColumnWidth(col, w);
        }
    };
    connect(other->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
    follow();
}

void TStringGrid::FitColumnsToTexts(std::vector<int> longest)
{
    // A text stands 2 pixels in from its cell's left edge and keeps a
    // margin on its right, before the grid line; where the room is short
    // for that, the columns that lend room give the texts no more than the
    // pixel the cell keeps after its text and the grid line. Texts are
    // measured as drawn, a last letter's ink and all.
    constexpr int kTextMargin = 8;
    constexpr int kTightMargin = 4;
    fitTexts_ = true;
    longest_ = std::move(longest);
    const int n = columnCount();
    // A grid that scrolls starts again from the widths it had before it
    // was last fitted, so that the room given to texts no longer shown
    // goes to those shown now; a width set since (a drag) is its own.
    if (!fitted_) {
        baseWidths_.resize(size_t(n), -1);
        fitWidths_.resize(size_t(n), -1);
        for (int c = 0; c < n; ++c)
            if (columnWidth(c) != fitWidths_[size_t(c)] || baseWidths_[size_t(c)] < 0)
                baseWidths_[size_t(c)] = columnWidth(c);
    }
    // The widest text each column shows (each in its cell's font) and the
    // longest it can show.
    std::vector<int> width(size_t(n), 0), text(size_t(n), 0), extent(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        if (isColumnHidden(c)) continue;
        width[size_t(c)] = fitted_ ? columnWidth(c) : baseWidths_[size_t(c)];
        for (int r = 0; r < rowCount(); ++r) {
            const QString t = ShownText(c, r);
            if (t.isEmpty()) continue;
            const QTableWidgetItem* it = Item(c, r);
            const QVariant f = it ? it->data(Qt::FontRole) : QVariant();
            text[size_t(c)] = std::max(text[size_t(c)], DrawnTextWidth(f.isValid() ? QFontMetrics(f.value<QFont>()) : fontMetrics(), t));
        }
        extent[size_t(c)] = size_t(c) < longest_.size() ? longest_[size_t(c)] : 0;
    }
    // What each column needs at least for the texts it shows (shown), for
    // the longest it can show (most), and the latter whatever its width (own).
    std::vector<int> shown(size_t(n), 0), most(size_t(n), 0), own(size_t(n), 0);
    const auto needs = [&](int margin) {
        for (int c = 0; c < n; ++c) {
            if (isColumnHidden(c)) continue;
            const int t = text[size_t(c)] > 0 ? text[size_t(c)] + margin : 0;
            const int e = extent[size_t(c)] > 0 ? extent[size_t(c)] + margin : 0;
            shown[size_t(c)] = std::max(width[size_t(c)], t);
            most[size_t(c)] = std::max(shown[size_t(c)], e);
            own[size_t(c)] = std::max(t, e);
        }
    };
    needs(kTextMargin);
    std::vector<int> target = width;
    if (fitted_) {
        target = most;
    } else {
        int room = viewport()->width();
        for (int w : width) room -= w;
        if (!lenders_.empty()) {
            const Lending l = LendingOf(width, own, shown);
            if (l.lack - room > l.spareSum) needs(kTightMargin);
            room += LendRoom(width, own, shown, most, target, room);
        }
        for (const std::vector<int>* goal : {&shown, &most}) {
            int lack = 0;
            for (int c = 0; c < n; ++c) lack += (*goal)[size_t(c)] - target[size_t(c)];
            if (lack <= 0) continue;
            if (lack <= room) {
                target = *goal;
                room -= lack;
                continue;
            }
            if (room > 0)
                for (int c = 0; c < n; ++c) {
                    const int missing = (*goal)[size_t(c)] - target[size_t(c)];
                    target[size_t(c)] += int(int64_t(missing) * room / lack);
                }
            // The room is short of the texts shown: no text is cut even so,
            // each keeps at least the pixel its cell keeps after it, and the
            // grid scrolls sideways to them.
            if (goal == &shown)
                for (int c = 0; c < n; ++c)
                    if (!isColumnHidden(c) && text[size_t(c)] > 0)
                        target[size_t(c)] = std::max(target[size_t(c)], text[size_t(c)] + kTightMargin);
            break;
        }
    }
    for (int c = 0; c < n; ++c) {
        if (isColumnHidden(c)) continue;
        if (fitted_ ? target[size_t(c)] > columnWidth(c) : target[size_t(c)] != columnWidth(c))
            setColumnWidth(c, target[size_t(c)]);
        if (!fitted_) fitWidths_[size_t(c)] = columnWidth(c);
    }
}

TStringGrid::Lending TStringGrid::LendingOf(const std::vector<int>& width, const std::vector<int>& own,
                                            const std::vector<int>& shown) const
{
    Lending l;
    l.spare.assign(width.size(), 0);
    for (size_t c = 0; c < width.size(); ++c) {
        if (isColumnHidden(int(c))) continue;
        l.lack += shown[c] - width[c];
        const bool designed = c < lenders_.size() && lenders_[c] == width[c];
        if (designed && shown[c] == width[c]) l.spare[c] = std::max(width[c] - own[c], 0);
        l.spareSum += l.spare[c];
    }
    return l;
}

int TStringGrid::LendRoom(const std::vector<int>& width, const std::vector<int>& own, std::vector<int>& shown,
                          std::vector<int>& most, std::vector<int>& target, int room) const
{
    const Lending l = LendingOf(width, own, shown);
    const int lend = std::clamp(l.lack - room, 0, l.spareSum);
    if (lend == 0) return 0;
    // Each lends its share of it; the shares add up to it exactly.
    int before = 0;
    for (size_t c = 0; c < width.size(); ++c) {
        const int s = l.spare[c];
        if (s == 0) continue;
        const int part = int(int64_t(before + s) * lend / l.spareSum - int64_t(before) * lend / l.spareSum);
        before += s;
        target[c] -= part;
        shown[c] = most[c] = target[c];
    }
    return lend;
}

void TStringGrid::UnfitColumns()
{
    if (fitted_) return;
    fitTexts_ = false;
    for (int c = 0; c < std::min(columnCount(), int(fitWidths_.size())); ++c)
        if (columnWidth(c) == fitWidths_[size_t(c)] && baseWidths_[size_t(c)] >= 0)
            setColumnWidth(c, baseWidths_[size_t(c)]);
    baseWidths_.clear();
    fitWidths_.clear();
}

void TStringGrid::FitToCells()
{
    if (!fitted_) {
        fitted_ = true;
        // Columns and rows resized later (to their texts, by the user) keep
        // every cell in view, as long as the grid has the size fitted last
        // (a size of its own set since is kept).
        const auto refit = [this] {
            if (size() == fittedSize_) FitToCells();
        };
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, refit);
        connect(verticalHeader(), &QHeaderView::sectionResized, this, refit);
    }
    int w = 2 * frameWidth(), h = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) w += columnWidth(c);
    for (int r = 0; r < rowCount(); ++r) h += rowHeight(r);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fittedSize_ = QSize(w, h);
    setFixedSize(w, h);
}

bool TStringGrid::Selectable(int col, int row) const
{
    return Contains(col, row) && !IsFixed(col, row) && handler_->CanSelectCell(col, row);
}

bool TStringGrid::SelectCell(int col, int row)
{
    if (!Selectable(col, row)) return false;
    setCurrentCell(row, col);
    return true;
}

bool TStringGrid::EditCurrentCell()
{
    const QModelIndex i = currentIndex();
    return i.isValid() && edit(i, QAbstractItemView::EditKeyPressed, nullptr);
}

QLineEdit* TStringGrid::CellEditor() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? qobject_cast<QLineEdit*>(indexWidget(i)) : nullptr;
}

void TStringGrid::CloseCellEditor()
{
    if (QLineEdit* e = CellEditor()) closeEditor(e, QAbstractItemDelegate::NoHint);
}

GridCell TStringGrid::CellAt(const QPoint& viewportPos) const
{
    const QModelIndex i = indexAt(viewportPos);
    return i.isValid() ? GridCell{i.column(), i.row()} : GridCell{-1, -1};
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (!Contains(col, row)) return QRect();
    return visualRect(model()->index(row, col)).translated(viewport()->pos());
}

void TStringGrid::keyPressEvent(QKeyEvent* e)
{
    const int col = currentColumn(), row = currentRow();
    const bool cell = Contains(col, row);
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        if (cell) handler_->PickListRequested(col, row);
        e->accept();
        return;
    }
    // A printable key on the cell (the space of a bit cell, the letter
    // keys of a mark cell) goes to the handler first.
    const QChar typed = TypedCharacter(*e);
    if (cell && !typed.isNull() && handler_->CellKey(col, row, typed)) {
        e->accept();
        return;
    }
    // Ctrl and Alt together with a character are AltGr on some systems: the
    // cell's editor opens with the character, as it does for the key alone
    // (the view opens it for no key with Ctrl or Alt).
    if (cell && !typed.isNull() && (e->modifiers() & Qt::ControlModifier) &&
        edit(currentIndex(), QAbstractItemView::AnyKeyPressed, e)) {
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

int TStringGrid::ColumnEdgeAt(const QPoint& pos) const
{
    // The heading row stands at its own place however the cells scroll.
    if (!columnSizing_ || fixedRows_ == 0 || pos.y() >= verticalHeader()->sectionPosition(0) + rowHeight(0))
        return -1;
    const int held = HeldWidth();
    for (int c = 0; c < columnCount(); ++c) {
        const QRect cell = visualRect(model()->index(0, c));
        const int right = cell.left() + columnWidth(c);
        if (c >= fixedCols_ && right < held) continue; // under the held columns
        if (std::abs(pos.x() - right) <= 3) return c;
    }
    return -1;
}

// --- Held headings --------------------------------------------------------
//
// The heading rows and columns are cells of the grid, so that the editors
// address them as they address every cell; scrolled, they are drawn again
// at their own places over the cells that pass under them, and a point
// there, a cell's rectangle and an editor follow what is drawn.

namespace {

// A grid's header tracks the sections of one direction (rows or columns),
// shown or not: the held sections are the first `fixed` while it is
// scrolled (offset not 0).
bool SectionsHeld(const QHeaderView* header, int fixed) { return fixed > 0 && header->offset() != 0; }

// The pixels the held sections take from the view's edge.
int HeldExtent(const QHeaderView* header, int fixed)
{
    if (!SectionsHeld(header, fixed)) return 0;
    int extent = 0;
    for (int i = 0; i < std::min(fixed, header->count()); ++i)
        if (!header->isSectionHidden(i))
            extent = std::max(extent, header->sectionPosition(i) + header->sectionSize(i));
    return extent;
}

// The held section at `pos` along the header's direction, -1.
int HeldSectionAt(const QHeaderView* header, int fixed, int pos)
{
    if (!SectionsHeld(header, fixed)) return -1;
    for (int i = 0; i < std::min(fixed, header->count()); ++i) {
        if (header->isSectionHidden(i)) continue;
        const int start = header->sectionPosition(i);
        if (pos >= start && pos < start + header->sectionSize(i)) return i;
    }
    return -1;
}

} // namespace

bool TStringGrid::RowsHeld() const { return SectionsHeld(verticalHeader(), fixedRows_); }
bool TStringGrid::ColsHeld() const { return SectionsHeld(horizontalHeader(), fixedCols_); }
int TStringGrid::HeldHeight() const { return HeldExtent(verticalHeader(), fixedRows_); }
int TStringGrid::HeldWidth() const { return HeldExtent(horizontalHeader(), fixedCols_); }
int TStringGrid::HeldRowAt(int y) const { return HeldSectionAt(verticalHeader(), fixedRows_, y); }
int TStringGrid::HeldColAt(int x) const { return HeldSectionAt(horizontalHeader(), fixedCols_, x); }

QRect TStringGrid::visualRect(const QModelIndex& index) const
{
    const QRect r = QTableWidget::visualRect(index);
    if (!r.isValid()) return r;
    // Scrolled by the headers' offsets; a heading cell stays unscrolled.
    const int dx = index.column() < fixedCols_ ? horizontalHeader()->offset() : 0;
    const int dy = index.row() < fixedRows_ ? verticalHeader()->offset() : 0;
    return r.translated(dx, dy);
}

QModelIndex TStringGrid::indexAt(const QPoint& point) const
{
    const int heldRow = HeldRowAt(point.y()), heldCol = HeldColAt(point.x());
    if (heldRow < 0 && heldCol < 0) return QTableWidget::indexAt(point);
    const int row = heldRow >= 0 ? heldRow : rowAt(point.y());
    const int col = heldCol >= 0 ? heldCol : columnAt(point.x());
    return row >= 0 && col >= 0 ? model()->index(row, col) : QModelIndex();
}

bool TStringGrid::UnderHeadings(const QModelIndex& index) const
{
    if (!index.isValid()) return false;
    const QRect r = QTableWidget::visualRect(index);
    return (index.row() >= fixedRows_ && r.top() < HeldHeight()) ||
           (index.column() >= fixedCols_ && r.left() < HeldWidth());
}

void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid()) return;
    // The table puts a cell it brings into view at the top (left) edge,
    // which the held headings cover: it scrolls back until the cell stands
    // below (beside) them, a row (column) at a time, or by the pixels.
    const auto clear = [](QScrollBar* bar, bool perPixel, const std::function<int()>& missing) {
        for (int m = missing(); m > 0 && bar->value() > bar->minimum(); m = missing())
            bar->setValue(bar->value() - (perPixel ? m : 1));
    };
    if (index.row() >= fixedRows_)
        clear(verticalScrollBar(), verticalScrollMode() == ScrollPerPixel,
              [&] { return HeldHeight() - rowViewportPosition(index.row()); });
    if (index.column() >= fixedCols_)
        clear(horizontalScrollBar(), horizontalScrollMode() == ScrollPerPixel,
              [&] { return HeldWidth() - columnViewportPosition(index.column()); });
}

void TStringGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    // The view moved its pixels, the held headings with them: all is drawn
    // again, and an open editor that went under the headings leaves them.
    if ((dy && fixedRows_ > 0) || (dx && fixedCols_ > 0)) {
        viewport()->update();
        updateEditorGeometries();
    }
}

void TStringGrid::updateEditorGeometries()
{
    QTableWidget::updateEditorGeometries();
    // The editor of a cell under the headings waits out of sight, still
    // open, until its cell comes out again.
    const QModelIndex i = currentIndex();
    if (QWidget* editor = i.isValid() ? indexWidget(i) : nullptr; editor && UnderHeadings(i))
        editor->move(-editor->width() - 1, -editor->height() - 1);
}

void TStringGrid::paintEvent(QPaintEvent* e)
{
    QTableWidget::paintEvent(e);
    const bool rows = RowsHeld(), cols = ColsHeld();
    if (!rows && !cols) return;
    QPainter p(viewport());
    const int h = HeldHeight(), w = HeldWidth();
    const QRect view = viewport()->rect();
    const int lastRow = rowCount() - 1, lastCol = columnCount() - 1;
    // The heading rows over the scrolled columns, the heading columns beside
    // the scrolled rows, then the corner they share.
    if (rows) PaintHeld(p, 0, fixedRows_ - 1, fixedCols_, lastCol, QRect(w, 0, view.width() - w, h));
    if (cols) PaintHeld(p, fixedRows_, lastRow, 0, fixedCols_ - 1, QRect(0, h, w, view.height() - h));
    PaintHeld(p, 0, fixedRows_ - 1, 0, fixedCols_ - 1, QRect(0, 0, w ? w : view.width(), h ? h : view.height()));
}

void TStringGrid::PaintHeld(QPainter& p, int r0, int r1, int c0, int c1, const QRect& clip)
{
    if (clip.isEmpty()) return;
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QColor gridColour =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    p.save();
    p.setClipRect(clip);
    for (int r = std::max(r0, 0); r <= std::min(r1, rowCount() - 1); ++r) {
        if (isRowHidden(r)) continue;
        for (int c = std::max(c0, 0); c <= std::min(c1, columnCount() - 1); ++c) {
            if (isColumnHidden(c)) continue;
            const QModelIndex index = model()->index(r, c);
            const QRect cell = visualRect(index);
            if (!cell.intersects(clip)) continue;
            QStyleOptionViewItem option = base;
            option.rect = cell;
            if (index == currentIndex() && hasFocus()) option.state |= QStyle::State_HasFocus;
            itemDelegateForIndex(index)->paint(&p, option, index);
            if (showGrid()) {
                // The line right of and below the cell, as the table draws it.
                p.setPen(QPen(gridColour, 1, gridStyle()));
                p.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
                p.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
            }
        }
    }
    p.restore();
}

void TStringGrid::mousePressEvent(QMouseEvent* e)
{
    if (const int edge = ColumnEdgeAt(e->position().toPoint()); edge >= 0 && e->button() == Qt::LeftButton) {
        sizingCol_ = edge;
        sizingStartX_ = e->position().toPoint().x();
        sizingStartWidth_ = columnWidth(edge);
        e->accept();
        return;
    }
    const GridCell c = CellAt(e->position().toPoint());
    if (c.col < 0) {
        QTableWidget::mousePressEvent(e);
        return;
    }
    if (!Selectable(c.col, c.row)) {
        e->accept();
        return;
    }
    if (e->button() == Qt::RightButton) {
        setCurrentCell(c.row, c.col);
        handler_->PickListRequested(c.col, c.row);
        e->accept();
        return;
    }
    QTableWidget::mousePressEvent(e);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const GridCell c = CellAt(e->position().toPoint());
    if (c.col < 0) return;
    if (c.row < fixedRows_) {
        handler_->HeadingDoubleClicked(c.col);
        e->accept();
        return;
    }
    // Only the cell the first click made current counts.
    if (c.col != currentColumn() || c.row != currentRow()) {
        e->accept();
        return;
    }
    if (handler_->CellDoubleClicked(c.col, c.row)) {
        e->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(e);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (sizingCol_ >= 0) {
        setColumnWidth(sizingCol_, std::max(8, sizingStartWidth_ + pos.x() - sizingStartX_));
        e->accept();
        return;
    }
    viewport()->setCursor(ColumnEdgeAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    const GridCell c = CellAt(pos);
    if (!(c == hovered_)) {
        QToolTip::hideText();
        hovered_ = c;
        const QString hint = hintsAtOnce_ && c.col >= 0 ? handler_->CellHint(c.col, c.row) : QString();
        if (!hint.isEmpty())
            QToolTip::showText(e->globalPosition().toPoint(), hint, viewport(), visualRect(model()->index(c.row, c.col)));
    }
    QTableWidget::mouseMoveEvent(e);
}

void TStringGrid::SetHintsAtOnce(bool on)
{
    hintsAtOnce_ = on;
    if (on) viewport()->setMouseTracking(true);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (sizingCol_ >= 0) {
        sizingCol_ = -1;
        PlaceGroupHeadings();
        e->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(e);
}

bool TStringGrid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const GridCell c = CellAt(help->pos());
        const QString hint = c.col >= 0 ? handler_->CellHint(c.col, c.row) : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(model()->index(c.row, c.col)));
        }
        return true;
    }
    return QTableWidget::viewportEvent(e);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    if (!next.isValid() || Selectable(next.column(), next.row())) return next;
    int dc = 0, dr = 0;
    switch (action) {
    case MoveUp: dr = -1; break;
    case MoveDown: dr = 1; break;
    case MoveLeft: dc = -1; break;
    case MoveRight: dc = 1; break;
    default: break;
    }
    if (dc || dr) {
        for (int c = next.column() + dc, r = next.row() + dr; Contains(c, r); c += dc, r += dr)
            if (Selectable(c, r)) return model()->index(r, c);
    }
    if (current.isValid() && Selectable(current.column(), current.row())) return current;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (Selectable(c, r)) return model()->index(r, c);
    return current;
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && trigger != QAbstractItemView::NoEditTriggers &&
        (IsFixed(index.column(), index.row()) || !handler_->CanEditCell(index.column(), index.row())))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void WidenColumnsToText(TStringGrid* grid)
{
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < grid->ColCount(); ++c) {
        int need = 0;
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString shown = grid->ShownText(c, r);
            need = std::max(need, TStringGrid::DrawnTextWidth(fm, shown.isEmpty() ? grid->Cells(c, r) : shown));
        }
        if (need > 0 && grid->columnWidth(c) < need + 8) grid->setColumnWidth(c, need + 8);
    }
}

// --- StringGridDelegate ------------------------------------------------

StringGridDelegate::StringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void StringGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!grid_) return;
    const int col = index.column(), row = index.row();
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, grid_->CellColor(col, row));
    const QPalette& pal = grid_->palette();
    if (grid_->IsFixed(col, row)) {
        p->setPen(pal.color(QPalette::Light));
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.topLeft(), r.bottomLeft());
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
    }
    QFont font = option.font;
    if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
    p->setFont(font);
    p->setPen(grid_->IsFixed(col, row) ? pal.color(QPalette::ButtonText) : grid_->CellTextColor(col, row));
    p->drawText(r.adjusted(2, 2, -1, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                grid_->ShownText(col, row));
    if (grid_->Painter()) grid_->Painter()(*p, r, col, row);
    const auto& seps = grid_->SeparatorRows();
    if (seps.count(row)) {
        p->setPen(Qt::white);
        p->drawLine(r.left(), r.bottom() - 2, r.right(), r.bottom() - 2);
        p->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), pal.color(QPalette::Button));
    }
    if (seps.count(row - 1)) {
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(r.topLeft(), r.topRight());
    }
    if ((option.state & QStyle::State_HasFocus) && !grid_->IsFixed(col, row)) {
        p->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    p->restore();
}

QWidget* StringGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("InplaceEdit"));
    if (!grid_) return e;
    e->setFrame(false);
    const int col = index.column(), row = index.row();
    const QString mask = grid_->Handler()->CellEditMask(col, row);
    if (!mask.isEmpty()) e->setInputMask(QtInputMask(mask));
    const KeyRule keys = grid_->Handler()->CellEditKeys(col, row);
    if (keys) new KeyFilter(e, keys);
    KeepToChars(e, grid_->Handler()->CellEditChars(col, row), keys);
    connect(e, &QLineEdit::textEdited, e, [this, e, col, row, mask] {
        if (!grid_) return;
        StringGridHandler* h = grid_->Handler();
        const QString value = mask.isEmpty() ? e->text() : MaskedEditValue(mask, e->displayText());
        if (!h->AcceptsEditText(col, row, value)) {
            const int pos = e->cursorPosition();
            e->setText(e->property("lastText").toString());
            e->setCursorPosition(std::max(0, pos - 1));
            return;
        }
        e->setProperty("lastText", e->text());
        h->CellEdited(col, row, value);
    });
    return e;
}

void StringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e || !grid_) return;
    e->setText(grid_->Handler()->CellEditText(index.column(), index.row()));
    e->setProperty("lastText", e->text());
    e->selectAll();
}

void StringGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // Every keystroke is stored as it is typed; the cell then shows the
    // stored value, not the editor's text.
}

bool StringGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* e = qobject_cast<QLineEdit*>(object);
        if (e && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            return true;
        }
        const QChar typed = TypedCharacter(*static_cast<QKeyEvent*>(event));
        if (e && grid_ && !typed.isNull() && grid_->Handler()->KeyLeavesEditor(grid_->Col(), grid_->Row(), typed)) {
            TStringGrid* g = grid_;
            const int col = g->Col(), row = g->Row();
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            g->Handler()->CellKey(col, row, typed);
            return true;
        }
        if (e && grid_ && key == Qt::Key_Right && grid_->RightArrowLeavesEditor() &&
            !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            TStringGrid* g = grid_;
            const int col = g->Col(), row = g->Row();
            for (int c = col + 1; c < g->ColCount(); ++c) {
                if (!g->Handler()->CanSelectCell(c, row)) continue;
                emit commitData(e);
                emit closeEditor(e, QAbstractItemDelegate::NoHint);
                g->SelectCell(c, row);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void StringGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (grid_) grid_->Handler()->EditorClosed(index.column(), index.row());
    QStyledItemDelegate::destroyEditor(editor, index);
}

} // namespace zel
