/*
 * Shows the entries of modem.ini and lets the user edit one, test it or take it over as the modem
 * port's settings. Each showing runs FormShow, which reloads the file into ini_, selects the
 * configured name and has ComboBox1Change fill the fields. ShownEntry goes the other way and
 * gathers the fields into a ModemEntry for both OK and the test. Whether Edit1 is shown in place
 * of ComboBox1 is the editing state, and it decides whether OK writes to the file.
 */
#include "comm/modem_list_dialog.h"

#include "comm/link_control.h"
#include "comm/modem_session.h"
#include "comm/session_window.h"
#include "core/config.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/held_text_edit.h"
#include "core/window_tools.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

TFormModem* FormModem = nullptr;

namespace {

QString PlacementKey() { return RegistryKey + QStringLiteral("\\pos"); }

// The configuration dialog's modem name field (the modem record's name
// while that dialog does not exist).
QLineEdit* ConfigModemName() { return FormKonf ? FormKonf->findChild<QLineEdit*>(QStringLiteral("EditModem")) : nullptr; }

// The text in the configuration dialog comes first, since it may have been changed there without
// being stored in the record yet.
QString ConfiguredModemName()
{
    if (QLineEdit* e = ConfigModemName()) return e->text();
    return ModemPortSettings.ModemNameText();
}

// Builds a titled box of radio buttons whose ids are the item indexes, so checkedId() gives the
// choice directly. The button group is a child of the box and is deleted with it.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items, int columns,
                      QButtonGroup** group)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(box);
    *group = new QButtonGroup(box);
    // Rounds up, so a last column may stay partly empty: 9 items in 3 columns give 3 rows, 6 items
    // give 2.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(QLatin1String(name) + u'_' + QString::number(i));
        (*group)->addButton(r, i);
        // Fills column by column: with 3 rows, item 4 goes to row 1, column 1.
        grid->addWidget(r, i % rows, i / rows);
    }
    return box;
}

void CheckIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item for the value: none is checked.
    const bool exclusive = group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and put back afterwards.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(exclusive);
}

} // namespace

TFormModem::TFormModem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModem"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modem"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The length limits of the four fields, 30 and 100, match what the settings record holds, so
    // StoreModemEntry cuts nothing typed here.
    Edit1->setMaxLength(30);
    Edit1->hide();
    StaticText1 = new QLabel(QStringLiteral("Polecenie resetu:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    EditReset = new QLineEdit(this);
    EditReset->setObjectName(QStringLiteral("EditReset"));
    EditReset->setMaxLength(30);
    StaticText2 = new QLabel(QStringLiteral("Inicjalizacja:"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText3 = new QLabel(QStringLiteral("AT"), this);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText4 = new QLabel(QStringLiteral("AT"), this);
    StaticText4->setObjectName(QStringLiteral("StaticText4"));
    EditI1 = new QLineEdit(this);
    EditI1->setObjectName(QStringLiteral("EditI1"));
    EditI1->setMaxLength(100);
    EditI2 = new QLineEdit(this);
    EditI2->setObjectName(QStringLiteral("EditI2"));
    EditI2->setMaxLength(100);
    // The name and the commands are kept in the link's settings record in
    // Windows-1250, and the commands go to the modem so.
    for (QLineEdit* e : {Edit1, EditReset, EditI1, EditI2}) KeepToChars(e, Cp1250Holds);
    // The order of the items is the meaning of ModemEntry::baudRate (0 is 300, 8 is 115200), so it
    // must agree with kModemBaudChoices and with the values in modem.ini.
    RadioGroup2 = RadioGroup(this, "RadioGroup2", QStringLiteral("&Baud Rate"),
                             {QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                              QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                              QStringLiteral("57600"), QStringLiteral("115200")},
                             3, &speeds_);
    QStringList ports;
    // Ports count from 1 but button ids from 0, so Com 1 has id 0; ComboBox1Change subtracts 1 and
    // ShownEntry adds it back.
    for (int i = 1; i <= kModemPortCount; ++i) ports << QStringLiteral("Com &%1").arg(i);
    RadioGroup6 = RadioGroup(this, "RadioGroup6", QStringLiteral("Port RS-232"), ports, 3, &ports_);

    BitBtnZm = new QPushButton(QStringLiteral("&Zmień"), this);
    BitBtnZm->setObjectName(QStringLiteral("BitBtnZm"));
    BitBtnTest = new QPushButton(QStringLiteral("Testuj"), this);
    BitBtnTest->setObjectName(QStringLiteral("BitBtnTest"));
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAn = new QPushButton(QStringLiteral("&Anuluj"), this);
    BitBtnAn->setObjectName(QStringLiteral("BitBtnAn"));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a text field would press
    // one of them.
    for (QPushButton* b : {BitBtnZm, BitBtnTest, BitBtnOK, BitBtnAn}) b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(ComboBox1, 0, 0, 1, 3);
    // Shares the cells of ComboBox1; FormShow and BitBtnZmClick hide one whenever they show the
    // other.
    grid->addWidget(Edit1, 0, 0, 1, 3);
    grid->addWidget(StaticText1, 1, 0, 1, 2);
    grid->addWidget(EditReset, 1, 2);
    grid->addWidget(StaticText2, 2, 0, 1, 3);
    grid->addWidget(StaticText3, 3, 0);
    grid->addWidget(EditI1, 3, 1, 1, 2);
    grid->addWidget(StaticText4, 4, 0);
    grid->addWidget(EditI2, 4, 1, 1, 2);
    auto* groups = new QHBoxLayout;
    groups->addWidget(RadioGroup2);
    groups->addWidget(RadioGroup6);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtnZm, BitBtnTest, BitBtnOK, BitBtnAn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // This signal comes from changes made in code too, which is why LoadModemList and FormShow
    // block it while they fill and select.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtnZm, &QPushButton::clicked, this, [this] { BitBtnZmClick(); });
    connect(BitBtnTest, &QPushButton::clicked, this, [this] { BitBtnTestClick(); });
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    connect(BitBtnAn, &QPushButton::clicked, this, [this] { reject(); });

    setFixedSize(sizeHint());
    KeepPlacement(*this, PlacementKey());
}

TFormModem::~TFormModem()
{
    SavePlacement(*this, PlacementKey());
    // Cleared only when it points to this dialog, so destroying another instance does not lose the
    // current one.
    if (FormModem == this) FormModem = nullptr;
}

int TFormModem::RadioGroup2Index() const { return speeds_->checkedId(); }
int TFormModem::RadioGroup6Index() const { return ports_->checkedId(); }
void TFormModem::SetRadioGroup2Index(int index) { CheckIndex(speeds_, index); }
void TFormModem::SetRadioGroup6Index(int index) { CheckIndex(ports_, index); }

// Disabled fields still show their values, and ShownEntry can read them, so OK and the test work
// without editing.
void TFormModem::SetEditing(bool editing)
{
    for (QWidget* w : std::initializer_list<QWidget*>{EditReset, EditI1, EditI2, RadioGroup2, RadioGroup6})
        w->setEnabled(editing);
}

void TFormModem::LoadModemList()
{
    // A file that cannot be read or written leaves the list as far as it got.
    const QString path = ModemIniPath();
    ini_.Load(path);
    // Runs before Save, so the refreshed built-in entries reach the file on each showing, even if
    // the user cancels.
    const QStringList names = UpdateModemList(ini_);
    ini_.Save(path);
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const QString& n : names) ComboBox1->addItem(n.left(30));
    // Adding the first item to an empty combo box makes it current; -1 takes that back until
    // FormShow selects the configured name.
    ComboBox1->setCurrentIndex(-1);
}

void TFormModem::FormShow()
{
    Edit1->hide();
    ComboBox1->show();
    SetEditing(false);
    LoadModemList();
    {
        const QSignalBlocker block(ComboBox1);
        // A name that is not in the list gives -1, so no entry is selected.
        ComboBox1->setCurrentIndex(ComboBox1->findText(ConfiguredModemName(), Qt::MatchExactly));
    }
    // Called directly because the signal was blocked; it would also stay silent if the index
    // remained -1, and the fields would keep old values.
    ComboBox1Change();
}

void TFormModem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormModem::ComboBox1Change()
{
    // Without a selection the empty name makes ReadModemEntry return the defaults: ATZ, speed
    // choice 8 and port 5, which checks the button with id 4.
    const ModemEntry e = ReadModemEntry(ini_, ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString());
    EditReset->setText(e.reset);
    EditI1->setText(e.ini1);
    EditI2->setText(e.ini2);
    SetRadioGroup2Index(e.baudRate);
    SetRadioGroup6Index(e.com - 1);
}

void TFormModem::BitBtnZmClick()
{
    // Editing starts from the chosen name. Kept as it is, OK rewrites that section; changed, OK
    // writes a section under the new name and the old one stays in the file.
    Edit1->setText(ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString());
    ComboBox1->hide();
    Edit1->show();
    SetEditing(true);
}

ModemEntry TFormModem::ShownEntry() const
{
    ModemEntry e;
    // isVisibleTo asks only whether Edit1 is hidden within the dialog, so the answer holds even
    // while the dialog itself is not on screen.
    e.name = (Edit1->isVisibleTo(this) ? Edit1->text() : ComboBox1->currentText()).left(30);
    e.reset = EditReset->text();
    e.ini1 = EditI1->text();
    e.ini2 = EditI2->text();
    // checkedId() is -1 when nothing is checked; the speed then becomes choice 0, and the port
    // below becomes 1.
    e.baudRate = std::max(0, RadioGroup2Index());
    e.com = std::max(0, RadioGroup6Index()) + 1;
    return e;
}

void TFormModem::BitBtnOKClick()
{
    const bool editing = Edit1->isVisibleTo(this);
    // An entry needs a name, as it becomes the section's name. The dialog stays open in its
    // editing state with the focus on the field.
    if (editing && Edit1->text().isEmpty()) {
        Edit1->setFocus();
        return;
    }
    const ModemEntry e = ShownEntry();
    if (editing) {
        // Only editing changes an entry, so a plain selection leaves the file alone.
        WriteModemEntry(ini_, e);
        ini_.Save(ModemIniPath());
    }
    StoreModemEntry(ModemPortSettings, e);
    // Read back from the record after storing, so the configuration dialog shows the name in the
    // form the record holds.
    if (QLineEdit* name = ConfigModemName()) name->setText(ModemPortSettings.ModemNameText());
    accept();
}

void TFormModem::BitBtnTestClick()
{
    // The test uses the fields as they stand, edits included, and writes nothing to the file or to
    // the entry fields of ModemPortSettings.
    PortSettings test = ModemTestSettings(ShownEntry());
    OpenLink(test, true);
    // The record's Open flag tells whether the link came up. Up to here no shared state has been
    // touched, so there is nothing to undo.
    if (!test.Open) return;
    // The record is local to this method, so the pointer is good only while exec() below blocks;
    // it is taken back before the method returns.
    ModemProc.ModemSettings = &test;
    ModemPortSettings.Open = 1; // the rest of the program treats the modem port as open
    if (FormModProc) FormModProc->exec();
    // Closes the link with the same record that opened it; ModemPortSettings only carried the flag
    // during the test.
    CloseLink(test);
    ModemPortSettings.Open = 0;
    // The test record ends here: the next Modem command gives the session
    // window its settings anew.
    if (ModemProc.ModemSettings == &test) ModemProc.ModemSettings = nullptr;
}

} // namespace zel
