#pragma once
// The remote learning wizard TFormNewPlt ("Nowy pilot"). Permanent form:
// created at start-up, lives to the end. The receiver window opens it
// (modal to the window, without a nested event loop); the user presses a
// remote's button twice, the receiver link's parser moves LearnStep, and
// the 500 ms timer asks for new codes and ends the attempt
// (modules/remote_learning.h decides what is stored).
#include "modules/radio_receiver_window.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

namespace zel {

class TFormNewPlt : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPlt(QWidget* parent = nullptr);

    // "&Nowy pilot" of the receiver window.
    void OpenFor(TFormRadio& receiver);
    void FormShow();
    void Timer1Timer();
    void BitBtnNextClick();
    void BitBtn1Click();
    void Edit1Change(const QString& text);
    void SetTraceText(const QString& text);

    int NewSlot = -1;
    int ChosenOffset() const;
    bool TimerRunning() const;

protected:
    void done(int r) override;

private:
    void Ding();
    void SetChannelItems(bool fourChannel);
    void StoreOffset();

    QPointer<TFormRadio> receiver_;
    QTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* items_ = nullptr;
    int itemCount_ = 0;
    QPushButton* BitBtnNext = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QTimer* Timer1 = nullptr;
    int timerTag_ = 0;
    int repliesAtRequest_ = 0;
    int silentTicks_ = 0;
};

// Ticks in a row whose read-new request got no answer before the wizard
// says the receiver does not answer (5 s).
inline constexpr int kLearnSilentTicks = 10;

extern TFormNewPlt* FormNewPlt;

} // namespace zel
