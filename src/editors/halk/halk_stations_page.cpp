#include "editors/halk/halk_stations_page.h"

#include "core/edit_controls.h"
#include "core/edit_masks.h"
#include "core/field_binder.h"
#include "core/field_codecs.h"
#include "core/string_grid.h"
#include "core/value_texts.h"
#include "core/window_tools.h"
#include "editors/halk/halk_options_page.h"
#include "editors/halk/halk_stations_fields.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

QLabel* Label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* Edit(const char* name, int maxLength, KeyRule keys, QWidget* parent, bool overwriteWhenFull = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    new KeyFilter(e, std::move(keys), overwriteWhenFull);
    return e;
}

QComboBox* List(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    return c;
}

} // namespace

// --- Stacje i opcje -----------------------------------------------------

HalkStationsPage::HalkStationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkStationsPage"));
    auto* page = new QGridLayout(this);

    for (int s = 0; s < 2; ++s) {
        auto* g = new QGroupBox(QStringLiteral("Stacja") + QStringLiteral(" %1").arg(s + 1), this);
        g->setObjectName(QStringLiteral("GroupBox%1").arg(s + 1));
        auto* gl = new QGridLayout(g);
        // The labels of station 1 name the rows of the printout.
        gl->addWidget(Label(QStringLiteral("Nr telefonu:"), g, s == 0 ? "Label3" : nullptr), 0, 0);
        gl->addWidget(Edit(s == 0 ? "EditTS1" : "EditTS2", 16, PhoneNumberKeys(), g, true), 0, 1);
        gl->addWidget(Label(QStringLiteral("Format transmisji:"), g, s == 0 ? "Label4" : nullptr), 1, 0);
        formats_[s] = List(s == 0 ? "ComboBox_FS1" : "ComboBox_FS2", g);
        formats_[s]->setMinimumWidth(300);
        gl->addWidget(formats_[s], 1, 1);
        page->addWidget(g, s, 0);
    }

    page->addWidget(new TRadioGroup(QStringLiteral("RGStacje"), QStringLiteral("Stacje"),
                                    {QStringLiteral("Tylko Stacja") + QStringLiteral(" 1"),
                                     QStringLiteral("Tylko Stacja") + QStringLiteral(" 2"),
                                     QStringLiteral("Stacja 1 albo Stacja 2"), QStringLiteral("Stacja1 i Stacja2")},
                                    this),
                    2, 0);

    auto* options = new QGroupBox(QStringLiteral("Opcje"), this);
    options->setObjectName(QStringLiteral("Opcje"));
    auto* ol = new QVBoxLayout(options);
    const char* const captions[] = {"Sortowanie w/g ident. do Stacji 1", "Sortowanie w/g ident. do Stacji 2",
                                    "Dodaj nr użytk. do kodu strefy",   "Dodaj nr wejścia do kodu wejść",
                                    "Pomiń zdarz. nie akcept. przez S1", "Pomiń zdarz. nie akcept. przez S2"};
    for (int bit = 2; bit <= 7; ++bit) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[bit - 2]), options);
        box->setObjectName(QStringLiteral("CB_Mb%1").arg(bit));
        box->setProperty("Tag", bit);
        ol->addWidget(box);
    }
    ol->addWidget(MakeHalkOptionBox("CheckBox20", options));
    page->addWidget(options, 0, 1, 2, 1);

    auto* id = new TStringGrid(3, 7, 1, 1, this);
    id->setObjectName(QStringLiteral("SG_ID"));
    id->SetColWidths({110, 70, 70});
    id->SetCells(0, 0, QStringLiteral("Ident. zdarzeń"));
    id->SetCells(1, 0, QStringLiteral("Stacja") + QStringLiteral(" 1"));
    id->SetCells(2, 0, QStringLiteral("Stacja") + QStringLiteral(" 2"));
    const QStringList titles = HalkIdentifierRowTitles();
    for (int r = 1; r <= 6; ++r) id->SetCells(0, r, titles[r - 1]);
    id->FitToCells();
    page->addWidget(id, 2, 1);

    auto* radio = new QGroupBox(QStringLiteral("Monitorowanie radiowe przez systemowe radio VISONIC"), this);
    radio->setObjectName(QStringLiteral("GroupBox16"));
    auto* rl = new QGridLayout(radio);
    rl->addWidget(MakeHalkOptionBox("CB_vis", radio), 0, 0, 1, 2);
    rl->addWidget(Label(QStringLiteral("Adres radia:"), radio), 1, 0);
    auto* address = new QSpinBox(radio);
    address->setObjectName(QStringLiteral("SpinEdit1"));
    address->setRange(0, 7);
    rl->addWidget(address, 1, 1);
    rl->addWidget(Label(QStringLiteral("Test co:"), radio), 2, 0);
    auto* period = new QLineEdit(radio);
    period->setObjectName(QStringLiteral("MaskEdit2"));
    SetPanelEditMask(period, HalkRadioTestPeriodMask(EditionCode()));
    rl->addWidget(period, 2, 1);
    page->addWidget(radio, 3, 0);

    auto* prefix = new QGroupBox(QStringLiteral("Telim Prefix"), this);
    prefix->setObjectName(QStringLiteral("GroupBox18"));
    auto* pl = new QGridLayout(prefix);
    for (int s = 0; s < 2; ++s) {
        pl->addWidget(Label(QStringLiteral("Stacja") + QStringLiteral(" %1").arg(s + 1), prefix), s, 0);
        QLineEdit* e = Edit(s == 0 ? "EditPT1" : "EditPT2", 2, PrefixKey, prefix);
        e->setFixedWidth(40);
        pl->addWidget(e, s, 1);
    }
    page->addWidget(prefix, 3, 1);

    bitBtn7_ = new QPushButton(QStringLiteral("Wczytaj dane monitorowania"), this);
    bitBtn7_->setObjectName(QStringLiteral("BitBtn7"));
    bitBtn7_->setProperty("HelpContext", 101);
    page->addWidget(bitBtn7_, 4, 0);
    page->setRowStretch(5, 1);
    page->setColumnStretch(2, 1);

    std::vector<ControlRow> rows = HalkStationRows();
    // A format change decides the Telim rule of the identifiers.
    for (ControlRow& r : rows)
        if (r.control.startsWith(QLatin1String("ComboBox_FS")))
            r.after = [this] { binder_->RefreshGrid(QStringLiteral("SG_ID")); };
    binder_ = new FieldBinder(this, std::move(rows), {HalkIdentifierGrid()});
}

void HalkStationsPage::Fill()
{
    findChild<QWidget*>(QStringLiteral("GroupBox16"))->setVisible(HalkAboveVersion5());
    const QStringList items = HalkFormatItems();
    for (QComboBox* c : formats_) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    }
    for (const char* name : {"EditPT1", "EditPT2"}) {
        auto* e = findChild<QLineEdit*>(QString::fromLatin1(name));
        HalkAboveVersion5() ? EnableControl(e) : DisableControl(e);
    }
    binder_->Fill();
}

// --- Telim --------------------------------------------------------------

HalkTelimPage::HalkTelimPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkTelimPage"));
    auto* page = new QGridLayout(this);
    auto* heading = new QLabel(QStringLiteral("TELIM Meldungen"), this);
    heading->setObjectName(QStringLiteral("LabelTelim"));
    page->addWidget(heading, 0, 0, 1, 6);
    page->addWidget(new QLabel(QStringLiteral("Meldungen mit \"+\""), this), 1, 0, 1, 3);
    page->addWidget(new QLabel(QStringLiteral("Meldungen mit \"-\""), this), 1, 3, 1, 3);

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setBold(true);
    QStringList lines;
    for (int i = 0; i < kTelimMessageCount; ++i) lines << TelimMessageText(i);
    for (int t = 0; t < kHalkTelimSlotCount; ++t) {
        const int row = 2 + t % 8, col = 3 * (t / 8);
        page->addWidget(new QLabel(QString(QChar(u"0123456789ABCDEF"[t])), this), row, col);
        QComboBox* list = List(qPrintable(QStringLiteral("ComboBox%1").arg(t + 1)), this);
        list->setProperty("Tag", t);
        list->setFont(fixed);
        // Twelve lines dropped down: the style's menu-like popup would show
        // all 24 and ignore the count.
        list->setMaxVisibleItems(12);
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        list->addItems(lines);
        page->addWidget(list, row, col + 1);
        QLineEdit* code = Edit(qPrintable(QStringLiteral("Edit%1").arg(t + 5)), 2, HexKey, this);
        code->setProperty("Tag", t);
        code->setFixedWidth(36);
        page->addWidget(code, row, col + 2);
    }
    page->setRowStretch(10, 1);
    page->setColumnStretch(6, 1);

    std::vector<ControlRow> rows = HalkTelimRows();
    for (ControlRow& r : rows) {
        const int slot = r.control.startsWith(QLatin1String("ComboBox")) ? r.control.mid(8).toInt() - 1
                                                                           : r.control.mid(4).toInt() - 5;
        if (r.control.startsWith(QLatin1String("ComboBox")))
            r.after = [this] {
                for (int t = 0; t < kHalkTelimSlotCount; ++t) binder_->FillControl(QStringLiteral("Edit%1").arg(t + 5));
            };
        else
            r.after = [this, slot] { binder_->FillControl(QStringLiteral("ComboBox%1").arg(slot + 1)); };
    }
    binder_ = new FieldBinder(this, std::move(rows));
}

void HalkTelimPage::Fill() { binder_->Fill(); }

} // namespace zel
