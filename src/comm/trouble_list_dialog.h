#pragma once
// The trouble list dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormAwarie : public QDialog {
    Q_OBJECT
public:
    explicit TFormAwarie(QWidget* parent = nullptr);
};

extern TFormAwarie* FormAwarie;

} // namespace zel
