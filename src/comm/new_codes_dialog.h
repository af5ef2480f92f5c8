#pragma once
// The new-codes dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormNewPswd : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPswd(QWidget* parent = nullptr);
};

extern TFormNewPswd* FormNewPswd;

} // namespace zel
