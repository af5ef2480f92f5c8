#pragma once
// The link trace window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormTesty : public QDialog {
    Q_OBJECT
public:
    explicit TFormTesty(QWidget* parent = nullptr);
};

extern TFormTesty* FormTesty;

} // namespace zel
