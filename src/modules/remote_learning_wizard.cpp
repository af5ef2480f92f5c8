/*
 * Leads the user through learning a remote: two presses, then a name and a channel offset.
 * LearnStep is the shared state: code outside the wizard moves it on as codes arrive, and
 * Timer1Timer acts on its value at each tick, asking for codes in steps 0 and 3, comparing in step
 * 5 and giving up in step 6. NewSlot names the record being edited; while it is not positive,
 * typed names and offsets go nowhere. The Next button stores the offset and starts over through
 * FormShow, the other button stores it and closes.
 */
#include "modules/remote_learning_wizard.h"

#include "comm/receiver_link.h"
#include "modules/radio_receiver_window.h"
#include "modules/remote_learning.h"
#include "platform/sounds.h"
#include "core/held_text_edit.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/precise_timer.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormNewPlt* FormNewPlt = nullptr;

TFormNewPlt::TFormNewPlt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewPlt"));
    setWindowTitle(QStringLiteral("Nowy pilot"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    layout->addWidget(Memo1);
    auto* Label1 = new QLabel(QStringLiteral("Nazwa pilota:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(32);
    // The name goes to the receiver and its files in Windows-1250.
    KeepToChars(Edit1, Cp1250Holds);
    layout->addWidget(Edit1);
    RadioGroup1 = new QGroupBox(QStringLiteral("Kanały sterownika"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    new QVBoxLayout(RadioGroup1);
    items_ = new QButtonGroup(this);
    layout->addWidget(RadioGroup1);
    auto* row = new QHBoxLayout;
    BitBtnNext = new QPushButton(QStringLiteral("Następny"), this);
    BitBtnNext->setObjectName(QStringLiteral("BitBtnNext"));
    BitBtn1 = new QPushButton(QStringLiteral("Koniec"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    row->addWidget(BitBtnNext);
    row->addWidget(BitBtn1);
    layout->addLayout(row);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    // Only a start: Timer1Timer rebuilds the items when the receiver needs two.
    SetChannelItems(true);

    Timer1 = NewPreciseTimer(this, QStringLiteral("Timer1"), 500);
    connect(Timer1, &QTimer::timeout, this, &TFormNewPlt::Timer1Timer);
    connect(BitBtnNext, &QPushButton::clicked, this, &TFormNewPlt::BitBtnNextClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormNewPlt::BitBtn1Click);
    // textEdited comes from the user's typing only, so the clear() in FormShow and the setText()
    // in step 5 do not reach Edit1Change.
    connect(Edit1, &QLineEdit::textEdited, this, &TFormNewPlt::Edit1Change);
}

void TFormNewPlt::SetChannelItems(bool fourChannel)
{
    QStringList texts;
    for (int i = 0; i < (fourChannel ? 4 : 2); ++i)
        texts << LoadStr((fourChannel ? kLearnFourChannelItemText : kLearnTwoChannelItemText) + i);
    // buttons() returns a list of its own, so removing from the group does not upset the loop.
    for (QAbstractButton* b : items_->buttons()) {
        items_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], RadioGroup1);
        b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        // The button's id is the channel offset itself, which ChosenOffset reads back and step 5
        // uses to find the button.
        items_->addButton(b, i);
        RadioGroup1->layout()->addWidget(b);
    }
    items_->button(0)->setChecked(true);
    itemCount_ = int(texts.size());
}

// checkedId() is -1 when nothing is checked; that counts as offset 0.
int TFormNewPlt::ChosenOffset() const { return std::max(0, items_->checkedId()); }
bool TFormNewPlt::TimerRunning() const { return Timer1->isActive(); }

void TFormNewPlt::OpenFor(TFormRadio& receiver)
{
    receiver_ = &receiver;
    // Modality takes effect when a window shows, so it is set before show(). That call returns at
    // once, and the learning goes on from the timer.
    setWindowModality(Qt::ApplicationModal);
    show();
    FormShow();
}

void TFormNewPlt::Ding() { PlaySoundOrBeep(QStringLiteral("Ding")); }

// Starts an attempt. It is called directly, by OpenFor and again for each further remote, and is
// not tied to the window's show event.
void TFormNewPlt::FormShow()
{
    Edit1->clear();
    Memo1->clear();
    LearnStep = 0;
    BitBtnNext->setEnabled(false);
    timerTag_ = 0;
    silentTicks_ = 0;
    if (receiver_) {
        repliesAtRequest_ = receiver_->Link().RepliesSeen();
        receiver_->Link().ReadNewRequest(timerTag_);
    }
    Memo1->append(LoadStr(kLearnPressText));
    Timer1->start();
    // The first tick runs at once, so the items fit the receiver without a wait of 500 ms.
    Timer1Timer();
    // No record belongs to the new attempt until step 5 finds one.
    NewSlot = -1;
}

void TFormNewPlt::Timer1Timer()
{
    const bool four = receiver_ && receiver_->FourChannel();
    // Rebuilt only when the count differs, since a rebuild checks the first item again and would
    // undo the user's choice at every tick.
    if (itemCount_ != (four ? 4 : 2)) SetChannelItems(four);
    Label2->setText(QString::number(LearnStep));
    ++timerTag_;
    const auto request = [this] {
        timerTag_ = 0;
        if (!receiver_) return;
        // A receiver that answers none of the requests ends the attempt.
        const int seen = receiver_->Link().RepliesSeen();
        // One new reply sets the count back to 0. The call from FormShow counts too, so without
        // replies the limit of 10 is reached at the ninth timer tick, about 4.5 s after the start.
        silentTicks_ = seen == repliesAtRequest_ ? silentTicks_ + 1 : 0;
        repliesAtRequest_ = seen;
        if (silentTicks_ >= kLearnSilentTicks) {
            Timer1->stop();
            Memo1->append(LoadStr(kLearnNoAnswerText));
            Ding();
            NewSlot = -1;
            BitBtnNext->setEnabled(true);
            return;
        }
        receiver_->Link().ReadNewRequest(timerTag_);
    };
    switch (LearnStep) {
    case 0: request(); break;
    // Nothing is requested here; the wizard waits for LearnStep to be moved on.
    case 1: case 4: timerTag_ = 0; break;
    case 2:
        // Moved on before anything else, so the prompt for the second press appears once and later
        // ticks only repeat the request.
        LearnStep = 3;
        request();
        Memo1->append(LoadStr(kLearnPressAgainText));
        Ding();
        break;
    case 3: request(); break;
    case 5: {
        // Stopped first, so one pair of presses is compared and stored once.
        Timer1->stop();
        const LearnResult result = CompareAndStore();
        Memo1->append(result.message);
        Ding();
        NewSlot = result.slot;
        // The slot is -1 when the presses differ or the table is full, and then there is no record
        // to show.
        if (NewSlot > 0 && receiver_) {
            RemoteRecord& r = RemoteAt(NewSlot);
            Edit1->setText(receiver_->NameForRecord(NewSlot));
            // The remote keeps its channel offset unless the user picks another.
            if (QAbstractButton* b = items_->button(ChannelOffset(r))) b->setChecked(true);
            else items_->button(0)->setChecked(true);
            // A remote already in the table keeps its record's name here; only a new one takes the
            // proposed text.
            if (result.outcome == LearnOutcome::Stored) {
                r.Name = Edit1->text().left(kRemoteNameLength);
                receiver_->FillRemoteGrid();
            }
        }
        // With a full table another attempt could store nothing new, so only closing is left.
        // Presses that did not match can be tried again.
        BitBtnNext->setEnabled(result.outcome != LearnOutcome::Full);
        break;
    }
    case 6:
        Timer1->stop();
        Memo1->append(LoadStr(kLearnNoCodeText));
        Ding();
        NewSlot = -1;
        BitBtnNext->setEnabled(true);
        break;
    default: break;
    }
}

void TFormNewPlt::Edit1Change(const QString& text)
{
    // An emptied field is ignored, so the record keeps its last name: deleting "Ala" letter by
    // letter leaves "A".
    if (NewSlot <= 0 || text.isEmpty() || !receiver_) return;
    RemoteRecord& r = RemoteAt(NewSlot);
    r.Name = text.left(kRemoteNameLength);
    receiver_->Names().Update(r);
}

// Completes the learned record from the chosen item. A record still without a name gets the
// receiver's proposal before the dictionary is updated.
void TFormNewPlt::StoreOffset()
{
    if (NewSlot <= 0 || !receiver_) return;
    ApplyLearnedOffset(NewSlot, ChosenOffset());
    RemoteRecord& r = RemoteAt(NewSlot);
    if (r.Name.isEmpty()) r.Name = receiver_->NameForRecord(NewSlot);
    receiver_->Names().Update(r);
}

void TFormNewPlt::BitBtnNextClick()
{
    BitBtnNext->setEnabled(false);
    // Must come before FormShow, which sets NewSlot to -1 and clears the name field.
    StoreOffset();
    if (receiver_) receiver_->FillRemoteGrid();
    FormShow();
}

void TFormNewPlt::BitBtn1Click()
{
    // Stored before close(), because closing ends in done(), which drops NewSlot.
    if (NewSlot > 0 && BitBtnNext->isEnabled()) StoreOffset();
    if (receiver_) receiver_->FillRemoteGrid();
    close();
}

// Every way of closing the dialog passes here, Escape and the title bar included, so the timer
// does not go on asking behind a hidden window. Those two ways leave the chosen offset unstored.
void TFormNewPlt::done(int r)
{
    Timer1->stop();
    NewSlot = -1;
    QDialog::done(r);
}

void TFormNewPlt::SetTraceText(const QString& text) { Label3->setText(text); }

} // namespace zel
