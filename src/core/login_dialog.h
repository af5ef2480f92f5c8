#pragma once
// The password dialog "Hasło programu": the login at start-up and the entry
// of a new password. Permanent form: created at start-up, lives to the end.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zel {

class TFormHaslo : public QDialog {
    Q_OBJECT
public:
    explicit TFormHaslo(QWidget* parent = nullptr);

    // Shows the dialog modally: an empty prompt asks for the login password,
    // any other takes a new password for the given user (see AskPassword).
    int Ask(const QString& prompt, int user);

    // What showing does: the prompt, a clear entry, result -1, no failures.
    void Prepare(const QString& prompt, int user);
    // The OK button.
    void OkClick();

    int Result() const { return result_; }
    int Failures() const { return failures_; }
    bool LoginMode() const { return loginMode_; }
    bool Welcoming() const { return welcoming_; }

    static constexpr int kMaxFailures = 3;
    static constexpr int kWelcomeMs = 800;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* prompt_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* ok_ = nullptr;
    QTimer* welcome_ = nullptr;
    bool loginMode_ = true;
    bool welcoming_ = false;
    int user_ = 0;
    int result_ = -1;
    int failures_ = 0;
    // The first entry of a new password, waiting for its repetition.
    QString pending_;
};

extern TFormHaslo* FormHaslo;

} // namespace zel
