#pragma once
// The modem list dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormModem : public QDialog {
    Q_OBJECT
public:
    explicit TFormModem(QWidget* parent = nullptr);
};

extern TFormModem* FormModem;

} // namespace zel
