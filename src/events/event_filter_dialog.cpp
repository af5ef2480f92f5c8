/*
 * Lets the user set up the event filter and applies it to the shared EventList that the list
 * window displays. The constructor builds the controls, joins them to their handlers and then sets
 * the captions. Options turns the controls' state into filter options; choosing reloads the event
 * file, filters it and puts the result in EventList, while the show-all button just reloads.
 * FirstDay and LastDay carry the range from one showing to the next. FormEV may be null, so it is
 * tested before it is refreshed.
 */
#include "events/event_filter_dialog.h"

#include "core/window_tools.h"

#include "core/edition.h"
#include "core/globals.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "events/event_strings.h"
#include "platform/dialogs.h"
#include "platform/sounds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

TFormEventSort* FormEventSort = nullptr;

namespace {

// Colours both the WindowText and ButtonText roles, since styles differ in which one they use for
// a check box's label. Boxes start checked, matching the defaults of EventFilterOptions.
QCheckBox* Box(QWidget* parent, const char* name, const QColor& colour)
{
    auto* b = new QCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(true);
    QPalette p = b->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
    return b;
}

void SetEnabled(QWidget* w, bool on)
{
    w->setEnabled(on);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(!on);
}

} // namespace

TFormEventSort::TFormEventSort(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEventSort"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    InstallHelpKey(this, 7002);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The category colours are the event list's, on its black background,
    // where each of them can be read (the white and yellow ones cannot on
    // the dialog's grey). The guard tours' blue is a light blue for the same
    // reason.
    auto* categories = new QFrame(GroupBox1);
    categories->setObjectName(QStringLiteral("CategoryPanel"));
    // A child widget does not paint its palette's Window colour by itself; without this the black
    // set below would not show.
    categories->setAutoFillBackground(true);
    QPalette dark = categories->palette();
    dark.setColor(QPalette::Window, Qt::black);
    categories->setPalette(dark);
    (new QVBoxLayout(GroupBox1))->addWidget(categories);
    // Made in the order of the grid's columns, top to bottom, because Qt's default tab order
    // follows creation.
    CheckBox1 = Box(categories, "CheckBox1", Qt::red);
    CheckBox3 = Box(categories, "CheckBox3", QColor(0, 255, 0));
    CheckBox6 = Box(categories, "CheckBox6", Qt::yellow);
    CheckBox2 = Box(categories, "CheckBox2", QColor(64, 128, 255));
    CheckBox7 = Box(categories, "CheckBox7", Qt::white);
    CheckBox8 = Box(categories, "CheckBox8", Qt::gray);
    auto* g = new QGridLayout(categories);
    g->addWidget(CheckBox1, 0, 0);
    g->addWidget(CheckBox3, 1, 0);
    g->addWidget(CheckBox6, 2, 0);
    g->addWidget(CheckBox2, 0, 1);
    g->addWidget(CheckBox7, 1, 1);
    g->addWidget(CheckBox8, 2, 1);

    CBData = new QCheckBox(this);
    CBData->setObjectName(QStringLiteral("CBData"));
    auto dayEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Blanks are left out of text(), so a field with no digits reads as "-", not as an empty
        // string.
        e->setInputMask(QStringLiteral("99-99;_"));
        e->setMaxLength(5);
        SetEnabled(e, false);
        return e;
    };
    MaskEditOD = dayEdit("MaskEditOD");
    MaskEditDO = dayEdit("MaskEditDO");
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));

    CBText = new QCheckBox(this);
    CBText->setObjectName(QStringLiteral("CBText"));
    CBxAndOr = new QComboBox(this);
    CBxAndOr->setObjectName(QStringLiteral("CBxAndOr"));
    CBxAndOr->setEnabled(false);
    StaticText3 = new QLabel(this);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(16);
    SetEnabled(Edit1, false);

    BitBtn3 = new QPushButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* dates = new QHBoxLayout;
    dates->addWidget(CBData);
    dates->addWidget(MaskEditOD);
    dates->addWidget(StaticText1);
    dates->addWidget(MaskEditDO);
    dates->addStretch();
    auto* text = new QHBoxLayout;
    text->addWidget(CBText);
    text->addWidget(CBxAndOr);
    text->addWidget(StaticText3);
    text->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(dates);
    layout->addLayout(text);
    layout->addLayout(buttons);

    // The clicked signal comes from the user, not from setChecked, so code that sets CBData or
    // CBText itself must call the handler to switch the fields.
    connect(CBData, &QCheckBox::clicked, this, &TFormEventSort::CBDataClick);
    connect(CBText, &QCheckBox::clicked, this, &TFormEventSort::CBTextClick);
    connect(CBxAndOr, &QComboBox::currentIndexChanged, this, &TFormEventSort::CBxAndOrChange);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormEventSort::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEventSort::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    FirstDay = LastDay = QDate::currentDate();

    setWindowTitle(LoadStr(evstr::kChoose));
    GroupBox1->setTitle(LoadStr(evstr::kTypes));
    CheckBox1->setText(CategoryCaption(1));
    CheckBox2->setText(CategoryCaption(2));
    CheckBox3->setText(CategoryCaption(3));
    CheckBox6->setText(CategoryCaption(6));
    CheckBox7->setText(CategoryCaption(7));
    CheckBox8->setText(CategoryCaption(8));
    CBData->setText(LoadStr(evstr::kFromDay));
    StaticText1->setText(LoadStr(evstr::kToDay));
    StaticText3->setText(LoadStr(evstr::kContaining));
    BitBtn3->setText(LoadStr(evstr::kAll));
    BitBtn1->setText(LoadStr(evstr::kChooseBtn));
    BitBtn2->setText(LoadStr(evstr::kCancelAmp));
    // The order must match TextCondition's values, as Options casts the index. Adding the first
    // item already fires CBxAndOrChange, so StaticText3 must exist by now.
    CBxAndOr->addItems({TextConditionCaption(TextCondition::Only), TextConditionCaption(TextCondition::And),
                        TextConditionCaption(TextCondition::Except)});
    CBxAndOr->setCurrentIndex(0);
    resize(327, 198);
    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

TFormEventSort::~TFormEventSort()
{
    SavePlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    // Cleared just for the instance it points to; the list window then makes a new dialog instead
    // of using a destroyed one.
    if (FormEventSort == this) FormEventSort = nullptr;
}

void TFormEventSort::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs at each show event, so days typed but not applied give way to FirstDay and LastDay.
    FormShow();
}

// A day that could not be read was stored as invalid by BitBtn1Click, and its field comes up
// empty.
void TFormEventSort::FormShow()
{
    // Two digits for the day: the date fields' mask holds "dd-mm".
    MaskEditOD->setText(FirstDay.isValid() ? FirstDay.toString(QStringLiteral("dd-MM")) : QString());
    MaskEditDO->setText(LastDay.isValid() ? LastDay.toString(QStringLiteral("dd-MM")) : QString());
}

void TFormEventSort::CBDataClick()
{
    SetEnabled(MaskEditOD, CBData->isChecked());
    SetEnabled(MaskEditDO, CBData->isChecked());
}

void TFormEventSort::CBTextClick()
{
    SetEnabled(CBxAndOr, CBText->isChecked());
    SetEnabled(Edit1, CBText->isChecked());
}

void TFormEventSort::CBxAndOrChange()
{
    // Index 2 is TextCondition::Except, which takes a different form of the word after the combo
    // box.
    StaticText3->setText(LoadStr(CBxAndOr->currentIndex() == 2 ? evstr::kContainingPlShort : evstr::kContaining));
}

EventFilterOptions TFormEventSort::Options() const
{
    EventFilterOptions o;
    o.alarms = CheckBox1->isChecked();
    o.arming = CheckBox3->isChecked();
    o.troubles = CheckBox6->isChecked();
    o.tours = CheckBox2->isChecked();
    o.functions = CheckBox7->isChecked();
    o.system = CheckBox8->isChecked();
    o.useRange = CBData->isChecked();
    o.fromDay = MaskEditOD->text();
    o.toDay = MaskEditDO->text();
    o.useText = CBText->isChecked();
    // A combo box with nothing selected gives index -1, which the clamp turns into 0, Only.
    o.condition = TextCondition(std::clamp(CBxAndOr->currentIndex(), 0, 2));
    o.text = Edit1->text();
    return o;
}

// The zel:: is needed: the bare name would find this member, which takes no argument.
QString TFormEventSort::FilterSummary() const { return zel::FilterSummary(Options()); }

// Undoes a filter by reading the file again, since BitBtn1Click overwrites EventList with its
// selection.
void TFormEventSort::BitBtn3Click()
{
    LoadEventFile(EventFileName);
    if (FormEV) {
        // The refresh fills just the rows on screen, so the texts of the earlier list are cleared
        // from the other rows first.
        FormEV->SGEV->clearContents();
        FormEV->SGEVTopLeftChanged();
    }
    accept();
}

void TFormEventSort::BitBtn1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts again from the whole file: EventList may hold the previous selection, and filtering
    // that would narrow it further.
    LoadEventFile(EventFileName);
    SelectedEvents.clear();
    const EventFilterOptions o = Options();
    QDate first = FirstDay, last = LastDay;
    const FilterOutcome r = FilterEvents(o, EventList, SelectedEvents, &first, &last);
    // The same condition under which FilterEvents writes both days; invalid ones are kept too.
    if (o.useRange && !EventList.empty()) {
        FirstDay = first;
        LastDay = last;
    }
    if (r == FilterOutcome::BadDayRange) {
        // The wait cursor goes before the message appears. Returning without accept leaves the
        // dialog open for correcting the days, with EventList still unfiltered.
        QApplication::restoreOverrideCursor();
        EventListCaption = LoadStr(evstr::kEvAll);
        if (FormEV) FormEV->setWindowTitle(EventListCaption);
        PlayWaveResource(QStringLiteral("Ding"));
        ShowMessage(MsgKind::Error, LoadStr(evstr::kDateError), MsgButtons::Ok, QString(), this);
        return;
    }
    // From here the list window and its printout work on the selection.
    EventList = SelectedEvents;
    EventListCaption = LoadStr(evstr::kSelected) + FilterSummary();
    if (FormEV) {
        FormEV->SGEV->clearContents();
        FormEV->SGEVTopLeftChanged();
        if (FormEV->SGEV->rowCount() > 0) FormEV->SGEV->selectRow(0);
    }
    accept();
    // Override cursors stack, so each path out must restore the one set at the top.
    QApplication::restoreOverrideCursor();
}

} // namespace zel
