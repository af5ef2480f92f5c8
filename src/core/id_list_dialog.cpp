/*
 * Lets the user pick one entry from the identifiers that match a calling panel. ListMatchingFiles
 * fills matches_ and the list box together, row for row, and the two Selected methods turn the
 * current row back into a name or an index. Call it before showing the dialog, because showEvent
 * sizes the list to its rows and selects the first.
 */
#include "core/id_list_dialog.h"

#include "core/data_files.h"
#include "platform/sounds.h"
#include "core/globals.h"
#include "core/string_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

TFormIdList* FormIdList = nullptr;

namespace {
// An empty string resource gives way to the built-in Polish text.
QString TextOr(int id, const char* fallback)
{
    const QString s = LoadStr(id);
    return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}
} // namespace

TFormIdList::TFormIdList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIdList"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(TextOr(64965, "Wybierz"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(QStringLiteral("Otwórz"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(TextOr(65054, "Anuluj"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1);
    layout->addWidget(Panel1);
    // The dialog always takes its layout's size, so it follows the list height set in
    // FitListHeight.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TFormIdList::ListMatchingFiles(uint8_t type, const QString& panelCode, const QString& computerCode)
{
    // The list box is refilled from the same names at once; a row number is valid in matches_ only
    // while both hold the same entries.
    MatchIdList(PanelIdList, type, panelCode, computerCode, matches_);
    ListBox1->clear();
    ListBox1->addItems(matches_.names);
}

QString TFormIdList::SelectedName() const
{
    const int row = ListBox1->currentRow();
    // The range check also covers a list with no current row, which gives an empty name here and
    // -1 in SelectedIndex.
    return row >= 0 && row < matches_.Count() ? matches_.names[row] : QString();
}

int TFormIdList::SelectedIndex() const
{
    const int row = ListBox1->currentRow();
    return row >= 0 && row < matches_.Count() ? matches_.indices[size_t(row)] : -1;
}

void TFormIdList::FitListHeight()
{
    const int count = ListBox1->count();
    int item = count > 0 ? ListBox1->sizeHintForRow(0) : -1;
    // An empty list has no row to measure, so the font height stands in and room for one row
    // remains. Five rows of 17 pixels give 5 * 17 + 4 = 89.
    if (item <= 0) item = ListBox1->fontMetrics().height();
    ListBox1->setFixedHeight(item * std::max(count, 1) + 4);
}

void TFormIdList::showEvent(QShowEvent* event)
{
    Label1->setText(CallInHeading(PanelType));
    PlaySoundOrBeep(QStringLiteral("tududu"));
    FitListHeight();
    // Each showing starts again from the first entry, so accepting at once returns that one.
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    QDialog::showEvent(event);
}

} // namespace zel
