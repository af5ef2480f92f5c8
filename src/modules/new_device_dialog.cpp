/*
 * Registers new radio devices one after another by matching a typed serial number with the one a
 * device sends. The timer polls the base, DeviceHeard stores the answer, and the next tick
 * compares it with TypedSerial. A match stops the timer and sets matched_, without which
 * BitBtn2Click registers nothing. After a registration the dialog starts over for the next device,
 * and Leave hands the result to the base window. A zero in ReceivedSerial means no answer is
 * waiting; a zero in TypedSerial means no usable number is typed.
 */
#include "modules/new_device_dialog.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"

#include "comm/radio_base_link.h"
#include "core/globals.h"
#include "core/held_text_edit.h"
#include "modules/radio_base_window.h"
#include "modules/radio_device_table.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"
#include "platform/precise_timer.h"

#include <QCloseEvent>
#include <algorithm>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormNowaCz* FormNowaCz = nullptr;

namespace {
std::span<uint8_t> Names() { return std::span<uint8_t>(LcdData[0].data(), LcdData[0].size()); }
} // namespace

TFormNowaCz::TFormNowaCz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNowaCz"));
    setWindowTitle(QStringLiteral("Nowe urządzenie"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* top = new QVBoxLayout(this);
    label6_ = new QLabel(this);
    label6_->setObjectName(QStringLiteral("Label6"));
    top->addWidget(label6_);
    auto* form = new QFormLayout;
    edit3_ = new QLineEdit(this);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    // The mask takes up to seven digits, with "_" shown for the empty places.
    edit3_->setInputMask(QStringLiteral("9999999;_"));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaxLength(16);
    // The name goes to the base in Windows-1250.
    KeepToChars(edit1_, Cp1250NameHolds);
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setReadOnly(true);
    spinEdit1_ = new QSpinBox(this);
    spinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
    spinEdit1_->setRange(1, 48);
    spinEdit2_ = new QSpinBox(this);
    spinEdit2_->setObjectName(QStringLiteral("SpinEdit2"));
    spinEdit2_->setRange(1, 24);
    // The field labels, named so that a language module gives their texts.
    const auto row = [this, form](const char* name, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("Label3", QStringLiteral("Numer seryjny"), edit3_);
    row("Label1", QStringLiteral("Nazwa"), edit1_);
    row("Label2", QStringLiteral("Typ:"), edit2_);
    row("Label4", QStringLiteral("Wyjście"), spinEdit1_);
    row("Label5", QStringLiteral("wejście sterujące"), spinEdit2_);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new TTextButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* next = new TTextButton(QStringLiteral("Następna"), this);
    next->setObjectName(QStringLiteral("BitBtn2"));
    next->setDefault(true);
    auto* cancel = new TTextButton(QStringLiteral("Przerwij"), this);
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addWidget(ok);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormNowaCz::BitBtn1Click);
    connect(next, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(cancel, &QPushButton::clicked, this, &TFormNowaCz::BitBtn3Click);
    connect(edit3_, &QLineEdit::textChanged, this, &TFormNowaCz::Edit3Change);
    timer1_ = NewPreciseTimer(this, QStringLiteral("Timer1"), 500);
    connect(timer1_, &QTimer::timeout, this, &TFormNowaCz::Timer1Timer);
}

void TFormNowaCz::Message(const QString& text, bool red)
{
    label6_->setText(text);
    label6_->setStyleSheet(red ? QStringLiteral("color: red; font-weight: bold;")
                               : QStringLiteral("color: blue; font-weight: bold;"));
}

// Must run at each showing: it clears what the last session left, leaving_ included, without which
// Leave would do nothing.
void TFormNowaCz::FormShow()
{
    // Room for the widest type name of the language and for a name of 16
    // wide letters, whatever room the labels beside take.
    int widest = edit2_->fontMetrics().horizontalAdvance(QStringLiteral("???"));
    for (int type : {1, 2, 3, 4, 5, 6, 7, 10})
        widest = std::max(widest, edit2_->fontMetrics().horizontalAdvance(RadioDeviceTypeName(type)));
    edit2_->setMinimumWidth(LineEditWidthForText(*edit2_, widest));
    edit1_->setMinimumWidth(LineEditWidthForCharacters(*edit1_, 16, QStringLiteral("W")));
    leaving_ = false;
    registered_ = false;
    ReceivedSerial = 0;
    matched_ = false;
    tag_ = 9;
    timer1_->start();
    Message(LoadStr(kNewDeviceTypeSerialText), false);
    edit3_->clear();
    // The type is unknown until a device answers, so the suggested name uses the free slot for
    // type 1. BitBtn2Click searches again with the type that matched.
    const int slot = FreeSlot(PanelData, 1);
    edit1_->setText(DefaultDeviceName(slot));
    if (slot == kNoSlot) Message(LoadStr(kNewDeviceNoRoomText), true);
    edit3_->setEnabled(true);
    edit3_->setFocus();
}

// Only stores the answer; Timer1Timer handles it. The first answer stays until a tick has dealt
// with it, and further ones are ignored, also after a match.
void TFormNowaCz::DeviceHeard(uint32_t serial, uint8_t type)
{
    if (ReceivedSerial != 0 || matched_) return;
    ReceivedSerial = serial;
    ReceivedType = type;
}

void TFormNowaCz::Edit3Change()
{
    bool ok = false;
    // An empty field fails to convert and counts as 0, the same as no number.
    const uint32_t v = edit3_->text().remove(u'_').trimmed().toUInt(&ok);
    TypedSerial = ok ? v : 0;
    // Without a number the present text is set again, which only turns a red message blue.
    Message(TypedSerial != 0 ? LoadStr(kNewDeviceTamperText) : label6_->text(), false);
    // Restarts the count, so the next regular poll comes ten ticks, or 5 seconds, after the last
    // change.
    tag_ = 0;
}

// Runs every half second. A waiting answer is judged and the tick ends there; otherwise the tick
// counts towards the next poll and blinks the type field.
void TFormNowaCz::Timer1Timer()
{
    TFormRbz* base = RadioBaseWindow();
    if (ReceivedSerial != 0) {
        // Must come before the test below: the change runs Edit3Change at once, so TypedSerial is
        // already 500 there.
        if (ReceivedType == 4) edit3_->setText(QStringLiteral("500"));
        if (TypedSerial != 0) {
            edit2_->setText(RadioDeviceTypeName(ReceivedType));
            // The typed number is compared with the Serial20 form of the answer, while the serial
            // as received is what gets registered. A mismatch drops the answer and polls again
            // without waiting.
            if (Serial20(ReceivedSerial) != TypedSerial) {
                ReceivedSerial = 0;
                Message(LoadStr(kNewDeviceSerialMismatchText), true);
                PlaySoundOrBeep(QStringLiteral("Wop"));
                tag_ = 0;
                if (base) base->Link().SendNewDevicePoll();
            } else if (!IsSerialFree(PanelData, TypedSerial)) {
                // Drops the answer without a new poll here; the regular count brings the next one.
                ReceivedSerial = 0;
                Message(LoadStr(kNewDeviceRegisteredText), true);
                PlaySoundOrBeep(QStringLiteral("Ding"));
            } else {
                // The serial that matched is the one registered.
                matched_ = true;
                matchedSerial_ = ReceivedSerial;
                matchedType_ = ReceivedType;
                Message(LoadStr(kNewDeviceReadText), false);
                PlaySoundOrBeep(QStringLiteral("tududu"));
                // ReceivedSerial stays set after a match, so a running timer would judge the same
                // answer again at each tick. The serial field is locked until the device is
                // registered.
                timer1_->stop();
                edit3_->setEnabled(false);
            }
        } else {
            // An answer that comes before a number is typed is dropped, so the device has to be
            // heard again.
            ReceivedSerial = 0;
            Message(LoadStr(kNewDeviceTypeSerialText), false);
            PlaySoundOrBeep(QStringLiteral("Wop"));
        }
        return;
    }
    // Every tenth tick polls the base and renews the message to fit the typed number.
    if (++tag_ > 9) {
        tag_ = 0;
        if (TypedSerial == 0) Message(LoadStr(kNewDeviceTypeSerialText), false);
        else if (IsSerialFree(PanelData, TypedSerial)) Message(LoadStr(kNewDeviceTamperText), false);
        else Message(LoadStr(kNewDeviceRegisteredText), true);
        edit2_->setText(QStringLiteral("???"));
        if (base) base->Link().SendNewDevicePoll();
    }
    edit2_->setText(edit2_->text() == QStringLiteral("???") ? QString() : QStringLiteral("???"));
}

// Registers the matched device and prepares the dialog for the next. Returns false without a match
// or a free slot; in the second case the match is kept, so it can be tried again.
bool TFormNowaCz::BitBtn2Click()
{
    if (!matched_) return false;
    const int slot = FreeSlot(PanelData, matchedType_);
    if (slot == kNoSlot) {
        PlaySoundOrBeep(QStringLiteral("Ding"));
        ShowError(LoadStr(kNewDeviceNoRoomText));
        return false;
    }
    edit3_->setEnabled(true);
    RegisterDevice(PanelData, Names(), slot, matchedSerial_, matchedType_, edit1_->text(), spinEdit1_->value(),
                   spinEdit2_->value());
    registered_ = true;
    if (TFormRbz* base = RadioBaseWindow()) base->FillDeviceGrid();
    // DeviceHeard takes a new answer only when both of these are cleared.
    ReceivedSerial = 0;
    matched_ = false;
    edit2_->clear();
    {
        // Blocked, Edit3Change does not run, so TypedSerial is zeroed by hand below.
        const QSignalBlocker block(edit3_);
        edit3_->clear();
    }
    TypedSerial = 0;
    // Any value above 9 makes the first tick poll, half a second from now.
    tag_ = 20;
    timer1_->start();
    Message(LoadStr(kNewDeviceTypeSerialText), false);
    const int next = FreeSlot(PanelData, 1);
    // Pads the name to 16 characters, keeps 13 and puts the next free slot in the last three,
    // replacing the previous number: slot 7 gives two spaces and "7", slot 12 gives " 12". Without
    // a free slot the name ends after 13 characters.
    QString name = edit1_->text().leftJustified(16, u' ').left(16);
    if (next == kNoSlot) name = name.left(13);
    else name = name.left(13) + (QStringLiteral(" ") + QString::number(next)).right(3).rightJustified(3, u' ');
    edit1_->setText(name);
    edit3_->setFocus();
    return true;
}

void TFormNowaCz::BitBtn1Click()
{
    // The result is ignored: OK closes the dialog even when nothing was matched.
    BitBtn2Click();
    Leave();
}

// Cancelling does not undo devices already registered in this session; Leave still passes them on
// for writing.
void TFormNowaCz::BitBtn3Click() { Leave(); }

void TFormNowaCz::Leave()
{
    // Several ways of closing lead here, and one may set off another. The flag lets the base be
    // asked for a write only once per showing.
    if (leaving_) return;
    leaving_ = true;
    timer1_->stop();
    hide();
    // What was registered goes to the base (nothing is asked when nothing
    // changed). Left without a device registered, the window asked for no
    // write: one starts only when it can, and nothing is said when it cannot.
    if (TFormRbz* base = RadioBaseWindow()) {
        base->Button3Click(registered_ ? TFormRbz::WriteSender::Registration
                                       : TFormRbz::WriteSender::RegistrationWithoutDevice);
        base->Link().SyncRequest = true;
    }
}

void TFormNowaCz::done(int result)
{
    Leave();
    QDialog::done(result);
}

// The window's own close button comes this way, so it also passes on what was registered.
void TFormNowaCz::closeEvent(QCloseEvent* event)
{
    Leave();
    QDialog::closeEvent(event);
}

// An Enter that reaches the dialog registers the device and goes on to the next, and is not passed
// to QDialog, which would press a button.
void TFormNowaCz::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zel
