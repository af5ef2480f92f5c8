#pragma once
// The grid printout. Permanent form: created at start-up, lives to the end.
//
// The editors' page builders fill its four print grids (SG, SGA, SGB, SGC)
// and header texts; the form shows them as a preview whose "Drukuj" prints
// them as a job of their own, or the print-section dialog prints several
// sections one after another into one job (PrintGridsSection,
// PrintInfoSection). The paper layout is in grid_print_layout.h.
#include "core/grid_print_layout.h"
#include "core/print_section.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QPrinter;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QWidget;

namespace zel {

class TFormDrukSG : public QDialog {
    Q_OBJECT
public:
    explicit TFormDrukSG(QWidget* parent = nullptr);
    ~TFormDrukSG() override;

    QScrollArea* ScrollBox1 = nullptr;
    QTableWidget* SG = nullptr;
    QTableWidget* SGA = nullptr;
    QTableWidget* SGB = nullptr;
    QTableWidget* SGC = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Drukuj"
    QPushButton* BitBtn2 = nullptr; // "Anuluj"

    // Upper line of the page header box: the data set's name.
    QString PrintTitle;
    // Lower line of the page header box; the job title of the preview's print.
    QString PrintHeaderLine;
    // Emptied by every section builder; prints nothing.
    QStringList PrintNotes;

    std::array<QTableWidget*, 4> Grids() const { return {SG, SGA, SGB, SGC}; }

    // Scrolls the preview to the top left and empties every cell of the four
    // grids (counts, widths and visibility stay; block headings go).
    void ClearPrintGrids();
    // The print grid takes the source's column and row counts, column widths
    // and cell texts.
    static void CopyGridForPrint(const QTableWidget* source, QTableWidget* printGrid);
    // The section a page builder made: ClearPrintGrids, then the caption,
    // PrintTitle, PrintHeaderLine, PrintNotes emptied, and each grid's
    // column and row counts, column widths, cells, visibility and block
    // headings.
    void FillSection(const PrintSectionData& section);
    // Sizes the grids to their contents and stacks them (the preview).
    void FormShow();
    // "Drukuj": the print preview with printer choice; the form then closes.
    void BitBtn1Click();
    void Panel1Resize();

    // Prints the visible grids as a job of their own on the program's printer.
    bool PrintGrids();
    // The same into a given device (a printer or a PDF file).
    bool PrintGridsTo(QPagedPaintDevice* device);
    // Into the job the caller started (print-section dialog).
    GridPrintResult PrintGridsSection(GridPrintJob& job);
    GridPrintResult PrintInfoSection(GridPrintJob& job);

    // The grids as the printing sees them.
    PrintGridSet GridData() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* gridBox_ = nullptr;
    // The block headings of the section in the grids (none after a clear).
    std::array<std::vector<PrintBlockHeading>, 4> blockHeadings_;
};

extern TFormDrukSG* FormDrukSG;

// The program's printer (the printer object every printout goes to): made on
// first use, 600 dpi.
QPrinter* ProgramPrinter();

// The printer set-up dialog for a job of that title (its PDF file is
// proposed under it); true when confirmed. Tests replace it.
bool RunPrinterSetup(QPrinter* printer, QWidget* parent, const QString& jobTitle);
using PrinterSetupHook = std::function<bool(QPrinter*)>;
void SetPrinterSetupHook(PrinterSetupHook hook);

// The print preview of a job of that title painted by paint(); true when it
// was printed. Tests replace it.
bool RunPrintPreview(QPrinter* printer, const std::function<void(QPrinter*)>& paint, QWidget* parent,
                     const QString& jobTitle);
using PrintPreviewHook = std::function<bool(QPrinter*, const std::function<void(QPrinter*)>&)>;
void SetPrintPreviewHook(PrintPreviewHook hook);

} // namespace zel
