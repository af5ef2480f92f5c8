#pragma once
// The RS-232 connection dialog: guides the user through connecting a Halk
// panel without a keypad (the panel started with its RESET jumper) and
// detects the panel's answer; for Dax data it only shows how to start the
// local connection. Permanent form: created at start-up, lives to the end.
// Its steps are comm/online_requests.h (RsConnectionAdvance); while it shows
// it owns the link (its client, comm/link_client.h), and every reply goes to
// the RS-232 on-line reply handler, which moves it on.
#include "comm/link_client.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zel {

class TFormRsCon : public QDialog, public LinkClient {
    Q_OBJECT
public:
    explicit TFormRsCon(QWidget* parent = nullptr);
    ~TFormRsCon() override;

    // LinkClient: a reply, to the RS-232 on-line reply handler.
    void ReceiveLinkBytes() override;

    // Advances the steps; bySender: the user's click (false when the panel's
    // answer moves the dialog on).
    void BitBtnOKClick(bool bySender);
    int Tag = 0; // the step, 0..4

    QLabel* Label1 = nullptr; // "Port: " + the port name
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr; // "Anuluj"
    QTimer* Timer1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Timer1Timer();
    void SetMemo(const QStringList& lines);
};

extern TFormRsCon* FormRsCon;

} // namespace zel
