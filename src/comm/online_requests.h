#pragma once
// The dialogs of the on-line operation without their widgets: the requests
// the trouble list and the clock dialog leave for the on-line engine of the
// link in use (which sends them in place of its next poll and clears the flag
// when the answer has come), the texts of the trouble flags, the clock
// command built from the dialog's fields, and the steps of the RS-232
// connection dialog.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace zel {

// A request of a dialog waiting for the on-line exchange.
struct PendingRequest {
    bool RequestPending = false;
    QByteArray PendingCommand; // up to 255 bytes
    int Tag = 0;               // the trouble list's refresh countdown
};
// TFormAwarie's request (the trouble request) and TFormZegar's (the clock).
extern PendingRequest TroubleListRequest;
extern PendingRequest ClockRequest;

// Trouble flags of the Zol keypad: the present troubles and the trouble
// memory (troubles no longer present), filled from its trouble blocks.
extern uint16_t ZolTroubles;
extern uint16_t ZolTroubleMemory;

// One line per set flag of a Halk or Dax panel, bit 0 first (flags without
// a text give no line); empty for no flag.
QStringList HalkTroubleTexts(uint16_t bits, int panelType);
// The Zol trouble texts: present troubles, then the memory bits (those no
// longer present), each with the memory prefix. The memory counts only from
// firmware 1.08 on. memory is updated as the list shows it.
QStringList ZolTroubleTexts(uint16_t troubles, uint16_t& memory, int zolVersion);
// "Nie zgłoszono awarii."
QString NoTroublesText();

// The clock dialog's fields: the time "hh:nn" and the date "yyyy.mm.dd".
// The Halk and Dax clock frame: SOH "WR.RTCK" CR and hour, minute, day,
// month, century, year as BCD (each the hexadecimal value of two characters
// of the fields), the six bytes twice (21 bytes). The hour and minute stand
// at bytes 9 and 10.
QByteArray ClockSettingFrame(const QString& time, const QString& date);
// The Zol clock command: "FF", minute, hour, day, month, year (two digits
// each, from the fields), "AAAAAA" (18 characters).
QByteArray ZolClockCommand(const QString& time, const QString& date);

// The connection dialog's step (its tag, 0..4) and what a confirmation
// (BitBtnOKClick) does there: the memo, which buttons are enabled, the
// sound, and the next step. close: the dialog closes (only on a click).
struct RsConnectionStep {
    QStringList memo;
    bool okEnabled = true;
    bool cancelEnabled = true;
    QString sound;       // empty: none
    int next = 0;
    bool close = false;
    bool changesMemo = true;
};
RsConnectionStep RsConnectionAdvance(int step, bool bySender);

// Back to a fresh start (tests).
void ResetOnlineRequests();

} // namespace zel
