#pragma once
// TFormModProc: the modem session window. Permanent form: created at
// start-up, lives to the end. A tool window on top without border icons: the
// modem line and port, the session log (Memo1), the buttons of the modem
// dialogue and the connection choice (Panel1), and the tray icon through
// which a hidden window comes back. Its behaviour is the logic of
// comm/modem_session.h (ModemProc); the window shows the logic's state and
// hands it its buttons, keys and showing.
#include "comm/modem_session.h"
#include "core/log_memo.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QWidget;

namespace zel {

class TFormModProc : public QDialog, public SessionView {
    Q_OBJECT
public:
    explicit TFormModProc(QWidget* parent = nullptr);
    ~TFormModProc() override;

    // SessionView
    void StateChanged() override;
    void ShowWindow() override;
    void HideWindow() override;
    bool IsShowing() const override { return isVisible(); }
    void CloseWindow() override { close(); }
    bool ModemDialogShowing() const override;
    void CloseOnlineWindows() override;
    bool AskPhoneNumber(QString* answer) override;
    int ChooseCallInFile(uint8_t type, const QString& panelCode) override;

    QLabel* StaticText1 = nullptr;
    TLogMemo* Memo1 = nullptr;
    QPushButton* BitBtnQ = nullptr;
    QPushButton* BitBtnSusp = nullptr;
    QPushButton* BitBtnCall = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnTak = nullptr;
    QPushButton* BitBtnNie = nullptr;
    QWidget* Panel1 = nullptr;
    QRadioButton* RB_zd = nullptr;
    QRadioButton* RB_loc = nullptr;
    QRadioButton* RB_Daxbm = nullptr;
    QSystemTrayIcon* ModemTrayIcon = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Przywr1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override {} // no close box: Escape does not close it

private:
    // The designed width of the window.
    static constexpr int kDesignedWidth = 265;
    // The window's size for the state's designed height: as wide and as
    // high as its captions need.
    void FitToTexts(int designedHeight);
    int fittedWidth_ = 0; // the widest the captions shown so far needed
    QStringList shownMemo_;
    bool closing_ = false;
};

extern TFormModProc* FormModProc;

// The session window as the wiring binds it for the session's logic: the
// permanent window FormModProc while it exists; without it nothing shows,
// no dialog counts as showing and the questions count as cancelled.
class SessionWindowView final : public SessionView {
public:
    void StateChanged() override;
    void ShowWindow() override;
    void HideWindow() override;
    bool IsShowing() const override;
    void CloseWindow() override;
    bool ModemDialogShowing() const override;
    void CloseOnlineWindows() override;
    bool AskPhoneNumber(QString* answer) override;
    int ChooseCallInFile(uint8_t type, const QString& panelCode) override;
};

} // namespace zel
