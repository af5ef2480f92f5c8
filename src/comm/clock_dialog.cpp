/*
 * Shows the computer's time and date and, on consent, turns them into a clock command for the
 * panel. showEvent fills the two fields, and BitBtn1Click builds the command from those texts and
 * leaves it in the shared ClockRequest. Refusing leaves ClockRequest as it was.
 */
#include "comm/clock_dialog.h"

#include "comm/online_requests.h"
#include "core/globals.h"
#include "core/string_table.h"
#include "core/window_tools.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormZegar* FormZegar = nullptr;

TFormZegar::TFormZegar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormZegar"));
    setWindowTitle(LoadStr(64517));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(LoadStr(64518), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    // The label and edit come in by reference, so the calls below set the members themselves. The
    // edits are read-only, so BitBtn1Click gets exactly the texts showEvent wrote.
    const auto field = [&](QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName, int text) {
        label = new QLabel(LoadStr(text), GroupBox1);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(GroupBox1);
        edit->setObjectName(QLatin1String(editName));
        edit->setReadOnly(true);
        form->addRow(label, edit);
    };
    field(Label1, Edit1, "Label1", "Edit1", 64519);
    field(Label2, Edit2, "Label2", "Edit2", 64520);
    Label3 = new QLabel(LoadStr(64521), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    BitBtn1 = new QPushButton(LoadStr(64522), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(LoadStr(64523), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(GroupBox1);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormZegar::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormZegar::BitBtn2Click);
    ClockRequest.RequestPending = false;
    // Asked again, it stands where it was.
    KeepPlacementWhileRunning(*this);
}

void TFormZegar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One reading serves both fields. Two readings around midnight could pair 23:59 with the next
    // day's date.
    const QDateTime now = QDateTime::currentDateTime();
    Edit1->setText(now.toString(QStringLiteral("hh:mm")));
    Edit2->setText(now.toString(QStringLiteral("yyyy.MM.dd")));
}

void TFormZegar::BitBtn1Click()
{
    ClockRequest.RequestPending = true;
    // Type 80 has its own command builder. Both builders take the texts in the forms showEvent
    // writes, so a change of format there concerns both.
    ClockRequest.PendingCommand = PanelType == 80 ? ZolClockCommand(Edit1->text(), Edit2->text())
                                                  : ClockSettingFrame(Edit1->text(), Edit2->text());
    accept();
}

void TFormZegar::BitBtn2Click() { reject(); }

} // namespace zel
