#pragma once
// The program users dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormProgUser : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgUser(QWidget* parent = nullptr);
};

extern TFormProgUser* FormProgUser;

} // namespace zel
