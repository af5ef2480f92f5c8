#pragma once
// The event filter dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormEventSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormEventSort(QWidget* parent = nullptr);
};

extern TFormEventSort* FormEventSort;

} // namespace zel
