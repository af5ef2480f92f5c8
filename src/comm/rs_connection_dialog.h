#pragma once
// The RS-232 connection dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormRsCon : public QDialog {
    Q_OBJECT
public:
    explicit TFormRsCon(QWidget* parent = nullptr);
};

extern TFormRsCon* FormRsCon;

} // namespace zel
