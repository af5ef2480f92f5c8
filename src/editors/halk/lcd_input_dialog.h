#pragma once
// TFormLcdWe, the LCD input display dialog (permanent form: created at
// start-up, lives to the end). It edits the fields of one keypad's image
// (its Tag, 1..4, set by the opener) that belong to the zone-state display
// the keypad's options choose: the panel style (a count of inputs per zone
// and two state symbols, in Panel1) or the keypad style (a set of inputs
// per zone and six state symbols). Every edit is written into the image at
// once; there is no cancel.
#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace zel {

class FieldBinder;
class TStringGrid;

class TFormLcdWe : public QDialog {
    Q_OBJECT
public:
    explicit TFormLcdWe(QWidget* parent = nullptr);

    // The keypad the dialog works on (1..4).
    int Tag = 1;

    // Lays the dialog out for the keypad's display style and fills its grids.
    void FormShow();
    // Whether the panel style is shown (else the keypad style).
    bool PanelStyle() const { return panelStyle_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormCreate();
    // Places the shown style's controls and sizes the dialog for them.
    void LayOut();

    QWidget* panel1_ = nullptr;
    TStringGrid* grid1_ = nullptr;
    TStringGrid* grid2_ = nullptr;
    QLabel* static1_ = nullptr;
    QLabel* static2_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    FieldBinder* binder_ = nullptr;
    bool panelStyle_ = false;
};

extern TFormLcdWe* FormLcdWe;

} // namespace zel
