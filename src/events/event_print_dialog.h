#pragma once
// The event printout dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormDrukuj : public QDialog {
    Q_OBJECT
public:
    explicit TFormDrukuj(QWidget* parent = nullptr);
};

extern TFormDrukuj* FormDrukuj;

} // namespace zel
