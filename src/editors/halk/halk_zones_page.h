#pragma once
// "Strefy" page of the Halk editor, made from its declaration
// (HalkZonesPageDecl): SG_Str with the framed zone labels StaticText7..10
// beside it, and SG_SO.
#include <QWidget>

namespace zel {

class FieldBinder;
class TStringGrid;

class HalkZonesPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkZonesPage(QWidget* parent = nullptr);
    // TFormDn.FillZonesPage: both grids from PanelData.
    void Fill();

private:
    FieldBinder* binder_;
};

} // namespace zel
