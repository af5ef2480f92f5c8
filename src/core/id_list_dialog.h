#pragma once
// The call-in data-file choice dialog. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormIdList : public QDialog {
    Q_OBJECT
public:
    explicit TFormIdList(QWidget* parent = nullptr);
};

extern TFormIdList* FormIdList;

} // namespace zel
