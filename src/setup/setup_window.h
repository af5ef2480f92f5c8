#pragma once
// The installer's windows: the main window TForm2 (message memo, gauge,
// language choice, target folder, Next/Cancel/OK), the shortcut question
// TForm3 and the licence agreement TFormLicencjaE. The work itself is
// setup_install.h; these forms call it and show its outcome.
#include "setup/setup_install.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace zel::setup {

class TFormLicencjaE : public QDialog {
    Q_OBJECT
public:
    explicit TFormLicencjaE(QWidget* parent = nullptr);
    QTextEdit* Memo1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "I accept"
    QRadioButton* RadioButton2 = nullptr; // "I do not accept"
    QPushButton* BtnNext = nullptr;
    QPushButton* BtnCancel = nullptr;
    void RadioButton1Click();
};

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // desktop
    QCheckBox* CheckBox2 = nullptr; // applications menu
    QPushButton* BitBtn1 = nullptr; // "Yes"
    QPushButton* BitBtn2 = nullptr; // "No"
    // The installed program and its folder the shortcuts start.
    QString programPath, workingFolder;
    QStringList created; // the entries written
    void BitBtn1Click();
};

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(const Payload& payload, QWidget* parent = nullptr);
    QTextEdit* M1 = nullptr;
    QProgressBar* G1 = nullptr;
    QGroupBox* RG1 = nullptr;
    QRadioButton* RG1Russian = nullptr;
    QRadioButton* RG1English = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr; // Browse
    QPushButton* BtnDalej = nullptr;
    QPushButton* BtnKoniec = nullptr;
    QPushButton* BtnOK = nullptr;
    TForm3* Form3 = nullptr;
    TFormLicencjaE* FormLicencjaE = nullptr;

    void RG1Click();
    void Button1Click();
    void BtnDalejClick();
    // The version text (the file list's last line).
    QString Version() const { return version_; }
    const InstallResult& LastResult() const { return result_; }
    // The data folder the user's files go to ("" the configured one; tests).
    QString dataFolder;

protected:
    // As in a dialog: Enter presses the default button (Next, at the end
    // OK), Escape the cancel one (Cancel or Exit, at the end OK).
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The language of the installation in the target folder becomes the
    // choice, until the user makes one.
    void FollowInstalledLanguage();
    // Only the checked language is a Tab stop, so that the keyboard comes
    // into the choice on it and the arrow keys move the choice from there
    // (Qt makes the button that last had the focus the only one, and before
    // any had it the first, whichever is checked).
    void FollowLanguageTabStop();
    bool languageChosen_ = false;
    const Payload& payload_;
    QString version_;
    InstallResult result_;
};

// The installer's whole run (what its main() runs): the file-size signal
// ignored, so that a write past the limit fails with its reason and the
// installation is rolled back; then the main window over the payload until
// it closes. Returns the exit code.
int RunSetup(int argc, char** argv, const Payload& payload);

// The default target folder: under the user's home.
QString DefaultTargetFolder();
// The licence agreement's text.
QString LicenceText();

} // namespace zel::setup
