#pragma once
// The one binder of the editors and module windows: it takes a page's rows
// (field_rows.h), finds each control by its objectName once, fills the
// controls from PanelData, writes every edit back at once through the
// bounded access and paints what differs from PanelDataCopy in
// ChangedColor (check boxes and radio groups on the button face, every
// other control and grid cell on the window colour when unchanged).
//
// Bound failures: a field that fails the bound while a page is filled
// shows a placeholder, takes no edits, and the fill ends with one error
// box for all of them; an edit whose store fails ends with the error box
// and changes nothing. A field of a parameter the open version does not
// define is no failure: its control is disabled and blank, its grid cell
// blank and grey and never selected, and no box is shown. A greyed cell
// shows no text, so a field behind it is not a failure either.
#include "core/field_rows.h"
#include "core/string_grid.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QListWidget;

namespace zel {

enum ControlRowFlag : unsigned {
    // The fill stores the control's value back: a field holding something
    // the control cannot show is rewritten in the control's form.
    kFillStores = 1,
    // Filled also while the control is disabled (else a disabled control
    // keeps what it showed).
    kFillDisabled = 2,
    // Never marked (codes and passwords).
    kNoMark = 4,
    // Filled again from the image when the control loses the focus (an
    // edit that shows the stored value once the user leaves it).
    kRefillOnExit = 8,
};

struct ControlRow {
    QString control;                   // objectName of the control
    FieldCodecPtr codec;
    std::function<bool()> enabled = {}; // version or right gate, applied on every fill
    unsigned flags = 0;
    std::function<void()> after = {};   // what else the page does after a user's edit
};

struct GridRange {
    int col0, col1, row0, row1;
    CellCodec codec;
};

struct GridRows {
    QString grid;                            // objectName of the TStringGrid
    std::vector<GridRange> ranges;
    QString pickList = {};                   // objectName of its pick list box
    std::function<void(GridCell)> after = {}; // after a user's edit of a cell
};

// The text of a field that failed its bound.
inline const QString kFieldPlaceholder = QStringLiteral("?");
// The text of the error box of a failed bound.
QString RangeErrorText();

class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(QWidget* page, std::vector<ControlRow> rows, std::vector<GridRows> grids = {});
    ~FieldBinder() override;

    // Gates, controls and grids from the image; one error box for every
    // bound that failed.
    void Fill();
    // Marks and grid cells from the image again (after another control
    // changed the data), without an error box.
    void Refresh();
    void RefreshGrid(const QString& grid);
    // One control again from the image (the fill's step for it).
    void FillControl(const QString& control);

    TStringGrid* Grid(const QString& name) const;
    QWidget* Control(const QString& name) const;
    // Bound failures of the last fill.
    int FillFailures() const { return fillFailures_; }

    // The marking of one control.
    static void MarkControl(QWidget* control, bool changed);
    static QColor MarkColour(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BoundControl;
    class BoundGrid;

    void FillOne(BoundControl& b, int* failures);
    void Edited(BoundControl& b);
    void StoreValue(BoundControl& b);
    void Connect(BoundControl& b);

    QWidget* page_;
    std::vector<std::unique_ptr<BoundControl>> controls_;
    std::vector<std::unique_ptr<BoundGrid>> grids_;
    int fillFailures_ = 0;
    bool filling_ = false;
};

// The error box of a failed bound (a store that did not happen).
void ShowRangeError();

} // namespace zel
