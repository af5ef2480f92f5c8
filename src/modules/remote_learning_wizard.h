#pragma once
// The remote learning wizard. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormNewPlt : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPlt(QWidget* parent = nullptr);
};

extern TFormNewPlt* FormNewPlt;

} // namespace zel
