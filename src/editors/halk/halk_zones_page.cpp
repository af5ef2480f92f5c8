#include "editors/halk/halk_zones_page.h"

#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_zones_fields.h"

#include <QLabel>

namespace zel {

HalkZonesPage::HalkZonesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkZonesPage"));
    setProperty("HelpContext", 1040);

    auto* str = new TStringGrid(17, 17, 1, 1, this);
    str->setObjectName(QStringLiteral("SG_Str"));
    str->setColumnWidth(0, 150);
    for (int c = 1; c <= 16; ++c) str->setColumnWidth(c, 17);
    str->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    str->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    str->SetCells(0, 0, QStringLiteral("Wejścia:"));
    for (int c = 1; c <= 16; ++c) str->SetCells(c, 0, QString::number(c));
    const QStringList rowTitles = HalkZoneRowTitles();
    for (int r = 1; r <= 16; ++r) str->SetCells(0, r, rowTitles[(r - 1) % 4]);
    str->SetSeparatorRows({4, 8, 12});
    str->setGeometry(80, 8, 150 + 16 * 17 + 4, 17 * 18 + 4);

    for (int z = 0; z < 4; ++z) {
        auto* l = new QLabel(QStringLiteral("Strefa") + QStringLiteral(" ") + QChar(u'A' + z), this);
        l->setObjectName(QStringLiteral("StaticText%1").arg(7 + z));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(8, 8 + 18 * (1 + 4 * z), 70, 4 * 18);
    }

    auto* so = new TStringGrid(5, 17, 1, 1, this);
    so->setObjectName(QStringLiteral("SG_SO"));
    so->setProperty("Tag", 1);
    so->setColumnWidth(0, 174);
    for (int c = 1; c <= 4; ++c) so->setColumnWidth(c, 17);
    so->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    so->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    so->SetCells(0, 0, QStringLiteral("Opcje strefy/manipulatora"));
    for (int c = 1; c <= 4; ++c) so->SetCells(c, 0, QString(QChar(u'A' + c - 1)));
    const QStringList options = HalkZoneOptionTitles();
    for (int r = 1; r <= 16; ++r) so->SetCells(0, r, options[r - 1]);
    so->setGeometry(str->geometry().right() + 16, 8, 174 + 4 * 17 + 4, 17 * 18 + 4);

    binder_ = new FieldBinder(this, {}, {HalkZonesGrid(), HalkZoneOptionsGrid()});
}

void HalkZonesPage::Fill() { binder_->Fill(); }

} // namespace zel
