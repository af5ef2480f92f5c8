/*
 * Holds one printable section in four table widgets, shows it as a preview and turns it into paper
 * output. A section enters through FillSection or CopyGridForPrint, and FormShow then fits and
 * stacks the tables on screen. GridData takes a plain copy of texts, widths, visibility and block
 * headings, which PrintGridSetInto lays out on the device. Either PrintGridsTo runs a whole job of
 * its own, or the two section methods paint into a job the caller has started. The widgets
 * themselves are the store between filling and printing, so whatever changes them changes the
 * printout.
 */
#include "core/grid_printout.h"

#include "core/command_rights.h"
#include "core/edition.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "platform/print_dialogs.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

// Neither the constructor nor the destructor sets this pointer; it stays null until the creator of
// the form assigns it.
TFormDrukSG* FormDrukSG = nullptr;

namespace {

constexpr int kDefaultColumns = 15;
constexpr int kDefaultRows = 5;
constexpr int kDefaultColWidth = 30;
// FormShow gives every row this height too, so it is more than a starting value.
constexpr int kDefaultRowHeight = 18;

// SGDrawCell: every cell is filled in the window colour and its text is
// written in the window-text colour 1 pixel right of and 2 pixels below the
// cell's corner, with no fixed-cell or selection look.
class PrintCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its cells with one painter, so the pen and font set here must not carry
        // over to the next cell.
        p->save();
        p->fillRect(option.rect, option.palette.color(QPalette::Base));
        p->setPen(option.palette.color(QPalette::Text));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

QTableWidget* MakePrintGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(kDefaultRows, kDefaultColumns, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    // Qt raises a programmatic width or height to the section minimum. With the style's own
    // minimum, the narrow columns FormShow computes (down to 3 pixels) would come out wider than
    // its sums assume.
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    g->verticalHeader()->setMinimumSectionSize(0);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setShowGrid(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->setWordWrap(false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    f.setBold(true);
    g->setFont(f);
    // The view does not take ownership of a delegate; having the grid as parent is what deletes
    // it.
    g->setItemDelegate(new PrintCellDelegate(g));
    return g;
}

QString CellText(const QTableWidget* g, int r, int c)
{
    // A cell nobody has written to has no item and reads as empty text.
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

// A grid counts as visible unless it was hidden on purpose (the form itself
// may not be showing).
bool GridVisible(const QWidget* g)
{
    // Both flags are needed: a child widget not yet shown is already marked hidden, and only the
    // explicit flag tells that from a setVisible(false). isVisible() would not do, since it is
    // false for every grid while the form is closed, and printing without showing the form would
    // find no grid.
    return !(g->testAttribute(Qt::WA_WState_ExplicitShowHide) && g->testAttribute(Qt::WA_WState_Hidden));
}

// Width of a column for the printout; a hidden column counts as 0.
int ColumnWidth(const QTableWidget* g, int c)
{
    return g->isColumnHidden(c) ? 0 : g->columnWidth(c);
}

PrinterSetupHook& SetupHook()
{
    static PrinterSetupHook hook;
    return hook;
}

PrintPreviewHook& PreviewHook()
{
    static PrintPreviewHook hook;
    return hook;
}

} // namespace

QPrinter* ProgramPrinter()
{
    // Made once and then shared, so settings chosen for one printout are still there for the next.
    // The resolution gives the layout's pixel constants their size on paper: a margin of 120
    // pixels is 120 / 600 = 0.2 inch.
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setResolution(600);
        return p;
    }();
    return printer;
}

void SetPrinterSetupHook(PrinterSetupHook hook) { SetupHook() = std::move(hook); }
void SetPrintPreviewHook(PrintPreviewHook hook) { PreviewHook() = std::move(hook); }

bool RunPrinterSetup(QPrinter* printer, QWidget* parent, const QString& jobTitle)
{
    // An empty hook counts as false, so setting an empty function brings the real dialog back.
    if (SetupHook())
        return SetupHook()(printer);
    return ExecPrintDialog(printer, jobTitle, parent);
}

bool RunPrintPreview(QPrinter* printer, const std::function<void(QPrinter*)>& paint, QWidget* parent,
                     const QString& jobTitle)
{
    if (PreviewHook())
        return PreviewHook()(printer, paint);
    return ExecPrintPreview(printer, jobTitle, paint, parent);
}

TFormDrukSG::TFormDrukSG(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDrukSG"));
    setWindowTitle(QStringLiteral("FormDrukSG"));
    resize(615, 593);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The box keeps the size FormShow gives it, and the scroll area scrolls over it instead of
    // stretching it.
    ScrollBox1->setWidgetResizable(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it together with the grids.
    gridBox_ = new QWidget;
    SG = MakePrintGrid(gridBox_, "SG");
    SGA = MakePrintGrid(gridBox_, "SGA");
    SGB = MakePrintGrid(gridBox_, "SGB");
    SGC = MakePrintGrid(gridBox_, "SGC");
    ScrollBox1->setWidget(gridBox_);
    layout->addWidget(ScrollBox1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    BitBtn1 = new QPushButton(LoadStr(65053), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(LoadStr(65054), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    Panel1Resize();
}

// Writes under the same key the constructor reads; the child widgets still exist while this body
// runs.
TFormDrukSG::~TFormDrukSG() { SavePlacement(*this, RegistryKey + QStringLiteral("\\pos")); }

void TFormDrukSG::ClearPrintGrids()
{
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    for (QTableWidget* g : Grids())
        for (int c = 0; c < g->columnCount(); ++c)
            for (int r = 0; r < g->rowCount(); ++r)
                if (QTableWidgetItem* it = g->item(r, c))
                    it->setText(QString());
    // Headings refer to rows by number, so they mean nothing once the contents they were made for
    // are gone.
    for (auto& headings : blockHeadings_)
        headings.clear();
}

// A null source or target leaves everything as it is. Being static, this cannot reach
// blockHeadings_: headings of an earlier section stay until ClearPrintGrids drops them. Whether
// the source grid itself is hidden is not copied either.
void TFormDrukSG::CopyGridForPrint(const QTableWidget* source, QTableWidget* printGrid)
{
    if (!source || !printGrid)
        return;
    printGrid->setColumnCount(source->columnCount());
    printGrid->setRowCount(source->rowCount());
    for (int c = 0; c < source->columnCount(); ++c) {
        const int w = ColumnWidth(source, c);
        printGrid->setColumnHidden(c, w < 1);
        printGrid->setColumnWidth(c, w);
        // setItem takes ownership of the new item and deletes the one it replaces.
        for (int r = 0; r < source->rowCount(); ++r)
            printGrid->setItem(r, c, new QTableWidgetItem(CellText(source, r, c)));
    }
}

void TFormDrukSG::FillSection(const PrintSectionData& section)
{
    ClearPrintGrids();
    setWindowTitle(section.caption);
    PrintTitle = section.title;
    PrintHeaderLine = section.headerLine;
    PrintNotes.clear();
    const auto grids = Grids();
    // The index pairs the section's grids, the widgets and blockHeadings_, so all three must keep
    // the order SG, SGA, SGB, SGC.
    for (size_t i = 0; i < grids.size(); ++i) {
        QTableWidget* g = grids[i];
        const PrintGrid& p = section.grids[i];
        g->setColumnCount(p.ColCount());
        g->setRowCount(p.RowCount());
        for (int c = 0; c < p.ColCount(); ++c) {
            const int w = p.colWidths[size_t(c)];
            g->setColumnHidden(c, w < 1);
            g->setColumnWidth(c, w);
            for (int r = 0; r < p.RowCount(); ++r) {
                if (QTableWidgetItem* it = g->item(r, c)) it->setText(p.Cell(c, r));
                else g->setItem(r, c, new QTableWidgetItem(p.Cell(c, r)));
            }
        }
        // SG is shown whatever the section says. For the others, setVisible leaves the explicit
        // mark that GridVisible looks for, so a grid switched off here is also left out of the
        // printout.
        g->setVisible(g == SG || p.visible);
        blockHeadings_[i] = p.blockHeadings;
    }
}

// Runs on every show, so a section filled in while the form was closed gets its sizes here. Every
// grid takes SG's font, the one the texts are measured in. The fitted widths replace those of the
// section, and GridData reads them from then on.
void TFormDrukSG::FormShow()
{
    BitBtn1->setEnabled(UserMayRun(UserCommand::Print));
    const QFont font = SG->font();
    const QFontMetrics fm(font);
    int y = 0;
    for (QTableWidget* g : Grids()) {
        g->setFont(font);
        const bool sized = g == SG || GridVisible(g);
        if (!sized)
            continue;
        // 3 pixels for the frame, then each shown column's width plus 1 for its grid line: columns
        // of 40 and 25 give 3 + 41 + 26 = 70. The extra space measured after each text keeps it
        // off the line, and the minimum of 3 keeps an empty column from falling below 1, which
        // would mean hidden.
        int width = 3;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (ColumnWidth(g, c) < 1)
                continue;
            int w = 3;
            for (int r = 0; r < g->rowCount(); ++r)
                w = std::max(w, fm.horizontalAdvance(CellText(g, r, c) + QLatin1Char(' ')));
            g->setColumnWidth(c, w);
            width += w + 1;
        }
        for (int r = 0; r < g->rowCount(); ++r)
            g->setRowHeight(r, kDefaultRowHeight);
        // Five rows give 19 * 5 + 3 = 98, and the next grid starts at y = 98. Skipped grids take
        // up no height.
        const int height = (kDefaultRowHeight + 1) * g->rowCount() + 3;
        g->setGeometry(0, y, width, height);
        y += height;
    }
    int boxWidth = 0;
    for (QTableWidget* g : Grids())
        if (GridVisible(g))
            boxWidth = std::max(boxWidth, g->geometry().right() + 1);
    gridBox_->resize(std::max(boxWidth, 1), std::max(y, 1));
}

void TFormDrukSG::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void TFormDrukSG::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Panel1Resize();
}

void TFormDrukSG::Panel1Resize()
{
    // Places the buttons from the right edge: at a width of 615, BitBtn2 covers 525 to 600 and
    // BitBtn1 445 to 520, leaving 5 pixels between them and 15 at the edge.
    const int w = Panel1->width();
    BitBtn2->setGeometry(w - 90, 8, 75, 25);
    BitBtn1->setGeometry(w - 170, 8, 75, 25);
}

void TFormDrukSG::BitBtn1Click()
{
    // Asked again at the click, because the button's enabled state dates from the last FormShow.
    if (!CheckUserMayRun(UserCommand::Print)) return;
    QPrinter* printer = ProgramPrinter();
    printer->setDocName(PrintHeaderLine);
    // The preview's answer is not used: the form closes with accept() whether or not anything was
    // printed. PrintGridsTo reports its own failures to the user.
    RunPrintPreview(printer, [this](QPrinter* p) { PrintGridsTo(p); }, this, PrintHeaderLine);
    accept();
}

// The result shares nothing with the widgets. Hidden columns get width 0, which is how PrintGrid
// marks them, and rows are stored row first, then column.
PrintGridSet TFormDrukSG::GridData() const
{
    PrintGridSet set;
    const auto grids = Grids();
    for (size_t i = 0; i < grids.size(); ++i) {
        const QTableWidget* g = grids[i];
        PrintGrid& out = set[i];
        out.visible = GridVisible(g);
        out.blockHeadings = blockHeadings_[i];
        out.colWidths.resize(size_t(g->columnCount()));
        for (int c = 0; c < g->columnCount(); ++c)
            out.colWidths[size_t(c)] = ColumnWidth(g, c);
        out.rows.resize(size_t(g->rowCount()));
        for (int r = 0; r < g->rowCount(); ++r) {
            out.rows[size_t(r)].resize(size_t(g->columnCount()));
            for (int c = 0; c < g->columnCount(); ++c)
                out.rows[size_t(r)][size_t(c)] = CellText(g, r, c);
        }
    }
    return set;
}

bool TFormDrukSG::PrintGrids()
{
    QPrinter* printer = ProgramPrinter();
    printer->setDocName(PrintHeaderLine);
    return PrintGridsTo(printer);
}

// Failure can show at two points, each with its own message: the device refuses the job before
// anything is laid out, or End() reports an error after all painting. Only a good End() gives
// true.
bool TFormDrukSG::PrintGridsTo(QPagedPaintDevice* device)
{
    SetPrintJobTitle(device, PrintHeaderLine);
    GridPrintJob job(device);
    if (!job.Active()) {
        ShowError(LoadStr(kPrinterRefusedText));
        return false;
    }
    PrintGridSetInto(job, GridData(), PrintHeaderLine, PrintTitle, GridPrintStyle::Grids);
    if (!job.End()) {
        ShowError(LoadStr(kPrintFailedText));
        return false;
    }
    return true;
}

// Neither starts a page nor ends the job. Since the layout begins at the top of the current page,
// the caller must call NewPage() between sections and End() after the last. PrintHeaderLine goes
// only into the header box here; the job's title is the caller's matter.
GridPrintResult TFormDrukSG::PrintGridsSection(GridPrintJob& job)
{
    return PrintGridSetInto(job, GridData(), PrintHeaderLine, PrintTitle, GridPrintStyle::Grids);
}

GridPrintResult TFormDrukSG::PrintInfoSection(GridPrintJob& job)
{
    return PrintGridSetInto(job, GridData(), PrintHeaderLine, PrintTitle, GridPrintStyle::Info);
}

} // namespace zel
