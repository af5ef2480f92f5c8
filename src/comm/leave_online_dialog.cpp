#include "comm/leave_online_dialog.h"

#include "comm/halk_keypad_window.h"
#include "comm/halk_rs_online.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "platform/precise_timer.h"
#include "platform/screen.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormOnLnOff* FormOnLnOff = nullptr;

TFormOnLnOff::TFormOnLnOff(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOnLnOff"));
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("On-Line"));
    auto* layout = new QVBoxLayout(this);
    const auto button = [&](const char* name, int text) {
        // The texts are long: each button keeps room for its whole text.
        auto* b = new TTextButton(LoadStr(text), this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", 64543); // "Zakończ komunikację      "
    BitBtn2 = button("BitBtn2", 64514); // "Pozostaw tryb On-Line    "
    BitBtn3 = button("BitBtn3", 64515); // "Nie przerywaj komunikacji"
    connect(BitBtn1, &QPushButton::clicked, this, &TFormOnLnOff::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormOnLnOff::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormOnLnOff::BitBtn3Click);
    KeepWideEnoughForTitle(*this);
}

void TFormOnLnOff::BitBtn1Click()
{
    SendRsEndOfCommunication();
    if (isVisible()) accept();
}

void TFormOnLnOff::BitBtn2Click()
{
    SendRsStayOnline();
    if (isVisible()) accept();
    // The keypad comes back with the keyboard: a window manager hands it
    // to the window below the closed question (the main window) and gives a
    // tool window that maps none of its own.
    PreciseSingleShot(100, this, [] {
        if (FormKeypad) {
            FormKeypad->show();
            FormKeypad->raise();
            FormKeypad->activateWindow();
        }
    });
}

void TFormOnLnOff::BitBtn3Click()
{
    if (isVisible()) accept();
}

} // namespace zel
