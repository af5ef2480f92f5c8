#pragma once
// The "Wyjścia" page of the Halk and Dax editors over a family's output
// layout: the outputs grid SG_wy with its function pick list ListBox2, and
// the group "Wyzwalanie" (radio buttons RadioButton1..3 and the trigger
// grid SG_wzw) for the output of the row held in SG_wy's Tag.
#include "editors/common/shared_output_rows.h"

#include <QWidget>

class QRadioButton;

namespace zel {

class FieldBinder;
class TStringGrid;

class TOutputsPage : public QWidget {
    Q_OBJECT
public:
    TOutputsPage(const OutputLayout& layout, std::function<int()> lastFunction, int helpContext,
                 QWidget* parent = nullptr);
    // FillOutputsPage.
    void Fill();
    // The row whose triggering the group shows (SG_wy's Tag).
    int TriggerRow() const { return tag_; }
    OutputTrigger SelectedTrigger() const;
    FieldBinder* Binder() const { return binder_; }

private:
    // Enables and selects the buttons by the row's function. The row's
    // input list is kept even where the function allows only zones: the
    // user clears it by choosing "Strefy" or "Wszystko".
    void EnableTriggerButtons(int row);
    // The trigger column of the row and, with `select`, the button its
    // fields give.
    void ShowOutputTrigger(int row, bool select);
    // The group shows the row's triggering (the row becomes the Tag).
    void ShowTriggerOf(int row);
    void RowSelected(int row);
    void CellEdited(GridCell cell);
    void TriggerButtonClicked(OutputTrigger chosen);

    OutputLayout layout_;
    TStringGrid* wy_;
    TStringGrid* wzw_;
    QRadioButton* buttons_[3];
    FieldBinder* binder_;
    int tag_ = 1;
};

} // namespace zel
