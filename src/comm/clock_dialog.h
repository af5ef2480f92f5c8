#pragma once
// The panel clock dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormZegar : public QDialog {
    Q_OBJECT
public:
    explicit TFormZegar(QWidget* parent = nullptr);
};

extern TFormZegar* FormZegar;

} // namespace zel
