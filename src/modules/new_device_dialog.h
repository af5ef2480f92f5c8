#pragma once
// The new radio device registration dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormNowaCz : public QDialog {
    Q_OBJECT
public:
    explicit TFormNowaCz(QWidget* parent = nullptr);
};

extern TFormNowaCz* FormNowaCz;

} // namespace zel
