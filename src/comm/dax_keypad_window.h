#pragma once
// The Dax virtual keypad window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormKeypadDax : public QDialog {
    Q_OBJECT
public:
    explicit TFormKeypadDax(QWidget* parent = nullptr);
};

extern TFormKeypadDax* FormKeypadDax;

} // namespace zel
