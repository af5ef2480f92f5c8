#pragma once
// The login dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormHaslo : public QDialog {
    Q_OBJECT
public:
    explicit TFormHaslo(QWidget* parent = nullptr);
};

extern TFormHaslo* FormHaslo;

} // namespace zel
