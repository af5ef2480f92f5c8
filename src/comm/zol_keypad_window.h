#pragma once
// The Zol virtual keypad window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormKeypadZol : public QDialog {
    Q_OBJECT
public:
    explicit TFormKeypadZol(QWidget* parent = nullptr);
};

extern TFormKeypadZol* FormKeypadZol;

} // namespace zel
