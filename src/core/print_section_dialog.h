#pragma once
// The print-section dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormPrn : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrn(QWidget* parent = nullptr);
};

extern TFormPrn* FormPrn;

} // namespace zel
