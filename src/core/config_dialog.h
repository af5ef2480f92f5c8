#pragma once
// The configuration dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormKonf : public QDialog {
    Q_OBJECT
public:
    explicit TFormKonf(QWidget* parent = nullptr);
};

extern TFormKonf* FormKonf;

} // namespace zel
