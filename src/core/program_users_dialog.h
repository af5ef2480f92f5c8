#pragma once
// The program users dialog "Użytkownicy programu": the users' names, their
// passwords and right bits. Only the main user edits names, passwords and
// rights. Permanent form: created at start-up, lives to the end.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class TFormProgUser : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgUser(QWidget* parent = nullptr);
    ~TFormProgUser() override;

    // What showing does: tidy the table, fill the grid, select row 1.
    void FillUsers();
    // A user row (1..16) was selected.
    void SelectUser(int row);
    int SelectedUser() const { return selected_; }
    // A click on the check box of a right bit.
    void RightCheckBoxClick(int bit);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void NameEdited(int row);
    void PasswordEdited();

    QTableWidget* grid_ = nullptr;
    QLineEdit* password_ = nullptr;
    QGroupBox* rightsBox_ = nullptr;
    std::array<QCheckBox*, 16> boxes_{};
    QPushButton* close_ = nullptr;
    int selected_ = 1;
    bool filling_ = false;
};

extern TFormProgUser* FormProgUser;

} // namespace zel
