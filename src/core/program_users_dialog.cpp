/*
 * Shows the program users in a grid beside the password and right bits of the selected one, and
 * edits UserTable in place. Each show runs FillUsers, which tidies the table and selects user 1;
 * SelectUser then loads the password field and the boxes. Edits reach UserTable at once through
 * the signal handlers, and closing the dialog by any route saves the table. The filling_ flag
 * keeps the grid handlers quiet while the code itself changes cells, and the handlers check for
 * the main user again before they write.
 */
#include "core/program_users_dialog.h"

#include "core/edition.h"
#include "core/held_text_edit.h"
#include "core/globals.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

TFormProgUser* FormProgUser = nullptr;

namespace {
// Row 0 is the heading, so a grid row number is also the user's index in UserTable.
constexpr int kRows = kUserCount + 1;
constexpr int kNameEditLength = 16;
constexpr int kBoxSpacing = 2;

// The user table keeps names and passwords in Windows-1250: a name's
// editor takes only what the table holds.
class NameCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The default editor of a text cell is a QLineEdit, so the base class makes it and only the
    // character filter is added here.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        KeepToChars(qobject_cast<QLineEdit*>(w), Cp1250Holds);
        return w;
    }
};
} // namespace

TFormProgUser::TFormProgUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProgUser"));
    setWindowTitle(QStringLiteral("Użytkownicy programu"));

    grid_ = new QTableWidget(kRows, 2, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setColumnWidth(0, 30);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumWidth(260);
    // The table does not take ownership of a column delegate; having the grid as its parent is
    // what gets it deleted.
    grid_->setItemDelegateForColumn(1, new NameCellDelegate(grid_));

    auto* passLabel = new QLabel(QStringLiteral("Hasło:"), this);
    passLabel->setObjectName(QStringLiteral("LabelPassword"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("EditPassword"));
    password_->setMaxLength(kPasswordLength);
    KeepToChars(password_, Cp1250Holds);
    passLabel->setBuddy(password_);

    rightsBox_ = new QGroupBox(QStringLiteral("Uprawnienia użytkownika"), this);
    rightsBox_->setObjectName(QStringLiteral("GroupBox1"));
    // The boxes stand one below the other inside the group's frame, below
    // its title; the boxes of bits without meaning are hidden and take no room.
    auto* rights = new QVBoxLayout(rightsBox_);
    rights->setSpacing(kBoxSpacing);
    // Hidden boxes are created too, so the index into boxes_ equals the bit number and SelectUser
    // can set all 16 without gaps.
    for (int bit = 0; bit < 16; ++bit) {
        auto* box = new QCheckBox(RightName(bit), rightsBox_);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(bit));
        rights->addWidget(box);
        if (RightName(bit).trimmed().isEmpty()) box->hide();
        boxes_[size_t(bit)] = box;
        // The signal is clicked, not toggled: setChecked in SelectUser does not emit it, so
        // showing a user's rights never writes them back.
        connect(box, &QCheckBox::clicked, this, [this, bit] { RightCheckBoxClick(bit); });
    }
    // At least its designed width, and as wide as its boxes' texts (a
    // language module's longer ones too).
    const QMargins frame = rightsBox_->contentsMargins() + rights->contentsMargins();
    rights->addStrut(260 - frame.left() - frame.right());

    close_ = new QPushButton(QStringLiteral("&Zamknij"), this);
    close_->setObjectName(QStringLiteral("BitBtnZamknij"));
    // accept ends in done(), as does closing with Escape, so both ways out save the table.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    auto* passRow = new QHBoxLayout;
    passRow->addWidget(passLabel);
    passRow->addWidget(password_, 1);
    right->addLayout(passRow);
    right->addWidget(rightsBox_);
    right->addStretch(1);
    right->addWidget(close_, 0, Qt::AlignRight);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(grid_, 1);
    lay->addLayout(right);

    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The row is below 1 for the heading and -1 when no cell is current; neither is a user.
        if (!filling_ && row >= 1) SelectUser(row);
    });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 1) NameEdited(item->row());
    });
    // textEdited reports typing only, so the setText in SelectUser does not come back as an edit.
    connect(password_, &QLineEdit::textEdited, this, [this] { PasswordEdited(); });
    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

TFormProgUser::~TFormProgUser()
{
    SavePlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    // Another instance may be the global one; its pointer must survive this object's end.
    if (FormProgUser == this) FormProgUser = nullptr;
}

void TFormProgUser::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FillUsers();
}

// A failed save is reported but does not hold the dialog open; the edits then remain in UserTable
// in memory only.
void TFormProgUser::done(int r)
{
    QString why;
    if (!SaveUserTable(UserTable, &why)) ShowMessage(MsgKind::Error, why);
    QDialog::done(r);
}

void TFormProgUser::FillUsers()
{
    // setItem fires itemChanged, which without this flag would run NameEdited for every row being
    // filled.
    filling_ = true;
    const bool main = LoggedUserIsMain();
    auto* title = new QTableWidgetItem(LoadStr(kUsersTitleText));
    title->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(0, 1, title);
    grid_->setItem(0, 0, new QTableWidgetItem(QString()));
    grid_->item(0, 0)->setFlags(Qt::ItemIsEnabled);

    for (int i = 1; i <= kUserCount; ++i) {
        ProgramUser& u = UserTable[size_t(i)];
        const bool visible = UserNameHasVisibleText(u.Name);
        // Users exist only with both a name and a password. A blank name drops the password, and
        // an empty password then drops name and rights: a user 3 named "Jan" without a password
        // comes back as an empty row. User 1 is spared the first test only.
        if (i != 1 && !visible) u.Password.clear();
        if (u.Password.isEmpty()) {
            u.Name.clear();
            u.Rights = 0;
        }
        auto* number = new QTableWidgetItem(QString::number(i));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(i, 0, number);
        auto* name = new QTableWidgetItem((i == 1 || visible) ? u.Name : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (main) flags |= Qt::ItemIsEditable;
        name->setFlags(flags);
        if (i == 1) {
            QFont f = name->font();
            f.setBold(true);
            name->setFont(f);
            name->setForeground(Qt::blue);
        }
        grid_->setItem(i, 1, name);
    }
    if (main) UserTable[1].Rights = rtAll;
    // The flag is lowered before the selection changes, because SelectUser raises and lowers it
    // itself and must not run in the middle of a fill.
    filling_ = false;
    grid_->setCurrentCell(1, 1);
    // setCurrentCell emits nothing when the cell is already current, so the fields are loaded by
    // an explicit call.
    SelectUser(1);
}

void TFormProgUser::SelectUser(int row)
{
    if (row < 1 || row > kUserCount) return;
    selected_ = row;
    filling_ = true;
    ProgramUser& u = UserTable[size_t(row)];
    if (row == 1) u.Rights = rtAll;
    const bool visible = row == 1 || UserNameHasVisibleText(u.Name);
    // This is also how a user is removed: NameEdited stores the blank name and calls here, and the
    // password and rights go with it.
    if (!visible) {
        u.Password.clear();
        u.Rights = 0;
    }
    const bool main = LoggedUserIsMain();
    for (int bit = 0; bit < 16; ++bit) {
        // Rights of 0x0005, for example, check boxes 0 and 2.
        boxes_[size_t(bit)]->setChecked((u.Rights >> bit) & 1);
        boxes_[size_t(bit)]->setEnabled(main && row != 1);
    }
    // A password can be typed only while none is stored. The state is set here and not on each
    // keystroke, so typing can go on until the user is selected again; from then on the password
    // is masked and read-only.
    const bool mayType = main && visible && u.Password.isEmpty();
    password_->setReadOnly(!mayType);
    password_->setEchoMode(mayType ? QLineEdit::Normal : QLineEdit::Password);
    password_->setText(u.Password);
    filling_ = false;
}

void TFormProgUser::NameEdited(int row)
{
    if (row < 1 || row > kUserCount || !LoggedUserIsMain()) return;
    QTableWidgetItem* item = grid_->item(row, 1);
    QString name = item->text().left(kNameEditLength);
    if (name != item->text()) {
        // setText fires itemChanged again; the flag stops NameEdited from calling itself.
        filling_ = true;
        item->setText(name);
        filling_ = false;
    }
    // The grid's limit and the table's are separate constants, so the name is cut a second time
    // for the table.
    UserTable[size_t(row)].Name = name.left(kUserNameLength);
    // The new name may have gained or lost its visible text, which decides whether a password may
    // be typed.
    if (row == selected_) SelectUser(row);
}

void TFormProgUser::PasswordEdited()
{
    if (password_->isReadOnly() || !LoggedUserIsMain()) return;
    UserTable[size_t(selected_)].Password = password_->text().left(kPasswordLength);
}

void TFormProgUser::RightCheckBoxClick(int bit)
{
    // User 1 is left out because SelectUser gives that row all rights whenever it is shown.
    if (bit < 0 || bit > 15 || !LoggedUserIsMain() || selected_ == 1) return;
    ProgramUser& u = UserTable[size_t(selected_)];
    // Bit 3 gives the mask 0x0008; its complement, cut back to 16 bits, is 0xFFF7 and clears that
    // bit alone.
    const uint16_t mask = uint16_t(1u << bit);
    if (boxes_[size_t(bit)]->isChecked())
        u.Rights |= mask;
    else
        u.Rights &= uint16_t(~mask);
}

} // namespace zel
