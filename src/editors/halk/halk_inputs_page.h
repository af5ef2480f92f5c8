#pragma once
// "Wejścia" page of the Halk editor: the grid SG_we of the 16 inputs with
// its pick list ChListBox and the headings "Strefy" and "Opcje".
#include <QWidget>

namespace zel {

class FieldBinder;
class TStringGrid;

class HalkInputsPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkInputsPage(QWidget* parent = nullptr);
    // TFormDn.FillInputsPage: the grid from PanelData.
    void Fill();
    TStringGrid* Grid() const { return grid_; }

private:
    TStringGrid* grid_;
    FieldBinder* binder_;
};

} // namespace zel
