#pragma once
// "Stacje i opcje" and "Telim", sub-pages of the Halk editor's monitoring
// page: the two stations (phone numbers, formats), the station mode, the
// monitoring options, the identifiers SG_ID, the radio monitoring group,
// the Telim prefixes, the import button; the 16 Telim message slots.
//
// The option boxes CheckBox20 and CB_vis of the editor's table of option
// boxes stand here; this sub-page's rows hold them.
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
