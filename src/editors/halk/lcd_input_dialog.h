#pragma once
// The LCD input display dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormLcdWe : public QDialog {
    Q_OBJECT
public:
    explicit TFormLcdWe(QWidget* parent = nullptr);
};

extern TFormLcdWe* FormLcdWe;

} // namespace zel
