/*
 * Shows the proposed identifiers in two fields and, once confirmed, stores them into the image and
 * starts the write to the panel. The constructor builds the controls and their connections; the
 * values come only when the dialog shows, through FormShow, since their length depends on the open
 * panel type. The constructor and done both clear KeepComputerCode, so a caller that wants the
 * computer identifier kept has to set it after construction and before showing.
 */
#include "comm/new_codes_dialog.h"

#include "comm/link_host.h"
#include "comm/new_codes.h"
#include "core/globals.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

TFormNewPswd* FormNewPswd = nullptr;

namespace {

constexpr QSize kDesignedSize(291, 171);

// The validator takes both letter cases, because the text is put in upper case later, and it
// belongs to the field, which deletes it. The length limit is left to FormShow.
QLineEdit* IdentifierEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    QFont bold = e->font();
    bold.setBold(true);
    e->setFont(bold);
    // Identifiers are hexadecimal digits; others cannot be typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), e));
    return e;
}

} // namespace

TFormNewPswd::TFormNewPswd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewPswd"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(QStringLiteral("UWAGA!"));
    KeepComputerCode = false;

    Label1 = new QLabel(QStringLiteral("Hasła komunkacji zawarte w danych centrali są takie same, jak w danych innego "
                                       "systemu alarmowego, lub są to hasła fabryczne.") +
                            u'\n' + QStringLiteral("Zalecana jest zamiana haseł na inne."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label1->setPalette(pal);

    GroupBox1 = new QGroupBox(QStringLiteral("Nowe hasła"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label14 = new QLabel(QStringLiteral("Hasło komunikacji centrali:"), GroupBox1);
    Label14->setObjectName(QStringLiteral("Label14"));
    Edit2 = IdentifierEdit(GroupBox1, "Edit2");
    Label15 = new QLabel(QStringLiteral("Hasło komunikacji komp.:"), GroupBox1);
    Label15->setObjectName(QStringLiteral("Label15"));
    Edit3 = IdentifierEdit(GroupBox1, "Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("?"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label14, 0, 0);
    grid->addWidget(Edit2, 0, 1);
    grid->addWidget(Label15, 1, 0);
    grid->addWidget(Edit3, 1, 1);
    // The button stands beside Edit3 only, as the panel identifier in Edit2 is shown in clear.
    grid->addWidget(SpeedButton2, 1, 2);

    BitBtn1 = new TTextButton(QStringLiteral("Zapisz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new TTextButton(QStringLiteral("Anuluj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // textChanged also fires when the program sets the text, not just on typing, which is why
    // FormShow blocks the signal while it fills the field.
    connect(Edit3, &QLineEdit::textChanged, this, [](const QString& t) { ComputerCodeTyped(t.toUpper()); });
    // Pressed and released are used instead of clicked, so the identifier is readable only while
    // the button is held down.
    connect(SpeedButton2, &QToolButton::pressed, this, [this] { Edit3->setEchoMode(QLineEdit::Normal); });
    connect(SpeedButton2, &QToolButton::released, this, [this] { Edit3->setEchoMode(QLineEdit::Password); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    FixSizeForTexts(*this, kDesignedSize);
}

void TFormNewPswd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    // The language module's texts are given after the dialog is made, and
    // the fields take the room of the codes' length.
    FixSizeForTexts(*this, kDesignedSize);
    // Centring uses the dialog's own size, so it must follow the size fixing above. On a free area
    // of 1920 by 1040 at the origin, a dialog of 291 by 171 goes to 959 - 145 = 814 across and 519
    // - 85 = 434 down.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TFormNewPswd::FormShow()
{
    // The request is used up by showing the dialog, so cancelling does not leave it pending.
    ProposeNewCodes = false;
    const NewCodesProposal p = ProposeCodes();
    const int length = NewCodeLength();
    // A kept identifier is shown but cannot be edited; BitBtn1Click still passes it on with the
    // other.
    Edit3->setEnabled(p.computerEditable);
    // The limits are set before the texts, because QLineEdit cuts a text to the limit in force: a
    // 16-digit code set under a limit of 6 would lose ten digits.
    Edit2->setMaxLength(length);
    Edit3->setMaxLength(length);
    // Room for a whole code of the panel's length, in clear and hidden,
    // whatever room the labels beside take.
    for (QLineEdit* e : {Edit2, Edit3})
        e->setMinimumWidth(LineEditWidthForCharacters(*e, length, QStringLiteral("0123456789ABCDEF")));
    Edit2->setText(p.panel);
    {
        // The proposal is not a typed identifier: it is not remembered as one.
        const QSignalBlocker block(Edit3);
        Edit3->setText(p.computer);
    }
}

void TFormNewPswd::BitBtn1Click()
{
    try {
        // False means the user lacks the right to write, and no other choice of codes would help,
        // so the dialog closes as cancelled.
        if (!StoreNewCodes(Edit2->text(), Edit3->text())) {
            ShowError(LoadStr(kNoRightText));
            reject();
            return;
        }
    } catch (const RangeError& e) {
        // Here the dialog stays open with the typed codes, and no write is started.
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after storing succeeded, so the write takes the new identifiers from the image.
    // Without a link host they stay in the image and the dialog is still accepted.
    if (LinkHost* host = TheLinkHost()) {
        host->RefreshAfterLoad();
        host->WriteCommand();
    }
    accept();
}

// Both accept and reject end here, so the flag is cleared however the dialog is finished and
// cannot lock the computer identifier at the next showing.
void TFormNewPswd::done(int result)
{
    KeepComputerCode = false;
    QDialog::done(result);
}

} // namespace zel
