/*
 * Leads the user through the RS-232 connection steps and sends requests to the panel on a timer
 * meanwhile. Tag holds the current step: BitBtnOKClick moves it on with what RsConnectionAdvance
 * returns, and Timer1Timer chooses the request from it. The dialog registers as link client when
 * shown and unregisters when hidden, and replies go to ReceiveRsOnlineReply. OnlineDialogForms
 * gives other code the step and a way to advance it without a click.
 */
#include "comm/rs_connection_dialog.h"

#include "comm/halk_rs_online.h"
#include "comm/link_port.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "core/config.h"
#include "core/globals.h"
#include "platform/sounds.h"
#include "platform/precise_timer.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormRsCon* FormRsCon = nullptr;

TFormRsCon::TFormRsCon(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRsCon"));
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(320, 130);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addWidget(Label1);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    Timer1 = NewPreciseTimer(this, QStringLiteral("Timer1"), 20);
    connect(Timer1, &QTimer::timeout, this, &TFormRsCon::Timer1Timer);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(true); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// If the dialog is destroyed while showing, the base destructor hides it when this class's
// hideEvent can no longer be reached, so the client is removed here too.
TFormRsCon::~TFormRsCon() { UnregisterLinkClient(this); }

void TFormRsCon::ReceiveLinkBytes() { ReceiveRsOnlineReply(); }

void TFormRsCon::hideEvent(QHideEvent* event)
{
    UnregisterLinkClient(this);
    QDialog::hideEvent(event);
}

void TFormRsCon::SetMemo(const QStringList& lines) { Memo1->setPlainText(lines.join(u'\n')); }

void TFormRsCon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Registered before the timer starts, so that the first reply already has a receiver.
    RegisterLinkClient(this);
    Label1->setText(QStringLiteral("Port: ") + RsPortSettings.PortName());
    BitBtnOK->setEnabled(true);
    BitBtnCancel->setEnabled(true);
    // Returns before the timer is started, so this case only shows text and sends nothing.
    if (PanelType >= 100 && PanelType <= 111) {
        setWindowTitle(QStringLiteral("Dax - RS232"));
        SetMemo({QStringLiteral(" "), LoadStr(kRsDaxCableText), LoadStr(kRsDaxServiceText)});
        return;
    }
    Tag = 0;
    setWindowTitle(LoadStr(kRsConnectHalkText));
    if (!IsHalkType(PanelType)) {
        // Data of another family: the dialog closes at once, once its
        // showing has begun (a modal showing closed from its own show event
        // waited on, hidden, for ever).
        QMetaObject::invokeMethod(this, [this] { BitBtnOKClick(false); }, Qt::QueuedConnection);
        return;
    }
    BitBtnOKClick(false);
    Timer1->start();
}

void TFormRsCon::BitBtnOKClick(bool bySender)
{
    if (!IsHalkType(PanelType)) {
        // The queued call from showEvent may arrive after the user has closed the dialog;
        // accepting again would run done twice.
        if (isVisible()) accept();
        return;
    }
    const RsConnectionStep s = RsConnectionAdvance(Tag, bySender);
    // Returns without storing s.next, because accept runs done, which has just set Tag back to 0.
    if (s.close) {
        accept();
        return;
    }
    if (s.changesMemo) {
        SetMemo(s.memo);
        BitBtnOK->setEnabled(s.okEnabled);
        BitBtnCancel->setEnabled(s.cancelEnabled);
    }
    if (!s.sound.isEmpty()) PlaySoundOrBeep(s.sound);
    // From probing to the trouble request: the probe replies still queued
    // must never be read as the trouble reply.
    if (Tag == 2 && s.next == 3)
        if (LinkPort* link = ActiveLink()) link->DropInput();
    // Stored last, since the test above compares the old step with the new one.
    Tag = s.next;
}

void TFormRsCon::Timer1Timer()
{
    if (Tag == 2) {
        // Needed because step 3 leaves the interval at 500, and it outlasts a closing of the
        // dialog.
        Timer1->setInterval(20);
        SendRsProbe();
    } else if (Tag == 3) {
        // The first trouble request goes out on a tick still timed at 20 ms; the following ones
        // are 500 ms apart. In steps other than 2 and 3 the timer ticks without sending.
        Timer1->setInterval(500);
        SendRsTroubleRequest();
    }
}

void TFormRsCon::done(int result)
{
    // Accepting and rejecting both end here. The timer stops before QDialog::done hides the dialog
    // and so unregisters the link client, so no request goes out without a receiver for its reply.
    Timer1->stop();
    Tag = 0;
    QDialog::done(result);
}

bool OnlineDialogForms::RsConnectionDialogShowing() const { return FormRsCon && FormRsCon->isVisible(); }
// Without a dialog the answer is 0, the same as at the first step.
int OnlineDialogForms::RsConnectionDialogStep() const { return FormRsCon ? FormRsCon->Tag : 0; }
void OnlineDialogForms::RsConnectionDialogAdvance()
{
    if (FormRsCon) FormRsCon->BitBtnOKClick(false);
}

} // namespace zel
