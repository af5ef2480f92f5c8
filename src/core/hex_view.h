#pragma once
// The hex view "Dane": the whole panel data image as hexadecimal bytes,
// eight a row, with the parameter that begins at each row and the row as
// text; any byte can be changed in place. A service view: it opens only
// with the service switch and for a user who may see the panel codes.
#include <QWidget>

class QLineEdit;
class QTableWidget;
class QMdiArea;

namespace zel {

class TFormTbl : public QWidget {
    Q_OBJECT
public:
    explicit TFormTbl(QWidget* parent = nullptr);
    ~TFormTbl() override;

    // Refills the byte and text columns of the visible rows from PanelData.
    void SG1TopLeftChanged();
    // Refills the name column from the parameter dictionary.
    void RefreshParameterNames();

    // Cells in the grid's own numbering: row 0 and columns 0 and 1 are the
    // fixed titles, rows 1..128 the image rows, columns 2..9 the bytes and
    // column 10 the text.
    QString CellText(int col, int row) const;
    // Selects a byte cell (columns 2..9) and types text into its editor as
    // the user would.
    void SelectCell(int col, int row);
    QLineEdit* CellEditor() const { return editor_; }
    QTableWidget* Grid() const { return grid_; }

    static constexpr int kRows = 129;
    static constexpr int kCols = 11;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRow(int row);
    void CellSelected(int col, int row);
    void EditorTextEdited(const QString& text);
    void OpenEditor(int col, int row);
    void CloseEditor();

    QTableWidget* grid_ = nullptr;
    QLineEdit* editor_ = nullptr;
    int editRow_ = -1;
    int editCol_ = -1;
};

extern TFormTbl* FormTbl;

// The hex-table command of the service toolbar: shows the view, creating it
// when it does not exist; nothing for a user without the right.
void ShowHexView(QMdiArea& area);

} // namespace zel
