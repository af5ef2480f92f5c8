/*
 * Ties the widgets of a page to codecs that read and write its fields. Fill runs from codec to
 * widget: it sets captions, ranges, enabling, values and the changed colour, then redraws the
 * grids. A user's edit runs the other way through Edited or a grid's Act: store, mark or redraw,
 * refill dependents, then the page's own follow-up. The flag filling_ keeps values set by a fill
 * from being taken for edits. A field that fails its bound shows a placeholder and is locked
 * against storing until a later fill succeeds, while a field unknown to the open version is
 * blanked and disabled.
 */
#include "editors/common/field_binder.h"

#include "editors/common/edit_controls.h"
#include "core/field_grids.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace zel {

namespace {

bool OnButtonFace(const QWidget* w)
{
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// The palette role that carries the mark: buttons, check boxes and group boxes are coloured
// through Window, edits, spin boxes and combo boxes through Base. MarkControl and MarkColour must
// use the same role, or the colour read back is not the one set.
QPalette::ColorRole MarkRole(const QWidget* w) { return OnButtonFace(w) ? QPalette::Window : QPalette::Base; }

} // namespace

// --- controls ----------------------------------------------------------

struct FieldBinder::BoundControl {
    // Each BoundControl lives in its own heap block, because Connect hands a reference to it to a
    // signal handler and the vector of controls still grows after that.
    ControlRow row;
    QPointer<QWidget> widget;
    // Set when the last attempted fill could not read the field. While it is set Edited stores
    // nothing, so a placeholder never reaches the image.
    bool failed = false;
    // The open version does not define the field: the binder disabled the
    // control (and enables it again once a fill finds the field).
    bool absent = false;
};

namespace {

// A button face is drawn by the widget itself from its window colour: a
// button's own background role is the button colour, which the mark does
// not change, and a radio group's buttons would cover the group's face.
void FillFace(QWidget* w)
{
    if (w->backgroundRole() != QPalette::Window) w->setBackgroundRole(QPalette::Window);
    if (!w->autoFillBackground()) w->setAutoFillBackground(true);
}

} // namespace

void FieldBinder::MarkControl(QWidget* w, bool changed)
{
    if (!w) return;
    const QPalette::ColorRole role = MarkRole(w);
    // The unmarked colour comes from the application's palette for this kind of widget, since the
    // widget's own palette may still hold the mark from before.
    const QColor colour = changed ? ChangedColor : QApplication::palette(w).color(role);
    if (role == QPalette::Window) {
        FillFace(w);
        if (auto* g = qobject_cast<TRadioGroup*>(w))
            for (int i = 0; i < g->Count(); ++i) FillFace(g->Item(i));
    }
    QPalette p = w->palette();
    // Setting a palette causes a repaint, and marks are refreshed often, so an unchanged colour
    // ends here. The face was prepared above in either case.
    if (p.color(role) == colour) return;
    p.setColor(role, colour);
    if (qobject_cast<QComboBox*>(w)) p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

QColor FieldBinder::MarkColour(const QWidget* w) { return w ? w->palette().color(MarkRole(w)) : QColor(); }

namespace {

// Gives nullptr for a codec of another kind. The functions below use the result unchecked, relying
// on the FieldBinder constructor, which stops the program when a codec does not suit its widget.
const IntCodec* AsInt(const FieldCodecPtr& c) { return dynamic_cast<const IntCodec*>(c.get()); }
const TextCodec* AsText(const FieldCodecPtr& c) { return dynamic_cast<const TextCodec*>(c.get()); }

// Puts a value into a control without running its edit handler.
void SetControlValue(QWidget* w, const FieldCodecPtr& codec)
{
    // QSpinBox emits valueChanged for a setValue from code as well, so without the block a fill
    // could come back as a user's edit.
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString text = AsText(codec)->Read();
        // A masked edit keeps what is typed between fills: setting the same
        // value again would move its cursor.
        if (EditValue(e) != text) e->setText(text);
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->setChecked(AsInt(codec)->Read() != 0);
    } else if (auto* g = qobject_cast<TRadioGroup*>(w)) {
        g->SetItemIndex(AsInt(codec)->Read());
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(AsInt(codec)->Read());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(AsInt(codec)->Read());
    }
}

// A control whose field the open version does not have: blank.
void SetAbsent(QWidget* w)
{
    // An absent field leaves an edit empty and a radio group or combo box without a selection
    // (-1), whereas SetPlaceholder writes the placeholder text into an edit to show that reading
    // failed.
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
    else if (auto* g = qobject_cast<TRadioGroup*>(w)) g->SetItemIndex(-1);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
}

void SetPlaceholder(QWidget* w)
{
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(kFieldPlaceholder);
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
    else if (auto* g = qobject_cast<TRadioGroup*>(w)) g->SetItemIndex(-1);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
}

} // namespace

// --- grids -------------------------------------------------------------

class FieldBinder::BoundGrid : public QObject, public StringGridHandler {
public:
    BoundGrid(TStringGrid* g, GridRows decl, QListWidget* list, std::function<void(const QString&)> refill)
        : g_(g), decl_(std::move(decl)), list_(list), refill_(std::move(refill))
    {
        g_->SetHandler(this);
        if (list) {
            list->hide();
            list->installEventFilter(this);
            connect(list, &QListWidget::itemDoubleClicked, this, [this] { AcceptPick(); });
        }
    }
    ~BoundGrid() override
    {
        // The handler is cleared only if it is still this object: another binder may have taken
        // the grid over in the meantime, and its handler must stay.
        if (g_ && g_->Handler() == this) g_->SetHandler(nullptr);
    }

    TStringGrid* Widget() const { return g_; }
    const QString& Name() const { return decl_.grid; }

    // The first range that holds the cell answers for keys, edits and hints, but Refresh draws the
    // ranges in order, so of two overlapping ranges the last would be seen. The bounds are
    // inclusive at both ends. The pointer leads into decl_ and is valid as long as its ranges are
    // not changed.
    const CellCodec* CodecOf(int col, int row) const
    {
        for (const GridRange& r : decl_.ranges)
            if (col >= r.col0 && col <= r.col1 && row >= r.row0 && row <= r.row1) return &r.codec;
        return nullptr;
    }

    // Every declared cell from the image; returns the number of failed bounds.
    // The cell whose editor is open is left alone (a change of its text
    // would reset what is being typed); it is drawn again when the editor
    // closes.
    int Refresh()
    {
        if (!g_) return 0;
        const GridCell skip = editing_;
        int failures = 0;
        const QPalette& pal = g_->palette();
        for (const GridRange& range : decl_.ranges) {
            for (int row = range.row0; row <= range.row1; ++row) {
                for (int col = range.col0; col <= range.col1; ++col) {
                    const GridCell cell{col, row};
                    // With no editor open, skip is {-1, -1} and matches no cell of the grid. A
                    // range may reach beyond the grid's present size; those cells are passed over.
                    if (cell == skip || !g_->Contains(col, row)) continue;
                    if (!RefreshCell(range.codec, cell, pal)) ++failures;
                }
            }
        }
        g_->viewport()->update();
        return failures;
    }

    // The columns as wide as their texts: what the cells show, the lines
    // of their pick lists and the longest their rows say they can show.
    void FitColumns()
    {
        if (!g_) return;
        std::vector<int> longest(size_t(g_->ColCount()), 0);
        const QFontMetrics fm(g_->font());
        const auto widen = [&](int col, int width) { longest[size_t(col)] = std::max(longest[size_t(col)], width); };
        for (const GridRange& range : decl_.ranges) {
            for (int col = range.col0; col <= range.col1 && col < g_->ColCount(); ++col) {
                // Only the first row of a range is asked, so its pick list and extent have to
                // speak for all the rows below it.
                const GridCell cell{col, range.row0};
                try {
                    if (range.codec.pickItems)
                        for (const QString& line : range.codec.pickItems(cell)) widen(col, TStringGrid::DrawnTextWidth(fm, line));
                    if (!range.codec.extent) continue;
                    const CellExtent e = range.codec.extent(cell);
                    for (const QString& text : e.texts) widen(col, TStringGrid::DrawnTextWidth(fm, text) + e.beside);
                    int letter = 0;
                    for (QChar ch : e.alphabet) letter = std::max(letter, fm.horizontalAdvance(ch));
                    // Room for the longest text possible: with a widest letter of 8 pixels, a
                    // length of 16 and 4 pixels beside it, the column gets at least 8 * 16 + 4 =
                    // 132 pixels.
                    if (e.length > 0) widen(col, letter * e.length + e.beside);
                } catch (const RangeError&) {
                    // The cells say so when they are filled.
                }
            }
        }
        g_->FitColumnsToTexts(std::move(longest));
    }

    void EnsureCurrentCell()
    {
        if (!g_) return;
        // A current cell that can still be selected is kept, so a refill does not move the user's
        // place. Otherwise the first selectable cell is taken, row by row, after the fixed rows
        // and columns.
        if (g_->Contains(g_->Col(), g_->Row()) && CanSelectCell(g_->Col(), g_->Row())) return;
        for (int row = g_->FixedRows(); row < g_->RowCount(); ++row)
            for (int col = g_->FixedCols(); col < g_->ColCount(); ++col)
                if (g_->SelectCell(col, row)) return;
    }

    // StringGridHandler
    bool CanSelectCell(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        // Without a usable rule every cell the version defines can be selected. A failed cell can
        // be selected too, but CanEditCell refuses it.
        return c && !Absent(col, row) && (!c->usable || c->usable({col, row}));
    }
    bool CanEditCell(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        return c && c->kind == CellKind::Value && c->store && CanSelectCell(col, row) && !Failed(col, row);
    }
    KeyRule CellEditKeys(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        if (!c || !c->key) return {};
        // The rule takes copies of the key function and the cell, so it does not depend on the
        // codec pointer after this call.
        return [key = c->key, cell = GridCell{col, row}](QChar k) { return key(cell, k); };
    }
    TextChars CellEditChars(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        return c && c->chars ? c->chars({col, row}) : TextChars();
    }
    QString CellEditMask(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        return c && c->editMask ? c->editMask({col, row}) : QString();
    }
    QString CellEditText(int col, int row) override
    {
        // Asking for the edit text marks the cell as being edited, and Refresh leaves it alone
        // until EditorClosed resets the mark. A new caller that only wants the text would freeze
        // the cell's display.
        editing_ = {col, row};
        const CellCodec* c = CodecOf(col, row);
        const QString text = g_->Cells(col, row);
        return c && c->editText ? c->editText({col, row}, text) : text;
    }
    bool AcceptsEditText(int col, int row, const QString& value) override
    {
        const CellCodec* c = CodecOf(col, row);
        try {
            return !c || !c->accepts || c->accepts({col, row}, value);
        } catch (const RangeError&) {
            // A value that cannot be checked is refused without a message box.
            return false;
        }
    }
    void CellEdited(int col, int row, const QString& value) override
    {
        const CellCodec* c = CodecOf(col, row);
        if (!c || !c->store || Failed(col, row)) return;
        Act({col, row}, [&] { c->store({col, row}, value); });
    }
    void EditorClosed(int, int) override
    {
        editing_ = {-1, -1};
        Refresh();
    }
    // Returns true when the key is used up. The typed rule goes first: it may turn a key into a
    // whole new cell text, and an empty result passes the key on to the toggle of a Bit cell.
    bool CellKey(int col, int row, QChar key) override
    {
        const CellCodec* c = CodecOf(col, row);
        if (!c) return false;
        if (c->typed && c->setText && CanSelectCell(col, row) && !Failed(col, row)) {
            std::optional<QString> text;
            try {
                text = c->typed({col, row}, key, g_->Cells(col, row));
            } catch (const RangeError&) {
                ShowRangeError();
                return true;
            }
            if (text) {
                Act({col, row}, [&] { c->setText({col, row}, *text); });
                return true;
            }
        }
        if (c->kind != CellKind::Bit || key != u' ') return false;
        // A blank on a Bit cell is used up even when the cell may not be toggled, so it does not
        // go on to another use.
        if (c->toggle && CanSelectCell(col, row) && !Failed(col, row)) Act({col, row}, [&] { c->toggle({col, row}); });
        return true;
    }
    bool KeyLeavesEditor(int col, int row, QChar key) override
    {
        const CellCodec* c = CodecOf(col, row);
        if (!c || !c->typed || !c->setText || Failed(col, row)) return false;
        try {
            // Asks the same typed rule as CellKey but stores nothing. A bound failure counts as
            // "stay in the editor" and shows no box here.
            return c->typed({col, row}, key, g_->Cells(col, row)).has_value();
        } catch (const RangeError&) {
            return false;
        }
    }
    // A double click acts as a typed blank: it toggles a Bit cell, and a cell with a typed rule
    // gets the blank as its key first.
    bool CellDoubleClicked(int col, int row) override { return CellKey(col, row, u' '); }
    void PickListRequested(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        QListWidget* list = List();
        if (!list || !c || !c->pickItems || !c->pickStore || !CanSelectCell(col, row) || Failed(col, row)) return;
        const QStringList items = c->pickItems({col, row});
        if (items.isEmpty()) return; // an empty list is not shown
        g_->SelectCell(col, row);
        int index = 0;
        try {
            index = c->pickIndex ? c->pickIndex({col, row}, g_->Cells(col, row))
                                 : int(NumberValue(g_->Cells(col, row)));
        } catch (const RangeError&) {
            index = 0;
        }
        list->clear();
        list->addItems(items);
        int itemHeight = list->sizeHintForRow(0);
        if (itemHeight <= 0) itemHeight = list->fontMetrics().height();
        // Remembered because the choice comes later, by Enter or a double click in the list, when
        // the grid's current cell is no longer consulted.
        pickCell_ = {col, row};
        ShowPickList(list, g_->CellRect(col, row), g_, itemHeight * int(items.size()),
                     std::clamp(index, 0, int(items.size()) - 1));
    }
    void HeadingDoubleClicked(int col) override
    {
        for (int row = g_->FixedRows(); row < g_->RowCount(); ++row)
            if (const CellCodec* c = CodecOf(col, row); c && c->kind == CellKind::Value) {
                // One Value cell is enough, as the fit is for the whole column; columns without
                // one keep their width.
                FitColumnWidth(g_, col);
                return;
            }
    }
    QString CellHint(int col, int row) override
    {
        const CellCodec* c = CodecOf(col, row);
        if (!c || !c->hint) return {};
        try {
            return c->hint({col, row});
        } catch (const RangeError&) {
            return {};
        }
    }

    // Pick list box.
    bool PickListOpen() const
    {
        const QListWidget* list = List();
        return list && list->isVisible();
    }
    void AcceptPick()
    {
        if (!PickListOpen()) return;
        const CellCodec* c = CodecOf(pickCell_.col, pickCell_.row);
        const int index = List()->currentRow();
        if (c && c->pickStore && index >= 0) Act(pickCell_, [&] { c->pickStore(pickCell_, index); });
        ClosePick();
    }
    void ClosePick()
    {
        QListWidget* list = List();
        // Hiding the list or showing an error box can take its focus, and FocusOut calls this
        // again; the second call finds the list hidden and does nothing.
        if (!list || !list->isVisible()) return;
        list->hide();
        if (g_) g_->setFocus();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list's own events only, and none while it is being destroyed
        // (its QWidget part sends them when the QListWidget is gone).
        if (watched != list_.data() || !List()) return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                AcceptPick();
                return true;
            }
            if (key == Qt::Key_Escape) {
                ClosePick();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the list drops the choice: only Enter and a double click store it.
            ClosePick();
        }
        return false;
    }

private:
    bool Failed(int col, int row) const { return failed_.count({col, row}) > 0; }
    bool Absent(int col, int row) const { return absent_.count({col, row}) > 0; }

    // One user action on a cell: the store, the cells again, the page's own
    // behaviour. A failed bound ends it with the error box.
    template <typename F>
    void Act(GridCell cell, F&& store)
    {
        // A store that fails ends the action before anything is redrawn or refilled. After a
        // successful one the order matters: cells first, then dependent controls, then the page's
        // follow-up, which thus finds the display up to date. An error in the follow-up is
        // reported, but the stored value stands.
        try {
            store();
        } catch (const RangeError&) {
            ShowRangeError();
            return;
        }
        Refresh();
        if (refill_)
            for (const QString& control : decl_.refills) refill_(control);
        if (decl_.after) {
            try {
                decl_.after(cell);
            } catch (const RangeError&) {
                ShowRangeError();
            }
        }
    }

    // Reads the cell through its codec, then draws it, and returns false only for a failed bound.
    // An absent field returns true, so Fill does not count it as a failure. Both sets are updated
    // on each call, so a cell becomes usable again as soon as its field can be read.
    bool RefreshCell(const CellCodec& c, GridCell cell, const QPalette& pal)
    {
        QString text, shown;
        bool changed = false, greyed = false, dimmed = false, bold = false;
        CellShade shade;
        bool ok = true, absent = false;
        QColor textColour;
        try {
            // A greyed cell shows no text: a field behind it that the
            // version does not have (or that fails its bound) is no fault.
            greyed = c.greyed && c.greyed(cell);
            try {
                text = c.text ? c.text(cell) : QString();
                shown = c.display ? c.display(cell) : text;
                changed = c.changed && c.changed(cell);
            } catch (const RangeError&) {
                // Only a greyed cell swallows the error; for others it goes on to the outer
                // handlers, which tell an absent field from a failed one.
                if (!greyed) throw;
                text = shown = QString();
                changed = false;
            }
            dimmed = c.dimmed && c.dimmed(cell);
            bold = c.bold && c.bold(cell);
            if (c.shade) shade = c.shade(cell);
            if (c.textColour) textColour = c.textColour(cell);
        } catch (const UndefinedFieldError&) {
            // The version has no such field: the cell is shown blank and
            // grey, and is neither selected nor edited.
            text = shown = QString();
            changed = dimmed = bold = false;
            greyed = absent = true;
            shade = {};
            textColour = QColor();
        } catch (const RangeError&) {
            text = shown = kFieldPlaceholder;
            changed = greyed = dimmed = bold = false;
            shade = {};
            textColour = QColor();
            ok = false;
        }
        if (ok) failed_.erase({cell.col, cell.row});
        else failed_.insert({cell.col, cell.row});
        if (absent) absent_.insert({cell.col, cell.row});
        else absent_.erase({cell.col, cell.row});
        if (g_->IsFixed(cell.col, cell.row)) {
            // Headings keep their own look; a greyed one is a bar without text.
            if (greyed) text = shown = QString();
            g_->SetCells(cell.col, cell.row, text);
            g_->SetShownText(cell.col, cell.row, shown);
            return ok;
        }
        g_->SetCells(cell.col, cell.row, text);
        g_->SetShownText(cell.col, cell.row, shown);
        QColor background;
        // The first match wins: greyed, then changed, then the page's shade, then the plain base.
        // A changed cell thus hides its shade, and a greyed one never shows the mark.
        if (greyed) background = pal.color(QPalette::Button);
        else if (changed) background = ChangedColor;
        else if (shade.kind == CellShade::ButtonFace) background = pal.color(QPalette::Button);
        else if (shade.kind == CellShade::ButtonHighlight) background = pal.color(QPalette::Light);
        else if (shade.kind == CellShade::Colour) background = shade.colour;
        else background = pal.color(QPalette::Base);
        g_->SetCellColor(cell.col, cell.row, background);
        // A greyed cell's text gets the same colour as its background and so cannot be seen, while
        // a dimmed one stands in pale letters on its own background.
        g_->SetCellTextColor(cell.col, cell.row, greyed || dimmed ? pal.color(QPalette::Button)
                                                 : textColour.isValid() ? textColour
                                                                        : pal.color(QPalette::Text));
        g_->SetCellBold(cell.col, cell.row, bold);
        return ok;
    }

    QPointer<TStringGrid> g_;
    GridRows decl_;
    // The pick list, held as a plain object: a list being destroyed is no
    // QListWidget any more, and List() then gives none.
    QListWidget* List() const { return qobject_cast<QListWidget*>(list_.data()); }
    QPointer<QObject> list_;
    std::function<void(const QString&)> refill_; // fills a control of the binder again
    GridCell pickCell_{-1, -1};
    GridCell editing_{-1, -1};
    // Cells whose last reading failed its bound; edits, toggles and picks on them are refused.
    std::set<std::pair<int, int>> failed_;
    std::set<std::pair<int, int>> absent_; // fields the open version does not define
};

// --- FieldBinder -------------------------------------------------------

FieldBinder::FieldBinder(QWidget* page, std::vector<ControlRow> rows, std::vector<GridRows> grids)
    : QObject(page), page_(page)
{
    for (ControlRow& r : rows) {
        auto b = std::make_unique<BoundControl>();
        b->widget = page->findChild<QWidget*>(r.control);
        // A row naming no control, or a codec of the wrong kind, is a slip
        // in a page's declaration: stop at once rather than show a page
        // that stores nothing.
        if (!b->widget) qFatal("FieldBinder: no control %s", qPrintable(r.control));
        const bool text = qobject_cast<QLineEdit*>(b->widget.data()) != nullptr;
        // An edit needs a TextCodec and every other widget an IntCodec, whatever its kind. The
        // name is still read from r here, so the move into the row has to come after this check.
        if (text ? AsText(r.codec) == nullptr : AsInt(r.codec) == nullptr)
            qFatal("FieldBinder: the codec does not suit %s", qPrintable(r.control));
        b->row = std::move(r);
        if (b->row.flags & kRefillOnExit) b->widget->installEventFilter(this);
        Connect(*b);
        controls_.push_back(std::move(b));
    }
    // Checked after all controls exist, since a row may refill one declared further down. Grids
    // are looked up in the declarations because grids_ is still empty. A grid's own refills,
    // checked below, may name controls only.
    for (const auto& b : controls_)
        for (const QString& other : b->row.refills)
            if (!Control(other) && std::none_of(grids.begin(), grids.end(), [&](const GridRows& g) { return g.grid == other; }))
                qFatal("FieldBinder: %s refills %s, which has no row", qPrintable(b->row.control), qPrintable(other));
    for (GridRows& g : grids) {
        auto* grid = page->findChild<TStringGrid*>(g.grid);
        if (!grid) qFatal("FieldBinder: no grid %s", qPrintable(g.grid));
        QListWidget* list = g.pickList.isEmpty() ? nullptr : page->findChild<QListWidget*>(g.pickList);
        if (!g.pickList.isEmpty() && !list) qFatal("FieldBinder: no pick list %s", qPrintable(g.pickList));
        for (const QString& other : g.refills)
            if (!Control(other)) qFatal("FieldBinder: %s refills %s, which has no row", qPrintable(g.grid), qPrintable(other));
        grids_.push_back(std::make_unique<BoundGrid>(grid, std::move(g), list, [this](const QString& c) { FillControl(c); }));
    }
}

// Defined here, where BoundControl and BoundGrid are complete types, as the unique_ptr members
// need them to be.
FieldBinder::~FieldBinder() = default;

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (auto& b : controls_)
            if (b->widget == watched && (b->row.flags & kRefillOnExit) && !b->failed) {
                // On leaving the control its value is read back, so it shows what the codec made
                // of the typed text. Failures are neither counted nor reported, and a control that
                // has already failed keeps its placeholder.
                filling_ = true;
                FillOne(*b, nullptr);
                filling_ = false;
            }
    }
    return QObject::eventFilter(watched, event);
}

void FieldBinder::Connect(BoundControl& b)
{
    QWidget* w = b.widget;
    auto edited = [this, &b] { Edited(b); };
    if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textEdited, this, edited);
    else if (auto* c = qobject_cast<QCheckBox*>(w)) connect(c, &QCheckBox::clicked, this, edited);
    else if (auto* g = qobject_cast<TRadioGroup*>(w)) connect(g, &TRadioGroup::Clicked, this, edited);
    else if (auto* s = qobject_cast<QSpinBox*>(w)) connect(s, &QSpinBox::valueChanged, this, edited);
    else if (auto* cb = qobject_cast<QComboBox*>(w)) connect(cb, &QComboBox::activated, this, edited);
}

void FieldBinder::StoreValue(BoundControl& b)
{
    QWidget* w = b.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) AsText(b.row.codec)->Write(EditValue(e));
    else if (auto* c = qobject_cast<QCheckBox*>(w)) AsInt(b.row.codec)->Write(c->isChecked() ? 1 : 0);
    else if (auto* g = qobject_cast<TRadioGroup*>(w)) AsInt(b.row.codec)->Write(g->ItemIndex());
    else if (auto* s = qobject_cast<QSpinBox*>(w)) AsInt(b.row.codec)->Write(s->value());
    else if (auto* cb = qobject_cast<QComboBox*>(w)) AsInt(b.row.codec)->Write(cb->currentIndex());
}

void FieldBinder::Edited(BoundControl& b)
{
    // Nothing is stored during a fill, from a placeholder, or for a codec whose field is not
    // present.
    if (filling_ || !b.widget || b.failed || !b.row.codec->Present()) return;
    try {
        StoreValue(b);
        if (!(b.row.flags & kNoMark)) MarkControl(b.widget, b.row.codec->Changed());
        // A name is tried as a control first and as a grid second; the constructor has made sure
        // it is one of them. A RangeError in the store skips the mark, the refills and the
        // follow-up, and leaves the typed text in place.
        for (const QString& other : b.row.refills) {
            if (Control(other)) FillControl(other);
            else RefreshGrid(other);
        }
        if (b.row.after) b.row.after();
    } catch (const RangeError&) {
        ShowRangeError();
    }
}

// The order is caption, range, enabling, value, mark, and each step relies on the ones before it.
// `failures` may be nullptr when the caller does not count. A caption that fails is counted, but
// the value is still filled.
void FieldBinder::FillOne(BoundControl& b, int* failures)
{
    QWidget* w = b.widget;
    if (!w) return;
    if (b.row.caption) {
        try {
            const QString caption = b.row.caption();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(caption);
            else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(caption);
            else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(caption);
        } catch (const RangeError&) {
            if (failures) ++*failures;
        }
    }
    if (b.row.range)
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            const auto [min, max] = b.row.range();
            // The range comes before the value because a spin box clamps: 40 set under an old
            // range of 0..20 would show 20. Narrowing the range can itself change the value, so
            // the signal is blocked.
            const QSignalBlocker block(spin);
            spin->setRange(min, max);
        }
    if (b.row.enabled && (b.row.flags & kGateGreys)) b.row.enabled() ? EnableControl(w) : DisableControl(w);
    else if (b.row.enabled) w->setEnabled(b.row.enabled());
    else if (b.absent) w->setEnabled(true);
    b.absent = false;
    // A disabled control keeps what it showed, and its field is not read, unless its row asks for
    // the fill.
    if (!w->isEnabled() && !(b.row.flags & kFillDisabled)) return;
    if (!b.row.codec->Present()) return;
    try {
        SetControlValue(w, b.row.codec);
        // Writes back what the control made of the value: a field of 40 in a spin box limited to
        // 20 becomes 20. It comes before the mark, so the mark takes this change into account.
        if (b.row.flags & kFillStores) StoreValue(b);
        b.failed = false;
        if (!(b.row.flags & kNoMark)) MarkControl(w, b.row.codec->Changed());
    } catch (const UndefinedFieldError&) {
        // The version has no such field: the control is shown absent.
        b.failed = true;
        // Remembers whether the binder did the disabling. A control that was disabled already must
        // not be enabled by the next fill.
        b.absent = w->isEnabled();
        w->setEnabled(false);
        SetAbsent(w);
        if (!(b.row.flags & kNoMark)) MarkControl(w, false);
    } catch (const RangeError&) {
        b.failed = true;
        SetPlaceholder(w);
        if (!(b.row.flags & kNoMark)) MarkControl(w, false);
        if (failures) ++*failures;
    }
}

void FieldBinder::Fill()
{
    filling_ = true;
    int failures = 0;
    for (auto& b : controls_) FillOne(*b, &failures);
    for (auto& g : grids_) {
        // An open pick list belongs to the values before this fill. After it, Refresh must run
        // first: EnsureCurrentCell depends on the absent cells it finds, and the columns are
        // fitted to the texts it has set.
        g->ClosePick();
        failures += g->Refresh();
        g->FitColumns();
        g->EnsureCurrentCell();
    }
    filling_ = false;
    fillFailures_ = failures;
    // One box for the whole fill, however many fields failed, and shown after filling_ is reset.
    if (failures > 0) ShowRangeError();
}

// Fills every row bound to this control name and ignores an unknown one. Failures show as
// placeholders, without a count or a box.
void FieldBinder::FillControl(const QString& control)
{
    filling_ = true;
    for (auto& b : controls_)
        if (b->row.control == control) FillOne(*b, nullptr);
    filling_ = false;
}

// Renews the marks of the controls but not their values, so a text being typed is left alone; grid
// cells are read again in full. A control whose comparison fails keeps its present mark.
void FieldBinder::Refresh()
{
    for (auto& b : controls_) {
        if (!b->widget || b->failed || (b->row.flags & kNoMark) || !b->row.codec->Present()) continue;
        try {
            MarkControl(b->widget, b->row.codec->Changed());
        } catch (const RangeError&) {
        }
    }
    for (auto& g : grids_) g->Refresh();
}

void FieldBinder::RefreshGrid(const QString& grid)
{
    for (auto& g : grids_)
        if (g->Name() == grid) g->Refresh();
}

// For a page whose texts have changed outside a fill: the cells are not read again, so RefreshGrid
// comes first when their contents are new.
void FieldBinder::FitGridColumns(const QString& grid)
{
    for (auto& g : grids_)
        if (g->Name() == grid) g->FitColumns();
}

TStringGrid* FieldBinder::Grid(const QString& name) const
{
    for (const auto& g : grids_)
        if (g->Name() == name) return g->Widget();
    return nullptr;
}

QWidget* FieldBinder::Control(const QString& name) const
{
    // Also gives nullptr for a known row whose widget has been destroyed, as the row holds it by
    // QPointer.
    for (const auto& b : controls_)
        if (b->row.control == name) return b->widget;
    return nullptr;
}

} // namespace zel
