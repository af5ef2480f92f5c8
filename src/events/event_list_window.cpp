#include "events/event_list_window.h"

#include "core/command_rights.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/panel_data_routines.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "events/event_filter_dialog.h"
#include "events/event_files.h"
#include "events/event_print_dialog.h"
#include "events/event_strings.h"
#include "events/event_texts.h"
#include "core/my_tools.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace zel {

TFormEV* FormEV = nullptr;

TFormEV* EventListWindow(QWidget* owner)
{
    if (!FormEV) FormEV = new TFormEV(owner ? owner->window() : nullptr);
    return FormEV;
}

namespace {

QColor CategoryColour(const QString& letter)
{
    if (letter == QStringLiteral("A")) return Qt::red;
    if (letter == QStringLiteral("C")) return QColor(0, 255, 0);
    if (letter == QStringLiteral("F")) return Qt::white;
    if (letter == QStringLiteral("O")) return QColor(0, 255, 255);
    if (letter == QStringLiteral("T")) return Qt::yellow;
    return QColor(192, 192, 192);
}

// SGEVDrawCell: the description in its category's colour, a line under a
// discontinuity row.
class EventCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QAbstractItemModel* m = index.model();
        const QString description = m->index(index.row(), 3).data().toString();
        if (index.column() > 0 && description.contains(DiscontinuityText())) {
            p->save();
            p->setPen(option.palette.color(QPalette::Button));
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            p->restore();
        }
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) {
            option->palette.setColor(QPalette::Text, Qt::black);
            option->backgroundBrush = option->palette.button();
        } else if (index.column() == 3) {
            option->palette.setColor(QPalette::Text, CategoryColour(EventGridLetter(index)));
        }
    }
    static QString EventGridLetter(const QModelIndex& index)
    {
        const QVariant v = index.model()->index(index.row(), 0).data(Qt::UserRole);
        return v.toString();
    }
};

} // namespace

// A window of the dialog kind, as X11 marks such a window as its owner's
// (WM_TRANSIENT_FOR) and a plain one never; with the buttons and the border
// of an ordinary window.
TFormEV::TFormEV(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormEV"));
    resize(781, 476);

    SGEV = new QTableWidget(this);
    SGEV->setObjectName(QStringLiteral("SGEV"));
    SGEV->setColumnCount(ServiceMode ? 7 : 4);
    SGEV->setRowCount(54);
    SGEV->verticalHeader()->hide();
    SGEV->verticalHeader()->setDefaultSectionSize(19);
    SGEV->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGEV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGEV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGEV->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGEV->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SGEV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGEV->setWordWrap(false);
    SGEV->setShowGrid(true);
    QFont f(QStringLiteral("Fixedsys"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(12);
    SGEV->setFont(f);
    QPalette pal = SGEV->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(192, 192, 192));
    SGEV->setPalette(pal);
    SGEV->setItemDelegate(new EventCellDelegate(SGEV));
    const int widths[7] = {45, 48, 46, 608, 64, 64, 64};
    for (int c = 0; c < SGEV->columnCount(); ++c) SGEV->setColumnWidth(c, widths[c]);
    SGEV->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column 0 (the row numbers) is the fixed column: the stored widths are
    // those of columns 1 onward.
    SGEV->setProperty("FixedCols", 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SGEV, 1);
    layout->addWidget(Panel1);

    connect(SGEV->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SGEVTopLeftChanged(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEV::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEV::BitBtn2Click);
    // A double click on a title fits the column to its widest text.
    connect(SGEV->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { FitColumnWidth(SGEV, column); });

    // The placement and the column widths are kept under the window's
    // object name, the same in every language; what was kept under the
    // caption "Zdarzenia" before is taken while nothing is kept under it.
    // They are stored each time the list hides and when it goes.
    setWindowTitle(LoadStr(evstr::kEvPlace));
    LoadGridPlacement(*this, *SGEV, RegistryKey + QStringLiteral("\\pos"), {objectName(), windowTitle()});
    {
        QWidget* form = this;
        QPointer<QTableWidget> grid = SGEV;
        KeepPlacementWith(*this, [form, grid] {
            if (grid) SaveGridPlacement(*form, *grid, RegistryKey + QStringLiteral("\\pos"), form->objectName());
        });
    }
    if (ServiceMode) {
        // The service columns hold their texts whole in the grid's font (the
        // raw bytes' column was cut after its address), also under widths
        // kept from before; they lie beyond the window's width, so the grid
        // scrolls sideways to them.
        const QFontMetrics m(SGEV->font());
        const QString widest[3] = {QStringLiteral("0000"), QStringLiteral("0000 00 00 00 00 "), QStringLiteral("W")};
        for (int c = 4; c < 7; ++c)
            SGEV->setColumnWidth(c, std::max(SGEV->columnWidth(c), m.horizontalAdvance(widest[c - 4]) + 8));
        SGEV->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    EventListCaption = LoadStr(evstr::kEvAll);
    setWindowTitle(EventListCaption);
    BitBtn1->setText(LoadStr(evstr::kChoose));
    BitBtn2->setText(LoadStr(evstr::kPrint));
    // F1: the main window's topic, which describes the list's command
    // "Zdarzenia" (the list has no page of its own).
    InstallHelpKey(this, 10);
    SGEVTopLeftChanged();
}

TFormEV::~TFormEV()
{
    SaveGridPlacement(*this, *SGEV, RegistryKey + QStringLiteral("\\pos"), objectName());
    if (FormEV == this) FormEV = nullptr;
}

void TFormEV::FillRow(int row)
{
    const EventGridRow cells = EventGridCells(EventList, row, EventBuffer.data());
    const int columns = SGEV->columnCount();
    for (int c = 0; c < columns; ++c) {
        QTableWidgetItem* item = SGEV->item(row - 1, c);
        if (!item) {
            item = new QTableWidgetItem;
            SGEV->setItem(row - 1, c, item);
        }
        item->setText(cells.cells[size_t(c)]);
    }
    // Column 6 feeds the colouring even when the service columns are not shown.
    SGEV->item(row - 1, 0)->setData(Qt::UserRole, cells.cells[6]);
}

void TFormEV::SGEVTopLeftChanged()
{
    if (refreshing_) return;
    refreshing_ = true;
    const int c = int(EventList.size());
    const int rows = EventGridRowCount(c);
    if (SGEV->rowCount() != rows - 1) SGEV->setRowCount(rows - 1);
    // The visible grid rows, one partly visible row included.
    const int top = std::max(0, SGEV->rowAt(0));
    const int visible = SGEV->viewport()->height() / SGEV->verticalHeader()->defaultSectionSize() + 1;
    for (int r = top + 1; r <= top + 1 + visible && r < rows; ++r) FillRow(r);
    const QStringList titles = {QString(), LoadStr(evstr::kColDate), LoadStr(evstr::kColTime), LoadStr(evstr::kColEvents),
                                QString(), QString(), QString()};
    SGEV->setHorizontalHeaderLabels(titles.mid(0, SGEV->columnCount()));
    setWindowTitle(EventListCaption);
    refreshing_ = false;
}

void TFormEV::FormShow()
{
    // "Drukuj" follows the printouts right, as the toolbar's does.
    BitBtn2->setEnabled(UserMayRun(UserCommand::Print));
    LoadEventFile(EventFileName);
    SGEV->clearContents();
    SGEVTopLeftChanged();
}

void TFormEV::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is shown (by a command, or again after it was closed): the
    // list is loaded. A window restored from minimised keeps what it showed,
    // the filter's choice and its caption included.
    if (!e->spontaneous()) FormShow();
}

void TFormEV::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    SGEVTopLeftChanged();
}

void TFormEV::SelectedRows(int& first, int& last) const
{
    first = last = SGEV->currentRow() + 1;
    const QList<QTableWidgetSelectionRange> ranges = SGEV->selectedRanges();
    if (!ranges.isEmpty()) {
        first = ranges.front().topRow() + 1;
        last = ranges.front().bottomRow() + 1;
        for (const auto& r : ranges) {
            first = std::min(first, r.topRow() + 1);
            last = std::max(last, r.bottomRow() + 1);
        }
    }
    if (first < 1) first = last = 1;
}

int TFormEV::ExecInFront(QDialog& dialog)
{
    // The filter and the printout dialogs are the main window's: while one
    // shows it belongs to the list, so that its closing hands the list the
    // activation (and the window manager puts it back in front), not the
    // main window.
    winId();
    dialog.winId();
    QWindow* own = dialog.windowHandle();
    const QPointer<QWindow> before = own->transientParent();
    own->setTransientParent(windowHandle());
    const int result = dialog.exec();
    if (QWindow* still = dialog.windowHandle()) still->setTransientParent(before);
    if (isVisible()) {
        raise();
        activateWindow();
    }
    return result;
}

void TFormEV::BitBtn1Click()
{
    if (!FormEventSort) FormEventSort = new TFormEventSort(this);
    ExecInFront(*FormEventSort);
}

void TFormEV::BitBtn2Click()
{
    if (!CheckUserMayRun(UserCommand::Print)) return;
    if (!FormDrukuj) FormDrukuj = new TFormDrukuj(this);
    int first = 0, last = 0;
    SelectedRows(first, last);
    FormDrukuj->Prepare(first - 1, last - 1, &EventList, FileNameNoExt(DataFileName), windowTitle());
    ExecInFront(*FormDrukuj);
}

} // namespace zel
