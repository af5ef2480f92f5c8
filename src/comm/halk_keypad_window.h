#pragma once
// The Halk virtual keypad window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormKeypad : public QDialog {
    Q_OBJECT
public:
    explicit TFormKeypad(QWidget* parent = nullptr);
};

extern TFormKeypad* FormKeypad;

} // namespace zel
