#pragma once
// The leave-on-line dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormOnLnOff : public QDialog {
    Q_OBJECT
public:
    explicit TFormOnLnOff(QWidget* parent = nullptr);
};

extern TFormOnLnOff* FormOnLnOff;

} // namespace zel
