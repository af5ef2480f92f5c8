#pragma once
// The radio signal-level chart window. Permanent form: created at start-up, lives to the end.
// (Shell only: its controls and behaviour come with the unit that owns it.)
#include <QDialog>

namespace zel {

class TFormLVLST : public QDialog {
    Q_OBJECT
public:
    explicit TFormLVLST(QWidget* parent = nullptr);
};

extern TFormLVLST* FormLVLST;

} // namespace zel
