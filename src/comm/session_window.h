#pragma once
// The modem session window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormModProc : public QDialog {
    Q_OBJECT
public:
    explicit TFormModProc(QWidget* parent = nullptr);
};

extern TFormModProc* FormModProc;

} // namespace zel
