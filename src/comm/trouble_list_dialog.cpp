/*
 * Lists the panel's troubles and ties the request for them to the window's visibility. Showing the
 * form puts a waiting text in the list and leaves a request frame in TroubleListRequest; hiding it
 * withdraws the request. Results arrive through OnlineDialogForms, which calls the form, and the
 * form turns the global trouble flags into coloured texts.
 */
#include "comm/trouble_list_dialog.h"

#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/halk_rs_online.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "comm/zol_keypad_window.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/window_tools.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zel {

TFormAwarie* FormAwarie = nullptr;

namespace {

// Replaces the whole text; the colour is set through the palette's Text role, so it applies to
// every line alike.
void SetMemo(QTextEdit* memo, const QStringList& lines, const QColor& colour)
{
    QPalette p = memo->palette();
    p.setColor(QPalette::Text, colour);
    memo->setPalette(p);
    memo->setPlainText(lines.join(u'\n'));
}

} // namespace

TFormAwarie::TFormAwarie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAwarie"));
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Awarie"));
    auto* layout = new QVBoxLayout(this);
    M1 = new QTextEdit(this);
    M1->setObjectName(QStringLiteral("M1"));
    M1->setReadOnly(true);
    M1->setMinimumSize(340, 160);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setVisible(false);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(M1);
    layout->addWidget(StaticText1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    TroubleListRequest.RequestPending = false;
    // Shown again, it stands where it was.
    KeepPlacementWhileRunning(*this);
}

// On a hidden window show() runs showEvent, which places the request. On one already visible it
// does not, so the list stays and no new request is made.
void TFormAwarie::ShowInFront()
{
    show();
    raise();
    activateWindow();
}

void TFormAwarie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Overwrites the list of an earlier showing, so that old troubles are not taken for the
    // current answer.
    SetMemo(M1, {QStringLiteral("Czekam na dane z centrali...")}, Qt::black);
    TroubleListRequest.RequestPending = true;
    TroubleListRequest.PendingCommand = RsTroubleRequestFrame();
}

void TFormAwarie::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    TroubleListRequest.RequestPending = false;
    // The focus goes back to the keypad window that shows.
    for (QWidget* keypad : {static_cast<QWidget*>(FormKeypad), static_cast<QWidget*>(FormKeypadZol),
                            static_cast<QWidget*>(FormKeypadDax)}) {
        // A keypad form may be null. The first visible one gets the focus, and the break keeps a
        // later one from taking it.
        if (keypad && keypad->isVisible()) {
            keypad->activateWindow();
            break;
        }
    }
}

void TFormAwarie::ShowLines(const QStringList& lines)
{
    // An empty list is a result too: one green line says there are no troubles.
    if (lines.isEmpty()) SetMemo(M1, {NoTroublesText()}, QColor(0, 128, 0));
    else SetMemo(M1, lines, Qt::red);
}

void TFormAwarie::ShowTroubles()
{
    const uint16_t bits = OnlineStatus.TroubleBits;
    ShowLines(HalkTroubleTexts(bits, PanelType));
    if (ServiceMode && bits != 0) {
        StaticText1->setText(BitMarks(bits, 16));
        StaticText1->setVisible(true);
    }
}

void TFormAwarie::ShowZolTroubles()
{
    StaticText1->setText(BitMarks(ZolTroubles, 16));
    // Set at each call, so the label follows ServiceMode even when no flag is set.
    StaticText1->setVisible(ServiceMode);
    ShowLines(ZolTroubleTexts(ZolTroubles, ZolTroubleMemory, ZolVersion));
}

void OnlineDialogForms::ShowTroubles()
{
    // Without the form the call does nothing.
    if (FormAwarie) FormAwarie->ShowTroubles();
}

void OnlineDialogForms::ShowZolTroubles()
{
    if (FormAwarie) FormAwarie->ShowZolTroubles();
}

} // namespace zel
