#pragma once
// The one binder of the editors and module windows: it takes a page's rows
// (field_rows.h), finds each control by its objectName once, fills the
// controls from each row's image, writes every edit back at once through
// the bounded access, fills again the controls a row names as depending on
// it, and paints what differs from the image's reference copy in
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
#include "editors/common/field_rows.h"
#include "core/range_error.h"
#include "editors/common/string_grid.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QListWidget;

namespace zel {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(QWidget* page, std::vector<ControlRow> rows, std::vector<GridRows> grids = {});
    ~FieldBinder() override;

    // Gates, controls and grids from the image, the grids' columns widened
    // to their texts; one error box for every bound that failed.
    void Fill();
    // Marks and grid cells from the image again (after another control
    // changed the data), without an error box.
    void Refresh();
    void RefreshGrid(const QString& grid);
    // Widens a grid's columns to what they show and to the longest their
    // rows can show (a pick list's lines, a name of the widest letters);
    // every fill does it for each grid.
    void FitGridColumns(const QString& grid);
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

} // namespace zel
