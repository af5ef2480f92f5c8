#pragma once
// The grid printout. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormDrukSG : public QDialog {
    Q_OBJECT
public:
    explicit TFormDrukSG(QWidget* parent = nullptr);
};

extern TFormDrukSG* FormDrukSG;

} // namespace zel
