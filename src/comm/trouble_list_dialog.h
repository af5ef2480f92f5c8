#pragma once
// The trouble list "Awarie": asks the panel for its troubles and lists them
// as texts (all three families). It sends nothing itself: showing it leaves
// the trouble request in TroubleListRequest (comm/online_requests.h), which
// the on-line engine of the link in use sends in place of its next poll.
// Permanent form: created at start-up, lives to the end; shown not modally,
// stays on top.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace zel {

class TFormAwarie : public QDialog {
    Q_OBJECT
public:
    explicit TFormAwarie(QWidget* parent = nullptr);

    // The troubles button's showing: the list in front with the keyboard
    // (a window manager gives a tool window that maps none of its own; the
    // keypad would keep it, and an Escape meant for the list close the
    // keypad). Its closing gives the keyboard back to the keypad.
    void ShowInFront();

    // After a Halk or Dax trouble reply: the texts of TroubleBits.
    void ShowTroubles();
    // After the Zol keypad's trouble blocks: ZolTroubles and ZolTroubleMemory.
    void ShowZolTroubles();

    QTextEdit* M1 = nullptr;
    QLabel* StaticText1 = nullptr; // the raw flags, with the service switch
    QPushButton* BitBtn1 = nullptr; // "OK"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowLines(const QStringList& lines);
};

extern TFormAwarie* FormAwarie;

} // namespace zel
