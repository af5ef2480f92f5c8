/*
 * Builds two pages from their declarations and adds what those leave out: widths, fonts, drop-down
 * length and the parts that follow the version. BuildDeclaredPage runs first in each constructor,
 * because the controls are then looked up by object name. The binder it returns is kept for Fill.
 */
#include "editors/halk/halk_stations_page.h"

#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/halk/halk_stations_fields.h"
#include "editors/halk/halk_versions.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>

namespace zel {

// --- Stacje i opcje -----------------------------------------------------

HalkStationsPage::HalkStationsPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkStationsPageDecl());
    for (int s = 0; s < 2; ++s) {
        // The name must match the declaration, as findChild gives null for an unknown one.
        formats_[s] = findChild<QComboBox*>(QStringLiteral("ComboBox_FS%1").arg(s + 1));
        formats_[s]->setMinimumWidth(300);
    }
    for (const char* name : {"EditPT1", "EditPT2"}) findChild<QLineEdit*>(QString::fromLatin1(name))->setFixedWidth(40);
    radio_ = findChild<QWidget*>(QStringLiteral("GroupBox16"));
    bitBtn7_ = findChild<QPushButton*>(QStringLiteral("BitBtn7"));
}

void HalkStationsPage::Fill()
{
    // The radio monitoring and the format "Telim without tone" come with
    // the fixed block of versions above 5.
    radio_->setVisible(HalkAboveVersion5());
    const QStringList items = HalkFormatItems();
    for (QComboBox* c : formats_) {
        // clear() and addItems() change the current index; the blocker keeps that from being
        // signalled as a choice.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    }
    // Comes after the lists have their items, so that a stored format has an item to select.
    binder_->Fill();
}

// --- Telim --------------------------------------------------------------

HalkTelimPage::HalkTelimPage(QWidget* parent) : QWidget(parent)
{
    binder_ = BuildDeclaredPage(this, HalkTelimPageDecl());
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setBold(true);
    for (int t = 0; t < kHalkTelimSlotCount; ++t) {
        // t counts from 0: t = 3 gives ComboBox4 and its code edit Edit8.
        auto* list = findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(t + 1));
        list->setFont(fixed);
        // Twelve lines dropped down: the style's menu-like popup would show
        // all 24 and ignore the count.
        list->setMaxVisibleItems(12);
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(t + 5))->setFixedWidth(36);
    }
}

void HalkTelimPage::Fill() { binder_->Fill(); }

} // namespace zel
