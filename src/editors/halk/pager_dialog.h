#pragma once
// The pager dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormPager : public QDialog {
    Q_OBJECT
public:
    explicit TFormPager(QWidget* parent = nullptr);
};

extern TFormPager* FormPager;

} // namespace zel
