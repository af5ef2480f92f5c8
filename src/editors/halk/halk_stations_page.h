#pragma once
// "Stacje i opcje" and "Telim", sub-pages of the Halk editor's monitoring
// page: the two stations (phone numbers, formats), the station mode, the
// monitoring options, the identifiers SG_ID, the radio monitoring group,
// the Telim prefixes, the import button; the 16 Telim message slots. Each
// is made from its declaration (halk_stations_fields.h); the page keeps the
// format lists and the radio group that follow the version, and the looks
// no declaration states.
//
// The option boxes CheckBox20 and CB_vis of the editor's table of option
// boxes stand here; this sub-page's declaration holds them.
#include <QWidget>

class QComboBox;
class QPushButton;

namespace zel {

class FieldBinder;

class HalkStationsPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkStationsPage(QWidget* parent = nullptr);
    // TFormDn.FillStationsPage.
    void Fill();
    QPushButton* ImportButton() const { return bitBtn7_; }

private:
    FieldBinder* binder_ = nullptr;
    QComboBox* formats_[2] = {};
    QWidget* radio_ = nullptr;
    QPushButton* bitBtn7_ = nullptr;
};

class HalkTelimPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkTelimPage(QWidget* parent = nullptr);
    // FillTelimPage.
    void Fill();

private:
    FieldBinder* binder_ = nullptr;
};

} // namespace zel
