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

namespace {

constexpr int kNameColumnWidth = 140;
constexpr int kLabelColumnWidth = 28;

// A two-column name grid: the labels in column 0, the heading row given.
TStringGrid* NameGrid(const char* name, int rows, const QString& heading0, const QString& heading1,
                      int labelWidth, QWidget* parent)
{
    auto* g = new TStringGrid(2, rows + 1, 1, 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetColWidths({labelWidth, kNameColumnWidth});
    g->SetCells(0, 0, heading0);
    g->SetCells(1, 0, heading1);
    g->FitToCells();
    return g;
}

} // namespace

HalkLcdPage::HalkLcdPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkLcdPage"));
    setProperty("HelpContext", 1020);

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

    connect(tcNrLcd_, &QTabBar::currentChanged, this, [this] { PageControl1Change(); });
    connect(pageControl1_, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

QWidget* HalkLcdPage::BuildOptions()
{
    auto* page = new QWidget;
    optionsBinder_ = BuildDeclaredPage(page, LcdOptionsPage([this] { return SelectedKeypad(); }, [this] { UpdateBitBtn5(); }));
    bitBtn5_ = page->findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    connect(bitBtn5_, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    return page;
}

QWidget* HalkLcdPage::BuildNames()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    TStringGrid* we = NameGrid("SGwe", 16, QString(), QStringLiteral("Nazwa wejścia"), kLabelColumnWidth, page);
    TStringGrid* str = NameGrid("SGstr", 4, QString(), QStringLiteral("Nazwa strefy"), kLabelColumnWidth, page);
    TStringGrid* wy = NameGrid("SGwy", 6, QString(), QStringLiteral("Nazwa wyjścia"), kLabelColumnWidth, page);
    TStringGrid* kom =
        NameGrid("SGkom", kLcdMessageRows, QStringLiteral("Stan systemu"), QStringLiteral("Komunikat"), 190, page);
    for (int r = 1; r <= 16; ++r) {
        const QString label = r < 10 ? u' ' + QString::number(r) : QString::number(r);
        we->SetCells(0, r, label);
        if (r <= 6) wy->SetCells(0, r, label);
        if (r <= 4) str->SetCells(0, r, u' ' + QChar(u'A' + r - 1));
    }
    for (int r = 1; r <= kLcdMessageRows; ++r) kom->SetCells(0, r, LcdMessageName(r));

    auto* lay = new QHBoxLayout(page);
    lay->addWidget(we, 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->addWidget(str);
    middle->addWidget(wy);
    middle->addStretch(1);
    lay->addLayout(middle);
    lay->addWidget(kom, 0, Qt::AlignTop);
    lay->addStretch(1);

    namesBinder_ = new FieldBinder(page, {}, LcdNameGrids([this] { return SelectedKeypad(); }));
    return page;
}

QWidget* HalkLcdPage::BuildUsers()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto* lay = new QHBoxLayout(page);
    for (int z = 1; z <= 4; ++z) {
        auto* column = new QVBoxLayout;
        auto* heading = new QLabel(QStringLiteral("Strefa") + QStringLiteral(" %1").arg(z), page);
        heading->setObjectName(QStringLiteral("StaticText%1").arg(z));
        heading->setAlignment(Qt::AlignCenter);
        heading->setFrameShape(QFrame::Panel);
        TStringGrid* g = NameGrid(qPrintable(QStringLiteral("SGU%1").arg(z)), 13, QString(),
                                  QStringLiteral("Nazwa użytkownika"), kLabelColumnWidth, page);
        for (int r = 1; r <= 13; ++r) g->SetCells(0, r, LcdUserRowLabel(r));
        column->addWidget(heading);
        column->addWidget(g);
        column->addStretch(1);
        lay->addLayout(column);
    }
    lay->addStretch(1);
    usersBinder_ = new FieldBinder(page, {}, LcdUserGrids([this] { return SelectedKeypad(); }));
    return page;
}

int HalkLcdPage::SelectedKeypad() const { return tcNrLcd_->currentIndex() + 1; }

void HalkLcdPage::PageControl1Change()
{
    QWidget* active = pageControl1_->currentWidget();
    if (active == options_) {
        const bool v3 = LcdIsVersion3(SelectedKeypad());
        options_->findChild<QCheckBox*>(QStringLiteral("CB6"))->setText(LcdCb6Caption(v3));
        options_->findChild<QCheckBox*>(QStringLiteral("CB7"))->setText(LcdCb7Caption(v3));
        optionsBinder_->Fill();
        UpdateBitBtn5();
    } else if (active == names_) {
        namesBinder_->Fill();
    } else if (active == users_) {
        usersBinder_->Fill();
    }
}

void HalkLcdPage::UpdateBitBtn5()
{
    const int item = static_cast<TRadioGroup*>(optionsBinder_->Control(QStringLiteral("RG1")))->ItemIndex();
    bitBtn5_->setEnabled(item == 2 || item == 3);
}

void HalkLcdPage::BitBtn1Click()
{
    if (CommState != csIdle || !CheckUserMayRun(UserCommand::Read)) return;
    StartLcdTransfer(false, SelectedKeypad());
}

void HalkLcdPage::BitBtn2Click()
{
    if (CommState != csIdle || !CheckUserMayRun(UserCommand::Write)) return;
    StartLcdTransfer(true, SelectedKeypad());
}

void HalkLcdPage::BitBtn3Click()
{
    // Only a keypad transfer is abandoned here; the main window's Cancel
    // serves the other operations.
    if (CommState == csLcdRead || CommState == csLcdWrite) CommState = csIdle;
}

void HalkLcdPage::BitBtn5Click()
{
    if (!FormLcdWe) return;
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
    setObjectName(QStringLiteral("HalkLcdRawPage"));
    tc1_ = new QTabBar(this);
    tc1_->setObjectName(QStringLiteral("TC1"));
    for (int k = 1; k <= 4; ++k) tc1_->addTab(QStringLiteral(" LCD %1 ").arg(k));
    auto* sg = new TStringGrid(18, 129, 1, 1, this);
    sg->setObjectName(QStringLiteral("SG1"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setBold(true);
    sg->setFont(courier);
    sg->setColumnWidth(0, 12);
    for (int c = 1; c <= 16; ++c) sg->setColumnWidth(c, 26);
    sg->setColumnWidth(17, 160);
    auto* lay = new QVBoxLayout(this);
    lay->setSpacing(0);
    lay->addWidget(tc1_);
    lay->addWidget(sg, 1);
    binder_ = new FieldBinder(this, {}, {LcdRawGrid([this] { return tc1_->currentIndex() + 1; })});
    connect(tc1_, &QTabBar::currentChanged, this, [this] { TC1Change(); });
}

void HalkLcdRawPage::TC1Change() { binder_->Fill(); }

} // namespace zel
