/*
 * Connects the declared sub-pages to the keypad tabs and to the transfer protocol. Changing either
 * tab row refills only the visible sub-page from the image of the selected keypad, and the same
 * PageControl1Change serves callers that have altered the image. The transfer buttons check the
 * link state and the user's rights before they start the protocol, which then runs on replies. The
 * raw page does the same with a single binder and its own tab bar.
 */
#include "editors/halk/lcd_keypad_page.h"

#include "core/command_rights.h"
#include "editors/common/edit_controls.h"
#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "core/globals.h"
#include "editors/common/string_grid.h"
#include "editors/halk/lcd_input_dialog.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "editors/halk/lcd_keypad_protocol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

HalkLcdPage::HalkLcdPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkLcdPage"));
    setProperty("HelpContext", 1020);

    // The keypad tabs come first because the callables given to the sub-pages read tcNrLcd_.
    tcNrLcd_ = new QTabBar(this);
    tcNrLcd_->setObjectName(QStringLiteral("TCNrLcd"));
    for (int k = 1; k <= 4; ++k) tcNrLcd_->addTab(QStringLiteral("LCD %1").arg(k));
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    options_ = BuildOptions();
    names_ = BuildNames();
    users_ = BuildUsers();
    pageControl1_->addTab(options_, QStringLiteral("    Opcje    "));
    pageControl1_->addTab(names_, QStringLiteral("Nazwy i komunikaty"));
    pageControl1_->addTab(users_, QStringLiteral("Nazwy Użytkowników"));

    auto* comm = new QGroupBox(QStringLiteral("&Komunikacja"), this);
    comm->setObjectName(QStringLiteral("GroupBox4"));
    auto* commLay = new QVBoxLayout(comm);
    const char* const names[3] = {"BitBtn1", "BitBtn2", "BitBtn3"};
    const char* const captions[3] = {"Odczyt", "Zapis", "Przerwij"};
    for (int i = 0; i < 3; ++i) {
        bitBtn_[i] = new QPushButton(QString::fromUtf8(captions[i]), comm);
        bitBtn_[i]->setObjectName(QString::fromLatin1(names[i]));
        commLay->addWidget(bitBtn_[i]);
    }
    commLay->addStretch(1);
    bitBtn_[2]->setEnabled(false);
    connect(bitBtn_[0], &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(bitBtn_[1], &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(bitBtn_[2], &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(tcNrLcd_);
    left->addWidget(pageControl1_, 1);
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(left, 1);
    lay->addWidget(comm, 0, Qt::AlignTop);

    // Connected last, so that adding tabs above cannot start a fill while members are still null.
    // The constructor therefore fills nothing; the first fill comes from a tab change or a call of
    // PageControl1Change.
    connect(tcNrLcd_, &QTabBar::currentChanged, this, [this] { PageControl1Change(); });
    connect(pageControl1_, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

QWidget* HalkLcdPage::BuildOptions()
{
    auto* page = new QWidget;
    // The second callable uses optionsBinder_ and bitBtn5_, both set only after the page is built;
    // it is meant for a user's choice in RG1, not for the build.
    optionsBinder_ = BuildDeclaredPage(page, LcdOptionsPage([this] { return SelectedKeypad(); }, [this] { UpdateBitBtn5(); }));
    bitBtn5_ = page->findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    connect(bitBtn5_, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    return page;
}

QWidget* HalkLcdPage::BuildNames()
{
    auto* page = new QWidget;
    namesBinder_ = BuildDeclaredPage(page, LcdNamesPage([this] { return SelectedKeypad(); }));
    return page;
}

QWidget* HalkLcdPage::BuildUsers()
{
    auto* page = new QWidget;
    usersBinder_ = BuildDeclaredPage(page, LcdUsersPage([this] { return SelectedKeypad(); }));
    return page;
}

int HalkLcdPage::SelectedKeypad() const { return tcNrLcd_->currentIndex() + 1; }

void HalkLcdPage::PageControl1Change()
{
    // Hidden sub-pages keep their old contents and are filled when they become current.
    QWidget* active = pageControl1_->currentWidget();
    if (active == options_) {
        optionsBinder_->Fill();
        // A fill can change RG1 without a user's choice, so the button is brought in line here as
        // well.
        UpdateBitBtn5();
    } else if (active == names_) {
        namesBinder_->Fill();
    } else if (active == users_) {
        usersBinder_->Fill();
    }
}

void HalkLcdPage::UpdateBitBtn5()
{
    // The cast is unchecked: RG1 must stay a radio group in the declaration. Items 2 and 3 are the
    // two that show the state of inputs, the only ones the dialog applies to; no choice (-1)
    // disables the button.
    const int item = static_cast<TRadioGroup*>(optionsBinder_->Control(QStringLiteral("RG1")))->ItemIndex();
    bitBtn5_->setEnabled(item == 2 || item == 3);
}

void HalkLcdPage::BitBtn1Click()
{
    // The state is tested first, so the rights are not asked for while the link is busy.
    if (CommState != csIdle || !CheckUserMayRun(UserCommand::Read)) return;
    StartLcdTransfer(false, SelectedKeypad());
}

void HalkLcdPage::BitBtn2Click()
{
    if (CommState != csIdle || !CheckUserMayRun(UserCommand::Write)) return;
    StartLcdTransfer(true, SelectedKeypad());
}

// Once CommState is idle, HandleLcdReply returns at once and any late reply leaves the image
// alone.
void HalkLcdPage::BitBtn3Click()
{
    // Only a keypad transfer is abandoned here; the main window's Cancel
    // serves the other operations.
    if (CommState == csLcdRead || CommState == csLcdWrite) CommState = csIdle;
}

void HalkLcdPage::BitBtn5Click()
{
    if (!FormLcdWe) return;
    // Tag carries the keypad number into the dialog and must be set before exec(), which returns
    // only when the dialog has closed.
    FormLcdWe->Tag = SelectedKeypad();
    FormLcdWe->setWindowTitle(bitBtn5_->text());
    FormLcdWe->exec();
}

void HalkLcdPage::SetBitBtn1Enabled(bool on) { bitBtn_[0]->setEnabled(on); }
void HalkLcdPage::SetBitBtn2Enabled(bool on) { bitBtn_[1]->setEnabled(on); }
void HalkLcdPage::SetBitBtn3Enabled(bool on) { bitBtn_[2]->setEnabled(on); }

// ---- "_LCD_" ------------------------------------------------------------------

HalkLcdRawPage::HalkLcdRawPage(QWidget* parent) : QWidget(parent)
{
    // The callable reads tc1_ each time it is called. The tab bar is created by this build and
    // found on the next line, so the keypad must not be asked for until then.
    binder_ = BuildDeclaredPage(this, LcdRawPage([this] { return tc1_->currentIndex() + 1; }));
    tc1_ = findChild<QTabBar*>(QStringLiteral("TC1"));
    connect(tc1_, &QTabBar::currentChanged, this, [this] { TC1Change(); });
}

void HalkLcdRawPage::TC1Change() { binder_->Fill(); }

} // namespace zel
